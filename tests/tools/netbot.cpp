// netbot: one seat of a network game as a headless program, for tests on loopback. The host listens for the
// other seats, every seat runs the network game control to the Start agreement, presses Start when told, and
// writes a JSON event log (seats, statuses, details, settings, avatars, chat, start, final totals).
// With --lobby the seat finds its game through our lobby server instead: the host logs in, creates a game and
// starts it once every other seat has joined; a player logs in, joins the listed game and is started by the host;
// each lobby step goes into the event log. --ask-end and --agree hold an end vote once the game runs.
// The game after the start is played by the host's headless rules engine with a simple legal strategy for every
// table seat; the final totals travel to the players as a game message.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "EngMainClock.h"
#include "GameHarness.h"
#include "MpBase.h"
#include "MpLobbyDriver.h"
#include "MpTestGame.h"
#include "MpTestSeat.h"
#include "PrefFolder.h"

namespace {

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
    bool leave_when_ready = false;
    bool ask_end = false;  // asks the others to end the game a second after it started
    bool agree = false;    // answers Y to a vote that runs
    int game_type = MPPG_GAME_PRIVATE;
    int settings_byte = 0;
    double timeout = 30;
    int lobby_port = 0;
    int user_id = 0;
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
        } else if (a == "--ask-end") {
            o->ask_end = true;
        } else if (a == "--agree") {
            o->agree = true;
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
        } else if (v && a == "--timeout") {
            o->timeout = atof(argv[++i]);
        } else {
            fprintf(stderr, "netbot: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    if (o->name.empty()) o->name = "P" + std::to_string(o->seat);
    if (!o->user_id) o->user_id = 100 + o->seat;
    return o->port > 0 && !o->log.empty() && o->seats >= 1 && o->seats <= MPPG_MAX_SEATS;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

bool Done(const Options& o, const MpTestSeat& seat) {
    if (seat.disconnected) return true;
    if (o.until == "start") return seat.started;
    if (o.until == "game_end") return seat.control.GetGameEndedPlayer() >= 0;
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
                        "              [--ask-end] [--agree]\n"
                        "              [--game-type T] [--settings B] [--timeout S] [--lobby PORT --user-id ID]\n");
        return 2;
    }
    PrefFolderSetup("Davave", 0, nullptr, 1);
    if (!MpBaseInit(0)) return 3;
    EngMainUpdateCurrentTime();
    MpSystemConnectedGame record;
    nlohmann::json lobby_events = nlohmann::json::array();
    const bool connected = o.lobby_port ? LobbyGame(o, &record, &lobby_events)
                           : o.host     ? MpTestHostGame(o.port, o.seats, o.name.c_str(), &record, o.timeout)
                                        : MpTestJoinGame("127.0.0.1", o.port, o.seat, o.name.c_str(), &record, o.timeout);
    int status = 0;
    nlohmann::json out;
    {
        MpTestSeat seat(o.name.c_str());
        seat.settings_byte = (EngUInt8)o.settings_byte;
        seat.has_account = !o.avatar.empty();
        seat.avatar_path = o.avatar.empty() ? nullptr : o.avatar.c_str();
        if (!connected || !seat.Setup(&record, o.game_type)) {
            status = 4;
        } else {
            const double end = Now() + o.timeout;
            bool pressed = false;
            bool played = false;
            bool asked = false;
            bool agreed = false;
            double started_at = -1;
            while (!Done(o, seat) && Now() < end) {
                EngMainUpdateCurrentTime();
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
                if (ready && o.press_start && !pressed) {
                    pressed = true;
                    seat.Log("press_start", o.seat);
                    seat.PressStart();
                }
                if (seat.started && started_at < 0) started_at = Now();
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
                if (seat.started && o.host && !played && o.until != "game_end") {
                    played = true;
                    seat.FinishGame(PlayGame(seat));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (!Done(o, seat) && !o.leave_when_ready) status = 5;
            // Every machine lingers a moment so that its last messages and acknowledgements are delivered.
            const double linger = Now() + 0.3;
            while (Now() < linger) {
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
        out["events"] = seat.events;
        out["lobby"] = lobby_events;
    }
    std::ofstream(o.log) << out.dump(1) << "\n";
    MpBaseExit();
    return status;
}
