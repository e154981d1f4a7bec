// MpPreGameControl.h: one network game on one machine, from the hand-over of the connected players to the end:
// seats and their details, settings and avatars, the server variables, the Start agreement, the message layer
// over enet, leaving, host change and take-over.
#pragma once

#include <enet/enet.h>

#include "EngMutex.h"
#include "EngTypes.h"
#include "MpPgAvatarWire.h"
#include "MpPgWire.h"
#include "MpSystemConnectedGame.h"

class EngIndexedList;

// Fixed to int: a reason is any value of the wire until MpPgLeftReasonOk has checked it.
enum MpPgPlayerLeftReason : int {
    MPPG_LEFT_NONE = 0,
    MPPG_LEFT_QUIT = 1,
    MPPG_LEFT_AGREEMENT = 2,
    MPPG_LEFT_PROGRAM_QUIT = 3,
    MPPG_LEFT_DID_NOT_PLAY = 4,
    MPPG_LEFT_FROM_PRE_GAME = 5,
    MPPG_LEFT_DISCONNECTED = 6,
    MPPG_LEFT_LOST_HOST = 7,
    MPPG_LEFT_SETUP_ERROR = 8
};

// A reason read from a message: only the values above.
inline bool MpPgLeftReasonOk(int reason) { return reason >= MPPG_LEFT_NONE && reason <= MPPG_LEFT_SETUP_ERROR; }

// The text shown when the local player is out of the game (a new buffer to EngFree); null for the reasons that
// need none.
char* MpPgLeftReasonText(MpPgPlayerLeftReason reason);

enum MpPgMessageType { MPPG_MESSAGE = 1 };

// enet event data: a player's machine reconnecting names its seat (3000 + seat); a disconnect names why.
enum {
    MPPG_CONNECT_RECONNECT = 3000,
    MPPG_DISCONNECT_END_GAME = 2000,
    MPPG_DISCONNECT_STALE = 5000,
    MPPG_DISCONNECT_WRONG_PEER = 6000,
    MPPG_RECONNECT_SECONDS = 4  // between a player's connection attempts and the host's looks at a lost seat
};

// Whether this machine reaches the Internet (one bounded web read): 1 it does, 0 it does not, MPPG_INTERNET_ASKED
// while the answer is awaited (the control asks again on a later frame; the frame never waits for it). The game
// installs it; a control without one takes the Internet as present.
typedef int (*MpPgInternetTestCB)(void*);
enum { MPPG_INTERNET_ASKED = -1 };

// The largest saved game taken for resuming unless the game sets its own limit.
enum { MPPG_RESUME_MAX_SIZE = 256 * 1024 };

enum MpPgStatus { MPPG_STATUS_NONE = 0, MPPG_STATUS_ASKED = 1, MPPG_STATUS_RECEIVED = 2, MPPG_STATUS_READY = 10 };

enum MpPgStartState { MPPG_START_IDLE = 0, MPPG_START_STARTING = 1, MPPG_START_NOW = 2, MPPG_START_STARTED = 10 };

// The lobby game types.
enum { MPPG_GAME_OLD = 1, MPPG_GAME_COMPETITIVE = 2, MPPG_GAME_CASUAL = 3, MPPG_GAME_PRIVATE = 10, MPPG_GAME_LOCAL = 11 };

// Resume check states; without saved-game callbacks the check ends in OFF.
enum MpPgResumeGameState {
    MPPG_RESUME_UNSET = 0,
    MPPG_RESUME_NOT_CHECKED = 1,
    MPPG_RESUME_WAITING_FOR_TURN = 2,
    MPPG_RESUME_GOT_TURN = 3,
    MPPG_RESUME_WAITING_FOR_SERVER = 4,
    MPPG_RESUME_SHOWING_RESUME_POPUP = 5,
    MPPG_RESUME_SHOWING_REQUEST_POPUP = 6,
    MPPG_RESUME_AWAITING_READY_MSG = 7,
    MPPG_RESUME_READY_TO_RESUME = 8,
    MPPG_RESUME_OFF = 9
};

class MpPreGameControl;

