// MWinFonts.cpp: the font registry: definitions by id, creation with the GUI's graphics, lookups by number.
#include "MWinFonts.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "MWinUtils.h"

// Holds one standard font record and a fixed array of user records, and turns their definitions
// into EngFont objects on demand. Adding a font file only stores a copy of its name and parameters
// (state 0); CreateFonts later builds the fonts through LoadFont. DestroyGraphicsObjects drops the
// built fonts but keeps the definitions, so the pair can run again whenever the graphics are
// rebuilt. A font handed in by pointer is usable at once and is neither built nor deleted here.
// Callers hold slot numbers, so removing a font leaves a hole instead of moving the others down.
MWinFonts::MWinFonts(MWin* mwin) : m_mwin(mwin), m_loaded(0), m_num_user(0) {
    if (!mwin) DebugExitPopup(__PRETTY_FUNCTION__, "Internal Error (MWinFonts)");
    memset(m_user, 0, sizeof(m_user));
    memset(&m_standard, 0, sizeof(m_standard));
}

MWinFonts::~MWinFonts() {
    DestroyFonts();
}

// The search stops at m_num_user, which stays one past the last used slot, so holes left by
// RemoveFont are walked over.
int MWinFonts::FindUserSlot(const char* id) {
    for (int i = 0; i < m_num_user; i++) {
        if (MWinAreIDsTheSame(m_user[i].id, id)) return i;
    }
    return -1;
}

char MWinFonts::AddStandardFont(const char* file, const MWinFontParams* params) {
    return AddFont(nullptr, file, params) == 1 ? 1 : 0;
}

int MWinFonts::AddUserFont(const char* id, const char* file, const MWinFontParams* params) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No id specified");
        return MWIN_FONT_NUM_NONE;
    }
    return AddFont(id, file, params);
}

int MWinFonts::AddUserFontPointer(const char* id, EngFont* font) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No id specified");
        return MWIN_FONT_NUM_NONE;
    }
    return AddFontPointer(id, font);
}

namespace {

// Picks the record a definition goes to: the standard one for a null id, else a free user slot.
MWinFont* ChooseRecord(const char* signature, const char* id, MWinFont* user, int* count, MWinFont* standard,
                       int* slot, int existing) {
    if (!id) {
        *slot = 1;
        return standard;
    }
    if (!id[0]) {
        DebugErrorAlt(signature, "Empty id");
        return nullptr;
    }
    if (existing >= 0) {
        DebugErrorAlt(signature, "Font <%s> already created", id);
        return nullptr;
    }
    // Holes are filled before the array grows. With fonts in slots 0, 1 and 2, removing the middle
    // one keeps the count at 3, and the next font added gets slot 1.
    for (int i = 0; i < *count; i++) {
        if (!user[i].id[0]) {
            *slot = i;
            return &user[i];
        }
    }
    if (*count >= MWIN_MAX_USER_FONTS) {
        DebugErrorAlt(signature, "No more user fonts can be created");
        return nullptr;
    }
    *slot = *count;
    // The count is not raised here. The caller does that once the record is filled, so an
    // allocation that fails in between leaves the registry unchanged.
    return &user[*count];
}

}  // namespace

int MWinFonts::AddFont(const char* id, const char* file, const MWinFontParams* params) {
    if (!file || !file[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename passed in");
        return MWIN_FONT_NUM_NONE;
    }
    // The copy below goes into a buffer of exactly MWIN_FILENAME_SIZE bytes, so the name must
    // leave room for its terminator.
    if (strnlen(file, MWIN_FILENAME_SIZE) >= MWIN_FILENAME_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Filename too long");
        return MWIN_FONT_NUM_NONE;
    }
    if (!params) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Params");
        return MWIN_FONT_NUM_NONE;
    }
    if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist <%s>", file);
        return MWIN_FONT_NUM_NONE;
    }
    int slot = 0;
    MWinFont* f = ChooseRecord(__PRETTY_FUNCTION__, id, m_user, &m_num_user, &m_standard, &slot,
                               id ? FindUserSlot(id) : -1);
    if (!f) return MWIN_FONT_NUM_NONE;
    // The standard record may be redefined as long as its font is not created or given; after that
    // it has to be removed or its graphics destroyed first.
    if (f->state != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Font is already loaded");
        return MWIN_FONT_NUM_NONE;
    }
    // The new buffer is allocated before the old name is freed, so running out of memory keeps the
    // earlier definition of the standard font.
    char* copy = (char*)EngMalloc(MWIN_FILENAME_SIZE, __PRETTY_FUNCTION__, 1);
    if (!copy) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return MWIN_FONT_NUM_NONE;
    }
    strcpy(copy, file);
    EngFree(f->file, 0, __PRETTY_FUNCTION__);
    f->file = copy;
    // This copies the char_table pointer, not the table. The caller's table must outlive every
    // later creation of the font, including ReloadFont.
    f->params = *params;
    f->created = nullptr;
    f->given = nullptr;
    // The standard record needs an id as well, since LoadFont and RemoveFont take an empty id to
    // mean an undefined record.
    MWinCopyID(f->id, id ? id : mwf_standard_record_id);
    // Only an appended slot raises the count; a refilled hole does not. The id test matters
    // because the standard font reports slot 1, which equals m_num_user when there is one user
    // font.
    if (id && slot == m_num_user) m_num_user++;
    return slot;
}

