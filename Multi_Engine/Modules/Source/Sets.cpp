// Sets.cpp: the board list: the built-in boards and standard textures, the board folders and paths, listing,
// loading, creating and deleting the player's boards.
#include "Sets.h"

#include <cstdio>
#include <cstring>

#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "PrefFolder.h"

namespace {

const char kBoardsFolder[] = "Boards";
const char kDocsFolder[] = "Plondervik Davave";
// Four characters long; DirListCBDesktop and AddListedSets count on that length when they test and
// cut file names.
const char kExtension[] = ".brd";

// name is what a board stores and stem is the picture's file name without extension: "Wood 2"
// leads to "./WoodWide.jpg".
struct StdTexture {
    const char* name;
    const char* stem;
};

// Entry 0 also stands in for empty and unknown names.
const StdTexture kStdTextures[SETS_NUM_STD_TEXTURES] = {
    {"None", "Plain"},
    {"Blinds", "Blinds"},
    {"Cement", "Cement"},
    {"Checkered", "Checkered"},
    {"Glass", "Glass"},
    {"Grid", "Grid"},
    {"Leather", "Leather"},
    {"Paper", "Paper"},
    {"Smooth", "Smooth"},
    {"Wood", "Wood"},
    {"Wood 2", "WoodWide"},
    {"Velvet 1", "Velvet1"},
    {"Velvet 2", "Velvet2"},
    {"Velvet 3", "Velvet3"},
    {"Velvet 4", "Velvet4"},
    {"Green Felt", "GreenFelt"},
    {"Wood & Velvet 1", "VelvetWoodBorder1"},
    {"Wood & Velvet 2", "VelvetWoodBorder2"},
    {"Wood & Velvet 3", "VelvetWoodBorder3"},
    {"Wood & Velvet 4", "VelvetWoodBorder4"},
    {"Wood Table", "WoodTable"},
    {"Discobol", "Discobol"},
};

// The base under every loaded file and the contents of a new board.
const SetDesktop kDefaultSet = {
    0, "", "", {0, 0, 0}, {0, 0, 0}, 0, {0, 0},
    1, "", "Blinds", {0.5f, 0.5f, 0.75f}, {0.5f, 0.5f, 0.5f}, 1, 0, {0, 0}, {0, 0}, 1,
};

// Takes the values that differ between built-in boards and fixes the rest. The initialiser is
// positional, so it must follow the field order of SetDesktop, as kDefaultSet must.
#define BUILT_IN(bg_r, bg_g, bg_b, tex, c1r, c1g, c1b, c2r, c2g, c2b, grad, shape, tx, ty, ex, ey, lit)        \
    {                                                                                                          \
        0, "", "", {bg_r, bg_g, bg_b}, {0, 0, 0}, 0, {0, 0}, 1, "", tex, {c1r, c1g, c1b}, {c2r, c2g, c2b}, grad, \
            shape, {tx, ty}, {ex, ey}, lit                                                                      \
    }

// The position here is the board's number, because the listing puts these boards ahead of the
// player's.
const SetDesktop kBuiltInSets[SETS_NUM_BUILT_IN] = {
    BUILT_IN(0.077f, 0.168f, 0.125f, "Wood & Velvet 1", 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1),
    BUILT_IN(0.051f, 0.083f, 0.068f, "Wood & Velvet 2", 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1),
    BUILT_IN(0.173f, 0.127f, 0.07f, "Wood & Velvet 3", 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1),
    BUILT_IN(0.105f, 0.116f, 0.114f, "Wood & Velvet 4", 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 1),
    BUILT_IN(0.079f, 0.117f, 0.117f, "Green Felt", 1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 11, 0, 0, 0, 0, 0),
    BUILT_IN(0.179f, 0.142f, 0.119f, "Wood 2", 0.729f, 0.574f, 0.484f, 0.684f, 0.574f, 0.497f, 0, 3, 0, 1, 0, 0, 1),
    BUILT_IN(0.311f, 0.402f, 0.439f, "Checkered", 0.445f, 0.632f, 0.819f, 0.342f, 0.342f, 0.716f, 1, 9, 3, 3, 0, 0,
             1),
    BUILT_IN(0, 0, 0, "Wood 2", 1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0, 3, 0.575f, 0.575f, 1),
    BUILT_IN(0, 0, 0, "Wood Table", 1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0.665f, 0.09f, 1),
};

// The directory listing calls a plain function, so the Sets object travels through the context
// pointer and is restored here.
char ListFilter(int index, const char* name, const char* dir_path, void* sets) {
    DebugAssertAlt(sets != nullptr, __PRETTY_FUNCTION__, "No sets");
    return sets ? static_cast<Sets*>(sets)->DirListCBDesktop(index, name, dir_path) : 0;
}

}  // namespace

// The tests run from left to right, so strlen sees no null. The length must stay below
// SETS_NAME_SIZE to leave room for the closing zero.
char SetsIsNameOk(const char* name) {
    return name && name[0] && strlen(name) < SETS_NAME_SIZE && PrefFolderIsSafeName(name);
}