// The game's saved network games, and the two yes/no questions and notices of the resume check. show_popup asks
// (request 0: resume our own saved game; 1: agree to another's); the answer comes back through
// AfterSaveGameResumePopupCB or AfterSaveGameRequestPopupCB.
struct MpPgSavedGameCallbacks {
    void* (*get_saved_game)(MpPreGameControl*, EngUInt32* length, char, void*);  // a new buffer, freed by the control
    char (*check_saved_game)(MpPreGameControl*, const void* data, EngUInt32 length, char, void*);
    char (*start_saved_game)(MpPreGameControl*, const void* data, EngUInt32 length, char, void*);
    void (*declined)(MpPreGameControl*, void*);
    char (*show_popup)(MpPreGameControl*, const char* text, char request, void*);
    void (*close_popup)(MpPreGameControl*, void*);
    void (*notice)(MpPreGameControl*, const char* text, void*);
};

// What the game's message callback receives.
struct MpPgMessageInfo {
    EngInt8 player;
    EngUInt8 id;
    const void* data;
    EngUInt32 length;
};

// Who the local player is: the profile's or, in Competitive and Casual games, the account's identity.
struct MpPgLocalIdentity {
    EngUInt16 profile_user_id;
    char profile_name[21];
    char profile_country[3];
    char has_account;
    char account_name[64];
    char account_country[3];
    char platform;
    const char* avatar_path;  // the account's picture, or null
    EngUInt8 avatar_blend;
};

class MpPreGameControl;

// The screen's twelve callbacks, in the order the pre-game screen registers them.
struct MpPgScreenCallbacks {
    void (*init_and_start_screen)(MpPreGameControl*, void*);
    void (*setup_buttons)(MpPreGameControl*, void*);
    void (*update_buttons)(MpPreGameControl*, void*);
    void (*clear_buttons)(MpPreGameControl*, void*);
    void* (*get_or_fill_server_vars)(MpPreGameControl*, char fill, const void* data, EngUInt32* size, void*);
    void (*fill_player_settings)(MpPreGameControl*, void* buffer, EngUInt32* size, void*);
    char (*start_game)(MpPreGameControl*, void*);
    void (*return_to_screen)(MpPreGameControl*, void*);
    void (*graphics_created_or_destroyed)(MpPreGameControl*, char created, void*);
    char (*play_timed_out)(MpPreGameControl*, char, void*);
    char (*take_over_player)(MpPreGameControl*, char seat, MpPgPlayerLeftReason, void*);
    void (*disconnected_from_game)(MpPreGameControl*, MpPgPlayerLeftReason, const char* text, void*);
};

typedef char (*MpPgUserMessageCB)(char for_server, MpPgMessageType, const MpPgMessageInfo*, void*);
typedef const char* (*MpPgMessageNameCB)(EngUInt8 id, void*);
// A chat line that reached this machine (sender seat or -99, the text).
typedef void (*MpPgChatLineCB)(MpPreGameControl*, int sender, const char* text, void*);
// Called on each pass while the machine keeps running for a notice to get out (the game's own work meanwhile).
typedef void (*MpPgDelayTickCB)(MpPreGameControl*, void*);
// The window's size changed: the chat lays its lines out again.
typedef void (*MpPgChatResizedCB)(MpPreGameControl*, void*);

struct MpPgPlayerExtra {
    EngUInt16 rating;
    EngUInt16 prev_rating;
    ENetAddress address;
};

struct MpPgPlayerSettings {
    EngUInt8 status;
    EngUInt32 size;
    EngUInt8* data;
};

struct MpPgAvatar {
    EngInt8 status;
    EngInt8 exists;
    char* file_name;
    char extension[MPPG_AVATAR_EXT_SIZE];
    EngUInt8 blend;
    EngUInt8* data;
    EngUInt32 size;
    EngUInt8 parts;
    EngUInt8 received;
};

class MpPreGameControl {
public:
    explicit MpPreGameControl(const char* game_name);
    ~MpPreGameControl();
    MpPreGameControl(const MpPreGameControl&) = delete;
    MpPreGameControl& operator=(const MpPreGameControl&) = delete;

