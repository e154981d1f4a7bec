// AwardsScreens.cpp: the awards screen set.
#include "AwardsScreens.h"

#include <new>

#include "EngDebug.h"

// Owns the controller of the awards screen and passes the game's calls on to it. The allocation
// may fail and leave a null pointer, so the methods test it before use.
AwardsScreens::AwardsScreens(MWinScreens* screens, AwardsScreensGetAwards get_awards, void* context)
    : m_screens(screens), m_awards(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    m_awards = new (std::nothrow) AwardsCC(screens, get_awards, context);
    DebugAssertAlt(m_awards != nullptr, __PRETTY_FUNCTION__, "No memory (AwardsCC)");
}

AwardsScreens::~AwardsScreens() {
    delete m_awards;
}

char AwardsScreens::AddScreens() {
    return m_screens && m_awards && m_screens->AddScreen(AWARDS_SCREEN, m_awards);
}

void AwardsScreens::ResetAllVars() {
    if (m_awards) m_awards->RemoveVars();
}

char AwardsScreens::CreateGraphics() {
    // While another screen is up there is nothing to make, which counts as success.
    if (!m_awards || !m_screens || m_screens->GetCurrentScreen() != AWARDS_SCREEN) return 1;
    return m_awards->CreateGraphics();
}

void AwardsScreens::DestroyGraphics() {
    if (m_awards) m_awards->DestroyGraphics();
}
