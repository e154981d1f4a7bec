// LoadCards.cpp: the game's card-loading adapter: file-name answers, card dimensions, deck folders, deck
// generation for the player's choice, and the card graphics.
#include "LoadCards.h"

#include <cstdio>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "EngWindowGlobals.h"
#include "PrefFolder.h"

namespace {

// The deck-side model is loaded at these sizes (the card's in model units).
const float kModelWidth = 0.029f;
// Width and height are the original card size times 0.005: 5.8 * 0.005 = 0.029 and 8.12 * 0.005 =
// 0.0406. LoadCardsGetModelSizes works the height out from that product instead of reading this
// constant, so a change here has to be made there too.
const float kModelHeight = 0.0406f;
const float kModelDepth = 0.0381971f;

}  // namespace

// The link is copied, but its pointers still lead to the game's own records, so option changes
// made later are seen without a new link. With a null link the copy stays zeroed.
LoadCards::LoadCards(Game* game, Cards* cards, const LoadCardsGameLink* link)
    : m_game(game), m_cards(cards), m_link(), m_four_cb(nullptr), m_four_user(nullptr) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(cards != nullptr, __PRETTY_FUNCTION__, "No cards");
    DebugAssertAlt(link && link->deck_options && link->card_loading_option && link->texture_quality && link->decks_vars,
                   __PRETTY_FUNCTION__, "No game link");
    if (link) {
        m_link = *link;
    }
    m_filename[0] = 0;
    m_model_width = m_model_height = m_model_thickness = 0;
    // Factors of 1 stand for the original card size; they hold until SetupDimensions is given a
    // positive factor.
    m_width_factor = m_height_factor = m_mean_factor = 1.0f;
    m_half_model_width = m_half_model_height = 0;
}

// Stores the four-colour callback and registers the file-name answers with the card engine. It has
// to run before GenerateDeckIfNeeded, because without the callback IsFourColorDeckNeeded logs an
// error and answers two-colour.
void LoadCards::Setup(LoadCardsFourColourCB four_colour_cb, void* user, int layout) {
    m_four_cb = four_colour_cb;
    m_four_user = user;
    SetupDimensions(0, 0, layout);
    if (IS_DESKTOP()) {
        m_cards->DecksSetPaths("./Deck Settings", "./Elements", nullptr, PrefFolderGetSubFolder("DeckGen", 1));
    }
    m_cards->SetPathFilenameCB(LoadCardsGetMcPathFilenameCB);
    m_cards->SetXfileFilenameCB(LoadCardsGetMcXfileFilenameCB);
    // Passes this object as the user pointer, which LoadCardsGetMcTextureFilenameCB casts back, so
    // the adapter must outlive the engine's use of the callback.
    m_cards->SetTextureFilenameCB(LoadCardsGetMcTextureFilenameCB, this);
    m_cards->SetFileTypesToTgas();
}

// Gives the same multiplier for both directions, so the card keeps its proportions. Layout 0,
// negative layouts and layouts that are not mobile give 1. Either output may be null.
void LoadCards::GetWidthAndHeightMults(int layout, float* width, float* height) const {
    float m = 1.0f;
    if (layout > 0 && EngLayoutsIsMobile((EngLayout)layout)) {
        m = GetAspectRatioAdjustAmount(layout);
    }
    if (width) *width = m;
    if (height) *height = m;
}

void LoadCards::GetWidthAndHeightMultsAlt(int layout, float* width, float* height) const {
    GetWidthAndHeightMults(layout, width, height);
    // In a narrow window only the height goes back to full size; the width keeps its reduction, so
    // the two multipliers can differ here.
    if (height && eng_main_window_y_narrowscreen_ratio_actual < 1 && *height < 1) {
        *height = 1;
    }
}

float LoadCards::GetWidthMult(int layout) const {
    float w;
    GetWidthAndHeightMultsAlt(layout, &w, nullptr);
    return w;
}

float LoadCards::GetHeightMult(int layout) const {
    float h;
    GetWidthAndHeightMultsAlt(layout, nullptr, &h);
    return h;
}

// Shrinks cards once the window is narrower than the layout's limit, in proportion to the
// shortfall. For layout 1 the limit is 0.73: a width-over-height of 0.365 gives 0.5, while 0.73 or
// more gives 1. Entry 0 of the table only fills the place below layout 1, and layouts outside 1 to
// 4 log an error and give 1.
float LoadCards::GetAspectRatioAdjustAmount(int layout) const {
    static const float limits[5] = {0, 0.73f, 1.61f, 0.8f, 1.44f};
    if (layout < 1 || layout > 4) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 1.0f;
    }
    const float ratio = eng_main_window_width_over_height;
    return ratio < limits[layout] ? ratio / limits[layout] : 1.0f;
}

