// CardsScreens.cpp: creating, registering and forwarding to the deck screens.
#include "CardsScreens.h"

#include "DecksControl.h"
#include "EngDebug.h"
#include "MWin.h"
#include "MWinScreens.h"
#include "PublishControl.h"

CardsScreens::CardsScreens(MWinScreens* screens, const DeckScreensLink* link)
    : m_screens(screens), m_decks(nullptr), m_publish(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    m_decks = new DecksCC(screens, link);
    m_publish = new PublishCC(screens, link);
}

CardsScreens::~CardsScreens() {
    delete m_decks;
    delete m_publish;
}

char CardsScreens::AddScreens() {
    if (!m_screens) return 0;
    const char decks = m_screens->AddScreen(DECK_SCREEN_DECKS, m_decks);
    const char publish = m_screens->AddScreen(DECK_SCREEN_PUBLISH, m_publish);
    return decks && publish;
}

void CardsScreens::SetLink(const DeckScreensLink* link) {
    m_decks->SetLink(link);
    m_publish->SetLink(link);
}

void CardsScreens::ResetAllVars() {
    m_decks->RemoveVars();
    m_publish->RemoveVars();
}

char CardsScreens::CreateGraphics() {
    if (m_screens && m_screens->GetCurrentScreen() == DECK_SCREEN_DECKS) return m_decks->CreateGraphics();
    return 1;
}

void CardsScreens::DestroyGraphics() { m_decks->DestroyGraphics(); }