// The font stays the caller's: neither ClearRecord nor DestroyGraphicsObjects deletes it, so it
// must remain valid until its record is removed. State 2 makes it available to GetFont without
// CreateFonts.
int MWinFonts::AddFontPointer(const char* id, EngFont* font) {
    if (!font) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No font passed in");
        return MWIN_FONT_NUM_NONE;
    }
    int slot = 0;
    MWinFont* f = ChooseRecord(__PRETTY_FUNCTION__, id, m_user, &m_num_user, &m_standard, &slot,
                               id ? FindUserSlot(id) : -1);
    if (!f) return MWIN_FONT_NUM_NONE;
    if (f->state != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Font is already loaded");
        return MWIN_FONT_NUM_NONE;
    }
    // Drops the file name of an earlier standard definition that was never created.
    ClearRecord(f);
    f->given = font;
    f->state = 2;
    MWinCopyID(f->id, id ? id : mwf_standard_record_id);
    if (id && slot == m_num_user) m_num_user++;
    return slot;
}

// Deletes only a font built here; a given one is just forgotten. Zeroing the record empties its
// id, which is what marks a slot as free, and returns the state to 0.
void MWinFonts::ClearRecord(MWinFont* f) {
    if (f->created) {
        f->created->Destroy();
        delete f->created;
    }
    EngFree(f->file, 0, __PRETTY_FUNCTION__);
    memset(f, 0, sizeof(*f));
}

char MWinFonts::RemoveUserFont(const char* id) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No id specified");
        return 0;
    }
    return RemoveFont(id);
}

void MWinFonts::RemoveAllUserFonts() {
    for (int i = 0; i < MWIN_MAX_USER_FONTS; i++) ClearRecord(&m_user[i]);
    m_num_user = 0;
}

void MWinFonts::RemoveAllFonts() {
    RemoveAllUserFonts();
    ClearRecord(&m_standard);
}

