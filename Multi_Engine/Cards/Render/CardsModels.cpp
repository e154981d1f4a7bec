// CardsModels.cpp: card numbers and picture names, the file-name callbacks, loading the face, back, shadow and
// letters textures, placing a texture as the card's quad, the deck-side model and releasing it all.
#include <cstdio>
#include <cstring>

#include "Cards.h"
#include "CardsBasic.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "EngMemory.h"
#include "EngTextureUtils.h"
#include "EngXfile.h"

// Maps card numbers to suits, ranks and picture names, then loads, places and releases the card
// textures and the deck-side model. Numbers run in blocks of 14 per suit, so 15 is suit 1, rank 1,
// while multiples of 14 are no card and return 0 without a message. Callbacks, file type and load
// size must be set before loading, since the loaders read them from members. Each loaded card
// texture goes through SetupCardTexture, which makes it a card-sized quad. File names are returned
// in member buffers that later calls overwrite.
char CardsGetSuitAndRankFromNumber(int number, int* suit, int* rank) {
    if (number < 0 || number > 55) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid render num %d]", number);
        return 0;
    }
    if (number % 14 == 0) {
        return 0;
    }
    if (suit) *suit = number / 14;
    if (rank) *rank = number % 14;
    return 1;
}

// Restores the defaults: BMP pictures without alpha, unit sizes and no callbacks. Callbacks and
// file types have to be set after this call, or they are lost.
void Cards::ModelsResetVars() {
    m_use_models = 0;
    m_textures_have_alpha = 0;
    m_texture_alpha_type = 1;
    m_load_width = m_load_height = m_load_depth = m_load_scale = 1.0f;
    m_path_cb = nullptr;
    m_xfile_cb = nullptr;
    EngSafeStrcpy(m_pic_ext, ".bmp", sizeof(m_pic_ext));
    m_letters[0] = 0;
    m_letters_path[0] = 0;
    m_tex_name[0] = 0;
    m_faces_from_one_tex = 0;
    m_tex_cb = nullptr;
    m_tex_cb_user = nullptr;
    memset(m_face_coords, 0, sizeof(m_face_coords));
}

// The user pointer is handed back as the last argument of each call. Without a callback here, the
// back and shadow can't be loaded.
void Cards::SetTextureFilenameCB(CardsTextureFilenameCB cb, void* user) {
    m_tex_cb = cb;
    m_tex_cb_user = user;
}

// Switches extension, alpha flag and alpha type together. It affects only later loads; textures
// already in memory keep what they were loaded with.
void Cards::SetFileTypesToTgas() {
    EngSafeStrcpy(m_pic_ext, ".tga", sizeof(m_pic_ext));
    m_textures_have_alpha = 1;
    m_texture_alpha_type = 9;
}

// Zero or negative values leave the current setting alone, so a caller can change one dimension by
// passing 0 for the rest.
void Cards::SetCardModelDimensionsForLoading(float width, float height, float depth, float scale) {
    if (width > 0) m_load_width = width;
    if (height > 0) m_load_height = height;
    if (depth > 0) m_load_depth = depth;
    if (scale > 0) m_load_scale = scale;
}

// Builds the two-letter picture name, rank first: suit 0, rank 10 gives "th". The result lives in
// m_letters and is replaced by the next call. Rank 14 is accepted as a second way to name an ace.
const char* Cards::GetCardFilenameLetters(int suit, int rank) {
    static const char suit_letters[4] = {'h', 's', 'd', 'c'};
    static const char rank_letters[15] = {'?', 'a', '2', '3', '4', '5', '6', '7', '8', '9', 't', 'j', 'q', 'k', 'a'};
    m_letters[0] = m_letters[1] = '?';
    m_letters[2] = 0;
    // The back and the deck's side, rank -1, have one picture each, so the suit is ignored for
    // both.
    if (rank == 0) {
        m_letters[0] = 'b';
        m_letters[1] = 'a';
        return m_letters;
    }
    if (rank == -1) {
        m_letters[0] = 'd';
        m_letters[1] = 's';
        return m_letters;
    }
    if (rank < -1 || rank > 14) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid rank specified");
        return m_letters;
    }
    m_letters[0] = rank_letters[rank];
    if (suit < 0 || suit > 3) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid suit specified");
        return m_letters;
    }
    m_letters[1] = suit_letters[suit];
    return m_letters;
}

