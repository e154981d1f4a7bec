// CardsGenerate.cpp: the face generator's state: picture size, output folder, the element slots and their
// pictures, preparing the recoloured sheets, deciding whether a deck must be made again, and making it.
#include <cstdio>
#include <cstring>
#include <string>

#include "Cards.h"
#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngTexture.h"

namespace {

// In slot order, because GenerateSetFrontElementsPath uses the slot number as index. The extension
// is added by the lookup.
const char* const kFrontNames[8] = {"Shape", "Base", "Suits", "Ranks", "Aces", "Kings", "Queens", "Jacks"};
// Also indexed by slot; GenerateSetBackElementsPath takes the names of the back pictures from
// here.
const char* const kSlotNames[CARDS_GEN_NUM_ELEMENTS] = {"Shape", "Base",   "Suits", "Ranks",        "Aces", "Kings",
                                                        "Queens", "Jacks", "Back",  "Back Overlay", "Side"};

// The extensions a slot's picture may have, in the order they are tried.
const char* const kLookupExts[] = {".png", ".tga", ".jpg", ".bmp", ".gif", ".Png", ".Tga", ".Jpg",
                                   ".Bmp", ".Gif", ".PNG", ".TGA", ".JPG", ".BMP", ".GIF"};

// Court slots may stay without a filename: the loaders report success for them and no substitute
// picture is made.
char IsCourtSlot(int slot) {
    return slot == CARDS_ELEM_KINGS || slot == CARDS_ELEM_QUEENS || slot == CARDS_ELEM_JACKS;
}

}  // namespace

// Puts the generator into its not-ready state. GenerateInit, GenerateSetCardTextureSize and
// GenerateSetGeneratedCardsPath each raise their own flag again.
void Cards::GenerateResetVars() {
    m_gen_initialised = m_gen_size_set = m_gen_path_set = 0;
    m_gen_width = m_gen_height = 32;
    m_gen_supersampling = 0;
    m_gen_blur = 0;
    for (int i = 0; i < 4; i++) {
        m_suit_x[i] = m_suit_y[i] = 0;
    }
    // Ranks run from 1 to 13 and are used directly as index, hence 14 entries with entry 0 unused.
    for (int i = 0; i < 14; i++) {
        m_rank_x[i] = m_rank_y[i] = 0;
    }
    // Sets every field to zero, which is not the same as m_default_gen_settings.
    m_gen_settings = CardsGenSettings{};
    m_gen_needs_generating = 0;
    m_gen_scratch[0] = m_gen_path[0] = 0;
    m_gen_path_holds_faces = 0;
}

// Clears the filenames as well as the pictures, so element files must be set after this call.
// GeneratePrepareForGenerating refuses to run until it has been made.
void Cards::GenerateInit() {
    for (McgElemPart& e : m_elems) {
        e.filename[0] = 0;
        e.image.Destroy();
        e.loaded = 0;
        e.cell_w = e.cell_h = 0;
    }
    m_gen_initialised = 1;
}

const McgElemPart* Cards::GenerateGetElement(int slot) const {
    return (slot >= 0 && slot < CARDS_GEN_NUM_ELEMENTS) ? &m_elems[slot] : nullptr;
}

// Null gives all-zero settings. Set these before checking or loading elements, since num_aces_pics
// decides whether the Aces slot needs a file and fade_level is applied during loading.
void Cards::GenerateSetSettings(const CardsGenSettings* settings) {
    m_gen_settings = settings ? *settings : CardsGenSettings{};
}

// The size is the one cards are drawn at; GenerateExpectedSavedSize gives the smaller saved size
// when supersampling is on. A refused size clears m_gen_size_set but leaves the earlier width and
// height in place.
char Cards::GenerateSetCardTextureSize(int size, int supersampling, int blur_passes) {
    if (size != 32 && size != 64 && size != 128 && size != 256 && size != 512 && size != 1024) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Size not ok (%d)", size);
        m_gen_size_set = 0;
        return 0;
    }
    m_gen_width = m_gen_height = size;
    // Clamped to 0..2, the range that GenerateExpectedSavedSize distinguishes.
    m_gen_supersampling = (EngUInt8)(supersampling < 0 ? 0 : (supersampling > 2 ? 2 : supersampling));
    m_gen_blur = blur_passes;
    m_gen_size_set = 1;
    return 1;
}

