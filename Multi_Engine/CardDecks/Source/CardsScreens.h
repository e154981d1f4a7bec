// CardsScreens.h: the deck screens' set: the decks screen, the designer, the print and the publish screens with the link to
// the game that they share; the game's screen set registers them and forwards graphics creation and destruction.
#pragma once

#include "DeckScreensLink.h"
#include "EngTypes.h"

class DecksCC;
class DeckGenCC;
class MWinScreens;
class PrintCC;
class PublishCC;

class CardsScreens {
public:
    CardsScreens(MWinScreens* screens, const DeckScreensLink* link);
    ~CardsScreens();
    CardsScreens(const CardsScreens&) = delete;
    CardsScreens& operator=(const CardsScreens&) = delete;

    // Registers 'cDEK', 'cDGN', 'cPRT' and 'cPUB'; 1 only when all were added (all are tried).
    char AddScreens();
    // The game hands the link over once its card adapter and player exist.
    void SetLink(const DeckScreensLink* link);
    void ResetAllVars();
    char CreateGraphics();
    void DestroyGraphics();

    DecksCC* GetDecks() const { return m_decks; }
    DeckGenCC* GetDesigner() const { return m_designer; }
    PrintCC* GetPrint() const { return m_print; }
    PublishCC* GetPublish() const { return m_publish; }

private:
    MWinScreens* m_screens;
    DecksCC* m_decks;
    DeckGenCC* m_designer;
    PrintCC* m_print;
    PublishCC* m_publish;
};
