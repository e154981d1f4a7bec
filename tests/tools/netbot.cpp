// netbot: one seat of a network game as a headless program, for tests on loopback. The host listens for the
// other seats, every seat runs the network game control to the Start agreement, presses Start when told, and
// writes a JSON event log (seats, statuses, details, settings, avatars, chat, start, final totals).
// With --lobby the seat finds its game through our lobby server instead: the host logs in, creates a game and
// starts it once every other seat has joined; a player logs in, joins the listed game and is started by the host;
// each lobby step goes into the event log. --ask-end and --agree hold an end vote once the game runs; with
// --end-games N the seat asks in each of N games of the same players, going back to the pre-game screen in between.
// The game after the start is played through the table's network front and game glue: the host runs the game
// server and the computer seats, every machine its own seat's client, and the game's own scripts decide for every
// seat this machine plays; each machine logs the final totals its seat's client was sent. --quick-game plays the
// host's game alone with a random legal strategy instead and sends the totals as a game message.
// --turn-limit and --think-once make the seat a person at a rated table: its card waits while the network game may
// not take input, the play time-out is asked of it, and once, in the middle of a trick (or with --think-at-passing
// over its pass), it thinks a while.
// --internet installs the game's Internet test on a page, --serve-connectivity answers such a page; every change of
// the overlay drawn over the table, and the seats of the table a game starts with, are said on standard error.
// --quit-at and SIGUSR2 have the person quit in play; a quitting host logs its game server's cards, and a new host
// the state it rebuilt from its table (as the game's table rebuilds it), so that tests compare them card by card.
// With --hold-at the table stands still at a moment (its connections go on) until SIGUSR2, which has the person quit
// there with --quit-at and lets the game go on otherwise, so that a test can cut a link first.
// --stall-setup has the seat's machine stand still once its network game is set up: a player's first message has
// gone out, a host has taken the hand-over; nothing more is read or sent, so the other machine's set-up never ends.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "DavaveMp.h"
#include "EngMainClock.h"
#include "GameHarness.h"
#include "MpBase.h"
#include "MpInternetTest.h"
#include "MpLobbyDriver.h"
#include "MpPlayersPanel.h"
#include "MpTestGame.h"
#include "MpTestSeat.h"
#include "MpGameVars.h"
#include "PrefFolder.h"
#include "ScriptsHarness.h"
#include "ScriptsLua.h"
#include "StateCards.h"

