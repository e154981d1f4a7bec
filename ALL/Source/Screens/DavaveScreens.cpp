// DavaveScreens.cpp: the game's screen set.
#include "DavaveScreens.h"

#include <new>

#include "AboutControl.h"
#include "AccountScreens.h"
#include "AwardsScreens.h"
#include "CardsScreens.h"
#include "DavaveAwards.h"
#include "DavaveScreenIds.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "Game.h"
#include "GameAds.h"
#include "GameAdsControl.h"
#include "HelpControl.h"
#include "MWin.h"
#include "MainControl.h"
#include "ModulesScreens.h"
#include "PauseControl.h"
#include "PlayersControl.h"
#include "RulesControl.h"
#include "StatsControl.h"
#include "TourScreens.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

// The loaded player's awards, for the awards screen.
Awards* GameAwards(void* context) {
    // The context is the Game pointer that the constructor hands to AwardsScreens. It is null when
    // the set was built without a window, and the result is then null too.
    Game* game = static_cast<Game*>(context);
    DavaveAwards* glue = game ? game->GetAwards() : nullptr;
    DebugAssertAlt(glue != nullptr, "DavaveAwards* Game::GetAwards(char)", "DNEX");
    return glue ? glue->GetAwards() : nullptr;
}

}  // namespace

// Makes the screen objects but registers none of them; that waits for SetupProgramScreens.
// Allocation does not throw, so a screen that could not be made stays null, and each later use
// tests its pointer.
DavaveScreens::DavaveScreens(MWin* mwin)
    : MWinScreens(mwin, 0),
      m_main(nullptr),
      m_rules(nullptr),
      m_players(nullptr),
      m_help(nullptr),
      m_pause(nullptr),
      m_user_screens(nullptr),
      m_cards_screens(nullptr),
      m_account_screens(nullptr) {
    m_main = new (std::nothrow) MainCC(this);
    m_rules = new (std::nothrow) RulesCC(this);
    m_players = new (std::nothrow) PlayersCC(this);
    m_help = new (std::nothrow) HelpCC(this);
    m_pause = new (std::nothrow) PauseCC(this);
    m_user_screens = new (std::nothrow) UserScreens(this, 1);
    m_cards_screens = new (std::nothrow) CardsScreens(this, nullptr);
    m_account_screens = new (std::nothrow) AccountScreens(this);
    m_options_screens.reset(new (std::nothrow) OptionsScreens(this));
    m_about = new (std::nothrow) AboutCC(this);
    m_stats = new (std::nothrow) StatsCC(this);
    m_awards_screens = new (std::nothrow) AwardsScreens(this, GameAwards, mwin ? mwin->GetGame() : nullptr);
    // With a window present its Game must already exist, because the result is used at once.
    // Without one the link stays null and no network screens are made.
    m_mp_link = mwin ? mwin->GetGame()->GetMpScreensLink() : nullptr;
    // A whole new pointer is assigned because the member starts with a null deleter and reset
    // would keep it. The link's destroy function becomes the deleter, so the network screens, an
    // incomplete type here, are freed by the side that made them.
    if (m_mp_link) m_mp_screens = decltype(m_mp_screens)(m_mp_link->make(this), m_mp_link->destroy);
    m_tour_screens.reset(new (std::nothrow) TourScreens(this));
    m_game_ads.reset(new (std::nothrow) GameAdsCC(this));
    // A new player starts at the account kind choice, which also offers the offline player.
    if (m_user_screens && m_account_screens) m_user_screens->SetAccountScreenOn(1);
}

// The running screens are ended and all registrations dropped before anything is deleted, so the
// base set holds no pointer to a freed screen. The sets in smart pointers go after this body, in
// reverse order of declaration: ads, tournament, network, options.
DavaveScreens::~DavaveScreens() {
    End(0);
    RemoveAllScreens();
    delete m_account_screens;
    delete m_user_screens;
    delete m_cards_screens;
    delete m_main;
    delete m_rules;
    delete m_players;
    delete m_help;
    delete m_pause;
    delete m_about;
    delete m_stats;
    delete m_awards_screens;
}

