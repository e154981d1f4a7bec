// LogControl.cpp: the log screen.
#include "LogControl.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMemory.h"
#include "EngMiscDate.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "ModulesScreens.h"
#include "Various.h"

namespace {

// Shows the program's log in a multi-select panel and copies all lines or the selected ones to the
// clipboard. StartingCB loads the log into m_entries with two ReadPass runs, one that counts and
// one that keeps, and the panel then fetches its rows from that list by callback. DoCopy has
// BuildCopyText read the same list, so a panel row number doubles as a list index. The Back button
// and the destructor empty the list.
const TitledScreenWindow kWindow = {30, 450, "Log Entries", nullptr, nullptr};

const char kNoEntries[] = "There are no log entries to copy.";
const char kHelp[] =
    "Use the copy buttons to copy the log entries to the system clipboard.\n\nYou can then use an external app's "
    "\"Paste\" command to paste the entries into an e-mail or forum posting.";

// Strips the line ends a read leaves.
void TrimLineEnd(char* line) {
    // Works back from the end, so both characters of a "\r\n" pair go; the length test stops a
    // line made only of line ends at the empty string.
    size_t n = strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
}

}  // namespace

LogCC::LogCC(MWinScreens* screens, ModulesScreens* set)
    : TitledScreenCC(screens, "Log", &kWindow), m_set(set), m_entries(256) {
    // An empty name stands for the debug log's own file, as LoadLogs decides.
    m_file[0] = 0;
    RemoveVars();
}

LogCC::~LogCC() {
    Exit();
}

void LogCC::RemoveVars() {
    TitledScreenCC::RemoveVars();
    m_copy_sel = m_log = m_copy_all = m_help = nullptr;
}

char LogCC::AddControls(int) {
    const MWinTextAlign c = MWIN_ALIGN_CENTRE;
    const UserScreensControl controls[] = {
        {&m_copy_sel, "CopySel", MWIN_BUTTON_PUSH, mwt_default_id, "Copy selected line(s)", nullptr,
         SCREEN_AT_ALL_LAYOUTS(150, 405, 165, 35), 1, 1.1f, c},
        {&m_log, "Log", MWIN_BUTTON_PANEL, mwt_default_id, " ", nullptr, SCREEN_AT_ALL_LAYOUTS(10, 5, 620, 390),
         0.9f, 0.95f, MWIN_ALIGN_LEFT},
        {&m_copy_all, "CopyAll", MWIN_BUTTON_PUSH, mwt_default_id, "Copy all lines", nullptr,
         SCREEN_AT_ALL_LAYOUTS(325, 405, 125, 35), 1, 1.1f, c},
        {&m_help, "Help", MWIN_BUTTON_PUSH, mwt_default_id, "?", nullptr, SCREEN_AT_ALL_LAYOUTS(460, 405, 30, 35), 1,
         1.1f, c},
    };
    return AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
}

// Returns 1 to go on and 0 to stop, which happens only when a line could not be stored.
char LogCC::CountLine(const char* line, int* position, int keep_from, char keep) {
    if (!line || !line[0]) return 1;
    // The position advances for skipped lines as well, but not for empty ones. Both passes must
    // number lines alike, or the start computed from the count would be off.
    const int at = (*position)++;
    if (!keep || at < keep_from) return 1;
    // The length includes the terminating zero, so GetLogEntry can hand out the stored data as a C
    // string.
    return m_entries.AddEntry(line, (int)strlen(line) + 1) >= 0;
}

