// LobbyServer.h: the lobby server: sessions of logged-in players on one enet host, rooms keyed by game id, game
// type and room text, the players-online list with arrivals and departures, chat relayed to a room, details
// passed between players, keep-alives; every message checked field by field and every request bounded.
#pragma once

#include <enet/enet.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LobbyWeb.h"
#include "MpLobbyGamesWire.h"
#include "MpLobbyWire.h"

struct LobbyConfig {
    std::string bind = "0.0.0.0";
    int port = 2998;
    std::vector<std::string> game_ids = {"ZododoZ1"};
    int min_version_x1000 = 2700;
    std::string motd;
    int max_sessions = 4000;
    int max_sessions_per_address = 8;
    int max_messages_per_second = 50;
    double keep_alive_seconds = 10;
    double silence_seconds = 60;
    int max_games_per_host = 1;
    int max_forwards_per_second = 5;
    // Competitive and Casual rooms need a valid account session (issued by the web service at sign-in), which
    // the web service at this address confirms.
    bool check_account_sessions = true;
    std::string web_service_address = "http://127.0.0.1:8418";
    // The secret that the web service takes with a rated game's start.
    std::string server_key;
    // A PEM file of the authorities an https web service's certificate may come from (empty: the system's).
    std::string web_service_ca_file;
    // Where the rated-game notices not yet delivered are kept, so that a restart sends them (relative to the
    // working folder).
    std::string notices_file = "lobby-notices.txt";
    // A connection that has not logged in this long after connecting is dropped (the client may spend up to
    // 5.5 s learning its addresses again between its init and its login).
    double login_seconds = 10;
    int max_logins_per_connection = 5;
    int max_logins_per_address_per_minute = 120;
    // Account-session checks waiting at the web service for one address.
    int max_checks_per_address = 2;
    // How long a session the web service confirmed is taken without asking again (its idle lifetime there).
    double session_cache_seconds = 3600;
    // A rated game's players leave the lobby as it starts: a seat's player must leave within this time of the
    // host's start (before or after), or the host named someone who never played.
    double start_seconds = 30;
    // The least time between two lines about dropped messages: one player's, or those of all connections that
    // have not logged in together.
    double summary_seconds = 10;
};

// Reads the JSON configuration; unknown keys are refused, missing ones keep their defaults.
bool LobbyConfigRead(const std::string& path, LobbyConfig* out, std::string* why);
// The configuration as its file holds it, every key given (the example file is the defaults).
std::string LobbyConfigText(const LobbyConfig& config);

struct LobbyGame {
    std::string room;
    ENetPeer* host = nullptr;
    MpLobbyGameEntry entry;
    // The account of each seated player, by table id, noted while both were in the room.
    std::map<uint16_t, std::string> accounts;
    // The join (LobbyJoin::number) during which the game listed each player (SeatKey) as joined.
    std::map<uint32_t, uint64_t> joins;
};

// One join of a player: from its own details saying that it joins a game (status 3) until they say otherwise or it
// leaves the lobby. The details do not say whose game: the games that listed the player as joined meanwhile, and
// the hosts it sent join forwards to (its join client's, which name only the host of the game it joins), tell.
struct LobbyJoin {
    uint64_t number = 0;  // 0: not joining
    std::set<uint32_t> listed_by;     // SeatKey of each host whose game listed the player as joined
    std::set<uint32_t> forwarded_to;  // SeatKey of each host the player's forwards named
    uint32_t counted_in = 0;          // the host of the rated game the join counted in
};

// A rated game whose host has left with it, waiting for its seated players to leave the lobby.
struct LobbyStartingGame {
    uint32_t host = 0;  // SeatKey
    std::vector<std::string> accounts;
    std::map<uint32_t, uint64_t> joins;  // each player's join (SeatKey to LobbyJoin::number)
    std::set<uint32_t> waiting;  // SeatKey of each player still in the lobby
    double until = 0;
};

