// Davave.cpp: the table controller's life and game: a new game with its server and clients, the services the rules
// engine asks of the table, message routing, the frame's state machine and the seats' marks and status line.
#include "Davave.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "Cards.h"
#include "DavaveMp.h"
#include "Effects2.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngRandom.h"
#include "Game.h"
#include "GameClient.h"
#include "GameServer.h"
#include "GameTime.h"
#include "Misc.h"
#include "Mp.h"
#include "Passing.h"
#include "Players.h"
#include "Playing.h"
#include "RulesOfGame.h"
#include "Scores.h"
#include "Sound.h"
#include "TableScripts.h"

// Builds the parts in the order they depend on each other: plain state first, then the service
// link and the computer link, then the network front and the phases, and last the calls that use
// the phases. The server, the clients and m_vars stay null until SetupNewGame makes a game.
Davave::Davave(Game* game)
    : m_game(game),
      m_cards(game ? game->GetCards() : nullptr),
      m_status_width(0),
      m_seat_screen(),
      m_pass_screen(),
      m_message(),
      m_next_deal_time(0),
      m_deck_angle(0),
      m_deck_x(0),
      m_deck_y(0),
      m_game_over_pending(0),
      m_versions_incompatible(0),
      m_server(nullptr),
      m_stopping_animations(0),
      m_vars(nullptr),
      m_local_player(0),
      m_all_hands_face_up(0),
      m_layout_flag(1),
      m_cursor{0, 0},
      m_other_cards_face_up(0) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(m_cards != nullptr, __PRETTY_FUNCTION__, "No cards");
    DavaveTableStateClear(&m_state);
    memset(m_clients, 0, sizeof(m_clients));
    memset(m_log_timers, 0, sizeof(m_log_timers));
    memset(&m_effects_state, 0, sizeof(m_effects_state));
    m_saved_game_path[0] = 0;
    m_group_name[0] = 0;
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        m_pictures[i] = nullptr;
        m_picture_owned[i] = 0;
        m_picture_person[i] = -1;
        m_picture_pos[i] = {0, 0, 0};
        m_picture_rot[i] = 0;
        m_hand_offsets[i] = {0, 0};
    }
    // The link stores only this pointer and functions that read the members when they are called,
    // so it can be filled before the phases and the server exist.
    SetupTableLink();
    TableComputerFillPlainLink(this, &m_computer);
    m_computer_installed = 0;
    // A null here is tolerated, unlike the phases below: ChooseComputerPlayer checks the pointer
    // and falls back to the plain link.
    m_table_scripts = new (std::nothrow) TableScripts(this);
    m_mp = nullptr;
    memset(&m_mp_rules, 0, sizeof(m_mp_rules));
    CreateNetworkFront();
    m_passing = new (std::nothrow) Passing(game, this);
    DebugAssertAlt(m_passing != nullptr, __PRETTY_FUNCTION__, "No memory (pass_cards)");
    m_playing = new (std::nothrow) Playing(game, this);
    DebugAssertAlt(m_playing != nullptr, __PRETTY_FUNCTION__, "No memory (playing)");
    m_scores = new (std::nothrow) ScoresClass(game, this);
    DebugAssertAlt(m_scores != nullptr, __PRETTY_FUNCTION__, "No memory (scores)");
    m_effects = new (std::nothrow) Effects2(game, this);
    DebugAssertAlt(m_effects != nullptr, __PRETTY_FUNCTION__, "No memory (effects2)");
    InitCardGroups();
    // Calls into m_passing and m_playing without a check, so it has to stay below the creation of
    // both.
    UpdateTimeVars();
}

Davave::~Davave() {
    // The server and the clients go first because their link calls back into this object,
    // including m_passing and m_playing, which are deleted further down.
    EndGame();
    delete m_table_scripts;
    m_table_scripts = nullptr;
    delete m_mp;
    m_mp = nullptr;
    delete m_passing;
    delete m_playing;
    delete m_scores;
    delete m_effects;
    m_passing = nullptr;
    m_playing = nullptr;
    m_scores = nullptr;
    m_effects = nullptr;
    DestroyPlayerTextures();
    m_status_tex.Destroy();
}

