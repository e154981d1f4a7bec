// InfoControl.cpp: the info screen and its screen set.
#include "InfoControl.h"

#include <new>

#include "EngDebug.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScriptButton.h"
#include "MWinWindow.h"

namespace {

// Shows a title and a longer text supplied by the caller, and adds that screen to the program's
// screen collection. MiscScreens owns the controller and AddScreens registers it; the caller then
// sets both text pointers, and StartingCB passes them to the controls. The class holds only the
// pointers, not the characters. The Back button clears them before it leaves.
#define AT(x, y, w, h) SCREEN_AT_ALL_LAYOUTS(x, y, w, h)

}  // namespace

InfoCC::InfoCC(MWinScreens* screens)
    : UserScreenCC(screens, "Info"), m_title_text(nullptr), m_script_text(nullptr) {
    // Clears the control pointers only; the two text pointers are set in the initialiser list, so
    // a later RemoveVars keeps texts already handed over.
    RemoveVars();
}

void InfoCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_back = m_frame = nullptr;
    m_text = nullptr;
}

char InfoCC::AddControls(int) {
    // The table stores addresses of MWinButton pointers, so the script button arrives in this
    // local and is cast to its own type afterwards.
    MWinButton* text = nullptr;
    const MWinTextAlign c = MWIN_ALIGN_CENTRE;
    const UserScreensControl controls[] = {
        {&m_title, "Title", MWIN_BUTTON_PUSH, mwt_none_id, "TITLE", nullptr, AT(80, 18, 480, 18), 1.3f, 1.4f, c},
        {&m_back, "Back", MWIN_BUTTON_PUSH, mwt_default_id, "Back", "Common_ButtonGoBack", AT(270, 435, 100, 35), 1,
         1.1f, c},
        {&m_frame, "TextFrame", MWIN_BUTTON_PUSH, "Back3", "", nullptr, AT(75, 45, 490, 380), 1, 1.1f, c},
        {&text, "Text", MWIN_BUTTON_SCRIPT, mwt_none_id, "", nullptr, AT(83, 53, 474, 364), 1, 1.1f, c},
    };
    // The screen has the Normal layout only, whatever the GUI's.
    const char ok = AddControlsFromTable(controls, 4, ENG_LAYOUT_NORMAL);
    m_text = (MWinScriptButton*)text;
    if (m_back) m_back->SetEscapeButtonForParentWindow();
    return ok;
}

void InfoCC::StartingCB(void*) {
    if (m_text) {
        m_text->SetStyle(1, 1, 1, 1, 0.9f, 1.2f);
        m_text->SetStyle(2, 1, 1, 0.3176f, 0.9f, 1.1f);
        m_text->SetStyle(3, 1, 0.9255f, 0.8902f, 0.8f, 1.0f);
        m_text->SetTextPointer(m_script_text);
    }
    // A missing title shows as empty text, which also replaces the title of an earlier visit.
    if (m_title) m_title->SetText(m_title_text ? m_title_text : "");
}

char InfoCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button || button != m_back) return 0;
    m_title_text = m_script_text = nullptr;
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
    return 1;
}

MiscScreens::MiscScreens(MWinScreens* screens) : m_screens(screens), m_info(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    // A failed allocation leaves null here, and AddScreens then returns 0.
    m_info = new (std::nothrow) InfoCC(screens);
    DebugAssertAlt(m_info != nullptr, __PRETTY_FUNCTION__, "No memory (InfoCC)");
}

MiscScreens::~MiscScreens() {
    delete m_info;
}

char MiscScreens::AddScreens() {
    return m_screens && m_info && m_screens->AddScreen(MISC_SCREEN_INFO, m_info);
}