    // Life cycle and the screen.
    void InitVars(char exiting);
    void SetupCallbacks(const MpPgScreenCallbacks* callbacks, void* context);
    void SetLocalIdentity(const MpPgLocalIdentity* identity);
    void SetChatLineCallback(MpPgChatLineCB cb, void* context);
    void SetChatResizedCallback(MpPgChatResizedCB cb, void* context);
    void SetDebugLevels(char info, char messages, char resume, char avatars);
    void SetupUserMessageCallbacks(MpPgUserMessageCB cb, MpPgMessageNameCB name_cb, void* context);
    void OnStartingCB();
    void OnTickCB();
    void OnStartCB();
    void StartGame();
    void TickExternal();
    char IsSetup() const;
    char IsOk() const;
    char IsAnotherPlayerPresent() const;
    MpPgPlayerDetails* GetPlayerDetails(char seat);
    const char* GetLocalPlayerName() const;
    void ClearButtons();
    void UpdateButtons(char now);
    void DoUpdateButtons();
    // The device was made or is going (through the facade), or an avatar arrived: what the screen and the table
    // draw of the seats (every seat for -1 or 255) is made again or released; 1 when all was made.
    char CreateGraphics(char seat);
    void DestroyGraphics(char seat);
    void WindowWasResized();
    void Free();
    void Exit();
    void ResetForRestartingAfterGameEnd();
    void ControlResetVarsForNewGame();
    void UpdateExtraPlayerDetailsOnServer(char seat);
    char UpdatePlayersRatings(EngInt16 count, const EngUInt16* ratings);
    void ServerChanged(char seat);
    char SendServerVarsToPlayer(char seat);
    void ServerVarsUpdated();
    void IncomingServerVars(const void* data, EngUInt32 size);
    void LocalPlayerSettingsUpdated(char send);
    // 1 done, 0 not yet (asked again next frame), -1 failed: the local player leaves.
    int GetExternalToTakeOverPlayer(char seat, MpPgPlayerLeftReason reason);
    char DoChangeServer(char seat);

    // Leaving and recovery.
    void PlayerLeft(char seat, MpPgPlayerLeftReason reason, char from_message);
    void LocalPlayerLeft(MpPgPlayerLeftReason reason);
    char RecoverFromPlayerLeft(char seat, MpPgPlayerLeftReason reason);
    char HasPlayerLeft(char seat) const;
    char HasAPlayerLeft() const;
    char HasPlayerLeftFromAgreement(char seat) const;
    char SetPlayerLeftFromAgreement(char seat);

    // Votes (ending the game, letting one player leave), the game's end and sleep notices.
    char GameEndRequest(char asking, char answering, char answer);
    char PlayerLeaveRequest(char asking, char answering, char answer);
    char LocalPlayerRequestingGameEnd(char answering, char agree);
    char LocalPlayerRequestingToLeaveGame(char answering, char agree);
    void GameEnded(char seat, char from_message);
    void GameWasSuspended(char seat, char asleep, char mode, char wait, MpPgDelayTickCB tick = nullptr,
                          void* tick_context = nullptr);
    void LocalPlayerSuspendedGame(char asleep, char wait, MpPgDelayTickCB tick = nullptr, void* tick_context = nullptr);
    void ClearPlayerSuspendedFlagIfSet(char seat);

    // Messages.
    char SetupFromConnectedGame(char game_type, MpSystemConnectedGame* record, void (*done)(char ok, void*),
                                void* done_context, char debug, char chat_debug);
    char MessagesSendMessageToServer(EngUInt8 id, const void* data, EngUInt32 length, char compress);
    char MessagesDoSendMessageFromServerToPlayers(char to, char except, EngUInt8 id, const void* data, EngUInt32 length);
    char MessagesSendMessageFromServerToPlayer(char to, EngUInt8 id, const void* data, EngUInt32 length);
    char MessagesSendMessageFromServerToOtherPlayers(char except, EngUInt8 id, const void* data, EngUInt32 length);
    char MessagesSendMessageFromServerToAllPlayers(EngUInt8 id, const void* data, EngUInt32 length);
    int MessagesGetMessages();
    char IncomingMessage(ENetPeer* peer, char for_server, char player, EngUInt8 id, const void* data,
                         EngUInt32 length, char compressed);
    char IncomingMessageForServer(ENetPeer* peer, char player, EngUInt8 id, const void* data, EngUInt32 length);
    char IncomingMessageForClient(ENetPeer* peer, char player, EngUInt8 id, const void* data, EngUInt32 length);
    const char* MessageNameCB(EngUInt8 id);
    int GetPlayerNumberFromPeerData(const char* text, char allow_own, char report);
    char MessagesUpdatePeerToPlayerMaps();
    char MessagesIsPeerDataOk(char seat, ENetPeer* peer);
    void MessagesSetPeerTimeoutTimes(char long_deadline);
    void MessagesServerGotAValidMessageFromClient(char seat);
    void MessagesClientGotAValidMessage();
    // The Internet test the game installs (without one the Internet counts as present).
    void SetInternetTest(MpPgInternetTestCB cb, void* context);
    char ProcessIncomingMessageWhilePlaying(char for_server, char sender, EngUInt8 id, const void* data,
                                            EngUInt32 length);
    char SendChatTextToAllPlayers(char system, char to, char except, const char* text);
    // Chat during play, handed back by the game's message callback: a seat's text at the host (relayed to all)
    // and the host's relay at a player.
    char ProcessServerChatMessage(char sender, const void* data, EngUInt32 length);
    char ProcessClientIncomingChatMessage(const void* data, EngUInt32 length);