// The services the server and the clients ask of the table.
void Davave::SetupTableLink() {
    // Clearing first leaves a null pointer in any service that is not filled in below.
    memset(&m_link, 0, sizeof(m_link));
    m_link.context = this;
    // The lambdas capture nothing, so they convert to plain function pointers; the table comes
    // back to each of them as the context argument c.
    m_link.get_ai_player_for_player = [](void* c, int seat, const GameServerVars* vars) {
        return (const AiPlayer*)((Davave*)c)->GetAIPlayerForPlayer(seat, vars);
    };
    m_link.ready_to_start_dealing = [](void* c) { ((Davave*)c)->ReadyToStartDealing(); };
    // Checks the range itself and gives null without logging. It does not need m_vars, unlike
    // GetGameClient, so it also works while a game is still being set up.
    m_link.get_game_client = [](void* c, int seat) -> GameClient* {
        Davave* d = (Davave*)c;
        return seat >= 0 && seat < DAVAVE_MAX_SEATS ? d->m_clients[seat] : nullptr;
    };
    m_link.setup_game_client_for_computer_player_replacing_mp_opp = [](void* c, int seat) -> char {
        return ((Davave*)c)->SetupGameClientForComputerPlayerReplacingMpOpp(seat);
    };
    m_link.send_message_to_mp_opp = [](void* c, int seat, int id, const void* data, int size) {
        return ((Davave*)c)->SendMessageToMpOpp(seat, id, data, size);
    };
    m_link.game_is_over = [](void* c) { ((Davave*)c)->GameIsOver(); };
    m_link.get_game_server = [](void* c) { return ((Davave*)c)->m_server; };
    m_link.send_message_from_game_client_to_game_server = [](void* c, int seat, int id, const void* data, int size) {
        return ((Davave*)c)->SendMessageFromGameClientToGameServer(seat, id, data, size);
    };
    m_link.get_local_player_number = [](void* c) -> int { return ((Davave*)c)->m_local_player; };
    m_link.get_client_state = [](void* c) -> int { return ((Davave*)c)->m_state.client_state; };
    m_link.set_versions_incompatible = [](void* c, char value) { ((Davave*)c)->m_versions_incompatible = value; };
    m_link.server_vars_about_to_be_updated = [](void* c) { return ((Davave*)c)->ServerVarsAboutToBeUpdated(); };
    m_link.update_state_from_server_vars = [](void* c, char forced) {
        return ((Davave*)c)->UpdateStateFromServerVars(forced);
    };
    m_link.incoming_need_cards_passed = [](void* c, const GsMsgNeedCardsPassed* msg) {
        ((Davave*)c)->m_passing->IncomingNeedCardsPassedMsgFromServer(msg);
    };
    m_link.incoming_need_card_played = [](void* c, const GsMsgNeedCardPlayed* msg) {
        ((Davave*)c)->m_playing->IncomingNeedCardPlayedMsgFromServer(msg);
    };
    m_link.incoming_need_shoot_type = [](void* c, int seat) {
        ((Davave*)c)->m_playing->IncomingNeedShootTypeMsgFromServer(seat);
    };
    // The seat argument is dropped: the answer comes from the playing phase alone.
    m_link.should_be_getting_card_played_msg = [](void* c, int) {
        return ((Davave*)c)->m_playing->ShouldBeGettingCardPlayedMsg();
    };
    m_link.is_playing_at_end = [](void* c) { return ((Davave*)c)->m_playing->IsAtEnd(); };
}

