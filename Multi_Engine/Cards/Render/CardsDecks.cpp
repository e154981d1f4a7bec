// CardsDecks.cpp: the deck folders, loading and saving a deck's settings, pointing the generator at a deck's
// elements, the texture quality and colour setting, and deciding when a deck's pictures are made again.
#include <cstdio>
#include <cstring>
#include <string>

#include "Cards.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "EngMemory.h"

// Turns a deck number into finished card pictures: the deck's settings are loaded, element
// pictures are chosen from them, and the generator runs when it reports that pictures are needed.
// DecksSetPaths has to succeed first, since it stores the folders and runs the scans that loading
// relies on. The loaded values sit in m_cur_gen_settings and m_cur_deck_settings, which each load
// overwrites, so loading, applying and setting the output folder must follow one another for the
// same deck. The colour setting switches the output between two sibling folders.
void Cards::DecksResetVars() {
    m_four_colours = 0;
    m_cur_deck = -1;
    m_paths_set = 0;
    m_std_decks_path[0] = m_elements_path[0] = m_deck_gen_path[0] = m_gen_root[0] = 0;
    m_scan_type = 0;
    m_cur_gen_settings = CardsGenSettings{};
    m_cur_deck_settings = CardsDeckSettings{};
    m_num_std_decks = m_num_decks = 0;
    memset(m_deck_names, 0, sizeof(m_deck_names));
    memset(m_deck_kinds, CARDS_DECK_KIND_STANDARD, sizeof(m_deck_kinds));
}

// With m_paths_set cleared, loading, saving and DecksGetDeckGenPath fail until DecksSetPaths
// succeeds again.
void Cards::DecksInit() {
    // The catalogue is emptied by the next scan; the paths must be set again.
    m_paths_set = 0;
    m_num_std_decks = 0;
}

char Cards::DecksPathsOk(const char* caller) {
    if (!m_paths_set) {
        DebugErrorAlt(caller, "Decks paths not setup");
        return 0;
    }
    return 1;
}

// Valid numbers run from 0 to m_num_decks - 1, so an empty catalogue refuses every number. This
// guards the indexing of m_deck_names and m_deck_kinds.
char Cards::DecksDeckOk(int n, const char* caller) {
    if (n < 0 || n >= m_num_decks) {
        DebugErrorAlt(caller, "Invalid deck num %d", n);
        return 0;
    }
    return 1;
}

// Both input folders are checked before either is copied, so a bad one leaves the stored paths as
// they were. The output folder is checked after that, so a bad gen_path returns 0 with the first
// two already replaced.
char Cards::DecksSetPaths(const char* settings_path, const char* elements_path, const char* custom_path,
                          const char* gen_path) {
    if (!settings_path || !settings_path[0] || strlen(settings_path) >= CARDS_DECKS_PATH_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid settings path");
        return 0;
    }
    if (!EngFileDirectoryExists(settings_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Settings path does not exist <%s>", settings_path);
        return 0;
    }
    if (!elements_path || !elements_path[0] || strlen(elements_path) >= CARDS_DECKS_PATH_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid elements path");
        return 0;
    }
    if (!EngFileDirectoryExists(elements_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Elements path does not exist <%s>", elements_path);
        return 0;
    }
    // custom_path must be null; even an empty string is refused.
    if (custom_path) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Custom decks path not implemented yet");
        return 0;
    }
    EngSafeStrcpy(m_std_decks_path, settings_path, sizeof(m_std_decks_path));
    EngSafeStrcpy(m_elements_path, elements_path, sizeof(m_elements_path));
    if (!DecksSetDeckGenPath(gen_path)) {
        return 0;
    }
    // The scan results are not looked at: a return of 1 means the folders were accepted, not that
    // a deck was found.
    m_paths_set = 1;
    DecksGetTypes();
    DecksGetDecks();
    return 1;
}

// The longest path accepted has 404 characters, or 410 with the six-character colour folder added.
// DecksSetFourColourSetting relies on the same limit.
char Cards::DecksSetDeckGenPath(const char* path) {
    if (!path || !path[0] || strlen(path) >= 405) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid deck gen path");
        return 0;
    }
    if (!EngFileDirectoryExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Deck gen path does not exist <%s>", path);
        return 0;
    }
    EngSafeStrcpy(m_gen_root, path, sizeof(m_gen_root));
    // Both colour folders are prepared here, so a later change of colour setting only has to swap
    // the end of the path.
    for (const char* sub : {"/2Cols", "/4Cols"}) {
        const std::string folder = std::string(path) + sub;
        if (!EngFileDirectoryExists(folder.c_str())) {
            EngFileCreateDirectory(folder.c_str(), 1);
        }
    }
    snprintf(m_deck_gen_path, sizeof(m_deck_gen_path), "%s%s", path, m_four_colours ? "/4Cols" : "/2Cols");
    return 1;
}