    // A saved game sent for resuming: checked against its announced length and this machine's limit before it is
    // inflated, with the announced length as the cap.
    void SetupSavedGameCallbacks(const MpPgSavedGameCallbacks* cbs, void* context);
    void ResumeInitVars();
    void ResumeResetVarsForNewGame(char full);
    char AreWeResumingAGame() const {
        return resume_state == MPPG_RESUME_AWAITING_READY_MSG || resume_state == MPPG_RESUME_READY_TO_RESUME;
    }
    const char* GetResumeGameStateString() const;
    int GetResumeGameState() const { return resume_state; }
    void SetResumeGameState(int state);
    void StopResumingGame(char restart);
    char ResumeSavedGameTick();
    void ResumeSavedGameServerTick();
    char ResumeSavedGameClientTick();
    char SendTurnResponse(char code);
    char SendCancelResumeGameProcessToServer(char seat, char refused, char error);
    char SendSavedGame();
    const void* GetResumeGameData(EngUInt32 length, char* ok, char log) const;
    void AfterSaveGameResumePopupCB(char yes);
    void AfterSaveGameRequestPopupCB(char yes);
    char SetResumeGameDataFromIncomingMessage(const void* data, EngUInt32 length);
    const EngUInt8* GetResumeData(EngUInt32* size) const {
        if (size) *size = resume_data_size;
        return resume_data;
    }

    // Avatars.
    const char* GetPlayerAvatarFile(char seat) const;
    // How the seat's picture is to be blended when loaded (its owner's account setting).
    EngUInt8 GetPlayerAvatarBlend(char seat) const;
    void AvatarsFillOurAvatarDetailsIfNeeded();