// Leaves the built-in boards listed and the default board current, without looking at the disk;
// the player's boards appear after GetSetsDesktop.
Sets::Sets(SetsOptionsHook options, void* owner)
    : m_options_hook(options), m_owner(owner), m_table_x(0), m_table_y(0), m_table_w(1), m_table_h(1),
      m_quality(0), m_num_sets(SETS_NUM_BUILT_IN), m_listing_dir(nullptr) {
    SetsSetDefaultOptions(&m_spare_options);
    m_path[0] = m_line[0] = m_name[0] = 0;
    m_current = kDefaultSet;
    for (int i = 0; i < SETS_MAX_SETS; i++) {
        snprintf(m_names[i], SETS_NAME_SIZE, "Default Board %d", i + 1);
        m_folders[i] = SETS_FOLDER_BUILT_IN;
    }
}

Sets::~Sets() {
    BoardDestroyGraphics();
}

// Asks the owner anew at each call instead of keeping the pointer. Without a hook, or when it
// gives null, the object's own spare options are used.
SetOptionsNew* Sets::Options() {
    SetOptionsNew* o = m_options_hook ? m_options_hook(m_owner) : nullptr;
    return o ? o : &m_spare_options;
}

// Points at the option itself, so GetSetsDesktop can correct the number through it.
short* Sets::GetCurSetVarDesktop() {
    return &Options()->cur_set_desktop;
}

const char* Sets::GetSetNameDesktop(int index) const {
    return index >= 0 && index < m_num_sets ? m_names[index] : "";
}

int Sets::GetSetFolderDesktop(int index) const {
    return index >= 0 && index < m_num_sets ? m_folders[index] : (int)SETS_FOLDER_BUILT_IN;
}

// The first match wins. Boards from the documents folder are listed before those from the
// preferences folder, so they win when names are equal.
int Sets::GetSetNumFromNameDesktop(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < m_num_sets; i++) {
        if (!strcmp(m_names[i], name)) return i;
    }
    return -1;
}

void Sets::SetDefaultSettingsDesktop(SetDesktop* set) const {
    if (set) *set = kDefaultSet;
}

const SetDesktop* Sets::GetBuiltInSetDesktop(int index) {
    return index >= 0 && index < SETS_NUM_BUILT_IN ? &kBuiltInSets[index] : nullptr;
}

const char* Sets::GetStandardTextureName(int index) {
    return index >= 0 && index < SETS_NUM_STD_TEXTURES ? kStdTextures[index].name : "";
}

// The result is usable as an index whatever the name: null and empty give 0 quietly, an unknown
// name gives 0 with an error.
int Sets::GetStandardTextureNumDesktop(const char* name) {
    if (!name || !name[0]) return 0;
    for (int i = 0; i < SETS_NUM_STD_TEXTURES; i++) {
        if (!strcmp(kStdTextures[i].name, name)) return i;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown name <%s>", name);
    return 0;
}

// The text stands in m_name, which the next call and DirListCBDesktop overwrite.
char* Sets::GetStandardTextureFilenameDesktop(const char* name) {
    snprintf(m_name, sizeof(m_name), "./%s.jpg", kStdTextures[GetStandardTextureNumDesktop(name)].stem);
    return m_name;
}

// Without a name it gives the folder, otherwise the board's file in it. The result stands in
// m_path until the next call, so a caller that needs it longer must copy it.
char* Sets::GetDirOrFileNameDesktop(const char* name, char create, char folder) {
    const char* dir = folder == SETS_FOLDER_DOCS ? PrefFolderGetMyDocsSubSubFolder(kDocsFolder, kBoardsFolder, create)
                                                 : PrefFolderGetSubFolder(kBoardsFolder, create);
    // A missing folder counts as length 0 and fails the range test together with folders too short
    // or too long.
    const size_t len = dir ? strlen(dir) : 0;
    if (len < SETS_MIN_DIR_LEN || len > SETS_MAX_DIR_LEN) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid dir <%s>", dir ? dir : "");
        return nullptr;
    }
    if (!name) {
        EngSafeStrcpy(m_path, dir, sizeof(m_path));
        return m_path;
    }
    // The name becomes part of a path: it may not leave the folder.
    if (!SetsIsNameOk(name)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid name <%s>", name);
        return nullptr;
    }
    snprintf(m_path, sizeof(m_path), "%s/%s%s", dir, name, kExtension);
    return m_path;
}

char Sets::SaveCurSetDesktop() {
    const int index = *GetCurSetVarDesktop();
    // Built-in boards have no file, so they are refused along with numbers outside the list.
    if (index < SETS_NUM_BUILT_IN || index >= m_num_sets) return 0;
    SaveSetDesktop(m_names[index], &m_current);
    return 1;
}

