// table_bench.cpp: the real game program in a real window, through its real main loop: when the window appears and
// its first readable frame, the first main-menu frame (a new player made at once, or on a warm start the player of
// an earlier run continued at once) and the first table frame (the menu's New Game); the processor use of a busy table (the
// deal running) against a still table (waiting for the person), and that of every still screen: the main menu, the
// Options screen, a popup with its text cursor, Options, Pause and How to Play over the table, the still table and
// the screens over it again with the game clock shown, and the start screen. Before that a start in full screen
// runs in a child process, watched from the X server: when its window appears and when it first shows a picture
// that is not black.
// Run under Xvfb with a throwaway HOME; bench/table_runs.sh gives medians and ranges, warm starts after the first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "Davave.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngMainHooks.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "Game.h"
#include "GameMenu.h"
#include "GameScreenCC.h"
#include "MWin.h"
#include "MainControl.h"
#include "MainHooks.h"
#include "Program.h"
#include "Resolution.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

const char kPlayer[] = "Bench";
const double kBusySeconds = 2.0;
const double kStillTableSeconds = 10.0;
// A screen is still once nothing on it changed for 1.5 s; each still screen is measured after this wait.
const double kSettleSeconds = 2.0;
const double kScreenSeconds = 5.0;
const double kGiveUpSeconds = 150.0;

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

// A processor share: the seconds of processor over the seconds of the wall clock.
struct Share {
    double cpu = 0, wall = 0;
    double Percent() const { return wall > 0 ? cpu / wall * 100.0 : 0; }
};

// One measured stretch: what opens it, then an optional settling time, then the measured time.
struct Step {
    const char* figure;
    void (*open)(Game* game);
    double settle;
    double seconds;
    // Something changes every frame, as while the mouse moves.
    bool busy;
    Share share;
    // The most of one core it may take, in percent.
    double goal;
};

void Nothing(Game*) {}

// Every popup and screen closed, back to play at the table.
void BackToTable(Game* game) {
    MWin* gui = game->GetMWin();
    if (gui->PopupIsOn()) gui->PopupTurnOff();
    if (gui->AreScreensOn()) gui->EndScreens(0);
}

void OpenOptions(Game* game) {
    GameScreensGoto(game->GetMWin(), OPTIONS_SCREEN_ID);
}

char popup_text[32];

// A name asked for over the main menu: the popup's line is edited, its cursor blinking.
void OpenNamePopup(Game* game) {
    GameScreensGoto(game->GetMWin(), USER_SCREEN_MAIN_MENU);
    popup_text[0] = 0;
    game->GetMWin()->PopupGetText(nullptr, "Name:", popup_text, sizeof(popup_text), nullptr, nullptr);
}

void OpenOptionsOverTable(Game* game) {
    BackToTable(game);
    game->GetMenu()->OptionsCB();
}

void OpenPause(Game* game) {
    BackToTable(game);
    game->GetMenu()->PauseCB();
}

void OpenHelpOverTable(Game* game) {
    BackToTable(game);
    game->GetMenu()->HelpCB();
}

// The Display page's game time on, back at the table.
void ShowClockAtTable(Game* game) {
    BackToTable(game);
    game->GetUserOptions()->show_game_time = 1;
    game->UpdateCornerButtons();
}

// Back to the menus and to the start screen, as Change Player does.
void OpenStartScreen(Game* game) {
    BackToTable(game);
    game->ReturnToMainMenu();
    MainCC* main = game->GetScreens()->GetMainCC();
    main->ButtonsCallback(game->GetMWin()->GetButtonFromIDs("Main", "MainWin", "PlayerChange", 1), nullptr);
}