// Copies the caller's link, so the struct itself need not outlive the call. The installed flag
// keeps ChooseComputerPlayer from replacing it. Null puts the plain link in place at once; the
// scripts get their chance again the next time ChooseComputerPlayer runs.
void Davave::SetComputerLink(const TableComputerLink* link) {
    m_computer_installed = link ? 1 : 0;
    if (link) {
        m_computer = *link;
    } else {
        TableComputerFillPlainLink(this, &m_computer);
    }
}

// Runs before the server of a game against the computer is made. The scripts are used if they
// exist and accept these rules. Otherwise the plain link is filled in again, because m_computer
// may still hold the scripts' link from the game before.
void Davave::ChooseComputerPlayer(const GameRules* rules) {
    if (m_computer_installed) return;
    if (m_table_scripts && m_table_scripts->Setup(rules)) {
        m_table_scripts->FillComputerLink(&m_computer);
    } else {
        TableComputerFillPlainLink(this, &m_computer);
    }
}

// Can be called at any time, also twice or on a half-made game, since deleting null does nothing.
// Pointers fetched earlier through GetVars, GetGameClient or GetGameServer are dead afterwards.
void Davave::DeleteServerAndClients() {
    delete m_server;
    m_server = nullptr;
    for (GameClient*& client : m_clients) {
        delete client;
        // The loop variable is a reference, so this empties the slot in m_clients itself.
        client = nullptr;
    }
    // m_vars belongs to the local player's client, which has just been deleted, so it must not
    // outlive it.
    m_vars = nullptr;
}

// Makes the server, then one client per seat, then names the players, and with deal set begins the
// game. A failure returns 0 and leaves whatever was already made; SetupNewGame then cleans up
// through AbortGame.
char Davave::SetupComputerGame(char deal) {
    const UserOptions* options = m_game->GetUserOptions();
    const int n = options->players.num_players;
    // The count comes from the options and drives the loops over m_clients, which has
    // DAVAVE_MAX_SEATS slots, so nothing may be built before it has been checked.
    if (n < 1 || n > DAVAVE_MAX_SEATS) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad num players %d.", n);
        return 0;
    }
    m_local_player = 0;
    const GameRules* rules = RulesGetGameRules(m_game);
    ChooseComputerPlayer(rules);
    m_server = new (std::nothrow) GameServer(rules, &m_link);
    if (!m_server) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No memory (GS).");
        return 0;
    }
    // The call with null only asks whether a fixed seed is set; the second call fetches it. The
    // server has to know the seed before NewGame below.
    if (m_game->GetDealSeedForTest(nullptr)) {
        EngUInt32 seed = 0;
        m_game->GetDealSeedForTest(&seed);
        m_server->SetDealSeed(1, seed);
    }
    if (!m_server->Setup((EngInt8)n, m_local_player)) {
        return 0;
    }
    // Every seat gets a client here, the computer seats too, because all of them are played on
    // this machine. In a network game a remote seat has none.
    for (int seat = 0; seat < n; seat++) {
        m_clients[seat] = new (std::nothrow) GameClient(rules, m_game->GetName(), &m_link, (EngInt8)seat);
        if (!m_clients[seat]) {
            DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No memory (GC).");
            return 0;
        }
    }
    // The table reads the game through the local client's vars, not the server's. From here on
    // m_vars is set, which many methods take as the sign that a game exists.
    m_vars = m_clients[m_local_player]->GetVarsForEdit();
    for (int seat = 0; seat < n; seat++) {
        const char local = seat == m_local_player;
        // Only the local seat, seat 0 in this kind of game, passes a name and an id; the other
        // seats pass null and 0.
        if (!m_server->SetupPlayer((EngInt8)seat, 0, local ? m_game->GetPlayerName() : nullptr,
                                   local ? m_game->GetPlayerId() : 0, 0)) {
            return 0;
        }
    }
    // A resumed game takes its state whole from the saved game before any seat asks the server for one.
    if (!deal) return 1;
    if (!m_server->NewGame()) {
        return 0;
    }
    // The clients are set up only once NewGame has succeeded, so that the server has a game to
    // give them.
    for (int seat = 0; seat < n; seat++) {
        m_clients[seat]->Setup();
    }
    return 1;
}

