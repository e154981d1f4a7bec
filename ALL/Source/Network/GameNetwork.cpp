// GameNetwork.cpp: the game hub's network play: the facade made and removed (three ticks after the lobby
// controller went), its tick first in every frame, the computer's sleep, and the game's answers to the facade
// and the lobby controller (the account, the screens, the sounds, the pre-game screen at a hand-over).
#include <cstring>
#include <new>

#include "Account.h"
#include "AccountService.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveMp.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "DavaveScreensLink.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "Game.h"
#include "GameScreenCC.h"
#include "HelpControl.h"
#include "MWin.h"
#include "Mp.h"
#include "MpGameScreens.h"
#include "MpOptionsControl.h"
#include "MpScreens.h"
#include "MpSounds.h"
#include "NetworkControl.h"
#include "PreMpGameControl.h"
#include "Sound.h"
#include "UserClass.h"

namespace {

// Connects the game hub to its network facade, m_mp. MpSetup fills in the player's details and a
// table of callbacks, builds the facade from them and hooks up the options screen and the chat
// sound; MpDestroyAll undoes this. The callbacks receive the Game as a context pointer and lead
// back into its methods, while many Game methods here pass a call on to the facade or the lobby
// controller and do nothing when there is none. m_mp_remove_countdown lets a removal happen later,
// from MpTick, rather than inside a callback.
Account* GameAccount(Game* game) {
    UserClass* user = game->GetUser();
    return user && user->IsLoaded() ? user->GetAccount(1) : nullptr;
}

// Gives the facade the account as it is at the time of the call. Returns 0 with out untouched when
// no loaded user has an account; a null program name becomes an empty one.
char GetAccountCB(void* context, MpAccountInfo* out) {
    Account* account = GameAccount((Game*)context);
    if (!account) return 0;
    // A player without an online account still names the program to the lobby; only a named, set-up account is
    // connected.
    out->connected = account->GetRecord()->user_name[0] && account->IsConnected();
    EngSafeStrcpy(out->name, account->GetRecord()->user_name, sizeof(out->name));
    EngSafeStrcpy(out->country, account->GetRecord()->country_code, sizeof(out->country));
    EngSafeStrcpy(out->program, account->GetProgramName() ? account->GetProgramName() : "", sizeof(out->program));
    return 1;
}

char SetupPreGameCB(Mp* mp, void* context) {
    return ((Game*)context)->MpSetupPreMpGame(mp);
}

// The network game's layer of the game (chat, overlay), reached through the screen set.
MpGameScreens* NetScreens(void* context) {
    Game* game = (Game*)context;
    return game && game->GetScreens() ? game->GetScreens()->GetMpGameScreens() : nullptr;
}

// Whether a chat is on screen for its sound: the lobby's chat area (also while a text is edited there) or a
// network game's chat.
char ChatShownCB(void* context) {
    Mp* mp = ((Game*)context)->GetMp();
    return mp && mp->AreWeInChatArea(1);
}

char GoToPreGameScreenCB(Mp*, void* context) {
    return ((Game*)context)->MpGoToPreMpGameScreenCB();
}

void PlaySoundCB(void* context, int type) {
    Game* game = (Game*)context;
    if (game->GetSounds()) MpSoundsPlaySound(game, game->GetSounds(), SOUNDS_FIRST_NETWORK + type);
}

// The facade is passed in as mp, so this also works while the game's own m_mp is still unassigned.
// The result is null when memory runs out, which MpSetup finds through GetNetworkControl.
MpLobbyControl* CreateLobbyControlCB(Mp* mp, void* context) {
    Game* game = (Game*)context;
    NetworkControlSetup setup;
    memset(&setup, 0, sizeof(setup));
    setup.go_to_screen = [](char lobby, char options, void* c) { ((Game*)c)->MpGoToScreenCB(lobby, options); };
    setup.can_login_now = [](void* c) { return ((Game*)c)->MpCanUseLoginNowCB(); };
    setup.options_done = [](void* c) { ((Game*)c)->MpOnlineOptionsDoneCB(); };
    setup.play_sound = [](int sound, void* c) { PlaySoundCB(c, sound); };
    setup.context = game;
    setup.draw_awards = [](const Dimension* cell, const char* extra_info, int length, void* c) {
        ((Game*)c)->MpDrawAwardsCB(cell, extra_info, length);
    };
    setup.awards_context = game;
    setup.main_screen_id = MAIN_SCREEN_ID;
    setup.options_screen_id = OPTIONS_SCREEN_ID;
    setup.port = game->GetUserOptions()->mp_options.port;
    setup.old_protocol = 0;
    memcpy(setup.switches, mp->Details()->network_control_debug, sizeof(setup.switches));
    return new (std::nothrow) NetworkControl(game, mp, &setup);
}

// The network options screen reaches the running lobby controller through the game; null lets it go.
void InstallOptionsLobby(Game* game, char on) {
    MpGameScreens* net = NetScreens(game);
    MpOptionsCC* options = net ? net->GetMpOptionsCC() : nullptr;
    if (!options) return;
    if (!on) {
        options->SetLobby(nullptr);
        return;
    }
    MpOptionsLobby lobby;
    memset(&lobby, 0, sizeof(lobby));
    lobby.context = game;
    // The four functions that need the controller ask the game for it at the time of the call
    // instead of keeping a pointer, so after the facade has gone they find null and report 0 or do
    // nothing.
    lobby.is_user_logged_in = [](void* c) -> char {
        NetworkControl* nc = ((Game*)c)->GetNetworkControl();
        return nc && nc->IsUserLoggedIn();
    };
    lobby.logout = [](void* c) {
        if (NetworkControl* nc = ((Game*)c)->GetNetworkControl()) nc->Logout();
    };
    lobby.login = [](void* c) {
        if (NetworkControl* nc = ((Game*)c)->GetNetworkControl()) nc->Login();
    };
    lobby.port_changed_from_options = [](void* c, EngUInt16 port) {
        if (NetworkControl* nc = ((Game*)c)->GetNetworkControl()) nc->PortChangedFromOptions(port);
    };
    lobby.online_options_done = [](void* c) { ((Game*)c)->MpOnlineOptionsDoneCB(); };
    lobby.update_mp_system_variables = [](void* c) { NetworkControlUpdateMpSystemVariables((Game*)c); };
    options->SetLobby(&lobby);
}

// The diagnostic switches handed to the facade: its own log, the lobby controller's ten, the address lookup's
// and the STUN log.
const char kSwitches[13] = {0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1};

}  // namespace