    // Read by tests and the test program.
    int GetLocalPlayer() const { return local_player; }
    int GetNumPlayers() const { return num_players; }
    char IsHost() const { return is_host; }
    int GetHostPlayer() const { return host_player; }
    EngUInt8 GetGameType() const { return game_type; }
    int GetStartState() const { return start_state; }
    char HaveAllDetails() const { return have_all_details; }
    char HaveServerVars() const { return have_server_vars; }
    char HaveAllAvatars() const { return have_all_avatars; }
    const char* GetStatusText() const { return status_text; }
    char IsStartEnabled() const { return start_enabled; }
    const MpPgPlayerSettings* GetPlayerSettings(char seat) const;
    char IsWaitingForInitialMessage() const { return waiting_initial_message; }
    int GetLocalLeftState() const { return local_left_state; }
    char IsLocalDisconnected() const { return local_disconnected; }
    // Whether the game may act on the local player's input: not while a connection is lost or a player has gone
    // away (the play time-out counts only while it may).
    char CanGameProcessInput() const {
        return !players_disconnected && !local_disconnected && !game_suspended && !no_internet && !LossPending();
    }
    char ArePlayersDisconnected() const { return players_disconnected; }
    EngIndexedList* GetChatTexts() const { return chat_texts; }
    // Clears the game's chat texts once they were reported.
    void RemoveGameChatTexts();
    char IsEndVoteActive() const { return end_vote.active; }
    char IsLeaveVoteActive() const { return leave_vote.active; }
    int GetEndVote(int seat) const { return seat >= 0 && seat < MPPG_MAX_SEATS ? end_vote.votes[seat] : -1; }
    int GetGameEndedPlayer() const { return game_ended_player; }
    char IsGameSuspended() const { return game_suspended; }
    char HasNoInternet() const { return no_internet; }
    int GetPlayWarning() const { return play_warning; }
    int GetMissedPings() const { return missed_pings; }
    char IsPlayerDisconnected(int seat) const { return SeatOk(seat) && player_disconnect_time[seat] > 0; }
    // Whether a lost connection waits for the verdict whether this machine is the one offline.
    char LossPending() const;
    char IsPlayerSuspended(int seat) const { return seat >= 0 && seat < MPPG_MAX_SEATS && player_suspended[seat]; }

private:
    friend struct MpPgTestAccess;
    // One running vote: the asking seat and every seat's answer (0 none yet, 1 no, 2 yes).
    struct Vote {
        EngUInt8 active;
        EngInt8 player;
        double timeout;
        EngUInt8 votes[MPPG_MAX_SEATS];
    };
    // Votes and notices.
    void VotesInitVars();
    char VotesTick();
    char RecordVote(Vote* vote, char end, char asking, char answering, char answer);
    char LocalVoteRequest(char end, char answering, char agree);
    void VoteTexts(char end, int asking, int answering, int answer);
    void ClearVote(Vote* vote);
    char RelayNoticeFromSeat(ENetPeer* peer, char sender, EngUInt8 id, const void* data, EngUInt32 length);
    char ClientGotNotice(EngUInt8 id, const void* data, EngUInt32 length);
    char ResumeDataMessage(ENetPeer* peer, char for_server, char sender, const void* data, EngUInt32 length);
    void FreeResumeData();
    char ResumeMessage(ENetPeer* peer, char sender, EngUInt8 id, const void* data, EngUInt32 length);
    void ResumeCancelOthers(char seat, char refused, char error, const char* failure);
    void ClosePopup();
    char ShowPopup(const char* text, char request);
    char SenderSpeaksFor(ENetPeer* peer, char sender, int seat, const char* what) const;
    void KeepRunningForNotice(double seconds, MpPgDelayTickCB tick = nullptr, void* tick_context = nullptr);
    // Pre-game messages.
    char MessagesTick();
    void MessagesInitVars(char exiting);
    void MessagesInitVarsForSetup();
    void MessagesInitPlayerDatas();
    void MessagesExit();
    char MessagesProcessIncomingPlayerDetailsMessage(const void* data, EngUInt32 length, char on_host);
    char BuildLocalDetails(MpPgPlayerDetails* d);
    char SendLocalPlayerSettingsToServer();
    char ProcessInGameMessage(const void* data, EngUInt32 length);
    char SendPacketToSeat(char seat, const EngUInt8 header[MPPG_HEADER_SIZE], const void* data, EngUInt32 length);
    char SettingsAgreement() const;  // 0 missing, 1 different, 2 equal
    // Every seat still present has pressed Start, as the host's START_BUTTON_C messages told this machine.
    char AllPresentSeatsPressedStart() const;
    // Whether the host's start (START_GAME_C, or IN_GAME from a host already playing) is the one agreed here.
    char StartFromHostAgreed() const;
    char SeatOk(int seat) const { return seat >= 0 && seat < num_players && seat < MPPG_MAX_SEATS; }
    int PeerIndex(ENetPeer* peer) const;

    // Connections.
    void HandleConnectEvent(ENetPeer* peer, EngUInt32 data);
    void DropUnansweredReconnects(char say);
    void KnockAtHost(char say);
    int NextHostCandidate() const;
    void FoundNextSeatHosting(ENetPeer* peer);
    char SeatHasConnection(int seat) const;
    void HandleDisconnectEvent(ENetPeer* peer, EngUInt32 data);
    void MessagesAPlayerHasBeenDisconnected(char seat, ENetPeer* peer);
    void MessagesPlayerHasBeenReconnected(char seat);
    void MessagesLocalPlayerWasDisconnected(char from_service_error);
    void MessagesGetMessagesTick();
    char SupervisionInternetTick(double now);
    void SupervisionHostPings(double now);
    void SupervisionHostMisses(double now);
    char SupervisionPlayerDeadline(double now);
    char SupervisionPlayerReconnect(double now);
    void SupervisionHostReconnectWatch(double now);
    void SupervisionPlayTimeOut(double now);
    char ServerGotPing(ENetPeer* peer, char sender, const void* data, EngUInt32 length);
    char ClientGotPing(const void* data, EngUInt32 length);
    void SupervisionInitVars();
    void ExpireLastLeft(double now, const char* text);
    int InternetAvailable();
    void HeardFrom(int seat, double now);
    void BackOnline(double now);
    char HearsAnotherSeat(int except) const;
    void SupervisionLostSeats(double now);
    void SupervisionLocalLoss(double now);
    void MarkPlayerDisconnected(int seat, double now);
    void LocalPlayerLostTheHost(double now);
    void TellLeftSeatItHasLeft(ENetPeer* peer, int seat);
    void QueueTakeOver(char seat, MpPgPlayerLeftReason reason);
    void DropTakeOvers(const char* why);
    char ServerGotPlayerLeftMessage(ENetPeer* peer, char sender, const void* data, EngUInt32 length);
    EngUInt32 SeatAddressHost(int seat) const;
    double GiveUpSeconds() const;
    double HostChangeGiveUpSeconds() const;

