// netbot: one seat of a network game as a headless program, for tests on loopback. The host listens for the
// other seats, every seat runs the network game control to the Start agreement, presses Start when told, and
// writes a JSON event log (seats, statuses, details, settings, avatars, chat, start, final totals).
// The game after the start is played by the host's headless rules engine with a simple legal strategy for every
// table seat; the final totals travel to the players as a game message.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "EngMainClock.h"
#include "GameHarness.h"
#include "MpBase.h"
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
    int game_type = MPPG_GAME_PRIVATE;
    int settings_byte = 0;
    double timeout = 30;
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
        } else if (v && a == "--timeout") {
            o->timeout = atof(argv[++i]);
        } else {
            fprintf(stderr, "netbot: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    if (o->name.empty()) o->name = "P" + std::to_string(o->seat);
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
    if (o.until == "take_over") {
        return seat.take_overs > 0 && !seat.control.IsLocalDisconnected() && !seat.control.ArePlayersDisconnected();
    }
    return !seat.totals.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        fprintf(stderr, "usage: netbot [--host] --port P --seats N --seat K --log FILE [--name N] [--avatar FILE]\n"
                        "              [--until start|totals|take_over] [--no-start] [--leave-when-ready]\n"
                        "              [--game-type T] [--settings B] [--timeout S]\n");
        return 2;
    }
    PrefFolderSetup("Davave", 0, nullptr, 1);
    if (!MpBaseInit(0)) return 3;
    EngMainUpdateCurrentTime();
    MpSystemConnectedGame record;
    const bool connected = o.host ? MpTestHostGame(o.port, o.seats, o.name.c_str(), &record, o.timeout)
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
                if (seat.started && o.host && !played) {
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
        out["events"] = seat.events;
    }
    std::ofstream(o.log) << out.dump(1) << "\n";
    MpBaseExit();
    return status;
}