const char* Cards::DecksGetDeckGenPath() {
    if (!m_paths_set) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Decks paths not setup");
        return "";
    }
    return m_deck_gen_path;
}

// The result lives in one static buffer, so the next call overwrites it. A standard deck A gives
// folder/A.dat, any other kind gives folder/A/Settings.dat. The number is not checked here;
// callers run DecksDeckOk first.
const char* Cards::DecksSettingsFilePath(int n, char must_exist) {
    static char cd_buffer2[512];
    const char* folder = m_deck_kinds[n] == CARDS_DECK_KIND_STANDARD ? m_std_decks_path
                                                                     : DecksGetUserDecksDirectory(nullptr, 0, m_deck_kinds[n]);
    if (!folder || !EngFileDirectoryExists(folder)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Settings path does not exist <%s>", folder ? folder : "");
        return nullptr;
    }
    if (m_deck_kinds[n] == CARDS_DECK_KIND_STANDARD) {
        snprintf(cd_buffer2, sizeof(cd_buffer2), "%s/%s.dat", folder, m_deck_names[n]);
    } else {
        snprintf(cd_buffer2, sizeof(cd_buffer2), "%s/%s/Settings.dat", folder, m_deck_names[n]);
    }
    // Loading asks for an existing file, while saving passes 0 because the file may be new.
    if (must_exist && !EngFileExists(cd_buffer2)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Settings file does not exist <%s>", cd_buffer2);
        return nullptr;
    }
    return cd_buffer2;
}

// The defaults go in before any check, so a failed load leaves defaults behind and not the values
// of the deck loaded before.
char Cards::DecksLoadDeckSettings(int n) {
    m_cur_gen_settings = m_default_gen_settings;
    m_cur_deck_settings = m_default_deck_settings;
    if (IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return 0;
    }
    if (!DecksPathsOk(__PRETTY_FUNCTION__) || !DecksDeckOk(n, __PRETTY_FUNCTION__)) {
        return 0;
    }
    const char* path = DecksSettingsFilePath(n, 1);
    return path ? DecksReadSettingsFile(path) : 0;
}

// Writes whatever the current settings hold under deck n, no matter which deck they were loaded
// from.
char Cards::DecksSaveDeckSettings(int n) {
    if (IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return 0;
    }
    if (!DecksPathsOk(__PRETTY_FUNCTION__) || !DecksDeckOk(n, __PRETTY_FUNCTION__)) {
        return 0;
    }
    if (m_deck_kinds[n] == CARDS_DECK_KIND_STANDARD) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Cannot change standard deck (%d)", n);
        return 0;
    }
    const char* path = DecksSettingsFilePath(n, 0);
    return path ? DecksWriteSettingsFile(path) : 0;
}

