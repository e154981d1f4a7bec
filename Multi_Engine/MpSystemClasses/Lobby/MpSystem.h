// MpSystem.h: the lobby client: one enet host on the game port, the session with the lobby server (login,
// keep-alive, logout), the players online and chat, the lobby games with joining, invitations, hole punching
// and the hand-over of a started game. It runs on the lobby thread; the few calls of the main thread are marked
// and exchange data with it only under the client's share lock.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "MpSystemTypes.h"

struct MpLobbyGameDetails;

class MpSystem {
public:
    // log_level: 0 none, 1 information lines, 2 also each keep-alive. old_message_set is refused (our lobby
    // speaks only the current set).
    MpSystem(const char* log_name, char old_message_set, char log_level, char lobby_log, char transport_log);
    ~MpSystem();
    MpSystem(const MpSystem&) = delete;
    MpSystem& operator=(const MpSystem&) = delete;

    void SetCallbacks(const MpSystemCallbacks& callbacks);
    void SetCreatorIdAndDebugLevels(const char* log_name, char log_level, char lobby_log, char transport_log);
    // Takes the login record by address (the client keeps the pointer); under the client's lock.
    char ControlSetup(MpSystemUserInfo** info);
    // Copies source over target (the record handed to ControlSetup) under the client's lock, keeping the target's
    // set-up mark, so that the main thread can refresh the details while the lobby thread runs.
    void ControlCopyInfo(MpSystemUserInfo* target, const MpSystemUserInfo* source);
    void ControlInitVars();
    void ControlResetVars(char reset_control, char clear_players);
    void ResetVars();
    void ControlExit(char tell_panel);
    void Exit();

    // The clock every deadline of the client is measured on (seconds); the default is the monotonic clock.
    void SetClock(double (*clock)(void*), void* context);
    double Now() const;
    // How long the login waits for each answer of the server (6000 ms unless a test shortens it).
    void SetAnswerWaitMs(EngUInt32 ms) { m_answer_wait_ms = ms; }
    // Any thread: the login and the wait for a started game's players give up at their next step (every 20 ms)
    // while this is set, so that the lobby thread can be stopped at once.
    void RequestStop(char stop) { m_stop_requested = stop; }

    // Queries.
    MpSystemUserInfo* GetUserInfo(char report);
    char IsGameTypeCompetitiveOrCasual();
    char IsUserLoggedIn() const;
    char ControlIsUserLoggedIn() const;
    const char* GetStateAsString() const;
    int GetState() const { return m_state; }
    int GetControlState() const { return m_control_state; }
    EngUInt16 GetTableId() const { return m_table_id; }
    void UpdateKeepAliveTime();
    char CheckPortNumOk(EngUInt16* port, EngUInt16 default_port);
    void PlaySound(int sound);

    // Sending (lobby thread).
    char SendMessageToPeer(ENetPeer* peer, const void* data, EngUInt32 length);
    char SendMessageToQVServer(const void* data, EngUInt32 length);
    char SendMessageToIP(const void* data, EngUInt32 length, const char* address, int port);
    void SafeDisconnectPeerNow(ENetPeer* peer, EngUInt32 unused);

    // Update block writers (lobby thread).
    void InterfaceResetVars();
    void InterfaceTurnOffMessage();
    void InterfaceUpdateButtons(char arg);
    void InterfaceSetStatusButtonText(const char* text);
    void InterfaceUpdatePlayersList();
    void InterfaceUpdateLobbyGamesList();
    void InterfaceUpdateLobbyGameDetails();
    void InterfaceAddListText(const char* name, const char* country, char platform, char online);
    void InterfaceShowButton(char button, char show);
    void InterfaceSetMessage(const char* line1, const char* line2);
    void InterfaceSetMessage(const char* line);
    void InterfaceExit();

    // Login and logout.
    char ControlLoginUser();
    EngUInt16 LoginAtPlondervikServer();
    void ControlLogoutUser();
    void ControlLogoutUserForMpGameStart(char joining_player, char silent);
    char LogoutAtPlondervikServer(char disconnect_now, char destroy_host);
    char LogoutAtPlondervikServer();
    void ControlUserLoggedOutCB();
    int ProcessLogoutMessage(char allow_logout, const EngUInt8* data, EngUInt32 length);
    void RemovePeersAfterLogout(char disconnect_now, char forget_host);
    char GetLocalIPAddress(char lan_only);
    const char* GetLastErrorText() const { return m_last_error; }
    // When the next login after a lost session may start (0 when none is waiting).
    double GetReloginDueTime() const { return m_relogin_due; }

