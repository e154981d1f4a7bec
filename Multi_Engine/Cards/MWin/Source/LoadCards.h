// LoadCards.h: the game's adapter to the card engine: its file-name answers, the card size, the deck folders,
// making sure the player's deck is generated, and creating and destroying the card graphics.
#pragma once

#include "Cards.h"
#include "Decks.h"

class Game;

#define CARD_ORIG_WIDTH 5.8f
#define CARD_ORIG_HEIGHT 8.12f
#define CARD_ORIG_THICKNESS 0.05f

typedef char (*LoadCardsFourColourCB)(void* user);
// Shows a notice (a language token) while the deck is made again, and takes it down.
typedef void (*LoadCardsShowNoticeCB)(void* user, const char* token);
typedef void (*LoadCardsHideNoticeCB)(void* user);

// What the adapter reads and writes of the game: the card engine sits below the game, so the game hands it the
// records themselves. Every pointer must stay valid while the adapter lives; the notice hooks are optional.
typedef struct _LoadCardsGameLink {
    DeckOptionsNew* deck_options;   // the player's deck options (56 bytes into the options block)
    EngUInt8* card_loading_option;  // the player's card-loading byte (options offset 8808)
    EngUInt8* texture_quality;      // the card-texture quality byte of the display settings
    DecksVars* decks_vars;          // the game's record of the deck last applied
    LoadCardsShowNoticeCB show_notice;
    LoadCardsHideNoticeCB hide_notice;
    void* notice_user;
} LoadCardsGameLink;

class LoadCards {
public:
    LoadCards(Game* game, Cards* cards, const LoadCardsGameLink* link);

    void Setup(LoadCardsFourColourCB four_colour_cb, void* user, int layout);
    void SetupDimensions(float width_factor, float height_factor, int layout);
    char IsFourColorDeckNeeded();
    char UpdateGenerationDetailsWithTextureQuality(int print_mode);
    int GenerateDeckIfNeeded(char check_only, int print_mode);
    char CreateGraphics();
    void DestroyGraphics();
    char LoadCardFaces(int which);
    char LoadCardFace(char loading, int suit, int rank);
    char LoadCardBack();
    char LoadCardShadow();
    char LoadAllCardFaces();
    const char* GetMcTextureFilenameCB(Cards* cards, CardsTextureFilenameType kind, char* half_size, char custom);

    void GetWidthAndHeightMults(int layout, float* width, float* height) const;
    void GetWidthAndHeightMultsAlt(int layout, float* width, float* height) const;
    float GetWidthMult(int layout) const;
    float GetHeightMult(int layout) const;
    float GetAspectRatioAdjustAmount(int layout) const;

    Game* GetGame() const { return m_game; }
    Cards* GetCards() const { return m_cards; }
    const LoadCardsGameLink* GetLink() const { return &m_link; }

private:
    Game* m_game;
    Cards* m_cards;
    LoadCardsGameLink m_link;
    LoadCardsFourColourCB m_four_cb;
    void* m_four_user;
    char m_filename[1024];
    float m_model_width, m_model_height, m_model_thickness;
    float m_width_factor, m_height_factor, m_mean_factor;
    float m_half_model_width, m_half_model_height;
};

const char* LoadCardsGetMcPathFilenameCB(int kind);
const char* LoadCardsGetMcXfileFilenameCB(int kind);
const char* LoadCardsGetMcTextureFilenameCB(Game* game, Cards* cards, CardsTextureFilenameType kind, char* half_size,
                                            char custom, void* user);
void LoadCardsGetModelSizes(float* width, float* height, float* depth);
void LoadCardsGetDefaultCardSizes(float* width, float* height, float* thickness);
int LoadCardsConvertRankToCardsRank(int rank);