namespace {

// Set by SIGUSR1: a lingering seat leaves at once (the test has seen what it waited for).
volatile std::sig_atomic_t g_released = 0;
void Release(int) { g_released = 1; }
// Set by SIGUSR2: the person quits the game now (the test chooses the moment).
volatile std::sig_atomic_t g_quit_now = 0;
void QuitNow(int) { g_quit_now = 1; }

struct Options {
    bool host = false;
    int port = 0;
    int seats = 2;
    int seat = 0;
    std::string name;
    std::string log;
    std::string avatar;
    std::string until = "totals";  // start, totals or take_over
    bool press_start = true;
    int start_after_records = 0;  // Start is pressed only once this many settings records came from the host
    double held_after_start = 0;  // seconds after its Start press in which the pre-game screen does not tick
    bool leave_when_ready = false;
    bool stall_setup = false;  // the machine stands still once its seat is set up (its set-up never finishes)
    bool ask_end = false;  // asks the others to end the game a second after it started
    bool agree = false;    // answers Y to a vote that runs
    int end_games = 0;     // asks to end this many games in a row, each a second after it started, starting the next
    int game_type = MPPG_GAME_PRIVATE;
    int settings_byte = 0;
    double timeout = 30;
    int lobby_port = 0;
    int user_id = 0;
    bool quick_game = false;
    bool quit_in_play = false;  // the person quits once the second hand is being played
    std::string quit_at;  // the person quits at this moment: "passing", "mid-trick", "trick-end" or "hand-end"
    std::string hold_at;  // at this moment the table stands still until SIGUSR2 (which quits there with --quit-at)
    bool killed_in_play = false;  // the program is killed (SIGKILL) once the second hand is being played
    double clock_rate = 1;  // the engine clock runs this many times as fast as the wall clock
    std::string host_address = "127.0.0.1";  // where a player finds the host's game port
    int computers = -1;  // computer seats with this many people (enough for a table of four otherwise)
    int game_length = -1;
    double linger = 0;  // seconds the seat stays connected after its end (a moment by default), or until SIGUSR1
    int thought = 0;  // the computer players' depth of thought (1..10) at every seat the host deals for; 0 keeps theirs
    double ready_delay = 0;  // seconds between the lobby's hand-over and this seat's network game speaking
    double turn_limit = 0;  // the seat's turn times out after this many seconds (0: never, as in private games)
    double think_once = 0;  // once, in the middle of a trick, the seat thinks this long before playing
    bool think_at_passing = false;  // the long thought comes when the seat first owes its pass instead
    std::string internet;  // the Internet test's page (none: the Internet counts as present)
    int serve_connectivity = 0;  // a port on which this machine answers any page (for another's Internet test)
};

bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--host") {
            o->host = true;
        } else if (a == "--no-start") {
            o->press_start = false;
        } else if (a == "--leave-when-ready") {
            o->leave_when_ready = true;
        } else if (a == "--stall-setup") {
            o->stall_setup = true;
        } else if (a == "--ask-end") {
            o->ask_end = true;
        } else if (a == "--agree") {
            o->agree = true;
        } else if (v && a == "--end-games") {
            o->end_games = atoi(argv[++i]);
            o->ask_end = o->end_games > 0;
        } else if (a == "--quit-in-play") {
            o->quit_in_play = true;
        } else if (a == "--quick-game") {
            o->quick_game = true;
        } else if (v && a == "--computers") {
            o->computers = atoi(argv[++i]);
        } else if (v && a == "--thought") {
            o->thought = atoi(argv[++i]);
        } else if (v && a == "--linger") {
            o->linger = atof(argv[++i]);
        } else if (v && a == "--game-length") {
            o->game_length = atoi(argv[++i]);
        } else if (v && a == "--port") {
            o->port = atoi(argv[++i]);
        } else if (v && a == "--seats") {
            o->seats = atoi(argv[++i]);
        } else if (v && a == "--seat") {
            o->seat = atoi(argv[++i]);
        } else if (v && a == "--name") {
            o->name = argv[++i];
        } else if (v && a == "--log") {
            o->log = argv[++i];
        } else if (v && a == "--avatar") {
            o->avatar = argv[++i];
        } else if (v && a == "--until") {
            o->until = argv[++i];
        } else if (v && a == "--game-type") {
            o->game_type = atoi(argv[++i]);
        } else if (v && a == "--settings") {
            o->settings_byte = atoi(argv[++i]);
        } else if (v && a == "--lobby") {
            o->lobby_port = atoi(argv[++i]);
        } else if (v && a == "--user-id") {
            o->user_id = atoi(argv[++i]);
        } else if (v && a == "--start-after-records") {
            o->start_after_records = atoi(argv[++i]);
        } else if (v && a == "--held-after-start") {
            o->held_after_start = atof(argv[++i]);
        } else if (v && a == "--ready-delay") {
            o->ready_delay = atof(argv[++i]);
        } else if (v && a == "--timeout") {
            o->timeout = atof(argv[++i]);
        } else if (a == "--killed-in-play") {
            o->killed_in_play = true;
        } else if (v && a == "--clock-rate") {
            o->clock_rate = atof(argv[++i]);
        } else if (v && a == "--quit-at") {
            o->quit_at = argv[++i];
        } else if (v && a == "--hold-at") {
            o->hold_at = argv[++i];
        } else if (v && a == "--turn-limit") {
            o->turn_limit = atof(argv[++i]);
        } else if (v && a == "--think-once") {
            o->think_once = atof(argv[++i]);
        } else if (a == "--think-at-passing") {
            o->think_at_passing = true;
        } else if (v && a == "--internet") {
            o->internet = argv[++i];
        } else if (v && a == "--serve-connectivity") {
            o->serve_connectivity = atoi(argv[++i]);
        } else if (v && a == "--host-address") {
            o->host_address = argv[++i];
        } else {
            fprintf(stderr, "netbot: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    if (o->name.empty()) o->name = "P" + std::to_string(o->seat);
    if (!o->user_id) o->user_id = 100 + o->seat;
    return o->port > 0 && !o->log.empty() && o->seats >= 1 && o->seats <= MPPG_MAX_SEATS && o->clock_rate >= 1 &&
           o->clock_rate <= 100;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The engine clock at a multiple of the wall clock, so that the network game's minutes of supervision pass in
// seconds; its waits shrink alike. A moment in which the process stands still on a busy machine moves the clock on
// by a second at most: run ten times as fast, a tenth of a second of the scheduler's would otherwise be a second of
// the game's, and one second ten, which the supervision takes for a computer that slept.
double g_clock_rate = 1;
double g_clock_start = 0;
std::mutex g_clock_lock;
double g_clock_wall = 0;
double g_clock_game = 0;
const double kMostClockStep = 1.0;
void RunClockFast(double rate) {
    g_clock_rate = rate;
    g_clock_start = g_clock_wall = g_clock_game = Now();
    // The Internet test's thread reads the clock too.
    EngMainSetClockHook([]() {
        std::lock_guard<std::mutex> hold(g_clock_lock);
        const double wall = Now();
        g_clock_game += std::min((wall - g_clock_wall) * g_clock_rate, kMostClockStep);
        g_clock_wall = wall;
        return g_clock_game;
    });
    EngMainSetSleepHook(
        [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds / g_clock_rate)); });
}

