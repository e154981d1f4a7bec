// CardsScreens.cpp: creating, registering and forwarding to the deck screens.
#include "CardsScreens.h"

#include "DeckGenControl.h"
#include "DecksControl.h"
#include "EngDebug.h"
#include "MWin.h"
#include "MWinScreens.h"
#include "PrintControl.h"
#include "PublishControl.h"

// Creates and owns the controllers of the four deck screens, hands them the same link and
// registers them with the screen stack. Reset and link changes go to all four, graphics calls only
// to the decks screen and the designer.
CardsScreens::CardsScreens(MWinScreens* screens, const DeckScreensLink* link)
    : m_screens(screens), m_decks(nullptr), m_designer(nullptr), m_print(nullptr), m_publish(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    m_decks = new DecksCC(screens, link);
    m_designer = new DeckGenCC(screens, link);
    m_print = new PrintCC(screens, link);
    m_publish = new PublishCC(screens, link);
}

CardsScreens::~CardsScreens() {
    delete m_decks;
    delete m_designer;
    delete m_print;
    delete m_publish;
}

char CardsScreens::AddScreens() {
    if (!m_screens) return 0;
    // Each result has its own variable because joining the calls with && would stop at the first
    // failure.
    const char decks = m_screens->AddScreen(DECK_SCREEN_DECKS, m_decks);
    const char designer = m_screens->AddScreen(DECK_SCREEN_DESIGNER, m_designer);
    const char print = m_screens->AddScreen(DECK_SCREEN_PRINT, m_print);
    const char publish = m_screens->AddScreen(DECK_SCREEN_PUBLISH, m_publish);
    return decks && designer && print && publish;
}

void CardsScreens::SetLink(const DeckScreensLink* link) {
    m_decks->SetLink(link);
    m_designer->SetLink(link);
    m_print->SetLink(link);
    m_publish->SetLink(link);
}

void CardsScreens::ResetAllVars() {
    m_decks->RemoveVars();
    m_designer->RemoveVars();
    m_print->RemoveVars();
    m_publish->RemoveVars();
}

// Only the current screen's textures are made; the print and publish screens have none to make
// here, so they give 1.
char CardsScreens::CreateGraphics() {
    if (!m_screens) return 1;
    if (m_screens->GetCurrentScreen() == DECK_SCREEN_DECKS) return m_decks->CreateGraphics();
    if (m_screens->GetCurrentScreen() == DECK_SCREEN_DESIGNER) return m_designer->CreateGraphics();
    return 1;
}

// Unlike creation this does not look at the current screen.
void CardsScreens::DestroyGraphics() {
    m_decks->DestroyGraphics();
    m_designer->DestroyGraphics();
}