// Works out the card size from the stored factors and the layout multiplier, then hands it to the
// engine. Passing 0 for both factors keeps the earlier ones, which is how Setup and CreateGraphics
// refresh the size. With factors of 1, a multiplier of 0.5 gives a card of 2.9 by 4.06.
void LoadCards::SetupDimensions(float width_factor, float height_factor, int layout) {
    if (width_factor > 0 || height_factor > 0) {
        if (width_factor > 0) m_width_factor = width_factor;
        if (height_factor > 0) m_height_factor = height_factor;
        m_mean_factor = (width_factor + height_factor) / 2;
    }
    float wm = 1, hm = 1;
    GetWidthAndHeightMults(layout < 0 ? 0 : layout, &wm, &hm);
    m_model_width = m_width_factor * CARD_ORIG_WIDTH * wm;
    m_model_height = m_height_factor * CARD_ORIG_HEIGHT * hm;
    // Thickness follows the mean factor alone; the layout multiplier does not thin the card.
    m_model_thickness = m_mean_factor * CARD_ORIG_THICKNESS;
    m_half_model_width = m_model_width / 2;
    m_half_model_height = m_model_height / 2;
    m_cards->SetCardModelDimensionsForGame(m_model_width, m_model_height, m_model_thickness, m_width_factor * wm,
                                           m_height_factor * hm, m_mean_factor);
}

char LoadCards::IsFourColorDeckNeeded() {
    if (!m_four_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Callback not setup");
        return 0;
    }
    return m_four_cb(m_four_user);
}

// Reads the quality byte afresh on each call. Print mode 0 is for play; the print code passes 1,
// or 2 with blur.
char LoadCards::UpdateGenerationDetailsWithTextureQuality(int print_mode) {
    return m_cards->DecksSetDeckTextureQuality(*m_link.texture_quality, print_mode);
}

// Brings the engine in line with the player's deck, quality and colour choice, then has it
// generate the deck, or only check it when check_only is set. Answers -1 on failure and otherwise
// 0 or the engine's own result, so callers test for a negative value.
int LoadCards::GenerateDeckIfNeeded(char check_only, int print_mode) {
    if (IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return -1;
    }
    DeckOptionsNew* options = m_link.deck_options;
    m_cards->DecksGetDecks();
    // A stored deck number may no longer match the decks found, so one out of range becomes 0.
    // This writes to the player's options, not to a local copy.
    if (options->cur_deck < 0 || options->cur_deck >= m_cards->DecksGetNumDecks()) {
        options->cur_deck = 0;
    }
    DecksSetupElementPathsForCardBackAndDeckSide(this, 0);
    if (!m_cards->DecksSetDeckTextureQuality(*m_link.texture_quality, print_mode)) {
        return check_only ? 1 : 0;
    }
    // Print modes force two-colour suits without asking the callback.
    const char four = print_mode != 0 ? 0 : IsFourColorDeckNeeded();
    const char changed = m_cards->DecksSetFourColourSetting(four);
    // The second pass exists only for the fallback: when a deck that is not a standard one fails,
    // the player's choice is set to deck 0 and tried once. A standard deck that fails gives up at
    // once. The deck number is read inside the loop so that the reset takes effect.
    for (int attempt = 0; attempt < 2; attempt++) {
        const int deck = options->cur_deck;
        const int r = m_cards->DecksGenerateDeckIfNeeded(deck, print_mode, check_only);
        if (r < 0) {
            const char user_deck = deck < 0 || m_cards->DecksGetDeckKind(deck) != CARDS_DECK_KIND_STANDARD;
            if (attempt == 0 && user_deck) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Generating deck failed, trying deck 0.");
                options->cur_deck = 0;
                continue;
            }
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not generate deck.");
            return -1;
        }
        // The suit colours changed but the engine answered 0, so the faces are loaded again here.
        // A check-only call leaves that to its caller.
        if (r == 0 && changed && !check_only) {
            if (!LoadCardFaces(-1)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "LoadCards::LoadCardFaces() failed");
                return -1;
            }
            return 0;
        }
        return r;
    }
    return -1;
}