// The host plays the game headless with the agreed rules; the totals of the table's seats come back.
std::vector<int> PlayGame(const MpTestSeat& seat) {
    HarnessOptions options;
    options.num_players = seat.vars.players[0] >= 3 && seat.vars.players[0] <= 4 ? seat.vars.players[0] : 4;
    memcpy(&options.rules, seat.vars.game_vars, sizeof(GameRules));
    options.seed = 7;
    std::vector<int> totals;
    {
        QuietLog quiet;
        GameHarness harness(options);
        if (!harness.Run()) return totals;
        for (int s = 0; s < options.num_players; s++) totals.push_back(harness.Server()->GetVars()->players[s].total);
    }
    EngMainUpdateCurrentTime();
    return totals;
}

// This machine's table in a network game: the network front and its glue, with a headless table whose seats the
// game's scripts play.
class NetTable {
public:
    NetTable(MpTestSeat* seat, int thought) : m_seat(seat), m_control(&seat->control), m_thought(thought) {
        DavaveMpTableLink link;
        memset(&link, 0, sizeof(link));
        link.context = this;
        link.game_name = "netbot";
        link.get_control = [](void* c) { return ((NetTable*)c)->m_control; };
        link.incoming_for_server = [](void* c, int seat, int id, const void* data, int size) -> char {
            GameHarness* h = ((NetTable*)c)->m_harness.get();
            return h && h->Server() ? h->Server()->IncomingMessageFromRemoteGameClient(seat, id, data, size) : 0;
        };
        link.incoming_for_local_client = [](void* c, int id, const void* data, int size) -> char {
            NetTable* t = (NetTable*)c;
            GameClient* client = t->m_harness ? t->m_harness->Client(t->m_local) : nullptr;
            return client ? client->IncomingMessageFromGameServer(id, data, size, 0) : 0;
        };
        link.start_table_game = [](void* c) { return ((NetTable*)c)->Start(); };
        link.is_game_over = [](void* c) -> char { return ((NetTable*)c)->IsOver(); };
        link.get_server = [](void* c) -> GameServer* {
            GameHarness* h = ((NetTable*)c)->m_harness.get();
            return h ? h->Server() : nullptr;
        };
        link.take_over_server_role = [](void* c, int) -> char { return ((NetTable*)c)->TakeOverServer(); };
        link.get_local_client = [](void* c) -> GameClient* {
            NetTable* t = (NetTable*)c;
            return t->m_harness ? t->m_harness->Client(t->m_local) : nullptr;
        };
        m_front.reset(new DavaveMp(&link));
        DavaveMpPreGameLink pre;
        memset(&pre, 0, sizeof(pre));
        pre.context = this;
        pre.get_pre_game_vars = [](void* c) -> const PreMpGameVars* { return &((NetTable*)c)->vars; };
        m_front->SetPreGameLink(&pre);
    }
    ~NetTable() { m_front->StopGame(); }