char Game::MpSetupPreMpGame(Mp* mp) {
    MpPreGameControl* control = mp ? mp->GetMpPreGameControl(1) : nullptr;
    if (!control || !m_mp_pre_game_setup) {
        DebugGameError(GetName(), __PRETTY_FUNCTION__, "No pre-game screen.");
        return 0;
    }
    // The network screens (installed by SetGui) bind themselves and a chat to the control.
    return m_mp_pre_game_setup(this, control, m_mp_pre_game_context);
}

// Builds the network play for one game type and room. Returns 0 with m_mp null when there is no
// account or the facade or its lobby controller could not be made; a facade already there is
// removed first and is gone even if the new one fails.
char Game::MpSetup(char game_type, const char* room, char go_to_lobby) {
    DebugGameInfo(GetName(), "Starting [%s,%d]...", room ? room : "", (int)game_type);
    // A countdown left from an earlier facade would otherwise make MpTick remove the new one.
    m_mp_remove_countdown = 0;
    if (m_mp) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_ALSU);
        MpRemove();
    }
    Account* account = GameAccount(this);
    if (!account) {
        DebugGameError(GetName(), __PRETTY_FUNCTION__, "No account.");
        return 0;
    }
    account->SetCurrentRoomAndGameType(room ? room : "", (EngInt8)game_type);
    UserOptions* options = GetUserOptions();
    UserInfo* info = GetUserInfo();
    MpDetails d;
    memset(&d, 0, sizeof(d));
    d.game_type = game_type;
    EngSafeStrcpy(d.game_id, "ZododoZ1", sizeof(d.game_id));
    d.version = 2.7f;
    EngSafeStrcpy(d.room, room ? room : "", sizeof(d.room));
    d.user_id = (MpUserID)info->user_id;
    EngSafeStrcpy(d.name, info->name, sizeof(d.name));
    EngSafeStrcpy(d.country, info->country_code, sizeof(d.country));
    // "C", seven "X", then the award text from position 8 on.
    memcpy(d.extra_info, "CXXXXXXX", 8);
    if (m_awards) m_awards->FillUserExtraInfo(d.extra_info, 8);
    // The eight letters were copied without a terminator and FillUserExtraInfo writes after them,
    // so the last byte is set here to bound the text.
    d.extra_info[sizeof(d.extra_info) - 1] = 0;
    // All three must hold: a player with a name and the verified mark but no connection counts as
    // not verified.
    d.verified = account->GetRecord()->user_name[0] && account->IsConnected() && account->GetRecord()->verified;
    // The stored address is forced to end inside its field.
    options->mp_options.server_ip[sizeof(options->mp_options.server_ip) - 1] = 0;
    // This is a pointer into the user's options, not a copy, so those options must outlive its
    // use.
    d.server_ip = options->mp_options.server_ip;
    d.min_players = 2;
    d.max_players = 4;
    d.notify_online = (char)options->mp_options.show_coming_online;
    d.notify_offline = (char)options->mp_options.show_going_offline;
    d.debug = kSwitches[0];
    // Entries 1 to 10 go to the lobby controller; its array has to be ten long, since 11 and 12
    // are taken separately below.
    memcpy(d.network_control_debug, kSwitches + 1, sizeof(d.network_control_debug));
    d.address_debug_level = kSwitches[11];
    d.stun_debug = kSwitches[12];
    // Rated games are played in the account's session on the web service.
    if (game_type == GAME_NETWORK_COMPETITIVE || game_type == GAME_NETWORK_CASUAL) Account_GetSessionId(d.session);
    MpGameLink link;
    memset(&link, 0, sizeof(link));
    // The Game travels as a bare pointer and comes back as an argument of the functions below, so
    // it has to outlive the facade.
    link.context = this;
    link.game_name = GetName();
    link.get_account = &GetAccountCB;
    link.network_game_has_been_finished = [](void* c, const char* r, int type) -> char {
        Account* a = GameAccount((Game*)c);
        return a ? a->NetworkGameHasBeenFinished(r, (EngInt8)type) : 0;
    };
    link.ensure_session = [](void* c) -> char {
        Account* a = GameAccount((Game*)c);
        return a && a->GetRecord()->user_name[0] ? Account_EnsureSession(a->GetRecord()->user_name) : 0;
    };
    link.play_sound = &PlaySoundCB;
    link.create_lobby_control = &CreateLobbyControlCB;
    link.network_control_destroyed = [](void* c) { ((Game*)c)->MpNetworkControlDestroyedCB(); };
    link.setup_pre_game = &SetupPreGameCB;
    link.go_to_pre_game_screen = &GoToPreGameScreenCB;
    link.render_external = [](Mp*, void* c) {
        if (NetScreens(c)) NetScreens(c)->Render();
    };
    link.process_input_external = [](Mp*, void* c, EngDesktopInputType type, EngInputParm1 p1,
                                     EngInputParm2 p2) -> char {
        return NetScreens(c) && NetScreens(c)->ProcessInput(type, p1, p2);
    };
    link.chat_state = [](Mp*, void* c, char any) -> char { return NetScreens(c) && NetScreens(c)->ChatState(any); };
    m_mp = new (std::nothrow) Mp(&link, &d);
    // The order matters: GetNetworkControl reads m_mp, so the pointer is tested first. A facade
    // without a lobby controller counts as a failure and is deleted at once.
    if (!m_mp || !m_mp->IsOk() || !GetNetworkControl()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        delete m_mp;
        m_mp = nullptr;
        return 0;
    }
    // A removal asked for since the first clearing, such as by MpNetworkControlDestroyedCB while
    // the old facade was deleted, must not hit the new one.
    m_mp_remove_countdown = 0;
    InstallOptionsLobby(this, 1);
    MpSoundsSetChatShownQuery(&ChatShownCB, this);
    DebugGameInfo(GetName(), "Done.");
    if (go_to_lobby) {
        DebugGameInfo(GetName(), "Going to lobby.");
        GameScreensGoto(m_mwin, MP_NETWORK_SCREEN_ID);
    }
    return 1;
}

