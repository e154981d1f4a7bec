// OptionsScreens.cpp: the Options screen set: its controllers, their registration and the pages' lookup.
#include "OptionsScreens.h"

#include <new>

#include "DisplayControl.h"
#include "EngDebug.h"
#include "GeneralControl.h"
#include "KeysControl.h"
#include "OptionsControl.h"
#include "OptionsPage.h"
#include "StartupControl.h"

// Creates the Options screen and its four pages, registers each as a screen of its own, and lets
// the pages be found by number. The Options screen is given this set, through which it can reach
// the pages. Page numbers without a controller yield null, so callers of GetPage must check the
// result.
OptionsScreens::OptionsScreens(MWinScreens* screens)
    : m_screens(screens), m_options(nullptr), m_general(nullptr), m_display(nullptr), m_startup(nullptr),
      m_keys(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    // The page pointers are still null while this constructor runs, so it must not look up pages
    // yet.
    m_options = new (std::nothrow) OptionsCC(screens, this);
    m_general = new (std::nothrow) GeneralCC(screens);
    m_display = new (std::nothrow) DisplayCC(screens);
    m_startup = new (std::nothrow) StartupCC(screens);
    m_keys = new (std::nothrow) KeysCC(screens);
}

OptionsScreens::~OptionsScreens() {
    delete m_options;
    delete m_general;
    delete m_display;
    delete m_startup;
    delete m_keys;
}

char OptionsScreens::AddScreens() {
    // A single failed allocation stops everything before the first registration, so the stack
    // never receives a partial set from here.
    if (!m_screens || !m_options || !m_general || !m_display || !m_startup || !m_keys) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = m_screens->AddScreen(OPTIONS_SCREEN, m_options);
    // Each later call stands before "&& ok", so one failure does not skip the remaining screens
    // but still makes the result 0.
    ok = m_screens->AddScreen(OPTIONS_SCREEN_GENERAL, m_general) && ok;
    ok = m_screens->AddScreen(OPTIONS_SCREEN_DISPLAY, m_display) && ok;
    ok = m_screens->AddScreen(OPTIONS_SCREEN_STARTUP, m_startup) && ok;
    ok = m_screens->AddScreen(OPTIONS_SCREEN_KEYS, m_keys) && ok;
    return ok;
}

void OptionsScreens::ResetPageVars() {
    for (int page = 0; page < OPTIONS_NUM_PAGES; page++) {
        // Makes the pages forget their window, so their controls are not looked up in one that is
        // gone.
        if (OptionsPageCC* p = GetPage(page)) p->RemoveVars();
    }
}

OptionsPageCC* OptionsScreens::GetPage(int page) const {
    switch (page) {
        case OPTIONS_PAGE_GENERAL:
            return m_general;
        case OPTIONS_PAGE_DISPLAY:
            return m_display;
        case OPTIONS_PAGE_STARTUP:
            return m_startup;
        case OPTIONS_PAGE_KEYS:
            return m_keys;
        default:
            return nullptr;
    }
}

void OptionsScreens::FinishPage(int page) {
    // Only the general page has its Done run here; other page numbers do nothing.
    if (page == OPTIONS_PAGE_GENERAL && m_general) m_general->DoneCB(nullptr);
}

char OptionsScreens::PageDrawsTable(int page) const {
    // These two numbers have no case in GetPage, which answers null for them.
    return page == OPTIONS_PAGE_CAMERAS || page == OPTIONS_PAGE_LIGHTS;
}