struct LobbySession {
    ENetPeer* peer = nullptr;
    uint64_t serial = 0;  // tells a connection from a later one on the same enet peer
    double connected_at = 0;
    uint16_t table_id = 0;
    uint16_t init_user_id = 0;
    bool initialised = false;
    bool logged_in = false;
    MpLobbyLoginV6 login;
    std::string room_key;
    MpLobbyPlayerEntry entry;
    // The status the player last gave in its own details (3: it has joined, or is joining, a game).
    uint8_t status = 0;
    LobbyJoin join;
    // The last list this player was sent, held while it may still be on its way.
    ENetPacket* last_list = nullptr;
    double last_heard = 0;
    double rate_window = 0;
    int rate_count = 0;
    int login_attempts = 0;
    bool checking = false;  // a login waits for the web service's word on its session
    MpLobbyLoginV6 pending;
    std::string account;  // the account id behind a checked session
    // Messages waiting for room in enet's queue, oldest first (each holds a reference), and whether the peer fell
    // too far behind.
    std::deque<ENetPacket*> backlog;
    bool overflowed = false;
    // Given to enet in the tick handed_tick, which ends with a flush.
    enet_uint32 handed_bytes = 0;
    uint64_t handed_tick = 0;
    // Dropped messages since the last line about them (a logged-in player's; before the login they count in the
    // server's summary).
    int dropped = 0;
    double dropped_since = 0;
    std::string dropped_why;
};

