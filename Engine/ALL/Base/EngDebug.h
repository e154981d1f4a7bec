// EngDebug.h: the debug log: printf-style reports to standard error, the log file and the message store.
#pragma once

#include "EngTypes.h"

#define ENG_PRINTF(f, a) __attribute__((format(printf, f, a)))

typedef enum _DebugMsgCode {
    DEBUG_CODE_WARNING = 0,
    DEBUG_CODE_ERROR = 1,
    DEBUG_CODE_EXIT = 2,
    DEBUG_CODE_POPUP = 3,
    DEBUG_CODE_INFO = 4,
    DEBUG_CODE_NOTE = 5,
    DEBUG_CODE_PLAIN = 6
} DebugMsgCode;

typedef int DebugNoteType;

typedef enum _DebugStandardErrorNumber : EngUInt32 {
    DEBUG_ERR_ALEX = ENG_FOURCC('A', 'L', 'E', 'X'),
    DEBUG_ERR_ALSU = ENG_FOURCC('A', 'L', 'S', 'U'),
    DEBUG_ERR_BAPA = ENG_FOURCC('B', 'A', 'P', 'A'),
    DEBUG_ERR_CACN = ENG_FOURCC('C', 'A', 'C', 'N'),
    DEBUG_ERR_DNEX = ENG_FOURCC('D', 'N', 'E', 'X'),
    DEBUG_ERR_EXOC = ENG_FOURCC('E', 'X', 'O', 'C'),
    DEBUG_ERR_FILL = ENG_FOURCC('F', 'I', 'L', 'L'),
    DEBUG_ERR_IER2 = ENG_FOURCC('I', 'E', 'R', '2'),
    DEBUG_ERR_IERR = ENG_FOURCC('I', 'E', 'R', 'R'),
    DEBUG_ERR_LODF = ENG_FOURCC('L', 'O', 'D', 'F'),
    DEBUG_ERR_NGAM = ENG_FOURCC('N', 'G', 'A', 'M'),
    DEBUG_ERR_NOIM = ENG_FOURCC('N', 'O', 'I', 'M'),
    DEBUG_ERR_NOSU = ENG_FOURCC('N', 'O', 'S', 'U'),
    DEBUG_ERR_NVAL = ENG_FOURCC('N', 'V', 'A', 'L'),
    DEBUG_ERR_OMEM = ENG_FOURCC('O', 'M', 'E', 'M'),
    DEBUG_ERR_OPFA = ENG_FOURCC('O', 'P', 'F', 'A'),
    DEBUG_ERR_UNKN = ENG_FOURCC('U', 'N', 'K', 'N')
} DebugStandardErrorNumber;

enum {
    DEBUG_MAX_MESSAGES = 200,
    DEBUG_MSG_TEXT_SIZE = 542,
    DEBUG_LINE_SIZE = 512,
    DEBUG_LOG_FILENAME_SIZE = 256
};

typedef struct _DebugMsg {
    char text[DEBUG_MSG_TEXT_SIZE];
    int code;
    int note_type;
    double time;
} DebugMsg;

typedef void (*DebugMessageLogCB)(char* text);

const char* DebugGetStringFromErrorNumber(EngUInt32 code);
void DebugStandardError(const char* name, EngUInt32 code);