int LogCC::ReadPass(const char* path, int keep_from, char keep) {
    int position = 0;
    // A null path allocates no buffer, which also leaves the file unopened and leads to the
    // messages in memory.
    char* line = path ? (char*)EngMalloc(LOG_SCREEN_MAX_LINE + 2, "LogLine", 1) : nullptr;
    FILE* file = line ? fopen(path, "r") : nullptr;
    if (file) {
        // Each read takes at most 511 characters, so a line of 1200 arrives as 511, 511 and 178.
        // After a line of exactly 511 the next read yields just the line end, which is trimmed to
        // nothing and not counted.
        while (fgets(line, LOG_SCREEN_MAX_LINE + 1, file)) {
            TrimLineEnd(line);
            if (!CountLine(line, &position, keep_from, keep)) break;
        }
        fclose(file);
    } else {
        // Said once, in the counting pass, so that both passes see the same messages.
        if (!keep) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load logfile.");
        const int n = DebugGetNumMessages();
        for (int i = 0; i < n; i++) {
            char message[DEBUG_MSG_TEXT_SIZE];
            if (!DebugCopyMessage(i, message, sizeof(message)) || !message[0]) continue;
            // A stored message keeps the limit of a file's line too.
            char piece[LOG_SCREEN_MAX_LINE + 1];
            // A message of 600 characters gives pieces starting at 0 and 511, the second one 89
            // long.
            for (size_t off = 0, len = strlen(message); off < len; off += LOG_SCREEN_MAX_LINE) {
                snprintf(piece, sizeof(piece), "%.*s", (int)LOG_SCREEN_MAX_LINE, message + off);
                TrimLineEnd(piece);
                if (!CountLine(piece, &position, keep_from, keep)) break;
            }
        }
    }
    EngFree(line, 0, "LogLine");
    return position;
}

void LogCC::LoadLogsFrom(const char* path) {
    // Without this a second load would append to the lines of the first.
    m_entries.RemoveAllEntries();
    const int count = ReadPass(path, 0, 0);
    // The count from the first pass fixes where the newest lines begin. With 5200 lines the start
    // is 200 and positions 200 to 5199 are kept; with 300 it is -4700, so every line passes the
    // test.
    ReadPass(path, count - LOG_SCREEN_MAX_LINES, 1);
}

void LogCC::LoadLogs() {
    LoadLogsFrom(m_file[0] ? m_file : DebugGetLogFilename());
}

void LogCC::SetLogFile(const char* path) {
    // A path longer than the buffer is cut to 1024 characters and still terminated; null is stored
    // as the empty name.
    snprintf(m_file, sizeof(m_file), "%s", path ? path : "");
}

const char* LogCC::GetLogEntry(int index) {
    // Bad indexes give an empty text rather than null, so callers can take its length without a
    // check.
    if (index < 0 || index >= m_entries.GetNumEntries()) return "";
    const char* text = (const char*)m_entries.GetEntryData(index);
    return text ? text : "";
}

const char* LogCC::FillLogPanel(int row) {
    // An empty log still has one visible row, which carries this notice; StartingCB asks for at
    // least one row to make room for it.
    if (m_entries.GetNumEntries() == 0) return row == 0 ? "No log entries." : "";
    return GetLogEntry(row);
}

const char* LogCC::FillLogPanel_Static(int row, MWinButton*, void* context) {
    DebugAssertAlt(context != nullptr, __PRETTY_FUNCTION__, "No context");
    return context ? ((LogCC*)context)->FillLogPanel(row) : "";
}

void LogCC::StartingCB(void*) {
    LoadLogs();
    int n = m_entries.GetNumEntries();
    if (n < 1) n = 1;
    if (!m_log) return;
    m_log->SetTransparency(0.6f);
    m_log->PanelAllowNoPos();
    // The panel gets this object as context, and the static callback casts it back to reach the
    // list.
    m_log->PanelSetStringsCallback(n, -2, FillLogPanel_Static, this);
    m_log->PanelAllowMultisel(1, 1);
    // The newest lines are the last ones: the display starts on the last page.
    m_log->PanelSetDisplayPos((float)(n - 1));
}