class LobbyServer {
public:
    explicit LobbyServer(const LobbyConfig& config);
    ~LobbyServer();
    bool Open(std::string* why);
    // Handles every waiting event and the keep-alives; now is the server's clock in seconds.
    void Tick(double now, int wait_ms);
    // Handles one received message from a peer (the fuzz target and Tick use it).
    void HandleMessage(ENetPeer* peer, const uint8_t* data, uint32_t length, double now);
    size_t SessionCount() const { return m_sessions.size(); }
    // The next table id to be given (ids with a high byte of 10 or 11 are never given).
    uint16_t NextTableId();
    ENetHost* Host() const { return m_host; }

private:
    LobbySession* SessionOf(ENetPeer* peer);
    void Connect(ENetPeer* peer, double now);
    void Drop(ENetPeer* peer, bool tell_room);
    void Send(ENetPeer* peer, const void* data, uint32_t length);
    // Hands the packet to enet, or to the peer's backlog while enet holds enough of the peer's messages.
    void SendPacket(ENetPeer* peer, ENetPacket* packet);
    // Moves backlogs into enet as their peers' queues empty; drops peers that fell too far behind.
    void DrainBacklogs();
    void ReleaseBacklog(LobbySession* s);
    // Whether enet may take another message for the peer now.
    bool RoomInEnet(const LobbySession* s) const;
    void NoteHanded(LobbySession* s, const ENetPacket* packet);
    void SendToRoom(const std::string& room, const void* data, uint32_t length, const LobbySession* except);
    void Refuse(ENetPeer* peer, const char* why, uint8_t number, uint32_t length);
    bool RateOk(LobbySession* s, double now);
    void OnInit(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnLogin(LobbySession* s, const uint8_t* data, uint32_t length, double now);
    // Whether this login may be tried now (per connection and per address); a refusal is sent or the peer dropped.
    bool LoginAllowed(LobbySession* s, double now);
    // Asks the web service about the login's account session, or takes a cached answer; false when the login
    // waits for the answer or was refused.
    bool AccountChecked(LobbySession* s, const MpLobbyLoginV6& m, double now);
    void TakeWebAnswers(double now);
    void FinishLogin(LobbySession* s, const MpLobbyLoginV6& m, double now);
    // Drops connections that did not log in in time and writes the dropped-message summaries that are due.
    void Sweep(double now);
    // Logs how many messages the peer had dropped since its last line, once the period is over or last is set.
    void SummariseDrops(LobbySession* s, double now, bool last);
    // Notes what connections that have not logged in cost: the first of a quiet period is told at once, the rest
    // in one line per period for all of them together.
    enum UnloggedKind { UNLOGGED_LATE, UNLOGGED_REFUSED, UNLOGGED_MESSAGE, UNLOGGED_LOGIN, UNLOGGED_KINDS };
    void NoteUnlogged(UnloggedKind kind, const ENetPeer* peer, const std::string& line);
    void SummariseUnlogged(double now);
    // Lets go of the last list sent to the player.
    void ForgetList(LobbySession* s);
    // A host left the lobby (its logout or its disconnection, which can overtake the logout) while it hosts a
    // rated game: the game started when every seated player, who joined it, leaves the lobby within start_seconds.
    void RatedGameStarted(LobbySession* host, const LobbyGame& game, double now);
    // All the players of a starting game have left with it: it is told when each was seen joining this host's game
    // and counts in no other.
    void DecideRatedGame(const LobbyStartingGame& game);
    // Tells the web service of a rated game whose players all left the lobby with its start.
    void TellRatedGame(const std::vector<std::string>& accounts);
    // A player's departure: a starting game it plays in may now be told.
    void NoteDeparture(const LobbySession* s, double now);
    void ExpireStartingGames(double now);
    // Notes the seated players' accounts, and the join of each player the game lists as joined.
    void NoteSeatAccounts(LobbyGame* game);
    void NoteListedJoin(LobbyGame* game, LobbySession* player);
    // The player's details gave a status: a join begins or ends.
    void NoteJoinStatus(LobbySession* s, uint8_t was);
    // The player's forward names another: a joining player names the host of the game it joins.
    void NoteForward(LobbySession* s, const LobbySession* to);
    void OnList(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnChat(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnDetails(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnLogout(LobbySession* s, const uint8_t* data, uint32_t length);
    void Reject(LobbySession* s, uint8_t reason, const char* text);
    LobbySession* FindInRoom(const std::string& room, uint16_t table_id, uint16_t user_id);
    // Lobby games (LobbyGames.cpp).
    void OnGetGames(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnCreateGame(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnUpdateGame(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnEndGame(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnJoin(LobbySession* s, const uint8_t* data, uint32_t length);
    void OnForward(LobbySession* s, const uint8_t* data, uint32_t length, double now);
    void GamesChanged(const std::string& room);
    void DropGamesOf(ENetPeer* host);
    LobbyGame* GameOf(ENetPeer* host);

    LobbyConfig m_config;
    ENetHost* m_host = nullptr;
    std::map<ENetPeer*, LobbySession> m_sessions;
    // The logged-in players of each room (by room key), in the order they came.
    std::map<std::string, std::vector<ENetPeer*>> m_rooms;
    std::set<uint16_t> m_table_ids;
    std::vector<LobbyGame> m_games;
    uint8_t m_next_marker = 1;
    std::map<std::pair<ENetPeer*, ENetPeer*>, std::pair<double, int>> m_forward_rate;
    uint16_t m_next_table_id = 1;
    double m_next_keep_alive = 0;
    double m_next_sweep = 0;
    double m_now = 0;  // the clock of the message or tick being handled
    uint64_t m_ticks = 1;
    std::unique_ptr<LobbyWeb> m_web;
    std::set<ENetPeer*> m_backlogged;
    struct CachedSession {
        std::string account;
        double until = 0;
    };
    std::map<std::string, CachedSession> m_session_cache;
    std::map<enet_uint32, std::deque<double>> m_login_times;
    uint64_t m_next_serial = 1;
    std::string m_process_id;  // random per process, so that game ids of several lobby processes never meet
    uint32_t m_games_started = 0;
    // When each player (SeatKey) left the lobby, for start_seconds, and the join it left with (if it was joining).
    struct Departure {
        double at = 0;
        LobbyJoin join;
    };
    std::map<uint32_t, Departure> m_departures;
    // What connections that have not logged in cost since the last line about them.
    struct Unlogged {
        double since = 0;  // 0: quiet, the next is told at once
        int counts[UNLOGGED_KINDS] = {};
        std::set<enet_uint32> addresses;
        std::string last;
    };
    Unlogged m_unlogged;
    std::vector<LobbyStartingGame> m_starting;
    uint64_t m_joins_begun = 0;
    int m_notices_lock = -1;  // held open, locked, while this lobby keeps the notices file
};
