// OptionsPage.cpp: the option pages' shared layout, bindings and Done.
#include "OptionsPage.h"

#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "OptionsControl.h"
#include "UserInfo.h"

// Builds an option page from a table of controls and ties its choices to bytes of the player's
// options. The controls go either into the page's own window, made by CreateCollection, or into
// one lent by the Options screen; every lookup by id then uses the window that was filled last.
// The table and the collection id are kept as pointers and must outlive the page.
OptionsPageCC::OptionsPageCC(MWinScreens* screens, const char* collection_id, const UserScreensControl* controls,
                             int count)
    : MWinCollectionController(screens), m_mwin(screens ? screens->GetMWin() : nullptr), m_window(nullptr),
      m_collection_id(collection_id), m_controls(controls), m_count(count) {}

char OptionsPageCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    MWinWindow* window = UserScreensAddMainWin(mwin, m_collection_id, this, __PRETTY_FUNCTION__);
    if (!window) return 0;
    if (!AddMainWinWindowButtonsToWindowNormal(window)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window <%s>", m_collection_id);
    }
    return 1;
}

void OptionsPageCC::RemoveVars() {
    m_window = nullptr;
}

char OptionsPageCC::AddMainWinWindowButtonsToWindowNormal(MWinWindow* window) {
    // Replaces any earlier window, so from here on Button finds controls in this one only.
    // RemoveVars undoes it, and Button then returns null.
    m_window = window;
    return UserScreensAddControls(window, m_controls, m_count, 0);
}

MWinButton* OptionsPageCC::Button(const char* id) const {
    return m_window ? m_window->GetButtonFromID(id, 0) : nullptr;
}

Game* OptionsPageCC::TheGame() const {
    return m_mwin ? m_mwin->GetGame() : nullptr;
}

_UserOptions* OptionsPageCC::Options() const {
    Game* game = TheGame();
    if (!game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return nullptr;
    }
    return game->GetUserOptions();
}

void OptionsPageCC::MoveButtons(const char* bg, const char* title, const char* back) {
    OptionsControlMoveButtons(TheGame(), Button(bg), Button(title), Button(back));
}

void OptionsPageCC::BindChoice(const char* id, void* byte, const char* token, int count, const char* const* items) {
    MWinButton* b = Button(id);
    // A control missing from the current window, or a null byte, is skipped without an error.
    if (!b || !byte) return;
    // The language token wins when the loaded language has a string for it; otherwise the literal
    // items are shown, so they must hold at least count entries.
    if (token && EngLanguagesGetStringIfExists(token, nullptr)) {
        b->ChoiceSetStringsLanguageToken(count, token);
    } else {
        b->ChoiceSetStrings(count, const_cast<const char**>(items));
    }
    // The choice is tied to this address, so the byte must stay valid for as long as the control
    // uses it.
    b->ChoiceRegisterCharVariable((char*)byte, 0);
}

void OptionsPageCC::EnableIf(const char* id, char on) {
    if (MWinButton* b = Button(id)) b->Enable(on ? 1 : 0);
}

void OptionsPageDone(Game* game) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    if (!game || game->GetMode() == GAME_MODE_MENUS) return;
    eng_key_down[ENG_KEY_ESCAPE] = 0;
    // Without a GUI there are no screens to end, but the game still returns to table mode.
    if (MWin* mwin = game->GetMWin()) mwin->EndScreens(0);
    game->SetMode(GAME_MODE_TABLE);
}