char Cards::GenerateSetGeneratedCardsPath(const char* base, const char* name, char create, char holds_faces) {
    // Cleared first so that after any failure below GenerateGetGeneratedCardsPath gives an empty
    // string, not the previous folder.
    m_gen_path_set = 0;
    if (!base || !name || !name[0] || strlen(base) + strlen(name) > 492) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Path");
        return 0;
    }
    m_gen_path_holds_faces = holds_faces;
    char path[CARDS_GEN_FILENAME_SIZE];
    if (base[0]) {
        snprintf(path, sizeof(path), "%s/%s", base, name);
    } else {
        // An empty base means the current directory; without the dot the path would start at the
        // root.
        snprintf(path, sizeof(path), "./%s", name);
    }
    if (!EngFileDirectoryExists(path)) {
        if (!create) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Directory not found <%s>", path);
            return 0;
        }
        if (!EngFileCreateDirectory(path, 1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create directory <%s>", path);
            return 0;
        }
    }
    // Copied only once the directory is known to exist or has been created.
    EngSafeStrcpy(m_gen_path, path, sizeof(m_gen_path));
    m_gen_path_set = 1;
    return 1;
}

const char* Cards::GenerateGetGeneratedCardsPath() {
    return m_gen_path_set ? m_gen_path : "";
}

// Tries the extensions in table order, so "Base.png" wins over "Base.tga" if both exist. The
// result points to m_gen_scratch, which the next lookup overwrites; callers that keep it must copy
// it.
const char* Cards::GenerateFindElementFile(const char* base) {
    for (const char* ext : kLookupExts) {
        snprintf(m_gen_scratch, sizeof(m_gen_scratch), "%s%s", base, ext);
        if (EngFileExists(m_gen_scratch)) {
            return m_gen_scratch;
        }
    }
    return nullptr;
}

// Looks on disk at every call, so it notices a file removed since the name was set. The log flag
// silences the messages about a missing name or file, but not the one about a bad slot.
char Cards::GenerateCheckElementFileExists(int slot, char log) {
    if (slot < 0 || slot >= CARDS_GEN_NUM_ELEMENTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid element num %d", slot);
        return 0;
    }
    // With no ace pictures in the settings the Aces slot needs no file, so it counts as present.
    if (slot == CARDS_ELEM_ACES && m_gen_settings.num_aces_pics == 0) {
        return 1;
    }
    if (!m_elems[slot].filename[0]) {
        if (log) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Element %d - no filename", slot);
        }
        return 0;
    }
    if (!GenerateFindElementFile(m_elems[slot].filename)) {
        if (log) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Part %d : file not found <%s>", slot, m_elems[slot].filename);
        }
        return 0;
    }
    return 1;
}

// Finds the full filename with extension, in m_gen_scratch. Null is not always an error: it is
// also the answer for the Aces slot when the settings use no ace pictures.
const char* Cards::GenerateGetElementFilename(int slot, char log) {
    if (slot < 0 || slot >= CARDS_GEN_NUM_ELEMENTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid element num %d", slot);
        return nullptr;
    }
    if (slot == CARDS_ELEM_ACES && m_gen_settings.num_aces_pics == 0) {
        return nullptr;
    }
    if (!m_elems[slot].filename[0]) {
        if (log) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Element %d - no filename", slot);
        }
        return nullptr;
    }
    const char* found = GenerateFindElementFile(m_elems[slot].filename);
    if (!found && log) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Part %d : file not found <%s>", slot, m_elems[slot].filename);
    }
    return found;
}