    // The tick, keep-alive and chat.
    int Tick();
    int DoMessagesTick();
    int TickProcessEvent(ENetEvent* event, char allow_logout);
    void DoMainTick2();
    void DoMainTick3(int result);
    char ProcessIncomingKeepAliveMessage(const EngUInt8* data, EngUInt32 length);
    char SendChatText(const char* text);
    void ProcessIncomingChatTextMsg(const EngUInt8* data, EngUInt32 length);

    // The players online (lobby thread; the main thread uses the copies below).
    char GetListOfPlayersOnline();
    int PlayerListProcessIncomingMessage(const EngUInt8* data, EngUInt32 length);
    void ControlPlayersListChangedCB(double seconds);
    void ClearListOfPlayersOnline();
    int GetNumPlayersInList() const { return m_num_players; }
    MpSystemPlayerList* GetPlayersListEntry(int n, char which);
    const char* GetPlayerName(int n, char which);
    MpSystemPlayerList* GetPlayerFromIDs(EngUInt16 table_id, EngUInt16 user_id, char which, char report);
    int GetPlayerNumberFromIDs(EngUInt16 table_id, EngUInt16 user_id, char which, char report);
    char IsPlayerOurself(EngUInt16 table_id, EngUInt16 user_id);
    static void PlayerListPlayerUserExtraInfoSet(MpSystemPlayerList* entry);
    char SendPlayersDetails();
    char SendPlayersDetailsMessageToServer(EngUInt16 table_id, EngUInt16 user_id, const EngUInt8* data, EngUInt16 length);

    // Calls of the main thread: each stores a value or a request that the lobby thread carries out.
    void SetPlayerIsInLobbyVar(char in_lobby);
    void PlayerIsSleeping(char sleeping);
    void LobbyRequestCreate();
    void LobbyRequestJoin(int games_list_index);
    void LobbyRequestInvite(const int* players_list_indexes, int count);
    void LobbyRequestStart();
    void LobbyRequestEnd();
    void LobbyAcceptOrRejectCurrentConnectionRequest(char accept, char no_response);
    void LobbyGameHasStarted(char started);
    // A chat line for the lobby, sent by the next tick (at most 16 wait).
    void RequestChatText(const char* text);
    // Copies for the main thread, taken under the share lock.
    void InterfaceTakeUpdates(MpSystemUpdateBlock* out);
    void CopyPlayersList(std::vector<MpSystemPlayerList>* out);
    void LobbyCopyGamesList(std::vector<MpSystemLobbyGame>* out);
    void LobbyCopyCurrentGame(MpSystemLobbyGame* out);
    void CopyIncomingRequest(MpSystemIncomingRequest* out);
    void CopyLastErrorText(char out[MPS_ERROR_TEXT_SIZE]);

    // Lobby games (lobby thread).
    void LobbyInitVars();
    char LobbyTick();
    char LobbyCreateNewGame(const char* name);
    char LobbyGetGamesListFromQvServer();
    char LobbyJoinGame(int index);
    char LobbyInvitePlayersCB(const EngInt8* rows, int count);
    char LobbyEndGameCB();
    void LobbyRemoveCurrentGame();
    void LobbyExit(int reason);
    char LobbyTellQvServerOurGameHasBeenUpdated();
    char LobbySendExternalMessageToPeer(ENetPeer* peer, EngUInt8 type, const void* payload, EngUInt32 length);
    char LobbySendGameDetailsToClient(int players_list_index);
    char LobbySendGameDetailsToAllClients();
    char LobbyProcessIncomingGameDetails(const EngUInt8* data, EngUInt32 length);
    char LobbyCheckCurrentGameStillOk();
    int LobbyProcessIncomingMessage(ENetPeer* peer, const EngUInt8* data, EngUInt32 length);
    char LobbyProcessIncomingExternalMessage(ENetPeer* peer, const EngUInt8* data, EngUInt32 length);
    char LobbyDoOpenPort() { return 1; }
    char LobbyOpenUsersPorts() { return 1; }
    void LobbyCloseAllOpenPorts() {}
    const MpSystemLobbyGame* LobbyGetGame(EngUInt32 n);
    char LobbyHasUserCreatedAGame();
    char LobbyHasPlayerStartedGame();
    static int LobbyGetNumPlayersThatHaveJoinedGame(const MpSystemLobbyGame* game, char logged_in);
    int LobbyGetOurPlayerNumberInLobbyGame(char log);
    int LobbyGetCurrentGameHostsPlayerNumber();
    int LobbyGetPlayerNumberInLobbyGame(EngUInt16 table_id, EngUInt16 user_id, char log);
    MpSystemLobbyGamePlayer* LobbyGetCurrentGamePlayerFromIDs(EngUInt16 table_id, EngUInt16 user_id, char log);
    MpSystemLobbyGamePlayer* LobbyGetOurPlayerInCurrentGame(char log);
    int LobbyGetPlayerNumForLobbyGamePlayerNum(int seat);
    void LobbySetGamePlayersStatusToJoinFailed(int seat, int join_result);
    void LobbyClientNeedsGameDetails(char delay);
    static const char* LobbyGetStringForExtMsgType(EngUInt8 type);