int Game::GetNetworkGameKind() const {
    return m_mp ? (int)(EngUInt8)m_mp->Details()->game_type : GAME_NETWORK_NONE;
}

NetworkControl* Game::GetNetworkControl() const {
    // The cast holds because CreateLobbyControlCB makes nothing but a NetworkControl.
    return m_mp ? (NetworkControl*)m_mp->GetNetworkControl(1) : nullptr;
}

char Game::MpIsLobbyLoggedIn() const {
    NetworkControl* nc = GetNetworkControl();
    return nc && nc->IsUserLoggedIn();
}

void Game::MpShowLobbyButton() {
    if (NetworkControl* nc = GetNetworkControl()) nc->ShowButton(1, 1);
}

void Game::MpLobbyLayoutChanged() {
    if (NetworkControl* nc = GetNetworkControl()) nc->ResolutionChanged();
}

void Game::MpLobbyScreensGone() {
    NetworkControl* nc = GetNetworkControl();
    if (!nc) return;
    // The controller lets go of its screen variables before the button and the layout are worked
    // out again.
    nc->ClearScreenVariables();
    nc->ShowButton(1, 1);
    nc->ResolutionChanged();
}

const DavaveScreensMpLink* Game::GetMpScreensLink() const {
    // The table is static, so the returned pointer stays valid after the call.
    static const DavaveScreensMpLink link = {
        [](MWinScreens* screens) -> MpGameScreens* { return new (std::nothrow) MpGameScreens(screens); },
        [](MpGameScreens* mp) -> char { return mp->AddScreens(); },
        [](MpGameScreens* mp) { delete mp; },
        [](MpGameScreens* mp) {
            if (mp->GetPreMpGameCC()) mp->GetPreMpGameCC()->JustLeftRulesScreen();
        },
    };
    return &link;
}