void DebugError(const char* name, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugErrorAlt(const char* signature, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugWarning(const char* name, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugInfo(const char* fmt, ...) ENG_PRINTF(1, 2);
void DebugInfoAlt(const char* signature, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugPlainText(const char* fmt, ...) ENG_PRINTF(1, 2);
void DebugNote(DebugNoteType note_type, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugNoteAlt(DebugNoteType note_type, const char* signature, const char* fmt, ...) ENG_PRINTF(3, 4);
void DebugGameNote(DebugNoteType note_type, const char* game, const char* signature, const char* fmt, ...)
    ENG_PRINTF(4, 5);
void DebugGameError(const char* game, const char* signature, const char* fmt, ...) ENG_PRINTF(3, 4);
void DebugGameInfo(const char* game, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugGameFuncInfo(const char* game, const char* signature, const char* fmt, ...) ENG_PRINTF(3, 4);
void DebugPrintf(int code, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugPrintf2(int code, const char* name, const char* fmt, ...) ENG_PRINTF(3, 4);
char DebugCheckOk(int cond, const char* name, const char* fmt, ...) ENG_PRINTF(3, 4);
char DebugCheckOkAlt(int cond, const char* signature, const char* fmt, ...) ENG_PRINTF(3, 4);
void DebugPopup(const char* name, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugExitPopup(const char* name, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugExitPopupAlt(const char* signature, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugAssert(int cond, const char* name, const char* fmt, ...) ENG_PRINTF(3, 4);
void DebugAssertAlt(int cond, const char* signature, const char* fmt, ...) ENG_PRINTF(3, 4);
char DebugInfoPeriodically(double* next, double interval, const char* fmt, ...) ENG_PRINTF(3, 4);
char DebugNotePeriodically(DebugNoteType note_type, double* next, double interval, const char* fmt, ...)
    ENG_PRINTF(4, 5);
char DebugGameInfoPeriodically(const char* game, double* next, double interval, const char* fmt, ...)
    ENG_PRINTF(4, 5);
void DebugDisplayMemoryUsage(const char* label1, const char* label2);
char DebugDisplayMemoryUsagePeriodically(double* next, double interval, const char* label1, const char* label2);

// Standard-error-only reports: never stored or filed, safe inside the locks of the log.
void DebugErrorQuickAlt(const char* signature, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugInfoQuick(const char* name, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugInfoQuickAlt(const char* signature, const char* fmt, ...) ENG_PRINTF(2, 3);
char DebugInfoQuickPeriodically(double* next, double interval, const char* fmt, ...) ENG_PRINTF(3, 4);

char DebugSetLogFilename(const char* path, char delete_existing);
const char* DebugGetLogFilename();
void DebugAppendToExistingLogFile();
void DebugResetLogFile(char unused);
void DebugClearLog(char unused);
void DebugAddTimeToLogs(char on);
// With on, the log file's lines are stamped with the local date and time instead of the engine clock, which a
// program without a main loop (a server) never moves.
void DebugStampWithDateAndTime(char on);
void DebugSetExtraMessageLogCallback(DebugMessageLogCB cb);
int DebugGetNumMessages();
// The stored text itself: only where no other thread logs. DebugCopyMessage copies it under the store's lock;
// 0 when i is out of range or the lock is not had.
const char* DebugGetMessage(int i);
char DebugCopyMessage(int i, char* out, int size);
// Code and time of stored message i; 0 when i is out of range.
char DebugGetMessageDetails(int i, int* code, double* time);
void DebugSetMessageText(int i, const char* fmt, ...) ENG_PRINTF(2, 3);
void DebugSetCurrentMemoryAsBase(const char* label);
char* DebugGetShortFuncName(const char* signature);

// What the log asks of the program above it. The program object installs its link; without one (a server, a
// tool) popups are not shown and a fatal message ends the process once it is logged (EngHeadless_LINUX.cpp).
typedef struct _DebugProgramLink {
    // 1 while a program runs that may show popups; popup and exit-popup messages are dropped otherwise.
    char (*popups_allowed)();
    // Shows a warning popup with the message's text.
    void (*show_warning)(const char* text);
    // Shows the reason of a fatal error and closes the program's window before the process ends.
    void (*force_exit)(const char* title, const char* text);
} DebugProgramLink;

// Installs the program's link; null restores the headless one.
void DebugSetProgramLink(const DebugProgramLink* link);
// The link of a program without a window: no popups, the fatal reason on the standard error.
const DebugProgramLink* DebugGetHeadlessLink();

// Copies url into out without its user name, password, query string and fragment, for log lines.
const char* DebugUrlForLog(const char* url, char* out, size_t out_size);