char* LogCC::BuildCopyText(char selected) {
    // Selected mode walks the panel's selection, the other mode the whole list; without a panel
    // the selection counts as empty.
    const int n = selected ? (m_log ? m_log->PanelGetNumSelectedItems() : 0) : m_entries.GetNumEntries();
    size_t total = 0;
    for (int i = 0; i < n; i++) {
        total += strlen(GetLogEntry(selected ? m_log->PanelGetNthSelectedItemNum(i) : i));
    }
    // Covers an empty list and an empty selection alike, since stored lines have at least one
    // character.
    if (total == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return nullptr;
    }
    // Room for the header and its zero, the text, one line end per line and a final zero. Lines of
    // 10, 20 and 30 characters need 128 + 60 + 3 + 1 = 192 bytes.
    const size_t size = LOG_SCREEN_MAX_HEADER + 1 + total + (size_t)n + 1;
    char* text = (char*)EngMalloc(size, "LogCopy", 1);
    if (!text) return nullptr;
    EngMiscDateAndTime now;
    EngMiscGetCurrentDateAndTime(&now);
    const ModuleScreensLink* link = m_set ? m_set->GetLink() : nullptr;
    const char* name = link && link->game_name ? link->game_name : "";
    const float version = link ? link->game_version : 0;
    // The header is limited to 127 characters, so a long game or device name cuts its end instead
    // of running into the space for the lines.
    snprintf(text, LOG_SCREEN_MAX_HEADER + 1,
             selected ? "Selected log entries for %s version %.2f [%s, %d/%02d/%04d %d:%02d]\n\n"
                      : "Log entries for %s version %.2f [%s, %d/%02d/%04d %d:%02d]\n\n",
             name, version, EngWhichDeviceGetDeviceName(0), (int)now.date.day, (int)now.date.month, now.date.year,
             now.hour, (int)now.minute);
    // Measured from the buffer, because snprintf returns the length it wanted, which is larger
    // when the header was cut.
    size_t at = strlen(text);
    for (int i = 0; i < n; i++) {
        const char* line = GetLogEntry(selected ? m_log->PanelGetNthSelectedItemNum(i) : i);
        const size_t len = strlen(line);
        memcpy(text + at, line, len);
        at += len;
        text[at++] = '\n';
    }
    text[at] = 0;
    return text;
}

void LogCC::DoCopy(char selected) {
    char* text = BuildCopyText(selected);
    if (!text) {
        // A copy with nothing in it was logged as an internal error; anything else is memory.
        if (selected ? (m_log && m_log->PanelGetNumSelectedItems() > 0) : m_entries.GetNumEntries() > 0) {
            if (m_mwin) m_mwin->PopupErrorMessage("Not enough memory to perform copy.\n\nTry selecting fewer lines.");
        }
        return;
    }
    const char ok = VariousCopyClipboardFromString(text);
    EngFree(text, 0, "LogCopy");
    // Without a window manager the copy has still been made; only the report is left out.
    if (!m_mwin) return;
    if (ok) {
        Popup("Copy successful.\n\nYou can now use an external app's \"Paste\" command to paste the log entries into "
              "an e-mail or forum posting.");
    } else {
        m_mwin->PopupErrorMessage("A problem occurred copying the log to the clipboard.");
    }
}

void LogCC::Popup(const char* text) {
    if (m_mwin) m_mwin->PopupMessage(text);
}

char LogCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    // Clicks in the panel change just its selection, so they count as handled with no further
    // work.
    if (button == m_log) return 1;
    const int entries = m_entries.GetNumEntries();
    if (button == m_copy_sel) {
        // Tested before the selection, so an empty log is reported as such and not as a missing
        // selection.
        if (entries == 0) {
            Popup(kNoEntries);
        } else if (!m_log || m_log->PanelGetNumSelectedItems() == 0) {
            Popup("You have not selected any lines.");
        } else {
            DoCopy(1);
        }
        return 1;
    }
    if (button == m_copy_all) {
        if (entries == 0) {
            Popup(kNoEntries);
        } else {
            DoCopy(0);
        }
        return 1;
    }
    if (button == m_help) {
        Popup(kHelp);
        return 1;
    }
    if (IsBackButton(button)) {
        // The lines are needed only while the screen shows; StartingCB loads them afresh on the
        // next visit.
        Exit();
        GoBack();
        return 1;
    }
    return 0;
}
