// table_bench.cpp: the real game program in a real window, through its real main loop: the time from process start
// to the first drawn frame (the player screens), to the first main-menu frame (a new player made at once) and to the
// first table frame (the menu's New Game), and the processor use of a busy table (the deal running) against a still
// table (waiting for the person, once the idle sleep has started). Run under Xvfb with a throwaway HOME.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "Davave.h"
#include "DavaveScreens.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "Game.h"
#include "MWin.h"
#include "MainControl.h"
#include "MainHooks.h"
#include "Program.h"
#include "Resolution.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

const double kBusySeconds = 2.0;
const double kStillSeconds = 10.0;
const double kGiveUpSeconds = 60.0;

double CpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
           (double)usage.ru_stime.tv_usec / 1e6;
}

double WallSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// Seconds since the process started, from the kernel's start time of this process.
double SinceProcessStart() {
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buffer[2048];
    const size_t n = fread(buffer, 1, sizeof(buffer) - 1, f);
    fclose(f);
    buffer[n] = 0;
    const char* p = strrchr(buffer, ')');
    if (!p) return -1;
    // Field 22 (starttime) counts from field 3, just after the name.
    unsigned long long start = 0;
    int field = 2;
    for (const char* q = p + 1; *q && field < 22; q++) {
        if (*q == ' ') {
            field++;
            if (field == 22) start = strtoull(q + 1, nullptr, 10);
        }
    }
    struct timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return (double)boot.tv_sec + (double)boot.tv_nsec / 1e9 - (double)start / (double)sysconf(_SC_CLK_TCK);
}

enum Phase { WAIT_FIRST_FRAME, BUSY, WAIT_STILL, STILL, DONE };

struct Run {
    Program* program = nullptr;
    Phase phase = WAIT_FIRST_FRAME;
    double first_frame = -1;
    double first_any_frame = -1;
    double first_menu_frame = -1;
    double phase_wall = 0, phase_cpu = 0;
    double busy_cpu = 0, busy_wall = 0, still_cpu = 0, still_wall = 0;
    double give_up = 0;
    long sleeps = 0;
};

Run g_run;

// Every computer seat has passed its cards; the table waits for the person and nothing else.
bool OnlyThePersonIsLeftToPass(Davave* table) {
    const GameServerVars* v = table->GetVars();
    const PassingState* pass = &table->GetTableState()->passing;
    if (!v || table->GetClientState() != TABLE_CLIENT_PASSING || pass->phase != PASS_PHASE_CHOOSING) return false;
    for (int seat = 0; seat < v->num_players; seat++) {
        if (seat != table->GetLocalPlayer() && pass->players[seat].cards_passed < v->cards_to_pass) return false;
    }
    return true;
}

void Begin(Phase phase) {
    g_run.phase = phase;
    g_run.phase_wall = WallSeconds();
    g_run.phase_cpu = CpuSeconds();
}

// Every sleep of the main thread passes here: the loop's frame waits and the table's idle sleep. The phases are
// judged between frames, on the main thread.
void SleepHook(double seconds) {
    g_run.sleeps++;
    Game* game = g_run.program ? g_run.program->GetGame() : nullptr;
    const double now = WallSeconds();
    if (game) {
        switch (g_run.phase) {
            case WAIT_FIRST_FRAME:
                // The loop sleeps after each drawn frame: the first sleep follows the first frame.
                if (g_run.first_any_frame < 0) g_run.first_any_frame = SinceProcessStart();
                if (game->GetMode() == GAME_MODE_PLAYERS && !game->GetUser()->IsLoaded()) {
                    // At the player screens a new player is made at once, as their Continue does; the main menu
                    // shows at once.
                    UserClass* user = game->GetUser();
                    if (user->CreateNewUser("Bench", "GB", 0)) user->AfterUserCreatedOrLoaded(1, 0);
                } else if (game->GetMode() == GAME_MODE_MENUS &&
                           game->GetMWin()->GetCurrentScreen() == USER_SCREEN_MAIN_MENU) {
                    // The menu's first frame was drawn before this sleep; its New Game opens the table.
                    if (g_run.first_menu_frame < 0) {
                        g_run.first_menu_frame = SinceProcessStart();
                    } else {
                        game->GetScreens()->GetMainCC()->StartGame(1, 0);
                    }
                }
                if (game->GetMode() == GAME_MODE_TABLE) {
                    g_run.first_frame = SinceProcessStart();
                    Begin(BUSY);
                }
                break;
            case BUSY:
                if (now - g_run.phase_wall >= kBusySeconds) {
                    g_run.busy_wall = now - g_run.phase_wall;
                    g_run.busy_cpu = CpuSeconds() - g_run.phase_cpu;
                    g_run.phase = WAIT_STILL;
                }
                break;
            case WAIT_STILL:
                if (game->GetLastMovementTime() == 0 && OnlyThePersonIsLeftToPass(game->GetDavave())) {
                    Begin(STILL);
                }
                break;
            case STILL:
                if (now - g_run.phase_wall >= kStillSeconds) {
                    g_run.still_wall = now - g_run.phase_wall;
                    g_run.still_cpu = CpuSeconds() - g_run.phase_cpu;
                    g_run.phase = DONE;
                    g_run.program->SetExitingFlag();
                }
                break;
            default:
                break;
        }
        if (now > g_run.give_up) g_run.program->SetExitingFlag();
    }
    if (seconds > 0) usleep((useconds_t)(seconds * 1e6));
}

}  // namespace

int main(int argc, char** argv) {
    // A returning player's display settings in the throwaway home: no start-up dialog.
    MainSetupMainSettings();
    ResolutionSetDefaultResolution();
    resolution.windowed = 1;
    resolution.show_dialog = 0;
    resolution.terms_due = 0;
    ResolutionSaveSettings();
    EngWindowInstallProgramLink();
    EngMainSetSleepHook(SleepHook);
    g_run.give_up = WallSeconds() + kGiveUpSeconds;
    int exit_status = 0;
    if (!MainCreateAndInitMainProgram(nullptr, argc, argv, &exit_status)) {
        fprintf(stderr, "bench_table: the program did not start (%d)\n", exit_status);
        return 1;
    }
    g_run.program = (Program*)eng_main_program;
    if (!g_run.program->CreateMainWindowAndDevice(MainGetGameName(), MainGetCreateWindowParms())) {
        fprintf(stderr, "bench_table: no window or device (is there a display?)\n");
        return 1;
    }
    g_run.program->RunMainLoop();
    MainExitAndDeleteMainProgram(1);
    if (g_run.phase != DONE) {
        fprintf(stderr, "bench_table: the table did not reach the still pass (phase %d)\n", (int)g_run.phase);
        return 1;
    }
    const double busy = g_run.busy_cpu / g_run.busy_wall * 100.0;
    const double still = g_run.still_cpu / g_run.still_wall * 100.0;
    printf("first frame (player screens): %.2f s after process start\n", g_run.first_any_frame);
    printf("first main-menu frame: %.2f s after process start (goal: within 1 s); menu / first frame: %.2f\n",
           g_run.first_menu_frame, g_run.first_any_frame > 0 ? g_run.first_menu_frame / g_run.first_any_frame : 0.0);
    printf("first table frame: %.2f s after process start\n", g_run.first_frame);
    printf("busy table (the deal): %.1f%% of one core over %.1f s\n", busy, g_run.busy_wall);
    printf("still table (idle sleep): %.1f%% of one core over %.1f s (goal: at most 2%%)\n", still, g_run.still_wall);
    printf("still / busy: %.3f\n", busy > 0 ? still / busy : 0.0);
    return 0;
}
