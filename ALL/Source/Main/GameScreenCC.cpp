// GameScreenCC.cpp: the base of the game's own screens and the screen set helpers they share.
#include "GameScreenCC.h"

#include <cstdio>
#include <cstring>

#include "Davave.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngScreens.h"
#include "Game.h"
#include "MWin.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

// Gives the game's screens a common window, button tests and a way to unlock settings that a saved
// game holds fixed. A screen that passes a window description with a title has its window built
// from it; any other falls back to the base class. Unlocking asks first when there is a saved
// game, then removes that game and calls StartingCB. The free functions at the end look up the
// game and the screen stack through the GUI and accept a null GUI or game.
GameScreenCC::GameScreenCC(MWinScreens* screens, const char* collection_id, const GameScreenWindow* window)
    : UserScreenCC(screens, collection_id) {
    memset(&m_spec, 0, sizeof(m_spec));
    // Only the structure is copied, so the strings it points to must live as long as the
    // controller. Without a description the zeroed title selects the base class's window.
    if (window) m_spec = *window;
}

char GameScreenCC::CreateCollection(MWin* mwin) {
    if (!m_spec.title) return UserScreenCC::CreateCollection(mwin);
    m_mwin = mwin;
    // Cleared before the early exits, so after such a failure the button tests answer 0 instead of
    // comparing with an old window.
    m_window = nullptr;
    if (!mwin || !mwin->GetDesktop()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    MWinCollection* collection = mwin->GetDesktop()->AddCollection(GetCollectionId());
    if (!collection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create collection <%s>", GetCollectionId());
        return 0;
    }
    MWinWindowCreateInfo info;
    // Fields not set below stay zero, among them the extra button's text when the description has
    // none.
    memset(&info, 0, sizeof(info));
    info.y = m_spec.y;
    info.w = 640;
    info.h = m_spec.h;
    info.has_title_bar = 1;
    info.has_hide_button = 1;
    info.has_extra_button = m_spec.extra_text ? 1 : 0;
    // The title goes through "%s", so a percent sign in it is printed as it is, and a title too
    // long for the field is cut.
    snprintf(info.title, sizeof(info.title), "%s", m_spec.title);
    MWinCopyID(info.title_texbut_id, mwt_default_id);
    MWinCopyID(info.back_texbut_id, m_spec.back_texbut ? m_spec.back_texbut : mwt_none_id);
    MWinCopyID(info.title_font_id, "Main");
    snprintf(info.hide_text, sizeof(info.hide_text), "%s", "Back");
    MWinCopyID(info.hide_texbut_id, mwt_default_id);
    if (m_spec.extra_text) {
        snprintf(info.extra_text, sizeof(info.extra_text), "%s", m_spec.extra_text);
        MWinCopyID(info.extra_texbut_id, mwt_default_id);
    }
    m_window = collection->AddWindow("MainWin", &info);
    if (!m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add window");
        return 0;
    }
    m_window->SetTitleTextColour(1, 1, 1, 0.7f);
    m_window->SetTitleTextScale(1, 1.1f);
    m_window->SetTitleTextAlign(MWIN_ALIGN_CENTRE);
    m_window->SetController(this);
    if (!AddControls(ENG_LAYOUT_NORMAL)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window <%s>", GetCollectionId());
        return 0;
    }
    return 1;
}

void GameScreenCC::RemoveVars() {
    m_window = nullptr;
}

Game* GameScreenCC::GetGame() const {
    return GameScreensGame(m_mwin);
}

// Compares addresses with the current window's own button, so it answers 0 for a null button and
// after RemoveVars has cleared the window.
char GameScreenCC::IsBackButton(const MWinButton* button) const {
    return button && m_window && button == m_window->GetHideButton() ? 1 : 0;
}

char GameScreenCC::IsExtraButton(const MWinButton* button) const {
    return button && m_window && button == m_window->GetExtraButton() ? 1 : 0;
}

void GameScreenCC::GoBack() {
    // Clears the key before leaving, so the screen returned to does not find the same Escape press
    // still set.
    eng_key_down[ENG_KEY_ESCAPE] = 0;
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
}

void GameScreenCC::EnableExtraButton(char on) {
    MWinButton* extra = m_window ? m_window->GetExtraButton() : nullptr;
    if (extra) extra->Enable(on);
}

void GameScreenCC::UnlockSettings() {
    if (GameScreensIsSavedGameOk(GetGame()) && m_mwin) {
        m_mwin->PopupOkCancel(nullptr, "This will end the current game.\n\nContinue?", UnlockAnswerCB, this);
    } else {
        // With no saved game to lose, or no GUI to ask through, this goes on as if the player had
        // answered OK.
        UnlockAnswered(1);
    }
}

void GameScreenCC::UnlockAnswerCB(MWin*, char result, void* context) {
    // The context is the controller that opened the popup, so it must still exist when the answer
    // comes.
    if (context) ((GameScreenCC*)context)->UnlockAnswered(result);
}

void GameScreenCC::UnlockAnswered(char result) {
    // Only 1 counts as consent; any other result leaves the saved game and the settings alone. The
    // saved game is removed before StartingCB, which therefore runs without it.
    if (result != 1) return;
    GameScreensRemoveSavedGame(GetGame());
    StartingCB(nullptr);
}

Game* GameScreensGame(MWin* mwin) {
    return mwin ? mwin->GetGame() : nullptr;
}

char GameScreensHave(MWin* mwin, EngUInt32 id) {
    MWinScreens* screens = mwin ? mwin->GetScreensIfAny() : nullptr;
    EngScreens* stack = screens ? screens->GetEngScreens() : nullptr;
    return stack && stack->HasScreen(id) ? 1 : 0;
}

char GameScreensGoto(MWin* mwin, EngUInt32 id) {
    // This check also proves that the GUI is not null, which the call below relies on.
    if (!GameScreensHave(mwin, id)) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "No screen [%s] yet.", EngGetFourCharIDAsString(id));
        return 0;
    }
    mwin->GotoScreen(id, nullptr);
    return 1;
}

char GameScreensIsSavedGameOk(Game* game) {
    return game && game->GetDavave() && game->GetDavave()->IsSavedGameOk();
}

void GameScreensRemoveSavedGame(Game* game) {
    if (game && game->GetDavave()) game->GetDavave()->RemoveSavedGameForCurrentGame();
}
