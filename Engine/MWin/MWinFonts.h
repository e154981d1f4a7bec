// MWinFonts.h: the GUI's font registry: one standard font and up to eight user fonts named by id, defined from
// font files (created and destroyed with the GUI's graphics) or handed in already created.
#pragma once

#include "EngFont.h"
#include "MWinTypes.h"

// The arguments of EngFont::CreateFromFontFile after the file name, then the creation effects.
typedef struct _MWinFontParams {
    char has_two_channels;
    int unused1;
    int size;
    int min_char;
    int max_char;
    char* char_table;
    int table_length;
    float h_scale, v_scale, v_offset, line_height_offset;
    float unused2, unused3, unused4, unused5;
    char unused6;
    EngFontCreationEffects effects;
} MWinFontParams;

typedef struct _MWinFont {
    char id[MWIN_ID_SIZE];
    char* file;
    MWinFontParams params;
    EngFont* created;
    EngFont* given;
    // 0 defined but not created (or a free slot), 1 created from the file, 2 given by pointer.
    char state;
} MWinFont;

enum { MWIN_FONT_NUM_DEFAULT = -1, MWIN_FONT_NUM_NONE = -2 };

class MWinFonts {
public:
    explicit MWinFonts(MWin* mwin);
    ~MWinFonts();
    MWinFonts(const MWinFonts&) = delete;
    MWinFonts& operator=(const MWinFonts&) = delete;

    char AddStandardFont(const char* file, const MWinFontParams* params);
    // The slot number, or -2.
    int AddUserFont(const char* id, const char* file, const MWinFontParams* params);
    int AddUserFontPointer(const char* id, EngFont* font);
    // A null id means the standard font (result 1); else the user slot, or -2.
    int AddFont(const char* id, const char* file, const MWinFontParams* params);
    int AddFontPointer(const char* id, EngFont* font);

    char RemoveUserFont(const char* id);
    char RemoveStandardFont() { return RemoveFont(nullptr); }
    void RemoveAllUserFonts();
    void RemoveAllFonts();
    char RemoveFont(const char* id);

    char CreateFonts();
    char CreateGraphicsObjects() { return CreateFonts(); }
    void DestroyGraphicsObjects();
    void DestroyFonts();
    char AreFontsLoaded() const { return m_loaded; }

    // -1 the standard font, -2 none, else the user slot; unknown ids log and give -2.
    int GetFontNumFromID(const char* id);
    EngFont* GetFont(int number);
    EngFont* GetStandardFont();
    EngFont* GetUserFont(int slot);
    EngFont* GetUserFont(const char* id, char report);
    char ReloadFont(const char* id);
    int GetNumUserFonts() const { return m_num_user; }
    // The user slot with that id, or -1; no report.
    int FindUserSlot(const char* id);

private:
    char LoadFont(MWinFont* font);
    void ClearRecord(MWinFont* font);

    [[maybe_unused]] MWin* m_mwin;
    char m_loaded;
    int m_num_user;
    MWinFont m_user[MWIN_MAX_USER_FONTS];
    MWinFont m_standard;
};