char DavaveScreens::SetupProgramScreens() {
    // These eight are required: if one is null, nothing at all is registered. The sets tested
    // further down only make the result 0 and do not stop the others.
    if (!m_main || !m_rules || !m_players || !m_help || !m_pause || !m_user_screens || !m_cards_screens ||
        !m_account_screens) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    // Every screen is tried even after one failed.
    char ok = AddScreen(MAIN_SCREEN_ID, m_main);
    // The call stands left of && so that it runs even when ok is already 0. If the rules screen
    // fails here, ok becomes 0 and the players screen is still added; with the operands swapped it
    // would be skipped.
    ok = AddScreen(RULES_SCREEN_ID, m_rules) && ok;
    ok = AddScreen(PLAYERS_SCREEN_ID, m_players) && ok;
    ok = AddScreen(HELP_SCREEN_ID, m_help) && ok;
    ok = AddScreen(PAUSE_SCREEN_ID, m_pause) && ok;
    ok = m_user_screens->AddScreens() && ok;
    ok = m_cards_screens->AddScreens() && ok;
    ok = m_account_screens->AddScreens() && ok;
    ok = m_options_screens && m_options_screens->AddScreens() && ok;
    ok = m_about && AddScreen(ABOUT_SCREEN_ID, m_about) && ok;
    ok = m_stats && AddScreen(STATS_SCREEN_ID, m_stats) && ok;
    ok = m_awards_screens && m_awards_screens->AddScreens() && ok;
    // Testing the set is enough to use the link, since the set is only ever made through a
    // non-null link.
    ok = m_mp_screens && m_mp_link->add_screens(m_mp_screens.get()) && ok;
    ok = m_tour_screens && m_tour_screens->AddScreens() && ok;
    ok = m_game_ads && AddScreen(GAME_ADS_SCREEN_ID, m_game_ads.get()) && ok;
    return ok;
}

void DavaveScreens::JustLeftRulesScreen() {
    // The table may leave this hook null, so it is tested as well as the set.
    if (m_mp_screens && m_mp_link->just_left_rules_screen) m_mp_link->just_left_rules_screen(m_mp_screens.get());
}

void DavaveScreens::PreScreensStartCB() {
    MWin* mwin = GetMWin();
    if (mwin && mwin->PopupIsOn()) mwin->PopupTurnOff();
    if (eng_main_device) eng_main_device->SetClearColour(0, 0, 0);
    Game* game = mwin ? mwin->GetGame() : nullptr;
    // Only table mode has its menu button turned on here; PostScreensFinishCB turns it off again
    // under the same mode test.
    if (game && game->GetMode() == GAME_MODE_TABLE) game->TurnOnMenuButton(1);
    if (game) game->MpShowLobbyButton();
}

void DavaveScreens::PreScreenChangeCB() {
    // The main menu is the only screen shown before the player's graphics are all made; the screen coming is current.
    MWin* mwin = GetMWin();
    Game* game = mwin ? mwin->GetGame() : nullptr;
    if (game && GetCurrentScreen() != USER_SCREEN_MAIN_MENU) game->FinishUserGraphics();
}

void DavaveScreens::PostScreenChangeCB(EngUInt32) {
    MWin* mwin = GetMWin();
    if (mwin) mwin->ButtonsChanged();
    Game* game = mwin ? mwin->GetGame() : nullptr;
    // Corner buttons and the lobby layout are left alone until a player is loaded. The window has
    // been told of the button change by then, as that needs no player.
    if (!game || !game->GetUser() || !game->GetUser()->IsLoaded()) return;
    game->UpdateCornerButtons();
    // The lobby's panel and box follow the new screen's layout.
    game->MpLobbyLayoutChanged();
}

void DavaveScreens::PostScreensFinishCB() {
    MWin* mwin = GetMWin();
    Game* game = mwin ? mwin->GetGame() : nullptr;
    if (!game) return;
    if (game->GetMode() == GAME_MODE_TABLE) {
        game->SetClearColour(0);
        game->TurnOffMenuButton(0);
    }
    // A missing or unloaded player skips only the corner buttons. The lobby must still let go of
    // its controls, so there is no early return as in PostScreenChangeCB.
    if (game->GetUser() && game->GetUser()->IsLoaded()) game->UpdateCornerButtons();
    // The lobby screen's controls went with the screens: the panel and chat let go of them.
    game->MpLobbyScreensGone();
    game->RedrawNeeded();
}

// Only graphics are freed: the screen objects stay alive and registered. The modules screens are
// reached through the options set, and either of the two may be null.
void DavaveScreens::DestroyGraphics() {
    if (m_main) m_main->DestroyGraphics();
    if (m_stats) m_stats->DestroyGraphics();
    if (m_players) m_players->DestroyGraphics();
    if (m_awards_screens) m_awards_screens->DestroyGraphics();
    if (m_game_ads) m_game_ads->DestroyGraphics();
    if (m_options_screens && m_options_screens->GetModulesScreens()) {
        m_options_screens->GetModulesScreens()->DestroyGraphics();
    }
}