// Returns 1 when the facade's own tick does, and then the game screens are not ticked in this
// frame.
char Game::MpTick() {
    // A countdown of 3 goes to 2, then 1, then 0, and the third tick removes the facade. This
    // stands before the facade's tick, so m_mp is not deleted while that tick is running, and the
    // next line sees it as null.
    if (m_mp_remove_countdown > 0 && --m_mp_remove_countdown == 0) MpRemove();
    if (!m_mp) return 0;
    if (m_mp->Tick()) return 1;
    if (m_mp->GetMpPreGameControl(1)) {
        MpGameScreens* net = NetScreens(this);
        if (net) net->Tick();
        // The chat fades and the overlay follows the connections: no still frames while a network game runs.
        m_redraw_needed = 1;
    }
    return 0;
}

char Game::MpProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) {
    return m_mp ? m_mp->ProcessInput(type, parm1, parm2) : 0;
}

void Game::MpRemove() {
    DebugGameInfo(GetName(), "Removing...");
    m_mp_remove_countdown = 0;
    MpDestroyAll();
    DebugGameInfo(GetName(), "done.");
}

void Game::MultiplayerGameHasBeenEnded() {
    if (m_davave) m_davave->MultiplayerGameHasBeenEnded();
    MpRemove();
}

// The users of the facade are dealt with first: the options screen and the sound query are
// unbound, the running game is stopped, and the facade is deleted last. With no facade it returns
// at once, so a second call does nothing.
void Game::MpDestroyAll() {
    if (!m_mp) return;
    InstallOptionsLobby(this, 0);
    MpSoundsSetChatShownQuery(nullptr, nullptr);
    if (m_davave && m_davave->GetDavaveMp()) m_davave->GetDavaveMp()->StopGame();
    // The chat and the screens let go of the control before the facade deletes it.
    if (NetScreens(this)) NetScreens(this)->EndNetworkGame();
    delete m_mp;
    m_mp = nullptr;
}