// Joins folder, prefix and extension in m_tex_name and returns that buffer, so a caller who needs
// the name after another call must copy it. Returns null when no name can be built.
const char* Cards::GetTextureFileName(const char* prefix, int path_kind, char png) {
    // The limit of 59 characters leaves room in the 80-byte name for the extension.
    if (!prefix || !prefix[0] || strlen(prefix) >= 60) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid prefix");
        return nullptr;
    }
    char name[80];
    snprintf(name, sizeof(name), "%s%s", prefix, png ? ".png" : m_pic_ext);
    // Generated faces take priority over the callback's folder, and in that case no path callback
    // is needed.
    if (path_kind == CARDS_PATH_FACES && m_gen_path_holds_faces && m_gen_path_set) {
        snprintf(m_tex_name, sizeof(m_tex_name), "%s/%s", m_gen_path, name);
        return m_tex_name;
    }
    if (!m_path_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No path filename cb setup");
        return nullptr;
    }
    // A null folder gives the bare file name; an empty one gives the same, because the slash is
    // added only after a non-empty folder.
    const char* folder = m_path_cb(path_kind);
    if (folder) {
        snprintf(m_tex_name, sizeof(m_tex_name), "%s%s%s", folder, folder[0] ? "/" : "", name);
    } else {
        EngSafeStrcpy(m_tex_name, name, sizeof(m_tex_name));
    }
    return m_tex_name;
}

const char* Cards::GetCardFacePicName(int suit, int rank) {
    return GetTextureFileName(GetCardFilenameLetters(suit, rank), CARDS_PATH_FACES, 0);
}

void Cards::ReleaseTexture(EngTexture* texture) {
    texture->Destroy();
}

// Loads one face into the slot for its card number and places it. The old texture is released
// first, so a failed load leaves the slot empty rather than showing the previous face.
char Cards::LoadCardFace(int suit, int rank) {
    const int number = CardsGetNumberFromSuitAndRank(suit, rank);
    if (number < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get mod tex num for [%d,%d]", suit, rank);
        return 0;
    }
    m_faces_from_one_tex = 0;
    // With models in use the textures aren't needed, and the call reports success without touching
    // the slot.
    if (m_use_models) {
        return 1;
    }
    const char* name = GetCardFacePicName(suit, rank);
    if (!name) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Cannot get card face pic name for card [%d,%d]", suit, rank);
        return 0;
    }
    EngTexture* texture = &m_face_tex[number];
    ReleaseTexture(texture);
    if (!texture->LoadFromFileUsingExt(name, m_textures_have_alpha, m_texture_alpha_type,
                                       EngTexture_GetFileExt(name, ENG_TEXTURE_FILE_EXT_TGA), 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load card texture [%d:%d]", suit, rank);
        return 0;
    }
    SetupCardTexture(texture, 0, 0);
    return 1;
}

char Cards::LoadCardFaces() {
    for (int number = 0; number < CARDS_NUM_FACE_TEXTURES; number++) {
        int suit, rank;
        // Numbers 0, 14, 28 and 42 are not cards, so the conversion fails and they are passed
        // over. The first face that fails to load ends the loop, leaving the earlier ones loaded.
        if (CardsGetSuitAndRankFromNumber(number, &suit, &rank) && !LoadCardFace(suit, rank)) {
            return 0;
        }
    }
    return 1;
}