// Expects a path without extension. The old name is dropped before the checks, so a failed call
// leaves the slot empty.
char Cards::GenerateSetElementFilename(int slot, const char* name) {
    if (slot < 0 || slot >= CARDS_GEN_NUM_ELEMENTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid element num %d", slot);
        return 0;
    }
    m_elems[slot].filename[0] = 0;
    if (!name || !name[0] || strlen(name) >= 503) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid filename for element %d", slot);
        return 0;
    }
    if (!GenerateFindElementFile(name)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Element %d does not exist <%s>", slot, name);
        return 0;
    }
    // Stores the name as given, without the extension that was found, because each later lookup
    // adds the extensions itself.
    EngSafeStrcpy(m_elems[slot].filename, name, sizeof(m_elems[slot].filename));
    return 1;
}

char Cards::GenerateSetElementPathAndFilename(int slot, const char* folder, const char* name) {
    if (slot < 0 || slot >= CARDS_GEN_NUM_ELEMENTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid element num %d", slot);
        return 0;
    }
    m_elems[slot].filename[0] = 0;
    // Null for both clears the slot and counts as success; null for just one of them is an error.
    if (!folder && !name) {
        return 1;
    }
    // One less than in GenerateSetElementFilename, to allow for the slash: 501 characters plus the
    // slash make 502, the longest name accepted there.
    if (!folder || !name || !folder[0] || !name[0] || strlen(folder) + strlen(name) >= 502) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid path/filename for element %d", slot);
        return 0;
    }
    char path[CARDS_GEN_FILENAME_SIZE];
    snprintf(path, sizeof(path), "%s/%s", folder, name);
    if (!GenerateFindElementFile(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Element %d does not exist <%s>", slot, path);
        return 0;
    }
    EngSafeStrcpy(m_elems[slot].filename, path, sizeof(m_elems[slot].filename));
    return 1;
}

// Returns -1 if the folder cannot be used, 0 if at least one of the eight pictures is missing, and
// 1 if all were found. A missing picture does not stop the search, so the others are still set.
// Missing court pictures count too, although loading does without them.
int Cards::GenerateSetFrontElementsPath(const char* folder, char log) {
    for (int slot = 0; slot < 8; slot++) {
        m_elems[slot].filename[0] = 0;
    }
    if (!folder || !folder[0] || strlen(folder) >= 503) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Path");
        return -1;
    }
    if (!EngFileDirectoryExists(folder)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Directory not found <%s>", folder);
        return -1;
    }
    int result = 1;
    for (int slot = 0; slot < 8; slot++) {
        char path[CARDS_GEN_FILENAME_SIZE];
        snprintf(path, sizeof(path), "%s/%s", folder, kFrontNames[slot]);
        if (GenerateFindElementFile(path)) {
            EngSafeStrcpy(m_elems[slot].filename, path, sizeof(m_elems[slot].filename));
        } else {
            if (log) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Part %d : file not found <%s>", slot, path);
            }
            result = 0;
        }
    }
    return result;
}

// Returns 1 only when all the back pictures are found. A missing overlay also gives 0, but without
// a message.
char Cards::GenerateSetBackElementsPath(const char* folder) {
    for (int slot = CARDS_ELEM_BACK; slot <= CARDS_ELEM_SIDE; slot++) {
        m_elems[slot].filename[0] = 0;
    }
    if (!folder || !folder[0] || strlen(folder) >= 503 || !EngFileDirectoryExists(folder)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Directory not found <%s>", folder ? folder : "");
        return 0;
    }
    for (int slot = CARDS_ELEM_BACK; slot <= CARDS_ELEM_SIDE; slot++) {
        char path[CARDS_GEN_FILENAME_SIZE];
        snprintf(path, sizeof(path), "%s/%s", folder, kSlotNames[slot]);
        if (!GenerateFindElementFile(path)) {
            if (slot != CARDS_ELEM_BACK_OVERLAY) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Element %d does not exist <%s>", slot, path);
            }
            return 0;
        }
        EngSafeStrcpy(m_elems[slot].filename, path, sizeof(m_elems[slot].filename));
    }
    return 1;
}