// Drops the old game, resets the table and builds the new one by type. When it returns 0,
// AbortGame has already deleted the parts, gone back to the main menu and told the player, so the
// caller has nothing left to clean up.
char Davave::SetupNewGame(int type, char deal) {
    DebugGameInfo(m_game->GetName(), "H> Setting up new game (%d).", type);
    DeleteServerAndClients();
    DavaveTableStateClear(&m_state);
    // A reason shown for a card clicked in the game before belongs to that game.
    m_message[0] = 0;
    // No deal is under way yet, so the stage starts as done; this has to follow the clearing of
    // m_state above.
    m_state.dealing_stage = DAVAVE_DEALING_DONE;
    InitCardGroups();
    TurnOffAnyEffects();
    // Set before the game is built because GetCompPersonForPlayer and
    // SendMessageFromGameClientToGameServer decide by it, and they can be reached through the link
    // during the set-up.
    m_state.game_type = (EngUInt8)type;
    m_state.client_state = TABLE_CLIENT_UNSET;
    m_game_over_pending = 0;
    m_next_deal_time = 0;
    if (type == DAVAVE_GAME_COMPUTER) {
        if (!SetupComputerGame(deal)) {
            AbortGame();
            return 0;
        }
    } else if (type == DAVAVE_GAME_NETWORK) {
        if (!SetupNetworkGame()) {
            AbortGame();
            return 0;
        }
    } else {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad game type %d.", type);
        AbortGame();
        return 0;
    }
    LoadPlayerTextures(0);
    m_deck_x = m_deck_y = 0;
    m_scores->ResetForNewGame();
    return 1;
}

// Deletes the game before leaving for the menu. It does not reset m_state itself; the next
// SetupNewGame does that.
void Davave::AbortGame() {
    DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Aborting game.");
    DeleteServerAndClients();
    m_game->ReturnToMainMenu();
    m_game->ShowPopupMessage("Sorry",
                             "The game had to be aborted.\n\nCheck the logs in the \"About\" screen for more information.");
}

void Davave::EndGame() {
    // m_vars only decides whether the end is logged. The deletion runs regardless, since a set-up
    // that failed early can leave a server without vars.
    if (m_vars) {
        DebugGameInfo(m_game->GetName(), "H> Ending game.");
    }
    DeleteServerAndClients();
}

// Resets the card groups, the game type and the game's multiplayer flag, but does not delete the
// server and the clients; EndGame or the next SetupNewGame does.
void Davave::MultiplayerGameHasBeenEnded() {
    InitCardGroups();
    m_state.game_type = DAVAVE_GAME_NONE;
    m_game->SetSettingUpOrPlayingMultiplayerGameVar(0);
}

// Reached through m_link, so the caller may be the server or a client in the middle of its own
// work. It therefore only sets a flag and deletes nothing. A second call is noted and ignored
// until SetupNewGame clears the flag.
void Davave::GameIsOver() {
    if (m_game_over_pending) {
        DebugGameNote(0, m_game->GetName(), __PRETTY_FUNCTION__, "Already set.");
        return;
    }
    m_game_over_pending = 1;
}

// Picks the phase by the game's main_state in the vars, not by the table's own client_state.
// Outside passing and playing there is nothing to time out and it returns 0.
char Davave::LocalPlayerTimedOut(char reset) {
    if (m_local_player < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!AreVarsSetup()) {
        return 0;
    }
    if (m_vars->main_state == GS_STATE_PASSING) return m_passing->LocalPlayerTimedOut(reset);
    if (m_vars->main_state == GS_STATE_PLAYING) return m_playing->LocalPlayerTimedOut(reset);
    return 0;
}