    DavaveMp* Front() { return m_front.get(); }
    bool IsOver() const { return m_harness && m_harness->IsOver(); }
    // Each table seat's kind as this machine's seat sees it (local, computer, person elsewhere).
    nlohmann::json SeatTypes() const {
        nlohmann::json t = nlohmann::json::array();
        const GameServerVars* v = m_harness ? m_harness->TableVars() : nullptr;
        for (int s = 0; v && v->setup == 1 && s < v->num_players; s++) t.push_back((int)v->players[s].type);
        return t;
    }
    // Each table seat's name as this machine's seat sees it.
    nlohmann::json SeatNames() const {
        nlohmann::json t = nlohmann::json::array();
        const GameServerVars* v = m_harness ? m_harness->TableVars() : nullptr;
        for (int s = 0; v && v->setup == 1 && s < v->num_players; s++) t.push_back(v->players[s].name);
        return t;
    }
    int HandsPlayed() const {
        const GameServerVars* v = m_harness ? m_harness->TableVars() : nullptr;
        return v && v->setup == 1 ? v->hands_played : 0;
    }
    // The game server's state, at the host.
    nlohmann::json ServerState() {
        GameHarness* h = m_harness.get();
        return StateCards(h && h->Server() ? h->Server()->GetVars() : nullptr);
    }
    // hold: the seat's own card waits (a person who may not or does not play yet); the rest of the table goes on
    // only when it is not the seat's turn. hold_pass: its pass waits alike. still: the table does nothing at all.
    void Step(bool hold = false, bool hold_pass = false, bool still = false) {
        m_front->Tick();
        if (m_harness && !still && !(hold && LocalTurn(nullptr)) && !(hold_pass && LocalOwesPass())) m_harness->Step();
    }
    // Whether the hand's passing waits for the seat's cards.
    bool LocalOwesPass() const {
        const GameServerVars* v = m_harness ? m_harness->TableVars() : nullptr;
        return v && v->setup == 1 && v->main_state == GS_STATE_PASSING && v->pass_code != GS_PASS_NONE &&
               v->pass[m_local].num_chosen < v->cards_to_pass;
    }
    // Whether the game is at the moment: in the first hand "passing" (some seat has chosen its cards), "mid-trick"
    // (a trick after the first with some of its cards down) or "trick-end" (a trick after the first just taken,
    // none of the next down); "hand-end" once the first hand is scored, before the next is dealt here.
    bool AtMoment(const std::string& moment) const {
        const GameServerVars* v = m_harness ? m_harness->TableVars() : nullptr;
        if (!v || v->setup != 1) return false;
        if (moment == "hand-end") {
            return v->hands_played == 1 && (v->main_state == GS_STATE_HAND_OVER || v->main_state == GS_STATE_DEALING);
        }
        if (v->hands_played > 0) return false;
        int chosen = 0, down = 0;
        for (int s = 0; s < v->num_players; s++) {
            chosen += v->pass[s].num_chosen > 0;
            down += v->play.players[s].played != 0;
        }
        if (moment == "passing") return v->main_state == GS_STATE_PASSING && chosen > 0;
        const bool playing = v->main_state == GS_STATE_PLAYING && v->play_setup == 1 && v->play.round >= 1;
        if (moment == "trick-end") return playing && v->play.round >= 2 && down == 0;
        return moment == "mid-trick" && playing && down > 0 && down < v->num_players;
    }
    // Whether the seat's card is awaited; mid_trick: another seat's card is already down.
    bool LocalTurn(bool* mid_trick) const {
        const GameServerVars* v = m_harness ? m_harness->TableVars() : nullptr;
        if (!v || v->setup != 1 || v->main_state != GS_STATE_PLAYING) return false;
        const GameServerPlayingVars* p = &v->play;
        if (p->cur_player != m_local || p->players[m_local].played || p->round >= v->cards_per_hand) return false;
        if (mid_trick) *mid_trick = p->leader != m_local;
        return true;
    }
    std::vector<int> Totals() const {
        std::vector<int> t;
        const GameServerVars* v = m_harness ? m_harness->TableVars() : nullptr;
        for (int s = 0; v && s < v->num_players; s++) t.push_back(+v->players[s].total);  // by value: packed
        return t;
    }
    const std::vector<std::string>& Problems() const { return m_harness->Problems(); }
    // The host has gone: this machine's harness runs the game server from the state the old host last sent, with
    // the piles this table shows, as the game's table rebuilds it.
    char TakeOverServer() {
        if (!m_harness || m_harness->Server() || !m_harness->TableVars()) return 0;
        GameServerVars state = *m_harness->TableVars();
        state.setup = 1;
        GsTableView view;
        m_harness->TableView(&view);
        if (!GameServer_RebuildVarsFromTable(&state, &view)) {
            m_seat->Log("problem", "the table's state could not be rebuilt");
            return 0;
        }
        GameServer* server = nullptr;
        GameClient* clients[5];
        for (int s = 0; s < 5; s++) clients[s] = m_harness->Client(s);
        const char ok = m_front->TakeOverServer(m_harness->Rules(), m_harness->Link(), &state, &server, clients);
        m_harness->Adopt(server, clients, 1);
        if (ok) m_seat->Log("server_rebuilt", ServerState());
        return ok;
    }

