// MainControl.cpp: the main menu 'MAIN'.
#include "MainControl.h"

#include <cstring>
#include <string>

#include "Account.h"
#include "AccountService.h"
#include "DavaveScreens.h"
#include "DavaveScreenIds.h"
#include "Decks.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngSystem.h"
#include "Game.h"
#include "GameAds.h"
#include "GameAdsControl.h"
#include "GameName.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserClass.h"

namespace {

// Runs the main menu: it builds the buttons, greets the player and sends each click to a screen, a
// game, the sign-in or the program's end. StartingCB refreshes whatever depends on the player, and
// clicks come in through ButtonsCallback, which uses Destination for the plain screen changes.
// Both kinds of game go through StartGame, which ends the screens and comes back here on failure.
// The menu's pictures are shared state: CreateGraphics loads them at each start, and
// DestroyGraphics drops them before a game, the sign-in, the network screens or a change of
// player.
const char kHeartFile[] = "MainDavavePic.png";

}  // namespace

MainCC::MainCC(MWinScreens* screens) : GameScreenCC(screens, "Main", &kGameScreenFullWindow), m_blink(0) {
    RemoveVars();
}

MainCC::~MainCC() {
    // Covers a menu that is destroyed while its picture is still loaded.
    m_heart_tex.Destroy();
}

void MainCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    // Handlers test these pointers before use, so a button added to the menu must be cleared here
    // too. The picture and the blink phase are not controls and stay as they are.
    m_title = m_new_game = m_continue_game = m_mp_game = m_options = m_rules = m_players = m_help = m_stats = m_awards =
        m_about = m_other_games = m_exit = m_heart = m_welcome = m_change_player = m_connect = m_rankings = m_version =
            nullptr;
}