// A null id selects the standard record. Pointers obtained earlier to a font built here dangle
// afterwards.
char MWinFonts::RemoveFont(const char* id) {
    MWinFont* f = &m_standard;
    if (id) {
        int slot = FindUserSlot(id);
        if (slot < 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Font <%s> does not exist", id);
            return 0;
        }
        f = &m_user[slot];
    }
    if (!f->id[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Font does not exist");
        return 0;
    }
    ClearRecord(f);
    // Trims free slots off the end only, so the remaining fonts keep their numbers. With three
    // fonts, removing slot 1 leaves the count at 3; removing slot 2 next brings it down to 1.
    if (id) {
        while (m_num_user > 0 && !m_user[m_num_user - 1].id[0]) m_num_user--;
    }
    return 1;
}

// Returns 1 at once for a font already created or given, so CreateFonts can be repeated without
// building anything twice.
char MWinFonts::LoadFont(MWinFont* f) {
    if (!f->id[0]) return 0;
    if (f->state != 0) return 1;
    EngFont* font = new (std::nothrow) EngFont();
    if (!font) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    const MWinFontParams& p = f->params;
    // The effects are handed over before the font is built from its file.
    font->SetCreationEffects(&p.effects);
    if (!font->CreateFromFontFile(f->file, p.has_two_channels, p.unused1, p.size, p.min_char, p.max_char,
                                  p.char_table, p.table_length, p.h_scale, p.v_scale, p.v_offset,
                                  p.line_height_offset, p.unused2, p.unused3, p.unused4, p.unused5, p.unused6)) {
        // The state stays 0 on failure, so the next CreateFonts tries this font again.
        delete font;
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create font <%s>", f->id);
        return 0;
    }
    f->created = font;
    f->state = 1;
    return 1;
}

// Goes through all user slots even after a failure, and skips holes. The result speaks for the
// user fonts only, so with none defined it is 1.
char MWinFonts::CreateFonts() {
    LoadFont(&m_standard);
    char all = 1;
    for (int i = 0; i < m_num_user; i++) {
        if (m_user[i].id[0] && !LoadFont(&m_user[i])) all = 0;
    }
    m_loaded = all;
    return all;
}

// Keeps id, file name and parameters so that CreateFonts can rebuild the fonts. Given fonts keep
// state 2 and stay usable.
void MWinFonts::DestroyGraphicsObjects() {
    MWinFont* records[MWIN_MAX_USER_FONTS + 1];
    for (int i = 0; i < MWIN_MAX_USER_FONTS; i++) records[i] = &m_user[i];
    records[MWIN_MAX_USER_FONTS] = &m_standard;
    for (MWinFont* f : records) {
        if (f->state != 0 && !f->given) {
            if (f->created) {
                f->created->Destroy();
                delete f->created;
            }
            f->created = nullptr;
            f->state = 0;
        }
    }
    m_loaded = 0;
}

// Frees the file names on top of the built fonts, as the destructor needs; ids and the count stay.
// RemoveAllFonts is the call that empties the registry.
void MWinFonts::DestroyFonts() {
    DestroyGraphicsObjects();
    for (int i = 0; i < MWIN_MAX_USER_FONTS; i++) {
        EngFree(m_user[i].file, 0, __PRETTY_FUNCTION__);
        m_user[i].file = nullptr;
    }
    EngFree(m_standard.file, 0, __PRETTY_FUNCTION__);
    m_standard.file = nullptr;
}

// The two reserved ids are tested before the slots, so a user font registered under one of them is
// not reachable through this lookup. An empty id gives -2 without a log entry.
int MWinFonts::GetFontNumFromID(const char* id) {
    if (MWinIsIDEmpty(id) || strcmp(id, mwf_none_id) == 0) return MWIN_FONT_NUM_NONE;
    if (strcmp(id, mwf_default_id) == 0) return MWIN_FONT_NUM_DEFAULT;
    int slot = FindUserSlot(id);
    if (slot >= 0) return slot;
    DebugErrorAlt(__PRETTY_FUNCTION__, "Font <%s> does not exist", id);
    return MWIN_FONT_NUM_NONE;
}

namespace {

EngFont* FontOf(MWinFont* f) {
    if (f->state == 2) return f->given;
    if (f->state == 1) return f->created;
    return nullptr;
}

}  // namespace

// MWIN_FONT_NUM_NONE, a hole and a font not yet created all give null, so callers have to test the
// result.
EngFont* MWinFonts::GetFont(int number) {
    if (number == MWIN_FONT_NUM_DEFAULT) return FontOf(&m_standard);
    if (number < 0 || number >= m_num_user) return nullptr;
    return FontOf(&m_user[number]);
}

EngFont* MWinFonts::GetStandardFont() {
    return FontOf(&m_standard);
}

EngFont* MWinFonts::GetUserFont(int slot) {
    if (slot < 0 || slot >= m_num_user) return nullptr;
    return FontOf(&m_user[slot]);
}

// The report flag silences only the message for an unknown id; an empty id is logged regardless.
EngFont* MWinFonts::GetUserFont(const char* id, char report) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No id specified");
        return nullptr;
    }
    int slot = FindUserSlot(id);
    if (slot < 0) {
        if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "Font <%s> does not exist", id);
        return nullptr;
    }
    return FontOf(&m_user[slot]);
}

char MWinFonts::ReloadFont(const char* id) {
    int n = GetFontNumFromID(id);
    // Only MWIN_FONT_NUM_NONE is below the default number: there is nothing to reload, which
    // counts as success.
    if (n < MWIN_FONT_NUM_DEFAULT) return 1;
    MWinFont* f = n == MWIN_FONT_NUM_DEFAULT ? &m_standard : &m_user[n];
    if (f->state == 2) return 1;
    if (f->created) {
        f->created->Destroy();
        delete f->created;
        f->created = nullptr;
    }
    // LoadFont returns early for any other state, so without this the deleted font would not be
    // replaced. The new font is a new object, and pointers fetched earlier are stale.
    f->state = 0;
    return LoadFont(f);
}