// The quiet question: no game simply means no client. GetGameClient treats the same case as an
// error, so ask here first when a seat may be remote or no game may be running.
char Davave::HasGameClient(int seat) {
    if (!m_vars) {
        return 0;
    }
    if (seat < 0 || seat >= m_vars->num_players) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad pnum %d (%d).", seat, m_vars->num_players);
        return 0;
    }
    return m_clients[seat] != nullptr;
}

// Can return null, with a logged error, for a seat that is in the game but has no client on this
// machine.
GameClient* Davave::GetGameClient(int seat) {
    if (!m_vars) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No vars.");
        return nullptr;
    }
    if (seat < 0 || seat >= m_vars->num_players) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad pnum %d (%d).", seat, m_vars->num_players);
        return nullptr;
    }
    if (!m_clients[seat]) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No client %d.", seat);
    }
    return m_clients[seat];
}

// The way from the local client to a server on another machine. It serves network games only, and
// only the seat played here may send.
char Davave::SendMessageFromGameClientToGameServer(int seat, int id, const void* data, int size) {
    // Asking for the server's vars is the one message allowed before m_vars is set, since a client
    // without vars has to be able to request them.
    if (!m_vars && id != GS_MSG_CLIENT_NEEDS_SERVER_VARS) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No vars.");
        return 0;
    }
    if (seat < 0) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad pnum %d.", seat);
        return 0;
    }
    if (seat != m_local_player) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Not from local player (%d,%d).", seat,
                       m_local_player);
        return 0;
    }
    if (seat >= DAVAVE_MAX_SEATS || !m_clients[seat]) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No game client for P%d.", seat);
        return 0;
    }
    if (m_state.game_type != DAVAVE_GAME_NETWORK || !m_mp) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // The size is cast to unsigned below, where -1 would turn into 4294967295.
    if (size < 0) return 0;
    return m_mp->SendMessageToServer((EngUInt8)id, data, (EngUInt32)size);
}

// The opposite direction to SendMessageFromGameClientToGameServer: what the network brings from
// the server goes to the client in the local seat. The local seat number is signed and may be
// negative while no seat is assigned, hence the range check before it is used as an index.
char Davave::IncomingMessageFromGameServerForLocalGameClient(int id, const void* data, int size) {
    if (!m_vars) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No vars.");
        return 0;
    }
    if (m_local_player < 0 || m_local_player >= DAVAVE_MAX_SEATS) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Local player num not setup.");
        return 0;
    }
    if (!m_clients[m_local_player]) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No game client.");
        return 0;
    }
    return m_clients[m_local_player]->IncomingMessageFromGameServer(id, data, size, 0);
}

// The server's way to a person at another machine. The seat must be marked remote and must have no
// client here; a client would mean that the seat is played on this machine.
char Davave::SendMessageToMpOpp(int seat, int id, const void* data, int size) {
    if (!m_vars || seat < 0 || seat >= m_vars->num_players) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad pnum %d (%d).", seat,
                       m_vars ? m_vars->num_players : 0);
        return 0;
    }
    if (m_vars->players[seat].type != GS_PLAYER_REMOTE) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "P%d not mp opp (%d).", seat,
                       m_vars->players[seat].type);
        return 0;
    }
    if (m_clients[seat]) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Should not have a game client for P%d.", seat);
        return 0;
    }
    if (!m_mp || size < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    return m_mp->SendMessageToClient(seat, (EngUInt8)id, data, (EngUInt32)size);
}