// The desktop always lays the menu out for Normal.
char MainCC::AddControls(int) {
    // The large buttons form three rows with columns 120 apart: 90, 210, 330 and 450, the last
    // ending at 550 to leave 90 on the right as on the left. The three small player buttons step
    // by 113.75 and are centred the same way, with 156.25 free on each side.
    const UserScreensControl controls[] = {
        {&m_title, "TitlePic", MWIN_BUTTON_PUSH, mwt_none_id, "", nullptr, GAME_SCREEN_AT(200, 10, 240, 90), 0.7f, 1,
         MWIN_ALIGN_CENTRE},
        {&m_new_game, "NewGame", MWIN_BUTTON_PUSH, mwt_default_id, "New Game", nullptr,
         GAME_SCREEN_AT(90, 330, 100, 35), 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_continue_game, "ContinueGame", MWIN_BUTTON_PUSH, mwt_default_id, "Continue Game", nullptr,
         GAME_SCREEN_AT(210, 330, 100, 35), 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_mp_game, "MpGame", MWIN_BUTTON_PUSH, mwt_default_id, "Network Game", nullptr,
         GAME_SCREEN_AT(330, 330, 100, 35), 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_options, "Options", MWIN_BUTTON_PUSH, mwt_default_id, "Options", nullptr, GAME_SCREEN_AT(450, 330, 100, 35),
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_rules, "GameRules", MWIN_BUTTON_PUSH, mwt_default_id, "Game Rules", nullptr,
         GAME_SCREEN_AT(90, 380, 100, 35), 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_players, "GamePlayers", MWIN_BUTTON_PUSH, mwt_default_id, "Game Players", nullptr,
         GAME_SCREEN_AT(210, 380, 100, 35), 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_help, "Help", MWIN_BUTTON_PUSH, mwt_default_id, "How to Play", nullptr, GAME_SCREEN_AT(210, 430, 100, 35),
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_stats, "Stats", MWIN_BUTTON_PUSH, mwt_default_id, "Stats", nullptr, GAME_SCREEN_AT(330, 380, 100, 35), 1,
         1.1f, MWIN_ALIGN_CENTRE},
        {&m_awards, "Awards", MWIN_BUTTON_PUSH, mwt_default_id, "Awards", nullptr, GAME_SCREEN_AT(450, 380, 100, 35), 1,
         1.1f, MWIN_ALIGN_CENTRE},
        {&m_about, "About", MWIN_BUTTON_PUSH, mwt_default_id, "About", nullptr, GAME_SCREEN_AT(90, 430, 100, 35), 1,
         1.1f, MWIN_ALIGN_CENTRE},
        {&m_other_games, "OtherGames", MWIN_BUTTON_PUSH, mwt_default_id, "Other Games", nullptr,
         GAME_SCREEN_AT(330, 430, 100, 35), 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_exit, "Exit", MWIN_BUTTON_PUSH, mwt_default_id, "Exit", nullptr, GAME_SCREEN_AT(450, 430, 100, 35), 1, 1.1f,
         MWIN_ALIGN_CENTRE},
        {&m_heart, "DavavePic", MWIN_BUTTON_PUSH, mwt_none_id, "", nullptr, GAME_SCREEN_AT(235, 186.85f, 170, 115.75f),
         0.7f, 1, MWIN_ALIGN_CENTRE},
        {&m_welcome, "Welcome", MWIN_BUTTON_PUSH, mwt_none_id, "Welcome, Name.", nullptr,
         GAME_SCREEN_AT(170, 110, 300, 25), 1.3f, 1.4f, MWIN_ALIGN_CENTRE},
        {&m_change_player, "PlayerChange", MWIN_BUTTON_PUSH, mwt_default_id, "Change Player", nullptr,
         GAME_SCREEN_AT(156.25f, 140, 100, 25), 0.9f, 0.95f, MWIN_ALIGN_CENTRE},
        {&m_connect, "Connect", MWIN_BUTTON_PUSH, mwt_default_id, "Sign In / Logout", nullptr,
         GAME_SCREEN_AT(270, 140, 100, 25), 0.9f, 0.95f, MWIN_ALIGN_CENTRE},
        {&m_rankings, "Rankings", MWIN_BUTTON_PUSH, mwt_default_id, "View Rankings", nullptr,
         GAME_SCREEN_AT(383.75f, 140, 100, 25), 0.9f, 0.95f, MWIN_ALIGN_CENTRE},
        {&m_version, "Version", MWIN_BUTTON_STATIC, mwt_none_id, "Version", nullptr, GAME_SCREEN_AT(565, 0, 70, 23),
         0.9f, 0.95f, MWIN_ALIGN_RIGHT},
    };
    // The colour calls below use the pointers unchecked, so a failed table has to return first.
    if (!AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL)) return 0;
    m_title->SetTextColour(0, 0, 0, 0.7f);
    m_heart->SetTextColour(0, 0, 0, 0.7f);
    m_version->SetColour(1, 1, 1, 0.164f);
    return 1;
}

char MainCC::CreateGraphics() {
    UsersControlCreateGraphics();
    // StartingCB comes here at every visit, so a picture that is already loaded is kept. A missing
    // file is no error: the button simply gets no picture.
    if (!m_heart_tex.IsOk() && EngFileExists(kHeartFile)) m_heart_tex.LoadFromFile(kHeartFile, 1, 2, 0);
    return 1;
}

void MainCC::DestroyGraphics() {
    m_heart_tex.Destroy();
    UsersControlDestroyGraphics();
}

EngUInt32 MainCC::Destination(const MWinButton* button) const {
    // The table is built on each call because it copies the current button pointers, which
    // RemoveVars and AddControls change.
    const struct {
        const MWinButton* button;
        EngUInt32 screen;
    } ways[] = {
        {m_options, OPTIONS_SCREEN_ID}, {m_rules, RULES_SCREEN_ID},   {m_players, PLAYERS_SCREEN_ID},
        {m_stats, STATS_SCREEN_ID},     {m_awards, AWARDS_SCREEN_ID}, {m_help, HELP_SCREEN_ID},
        {m_about, ABOUT_SCREEN_ID},
    };
    for (const auto& way : ways) {
        // Controls that are not there are null in the table, so without the test on button a null
        // argument would match one of them. Returning 0 tells ButtonsCallback that the click is
        // not a plain screen change.
        if (button && way.button == button) return way.screen;
    }
    return 0;
}