// Works in two modes: with a texture it loads the picture, with name_only it just looks up the
// file, and exactly one of the two must be given. Null means failure or an Aces slot without
// pictures, and an empty string means a court slot without a file. Otherwise the path is in
// m_gen_scratch and must be copied to be kept.
const char* Cards::GenerateLoadElementTexture(int slot, EngTexture* texture, char name_only) {
    if ((texture != nullptr) == (name_only != 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error");
        return nullptr;
    }
    if (IsCourtSlot(slot) && slot < CARDS_GEN_NUM_ELEMENTS && !m_elems[slot].filename[0]) {
        return "";
    }
    const char* file = GenerateGetElementFilename(slot, 1);
    if (!file || name_only) {
        return file;
    }
    const char* ext = strrchr(file, '.');
    const char alpha = ext && (strcasecmp(ext, ".png") == 0 || strcasecmp(ext, ".tga") == 0);
    if (!texture->LoadFromFile(file, alpha, alpha ? 2 : 0, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load element %d <%s>", slot, file);
        return nullptr;
    }
    return file;
}

// Fills the slot's image with pixel data. A TGA is read directly; other formats are decoded by an
// EngTexture in memory and then copied. The slot is not checked here, so the caller must pass a
// valid one, as GenerateLoadElementPart does.
char Cards::GenerateLoadElementTgaData(int slot) {
    McgElemPart& e = m_elems[slot];
    const char* file = nullptr;
    for (const char* ext : kLookupExts) {
        snprintf(m_gen_scratch, sizeof(m_gen_scratch), "%s%s", e.filename, ext);
        if (EngFileExists(m_gen_scratch)) {
            file = m_gen_scratch;
            break;
        }
    }
    if (!file) {
        return 0;
    }
    // A copy, because m_gen_scratch is shared by the lookups; ext points into this copy too.
    const std::string path = file;
    const char* ext = strrchr(path.c_str(), '.');
    // A fade level of 0 means opaque, so it becomes a factor of 1.0 here, while 0.5 stays 0.5.
    const float level = m_gen_settings.fade_level > 0 ? m_gen_settings.fade_level : 1.0f;
    if (ext && strcasecmp(ext, ".tga") == 0) {
        if (!e.image.LoadFromFile(path.c_str(), 1)) {
            return 0;
        }
        e.source = CARDS_ELEM_SOURCE_TGA;
        if (slot != CARDS_ELEM_SHAPE) {
            e.image.FadeAlpha(level);
        }
        return 1;
    }
    const char is_png = ext && strcasecmp(ext, ".png") == 0;
    const char is_gif = ext && strcasecmp(ext, ".gif") == 0;
    const char alpha_type = is_png ? 2 : (is_gif ? 0 : (slot == CARDS_ELEM_SHAPE ? 3 : 6));
    EngTexture texture;
    texture.Create();
    if (!texture.LoadFromFileToMemory(path.c_str(), 1, is_gif ? 2 : alpha_type, 0, nullptr)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load element texture <%s>", path.c_str());
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    if (!texture.GetTexInMemoryInfo(&w, &h, nullptr, nullptr, &channels) || !texture.GetTexInMemoryData()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create tga data <%s>", path.c_str());
        texture.FreeTextureInMemory();
        return 0;
    }
    // Channels times 8 gives the bits per pixel, 32 for four channels. The texture's memory may be
    // freed only after this call has read it.
    const char ok = e.image.CreateFromTextureData(w, h, channels * 8, texture.GetTexInMemoryData());
    texture.FreeTextureInMemory();
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not fill tga data <%s>", path.c_str());
        return 0;
    }
    e.source = is_png ? CARDS_ELEM_SOURCE_PNG : CARDS_ELEM_SOURCE_DECODED;
    // Formats other than PNG and GIF, such as JPG and BMP, were loaded with alpha type 6 unless
    // they are the shape, and those need their alpha reversed. The shape uses type 3 and is left
    // as it is.
    if (!is_png && !is_gif && slot != CARDS_ELEM_SHAPE) {
        e.image.InvertAlpha();
    }
    return 1;
}

// Returns 1 also for a slot that may be empty, such as a court without a filename, so test the
// loaded flag to learn whether there is a picture. The old picture is released first and does not
// survive a failure.
char Cards::GenerateLoadElementPart(int slot) {
    if (slot < 0 || slot >= CARDS_GEN_NUM_ELEMENTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid element num %d", slot);
        return 0;
    }
    McgElemPart& e = m_elems[slot];
    e.image.Destroy();
    e.loaded = 0;
    if ((slot == CARDS_ELEM_ACES && m_gen_settings.num_aces_pics == 0) || (IsCourtSlot(slot) && !e.filename[0])) {
        return 1;
    }
    if (!e.filename[0]) {
        if (slot != CARDS_ELEM_BACK_OVERLAY) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid filename in element %d", slot);
        }
        return 0;
    }
    if (!GenerateLoadElementTgaData(slot)) {
        if (slot != CARDS_ELEM_BACK_OVERLAY) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load element <%d> <%s>", slot, e.filename);
        }
        return 0;
    }
    if (!e.image.m_data || e.image.m_width <= 0 || e.image.m_height <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid tga data");
        e.image.Destroy();
        return 0;
    }
    // Takes the whole picture as one cell. GeneratePrepareForGenerating later divides the sheets
    // that hold several pictures.
    e.cell_w = e.image.m_width;
    e.cell_h = e.image.m_height;
    e.loaded = 1;
    return 1;
}