// The receiving end at the machine that runs the server.
char Davave::IncomingMessageFromGameClientForGameServer(int seat, int id, const void* data, int size) {
    if (!m_vars) {
        DebugGameNote(0, m_game->GetName(), __PRETTY_FUNCTION__, "No vars yet.");
        // A message that comes before the game is set up is dropped but reported as handled, so
        // the sender's side does not take it for a failure.
        return 1;
    }
    if (!m_server) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No game server.");
        return 0;
    }
    if (seat < 0 || seat >= m_vars->num_players) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad pnum %d (%d).", seat, m_vars->num_players);
        return 0;
    }
    // The seat's type is read from the server's own vars, because m_vars is only the local
    // client's view. Seats that are neither local nor remote, such as computer seats, may not send
    // messages this way.
    const int type = m_server->GetVars()->players[seat].type;
    if (type != GS_PLAYER_LOCAL && type != GS_PLAYER_REMOTE) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad type for P%d (%d).", seat, type);
        return 0;
    }
    return m_server->IncomingMessageFromRemoteGameClient(seat, id, data, size);
}

// Marks one seat, or all of them when seat is negative: 2 changes only seats[2], -1 changes the
// whole array, unused seats included.
void Davave::SetPlayersActive(int seat, int state) {
    m_game->RedrawNeeded();
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        if (seat >= 0 && i != seat) {
            continue;
        }
        m_state.seats[i].highlight = (EngUInt8)state;
    }
    if (state != DAVAVE_SEAT_INACTIVE && (seat == m_local_player || seat < 0)) {
        // The mouse has not moved, but the local player may now act, so the phase looks again at
        // what lies under the cursor.
        MoveMouse(-9999, 0);
    }
}

const AiPlayer* Davave::GetAIPlayerForPlayer(int seat, const GameServerVars* vars) {
    const EngInt8 person = GetCompPersonForPlayer(seat, vars);
    return person >= 0 ? PlayersGetAiPlayer(person) : nullptr;
}

// Goes from seat to person in two steps: the seat's comp_index picks an entry of comp_persons, and
// that entry is the person. With comp_index 2 and comp_persons[2] equal to 3, the result is 3.
// Null vars means the table's own; the server can hand in its vars instead. Returns -1 when any
// step fails, which GetAIPlayerForPlayer turns into null.
EngInt8 Davave::GetCompPersonForPlayer(int seat, const GameServerVars* vars) {
    if (!vars) vars = m_vars;
    if (!vars || seat < 0 || seat >= DAVAVE_MAX_SEATS) {
        return -1;
    }
    const int index = vars->players[seat].comp_index;
    if (index < 0 || index > 4) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad comp person index %d for pnum %d.", index, seat);
        return -1;
    }
    const GamePlayers* players = &m_game->GetUserOptions()->players;
    // In a running network game the persons come from the network front's list, not from this
    // player's own options, which may name others.
    if (m_state.game_type == DAVAVE_GAME_NETWORK && m_mp && m_mp->IsGameRunning()) players = m_mp->GetCompPlayers();
    const int person = players->comp_persons[index];
    if (person < 0 || person >= PLAYERS_NUM_AI_PLAYERS) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad comp person %d for player %d (index:%d).", person,
                       seat, index);
        return -1;
    }
    return (EngInt8)person;
}

char Davave::IsHandFaceUp(int seat) const {
    return m_all_hands_face_up || seat == m_local_player;
}

// Tests the stored cursor point, which is in table coordinates rather than screen pixels. Returns
// -1 for no group; callers take 0 and above as a card.
int Davave::GetCardNumberInGroupThatCursorIsOver(CardGroup* group) {
    if (!group) {
        return -1;
    }
    return group->GetCardNumberThatPointIsInside(m_cursor.x, m_cursor.y);
}

// An x of -9999 means that the mouse stayed where it was: m_cursor is kept, y is ignored and only
// the phase is told. If the screen point cannot be projected onto the table, the last good point
// also stays in use.
void Davave::MoveMouse(int x, int y) {
    if (x != -9999) {
        float tx = 0, ty = 0;
        if (m_cards->Get3dPointUnderCursor(x, y, 0, &tx, &ty)) {
            m_cursor = {tx, ty};
        }
    }
    if (m_state.client_state == TABLE_CLIENT_PASSING) {
        m_passing->MoveMouse();
    } else if (m_state.client_state == TABLE_CLIENT_PLAYING) {
        m_playing->MoveMouse(0);
    }
}