void MainCC::UpdateContinueButton() {
    if (m_continue_game) m_continue_game->Enable(GameScreensIsSavedGameOk(GetGame()));
}

void MainCC::StartingCB(void*) {
    Game* game = GetGame();
    UpdateContinueButton();
    // The pictures must be loaded before the title and the heart are set up from them.
    CreateGraphics();
    UsersControlSetupTitleButton(m_title, 1);
    if (m_heart && m_heart_tex.IsOk()) m_heart->PictureAttachTextureToButton(&m_heart_tex, 0);
    // Two decimals are shown, so 1.5 reads "V1.50".
    if (m_version) m_version->SetTextPrintf("V%.2f", MainGetGameVersion());
    Account* account = GameScreensConnectedAccount(game);
    UserClass* user = game ? game->GetUser() : nullptr;
    // The online account's name goes before the local player's. A loaded user implies a game, so
    // the game pointer needs no further test here.
    const char* name =
        account ? account->GetRecord()->user_name : (user && user->IsLoaded() ? game->GetUserInfo()->name : "");
    if (m_welcome) m_welcome->SetTextPrintf("Welcome, %s.", name);
    if (m_connect) m_connect->SetText(account ? "View Profile" : "Connect");
}

// While the player has never opened the other games, the button fades between its two texts, 8 s a cycle.
void MainCC::TickCB() {
    Game* game = GetGame();
    if (!m_other_games || !game || game->GetUserOptions()->game_ads_seen[0]) return;
    // The phase runs from 0 to 4: below 2 the plain text shows, from 2 on the other one, each
    // fading in over one unit and out over the next. At 0.5 and at 1.5 the plain text has alpha
    // 0.5; at 2.25 the new text has 0.25. The texts change where alpha is 0, so no jump is seen.
    m_blink += eng_main_frames_per_second * 0.5f;
    // Anything past 4 starts again at 0; without this, 4 - m_blink would give a negative alpha.
    if (m_blink > 4) m_blink = 0;
    float alpha;
    if (m_blink < 2) {
        m_other_games->SetText(EngLanguagesGetStringIfExists("Main_OtherGames", "Other Games"));
        alpha = m_blink < 1 ? m_blink : 2 - m_blink;
    } else {
        m_other_games->SetText(EngLanguagesGetStringIfExists("Main_OtherGames_New", "New Games!"));
        alpha = m_blink < 3 ? m_blink - 2 : 4 - m_blink;
    }
    m_other_games->SetTextColour(1, 1, 1, alpha);
}

char MainCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    if (button == m_new_game) {
        NewGameCB();
    } else if (button == m_continue_game) {
        ContinueGameCB();
    } else if (button == m_mp_game) {
        MpGameCB();
    } else if (button == m_change_player) {
        ChangePlayerCB();
    } else if (button == m_connect) {
        // The connection is asked for again at the click, since it may have changed after
        // StartingCB chose the button's text.
        if (GameScreensConnectedAccount(GetGame())) {
            GameScreensGoto(m_mwin, ENG_FOURCC('a', 'P', 'R', 'O'));
        } else {
            ConnectCB();
        }
    } else if (button == m_rankings) {
        if (GameScreensConnectedAccount(GetGame())) {
            GameScreensGoto(m_mwin, ENG_FOURCC('a', 'R', 'N', 'K'));
        } else {
            ConnectCB();
        }
    } else if (button == m_other_games) {
        OtherGamesCB();
    } else if (button == m_exit) {
        EngMiscCloseProgram();
    } else if (EngUInt32 screen = Destination(button)) {
        GameScreensGoto(m_mwin, screen);
    } else {
        // A control without an action is reported as not handled.
        return 0;
    }
    return 1;
}

