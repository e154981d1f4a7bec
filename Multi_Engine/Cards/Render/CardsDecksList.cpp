// CardsDecksList.cpp: the element catalogue of standard element pictures and the list of standard and user decks.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Cards.h"
#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "EngMemory.h"
#include "PrefFolder.h"

namespace {

// One catalogue for the whole program, shared by every manager.
CardsDecksTypeInfo cd_type_infos[CARDS_DECKS_NUM_TYPES];

// Indexed by the CARDS_DECKS_TYPE_ constants, as are the two tables below, so an entry may only
// move if it moves in all three and in the enum. The name follows "/Element " under
// m_elements_path: list 2 is read from the folder "Element Suits".
const char* const cd_type_dir_names[CARDS_DECKS_NUM_TYPES] = {"Shapes", "Bases", "Suits", "Ranks", "Aces", "Courts"};
// A picture belongs to a list when its name without extension ends like this. The ending is cut
// off to give the catalogue name, so "Gold Suits.png" is listed as "Gold". The leading space
// belongs to the ending, so none is left behind the name. A court set is found through its Jacks
// picture.
const char* const cd_type_file_end_names[CARDS_DECKS_NUM_TYPES] = {" Shape", " Base", " Suits",
                                                                    " Ranks", " Aces",  " Jacks"};
// The entry sorted first in each list ("Type " begins every special entry of Suits and Ranks).
const char* const cd_type_first_names[CARDS_DECKS_NUM_TYPES] = {"Normal", "Plain", "Type ", "Type ", "Use Suits",
                                                                "None"};

// The length test comes first because the pointer arithmetic would otherwise start before the text
// when the ending is longer than the string.
char EndsWithNoCase(const std::string& s, const char* end) {
    const size_t n = strlen(end);
    return s.size() >= n && strncasecmp(s.c_str() + s.size() - n, end, n) == 0;
}

// Tells the sort in DecksGetTypes which entries go to the front. Suits and Ranks can have several
// such entries, as any name beginning with "Type " counts; the other lists need an exact match,
// case included.
char IsSpecial(int list, const char* name) {
    if (list == CARDS_DECKS_TYPE_SUITS || list == CARDS_DECKS_TYPE_RANKS) {
        return strncmp(name, "Type ", 5) == 0;
    }
    return strcmp(name, cd_type_first_names[list]) == 0;
}

// The names in a folder, sorted so that listings (and so deck numbers) do not depend on the file system.
std::vector<std::string> ListFolder(const char* path) {
    std::vector<std::string> names;
    DirList dir;
    // A folder that cannot be opened gives an empty list, which callers cannot tell from an empty
    // folder.
    if (!dir.OpenDir(path, nullptr, nullptr) || !dir.PrepareToGetFilenamesInDir()) {
        return names;
    }
    for (;;) {
        const char* name = dir.GetNextFilenameInDir();
        if (!name || !name[0]) {
            break;
        }
        if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) {
            // The name is copied into the vector, so sorting after the directory is closed does
            // not depend on the DirList.
            names.push_back(name);
        }
    }
    dir.CleanupAfterGettingFilenamesInDir();
    dir.CloseDir();
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A list number out of range counts as having no entries. CardsDecksGetTypeStr relies on this to
// turn down a bad list before it indexes the catalogue.
int CardsDecksGetNumStandardType(int list) {
    return (list >= 0 && list < CARDS_DECKS_NUM_TYPES) ? cd_type_infos[list].num : 0;
}
int CardsDecksGetNumStandardShapes() { return CardsDecksGetNumStandardType(CARDS_DECKS_TYPE_SHAPES); }
int CardsDecksGetNumStandardBases() { return CardsDecksGetNumStandardType(CARDS_DECKS_TYPE_BASES); }
int CardsDecksGetNumStandardSuits() { return CardsDecksGetNumStandardType(CARDS_DECKS_TYPE_SUITS); }
int CardsDecksGetNumStandardRanks() { return CardsDecksGetNumStandardType(CARDS_DECKS_TYPE_RANKS); }
int CardsDecksGetNumStandardAces() { return CardsDecksGetNumStandardType(CARDS_DECKS_TYPE_ACES); }
int CardsDecksGetNumStandardCourts() { return CardsDecksGetNumStandardType(CARDS_DECKS_TYPE_COURTS); }

// The pointer leads into the shared catalogue, so the text behind it can change when DecksGetTypes
// runs again.
const char* CardsDecksGetTypeStr(int list, int n) {
    if (n < 0 || n >= CardsDecksGetNumStandardType(list)) {
        return "???";
    }
    return cd_type_infos[list].entries[n].name;
}

const char* CardsDecksGetStandardShapeStr(int n, void*, void*) { return CardsDecksGetTypeStr(CARDS_DECKS_TYPE_SHAPES, n); }
const char* CardsDecksGetStandardBaseStr(int n, void*, void*) { return CardsDecksGetTypeStr(CARDS_DECKS_TYPE_BASES, n); }
const char* CardsDecksGetStandardSuitsStr(int n, void*, void*) { return CardsDecksGetTypeStr(CARDS_DECKS_TYPE_SUITS, n); }
const char* CardsDecksGetStandardRanksStr(int n, void*, void*) { return CardsDecksGetTypeStr(CARDS_DECKS_TYPE_RANKS, n); }
const char* CardsDecksGetStandardAcesStr(int n, void*, void*) { return CardsDecksGetTypeStr(CARDS_DECKS_TYPE_ACES, n); }
const char* CardsDecksGetStandardCourtsStr(int n, void*, void*) { return CardsDecksGetTypeStr(CARDS_DECKS_TYPE_COURTS, n); }

// The user pointer must be the Cards object that holds the deck list; it is cast without a check
// of its type.
const char* CardsDecksGetDeckName(int n, void* button, void* user) {
    DebugAssertAlt(user != nullptr, __PRETTY_FUNCTION__, "No user data");
    return user ? ((Cards*)user)->DecksGetDeckName(n) : "???";
}

// Rebuilds the shared catalogue from the element folders. It stops with 0 at the first missing
// folder or empty list: lists scanned before that stay filled, and later ones keep no more than
// their built-in entry.
char Cards::DecksGetTypes() {
    for (CardsDecksTypeInfo& info : cd_type_infos) {
        info.num = 0;
    }
    // Aces and Courts begin with a choice that has no picture file. It is entered before the path
    // checks, so it is there even when the scan fails.
    cd_type_infos[CARDS_DECKS_TYPE_ACES].num = 1;
    EngSafeStrcpy(cd_type_infos[CARDS_DECKS_TYPE_ACES].entries[0].name, "Use Suits", CARDS_DECKS_NAME_SIZE);
    cd_type_infos[CARDS_DECKS_TYPE_COURTS].num = 1;
    EngSafeStrcpy(cd_type_infos[CARDS_DECKS_TYPE_COURTS].entries[0].name, "None", CARDS_DECKS_NAME_SIZE);
    if (!DecksPathsOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!EngFileDirectoryExists(m_elements_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Elements path does not exist");
        return 0;
    }
    for (int list = 0; list < CARDS_DECKS_NUM_TYPES; list++) {
        m_scan_type = list;
        const std::string folder = std::string(m_elements_path) + "/Element " + cd_type_dir_names[list];
        if (!EngFileDirectoryExists(folder.c_str())) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Element paths does not exist <%s>", folder.c_str());
            return 0;
        }
        CardsDecksTypeInfo& info = cd_type_infos[list];
        const char* ending = cd_type_file_end_names[list];
        const size_t end_len = strlen(ending);
        for (const std::string& file : ListFolder(folder.c_str())) {
            if (info.num >= CARDS_DECKS_MAX_TYPE_ENTRIES) {
                break;
            }
            if (!(EndsWithNoCase(file, ".jpg") || EndsWithNoCase(file, ".tga") || EndsWithNoCase(file, ".png"))) {
                continue;
            }
            // Cutting four characters is right for all three accepted extensions, dot included.
            const std::string stem = file.substr(0, file.size() - 4);
            if (!EndsWithNoCase(stem, ending) || strncasecmp(file.c_str(), "Print", 5) == 0) {
                continue;
            }
            // Leaves a name of 1 to 31 characters, which fits CARDS_DECKS_NAME_SIZE with its
            // terminator. For " Suits", six characters long, file names of 11 to 41 characters
            // pass.
            if (file.size() <= end_len + 4 || file.size() >= end_len + 36) {
                continue;
            }
            EngSafeStrcpy(info.entries[info.num].name, stem.substr(0, stem.size() - end_len).c_str(),
                          CARDS_DECKS_NAME_SIZE);
            info.num++;
        }
        if (info.num == 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No standard elements found for type <%s>", cd_type_dir_names[list]);
            return 0;
        }
        // Done after the scan so that the built-in entries get their type as well.
        for (int i = 0; i < info.num; i++) {
            info.entries[i].type = (EngUInt8)list;
        }
        // Special entries come first, then plain strcmp order: "Art", "Type 2", "Type 10" becomes
        // "Type 10", "Type 2", "Art". Entries are addressed by position, so a new picture can
        // shift the index of those after it.
        std::stable_sort(info.entries, info.entries + info.num,
                         [list](const CardsDecksTypeEntry& a, const CardsDecksTypeEntry& b) {
                             const char sa = IsSpecial(list, a.name), sb = IsSpecial(list, b.name);
                             if (sa != sb) {
                                 return sa > sb;
                             }
                             return strcmp(a.name, b.name) < 0;
                         });
    }
    return 1;
}

// Fills one list with standard decks first, then those in the documents folder, then the common
// ones. Indices below m_num_std_decks are therefore standard decks. User decks are still listed
// when no standard deck is found, though the result is 0.
char Cards::DecksGetDecks() {
    m_num_decks = 0;
    m_num_std_decks = 0;
    if (IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return 0;
    }
    if (!DecksPathsOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!EngFileDirectoryExists(m_std_decks_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Std decks paths does not exist");
        return 0;
    }
    for (const std::string& file : ListFolder(m_std_decks_path)) {
        if (m_num_decks >= CARDS_DECKS_MAX_DECKS) {
            break;
        }
        // Five to 35 characters with ".dat" means a deck name of 1 to 31, which fits its slot.
        if (!EndsWithNoCase(file, ".dat") || file.size() < 5 || file.size() > 35) {
            continue;
        }
        EngSafeStrcpy(m_deck_names[m_num_decks], file.substr(0, file.size() - 4).c_str(), CARDS_DECKS_NAME_SIZE);
        m_deck_kinds[m_num_decks] = CARDS_DECK_KIND_STANDARD;
        m_num_decks++;
    }
    m_num_std_decks = m_num_decks;
    // Counts from one user kind to the next, so the two constants must stay adjacent. The folder
    // is requested with create set to 0, and a kind without a folder is skipped.
    for (int kind = CARDS_DECK_KIND_DOCUMENTS; kind <= CARDS_DECK_KIND_COMMON; kind++) {
        char folder[CARDS_DECKS_PATH_SIZE];
        if (!DecksGetUserDecksFolder(folder, sizeof(folder), kind, 0) || !EngFileDirectoryExists(folder)) {
            continue;
        }
        for (const std::string& name : ListFolder(folder)) {
            if (m_num_decks >= CARDS_DECKS_MAX_DECKS) {
                break;
            }
            // A deck's name becomes part of paths: only plain folder names are decks.
            if (name.size() >= CARDS_DECKS_NAME_SIZE || !PrefFolderIsSafeName(name.c_str())) {
                continue;
            }
            const std::string path = std::string(folder) + "/" + name;
            // A user deck is a directory, unlike a standard deck, which is a .dat file. The same
            // name in both user folders gives two entries that differ in kind.
            if (!EngFileDirectoryExists(path.c_str())) {
                continue;
            }
            EngSafeStrcpy(m_deck_names[m_num_decks], name.c_str(), CARDS_DECKS_NAME_SIZE);
            m_deck_kinds[m_num_decks] = (EngUInt8)kind;
            m_num_decks++;
        }
    }
    if (m_num_std_decks == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No standard decks found");
        return 0;
    }
    return 1;
}

// The result points into m_deck_names, which the next DecksGetDecks call rewrites.
const char* Cards::DecksGetDeckName(int n) {
    if (IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return "?";
    }
    if (n < 0 || n >= m_num_decks) {
        return "???";
    }
    return m_deck_names[n];
}

// The value -1 for a bad index matches none of the deck kinds.
int Cards::DecksGetDeckKind(int n) const {
    return (n >= 0 && n < m_num_decks) ? m_deck_kinds[n] : -1;
}

// Any kind other than CARDS_DECK_KIND_DOCUMENTS leads to the common folder. The buffer is written
// only on success.
char Cards::DecksGetUserDecksFolder(char* buffer, int size, int kind, char create) {
    if (IS_MOBILE()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (!buffer || size <= 11) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const char* folder = kind == CARDS_DECK_KIND_DOCUMENTS
                             ? PrefFolderGetMyDocsSubSubFolder("Plondervik", "Card Decks", create)
                             : PrefFolderGetPlondervikCommonSubFolder("Card Decks", create);
    if (!folder || !folder[0]) {
        return 0;
    }
    EngSafeStrcpy(buffer, folder, size);
    return 1;
}

// Returns a static buffer that the next successful call overwrites, so copy the path if it must
// last. A null or empty name gives the decks folder itself. The create flag applies to that
// folder, not to the deck's own directory.
const char* Cards::DecksGetUserDecksDirectory(const char* name, char create, int kind) {
    static char cd_buffer[512];
    char folder[CARDS_DECKS_PATH_SIZE];
    if (!DecksGetUserDecksFolder(folder, sizeof(folder), kind, create)) {
        return nullptr;
    }
    const size_t len = strlen(folder);
    if (len < 12 || len > 411) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid dir <%s>", folder);
        return nullptr;
    }
    if (name && name[0]) {
        if (!PrefFolderIsSafeName(name)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid dir <%s>", name);
            return nullptr;
        }
        // The longest folder allowed, 411 characters, plus the slash leaves room for a name of 99
        // characters in the 512 bytes.
        snprintf(cd_buffer, sizeof(cd_buffer), "%s/%s", folder, name);
    } else {
        EngSafeStrcpy(cd_buffer, folder, sizeof(cd_buffer));
    }
    return cd_buffer;
}