void Game::WindowWasMinimized(char minimised) {
    if (m_mp) m_mp->WindowWasMinimized(minimised);
}

void Game::MpSetLobbyTransparency(float alpha) {
    if (NetworkControl* nc = GetNetworkControl()) nc->SetTransparency(alpha);
}

char Game::MpIsAsleep() {
    NetworkControl* nc = GetNetworkControl();
    return nc && nc->IsAsleep();
}

char Game::MpIsChatModeOn() {
    return m_mp && m_mp->IsChatModeOn();
}

void Game::MpRender() {
    if (m_mp) m_mp->Render();
}

// The result speaks for the account's picture alone: it is 1 without an account, and the facade's
// graphics do not affect it.
char Game::MpCreateGraphics() {
    char ok = 1;
    Account* account = GameAccount(this);
    // The picture is made as the player's show type says, as the profile holder made it.
    if (account) ok = account->CreateGraphics((char)account->GetRecord()->avatar_blend_type);
    if (m_mp) m_mp->CreateGraphics();
    return ok;
}

void Game::MpDestroyGraphics() {
    Account* account = GameAccount(this);
    if (account) account->DestroyGraphics();
    if (m_mp) m_mp->DestroyGraphics();
}

void Game::MpWindowWasResized() {
    if (m_mp) m_mp->WindowWasResized();
}

void Game::LocalPlayerSuspendingMpGame(char suspending) {
    MpGameScreens* net = NetScreens(this);
    if (net && net->GetPreMpGameCC()) net->GetPreMpGameCC()->LocalPlayerSuspending(suspending);
}

void Game::LocalPlayerQuittingMpGame() {
    DavaveMp* front = m_davave ? m_davave->GetDavaveMp() : nullptr;
    if (front) front->LocalPlayerLeaving(MPPG_LEFT_PROGRAM_QUIT);
    MpGameScreens* net = NetScreens(this);
    if (net && net->GetPreMpGameCC()) net->GetPreMpGameCC()->LocalPlayerExiting();
}

// Handles a suspension (1) and the return from it (0). m_mp_suspend_memo carries one fact from the
// first to the second: 1 when a lobby login was ended here, 255 otherwise.
void Game::MpGameSuspended(char suspending) {
    if (suspending) {
        m_mp_suspend_memo = 255;
        NetworkControl* nc = GetNetworkControl();
        if (nc && nc->IsUserLoggedIn()) {
            const char on_lobby = m_mwin && m_screens && m_mwin->AreScreensOn() &&
                                  m_screens->GetCurrentScreen() == MP_NETWORK_SCREEN_ID;
            if (on_lobby) GameScreensGoto(m_mwin, MAIN_SCREEN_ID);
            nc->Logout();
            // The controller is ticked by hand straight after the logout, because no frame comes
            // between it and the possible MpRemove below.
            nc->Tick();
            nc->Tick();
            m_mp_suspend_memo = 1;
        }
        const EngUInt32 screen = m_screens ? m_screens->GetCurrentScreen() : 0;
        // Outside a running game, the pre-game screen and the paused-game screen the facade is
        // removed altogether; in those three cases it is kept and the pre-game screen is told of
        // the suspension. The current screen is read after the switch away from the lobby above.
        if (!IsMultiplayerGame() && screen != PRE_MP_GAME_SCREEN_ID && screen != PAUSED_MP_GAME_SCREEN_ID) {
            if (m_mp) MpRemove();
        } else {
            LocalPlayerSuspendingMpGame(1);
        }
        return;
    }
    // With a memo of 1 the login is repeated, provided the controller outlived the suspension;
    // otherwise the pre-game screen is told that the suspension is over.
    if (m_mp_suspend_memo != 1) {
        LocalPlayerSuspendingMpGame(0);
    } else if (GetNetworkControl()) {
        GetNetworkControl()->Login();
    }
    m_mp_suspend_memo = 255;
}