// Works out the aces values from the deck settings, replacing the picture count and centre pip
// that the settings file gave. A nonzero aces_type means one picture for 1 and four for anything
// else. For type 0 the set's name picks a rule; a name without a rule keeps no pictures, the
// deck's own centre pip and zero offsets.
void Cards::DecksGetAcesTypeAndCenterPipSettingsForCurrentDeckSettings() {
    CardsGenSettings* s = &m_cur_gen_settings;
    s->num_aces_pics = 0;
    s->aces_center_pip = m_cur_deck_settings.aces_have_center_pip;
    for (float& offset : s->ace_pip_offset) {
        offset = 0;
    }
    if (m_cur_deck_settings.aces_type != 0) {
        s->num_aces_pics = m_cur_deck_settings.aces_type == 1 ? 1 : 4;
        return;
    }
    struct AcesRule {
        const char* name;
        int pics;
        int center_pip;  // -1 keeps the deck's own
        float offsets[4];
    };
    static const AcesRule rules[] = {
        {"Use Suits", 0, 1, {0, 0, 0, 0}},       {"Orvalique", 4, 2, {-0.09f, 0.06f, 0, 0.06f}},
        {"Indonesian 1", 1, 0, {0, 0, 0, 0}},    {"Indonesian 2", 4, 0, {0, 0, 0, 0}},
        {"Polish", 4, 0, {0, 0, 0, 0}},          {"English 2", 1, 0, {0, 0, 0, 0}},
    };
    // Matching by exact name keeps the rules independent of a set's position in the list.
    // "Polish", for example, gives four pictures, centre pip 0 and no offsets.
    const char* name = CardsDecksGetTypeStr(CARDS_DECKS_TYPE_ACES, m_cur_deck_settings.aces_index);
    for (const AcesRule& rule : rules) {
        if (strcmp(rule.name, name) == 0) {
            s->num_aces_pics = rule.pics;
            s->aces_center_pip = (EngUInt8)rule.center_pip;
            for (int i = 0; i < 4; i++) {
                s->ace_pip_offset[i] = rule.offsets[i];
            }
            return;
        }
    }
}