// The current phase gets the press first. One it does not use may bring up the menu button
// instead.
void Davave::MouseButtonPressed(int button, char pressed) {
    // While a network game's connection is lost or a player has gone away, a press would play into a game that
    // cannot go on: the table ignores it.
    Mp* mp = m_game->GetMp();
    if (m_state.game_type == DAVAVE_GAME_NETWORK && mp && !mp->CanGameProcessInput()) {
        return;
    }
    char used = 0;
    if (m_state.client_state == TABLE_CLIENT_PASSING) {
        used = m_passing->MouseButtonPressed(button, pressed, 0);
    } else if (m_state.client_state == TABLE_CLIENT_PLAYING) {
        used = m_playing->MouseButtonPressed(button, pressed, 0);
    }
    // Only the press of button 0 goes further; releases and other buttons end here.
    if (used || button != 0 || !pressed) {
        return;
    }
    // An unused press on a card of the local hand was meant for the card, so the menu button stays
    // away. The test uses m_cursor, so MoveMouse must already have been given the position of the
    // press.
    if (AreVarsSetup() && GetCardNumberInGroupThatCursorIsOver(&m_groups.players[m_local_player].hand) >= 0) {
        return;
    }
    m_game->GetGameMisc()->TurnOnMenuButton(0);
}

// Does nothing once game_over is set, which keeps the final result on show. Otherwise a new
// status, even an empty one, also removes the reason shown for a card.
void Davave::SetStatusBarText(const char* text) {
    if (m_state.game_over) {
        return;
    }
    if (!text) {
        m_state.status[0] = 0;
    } else {
        EngSafeStrcpy(m_state.status, text, sizeof(m_state.status));
    }
    m_message[0] = 0;
    MeasureShownStatusText();
    if (m_state.status[0]) {
        DebugGameInfo(m_game->GetName(), "Davave> \"%s\"", m_state.status);
    }
}

// Setting the same text again, or null when nothing is shown, returns early and costs neither a
// measurement nor a redraw.
void Davave::SetMessageStr(const char* text) {
    const char* old = m_message;
    if (!text) text = "";
    if (!strcmp(old, text)) return;
    EngSafeStrcpy(m_message, text, sizeof(m_message));
    MeasureShownStatusText();
}

// The status box is as wide as the text it stands behind: the reason a card may not be played where one is shown.
void Davave::MeasureShownStatusText() {
    // The box is 15 wider than its text: a text measured at 200 gives a width of 215.
    m_status_width = m_game->MeasureStatusText(GetShownStatusText()) + 15;
    m_game->RedrawNeeded();
}

const char* Davave::GetShownStatusText() const {
    // SetMessageStr does not look at game_over, so the test is made here: after the end the status
    // text wins even if a reason is still stored.
    return (m_message[0] && !m_state.game_over) ? m_message : m_state.status;
}