void Game::MpUserIsBeingUnloaded() {
    // Removed while the user is still there, since the facade's callbacks read the account and its
    // details point into the user's options.
    if (m_mp) MpRemove();
    const UserInfo* info = m_user ? m_user->GetInfo() : nullptr;
    MpShutdown(info && info->options.mp_options.close_ports_on_exit ? 1 : 0);
}

void Game::MpGoToScreenCB(char go_to_lobby, char go_to_options) {
    DebugGameInfo(GetName(), "(%d,%d)", go_to_lobby, go_to_options);
    if (IsMultiplayerGame()) {
        DebugGameInfo(GetName(), "Got go to screen request during a MP game (%d,%d)", go_to_lobby, go_to_options);
    }
    if (!m_mwin || !m_screens) return;
    if (!m_mwin->AreScreensOn()) {
        DebugGameInfo(GetName(), "Returning to main menu.");
        MenuReturnToMainMenu();
    }
    // Going to a screen that is already current is skipped. With both flags set the lobby opens
    // first and the options follow, so the options end up current.
    if (go_to_lobby && m_screens->GetCurrentScreen() != MP_NETWORK_SCREEN_ID) {
        GameScreensGoto(m_mwin, MP_NETWORK_SCREEN_ID);
    }
    if (go_to_options && m_screens->GetCurrentScreen() != MP_OPTIONS_SCREEN_ID) {
        GameScreensGoto(m_mwin, MP_OPTIONS_SCREEN_ID);
    }
}

char Game::MpCanUseLoginNowCB() {
    if (IsMultiplayerGame()) return 0;
    // Without the GUI (a hub without a window) nothing on screen stands in the way.
    if (!m_mwin || !m_screens) return 1;
    return MpScreensCanUserLoginNow(this);
}

void Game::MpOnlineOptionsDoneCB() {
    if (m_mwin && m_screens && m_mwin->AreScreensOn()) {
        m_screens->GoBack();
    } else {
        HelpDoneCB(this);
    }
}

// A player on the lobby or the network options screen is sent to the main menu, as the controller
// behind both is gone. The facade is not deleted here, since the call comes from its side; its
// removal is requested instead.
void Game::MpNetworkControlDestroyedCB() {
    if (m_mwin && m_screens && m_mwin->AreScreensOn()) {
        const EngUInt32 screen = m_screens->GetCurrentScreen();
        if (screen == MP_NETWORK_SCREEN_ID || screen == MP_OPTIONS_SCREEN_ID) {
            DebugGameInfo(GetName(), "Going back to main screen");
            MenuReturnToMainMenu();
        }
    }
    MpRequestRemoval();
}

void Game::MpDrawAwardsCB(const Dimension* cell, const char* extra_info, int length) {
    if (m_awards) m_awards->DrawAwardsFromUserInfo(cell, extra_info, length);
}

char Game::MpGoToPreMpGameScreenCB() {
    DebugGameInfo(GetName(), "%s: .", __PRETTY_FUNCTION__);
    return GameScreensGoto(m_mwin, PRE_MP_GAME_SCREEN_ID);
}

char Game::StartNewNetworkGame() {
    // m_davave must exist here. A setup that fails ends before EnterTable, so the table is not
    // entered without a game.
    if (!m_davave->SetupNewGame(DAVAVE_GAME_NETWORK)) return 0;
    return EnterTable();
}