// Expects the deck's settings to be loaded already. The aces values are derived first because
// GenerateSetSettings is handed them, and the aces step below reads num_aces_pics again.
char Cards::DecksApplyDeckSettings(int n, int print_mode) {
    DecksGetAcesTypeAndCenterPipSettingsForCurrentDeckSettings();
    GenerateSetSettings(&m_cur_gen_settings);
    if (!DecksDeckOk(n, __PRETTY_FUNCTION__)) {
        return 0;
    }
    // A deck of another kind has its own folder searched first. After that, only elements of type
    // 0 are pointed at standard pictures; the others stay as this call left them.
    if (m_deck_kinds[n] != CARDS_DECK_KIND_STANDARD) {
        const char* folder = DecksGetUserDecksDirectory(m_deck_names[n], 0, m_deck_kinds[n]);
        if (!folder || GenerateSetFrontElementsPath(folder, 0) < 0) {
            return 0;
        }
    }
    const CardsDeckSettings* d = &m_cur_deck_settings;
    const std::string elements = m_elements_path;
    // Builds folder and picture name from the catalogue: the aces set "Polish" becomes folder
    // "Element Aces" and name "Polish Aces".
    auto set_standard = [&](int slot, const char* folder_word, int list, int index, const char* ending) {
        const std::string folder = elements + "/Element " + folder_word;
        const std::string name = std::string(CardsDecksGetTypeStr(list, index)) + ending;
        GenerateSetElementPathAndFilename(slot, folder.c_str(), name.c_str());
    };
    // The shape has no type of its own, so it is set for every kind of deck.
    if (print_mode != 0) {
        GenerateSetElementPathAndFilename(CARDS_ELEM_SHAPE, (elements + "/Element Shapes").c_str(), "Print Shape");
    } else {
        set_standard(CARDS_ELEM_SHAPE, "Shapes", CARDS_DECKS_TYPE_SHAPES, d->shape_index, " Shape");
    }
    if (d->base_type == 0) {
        if (print_mode != 0) {
            GenerateSetElementPathAndFilename(CARDS_ELEM_BASE, (elements + "/Element Bases").c_str(),
                                              print_mode == 2 ? "Print2 Base" : "Print Base");
        } else {
            set_standard(CARDS_ELEM_BASE, "Bases", CARDS_DECKS_TYPE_BASES, d->base_index, " Base");
        }
    }
    if (d->suits_type == 0) {
        set_standard(CARDS_ELEM_SUITS, "Suits", CARDS_DECKS_TYPE_SUITS, d->suits_index, " Suits");
    }
    if (d->ranks_type == 0) {
        set_standard(CARDS_ELEM_RANKS, "Ranks", CARDS_DECKS_TYPE_RANKS, d->ranks_index, " Ranks");
    }
    if (d->aces_type == 0) {
        // Aces drawn with their pips alone ("Use Suits") have no picture to look for.
        if (m_cur_gen_settings.num_aces_pics == 0) {
            GenerateSetElementPathAndFilename(CARDS_ELEM_ACES, nullptr, nullptr);
        } else {
            set_standard(CARDS_ELEM_ACES, "Aces", CARDS_DECKS_TYPE_ACES, d->aces_index, " Aces");
        }
    }
    struct Court {
        int slot, type, index;
        const char* ending;
    };
    // The three courts share one folder and one list and differ only in the ending, so a deck can
    // mix jacks, queens and kings from different sets.
    const Court courts[3] = {{CARDS_ELEM_JACKS, d->jacks_type, d->jacks_index, " Jacks"},
                             {CARDS_ELEM_QUEENS, d->queens_type, d->queens_index, " Queens"},
                             {CARDS_ELEM_KINGS, d->kings_type, d->kings_index, " Kings"}};
    for (const Court& c : courts) {
        if (c.type != 0) {
            continue;
        }
        // Index 0 stands for no standard court picture, so the slot is given null for both folder
        // and name.
        if (c.index >= 1) {
            set_standard(c.slot, "Courts", CARDS_DECKS_TYPE_COURTS, c.index, c.ending);
        } else {
            GenerateSetElementPathAndFilename(c.slot, nullptr, nullptr);
        }
    }
    return 1;
}

// Returns -1 on failure, 0 when nothing needs making, and 1 when pictures were made or, with
// check_only, need making.
int Cards::DecksGenerateDeckIfNeeded(int n, int print_mode, char check_only) {
    if (!DecksDeckOk(n, __PRETTY_FUNCTION__) || !DecksLoadDeckSettings(n) || !DecksApplyDeckSettings(n, print_mode)) {
        return -1;
    }
    if (!DecksUpdateGeneratedPathForDeck(n)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set generate path");
        // When only checking, an output folder that cannot be set counts as a deck that needs
        // making.
        return check_only ? 1 : -1;
    }
    if (!GenerateDoCardsNeedGenerating()) {
        return 0;
    }
    if (check_only) {
        return 1;
    }
    return GenerateAllCards() < 0 ? -1 : 1;
}

// A nonzero print_mode overrides quality: modes 1 and 2 both use 1024 and pass 0 and 1 as the last
// argument. Otherwise qualities 2 and 3 share 512 and differ in the last argument, and unknown
// qualities fall back to 128.
char Cards::DecksSetDeckTextureQuality(int quality, int print_mode) {
    if (print_mode != 0) {
        return GenerateSetCardTextureSize(1024, 0, print_mode - 1);
    }
    switch (quality) {
        case 1:
            return GenerateSetCardTextureSize(256, 1, 0);
        case 2:
            return GenerateSetCardTextureSize(512, 1, 0);
        case 3:
            return GenerateSetCardTextureSize(512, 1, 1);
        default:
            return GenerateSetCardTextureSize(128, 1, 0);
    }
}