    // Avatars.
    void AvatarsInitVars();
    void AvatarsExit();
    void AvatarsFreeData();
    char AvatarsTick();
    void AvatarsRequestGraphics(int seat);
    char AvatarsSetAvatarFilenameForPlayer(char seat);
    char AvatarsDoSendAvatarToPlayer(const MpPgWantAvatar* want);
    char AvatarsServerGotWantAvatarMessage(char from, const void* data, EngUInt32 length);
    char AvatarsClientGotWantAvatarMessage(char from, const void* data, EngUInt32 length);
    char AvatarsForwardToRequester(char from, EngUInt8 id, const void* data, EngUInt32 length);
    char AvatarsClientGotAvatarDetailsMessageFromServer(char from, const void* data, EngUInt32 length);
    char AvatarsIncomingAvatarPartMessage(const void* data, EngUInt32 length);
    char AvatarsIncomingDidServerGetAvatarsMessage(char from, const void* data, EngUInt32 length);
    char AvatarsClientGotServerGotAvatarsMessageFromServer(char from, const void* data, EngUInt32 length);
    char AvatarsIncomingDidClientGetAvatarsMessage(char from, const void* data, EngUInt32 length);
    char AvatarsIncomingClientGotAvatarsMessage(char from, const void* data, EngUInt32 length);
    void AvatarLog(int level, const char* fmt, ...) const;

    void NoteError(const char* signature, const char* fmt, ...) const;
    void Info(char on, const char* fmt, ...) const;

