// EngDebug.cpp: the debug log: formatting, the 200-message store, the log file, exit and popup messages.
#include "EngDebug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngMutex.h"
#include "EngProcess.h"

namespace {

// MessageStep indexes this table with the message code, so the rows must keep the order of
// DebugMsgCode, 0 to 6. The blanks pad the first four prefixes to nine characters each.
const char code_strs[7][20] = {"<WARNING>", " <ERROR> ", " <EXIT>  ", " <POPUP> ", " : ", " * ", ""};

// Longest text that is stored whole. With a nine-character prefix and one blank, 482 characters
// become 492, which still fits DEBUG_MSG_TEXT_SIZE (542) with the terminator.
const int kTruncateAbove = 482;
// A longer text keeps this many characters. The marker adds 16, so a cut text is 478 long and
// stays below kTruncateAbove.
const int kTruncateKeep = 462;
const char kTruncatedMarker[] = " ... (TRUNCATED)";

// Slots 0 to cdebug_num_messages - 1 hold the messages, oldest first. MessageStep fills and shifts
// them under StoreMutex, so an index can come to mean another message once the lock is free.
DebugMsg debug_messages[DEBUG_MAX_MESSAGES];
// Doubles as the index of the next free slot. MessageStep brings it down from 200 to 100 before it
// unlocks, so the next message finds a value from 0 to 199.
int cdebug_num_messages = 0;
char cd_log_filename[DEBUG_LOG_FILENAME_SIZE] = "ErrorLog.txt";
// While 1, the next record removes the old file and opens a new one; after that, records append.
// It is cleared once an open succeeds, so a failed first open is tried again as a fresh file.
char cdebug_first_time_file_open = 1;
char cdebug_add_time_to_logs = 1;
// Decides which clock a message is stamped with: wall-clock seconds or the engine's time.
// MessageStep reads it when it stores and FileRecord when it prints.
std::atomic<char> cdebug_date_and_time{0};
// Set once an exit message is stored. From then on MessageStep drops what arrives, so reports
// raised during shutdown do not pile up behind the fatal one.
char cdebug_exiting = 0;
// Messages may come from any thread while the program installs its link.
std::atomic<const DebugProgramLink*> debug_program_link{nullptr};
// Megabytes that memory reports are compared with. Zero means no base yet, and the first report
// then takes its own reading as the base.
float cdebug_memory_base = 0.0f;
DebugMessageLogCB debug_message_log_cb = nullptr;

// Set while this thread files a message, so the file code's own reports cannot re-enter the log.
thread_local char cdebug_writing_messages = 0;

// This buffer and debug_full_str are shared by all threads and belong to the holder of OuterMutex.
// debug_temp1_str belongs to the holder of StoreMutex.
char debug_format_str[DEBUG_LINE_SIZE];
char debug_full_str[DEBUG_LINE_SIZE];
char debug_temp1_str[DEBUG_MSG_TEXT_SIZE];

// Longest wait for a log lock. A failed lock never blocks the program: LogFormatted drops the
// line, MessageStep still prints it to standard error, and FileRecord skips the file.
const double kLockSeconds = 5.0;

// Made on first use and never destroyed, so logging from static destructors stays safe.
EngMutex& OuterMutex() {
    // Locks are taken in the order outer, store, file. Code that takes them the other way round
    // could deadlock with a thread that is logging.
    static EngMutex* m = new EngMutex(kLockSeconds);
    return *m;
}
EngMutex& StoreMutex() {
    static EngMutex* m = new EngMutex(kLockSeconds);
    return *m;
}
EngMutex& FileMutex() {
    static EngMutex* m = new EngMutex(kLockSeconds);
    return *m;
}

// Copies the short name of a signature into out: the word before the first character that
// is not a letter, digit, '_', ':' or '*' ("char* EngMemAnsiString::Get()" -> EngMemAnsiString::Get).
void ShortName(const char* signature, char* out, size_t out_size) {
    // Without a signature the result is an empty string, so callers can print out without a check.
    if (!signature) {
        EngSafeStrcpy(out, "", out_size);
        return;
    }
    const char* word = signature;
    for (const char* p = signature; *p; p++) {
        char c = *p;
        // clang writes a pointer or reference result against the name ("void *EngMalloc(...)").
        if (c == ' ' || ((c == '*' || c == '&') && p == word)) {
            // Each blank restarts the word, which is how the return type is dropped. In "void
            // *EngMalloc(" the blank moves word to the star, and the star, standing at the start
            // of the word, moves it on to the E.
            word = p + 1;
            continue;
        }
        bool name_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == ':' || c == '*';
        if (!name_char) {
            // The first other character, normally the opening parenthesis, ends the name. A name
            // too long for out is cut to out_size - 1 characters, so out_size must be at least 1.
            size_t len = (size_t)(p - word);
            if (len >= out_size) {
                len = out_size - 1;
            }
            memcpy(out, word, len);
            out[len] = 0;
            return;
        }
    }
    // Nothing ended the name, so this was a plain name and not a signature. It is copied whole,
    // which DebugGetShortFuncName relies on to see that nothing was shortened.
    EngSafeStrcpy(out, signature, out_size);
}

// The name a line carries: the short name of a signature, or the name as given; empty for none.
void LineName(const char* name, bool shorten, char* out, size_t out_size) {
    if (shorten) {
        ShortName(name, out, out_size);
    } else {
        EngSafeStrcpy(out, name ? name : "", out_size);
    }
}

// A fresh log replaces the last run's file, or a link in its place; a device or pipe named as the log (the
// arena's /dev/null) is written to and never removed.
void RemoveOldLog(const char* path) {
    struct stat st;
    if (lstat(path, &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
        unlink(path);
    }
}

void FileRecord(const DebugMsg* msg) {
    // Runs under the store lock taken by MessageStep. The flag makes reports raised on this thread
    // by the calls below return early instead of logging from inside the log.
    cdebug_writing_messages = 1;
    if (cdebug_first_time_file_open) {
        // The old entry is unlinked before the open. Opening with "wt" alone would follow a link
        // and empty the file it points to.
        RemoveOldLog(cd_log_filename);
    }
    char time_str[64];
    time_str[0] = 0;
    // The stamp goes into the file line only; the stored text never carries it. If the local time
    // cannot be worked out, the line is written with an empty stamp.
    if (cdebug_add_time_to_logs && cdebug_date_and_time.load()) {
        const time_t when = (time_t)msg->time;
        struct tm local;
        if (!localtime_r(&when, &local) || !strftime(time_str, sizeof(time_str), "%Y-%m-%d %H:%M:%S | ", &local)) {
            time_str[0] = 0;
        }
    } else if (cdebug_add_time_to_logs) {
        // Engine time with two decimals: a message at 12.5 begins with "12.50 | ".
        snprintf(time_str, sizeof(time_str), "%.2f | ", (double)(float)msg->time);
    }
    if (FileMutex().Lock(kLockSeconds)) {
        // The file is opened and closed for each message, so a line has left the process's buffers
        // before the program goes on, even if it crashes soon after.
        FILE* f = fopen(cd_log_filename, cdebug_first_time_file_open ? "wt" : "at");
        if (f) {
            if (cdebug_add_time_to_logs) {
                fprintf(f, "%s%s\n", time_str, msg->text);
            } else {
                fprintf(f, "%s\n", msg->text);
            }
            cdebug_first_time_file_open = 0;
            fclose(f);
        }
        FileMutex().Unlock();
    }
    cdebug_writing_messages = 0;
}

const DebugProgramLink* ProgramLink() {
    // The pointer is loaded once, so the null test and the returned value agree even if another
    // thread changes the link in between.
    const DebugProgramLink* link = debug_program_link.load();
    return link ? link : DebugGetHeadlessLink();
}

// The message step shared by every stored kind.
void MessageStep(int code, int note_type, const char* text) {
    // Drops messages after an exit message, and those raised on this thread while it writes the
    // file.
    if (cdebug_exiting || cdebug_writing_messages || !text) {
        return;
    }
    // The code becomes an index into code_strs further down, so a value outside 0 to 6 must not
    // get past here.
    if (code < 0 || code > DEBUG_CODE_PLAIN) {
        return;
    }
    char cut[kTruncateKeep + sizeof(kTruncatedMarker)];
    if ((int)strlen(text) > kTruncateAbove) {
        // The whole text goes to standard error first, because the store and the file get the
        // shortened one.
        fprintf(stderr, "%s\n", text);
        memcpy(cut, text, kTruncateKeep);
        memcpy(cut + kTruncateKeep, kTruncatedMarker, sizeof(kTruncatedMarker));
        text = cut;
    }
    // Popups and exits run after the store lock is released, on a copy of the text.
    char after_copy[DEBUG_MSG_TEXT_SIZE];
    // The copy is needed because debug_temp1_str and the message slots may be overwritten by
    // another thread once the store lock is released.
    EngSafeStrcpy(after_copy, text, sizeof(after_copy));

    if (!StoreMutex().Lock(kLockSeconds)) {
        fprintf(stderr, "%s\n", text);
        return;
    }
    EngSafeStrcpy(debug_temp1_str, text, sizeof(debug_temp1_str));
    DebugMsg* msg = &debug_messages[cdebug_num_messages];
    // An empty text is not stored or filed and only gives an empty line on standard error. Callers
    // that want a blank line in the log therefore pass a single space.
    if (debug_temp1_str[0]) {
        msg->code = code;
        msg->note_type = note_type;
        msg->time = cdebug_date_and_time.load() ? (double)time(nullptr) : EngMainGetLastUpdatedTime();
        if (code == DEBUG_CODE_PLAIN) {
            EngSafeStrcpy(msg->text, debug_temp1_str, sizeof(msg->text));
        } else {
            // Code 1 with the text "( f )    bad" is stored as " <ERROR>  ( f )    bad". Plain
            // messages skip this step and get no extra blank in front.
            snprintf(msg->text, sizeof(msg->text), "%s %s", code_strs[code], debug_temp1_str);
        }
        if (debug_message_log_cb) {
            // The callback gets the slot's own text, under the store lock and before the file is
            // written. Whatever it changes in the text also reaches the file.
            debug_message_log_cb(msg->text);
        }
        cdebug_num_messages++;
        FileRecord(msg);
        if (cdebug_num_messages >= DEBUG_MAX_MESSAGES) {
            // The full store drops its older half: messages 100 to 199 move to 0 to 99, and a
            // message that was number 150 becomes number 50. Slot 0 is then overwritten by the
            // notice, so 99 real messages remain.
            const int half = DEBUG_MAX_MESSAGES / 2;
            memmove(&debug_messages[0], &debug_messages[half], sizeof(DebugMsg) * half);
            cdebug_num_messages = half;
            EngSafeStrcpy(debug_messages[0].text, "--- LOGS REMOVED ---", sizeof(debug_messages[0].text));
            debug_messages[0].code = DEBUG_CODE_PLAIN;
        }
    }
    fprintf(stderr, "%s\n", debug_temp1_str);
    if (code == DEBUG_CODE_EXIT) {
        // Set while the store is still locked, so a thread that is waiting to log finds the flag
        // set on its next message.
        cdebug_exiting = 1;
    }
    StoreMutex().Unlock();

    if (code == DEBUG_CODE_EXIT) {
        const char* marker = strstr(after_copy, "<EXIT> ");
        const char* popup_text = marker ? marker + strlen("<EXIT> ") : after_copy;
        ProgramLink()->force_exit("INTERNAL PROGRAM ERROR", popup_text);
        EngMainCallExit(-1);
    } else if (code == DEBUG_CODE_POPUP) {
        ProgramLink()->show_warning(after_copy);
    }
}

// Formats under the outer lock into the shared buffers and hands the line on.
// line_fmt receives the name (or short name) and the text; null means the text alone.
void LogFormatted(int code, int note_type, const char* name, bool shorten, const char* line_fmt, const char* fmt,
                  va_list args) {
    // All the ordinary report functions meet here: the text is formatted first, then joined with
    // the name, then passed to MessageStep. Both buffers hold 512 bytes, so a line is cut at 511
    // characters before the truncation rule there sees it.
    if (!OuterMutex().Lock(kLockSeconds)) {
        return;
    }
    vsnprintf(debug_format_str, sizeof(debug_format_str), fmt, args);
    if (line_fmt) {
        char short_name[DEBUG_LINE_SIZE];
        LineName(name, shorten, short_name, sizeof(short_name));
        snprintf(debug_full_str, sizeof(debug_full_str), line_fmt, short_name, debug_format_str);
    } else {
        EngSafeStrcpy(debug_full_str, debug_format_str, sizeof(debug_full_str));
    }
    if (code == DEBUG_CODE_EXIT || code == DEBUG_CODE_POPUP) {
        char line[DEBUG_LINE_SIZE];
        // Popups and exits leave the outer lock before MessageStep, so a popup that stays open
        // does not stop other threads from logging. The line moves to the stack first because the
        // shared buffer is free for others after the unlock.
        EngSafeStrcpy(line, debug_full_str, sizeof(line));
        OuterMutex().Unlock();
        MessageStep(code, note_type, line);
        return;
    }
    // Other kinds keep the outer lock to the end, since debug_full_str is still being read.
    MessageStep(code, note_type, debug_full_str);
    OuterMutex().Unlock();
}

char PopupsAllowed() {
    return ProgramLink()->popups_allowed();
}

char PeriodDue(double* next, double interval) {
    // The next due time counts from now and not from the missed one, so a late call does not cause
    // a burst. With an interval of 5 and *next at 10, a call at 12 is due and sets *next to 17.
    const double now = EngMainGetLastUpdatedTime();
    if (!next || now < *next) {
        return 0;
    }
    *next = now + interval;
    return 1;
}

void WriteQuick(const char* name, bool shorten, const char* fmt, va_list args) {
    // Stack buffers and no lock of the log: this is what lets the quick reports run while a log
    // lock is held. Nothing reaches the store or the file.
    char text[DEBUG_LINE_SIZE];
    vsnprintf(text, sizeof(text), fmt, args);
    if (name) {
        char short_name[DEBUG_LINE_SIZE];
        LineName(name, shorten, short_name, sizeof(short_name));
        fprintf(stderr, "%s > %s\n", short_name, text);
    } else {
        fprintf(stderr, "%s\n", text);
    }
}

void FatalCheck(const char* name, bool shorten, const char* fmt, va_list args) {
    // Uses its own buffers and calls MessageStep directly, so a fatal error does not wait for the
    // outer lock. It also does not ask whether popups are allowed.
    char text[DEBUG_LINE_SIZE];
    vsnprintf(text, sizeof(text), fmt, args);
    char short_name[DEBUG_LINE_SIZE];
    LineName(name, shorten, short_name, sizeof(short_name));
    char line[DEBUG_LINE_SIZE];
    snprintf(line, sizeof(line), "( %s )    %s", short_name, text);
    // A single space, because MessageStep does not store an empty text.
    MessageStep(DEBUG_CODE_PLAIN, 0, " ");
    MessageStep(DEBUG_CODE_PLAIN, 0, "EXITING DUE TO FOLLOWING ERROR:");
    MessageStep(DEBUG_CODE_PLAIN, 0, " ");
    // Logged as an error and not as DEBUG_CODE_EXIT, which would make MessageStep start the exit
    // itself before the reason below is built.
    MessageStep(DEBUG_CODE_ERROR, 0, line);
    // "Reason:" and its two line breaks take 9 characters; with a line of up to 511 and the
    // terminator that is 521 of the 528 bytes.
    char reason[DEBUG_LINE_SIZE + 16];
    snprintf(reason, sizeof(reason), "Reason:\n\n%s", line);
    ProgramLink()->force_exit("INTERNAL PROGRAM ERROR", reason);
    EngMainCallExit(-1);
}

}  // namespace

void DebugSetProgramLink(const DebugProgramLink* link) {
    // Only the pointer is kept, so the link must stay alive and unchanged for as long as messages
    // may arrive.
    debug_program_link.store(link);
}

// The results are string literals and must not be freed. A number outside the list gives "?",
// while DEBUG_ERR_UNKN has a text of its own.
const char* DebugGetStringFromErrorNumber(EngUInt32 code) {
    switch (code) {
        case DEBUG_ERR_ALEX: return "Already exists.";
        case DEBUG_ERR_ALSU: return "Already setup.";
        case DEBUG_ERR_BAPA: return "Bad parameters.";
        case DEBUG_ERR_CACN: return "Cannot call now.";
        case DEBUG_ERR_DNEX: return "Does not exist.";
        case DEBUG_ERR_EXOC: return "An exception occurred.";
        case DEBUG_ERR_FILL: return "Function not present.";
        case DEBUG_ERR_IER2: return "Internal error 2.";
        case DEBUG_ERR_IERR: return "Internal error.";
        case DEBUG_ERR_LODF: return "Load failed.";
        case DEBUG_ERR_NGAM: return "No game.";
        case DEBUG_ERR_NOIM: return "Not implemented.";
        case DEBUG_ERR_NOSU: return "Not setup.";
        case DEBUG_ERR_NVAL: return "Not valid.";
        case DEBUG_ERR_OMEM: return "Out of memory.";
        case DEBUG_ERR_OPFA: return "Operation failed.";
        case DEBUG_ERR_UNKN: return "(Unknown)";
        default: return "?";
    }
}

// The name is printed as given. A caller that passes a whole signature gets the whole signature in
// the line.
void DebugStandardError(const char* name, EngUInt32 code) {
    DebugError(name, "%s", DebugGetStringFromErrorNumber(code));
}

// A macro and not a function, because va_start has to run inside the variadic function itself. fmt
// must be the last named parameter of the function that uses it.
#define DEBUG_FORWARD(code, note, name, shorten, line_fmt, fmt) \
    do {                                                        \
        va_list args;                                           \
        va_start(args, fmt);                                    \
        LogFormatted(code, note, name, shorten, line_fmt, fmt, args); \
        va_end(args);                                           \
    } while (0)

void DebugError(const char* name, const char* fmt, ...) {
    // Returns before the outer lock and the shared buffers, which a call further up this thread's
    // stack may still be using.
    if (cdebug_writing_messages) return;
    DEBUG_FORWARD(DEBUG_CODE_ERROR, 0, name, false, "( %s )    %s", fmt);
}

void DebugErrorAlt(const char* signature, const char* fmt, ...) {
    if (cdebug_writing_messages) return;
    DEBUG_FORWARD(DEBUG_CODE_ERROR, 0, signature, true, "( %s )    %s", fmt);
}

void DebugWarning(const char* name, const char* fmt, ...) {
    DEBUG_FORWARD(DEBUG_CODE_WARNING, 0, name, false, "( %s )    %s", fmt);
}

void DebugInfo(const char* fmt, ...) {
    DEBUG_FORWARD(DEBUG_CODE_INFO, 0, nullptr, false, nullptr, fmt);
}

void DebugInfoAlt(const char* signature, const char* fmt, ...) {
    DEBUG_FORWARD(DEBUG_CODE_INFO, 0, signature, true, "%s > %s", fmt);
}

void DebugPlainText(const char* fmt, ...) {
    DEBUG_FORWARD(DEBUG_CODE_PLAIN, 0, nullptr, false, nullptr, fmt);
}

void DebugNote(DebugNoteType note_type, const char* fmt, ...) {
    DEBUG_FORWARD(DEBUG_CODE_NOTE, note_type, nullptr, false, nullptr, fmt);
}

void DebugNoteAlt(DebugNoteType note_type, const char* signature, const char* fmt, ...) {
    DEBUG_FORWARD(DEBUG_CODE_NOTE, note_type, signature, true, "%s > %s", fmt);
}

void DebugGameNote(DebugNoteType note_type, const char* game, const char* signature, const char* fmt, ...) {
    // The arguments are formatted here because DebugNote takes no va_list. The result is passed on
    // through "%s", so a percent sign in it is not read as a format again.
    char text[DEBUG_LINE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    char short_name[DEBUG_LINE_SIZE];
    ShortName(signature, short_name, sizeof(short_name));
    if (game && signature) {
        DebugNote(note_type, "%s: %s > %s", game, short_name, text);
    } else if (signature) {
        DebugNote(note_type, "%s > %s", short_name, text);
    } else if (game) {
        DebugNote(note_type, "%s: %s", game, text);
    } else {
        DebugNote(note_type, "%s", text);
    }
}

void DebugGameError(const char* game, const char* signature, const char* fmt, ...) {
    if (!game || cdebug_writing_messages) return;
    char text[DEBUG_LINE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    char short_name[DEBUG_LINE_SIZE];
    ShortName(signature, short_name, sizeof(short_name));
    DebugPrintf(DEBUG_CODE_ERROR, "%s: %s > %s", game, short_name, text);
}

void DebugGameInfo(const char* game, const char* fmt, ...) {
    // A longer game name would leave no room for the text: 509 characters and the colon fill 510
    // of the 511 usable ones, leaving one.
    if (!game || strlen(game) >= 510) return;
    char text[DEBUG_LINE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    DebugInfo("%s:%s", game, text);
}

void DebugGameFuncInfo(const char* game, const char* signature, const char* fmt, ...) {
    if (!game || !signature) return;
    char short_name[DEBUG_LINE_SIZE];
    ShortName(signature, short_name, sizeof(short_name));
    // The separators ": " and " > " take 5 characters, so names of 505 together leave room for one
    // character of text.
    if (strlen(game) + strlen(short_name) > 505) return;
    char text[DEBUG_LINE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    DebugInfo("%s: %s > %s", game, short_name, text);
}

void DebugPrintf(int code, const char* fmt, ...) {
    // Exit and popup codes are accepted here and skip the PopupsAllowed test of PopupKind, so
    // DEBUG_CODE_EXIT leads to the forced exit even where popups are not allowed.
    if (code < 0 || code > DEBUG_CODE_PLAIN) return;
    DEBUG_FORWARD(code, 0, nullptr, false, nullptr, fmt);
}

void DebugPrintf2(int code, const char* name, const char* fmt, ...) {
    if (code < 0 || code > DEBUG_CODE_PLAIN) return;
    DEBUG_FORWARD(code, 0, name, false, "( %s )    %s", fmt);
}

// Returns 1 when cond holds and 0 after logging, so it can guard an early return. The format
// arguments are evaluated by the caller in both cases.
char DebugCheckOk(int cond, const char* name, const char* fmt, ...) {
    if (cond) return 1;
    DEBUG_FORWARD(DEBUG_CODE_ERROR, 0, name, false, "( %s )    %s", fmt);
    return 0;
}

char DebugCheckOkAlt(int cond, const char* signature, const char* fmt, ...) {
    if (cond) return 1;
    DEBUG_FORWARD(DEBUG_CODE_ERROR, 0, signature, true, "( %s )    %s", fmt);
    return 0;
}

// Popups and exit popups: "( %s )     %s" with five blanks, or the text alone without a name.
static void PopupKind(int code, const char* name, bool shorten, const char* fmt, va_list args) {
    // Without permission nothing happens at all: no popup, no stored line and, for an exit popup,
    // no exit. Code after DebugExitPopup must therefore cope with the call returning.
    if (!PopupsAllowed()) return;
    bool named = name && name[0];
    LogFormatted(code, 0, name, shorten, named ? "( %s )     %s" : nullptr, fmt, args);
}

void DebugPopup(const char* name, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    PopupKind(DEBUG_CODE_POPUP, name, false, fmt, args);
    va_end(args);
}

void DebugExitPopup(const char* name, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    PopupKind(DEBUG_CODE_EXIT, name, false, fmt, args);
    va_end(args);
}

void DebugExitPopupAlt(const char* signature, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    PopupKind(DEBUG_CODE_EXIT, signature, true, fmt, args);
    va_end(args);
}

void DebugAssert(int cond, const char* name, const char* fmt, ...) {
    // Only the first failure is acted on. If shutdown code fails an assertion through this
    // function again, the call returns instead of starting a second exit. DebugAssertAlt keeps a
    // flag of its own.
    static char failed = 0;
    if (cond || failed) return;
    failed = 1;
    va_list args;
    va_start(args, fmt);
    FatalCheck(name, false, fmt, args);
    va_end(args);
}

void DebugAssertAlt(int cond, const char* signature, const char* fmt, ...) {
    static char failed = 0;
    if (cond || failed) return;
    failed = 1;
    va_list args;
    va_start(args, fmt);
    FatalCheck(signature, true, fmt, args);
    va_end(args);
}

char DebugInfoPeriodically(double* next, double interval, const char* fmt, ...) {
    // The result tells that the period had passed, not that the line was stored. The caller owns
    // *next and must keep it between calls.
    if (!PeriodDue(next, interval)) return 0;
    DEBUG_FORWARD(DEBUG_CODE_INFO, 0, nullptr, false, nullptr, fmt);
    return 1;
}

char DebugNotePeriodically(DebugNoteType note_type, double* next, double interval, const char* fmt, ...) {
    if (!PeriodDue(next, interval)) return 0;
    DEBUG_FORWARD(DEBUG_CODE_NOTE, note_type, nullptr, false, nullptr, fmt);
    return 1;
}

char DebugGameInfoPeriodically(const char* game, double* next, double interval, const char* fmt, ...) {
    // Tested before PeriodDue, so a refused name does not use up the period.
    if (!game || strlen(game) >= 510) return 0;
    if (!PeriodDue(next, interval)) return 0;
    char text[DEBUG_LINE_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    DebugInfo("%s:%s", game, text);
    return 1;
}

void DebugDisplayMemoryUsage(const char* label1, const char* label2) {
    float mb = 0.0f;
    if (!EngMiscGetProgramsMemoryUsageMB(&mb)) return;
    if (cdebug_memory_base == 0.0f) {
        // The first report becomes the base and so shows a change of +0.000%.
        cdebug_memory_base = mb;
    }
    char change[16];
    change[0] = 0;
    if (cdebug_memory_base > 0.0f) {
        // Current use as a percentage of the base. With a base of 200 MB, 250 gives 125 and prints
        // "+25.000%", while 150 gives 75 and prints "-25.000%".
        float p = mb * 100.0f / cdebug_memory_base;
        if (p >= 100.0f) {
            snprintf(change, 12, "+%.3f%%", (double)(p - 100.0f));
        } else {
            snprintf(change, 12, "-%.3f%%", (double)(100.0f - p));
        }
    }
    if (label1 && label2) {
        DebugInfo("[ Mem: %.3f (%s)  ] (%s - %s)", (double)mb, change, label1, label2);
    } else if (label1) {
        DebugInfo("[ Mem: %.3f (%s) ] (%s)", (double)mb, change, label1);
    } else {
        DebugInfo("[ Mem: %.3f (%s) ]", (double)mb, change);
    }
}

char DebugDisplayMemoryUsagePeriodically(double* next, double interval, const char* label1, const char* label2) {
    if (!PeriodDue(next, interval)) return 0;
    DebugDisplayMemoryUsage(label1, label2);
    return 1;
}

void DebugErrorQuickAlt(const char* signature, const char* fmt, ...) {
    if (cdebug_writing_messages) return;
    va_list args;
    va_start(args, fmt);
    WriteQuick(signature, true, fmt, args);
    va_end(args);
}

void DebugInfoQuick(const char* name, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    WriteQuick(name, false, fmt, args);
    va_end(args);
}

void DebugInfoQuickAlt(const char* signature, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    WriteQuick(signature, true, fmt, args);
    va_end(args);
}

char DebugInfoQuickPeriodically(double* next, double interval, const char* fmt, ...) {
    if (!PeriodDue(next, interval)) return 0;
    va_list args;
    va_start(args, fmt);
    WriteQuick(nullptr, false, fmt, args);
    va_end(args);
    return 1;
}

char DebugSetLogFilename(const char* path, char delete_existing) {
    char ok = 1;
    if (!path || !path[0]) {
        // No path selects the default name and counts as success.
        EngSafeStrcpy(cd_log_filename, "ErrorLog.txt", sizeof(cd_log_filename));
    } else if (strlen(path) >= DEBUG_LOG_FILENAME_SIZE) {
        // The default name is set before the error is reported, so the report goes to a file that
        // can be opened.
        EngSafeStrcpy(cd_log_filename, "ErrorLog.txt", sizeof(cd_log_filename));
        DebugErrorAlt(__PRETTY_FUNCTION__, "Filename too long");
        ok = 0;
    } else {
        EngSafeStrcpy(cd_log_filename, path, sizeof(cd_log_filename));
    }
    if (!ok) {
        return 0;
    }
    // Once this run has written a record the flag is 0, and switching to another name appends to
    // whatever file is there, even with delete_existing.
    if (cdebug_first_time_file_open && delete_existing) {
        RemoveOldLog(cd_log_filename);
    }
    return 1;
}

const char* DebugGetLogFilename() {
    // This is the live buffer, so its content changes with the next DebugSetLogFilename.
    return cd_log_filename;
}

void DebugAppendToExistingLogFile() {
    // Has to run before the first message to keep the last run's file, since that message would
    // remove it.
    cdebug_first_time_file_open = 0;
}

void DebugResetLogFile(char) {
    if (!StoreMutex().Lock(kLockSeconds)) return;
    // The file itself is left alone here; the next message removes it and starts a new one.
    cdebug_num_messages = 0;
    cdebug_first_time_file_open = 1;
    StoreMutex().Unlock();
}

void DebugClearLog(char) {
    if (!StoreMutex().Lock(kLockSeconds)) return;
    // Only the count is reset. The log file keeps its lines, and the old slots are overwritten as
    // messages arrive.
    cdebug_num_messages = 0;
    StoreMutex().Unlock();
}

void DebugAddTimeToLogs(char on) {
    cdebug_add_time_to_logs = on;
}

void DebugStampWithDateAndTime(char on) {
    cdebug_date_and_time.store(on);
}

void DebugSetExtraMessageLogCallback(DebugMessageLogCB cb) {
    debug_message_log_cb = cb;
}

int DebugGetNumMessages() {
    // Also 0 when the lock is not had. The count can fall from 199 to 100 with the next message,
    // so a loop over the store should use DebugCopyMessage and check its result.
    if (!StoreMutex().Lock(kLockSeconds)) return 0;
    const int n = cdebug_num_messages;
    StoreMutex().Unlock();
    return n;
}

char DebugCopyMessage(int i, char* out, int size) {
    if (!out || size <= 0) return 0;
    // Emptied first, so out is a valid string on every return past the size check.
    out[0] = 0;
    if (!StoreMutex().Lock(kLockSeconds)) return 0;
    const char ok = i >= 0 && i < cdebug_num_messages;
    if (ok) EngSafeStrcpy(out, debug_messages[i].text, size);
    StoreMutex().Unlock();
    return ok;
}

const char* DebugGetMessage(int i) {
    if (i < 0 || i >= cdebug_num_messages) {
        return nullptr;
    }
    return debug_messages[i].text;
}

char DebugGetMessageDetails(int i, int* code, double* time) {
    if (i < 0 || i >= cdebug_num_messages) {
        return 0;
    }
    if (code) *code = debug_messages[i].code;
    // Seconds since 1970 or engine time, depending on how DebugStampWithDateAndTime stood when the
    // message was stored.
    if (time) *time = debug_messages[i].time;
    return 1;
}

void DebugSetMessageText(int i, const char* fmt, ...) {
    if (i < 0 || i >= DEBUG_MAX_MESSAGES) {
        return;
    }
    if (i >= cdebug_num_messages) {
        // Logged before the lock below, because MessageStep takes the store lock itself.
        DebugInfo(" ");
    }
    if (!StoreMutex().Lock(kLockSeconds)) return;
    va_list args;
    va_start(args, fmt);
    // Written straight into the slot, so the text gets no prefix, and neither the log file nor the
    // callback sees the change.
    vsnprintf(debug_messages[i].text, sizeof(debug_messages[i].text), fmt, args);
    va_end(args);
    debug_messages[i].code = DEBUG_CODE_PLAIN;
    StoreMutex().Unlock();
}

void DebugSetCurrentMemoryAsBase(const char* label) {
    float mb = 0.0f;
    // If the usage cannot be read, the earlier base stays.
    if (!EngMiscGetProgramsMemoryUsageMB(&mb)) return;
    if (label) {
        DebugInfo("[ Memory base: %.2f ] (%s)", (double)mb, label);
    }
    cdebug_memory_base = mb;
}

char* DebugGetShortFuncName(const char* signature) {
    if (!signature) {
        return nullptr;
    }
    char short_name[DEBUG_LINE_SIZE];
    ShortName(signature, short_name, sizeof(short_name));
    if (strcmp(short_name, signature) == 0) {
        // The result is either the argument itself or a newly made string. Comparing the pointer
        // with signature tells which, and so whether there is anything to free.
        return (char*)signature;
    }
    return EngMallocStringFromString(short_name, 0, "DebugGetShortFuncName");
}

const char* DebugUrlForLog(const char* url, char* out, size_t out_size) {
    if (!out || out_size == 0) {
        return "";
    }
    out[0] = 0;
    if (!url) {
        return out;
    }
    size_t o = 0;
    const char* p = url;
    const char* scheme_end = strstr(url, "://");
    if (scheme_end) {
        // Scheme, then the authority without any user name or password.
        const char* host = scheme_end + 3;
        size_t scheme_len = (size_t)(host - url);
        // The authority ends at the first slash, question mark or hash, so an @ later in the path
        // is not taken for the end of a user name.
        const char* auth_end = host + strcspn(host, "/?#");
        const char* at = nullptr;
        for (const char* q = host; q < auth_end; q++) {
            if (*q == '@') at = q;
        }
        for (size_t i = 0; i < scheme_len && o + 1 < out_size; i++) out[o++] = url[i];
        p = at ? at + 1 : host;
    }
    // o + 1 < out_size keeps one byte for the terminator, so a long url is cut and still ends
    // properly.
    for (; *p && *p != '?' && *p != '#' && o + 1 < out_size; p++) {
        out[o++] = *p;
    }
    out[o] = 0;
    return out;
}