// Text longer than the buffer is cut to DAVAVE_STATUS_SIZE - 1 characters. The result then goes
// through SetStatusBarText and so follows its rules.
void Davave::StatusBarPrintf(const char* fmt, ...) {
    char text[DAVAVE_STATUS_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    SetStatusBarText(text);
}

int Davave::AnimGetCardDropSound() {
    // Picks one of five sounds that must stand in a row from SOUNDS_CARD_DROP on: a random 13
    // gives 13 % 5 = 3, the fourth of them. The pickup and deal sounds work the same way.
    return SOUNDS_CARD_DROP + (int)(EngRandom() % 5);
}

int Davave::AnimGetCardPickupSound() {
    return SOUNDS_CARD_PICKUP + (int)(EngRandom() % 5);
}

int Davave::AnimGetCardDealSound() {
    return SOUNDS_DEAL + (int)(EngRandom() % 5);
}

namespace {

// These three only fit the static pickers to the card engine's callback form; the card, the number
// and the context are not used.
int DropSoundCB(CardsAnimCard*, int, void*) { return Davave::AnimGetCardDropSound(); }
int PickupSoundCB(CardsAnimCard*, int, void*) { return Davave::AnimGetCardPickupSound(); }
int DealSoundCB(CardsAnimCard*, int, void*) { return Davave::AnimGetCardDealSound(); }

}  // namespace

void Davave::AnimSetAnimationSounds(char dealing) {
    if (dealing) {
        // The first callback is for picking up and the second for dropping. In a deal both use the
        // deal sound.
        m_cards->AnimSetSoundsForAllCardsCB(DealSoundCB, DealSoundCB, this);
    } else {
        m_cards->AnimSetSoundsForAllCardsCB(PickupSoundCB, DropSoundCB, this);
    }
}

void Davave::AnimSetAnimationSounds(char pickup, char drop) {
    // A zero flag passes null in place of that callback.
    m_cards->AnimSetSoundsForAllCardsCB(pickup ? PickupSoundCB : nullptr, drop ? DropSoundCB : nullptr, this);
}

void Davave::TurnOffAnyEffects() {
    memset(&m_effects_state, 0, sizeof(m_effects_state));
}

void Davave::UpdateTimeVars() {
    m_other_cards_face_up = 0;
    m_passing->UpdateTimeVars();
    m_playing->UpdateTimeVars();
}

void Davave::ResolutionChanged() {
    DebugGameInfo(m_game->GetName(), "H> Resolution changed.");
    m_scores->UpdateScores();
}

void Davave::GameLoaded() {
    // The width is kept outside m_state, so it is worked out again from the loaded text.
    MeasureShownStatusText();
    if (m_state.client_state == TABLE_CLIENT_DEALING) {
        // The next deal time is not part of m_state either. A game loaded while dealing therefore
        // waits half a second from now: at 100.0 the deal is due at 100.5.
        m_next_deal_time = eng_main_current_time + 0.5;
    }
    m_passing->SetTimes(-1);
    m_passing->MendLocalPassAfterLoad();
    m_playing->SetTimes(-1);
    LoadPlayerTextures(0);
}

const char* Davave::SeatName(int seat) const {
    if (!m_vars || seat < 0 || seat >= m_vars->num_players) {
        // Gives an empty string instead of null, so the result can go straight into a printf call.
        // A real name belongs to the vars and must not be kept after the game is deleted.
        return "";
    }
    return m_vars->players[seat].name;
}

// Closes the game for the table: stops the game time, plays the result's sound, shows the final
// text and records the statistics. It needs the vars, so it must run before the clients are
// deleted.
void Davave::GameHasFinishedPlaying() {
    if (!m_vars) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No vars.");
        return;
    }
    m_state.game_over = 1;
    m_game->GetGameTime()->GameOver();
    const GameServerVars* v = m_vars;
    // This sound stands unless the local player is the first entry among the winners or, failing
    // that, among the losers. The counts are tested first because the entries mean nothing when a
    // list is empty.
    int sound = SOUNDS_MIDDLE_GAME;
    if (v->num_winners > 0 && v->winners[0] == m_local_player) {
        sound = SOUNDS_WIN_GAME;
    } else if (v->num_losers > 0 && v->losers[0] == m_local_player) {
        sound = SOUNDS_LOSE_GAME;
    }
    m_game->GetSounds()->Play(sound);
    // SetStatusBarText refuses any text while game_over is set, so the flag is lowered just long
    // enough to put up the result and raised again below, which then locks that text.
    m_state.game_over = 0;
    char text[DAVAVE_STATUS_SIZE];
    if (GameClientGetGameOverText(v, m_local_player, text, sizeof(text))) {
        SetStatusBarText(text);
    }
    m_state.game_over = 1;
    RecordGameInStats();
}
