// netframes_bench.cpp: the real game program through its real main loop, hosting a network game against a netbot
// at the table, while the netbot's machine stands still for 60 s (SIGSTOP) and the Internet test's page takes every
// read and never answers (each read ends at its 5-s limit): the longest stretch of work the main thread did between
// two sleeps of the loop, before, during and after the outage, with the frames that took more than 100 ms. Then the
// netbot's machine stands still again while the test's page answers: the host gives its seat up and the computer
// takes it over, and the take-over's own stretch and those around it are measured too. Run under Xvfb with a
// throwaway HOME.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "EngSettings.h"
#include "Game.h"
#include "HttpTestServer.h"
#include "Mp.h"
#include "MpBase.h"
#include "MpInternetTest.h"
#include "MpPreGameControl.h"
#include "NetbotHandOver.h"
#include "UserClass.h"

namespace {

const double kBeforeSeconds = 5.0;
const double kOutageSeconds = 60.0;
const double kAfterSeconds = 15.0;
const double kAfterTakeOverSeconds = 10.0;
const double kGiveUpSeconds = 400.0;
const double kLongFrame = 0.1;

enum Phase { WAIT_MENU, PRE_GAME, WAIT_TABLE, BEFORE, OUTAGE, AFTER, TAKE_OVER, DONE };
const char* const kPhaseNames[] = {"menu", "pre-game", "table", "before", "outage", "after", "take-over", "done"};

struct Window {
    std::vector<double> work;  // each stretch of work between two sleeps, in seconds
    std::vector<std::string> long_ones;  // when each stretch over 100 ms ended, and what the game was doing
};

struct Run {
    Program* program = nullptr;
    Phase phase = WAIT_MENU;
    double phase_start = 0;
    double last_sleep_end = 0;
    double last_sleep_cpu = 0;
    double give_up = 0;
    std::string home;
    std::unique_ptr<SilentPage> page;
    std::vector<std::unique_ptr<Netbot>> bots;
    Window before, outage, after, take_over;
    int lost_seen = 0;
    // The take-over: a page that answers, the Internet test that reads it, when the seat was given up and taken
    // over, and the stretch that took it over.
    std::unique_ptr<HttpTestServer> up_page;
    std::unique_ptr<MpInternetTest> up_test;
    double take_over_start = 0;
    double given_up_at = 0;
    double taken_over_at = 0;
    double take_over_work = 0;
    double take_over_cpu = 0;
};

Run g_run;

void Begin(Phase phase) {
    g_run.phase = phase;
    g_run.phase_start = WallSeconds();
}

MpPreGameControl* Control(Game* game) {
    return game->GetMp() ? game->GetMp()->GetMpPreGameControl(1) : nullptr;
}

// The hand-over of a two-person game with the netbot at seat 1, as the lobby makes it, and the pre-game screen.
bool HandOver(Game* game) {
    const std::string settings = g_run.home + "/BenchSettings.json";
    std::ofstream(settings) << "{\"ConnectivityTestPage\": \"" << g_run.page->Url() << "\"}";
    if (!EngSettingsLoad(settings.c_str())) return false;
    if (!game->MpSetup(MPPG_GAME_PRIVATE, "Bench room", 0) || !game->GetMp()) return false;
    MpSystemConnectedGame record;
    std::string why;
    if (!NetbotHandOver(g_run.home, 2, true, "Bench", {"--until", "totals", "--timeout", "400"}, &record, &g_run.bots,
                        &why)) {
        fprintf(stderr, "bench_netframes: no hand-over: %s\n", why.c_str());
        return false;
    }
    snprintf(record.country, sizeof(record.country), "GB");
    Mp* mp = game->GetMp();
    MpSystemConnectedGame* handed = mp->CreateConnectedGame();
    if (!handed) return false;
    *handed = record;
    return mp->SetupConnectedGameForMpPreGame(nullptr, nullptr, 1) && mp->GotToMpPreGameScreen();
}

void Measure(Window* w, double work, double cpu, Game* game) {
    w->work.push_back(work);
    if (work <= kLongFrame) return;
    MpPreGameControl* control = Control(game);
    char line[200];
    snprintf(line, sizeof(line), "%.0f ms (%.0f ms on the processor) at %.1f s: lost %d, offline %d, may play %d",
             work * 1000, cpu * 1000, WallSeconds() - g_run.phase_start,
             control ? (int)control->ArePlayersDisconnected() : -1, control ? (int)control->HasNoInternet() : -1,
             control ? (int)control->CanGameProcessInput() : -1);
    w->long_ones.push_back(line);
    // Marked among the program's own lines on standard error: those just before it say what the stretch did.
    fprintf(stderr, "bench_netframes: long stretch: %s\n", line);
}

// Every sleep of the main thread passes here: the loop's frame waits and the table's idle sleeps. The work since the
// last sleep ended is the frame's (a tick that waits on a read would show as one long stretch).
void SleepHook(double seconds) {
    const double now = WallSeconds();
    const double work = g_run.last_sleep_end > 0 ? now - g_run.last_sleep_end : 0;
    const double cpu = ThreadCpuSeconds() - g_run.last_sleep_cpu;
    Game* game = g_run.program ? g_run.program->GetGame() : nullptr;
    if (game) {
        MpPreGameControl* control = Control(game);
        switch (g_run.phase) {
            case WAIT_MENU:
                if (game->GetMode() == GAME_MODE_PLAYERS && !game->GetUser()->IsLoaded()) {
                    UserClass* user = game->GetUser();
                    if (user->CreateNewUser("Bench", "GB", 0)) user->AfterUserCreatedOrLoaded(1, 0);
                } else if (game->GetMode() == GAME_MODE_MENUS) {
                    game->GetUserOptions()->mp_options.game_vars.rules.game_length = 2;
                    if (!HandOver(game)) {
                        g_run.program->SetExitingFlag();
                        break;
                    }
                    Begin(PRE_GAME);
                }
                break;
            case PRE_GAME:
                if (control && control->IsStartEnabled() &&
                    strcmp(control->GetStatusText(), "Press the \"Start\" button to play.") == 0) {
                    control->OnStartCB();
                    Begin(WAIT_TABLE);
                }
                break;
            case WAIT_TABLE:
                if (game->GetMode() == GAME_MODE_TABLE && WallSeconds() - g_run.phase_start > 3) Begin(BEFORE);
                break;
            case BEFORE:
                Measure(&g_run.before, work, cpu, game);
                if (WallSeconds() - g_run.phase_start >= kBeforeSeconds) {
                    // The other machine stands still; nothing reaches the host from it.
                    g_run.bots[0]->Pause(true);
                    Begin(OUTAGE);
                }
                break;
            case OUTAGE:
                Measure(&g_run.outage, work, cpu, game);
                if (control && !control->CanGameProcessInput()) g_run.lost_seen = 1;
                if (WallSeconds() - g_run.phase_start >= kOutageSeconds) {
                    g_run.bots[0]->Pause(false);
                    Begin(AFTER);
                }
                break;
            case AFTER:
                Measure(&g_run.after, work, cpu, game);
                if (WallSeconds() - g_run.phase_start >= kAfterSeconds && control) {
                    // The other machine stands still again, and this one reaches the Internet: the seat is given
                    // up and the computer takes it over.
                    g_run.up_test.reset(new MpInternetTest(g_run.up_page->Url("/up").c_str()));
                    g_run.up_test->InstallOn(control);
                    g_run.bots[0]->Pause(true);
                    Begin(TAKE_OVER);
                    g_run.take_over_start = g_run.phase_start;
                }
                break;
            case TAKE_OVER:
                Measure(&g_run.take_over, work, cpu, game);
                if (control && g_run.given_up_at <= 0 && control->HasPlayerLeft(1)) g_run.given_up_at = now;
                if (control && g_run.given_up_at > 0 && g_run.taken_over_at <= 0 && control->GetPendingTakeOvers(nullptr) == 0) {
                    // This stretch took the seat over.
                    g_run.taken_over_at = now;
                    g_run.take_over_work = work;
                    g_run.take_over_cpu = cpu;
                }
                if (g_run.taken_over_at > 0 && now - g_run.taken_over_at >= kAfterTakeOverSeconds) {
                    Begin(DONE);
                    g_run.program->SetExitingFlag();
                }
                break;
            default:
                break;
        }
        if (now > g_run.give_up) g_run.program->SetExitingFlag();
    }
    if (seconds > 0) usleep((useconds_t)(seconds * 1e6));
    g_run.last_sleep_end = WallSeconds();
    g_run.last_sleep_cpu = ThreadCpuSeconds();
}

void Report(const char* name, const Window& w) {
    std::vector<double> sorted = w.work;
    std::sort(sorted.begin(), sorted.end());
    const double most = sorted.empty() ? 0 : sorted.back();
    const double median = sorted.empty() ? 0 : sorted[(sorted.size() - 1) / 2];
    const double p99 = sorted.empty() ? 0 : sorted[(size_t)((sorted.size() - 1) * 0.99)];
    const long longer = std::count_if(sorted.begin(), sorted.end(), [](double s) { return s > kLongFrame; });
    printf("%-7s %6zu stretches  longest %7.1f ms  median %5.2f ms  99th percentile %6.2f ms  over 100 ms: %ld\n", name,
           sorted.size(), most * 1000, median * 1000, p99 * 1000, longer);
    for (const std::string& l : w.long_ones) printf("        %s\n", l.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const char* home = getenv("HOME");
    g_run.home = home ? home : ".";
    g_run.page.reset(new SilentPage());
    g_run.up_page.reset(new HttpTestServer());
    g_run.up_page->Server().Get("/up", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("127.0.0.1", "text/plain");
    });
    if (!g_run.page->Listening() || !g_run.up_page->Start()) {
        fprintf(stderr, "bench_netframes: no page\n");
        return 1;
    }
    g_run.give_up = WallSeconds() + kGiveUpSeconds;
    g_run.program = BenchStartProgram("bench_netframes", 1024, 768, SleepHook, argc, argv);
    if (!g_run.program) return 1;
    if (!MpBaseHasBeenInitialised()) MpBaseInit(0);
    g_run.program->RunMainLoop();
    const Phase reached = g_run.phase;
    const int reads = g_run.page->Taken();
    MainExitAndDeleteMainProgram(1);
    g_run.up_test.reset();
    g_run.bots.clear();
    if (reached != DONE) {
        fprintf(stderr, "bench_netframes: the run did not reach its end (phase %s)\n", kPhaseNames[reached]);
        return 1;
    }
    printf("main-thread work between two sleeps of the loop (a frame's tick, drawing and swap):\n");
    Report("before", g_run.before);
    Report("outage", g_run.outage);
    Report("after", g_run.after);
    Report("take-over", g_run.take_over);
    printf("the host lost the other machine during the outage: %s; reads of the silent test page: %d\n",
           g_run.lost_seen ? "yes" : "no", reads);
    printf("the seat given up %.1f s into the second stand-still, taken over %.0f ms later in a stretch of %.1f ms "
           "(%.1f ms on the processor)\n",
           g_run.given_up_at - g_run.take_over_start, (g_run.taken_over_at - g_run.given_up_at) * 1000,
           g_run.take_over_work * 1000, g_run.take_over_cpu * 1000);
    return 0;
}
