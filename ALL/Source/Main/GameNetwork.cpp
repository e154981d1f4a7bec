// GameNetwork.cpp: the game hub's network play: the facade made and removed, its tick first in every frame, and
// the game's answers to it (the account, the sounds, the pre-game screen at a hand-over).
#include <cstring>
#include <new>

#include "Account.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveMp.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "Game.h"
#include "GameScreenCC.h"
#include "Mp.h"
#include "MpGameScreens.h"
#include "MpSounds.h"
#include "Sound.h"
#include "UserClass.h"

namespace {

// Connects the game hub to the network facade: MpSetup fills in the player's details and a table
// of callbacks, creates the facade, and the tick, render and input calls are then passed on to it.
// The callbacks are plain functions, so each gets the Game back through the link's context. Having
// no m_mp means no network play, and the per-frame calls then return at once. Account lookups go
// through one helper that yields null unless a player is loaded. Removal has a fixed order,
// because the table and the screens may still use what the facade owns.
Account* GameAccount(Game* game) {
    UserClass* user = game->GetUser();
    return user && user->IsLoaded() ? user->GetAccount(1) : nullptr;
}

// Answers 0 and leaves the output untouched when there is no account or its user name is empty. A
// null program name is sent as an empty string.
char GetAccountCB(void* context, MpAccountInfo* out) {
    Account* account = GameAccount((Game*)context);
    if (!account || !account->GetRecord()->user_name[0]) return 0;
    out->connected = account->IsConnected();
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

// The result is that of GameScreensGoto: 0 when the pre-game screen is not registered, and the
// current screen then stays.
char GoToPreGameScreenCB(Mp*, void* context) {
    Game* game = (Game*)context;
    DebugGameInfo(game->GetName(), "%s: .", __PRETTY_FUNCTION__);
    return GameScreensGoto(game->GetMWin(), PRE_MP_GAME_SCREEN_ID);
}

}  // namespace

// Hands the facade's pre-game control to the setup function registered with the hub, along with
// that function's own context. Without either a control or a setup function it logs and returns 0.
char Game::MpSetupPreMpGame(Mp* mp) {
    MpPreGameControl* control = mp ? mp->GetMpPreGameControl(1) : nullptr;
    if (!control || !m_mp_pre_game_setup) {
        DebugGameError(GetName(), __PRETTY_FUNCTION__, "No pre-game screen.");
        return 0;
    }
    return m_mp_pre_game_setup(this, control, m_mp_pre_game_context);
}

char Game::MpSetup(char game_type, const char* room, char go_to_lobby) {
    Account* account = GameAccount(this);
    if (!account) {
        DebugGameError(GetName(), __PRETTY_FUNCTION__, "No account.");
        return 0;
    }
    // The hub holds a single facade, so one that is still there is logged and fully removed before
    // its pointer is overwritten.
    if (m_mp) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_ALSU);
        MpRemove();
    }
    // GameAccount above gave an account only because a player is loaded, so the options and the
    // record read here are that player's.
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
    d.extra_info[0] = 'C';
    if (m_awards) m_awards->FillUserExtraInfo(d.extra_info, 1);
    // Written after the awards have filled the block, so the text ends at index 9 at the latest,
    // whatever they put there.
    d.extra_info[9] = 0;
    d.verified = account->IsConnected() && account->GetRecord()->verified;
    d.server_ip = options->mp_options.server_ip;
    d.min_players = 2;
    d.max_players = 4;
    d.notify_online = (char)options->mp_options.show_coming_online;
    d.notify_offline = (char)options->mp_options.show_going_offline;
    MpGameLink link;
    memset(&link, 0, sizeof(link));
    link.context = this;
    link.game_name = GetName();
    link.get_account = &GetAccountCB;
    // Lambdas without captures convert to plain function pointers; everything they need has to
    // come in through the context argument.
    link.network_game_has_been_finished = [](void* c, const char* r, int type) -> char {
        Account* a = GameAccount((Game*)c);
        return a ? a->NetworkGameHasBeenFinished(r, (EngInt8)type) : 0;
    };
    link.play_sound = [](void* c, int type) {
        Game* game = (Game*)c;
        // The facade counts its sounds from 0 and the game's slots for them start at 24, so type 0
        // plays slot 24 and type 9 plays slot 33.
        if (game->GetSounds()) MpSoundsPlaySound(game, game->GetSounds(), SOUNDS_FIRST_NETWORK + type);
    };
    link.network_control_destroyed = [](void* c) { DebugGameInfo(((Game*)c)->GetName(), "Network control removed."); };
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
    // A facade that could not set itself up is deleted and the pointer cleared, so the tick,
    // render and input calls see no network game. Deleting null after a failed allocation does
    // nothing.
    if (!m_mp || !m_mp->IsOk()) {
        delete m_mp;
        m_mp = nullptr;
        return 0;
    }
    // The lobby screens join with the lobby controller; until then network play starts at a hand-over.
    (void)go_to_lobby;
    return 1;
}

char Game::MpTick() {
    if (!m_mp) return 0;
    // A 1 from the facade's tick is passed straight to the caller, and the network screens are not
    // ticked in that frame.
    if (m_mp->Tick()) return 1;
    if (m_mp->GetMpPreGameControl(1)) {
        MpGameScreens* net = NetScreens(this);
        if (net) net->Tick();
        // The chat fades and the overlay follows the connections: no still frames while a network game runs.
        m_redraw_needed = 1;
    }
    return 0;
}

void Game::MpRender() {
    if (m_mp) m_mp->Render();
}

char Game::MpProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) {
    return m_mp ? m_mp->ProcessInput(type, parm1, parm2) : 0;
}

void Game::MpRemove() {
    DebugGameInfo(GetName(), "Removing...");
    MpDestroyAll();
    DebugGameInfo(GetName(), "done.");
}

// Does nothing without a facade, so it can be called again after a removal. The table's network
// game is stopped first, while the facade still exists.
void Game::MpDestroyAll() {
    if (!m_mp) return;
    if (m_davave && m_davave->GetDavaveMp()) m_davave->GetDavaveMp()->StopGame();
    // The chat and the screens let go of the control before the facade deletes it.
    if (NetScreens(this)) NetScreens(this)->EndNetworkGame();
    delete m_mp;
    m_mp = nullptr;
}

char Game::StartNewNetworkGame() {
    // The table is entered only once the new game is set up; a failed setup returns 0 and leaves
    // the current screen.
    if (!m_davave->SetupNewGame(DAVAVE_GAME_NETWORK)) return 0;
    return EnterTable();
}