Step menu_steps[] = {
    {"still main menu", Nothing, kSettleSeconds, kScreenSeconds, false, {}, 5},
    {"busy main menu (a change every frame)", Nothing, 0, kScreenSeconds, true, {}, 0},
    {"still Options screen", OpenOptions, kSettleSeconds, kScreenSeconds, false, {}, 5},
    {"still popup with a text cursor", OpenNamePopup, kSettleSeconds, kScreenSeconds, false, {}, 5},
};
Step table_steps[] = {
    {"still Options over the table", OpenOptionsOverTable, kSettleSeconds, kScreenSeconds, false, {}, 5},
    {"still pause screen", OpenPause, kSettleSeconds, kScreenSeconds, false, {}, 5},
    {"still how-to-play over the table", OpenHelpOverTable, kSettleSeconds, kScreenSeconds, false, {}, 5},
    // The game clock shown changes once a second.
    {"still table with the game clock shown", ShowClockAtTable, kSettleSeconds, kStillTableSeconds, false, {}, 2},
    {"still pause screen with the game clock shown", OpenPause, kSettleSeconds, kScreenSeconds, false, {}, 5},
    {"still Options over the table with the game clock shown", OpenOptionsOverTable, kSettleSeconds,
     kScreenSeconds, false, {}, 5},
    {"still how-to-play over the table with the game clock shown", OpenHelpOverTable, kSettleSeconds,
     kScreenSeconds, false, {}, 5},
    {"still start screen", OpenStartScreen, kSettleSeconds, kScreenSeconds, false, {}, 5},
};
const int kMenuSteps = (int)(sizeof(menu_steps) / sizeof(menu_steps[0]));
const int kTableSteps = (int)(sizeof(table_steps) / sizeof(table_steps[0]));

enum Phase { WAIT_FIRST_FRAME, WAIT_MENU, MENU_STEPS, WAIT_TABLE, BUSY, WAIT_STILL, STILL, TABLE_STEPS, DONE };