// Tries up to three files in turn: the custom back, the normal one, then the fallback. A file can
// be passed over because it is missing or because it fails to load, and only when the last attempt
// fails does the call return 0.
char Cards::LoadCardBack(Game* game) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    if (m_use_models) {
        return 1;
    }
    if (!m_tex_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture filename CB not setup");
        return 0;
    }
    char half = 0;
    const char* custom = m_tex_cb(game, this, CARDS_TEX_BACK, &half, 1, m_tex_cb_user);
    const char* normal = m_tex_cb(game, this, CARDS_TEX_BACK, nullptr, 0, m_tex_cb_user);
    if (!normal) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No texture filename (normal)");
        return 0;
    }
    // A callback answering in one buffer has just overwritten the custom answer with the normal one.
    if (custom == normal) {
        custom = nullptr;
    }
    // The answers are copied at once because the callback may reuse its buffer, and it is called
    // again below for the fallback.
    char normal_name[1024], custom_name[1024];
    EngSafeStrcpy(normal_name, normal, sizeof(normal_name));
    custom_name[0] = 0;
    if (custom) {
        EngSafeStrcpy(custom_name, custom, sizeof(custom_name));
    }
    const char* fallback_answer = m_tex_cb(game, this, CARDS_TEX_BACK_FALLBACK, nullptr, 0, m_tex_cb_user);
    if (!fallback_answer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No texture filename (fallback)");
        return 0;
    }
    char fallback[1024];
    EngSafeStrcpy(fallback, fallback_answer, sizeof(fallback));
    const char* chosen = normal_name;
    char is_custom = 0;
    if (custom_name[0]) {
        if (EngFileExists(custom_name)) {
            chosen = custom_name;
            is_custom = 1;
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Custom file does not exist - using normal.");
        }
    }
    // Tests whichever file was picked above; in practice this catches a missing normal file, since
    // a custom one was picked only if it exists. The fallback's own existence is left for the load
    // to discover.
    if (!EngFileExists(chosen)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Normal texture does not exist - using fallback");
        chosen = fallback;
        // Clearing the flag stops a failed fallback load from going back to the normal file, which
        // is already known to be missing.
        is_custom = 0;
    }
    // Releases before every attempt, so a retry never loads over what a failed one left behind.
    auto load = [&](const char* file) {
        ReleaseTexture(&m_back_tex);
        return half ? m_back_tex.LoadFromFileAndShrinkToHalfSize(file, m_textures_have_alpha, m_texture_alpha_type, 0)
                    : m_back_tex.LoadFromFile(file, m_textures_have_alpha, m_texture_alpha_type, 0);
    };
    char ok = load(chosen);
    if (!ok && is_custom) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load custom texture - trying normal");
        chosen = normal_name;
        ok = load(chosen);
    }
    // Compares addresses, not text: chosen points at the fallback buffer only if that file was
    // already tried, and then it isn't tried twice.
    if (!ok && chosen != fallback) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load normal texture - trying fallback");
        ok = load(fallback);
    }
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load texture");
        return 0;
    }
    SetupCardTexture(&m_back_tex, 1, 0);
    return 1;
}

// Has no fallback file. If the callback gives no name, the current shadow stays and 0 is returned
// without a message; if the load fails, the old shadow is already gone.
char Cards::LoadCardShadow(Game* game) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    if (m_use_models) {
        return 1;
    }
    if (!m_tex_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture filename CB not setup");
        return 0;
    }
    const char* name = m_tex_cb(game, this, CARDS_TEX_SHADOW, nullptr, 0, m_tex_cb_user);
    if (!name) {
        return 0;
    }
    ReleaseTexture(&m_shadow_tex);
    if (!m_shadow_tex.LoadFromFile(name, m_textures_have_alpha, m_texture_alpha_type, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load card shadow texture");
        return 0;
    }
    SetupCardTexture(&m_shadow_tex, 1, 0);
    return 1;
}