    // The join handshake.
    char LobbyProcessIncomingJoinRequestMessage(const EngUInt8* data, EngUInt32 length, char internal);
    char LobbyProcessIncomingJoinResultMessage(ENetPeer* peer, const EngUInt8* data, EngUInt32 length);
    char LobbyDoAcceptOrRejectCurrentConnectionRequest();
    char LobbyUpdatePlayerAfterJoinResponse(char accepted, char no_response, int slot);
    void LobbyClearIncomingRequest();
    char LobbyPlayerIsFreeToJoin(char log);
    char LobbyPlayerIsFreeToAcceptJoin();

    // Join clients and hole punching.
    void LobbyRemoveJoinClient(int slot, int reason);
    void LobbyRemovePeers(int reason);
    char LobbyProcessDisconnect(ENetPeer* peer, EngUInt32 data);

    // Starting a lobby game.
    char LobbyStartGameCB();
    // 1 once a started game's connections are handed over: the lobby thread then leaves every enet host alone.
    char HasHandedOverGame() const { return m_handed_over; }

    ENetHost* GetHost() const { return m_host; }

private:
    friend class MpSystemHold;

    // Login steps.
    char LoginFail(const char* text, char remove_connections);
    void ServerAddressFallback();
    char WaitForServerMessage(int phase, EngUInt16* table_id);
    void BuildLoginMessage(EngUInt8* out);
    char ServerPeerIs(ENetPeer* peer) const;

    // The players list.
    int ProcessListResponse(const EngUInt8* data, EngUInt32 length);
    int ProcessPlayerJoined(const EngUInt8* data, EngUInt32 length);
    int ProcessPlayerLeft(const EngUInt8* data, EngUInt32 length);
    int ProcessPlayerDetails(const EngUInt8* data, EngUInt32 length);
    void FillOwnAddresses(const MpSystemPlayerList* entry);

    // Lobby games.
    char LobbyCarryOutRequests();
    char LobbyWalkSeats();
    char LobbyContactSeat(int seat);
    void LobbyTickConnectingSeat(int seat);
    void LobbyRemoveFailedSeat(int seat);
    void LobbyCloseSeatConnection(int seat, int reason);
    void LobbyRepointSeatTags();
    char LobbySendSimpleToServer(EngUInt8 number, const char* name);
    void LobbyProcessGamesList(const EngUInt8* data, EngUInt32 length);
    void LobbyProcessCreateGameResult(const EngUInt8* data, EngUInt32 length);
    char LobbyCheckGameCompactMessageOk(const MpLobbyGameDetails* details, char strict);
    void LobbySetRequest(int kind, ENetPeer* peer, EngUInt16 table_id, EngUInt16 user_id, int slot);

    // The join handshake and the join clients.
    char LobbyHandleJoinConnect(ENetPeer* peer, EngUInt8 type, EngUInt16 table_id, EngUInt16 user_id);
    char LobbyHandleJoinClientMessage(int slot, EngUInt8 type, EngUInt16 table_id, EngUInt16 user_id);
    char LobbyHandleJoinBusy(EngUInt16 table_id, EngUInt16 user_id);
    char LobbyMakeJoinClient(const MpSystemPlayerList* host_entry, EngUInt8 from_host);
    void LobbyFreeJoinClientKeepingConnection(int slot);
    void LobbyRecountJoinClients();
    int LobbyFindJoinClient(EngUInt16 table_id, EngUInt16 user_id) const;
    void LobbyTickJoinClients();
    char LobbyTickJoinClient(int slot);
    void LobbyTickHostConnection();
    char LobbyForwardBurst(const MpSystemLobbyJoinClient* jc, const MpSystemPlayerList* entry, EngUInt16 other_table,
                           EngUInt16 other_user, MpClientServer* from_client);
    void LobbyProcessPeerJoin(const EngUInt8* data, EngUInt32 length);
    char LobbyForwardDue(double* timer);