// The catalogue is prepared before each visit: the standard selection without the two entries this game leaves
// out, the links, and the entry shown last, which the player record keeps.
void MainCC::OtherGamesCB() {
    Game* game = GetGame();
    DavaveScreens* screens = game ? game->GetScreens() : nullptr;
    GameAdsCC* ads = screens ? screens->GetGameAdsCC() : nullptr;
    // Without the catalogue object there is nothing to prepare; GameScreensGoto then goes there if
    // the screen is registered, or logs that it is not.
    if (!ads) {
        GameScreensGoto(m_mwin, GAME_ADS_SCREEN_ID);
        return;
    }
    GameAdsSetupAdsToBeIncluded();
    // These two come after the setup call so that they are taken out of the selection it has just
    // made.
    game_ads[10].include = game_ads[11].include = 0;
    ads->UseBrowseStyle();
    ads->CustomiseAppearence(0, 1, 0.75f);
    UserClass* user = game->GetUser();
    const std::string links = Account_ServiceUrl("/davave/iga/");
    GameAdsSetInternetLinksPath(links.c_str(), "Vedezu_VED",
                                user && user->IsLoaded() ? game->GetUserInfo()->name : nullptr);
    // The first visit starts the catalogue at entry 10 and marks the games seen.
    if (!game->GetUserOptions()->game_ads_seen[0]) {
        game->GetUserOptions()->game_ads_counter = 10;
        // TickCB tests only whether this character is non-zero, so setting it also stops the
        // fading.
        game->GetUserOptions()->game_ads_seen[0] = '.';
        // Seen once, the button keeps its plain text.
        if (m_other_games) {
            m_other_games->SetText("Other Games");
            // The fade can stop at any point, for example at alpha 0.1 with the other text, so
            // text and colour are both set to fixed values.
            m_other_games->SetTextColour(1, 1, 1, 0.7f);
        }
    }
    // The catalogue is given the address of the field in the player's options, not just its value,
    // so this has to be set for the player who is loaded now.
    GameAdsSetGameAdInt16Variable(&game->GetUserOptions()->game_ads_counter);
    GameAdsSetGetPicFilenameCB(GameAdsGetPicFilenameCB);
    GameScreensGoto(m_mwin, GAME_ADS_SCREEN_ID);
}

