// LogControl.h: the log screen 'mLOG': the program's log, newest lines at the bottom, copied all or in part to the
// system clipboard under a header naming the game, its version, the system and the time.
#pragma once

#include "EngIndexedList.h"
#include "TitledScreen.h"

class ModulesScreens;

enum {
    LOG_SCREEN_MAX_LINES = 5000,
    // A line longer than this arrives as several lines.
    LOG_SCREEN_MAX_LINE = 511,
    LOG_SCREEN_MAX_HEADER = 127
};

class LogCC final : public TitledScreenCC {
public:
    LogCC(MWinScreens* screens, ModulesScreens* set);
    ~LogCC();

    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Fills the lines from the debug log's file, or from the messages it keeps in memory when the file cannot be
    // read; the last 5000 non-empty lines, a long line cut in pieces of 511 characters.
    void LoadLogs();
    // The same from a given file (null: the messages in memory).
    void LoadLogsFrom(const char* path);
    // Reads another file than the debug log's from now on (null or empty: the debug log's again).
    void SetLogFile(const char* path);
    int GetNumLogEntries() { return m_entries.GetNumEntries(); }
    // The line's text; an empty text when there is no such line.
    const char* GetLogEntry(int index);
    const char* FillLogPanel(int row);
    static const char* FillLogPanel_Static(int row, MWinButton* button, void* context);
    // The text that a copy puts on the clipboard (selected 1: the panel's selected lines, 0: every line); null when
    // there is nothing to copy or no memory. The caller frees it with EngFree.
    char* BuildCopyText(char selected);
    void DoCopy(char selected);
    void Exit() { m_entries.RemoveAllEntries(); }

private:
    char AddControls(int layout) override;
    // One pass over the source: counts the non-empty lines and keeps those from position keep_from on.
    int ReadPass(const char* path, int keep_from, char keep);
    char CountLine(const char* line, int* position, int keep_from, char keep);
    void Popup(const char* text);

    ModulesScreens* m_set;
    char m_file[1025];
    EngIndexedList m_entries;
    MWinButton* m_copy_sel;
    MWinButton* m_log;
    MWinButton* m_copy_all;
    MWinButton* m_help;
};