char Cards::LoadLettersTexture() {
    // Loading twice is allowed but logged; the earlier texture is released so the new one starts
    // from an empty slot.
    if (m_letters_tex.IsOk()) {
        DebugWarning("Cards::LoadLettersTexture", "Warning: Already loaded.");
        ReleaseTexture(&m_letters_tex);
    }
    if (!m_path_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No path filename cb setup");
        return 0;
    }
    const char* folder = m_path_cb(CARDS_PATH_LETTERS);
    // The name is fixed as a PNG whatever picture type is set for the cards, and the alpha
    // settings of the load below are fixed as well.
    snprintf(m_letters_path, sizeof(m_letters_path), "%s%sLetters.png", folder ? folder : "",
             (folder && folder[0]) ? "/" : "");
    // A missing letters file returns 0 quietly, while a file that exists but can't be read is
    // logged as an error.
    if (!EngFileExists(m_letters_path)) {
        return 0;
    }
    if (!m_letters_tex.LoadFromFile(m_letters_path, 1, 2, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load letters texture");
        return 0;
    }
    return 1;
}

void Cards::UnloadLettersTexture() {
    ReleaseTexture(&m_letters_tex);
}

void Cards::UnloadSpecialTexture() {
    ReleaseTexture(&m_special_tex);
}

namespace {

// Adapts the model loader's callback to CardsMaterialOverwrite: the folder is dropped and no
// material name is passed on.
const char* XfileTextureName(EngXfile* model, int part, const char* folder, const char* texture_file, void* user1,
                             void* user2) {
    return Cards::CardsMaterialOverwrite(model, part, nullptr, texture_file, user1, user2);
}

}  // namespace

// Loads one kind of model, with the same kind number asking one callback for the folder and the
// other for the file. A null file name returns 0 without a message.
char Cards::LoadModel(Game* game, int kind, EngXfile* model) {
    if (!m_path_cb || !m_xfile_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No path or xfile filename callback specified");
        return 0;
    }
    if (!model) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid xfile");
        return 0;
    }
    if (kind < 0 || kind > 3) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown xfile type [%d]", kind);
        return 0;
    }
    // Model files wind their faces the DirectX way round; for the OpenGL device the corners are taken reversed.
    _XfileConvert convert = {};
    convert.reverse_winding = 1;
    const char* folder = m_path_cb(kind);
    const char* file = m_xfile_cb(kind);
    if (!file) {
        return 0;
    }
    // The scale multiplies each dimension, so a width of 1.5 with a scale of 2 loads as 3. The
    // last two arguments come back as user1 and user2, and CardsMaterialOverwrite casts user2 to
    // Cards, so their order must not change.
    return model->LoadFromFile(folder, file, m_load_scale * m_load_width, m_load_scale * m_load_height,
                               m_load_scale * m_load_depth, &convert, m_textures_have_alpha, m_texture_alpha_type,
                               XfileTextureName, game, this);
}

// Lends the given size to LoadModel through the shared load members and then puts the old values
// back. Unlike SetCardModelDimensionsForLoading, a zero is taken as a real size here; only
// negative values keep the current one.
char Cards::LoadDeckSide(Game* game, float width, float height, float depth) {
    const float keep[3] = {m_load_width, m_load_height, m_load_depth};
    if (width >= 0) m_load_width = width;
    if (height >= 0) m_load_height = height;
    if (depth >= 0) m_load_depth = depth;
    const char ok = LoadModel(game, CARDS_XFILE_DECK_SIDE, m_deck_side);
    // Restored before the result is looked at, so a failed load doesn't leave the deck's size
    // behind for later models.
    m_load_width = keep[0];
    m_load_height = keep[1];
    m_load_depth = keep[2];
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load deck side");
    }
    return ok;
}

// Turns a loaded texture into a quad centred on the origin: a card 2 wide and 3 high runs from
// (-1, 1.5) to (1, -1.5). Textures that aren't loaded are skipped, which lets callers pass every
// slot.
void Cards::SetupCardTexture(EngTexture* texture, char flat, char keep_settings) {
    if (!texture || !texture->IsOk()) {
        return;
    }
    const float w = GetCardWidth(), h = GetCardHeight();
    Vector3d first = {-w / 2, h / 2, 0}, second = {w / 2, -h / 2, 0};
    // Off the desktop, quads not marked flat have their two corners exchanged. The back and the
    // shadow are flat and keep the normal order.
    if (!IS_DESKTOP() && !flat) {
        first = {w / 2, -h / 2, 0};
        second = {-w / 2, h / 2, 0};
    }
    // With keep_settings only the corners are renewed; draw direction, normal and texture
    // coordinates stay as they were set after loading.
    if (!keep_settings) {
        texture->Set3dDrawDir(0);
        if (IS_DESKTOP()) {
            texture->SetNormal(0, 0, -1);
        }
    }
    texture->Position3dVec3(ENG_TEXTURE_AXIS_0, &first, &second);
    if (!flat && !keep_settings) {
        texture->SetTextureCoordinates(1, 1, 0, 0);
    }
}