// Faces are essential, so failing to load them ends the call with 0. A missing back, shadow or
// deck side still leaves a result of 1.
char LoadCards::CreateGraphics() {
    SetupDimensions(0, 0, -1);
    m_cards->SetCardModelDimensionsForLoading(kModelWidth, kModelHeight, kModelDepth, 1);
    // Must be set before the faces are loaded, since LoadCardFaces takes the loading option from
    // this record and not from the player's byte.
    m_link.decks_vars->face_loading = *m_link.card_loading_option;
    if (IS_DESKTOP()) {
        m_cards->LoadLettersTexture();
        GenerateDeckIfNeeded(1, 0);
        if (!LoadCardFaces(-1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "LoadCards::LoadCardFaces() failed");
            return 0;
        }
    } else if (!LoadAllCardFaces()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "LoadCards::LoadAllCardFaces() failed");
        return 0;
    }
    if (!LoadCardBack()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "LoadCards::LoadCardBack() failed");
    }
    LoadCardShadow();
    // The side is made 2 percent smaller than the card, about 0.0284 by 0.0398.
    if (!m_cards->LoadDeckSide(m_game, kModelWidth * 0.98f, kModelHeight * 0.98f, 0.01f)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CardsLoadDeckSide() failed");
    }
    return 1;
}

void LoadCards::DestroyGraphics() {
    m_cards->ReleaseAll();
}

// Loads all 52 faces when which is negative, or the single face at that position. Stops at the
// first failure, leaving the faces already loaded in place.
char LoadCards::LoadCardFaces(int which) {
    if (!IS_DESKTOP()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return 0;
    }
    int position = 0;
    for (int suit = 0; suit < 4; suit++) {
        for (int rank = 1; rank <= 14; rank++, position++) {
            // Each suit takes 14 positions, so position is suit * 14 + rank - 1; suit 2, rank 5 is
            // 32. Rank 14 is skipped because it converts to rank 1 and would load the ace twice,
            // but its position still counts.
            if (rank == 14 || (which >= 0 && which != position)) {
                continue;
            }
            if (!LoadCardFace(m_link.decks_vars->face_loading, suit, rank)) {
                return 0;
            }
        }
    }
    return 1;
}

char LoadCards::LoadCardFace(char loading, int suit, int rank) {
    m_cards->SetCardModelDimensionsForLoading(kModelWidth, kModelHeight, kModelDepth, 1);
    m_link.decks_vars->face_loading = (EngUInt8)loading;
    return m_cards->LoadCardFace(suit, LoadCardsConvertRankToCardsRank(rank));
}

char LoadCards::LoadCardBack() {
    return m_cards->LoadCardBack(m_game);
}

char LoadCards::LoadCardShadow() {
    return m_cards->LoadCardShadow(m_game);
}

char LoadCards::LoadAllCardFaces() {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
    return 0;
}

// Names built here live in m_filename, so a returned path lasts only until the next call that
// builds one.
const char* LoadCards::GetMcTextureFilenameCB(Cards* cards, CardsTextureFilenameType kind, char* half_size, char custom) {
    if (half_size) {
        *half_size = (IS_TABLET() && !IS_HD_TABLET()) ? 1 : 0;
    }
    // Answers null when the generated picture is not on disk, so the engine is not given a path to
    // a missing file.
    auto in_output = [&](const char* name) -> const char* {
        snprintf(m_filename, sizeof(m_filename), "%s/%s", cards->GenerateGetGeneratedCardsPath(), name);
        return EngFileExists(m_filename) ? m_filename : nullptr;
    };
    switch (kind) {
        case CARDS_TEX_BACK:
            return in_output("ba.tga");
        case CARDS_TEX_BACK_FALLBACK:
            return "Back Blue.jpg";
        case CARDS_TEX_SHADOW:
            return DecksGetCardShadowFilename(this);
        case CARDS_TEX_DECK_SIDE:
            return in_output("ds.tga");
        default:
            return nullptr;
    }
}

const char* LoadCardsGetMcPathFilenameCB(int kind) {
    return nullptr;
}

const char* LoadCardsGetMcXfileFilenameCB(int kind) {
    return kind == CARDS_XFILE_DECK_SIDE ? "DeckSide4.x" : nullptr;
}

const char* LoadCardsGetMcTextureFilenameCB(Game* game, Cards* cards, CardsTextureFilenameType kind, char* half_size,
                                            char custom, void* user) {
    DebugAssertAlt(user != nullptr, __PRETTY_FUNCTION__, "No load cards");
    return user ? ((LoadCards*)user)->GetMcTextureFilenameCB(cards, kind, half_size, custom) : nullptr;
}

void LoadCardsGetModelSizes(float* width, float* height, float* depth) {
    if (width) *width = kModelWidth;
    if (height) *height = 0.005f * CARD_ORIG_HEIGHT;
    if (depth) *depth = kModelDepth;
}

void LoadCardsGetDefaultCardSizes(float* width, float* height, float* thickness) {
    if (width) *width = CARD_ORIG_WIDTH;
    if (height) *height = CARD_ORIG_HEIGHT;
    if (thickness) *thickness = CARD_ORIG_THICKNESS;
}

// Rank 14 is the ace counted high and becomes rank 1; every other value passes through unchecked.
int LoadCardsConvertRankToCardsRank(int rank) {
    return rank == 14 ? 1 : rank;
}
