// AboutControl.cpp: the about screen.
#include "AboutControl.h"

#include <cstdio>

#include "DavaveScreenIds.h"
#include "Game.h"
#include "GameName.h"
#include "HelpControl.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "Various.h"

namespace {

// Shows the about page and answers its buttons. The constructor clears the control pointers,
// AddControls creates the controls from a table that carries the addresses of those pointers, and
// StartingCB replaces the title and version texts with the running game's own. ButtonsCallback
// then leads back, to a web page or to the log screen. Back depends on the game mode, because the
// page can also be opened over a running table.
const GameScreenWindow kWindow = {30, 450, "About", nullptr, nullptr};

// The maker's pages, below the web site of the settings.
const char kHomePage[] = "davave";
const char kForumPage[] = "davave/forum";

}  // namespace

AboutCC::AboutCC(MWinScreens* screens) : GameScreenCC(screens, "About", &kWindow) {
    // The pointers have no initialisers, so they are set to null here. The base constructor cannot
    // do it through the virtual call, since the override is not yet in force while the base is
    // being built.
    RemoveVars();
}

void AboutCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    m_frame = m_title = m_version = m_box_created = m_created1 = m_created2 = m_box_rest = nullptr;
    m_copyright = m_card1 = m_card2 = m_decks1 = m_decks2 = m_home = m_logs = m_forums = nullptr;
}

char AboutCC::AddControls(int) {
    const MWinTextAlign c = MWIN_ALIGN_CENTRE;
    // Each row ties a member pointer to its control. The three push buttons at the bottom are 85
    // wide and start at 180, 277.5 and 375, which leaves equal gaps of 12.5 between them.
    const UserScreensControl controls[] = {
        {&m_frame, "Frame1", MWIN_BUTTON_PUSH, "Back1", "", nullptr, GAME_SCREEN_AT(170, 15, 300, 420), 1, 1.1f, c},
        {&m_title, "Title", MWIN_BUTTON_STATIC, mwt_none_id, "PLONDERVIK' DAVAVE", nullptr,
         GAME_SCREEN_AT(180, 20, 280, 37), 1.3f, 1.4f, c},
        {&m_version, "Version", MWIN_BUTTON_STATIC, mwt_none_id, "Version", nullptr,
         GAME_SCREEN_AT(250, 50, 145, 23), 0.9f, 0.95f, c},
        {&m_box_created, "BoxCreated", MWIN_BUTTON_STATIC, "Back2", "", nullptr, GAME_SCREEN_AT(210, 85, 223, 65), 1,
         1.1f, c},
        {&m_created1, "Created1", MWIN_BUTTON_STATIC, mwt_none_id, "created by", nullptr,
         GAME_SCREEN_AT(210, 90, 218, 24), 0.9f, 0.95f, c},
        {&m_created2, "Created2", MWIN_BUTTON_STATIC, mwt_none_id, "Plondervik", nullptr,
         GAME_SCREEN_AT(210, 115, 218, 25), 1.3f, 1.4f, c},
        {&m_box_rest, "BoxRest", MWIN_BUTTON_STATIC, "Back2", "", nullptr, GAME_SCREEN_AT(210, 165, 223, 105), 1, 1.1f,
         c},
        {&m_copyright, "Copyright", MWIN_BUTTON_STATIC, mwt_none_id, "(c) Plondervik. All rights reserved.", nullptr,
         GAME_SCREEN_AT(185, 400, 270, 25), 0.9f, 0.95f, c},
        {&m_card1, "Card1", MWIN_BUTTON_STATIC, mwt_none_id, "cartoon art", nullptr, GAME_SCREEN_AT(210, 220, 218, 24),
         0.9f, 0.95f, c},
        {&m_card2, "Card2", MWIN_BUTTON_STATIC, mwt_none_id, "painted in-house", nullptr,
         GAME_SCREEN_AT(210, 240, 218, 22), 1, 1.1f, c},
        {&m_decks1, "Decks1", MWIN_BUTTON_STATIC, mwt_none_id, "decks Classic and Bold Four", nullptr,
         GAME_SCREEN_AT(210, 170, 218, 24), 0.9f, 0.95f, c},
        {&m_decks2, "Decks2", MWIN_BUTTON_STATIC, mwt_none_id, "www.plondervik.com/decks", nullptr,
         GAME_SCREEN_AT(210, 190, 218, 22), 1, 1.1f, c},
        {&m_home, "Home", MWIN_BUTTON_PUSH, mwt_default_id, "Home Page", nullptr, GAME_SCREEN_AT(180, 370, 85, 25), 1,
         1.1f, c},
        {&m_logs, "Logs", MWIN_BUTTON_PUSH, mwt_default_id, "Logs", nullptr, GAME_SCREEN_AT(277.5f, 370, 85, 25), 1,
         1.1f, c},
        {&m_forums, "Forums", MWIN_BUTTON_PUSH, mwt_default_id, "Forums", nullptr, GAME_SCREEN_AT(375, 370, 85, 25), 1,
         1.1f, c},
    };
    // The count comes from the array itself, so a row can be added without changing a number here.
    const char ok = AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
    // The pointers are tested because the colours are set even when the table reported a failure;
    // that result is still returned below.
    if (m_created1) m_created1->SetTextColour(1, 1, 1, 0.498f);
    if (m_copyright) m_copyright->SetTextColour(1, 1, 1, 0.787f);
    for (MWinButton* role : {m_card1, m_decks1}) {
        if (role) role->SetTextColour(1, 1, 1, 0.495f);
    }
    return ok;
}

// The number is padded to six places after the blank, so 1.5 gives "Version" followed by three
// blanks and "1.50". A text too long for the buffer is cut and still ends in a null.
void AboutCC::FormatVersion(float version, char* out, int size) {
    if (!out || size <= 0) return;
    snprintf(out, (size_t)size, "%s %6.2f", UserScreensText("Startup_Version", "Version"), version);
}

void AboutCC::StartingCB(void*) {
    Game* game = GetGame();
    // Over the table the screen stands in the middle of whatever the table leaves free.
    if (game && game->GetMode() == GAME_MODE_TABLE && m_window) m_window->CenterAllShownButtons(1, 1);
    char version[64];
    FormatVersion(MainGetGameVersion(), version, sizeof(version));
    if (m_version) m_version->SetText(version);
    if (m_title) m_title->SetText(MainGetGameName());
}

char AboutCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    // Returning 1 marks the press as handled here; 0 at the end leaves other buttons unhandled.
    if (IsBackButton(button)) {
        Game* game = GetGame();
        if (game && game->GetMode() == GAME_MODE_TABLE) {
            // Over a table the game must go on, so the help's own ending is used instead of a jump
            // to the main menu.
            HelpDoneCB(game);
        } else {
            // In the menus Back always leads to the main menu, whichever way the screen was reached.
            GameScreensGoto(m_mwin, MAIN_SCREEN_ID);
        }
        return 1;
    }
    if (button == m_home || button == m_forums) {
        // Both buttons share one call and differ only in the page they pass.
        VariousGoOnlineToPlondervik(m_mwin, nullptr, button == m_home ? kHomePage : kForumPage, 0, 0, 1, 0);
        return 1;
    }
    if (button == m_logs) {
        GameScreensGoto(m_mwin, LOG_SCREEN_ID);
        return 1;
    }
    return 0;
}