// Loads all slots, fills gaps, works out the cells and then makes the coloured sheets, in that
// order because each step uses the one before. Returns -1 if generation cannot go on and 0 if a
// substitute picture could not be made. A successful substitute is logged but still gives 1.
int Cards::GeneratePrepareForGenerating() {
    if (!m_gen_initialised) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Error - Call Cards::Init() first");
        return -1;
    }
    int result = 1;
    for (int slot = 0; slot < CARDS_GEN_NUM_ELEMENTS; slot++) {
        if (GenerateLoadElementPart(slot) || IsCourtSlot(slot) || slot == CARDS_ELEM_BACK_OVERLAY) {
            continue;
        }
        if (slot == CARDS_ELEM_ACES && m_gen_settings.num_aces_pics == 0) {
            continue;
        }
        McgElemPart& e = m_elems[slot];
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create element part %d - creating empty data", slot);
        // An empty picture of card size stands in for a required element, so that the cell sizes
        // and the recolouring below have something to work on.
        if (!e.image.CreateWithColour(m_gen_width, m_gen_height, 32, 1, 1, 1, 0)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create empty tga data (part %d)", slot);
            result = 0;
            continue;
        }
        e.cell_w = m_gen_width;
        e.cell_h = m_gen_height;
        e.loaded = 1;
    }
    McgElemPart& suits = m_elems[CARDS_ELEM_SUITS];
    McgElemPart& ranks = m_elems[CARDS_ELEM_RANKS];
    // The suits sheet is a grid of 2 by 2 and the ranks sheet of 4 by 4: a 512 pixel wide sheet
    // gives cells 256 and 128 wide. Integer division drops any remainder.
    suits.cell_w = suits.image.m_width / 2;
    suits.cell_h = suits.image.m_height / 2;
    ranks.cell_w = ranks.image.m_width / 4;
    ranks.cell_h = ranks.image.m_height / 4;
    for (int slot = CARDS_ELEM_KINGS; slot <= CARDS_ELEM_JACKS; slot++) {
        m_elems[slot].cell_w = m_elems[slot].image.m_width / 2;
        m_elems[slot].cell_h = m_elems[slot].image.m_height / 2;
    }
    const int cw = suits.cell_w, ch = suits.cell_h;
    // The suits go round the sheet, not row by row. With 256 pixel cells, suits 0 to 3 start at
    // (0,0), (256,0), (256,256) and (0,256).
    const int origins[4][2] = {{0, 0}, {cw, 0}, {cw, ch}, {0, ch}};
    for (int s = 0; s < 4; s++) {
        m_suit_x[s] = origins[s][0];
        m_suit_y[s] = origins[s][1];
    }
    // Ranks 2 to 13 fill the first three rows from left to right. With 128 pixel cells, rank 11
    // has offset 9, so column 1 and row 2, and starts at (128,256).
    for (int r = 2; r <= 13; r++) {
        m_rank_x[r] = ((r - 2) % 4) * ranks.cell_w;
        m_rank_y[r] = ((r - 2) / 4) * ranks.cell_h;
    }
    // The ace comes after the king on the sheet, in the first cell of the fourth row, so the
    // formula above does not cover it.
    m_rank_x[1] = 0;
    m_rank_y[1] = 3 * ranks.cell_h;
    if (!GenerateSetupSuitAndRankDatas()) {
        return -1;
    }
    return result;
}