struct Run {
    Program* program = nullptr;
    Phase phase = WAIT_FIRST_FRAME;
    // A player of an earlier run is there and loads by itself.
    bool warm = false;
    double window_shown = -1;
    double first_readable_after_window = -1;
    double first_menu_frame = -1;
    double new_game_pressed = -1;
    double first_table_frame = -1;
    Share busy_table, still_table;
    // The step within MENU_STEPS or TABLE_STEPS, whether it is settling, and when its part began.
    int step = 0;
    bool settling = false;
    double phase_wall = 0, phase_cpu = 0;
    double give_up = 0;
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

bool Waited(double seconds) {
    return WallSeconds() - g_run.phase_wall >= seconds;
}

// Ends a measured stretch after its time and keeps its share.
bool Measured(double seconds, Share* share) {
    const double now = WallSeconds();
    if (now - g_run.phase_wall < seconds) return false;
    share->wall = now - g_run.phase_wall;
    share->cpu = CpuSeconds() - g_run.phase_cpu;
    return true;
}

// Opens a step's screen and starts its settling (or its measuring when it needs none).
void StartStep(Game* game, Step* step) {
    step->open(game);
    g_run.settling = step->settle > 0;
    g_run.phase_wall = WallSeconds();
    g_run.phase_cpu = CpuSeconds();
}

// Runs the steps of a list; true once the last is measured.
bool RunSteps(Game* game, Step* steps, int count) {
    Step* step = &steps[g_run.step];
    if (step->busy) game->RedrawNeeded();
    if (g_run.settling) {
        if (Waited(step->settle)) {
            g_run.settling = false;
            g_run.phase_wall = WallSeconds();
            g_run.phase_cpu = CpuSeconds();
        }
        return false;
    }
    if (!Measured(step->seconds, &step->share)) return false;
    if (++g_run.step >= count) return true;
    StartStep(game, &steps[g_run.step]);
    return false;
}

// The first frame after the window appeared: the player screens, with the splash or the loading text. The loop
// sleeps after each drawn frame, so the first sleep follows it.
void NoteFirstFrame() {
    const double now = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    const double shown = eng_main_window ? eng_main_window->GetShownTime() : 0;
    if (shown <= 0) return;
    g_run.first_readable_after_window = now - shown;
    g_run.window_shown = SinceProcessStart() - (now - shown);
}

// Every sleep of the main thread passes here: the loop's frame waits and the idle sleeps. The phases are judged
// between frames, on the main thread.
void SleepHook(double seconds) {
    Game* game = g_run.program ? g_run.program->GetGame() : nullptr;
    const double now = WallSeconds();
    if (game) {
        MWin* gui = game->GetMWin();
        switch (g_run.phase) {
            case WAIT_FIRST_FRAME:
                NoteFirstFrame();
                if (g_run.first_readable_after_window < 0) break;
                if (game->GetMode() == GAME_MODE_PLAYERS && !game->GetUser()->IsLoaded()) {
                    // At the player screens the player of an earlier run is continued at once, as Continue does;
                    // without one a new player is made, as the new-player screen's Continue does.
                    UserClass* user = game->GetUser();
                    if (g_run.warm) {
                        if (user->LoadUser(kPlayer, 0, nullptr, nullptr)) user->AfterUserCreatedOrLoaded(0, 0);
                    } else if (user->CreateNewUser(kPlayer, "GB", 0)) {
                        user->AfterUserCreatedOrLoaded(1, 0);
                    }
                }
                g_run.phase = WAIT_MENU;
                break;
            case WAIT_MENU:
                if (game->GetMode() == GAME_MODE_MENUS && gui->GetCurrentScreen() == USER_SCREEN_MAIN_MENU) {
                    // The menu's first frame was drawn before this sleep. The player has seen the other games,
                    // so the menu has no animation of its own.
                    g_run.first_menu_frame = SinceProcessStart();
                    game->GetUserOptions()->game_ads_seen[0] = '.';
                    g_run.phase = MENU_STEPS;
                    g_run.step = 0;
                    StartStep(game, &menu_steps[0]);
                }
                break;
            case MENU_STEPS:
                if (RunSteps(game, menu_steps, kMenuSteps)) {
                    if (gui->PopupIsOn()) gui->PopupTurnOff();
                    GameScreensGoto(gui, USER_SCREEN_MAIN_MENU);
                    g_run.new_game_pressed = now;
                    game->GetScreens()->GetMainCC()->StartGame(1, 0);
                    g_run.phase = WAIT_TABLE;
                }
                break;
            case WAIT_TABLE:
                if (game->GetMode() == GAME_MODE_TABLE) {
                    g_run.first_table_frame = now - g_run.new_game_pressed;
                    Begin(BUSY);
                }
                break;
            case BUSY:
                if (Measured(kBusySeconds, &g_run.busy_table)) g_run.phase = WAIT_STILL;
                break;
            case WAIT_STILL:
                if (game->GetLastMovementTime() == 0 && OnlyThePersonIsLeftToPass(game->GetDavave())) Begin(STILL);
                break;
            case STILL:
                if (Measured(kStillTableSeconds, &g_run.still_table)) {
                    g_run.phase = TABLE_STEPS;
                    g_run.step = 0;
                    StartStep(game, &table_steps[0]);
                }
                break;
            case TABLE_STEPS:
                if (RunSteps(game, table_steps, kTableSteps)) {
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

void PrintShare(const Step& step) {
    printf("%s: %.1f%% of one core (goal: at most %.0f%%)\n", step.figure, step.share.Percent(), step.goal);
}

// The full-screen start, watched from the X server while a child process starts the program in full screen.
struct FullScreenStart {
    // Seconds after the child's start; -1 when not seen.
    double window_shown = -1;
    double first_picture = -1;
    // Whether any picture of the window that was taken was black.
    bool black_seen = false;
};

// The viewable top-level window of the process, 0 when there is none.
Window WindowOfProcess(Display* display, pid_t pid) {
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    if (pid_atom == None) return 0;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1 && format == 32 && (pid_t)*(unsigned long*)data == pid) {
            found = children[i];
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Whether the window shows nothing but black (or could not be read); every eighth pixel of every eighth row.
bool WindowIsBlack(Display* display, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.width <= 0 || a.height <= 0) return true;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!image) return true;
    bool black = true;
    for (int y = 0; y < a.height && black; y += 8) {
        for (int x = 0; x < a.width && black; x += 8) {
            const unsigned long p = XGetPixel(image, x, y);
            if ((p & image->red_mask) > (image->red_mask / 16) || (p & image->green_mask) > (image->green_mask / 16) ||
                (p & image->blue_mask) > (image->blue_mask / 16)) {
                black = false;
            }
        }
    }
    XDestroyImage(image);
    return black;
}

// Starts this program again to start the game in full screen and watches its window every 5 ms until it shows a
// picture; the child ends itself after its first frames.
FullScreenStart MeasureFullScreenStart(const char* self) {
    FullScreenStart result;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return result;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
    const double start = WallSeconds();
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "--full-screen-start", (char*)nullptr);
        _exit(127);
    }
    if (child < 0) {
        XSetErrorHandler(previous);
        XCloseDisplay(display);
        return result;
    }
    int status = 0;
    while (WallSeconds() - start < kGiveUpSeconds && waitpid(child, &status, WNOHANG) == 0) {
        const Window window = WindowOfProcess(display, child);
        if (window && result.first_picture < 0) {
            const double now = WallSeconds() - start;
            if (result.window_shown < 0) result.window_shown = now;
            if (WindowIsBlack(display, window)) {
                result.black_seen = true;
            } else {
                result.first_picture = now;
            }
        }
        usleep(5000);
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return result;
}

// The child's part: the program started in full screen; it ends a second and a half after its main loop's first
// frame (the loop sleeps after each).
bool g_loop_running = false;
double g_first_loop_sleep = -1;

void FullScreenSleepHook(double seconds) {
    Program* program = g_run.program;
    if (program && g_loop_running) {
        const double now = WallSeconds();
        if (g_first_loop_sleep < 0) g_first_loop_sleep = now;
        if (now - g_first_loop_sleep > 1.5 || now > g_run.give_up) program->SetExitingFlag();
    }
    if (seconds > 0) usleep((useconds_t)(seconds * 1e6));
}

int RunFullScreenStart(int argc, char** argv) {
    g_run.program = BenchStartProgram("bench_table", 1280, 1024, FullScreenSleepHook, argc, argv, nullptr, false);
    if (!g_run.program) return 1;
    g_loop_running = true;
    g_run.program->RunMainLoop();
    MainExitAndDeleteMainProgram(1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    g_run.give_up = WallSeconds() + kGiveUpSeconds;
    if (argc > 1 && strcmp(argv[1], "--full-screen-start") == 0) return RunFullScreenStart(1, argv);
    const FullScreenStart full = MeasureFullScreenStart("/proc/self/exe");
    // The size the screens' costs are judged at.
    bool returning = false;
    g_run.program = BenchStartProgram("bench_table", 1280, 1024, SleepHook, argc, argv, &returning);
    if (!g_run.program) return 1;
    g_run.warm = returning && g_run.program->GetGame()->GetUser()->DoesUserFileExist(kPlayer);
    g_run.program->RunMainLoop();
    MainExitAndDeleteMainProgram(1);
    if (g_run.phase != DONE) {
        fprintf(stderr, "bench_table: the run did not reach its end (phase %d, step %d)\n", (int)g_run.phase,
                g_run.step);
        return 1;
    }
    printf("window shown: %.2f s after process start\n", g_run.window_shown);
    printf("first readable frame: %.3f s after the window appeared (goal: within 0.3 s)\n",
           g_run.first_readable_after_window);
    if (full.window_shown < 0 || full.first_picture < 0) {
        printf("full-screen start: its window or its picture was not seen\n");
    } else {
        printf("full-screen start, window shown: %.2f s after process start\n", full.window_shown);
        printf("full-screen start, first readable frame: %.3f s after the window appeared (goal: within 0.3 s)\n",
               full.first_picture - full.window_shown);
    }
    printf("full-screen start, a black window seen: %s (goal: no)\n", full.black_seen ? "yes" : "no");
    printf("first main-menu frame (%s): %.2f s after process start (goal: within 1 s on a warm start)\n",
           g_run.warm ? "warm start, the last player continued" : "a new player", g_run.first_menu_frame);
    printf("first table frame: %.2f s after New Game\n", g_run.first_table_frame);
    printf("busy table (the deal): %.1f%% of one core\n", g_run.busy_table.Percent());
    printf("still table (idle sleep): %.1f%% of one core (goal: at most 2%%)\n", g_run.still_table.Percent());
    printf("still / busy table: %.3f\n",
           g_run.busy_table.Percent() > 0 ? g_run.still_table.Percent() / g_run.busy_table.Percent() : 0.0);
    printf("%s: %.1f%% of one core\n", menu_steps[1].figure, menu_steps[1].share.Percent());
    PrintShare(menu_steps[0]);
    PrintShare(menu_steps[2]);
    PrintShare(menu_steps[3]);
    for (const Step& step : table_steps) PrintShare(step);
    const double busy = menu_steps[1].share.Percent();
    printf("still / busy main menu: %.3f\n", busy > 0 ? menu_steps[0].share.Percent() / busy : 0.0);
    return 0;
}