// Places all card textures again, for use when the card's width or height has changed. Nothing is
// reloaded, and empty slots are passed over by SetupCardTexture.
void Cards::UpdateAllCardTextures() {
    for (EngTexture& t : m_face_tex) {
        SetupCardTexture(&t, 0, 1);
    }
    SetupCardTexture(&m_all_faces_tex, 0, 1);
    for (EngTexture& t : m_space_tex) {
        SetupCardTexture(&t, 0, 1);
    }
    SetupCardTexture(&m_back_tex, 1, 1);
    SetupCardTexture(&m_shadow_tex, 1, 1);
    if (!IS_DESKTOP()) {
        SetupCardTexture(&m_spaces_tex, 0, 1);
    }
    SetupCardTexture(&m_letters_tex, 0, 1);
    SetupCardTexture(&m_special_tex, 0, 1);
}

// Returns null for a bad number or an empty slot. The log flag silences only the empty slot, so
// callers can probe for a face; a bad number is always reported.
EngTexture* Cards::GetCardFaceTexture(int number, char log) {
    if (number < 0 || number >= CARDS_NUM_FACE_TEXTURES) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad face model num %d.", number);
        return nullptr;
    }
    if (!m_face_tex[number].IsOk()) {
        if (log) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No texture for face model num %d.", number);
        }
        return nullptr;
    }
    return &m_face_tex[number];
}

void Cards::ReleaseCardTextures() {
    for (EngTexture& t : m_face_tex) {
        ReleaseTexture(&t);
    }
    ReleaseTexture(&m_all_faces_tex);
    for (EngTexture& t : m_space_tex) {
        ReleaseTexture(&t);
    }
    ReleaseTexture(&m_back_tex);
    ReleaseTexture(&m_shadow_tex);
    ReleaseTexture(&m_spaces_tex);
    ReleaseTexture(&m_letters_tex);
    ReleaseTexture(&m_special_tex);
}

// Empties the model but keeps the object and its pointer, so LoadDeckSide can fill it again.
void Cards::ReleaseCardModels() {
    if (m_deck_side) {
        m_deck_side->Destroy();
    }
}

void Cards::ReleaseAll() {
    ReleaseCardModels();
    ReleaseCardTextures();
}

// Checks both the pointer and the loaded state, because the object still exists after
// ReleaseCardModels.
EngXfile* Cards::GetDeckSideModel() {
    return (m_deck_side && m_deck_side->IsOk()) ? m_deck_side : nullptr;
}

// Swaps texture names found in a model file for the game's own pictures. The match is exact,
// including case and extension, and null is returned for names not listed here.
const char* Cards::MaterialOverwrite(EngXfile* model, int index, const char* material, const char* texture_name) {
    if (!m_tex_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture Filename CB not setup");
        return nullptr;
    }
    if (!texture_name) {
        return nullptr;
    }
    if (strcmp(texture_name, "DeckSide.bmp") == 0) {
        return m_tex_cb(GetGame(), this, CARDS_TEX_DECK_SIDE, nullptr, 0, m_tex_cb_user);
    }
    if (strcmp(texture_name, "Back.bmp") == 0) {
        return m_tex_cb(GetGame(), this, CARDS_TEX_BACK, nullptr, 0, m_tex_cb_user);
    }
    // Either extension in the model leads to the same picture; the one actually used follows the
    // current picture type.
    if (strcmp(texture_name, "Blank.png") == 0 || strcmp(texture_name, "Blank.bmp") == 0) {
        return GetTextureFileName("Blank", CARDS_PATH_LETTERS, 0);
    }
    return nullptr;
}

// Static entry point for callbacks that can't carry an object: user2 must be the Cards instance
// that started the load. Without it the answer is null.
const char* Cards::CardsMaterialOverwrite(EngXfile* model, int index, const char* material, const char* texture_name,
                                          void* user1, void* user2) {
    DebugAssertAlt(user2 != nullptr, __PRETTY_FUNCTION__, "No cards");
    return user2 ? ((Cards*)user2)->MaterialOverwrite(model, index, material, texture_name) : nullptr;
}