// Gives each suit its own recoloured copy of the whole suits sheet and the whole ranks sheet. The
// loaded originals are only read, so every suit starts from the same pixels. Both sheets must be
// loaded first.
char Cards::GenerateSetupSuitAndRankDatas() {
    const McgElemPart& suits = m_elems[CARDS_ELEM_SUITS];
    const McgElemPart& ranks = m_elems[CARDS_ELEM_RANKS];
    if (!suits.loaded || !ranks.loaded) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Elements not ok");
        return 0;
    }
    const CardsGenSettings& s = m_gen_settings;
    // Suit numbers run hearts, spades, diamonds, clubs. Without four colours, suit 2 takes the
    // hearts colour and suit 3 the spades colour.
    const float* colours[4] = {s.hearts_col, s.spades_col, m_four_colours ? s.diamonds_col : s.hearts_col,
                               m_four_colours ? s.clubs_col : s.spades_col};
    for (int suit = 0; suit < 4; suit++) {
        EngTga* sheet = &m_suit_sheets[suit];
        EngTga* rank_sheet = &m_rank_sheets[suit];
        sheet->Destroy();
        rank_sheet->Destroy();
        if (!sheet->CreateFromOtherTga((EngTga*)&suits.image, 1) ||
            !rank_sheet->CreateFromOtherTga((EngTga*)&ranks.image, 1)) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return 0;
        }
        CardsGenerateOverwriteDataColourWhiteTrans(&ranks.image, rank_sheet, colours[suit]);
        // Turning colours off affects the suit pictures only, which then stay plain copies; the
        // ranks are coloured either way.
        if (!s.suits_no_colours) {
            CardsGenerateOverwriteDataColourWhiteTrans(&suits.image, sheet, colours[suit]);
        }
    }
    McgElemPart& base = m_elems[CARDS_ELEM_BASE];
    // Tints the base in place: the smallest of red, green and blue serves as grey level and is
    // multiplied by the base colour. A pixel of 200, 180, 190 with the colour 0.5, 1, 0 becomes
    // 90, 180, 0. A second pass would tint the result again, so the picture must be freshly
    // loaded, as GeneratePrepareForGenerating does.
    if (s.use_base_col && base.loaded) {
        const size_t count = (size_t)base.image.m_width * (size_t)base.image.m_height;
        for (size_t i = 0; i < count; i++) {
            EngUInt32 p = base.image.m_data[i];
            int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            int m = r < g ? r : g;
            m = m < b ? m : b;
            const EngUInt32 nr = (EngUInt32)(int)(m * s.base_col[0]);
            const EngUInt32 ng = (EngUInt32)(int)(m * s.base_col[1]);
            const EngUInt32 nb = (EngUInt32)(int)(m * s.base_col[2]);
            // Keeps the alpha byte. The colour factors must lie in 0..1, since a larger result
            // would run into the neighbouring channel.
            base.image.m_data[i] = (p & 0xFF000000u) | (nr << 16) | (ng << 8) | nb;
        }
    }
    return 1;
}