// Returns 1 only when the setting flips between zero and nonzero; going from 1 to 2 is no change.
// The generator is not told here, so DecksUpdateGeneratedPathForDeck must follow before it uses
// the new folder.
char Cards::DecksSetFourColourSetting(char four_colours) {
    const char changed = (four_colours != 0) != (m_four_colours != 0);
    m_four_colours = four_colours;
    // Before an output folder is set only the flag is kept, and DecksSetDeckGenPath picks the
    // folder from it later.
    if (!changed || !m_deck_gen_path[0]) {
        return changed;
    }
    size_t len = strlen(m_deck_gen_path);
    // The old ending is cut before the new one is added: "cards/2Cols" has length 11, is cut to 5,
    // and becomes "cards/4Cols".
    if (len > 6 && (strcmp(m_deck_gen_path + len - 6, "/4Cols") == 0 || strcmp(m_deck_gen_path + len - 6, "/2Cols") == 0)) {
        len -= 6;
        m_deck_gen_path[len] = 0;
    }
    if (len <= 404) {
        EngSafeStrcpy(m_deck_gen_path + len, four_colours ? "/4Cols" : "/2Cols", sizeof(m_deck_gen_path) - len);
    }
    return changed;
}

// A valid n becomes the current deck even when the generator refuses the folder; an invalid one
// leaves m_cur_deck alone.
char Cards::DecksUpdateGeneratedPathForDeck(int n) {
    if (n < 0 || n >= m_num_decks) {
        return 0;
    }
    m_cur_deck = n;
    if (!GenerateSetGeneratedCardsPath(m_deck_gen_path, m_deck_names[n], 1, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set generate path");
        return 0;
    }
    return 1;
}

void Cards::DecksUpdateCardBacksAndSidesForAllDecksWithCurrentDecksCardBack() {
    if (IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return;
    }
    if (m_cur_deck < 0 || m_cur_deck >= m_num_decks) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Deck not set");
        return;
    }
    const int cur = m_cur_deck;
    const char colours = m_four_colours;
    for (const char* pic : {"ba.tga", "ds.tga"}) {
        // The previous pass left the generator on another deck's folder, so it is pointed back
        // before the source path is read.
        DecksUpdateGeneratedPathForDeck(cur);
        const std::string source = std::string(GenerateGetGeneratedCardsPath()) + "/" + pic;
        if (!EngFileExists(source.c_str())) {
            DebugErrorAlt(__PRETTY_FUNCTION__, pic[0] == 'b' ? "Deck back does not exist <%s>" : "Deck side does not exist <%s>",
                          source.c_str());
            break;
        }
        char stop = 0;
        for (char setting = 0; setting <= 1 && !stop; setting++) {
            DecksSetFourColourSetting(setting);
            for (int n = 0; n < m_num_decks; n++) {
                // Skipping the current deck under both settings keeps the source from being copied
                // onto itself.
                if (n == cur) {
                    continue;
                }
                // The generator is called directly because DecksUpdateGeneratedPathForDeck would
                // change m_cur_deck.
                if (!GenerateSetGeneratedCardsPath(m_deck_gen_path, m_deck_names[n], 1, 1)) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "Cards::GenerateSetGeneratedCardsPath() failed");
                    stop = 1;
                    break;
                }
                const std::string target = std::string(GenerateGetGeneratedCardsPath()) + "/" + pic;
                // Only existing pictures are replaced, so a deck not generated yet does not
                // receive a lone back or side.
                if (EngFileExists(target.c_str())) {
                    EngFileCopyFile(source.c_str(), target.c_str(), 0);
                }
            }
        }
        // The next source path is built from the active colour folder, so the caller's setting
        // must be back before the next picture.
        DecksSetFourColourSetting(colours);
        if (stop) {
            break;
        }
    }
    // Each way out of the loop passes here, which returns the colour setting and the generator's
    // folder to the current deck.
    DecksSetFourColourSetting(colours);
    DecksUpdateGeneratedPathForDeck(cur);
}