    PreMpGameVars vars;

private:
    char Start() {
        const int humans = m_front->GetNumPlayers();
        HarnessOptions o;
        o.num_players = humans + m_front->GetNumCompPlayers();
        // Said at once, for tests that look at the table from outside.
        fprintf(stderr, "netbot: a table of %d seats\n", o.num_players);
        fflush(stderr);
        o.local_player = m_local = m_front->GetLocalPlayerNumber();
        o.own_clock = false;
        o.rules = *m_front->GetRules();
        o.persons = m_front->GetCompPlayers();
        o.to_server = [this](int, int id, const void* data, int size) {
            return m_front->SendMessageToServer((EngUInt8)id, data, (EngUInt32)size);
        };
        o.to_remote_seat = [this](int seat, int id, const void* data, int size) {
            return m_front->SendMessageToClient(seat, (EngUInt8)id, data, (EngUInt32)size);
        };
        m_scripts_table.reset(new HarnessScriptsTable(nullptr));
        m_rules = o.rules;
        m_scripts.reset(new Scripts(&m_rules, m_scripts_table->Link()));
        m_player.reset(new ScriptsSeatPlayer(m_scripts_table.get(), m_scripts.get()));
        for (int s = 0; s < 5; s++) o.players[s] = m_player.get();
        m_harness.reset(new GameHarness(o));
        m_scripts_table->SetHarness(m_harness.get());
        GameServer* server = nullptr;
        GameClient* clients[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
        const char made = m_front->SetupTableSeats(m_harness->Rules(), m_harness->Link(), 1, 7, &server, clients);
        m_harness->Adopt(server, clients);
        // A shallower thought keeps test games short; the styles travel with the state to every machine.
        for (int s = 0; made && server && m_thought > 0 && s < o.num_players; s++) {
            server->GetVarsForTest()->players[s].styles[2] = (EngUInt8)m_thought;
        }
        return made && DavaveMp::StartTableSeats(server, clients);
    }

    MpTestSeat* m_seat;
    MpPreGameControl* m_control;
    int m_thought;
    int m_local = 0;
    GameRules m_rules;
    std::unique_ptr<DavaveMp> m_front;
    std::unique_ptr<GameHarness> m_harness;
    std::unique_ptr<HarnessScriptsTable> m_scripts_table;
    std::unique_ptr<Scripts> m_scripts;
    std::unique_ptr<ScriptsSeatPlayer> m_player;
};

bool Done(const Options& o, const MpTestSeat& seat) {
    if (seat.disconnected) return true;
    if (o.until == "start") return seat.started;
    if (o.until == "game_end") {
        return o.end_games > 0 ? seat.games_ended >= o.end_games : seat.control.GetGameEndedPlayer() >= 0;
    }
    if (o.until == "take_over") {
        return seat.take_overs > 0 && !seat.control.IsLocalDisconnected() && !seat.control.ArePlayersDisconnected();
    }
    return !seat.totals.empty();
}

// Polls cond every 5 ms until it holds or the deadline passes.
bool WaitUntil(double end, const std::function<bool()>& cond) {
    while (!cond()) {
        if (Now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The lobby road to a started game: true with the hand-over record once the lobby client handed the game over
// and logged out. The steps go into events.
bool LobbyGame(const Options& o, MpSystemConnectedGame* record, nlohmann::json* events) {
    const std::string dir = o.log + ".lobby";
    mkdir(dir.c_str(), 0700);
    if (!MpLobbyTestLoadSettings(dir, o.lobby_port, "127.0.0.1", "http://127.0.0.1:9")) return false;
    MpLobbyTestSetAddresses("127.0.0.1", "", "");
    MpLobbyDriverOptions d;
    d.name = o.name;
    d.user_id = (EngUInt16)o.user_id;
    d.port = (EngUInt16)o.port;
    d.min_players = d.max_players = o.seats;
    d.log_level = 0;
    MpLobbyDriver lobby(d);
    auto step = [&](const std::string& what, nlohmann::json value) {
        events->push_back({{"kind", "lobby_" + what}, {"value", value}});
    };
    const double end = Now() + o.timeout;
    lobby.Start();
    if (!WaitUntil(end, [&] { return lobby.LoginResult() >= 0; }) || lobby.LoginResult() != 1) {
        step("login", false);
        return false;
    }
    step("login", true);
    MpSystem* client = lobby.Client();
    auto players = [&] {
        std::vector<MpSystemPlayerList> list;
        client->CopyPlayersList(&list);
        return list;
    };
    auto current = [&] {
        MpSystemLobbyGame g;
        client->LobbyCopyCurrentGame(&g);
        return g;
    };
    if (!WaitUntil(end, [&] { return (int)players().size() >= o.seats; })) return false;
    nlohmann::json names = nlohmann::json::array();
    for (const MpSystemPlayerList& e : players()) names.push_back(e.name);
    step("players", names);
    client->RequestChatText(("Hello from " + o.name + ".").c_str());
    std::string chat_line = o.name + ": Hello from " + o.name + ".";
    step("chat_back", WaitUntil(end, [&] { return lobby.HasEvent("chat", chat_line); }));
    if (o.host) {
        client->LobbyRequestCreate();
        if (!WaitUntil(end, [&] { return current().hosted_here != 0; })) return false;
        step("created", current().name);
        // Each request is accepted as it comes, until every seat has joined.
        const bool full = WaitUntil(end, [&] {
            MpSystemIncomingRequest r;
            client->CopyIncomingRequest(&r);
            if (r.kind == MPS_REQUEST_JOIN) {
                step("accept", r.name);
                client->LobbyAcceptOrRejectCurrentConnectionRequest(1, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            const MpSystemLobbyGame g = current();
            int joined = 1;
            for (int i = 1; i < g.num_players; i++) joined += g.players[i].status == MPS_SEAT_JOINED;
            return joined == o.seats;
        });
        if (!full) return false;
        step("start", o.seats);
        client->LobbyRequestStart();
    } else {
        std::vector<MpSystemLobbyGame> games;
        if (!WaitUntil(end, [&] {
                client->LobbyCopyGamesList(&games);
                return games.size() == 1;
            })) {
            return false;
        }
        // A host busy with another player's request answers busy: the player asks again a moment later.
        auto sounds = [&](const char* which) {
            int n = 0;
            for (const MpLobbyEvent& e : lobby.Events()) n += e.kind == "sound" && e.text == which;
            return n;
        };
        bool joined = false;
        while (!joined && Now() < end) {
            // A failed join's game stays shown for 3 s; the next request waits until it is gone.
            if (!WaitUntil(end, [&] { return current().num_players == 0; })) return false;
            const int failed = sounds("6");
            step("join", games[0].name);
            client->LobbyRequestJoin(0);
            if (!WaitUntil(end, [&] { return sounds("5") > 0 || sounds("6") > failed; })) return false;
            joined = sounds("5") > 0;
        }
        if (!joined) return false;
        step("joined", true);
    }
    // The player hands over on the host's start; the host once every player's game control has spoken, which
    // needs this process's seat ticking: the caller sets it up as soon as the record is here.
    if (!WaitUntil(end, [&] { return lobby.HandedOver(record); })) return false;
    step("handed_over", record->local_player_num);
    client->LobbyGameHasStarted(1);
    step("logged_out", client->GetState() == MPS_STATE_DISCONNECTED);
    lobby.Stop();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        fprintf(stderr, "usage: netbot [--host] --port P --seats N --seat K --log FILE [--name N] [--avatar FILE]\n"
                        "              [--until start|totals|take_over|game_end] [--no-start] [--leave-when-ready]\n"
                        "              [--stall-setup]\n"
                        "              [--ask-end] [--end-games N] [--agree] [--quick-game] [--computers N]\n"
                        "              [--game-length L] [--start-after-records N] [--held-after-start S]\n"
                        "              [--quit-in-play] [--killed-in-play] [--clock-rate R] [--host-address A]\n"
                        "              [--thought D] [--turn-limit S] [--think-once S] [--think-at-passing] [--internet URL]\n"
                        "              [--serve-connectivity PORT] [--quit-at passing|mid-trick|trick-end|hand-end]\n"
                        "              [--hold-at passing|mid-trick|trick-end|hand-end]\n"
                        "              [--game-type T] [--settings B] [--timeout S] [--lobby PORT --user-id ID] [--ready-delay S]\n");
        return 2;
    }
    std::signal(SIGUSR1, Release);
    std::signal(SIGUSR2, QuitNow);
    // The scripts are read from the bundle's resources beside the program; the log stays where it was meant.
    if (!o.quick_game) {
        if (o.log[0] != '/') {
            char cwd[4096];
            if (getcwd(cwd, sizeof(cwd))) o.log = std::string(cwd) + "/" + o.log;
        }
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (n > 0) {
            exe[n] = 0;
            std::string dir(exe);
            dir = dir.substr(0, dir.rfind('/')) + "/Resources";
            if (chdir(dir.c_str()) != 0) fprintf(stderr, "netbot: no resources at %s\n", dir.c_str());
        }
    }
    PrefFolderSetup("Davave", 0, nullptr, 1);
    if (o.clock_rate > 1) RunClockFast(o.clock_rate);
    if (!MpBaseInit(0)) return 3;
    // The game's computer players: the one Lua state the scripts run in.
    if (!o.quick_game && !ScriptsSetupLua()) return 3;
    EngMainUpdateCurrentTime();
    MpSystemConnectedGame record;
    nlohmann::json lobby_events = nlohmann::json::array();
    const bool connected = o.lobby_port ? LobbyGame(o, &record, &lobby_events)
                           : o.host     ? MpTestHostGame(o.port, o.seats, o.name.c_str(), &record, o.timeout, [&] {
                                 // Players may connect from now on: tests wait for this line.
                                 fprintf(stderr, "netbot: listening on port %d\n", o.port);
                                 fflush(stderr);
                             })
                                        : MpTestJoinGame(o.host_address.c_str(), o.port, o.seat, o.name.c_str(), &record, o.timeout);
    // A slow machine: the host's lobby waits for this seat to be ready meanwhile.
    if (connected && o.ready_delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(o.ready_delay));
    // Another machine's Internet test may read any page of this one.
    httplib::Server connectivity;
    std::thread serving;
    if (o.serve_connectivity > 0) {
        connectivity.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("up", "text/plain"); });
        if (!connectivity.bind_to_port("0.0.0.0", o.serve_connectivity)) return 3;
        serving = std::thread([&] { connectivity.listen_after_bind(); });
    }
    int status = 0;
    nlohmann::json out;
    {
        // Made before the seat's control, which asks it until the control is gone.
        std::unique_ptr<MpInternetTest> internet;
        // A second's limit: on an engine clock that runs ahead, the game's five would be most of its minute.
        if (!o.internet.empty()) internet.reset(new MpInternetTest(o.internet.c_str(), 1));
        MpTestSeat seat(o.name.c_str());
        // The host's settings travel to the others: the computer seats for this many people (a table of four
        // unless told) and the game's length.
        const int computers = o.computers >= 0 ? o.computers : 4 - o.seats;
        if (computers >= 0 && o.seats >= 1 && o.seats < MP_GAME_VARS_NUM_COUNTS) {
            seat.vars.game_vars[offsetof(MpGameVars, num_comp_players) + o.seats] = (EngUInt8)computers;
        }
        if (o.game_length >= 0) ((GameRules*)seat.vars.game_vars)->game_length = (EngUInt8)o.game_length;
        std::unique_ptr<NetTable> table;
        if (!o.quick_game) {
            table.reset(new NetTable(&seat, o.thought));
            seat.on_start = [&](MpPreGameControl* c) -> char {
                table->vars = seat.vars;
                return table->Front()->SetupAndStartGame(c);
            };
            seat.on_take_over = [&](char departed, MpPgPlayerLeftReason reason) -> char {
                char line[128];
                const char ok = table->Front()->TakeOverPlayer(departed, reason, line, sizeof(line));
                if (line[0]) seat.Log("notice", line);
                return ok;
            };
        }
        seat.settings_byte = (EngUInt8)o.settings_byte;
        seat.returns_to_screen = o.end_games > 0;
        seat.has_account = !o.avatar.empty();
        seat.avatar_path = o.avatar.empty() ? nullptr : o.avatar.c_str();
        if (!connected || !seat.Setup(&record, o.game_type)) {
            status = 4;
        } else {
            if (internet) internet->InstallOn(&seat.control);
            const double end = Now() + o.timeout;
            const bool person = o.turn_limit > 0 || o.think_once > 0;
            double turn_since = 0;
            double think_until = 0;
            bool thought = false;
            int resets_seen = 0;
            std::string overlay;
            int vars_said = 0;
            bool pressed = false;
            bool played = false;
            bool asked = false;
            bool agreed = false;
            bool held = false;
            bool holding = false;
            double started_at = -1;
            // Back at the pre-game screen after an ended game: the table's game stops, and the next one is
            // started and asked to end like the first.
            seat.on_return = [&] {
                if (table) table->Front()->StopGame();
                pressed = asked = agreed = false;
                started_at = -1;
            };
            double held_until = 0;
            while (!Done(o, seat) && Now() < end) {
                if (o.stall_setup) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                EngMainUpdateCurrentTime();
                seat.screen_held = Now() < held_until;
                seat.Tick();
                const bool ready = !strcmp(seat.control.GetStatusText(), "Press the \"Start\" button to play.");
                if (ready && o.leave_when_ready) {
                    // The player quits: the leave is announced (its wait for the notice to get out is cut short;
                    // the send is flushed at once), then the program ends without closing its connections, so the
                    // game port is free for the next host on this one loopback machine.
                    seat.Log("leave", seat.Seats());
                    EngMainSetSleepHook([](double) {});
                    seat.control.LocalPlayerLeft(MPPG_LEFT_FROM_PRE_GAME);
                    nlohmann::json quick = {{"seat", o.seat}, {"status", 0}, {"events", seat.events}};
                    std::ofstream(o.log) << quick.dump(1) << "\n";
                    fflush(nullptr);
                    _exit(0);
                }
                if (ready && o.press_start && !pressed && seat.vars_received >= o.start_after_records) {
                    pressed = true;
                    seat.Log("press_start", o.seat);
                    seat.PressStart();
                    held_until = Now() + o.held_after_start;
                }
                if (seat.started && started_at < 0) {
                    started_at = Now();
                    // Said at once, for tests that act on a running game from outside.
                    fprintf(stderr, "netbot: play started\n");
                    fflush(stderr);
                }
                if (o.ask_end && !asked && started_at >= 0 && Now() > started_at + 1) {
                    asked = true;
                    seat.Log("ask_end", o.seat);
                    seat.control.LocalPlayerRequestingGameEnd(0, 0);
                }
                if (o.agree && !agreed && seat.control.IsEndVoteActive() && seat.control.GetEndVote(o.seat) == 0) {
                    agreed = true;
                    seat.Log("agree", o.seat);
                    seat.control.SendChatTextToAllPlayers(0, -1, -1, "Y");
                }
                if (seat.started && o.quick_game && o.host && !played && o.until != "game_end") {
                    played = true;
                    seat.FinishGame(PlayGame(seat));
                }
                if (table && seat.started && !held && !o.hold_at.empty() && table->AtMoment(o.hold_at)) {
                    held = holding = true;
                    fprintf(stderr, "netbot: at the moment\n");
                    fflush(stderr);
                }
                if (holding && g_quit_now && o.quit_at.empty()) {
                    // Let go: the game goes on.
                    holding = false;
                    g_quit_now = 0;
                }
                if (table && seat.started &&
                    ((o.quit_in_play && table->HandsPlayed() >= 1) ||
                     (!holding && !o.quit_at.empty() && table->AtMoment(o.quit_at)) || g_quit_now)) {
                    // The person quits in the middle of play: the leave is announced and the program ends at once,
                    // leaving its port free for the seat that hosts next. A host says what its game server held.
                    seat.Log("quit", table->Totals());
                    if (o.host) seat.Log("quit_state", table->ServerState());
                    EngMainSetSleepHook([](double) {});
                    seat.control.LocalPlayerLeft(MPPG_LEFT_QUIT);
                    nlohmann::json quick = {{"seat", o.seat}, {"status", 0}, {"events", seat.events}};
                    std::ofstream(o.log) << quick.dump(1) << "\n";
                    fflush(nullptr);
                    _exit(0);
                }
                if (table && seat.started && o.killed_in_play && table->HandsPlayed() >= 1) {
                    // The machine dies in the middle of play: no leave, no goodbye, its connections just stop.
                    fflush(nullptr);
                    kill(getpid(), SIGKILL);
                }
                // Each settings record from the host, said as it comes: tests that change the rules wait for it.
                if (seat.vars_received != vars_said) {
                    vars_said = seat.vars_received;
                    fprintf(stderr, "netbot: settings record %d, game length %d\n", vars_said,
                            (int)((const GameRules*)seat.vars.game_vars)->game_length);
                    fflush(stderr);
                }
                // What the overlay over the table says, whenever it changes.
                char line1[MP_OVERLAY_LINE_SIZE], line2[MP_OVERLAY_LINE_SIZE], light = 0;
                const int lines = MpOverlayTexts(&seat.control, line1, line2, &light);
                const std::string said = lines == 0 ? "" : lines == 1 ? line1 : std::string(line1) + " / " + line2;
                if (said != overlay) {
                    overlay = said;
                    seat.Log("overlay", said);
                    fprintf(stderr, "netbot: overlay [%s]\n", said.c_str());
                    fflush(stderr);
                }
                bool hold = false;
                bool hold_pass = false;
                if (table && seat.started && person) {
                    // The person's turn: its timer (reset whenever the network game resets it), one long thought
                    // in the middle of a trick, and no card while the game may not take input.
                    const double now = eng_main_current_time;
                    bool mid_trick = false;
                    const bool turn = table->LocalTurn(&mid_trick);
                    if (!turn) {
                        turn_since = 0;
                    } else if (turn_since <= 0) {
                        turn_since = now;
                        if (o.think_once > 0 && !thought && mid_trick && !o.think_at_passing) {
                            thought = true;
                            think_until = now + o.think_once;
                            fprintf(stderr, "netbot: thinking\n");
                            fflush(stderr);
                        }
                    }
                    if (o.think_once > 0 && !thought && o.think_at_passing && table->LocalOwesPass()) {
                        thought = true;
                        think_until = now + o.think_once;
                        fprintf(stderr, "netbot: thinking over the pass\n");
                        fflush(stderr);
                    }
                    hold_pass = now < think_until && o.think_at_passing;
                    if (seat.timer_resets != resets_seen) {
                        resets_seen = seat.timer_resets;
                        if (turn) turn_since = now;
                    }
                    seat.timed_out = o.turn_limit > 0 && turn && now - turn_since >= o.turn_limit;
                    hold = !seat.control.CanGameProcessInput() || now < think_until;
                }
                if (table && seat.started) {
                    table->Step(hold, hold_pass, holding);
                    if (table->IsOver() && seat.totals.empty()) {
                        seat.totals = table->Totals();
                        seat.Log("totals", seat.totals);
                        for (const std::string& p : table->Problems()) seat.Log("problem", p);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (!Done(o, seat) && !o.leave_when_ready) status = 5;
            // Every machine lingers a moment so that its last messages and acknowledgements are delivered.
            const double linger = Now() + (o.linger > 0 ? o.linger : o.host && table ? 1.0 : 0.3);
            while (Now() < linger && !g_released) {
                EngMainUpdateCurrentTime();
                seat.control.TickExternal();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        out["seat"] = o.seat;
        out["status"] = status;
        out["seats"] = seat.Seats();
        out["host_player"] = seat.control.GetHostPlayer();
        out["game_ended_player"] = seat.control.GetGameEndedPlayer();
        out["seat_types"] = table ? table->SeatTypes() : nlohmann::json::array();
        out["seat_names"] = table ? table->SeatNames() : nlohmann::json::array();
        out["events"] = seat.events;
        out["lobby"] = lobby_events;
    }
    std::ofstream(o.log) << out.dump(1) << "\n";
    if (serving.joinable()) {
        connectivity.stop();
        serving.join();
    }
    MpBaseExit();
    if (!o.quick_game) ScriptsExitLua();
    return status;
}
