// DavaveCards.h: the game's set-up of the card engine and of the table's size: which callbacks the card engine gets,
// how large the table is per screen layout, and which card graphics are made in which step.
#pragma once

#include "EngTypes.h"

class Game;
class Card;
class CardGroup;

class DavaveCards {
public:
    explicit DavaveCards(Game* game);

    void Init(int layout);
    void SetupDimensions(float card_width, float card_height, int layout);
    char CreateGraphics(int part);
    void DestroyGraphics();
    char IsFourColorDeckNeeded();
    void SetupCardGroupModelsAndTextures(CardGroup* group, char flag);
    void RenderSelectedCardExtraCB();
    char IsOk() const { return m_check == kCheckValue; }

    static char IsFourColorDeckNeeded_Static(void* user);
    static void RenderSelectedCardExtraCB_Static(Card* card, void* user);
    static void SetupCardGroupModelsAndTextures_Static(CardGroup* group, void* user);

private:
    static const EngInt16 kCheckValue = 5643;

    Game* m_game;
    EngInt16 m_check;
    float m_width, m_height;
    float m_half_width, m_half_height;
};