// Gives 0 for a refused name or folder, -1 when the file exists already, and otherwise the result
// of the save. The list is not refreshed here.
char Sets::CreateNewSetDesktop(const char* name) {
    if (!name || !name[0]) return 0;
    const char* path = GetDirOrFileNameDesktop(name, 1, SETS_FOLDER_PREFS);
    if (!path) return 0;
    if (EngFileExists(path)) return -1;
    // A new board starts as the first built-in one, a table on its background; the default board stays the base
    // that a board file's missing keys fall back to.
    return SaveSetDesktop(name, &kBuiltInSets[0]);
}

char Sets::DirListCBDesktop(int, const char* name, const char* dir_path) {
    if (m_num_sets >= SETS_MAX_SETS || !name || !dir_path) return 0;
    const size_t len = strlen(name);
    // The name needs at least one character before the extension: "a.brd" passes and ".brd" does
    // not. Case counts, so "A.BRD" is refused.
    if (len <= 4 || strcmp(name + len - 4, kExtension)) return 0;
    snprintf(m_name, sizeof(m_name), "%s/%s", dir_path, name);
    return EngFileExists(m_name);
}

void Sets::AddListedSets(char folder) {
    const char* dir = GetDirOrFileNameDesktop(nullptr, 0, folder);
    if (!dir || !EngFileDirectoryExists(dir)) return;
    // dir points into m_path, which another path request would overwrite during the listing.
    char dir_copy[sizeof(m_path)];
    EngSafeStrcpy(dir_copy, dir, sizeof(dir_copy));
    DirList list;
    if (!list.OpenDir(dir_copy, ListFilter, this) || !list.PrepareToGetFilenamesInDir()) {
        list.CloseDir();
        return;
    }
    for (;;) {
        const char* entry = list.GetNextFilenameInDir();
        if (!entry || !entry[0]) break;
        EngSafeStrcpy(m_line, entry, sizeof(m_line));
        const size_t len = strlen(m_line);
        if (len < 4) continue;
        // Cuts off the extension: "Oak.brd" has 7 characters, so the zero goes to position 3 and
        // "Oak" remains.
        m_line[len - 4] = 0;
        // The number of boards grows in this loop, so the limit is tested again here and not just
        // in the filter.
        if (m_num_sets >= SETS_MAX_SETS || len - 4 >= SETS_NAME_SIZE || !SetsIsNameOk(m_line)) continue;
        EngSafeStrcpy(m_names[m_num_sets], m_line, SETS_NAME_SIZE);
        m_folders[m_num_sets] = (EngUInt8)folder;
        m_num_sets++;
    }
    list.CleanupAfterGettingFilenamesInDir();
    list.CloseDir();
}

// Rebuilds the list from the start and loads the current board. The player's boards can get other
// numbers when files come or go.
int Sets::GetSetsDesktop() {
    m_num_sets = SETS_NUM_BUILT_IN;
    for (int i = 0; i < SETS_NUM_BUILT_IN; i++) {
        snprintf(m_names[i], SETS_NAME_SIZE, "Default Board %d", i + 1);
        m_folders[i] = SETS_FOLDER_BUILT_IN;
    }
    AddListedSets(SETS_FOLDER_DOCS);
    AddListedSets(SETS_FOLDER_PREFS);
    short* cur = GetCurSetVarDesktop();
    // A number outside the list moves to the last board: with 12 boards left, 12 becomes 11.
    if (*cur < 0 || *cur >= m_num_sets) *cur = (short)(m_num_sets - 1);
    LoadCurSetDesktop();
    return m_num_sets;
}

char Sets::LoadCurSetDesktop() {
    const int index = *GetCurSetVarDesktop();
    // Built-in boards are copied from the table without reading a file, and a negative number
    // counts as the first.
    if (index < SETS_NUM_BUILT_IN) {
        m_current = kBuiltInSets[index < 0 ? 0 : index];
        return 1;
    }
    // Set before the steps that can fail, so a failed load leaves the default board rather than
    // the previous one.
    m_current = kDefaultSet;
    if (index >= m_num_sets || !m_names[index][0]) return 0;
    const char* path = GetDirOrFileNameDesktop(m_names[index], 0, (char)m_folders[index]);
    if (!path) return 0;
    // ReadSetFile gets its own copy, so reuse of m_path cannot change the path under it.
    char copy[sizeof(m_path)];
    EngSafeStrcpy(copy, path, sizeof(copy));
    return ReadSetFile(copy, &m_current);
}

void Sets::DeleteCurrentSetDesktop() {
    const int index = *GetCurSetVarDesktop();
    if (index < SETS_NUM_BUILT_IN || index >= m_num_sets) return;
    const char* path = GetDirOrFileNameDesktop(m_names[index], 0, (char)m_folders[index]);
    if (!path) return;
    EngFileDelete(path, 1);
    // The number is kept, so the board that followed the deleted one becomes current, or the last
    // board if none followed.
    GetSetsDesktop();
}