    // Starting.
    char LobbyWaitForPlayersReady(MpSystemConnectedGame* record);
    char LobbyStartFail(int seat, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

    // Main-thread requests drained at the start of each tick.
    void DrainMainThreadQueue();
    void Sleep(double seconds);
    // enet_host_service for up to ms, in short steps that end early once a stop is requested (then 0).
    int ServiceHost(ENetHost* host, ENetEvent* event, EngUInt32 ms);
    // Copies the lists, the current game, the request and the error text for the main thread.
    void PublishShared();

    char m_log_name[32];
    char m_old_message_set;
    char m_log_level;
    char m_lobby_log;
    char m_transport_log;
    MpSystemCallbacks m_cb;
    // The client's own lock: every entry point of the lobby thread holds it; so does the game-start logout.
    std::recursive_timed_mutex m_mutex;
    // Guards what the main thread reads or asks for: the update block, the lists, the requests.
    mutable std::mutex m_share;
    double (*m_clock)(void*);
    void* m_clock_context;
    EngUInt32 m_answer_wait_ms;
    std::atomic<char> m_stop_requested;

    EngUInt16 m_table_id;
    std::atomic<char> m_logged_in;
    char m_in_lobby;
    double m_last_keep_alive;
    int m_login_attempts;
    MpSystemUpdateBlock m_update;
    std::atomic<ENetHost*> m_host;
    ENetPeer* m_server_peer;
    ENetPeer* m_server_peer_connected;
    std::atomic<int> m_state;
    EngUInt16 m_login_result;
    char m_sleeping;
    char m_players_list_loaded;
    double m_next_list_request;
    int m_last_tick_result;
    MpSystemIncomingRequest m_request;
    char m_request_accept;       // the person's answer, carried out by the tick
    char m_request_no_response;
    std::atomic<int> m_num_players;
    MpSystemPlayerList m_players[MPS_MAX_PLAYERS];
    // Set and dropped by the login thread while the game's screens read it.
    std::atomic<MpSystemUserInfo*> m_info;
    char m_own_external_ip[MPS_ADDRESS_SIZE];
    char m_own_local_ip[MPS_ADDRESS_SIZE];
    char m_own_lan_ip[MPS_ADDRESS_SIZE];
    EngUInt16 m_own_game_port;
    char m_own_net_ip[MPS_ADDRESS_SIZE];
    EngUInt16 m_own_net_port;
    char m_own_stun_ip[MPS_ADDRESS_SIZE];
    EngUInt16 m_own_stun_port;
    std::atomic<int> m_control_state;
    char m_last_error[MPS_ERROR_TEXT_SIZE];
    double m_next_details_round;
    double m_relogin_due;
    double m_relogin_delay;

    // Lobby games.
    std::vector<MpSystemLobbyGame> m_lobby_games;
    char m_lobby_create_name[32];
    char m_lobby_create_asked;
    char m_lobby_created;
    char m_lobby_joining;
    char m_lobby_starting;
    char m_lobby_details_wanted;
    double m_lobby_details_time;
    MpSystemLobbyGame m_lobby_game;
    int m_lobby_num_join_clients;
    MpSystemLobbyJoinClient m_lobby_join_clients[MPS_JOIN_CLIENTS];
    char m_lobby_refresh;
    double m_lobby_refresh_time;
    double m_lobby_peer_join_timer;
    double m_lobby_join_client_timer;
    double m_lobby_seat_timer;
    double m_lobby_ignore_log_time;
    std::atomic<char> m_handed_over;
    // The host that a started game took over (on the host's machine): never destroyed here.
    ENetHost* m_handed_over_host;

    // Requests of the main thread, under m_share.
    struct Requests {
        char create;
        char join;
        int join_index;
        char invite;
        EngInt8 invite_rows[MPS_MAX_PLAYERS];
        int invite_count;
        char answer;
        char answer_accept;
        char answer_no_response;
        char start;
        char end;
        char in_lobby_set;
        char in_lobby;
        char sleeping_set;
        char sleeping;
    };
    Requests m_requests;        // raised by the main thread, under m_share
    Requests m_lobby_requests;  // taken over by the lobby thread at the start of its tick
    std::vector<std::string> m_chat_out;  // under m_share
    // The shared copies the main thread reads.
    std::vector<MpSystemPlayerList> m_shared_players;
    std::vector<MpSystemLobbyGame> m_shared_games;
    MpSystemLobbyGame m_shared_game;
    MpSystemIncomingRequest m_shared_request;
    char m_shared_error[MPS_ERROR_TEXT_SIZE];
};

// The address and port of join candidate which (1 to 13) of a join-client slot or, without one, of a
// players-list entry; duplicate is set when a lower candidate has the same address and port. Null without a
// slot and an entry or without port; a candidate outside 1 to 13 is taken as 1.
const char* MpSystemLobby_GetIpAndPortFromCsWhich(int which, const MpSystemLobbyJoinClient* jc,
                                                  const MpSystemPlayerList* entry, EngUInt16* port, char* duplicate);
// 1 when candidate which has an address, a port and no lower twin.
char MpSystemLobbyCandidateUsable(int which, const MpSystemLobbyJoinClient* jc, const MpSystemPlayerList* entry);
// The candidate's name ("LAN", "LPub A", ... "Stun C"; "Unset" for 0).
const char* MpSystemLobbyCandidateName(int which);
// The address kind of a candidate: the connect type it gives.
int MpSystemLobbyCandidateConnectType(int which);