// Runs preparation, drawing and cleanup. A face that fails sets the result to 0 but does not stop
// the remaining faces; -1 means that nothing was drawn.
int Cards::GenerateAllCards() {
    if (GeneratePrepareForGenerating() < 0) {
        GenerateCleanupAfterGenerating();
        return -1;
    }
    int result = 1;
    for (int suit = 0; suit < 4; suit++) {
        for (int rank = 1; rank <= 13; rank++) {
            if (!GenerateASingleCard(suit, rank)) {
                result = 0;
            }
        }
    }
    // Besides the 52 faces there are two more pictures, requested with ranks 0 and -1.
    if (!GenerateASingleCard(0, 0) || !GenerateASingleCard(0, -1)) {
        result = 0;
    }
    GenerateCleanupAfterGenerating();
    // From now on GenerateDoCardsNeedGenerating judges by the files on disk.
    m_gen_needs_generating = 0;
    return result;
}

// Frees the pictures and the coloured sheets but keeps the filenames, so a later run can load the
// elements again.
void Cards::GenerateCleanupAfterGenerating() {
    for (McgElemPart& e : m_elems) {
        e.image.Destroy();
        e.loaded = 0;
    }
    for (int i = 0; i < 4; i++) {
        m_suit_sheets[i].Destroy();
        m_rank_sheets[i].Destroy();
    }
}

// Each supersampling step halves the side: drawn at 512, cards are saved at 512, 256 or 128 for
// steps 0, 1 and 2.
int Cards::GenerateExpectedSavedSize() const {
    return m_gen_supersampling == 2 ? m_gen_width / 4 : (m_gen_supersampling == 1 ? m_gen_width / 2 : m_gen_width);
}

// Answers 1 if regeneration was requested, if any of the 52 face files is missing, or if the saved
// size no longer fits the current settings. It needs the output folder and texture size to be set
// beforehand.
char Cards::GenerateDoCardsNeedGenerating() {
    if (m_gen_needs_generating) {
        return 1;
    }
    const char* folder = GenerateGetGeneratedCardsPath();
    char path[CARDS_GEN_SCRATCH_SIZE];
    for (int suit = 0; suit < 4; suit++) {
        for (int rank = 1; rank <= 13; rank++) {
            snprintf(path, sizeof(path), "%s/%s.tga", folder, GetCardFilenameLetters(suit, rank));
            if (!EngFileExists(path)) {
                return 1;
            }
        }
    }
    // One file stands for the size of them all: suit 3, rank 13, the last face in the order
    // GenerateAllCards uses.
    snprintf(path, sizeof(path), "%s/%s.tga", folder, GetCardFilenameLetters(3, 13));
    EngTga king;
    int w = 0, h = 0, bpp = 0;
    // A file whose size cannot be read is treated like a missing one.
    if (!king.GetSizeFromFile(path, &w, &h, &bpp)) {
        return 1;
    }
    const int expected = GenerateExpectedSavedSize();
    return (w != expected || h != expected) ? 1 : 0;
}

// Acts only on a folder accepted by GenerateSetGeneratedCardsPath. The path stays set afterwards,
// although the folder may be gone.
char Cards::GenerateDeleteGeneratedFilesAndDirectory() {
    if (!m_gen_path_set) {
        return 0;
    }
    return CardsDeleteFolderWithFiles(m_gen_path);
}

// Deletes the entries one by one and then the folder itself, without descending into subfolders.
// The result 1 means that the folder could be listed, not that every deletion succeeded.
char CardsDeleteFolderWithFiles(const char* folder) {
    DirList dir;
    if (!dir.OpenDir(folder, nullptr, nullptr) || !dir.PrepareToGetFilenamesInDir()) {
        return 0;
    }
    for (;;) {
        const char* name = dir.GetNextFilenameInDir();
        if (!name || !name[0]) {
            break;
        }
        // These two stand for the folder itself and its parent and must not be passed to the
        // delete call.
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
            continue;
        }
        EngFileDelete(dir.GetFilenameWithPath(name), 1);
    }
    dir.CleanupAfterGettingFilenamesInDir();
    dir.CloseDir();
    // Comes last, after the files are deleted and the listing is closed.
    EngFileDeleteDirectory(folder);
    return 1;
}