void MainCC::ConnectCB() {
    Game* game = GetGame();
    UserClass* user = game ? game->GetUser() : nullptr;
    // Signing in works on a loaded player, so without one nothing is torn down and the menu stays
    // as it is.
    if (!user || !user->IsLoaded()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    // The player is saved and unloaded; the account screens load it again once it is connected.
    DestroyGraphics();
    if (!user->ConnectToOnlineAccount()) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open the sign-in.");
}

void MainCC::MpGameConnectAccountCB_Static(MWin*, char result, void* context) {
    // The popup takes a plain function, so the menu travels as the context. An answer other than 1
    // leaves everything unchanged.
    if (result == 1 && context) ((MainCC*)context)->ConnectCB();
}

void MainCC::MpGameCB() {
    if (!GameScreensConnectedAccount(GetGame())) {
        if (m_mwin) {
            m_mwin->PopupOkCancel(nullptr, "You need to connect your player to an online account first.",
                                  MpGameConnectAccountCB_Static, this);
        }
        return;
    }
    // A lobby still logged in (left by its Back) is entered again directly; otherwise the connection choice.
    Game* game = GetGame();
    if (game && game->MpIsLobbyLoggedIn() && GameScreensHave(m_mwin, MP_NETWORK_SCREEN_ID)) {
        // The pictures go only once the target screen is known to exist. If neither network screen
        // is registered, the menu stays up and still needs them.
        DestroyGraphics();
        GameScreensGoto(m_mwin, MP_NETWORK_SCREEN_ID);
    } else if (GameScreensHave(m_mwin, MP_SELECT_SCREEN_ID)) {
        DestroyGraphics();
        GameScreensGoto(m_mwin, MP_SELECT_SCREEN_ID);
    } else {
        DebugInfoAlt(__PRETTY_FUNCTION__, "No network screens yet.");
    }
}

void MainCC::NewGameCB() {
    StartGame(1, 0);
}

void MainCC::ContinueGameCB() {
    // The button is disabled without a saved game, but the state is checked again here, so a call
    // by another route does not start a new game instead.
    if (!GameScreensIsSavedGameOk(GetGame())) return;
    StartGame(1, 1);
}

// The screens end and the table takes over. A game that cannot be set up returns to this menu rather than leaving
// an empty table with no way on.
char MainCC::StartGame(char type, char resume) {
    Game* game = GetGame();
    // The window is kept in a local so that the steps after EndScreens, including the way back to
    // the menu, do not rely on the screen's member.
    MWin* mwin = m_mwin;
    if (!game || !mwin) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return 0;
    }
    DestroyGraphics();
    mwin->EndScreens(0);
    char ok = 0;
    // Type 1 is a game against the computer, new or resumed; type 2 is a network game, which can
    // only be new. Any other pair, such as type 2 with resume 1, leaves ok at 0 and takes the
    // failure path below.
    if (type == 1) {
        // A saved game that cannot be taken up gives way to a new one.
        ok = resume ? game->ContinueOrStartGameAgainstComputer() : game->StartNewGameAgainstComputer();
    } else if (type == 2 && !resume) {
        ok = game->StartNewNetworkGame();
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Game type %d (resume %d) cannot be started.", type, resume);
    }
    if (!ok) {
        // The table may have gone back to the menu itself, with a popup saying why.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not start a game: back to the main menu.");
        // The return is made only when no screens are up, so a menu the game has already opened is
        // not opened twice.
        if (!mwin->AreScreensOn()) game->ReturnToMainMenu();
        return 0;
    }
    // The table plays with the deck the options name, generated if it is not (yet, or any more).
    if (game->GetLoadCards()) DecksEnsureUsingCorrectDeck(game->GetLoadCards());
    return 1;
}

void MainCC::StartNewMpGame(char flag) {
    Game* game = GetGame();
    if (!game) return;
    // The card groups are reset before the game is set up, not after, so the new game's cards are
    // not wiped.
    game->InitTableCardGroups();
    if (flag) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    if (StartGame(2, 0)) {
        // Only a game that started has a table whose corner buttons need updating; after a failure
        // the player is back in the menu.
        game->UpdateCornerButtons();
    }
}

void MainCC::QuitGameCB() {
    Game* game = GetGame();
    if (!game) return;
    game->ResetTableClockAndScores();
    GameScreensRemoveSavedGame(game);
    game->InitTableCardGroups();
    // This follows the removal, so the button finds no saved game and is disabled.
    UpdateContinueButton();
}

// The player is saved and unloaded and the start screen comes back; it no longer loads this player by itself.
void MainCC::ChangePlayerCB() {
    Game* game = GetGame();
    MWin* mwin = m_mwin;
    // From here on the locals game and mwin are used, because the screen's own pointers are being
    // cleared.
    RemoveVars();
    DestroyGraphics();
    if (!game || !game->GetUser() || !game->GetUser()->IsLoaded()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    // The flag is cleared while the options are still loaded and before the unload saves them; set
    // later, the change would be lost and the same player would load by itself again.
    game->GetUserOptions()->always_load = 0;
    game->UserIsBeingUnloaded();
    // The mode changes after the player is gone and before the start screen is opened, so that
    // screen starts in the players' mode.
    game->SetMode(GAME_MODE_PLAYERS);
    UserScreensGoto(mwin, USER_SCREEN_START, nullptr);
}