    char game_name[32];
    EngInt16 local_player;
    EngUInt32 pid;
    EngInt16 num_players;
    EngInt16 player_peer[MPPG_MAX_SEATS];
    EngUInt8 game_type;
    MpPgPlayerExtra player_extra[MPPG_MAX_SEATS];
    MpPgPlayerDetails players[MPPG_MAX_SEATS];
    MpPgPlayerSettings player_settings[MPPG_MAX_SEATS];
    MpPgAvatar avatars[MPPG_MAX_SEATS];
    char player_peer_tags[MPPG_MAX_SEATS][8];
    char host_peer_tag[8];
    EngIndexedList* chat_texts;
    MpPgScreenCallbacks callbacks;
    void* callbacks_context;
    MpPgLocalIdentity identity;
    char identity_avatar_path[1024];
    MpPgChatLineCB chat_line_cb;
    void* chat_line_context;
    MpPgChatResizedCB chat_resized_cb;
    void* chat_resized_context;
    void (*setup_done_cb)(char ok, void*);
    void* setup_done_context;
    char status_text[96];
    char start_enabled;
    char buttons_shown;
    EngUInt8 have_all_details;
    EngUInt8 graphics_request;
    EngUInt8 have_server_vars;
    double next_server_vars_request;
    // Host: the seats whose request for the variables came before every seat's details; answered once they are in.
    EngUInt8 server_vars_held[MPPG_MAX_SEATS];
    EngUInt8 server_got_avatars;
    EngUInt8 server_avatar_version;
    EngUInt8 have_all_avatars;
    EngUInt8 buttons_update_requested;
    EngUInt8 all_pressed_start;
    double next_details_check;
    double details_timeout[MPPG_MAX_SEATS];
    double settings_timeout[MPPG_MAX_SEATS];
    double avatar_request_time[MPPG_MAX_SEATS];
    double next_server_poll;
    EngUInt8 all_clients_got_avatars;
    EngUInt8 client_got_avatars[MPPG_MAX_SEATS];
    double next_client_poll;
    EngUInt8 start_pressed[MPPG_MAX_SEATS];
    double start_time;
    EngUInt8 start_state;
    char message_name[16];
    EngMutex* mutex;
    ENetHost* net_host;
    ENetPeer* host_peer;
    ENetAddress host_address;
    EngUInt8 is_host;
    int host_player;
    EngUInt8 game_ended_state;
    EngInt8 game_ended_player;
    Vote end_vote;
    Vote leave_vote;
    EngUInt8 game_suspended;
    EngUInt8 player_suspended[MPPG_MAX_SEATS];
    double player_suspend_time[MPPG_MAX_SEATS];
    EngUInt8 local_left_state;
    MpPgPlayerLeftReason local_left_reason;
    double local_left_time;
    EngUInt8 player_left[MPPG_MAX_SEATS];
    MpPgPlayerLeftReason player_left_reason[MPPG_MAX_SEATS];
    EngInt8 last_left_player;
    double last_left_time;
    EngInt8 pending_new_host;
    // Every seat the game is to take over, oldest first: a second leave never drops the first.
    EngInt8 pending_take_over[MPPG_MAX_SEATS];
    MpPgPlayerLeftReason pending_take_over_reason[MPPG_MAX_SEATS];
    EngInt8 num_pending_take_overs;
    EngUInt8 local_disconnected;
    double local_disconnect_time;
    double next_reconnect_attempt;
    EngUInt8 players_disconnected;
    double player_disconnect_time[MPPG_MAX_SEATS];
    // Since the host changed, the new host has not heard the seat's machine again (host), or this machine has not
    // reached the new host (a player's): either may be one that missed the old host's leave.
    EngUInt8 player_lost_in_host_change[MPPG_MAX_SEATS];
    EngUInt8 local_lost_in_host_change;
    // A player's machine that lost its host knocks too at the seat that would host were the host gone (tagged
    // with probe_peer_tag): a connection there shows that the host has gone.
    char probe_peer_tag[8];
    EngInt8 probe_seat;
    // This machine gave its host up by itself and has heard no other machine since: should it give up the next
    // host too, or host with nobody coming, it reached no other seat at all and is the one cut off.
    EngUInt8 gave_up_host_alone;
    // Why the oldest take-over waits, said once per wait (0 it does not wait).
    EngUInt8 take_over_wait;
    double player_reconnect_check[MPPG_MAX_SEATS];
    double player_reconnect_time[MPPG_MAX_SEATS];
    double ping_deadline;
    EngInt16 missed_pings;
    double next_miss_check;
    double player_next_ping[MPPG_MAX_SEATS];
    double player_last_message[MPPG_MAX_SEATS];
    EngInt16 player_missed_pings[MPPG_MAX_SEATS];
    double last_activity_check;
    double next_activity_check;
    EngUInt8 no_internet;
    double internet_lost_time;
    double last_internet_loss;
    double next_internet_check;
    EngUInt8 play_warning;
    double play_warning_since;
    double next_play_check;
    // The last valid message from each seat's machine (a player's machine hears only the host's).
    double player_heard[MPPG_MAX_SEATS];
    // Host: a seat's lost connection waits for the verdict whether this machine is the one offline.
    EngUInt8 loss_pending[MPPG_MAX_SEATS];
    // A player's machine: its lost host waits for that verdict.
    EngUInt8 local_loss_pending;
    EngUInt8 local_loss_service_error;
    MpPgInternetTestCB internet_test;
    void* internet_test_context;
    EngUInt16 game_port;
    EngUInt8 waiting_initial_message;
    double next_initial_request;
    MpPgUserMessageCB user_message_cb;
    MpPgMessageNameCB message_name_cb;
    void* user_message_context;
    EngUInt8 resume_state;
    EngInt8 resume_turn;
    double resume_next_time;
    EngInt8 resume_response_player;
    EngInt8 resume_response;
    EngInt8 resume_game_player;
    EngUInt8 resume_wanted;
    EngUInt8 resume_ready[MPPG_MAX_SEATS];
    EngUInt8 resume_all_ready;
    EngInt8 resume_turn_received;
    EngInt8 resume_request_player;
    EngUInt8 resume_data_wanted;
    EngUInt8 resume_ready_received;
    EngInt8 resume_cancel_player;
    EngUInt8 resume_cancel_refused;
    EngUInt8 resume_cancel_error;
    EngInt8 resume_popup_player;
    EngUInt8 resume_popup_up;
    MpPgSavedGameCallbacks saved_game;
    void* saved_game_context;
    EngUInt8* resume_data;  // the 8-byte head (length in host order), then the saved game
    EngUInt32 resume_data_size;
    EngUInt32 resume_max_size;
    EngUInt8 debug_info;
    EngUInt8 debug_messages;
    EngUInt8 debug_resume;
    EngUInt8 debug_avatars;
    double periodic_log[5];
};
