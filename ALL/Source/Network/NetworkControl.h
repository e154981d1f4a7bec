// NetworkControl.h: the lobby controller, the main thread's half of the lobby: it turns the game's requests (log in,
// log out, exit) into the life of the lobby thread, takes the thread's reports through one lock and single-byte
// flags, and acts on them in its tick: a started lobby game handed to the network game control, a failed login
// shown, sounds and chat lines delivered; before each login it opens the router's game ports.
#pragma once

#include <atomic>
#include <deque>
#include <string>
#include <thread>

#include "EngMutex.h"
#include "EngTypes.h"
#include "Mp.h"

class Game;
class MWin;
class MWinButton;
class MpChat;
class MpSystem;
class MpSystemInterface;
class NetworkCC;
class NetworkControlThread;
struct _MWinButtonCallbackInfo;

// The lobby thread's states.
enum NetworkControlThreadState {
    NCT_STATE_LOGGED_OUT = 0,
    NCT_STATE_NEED_LOGIN = 1,
    NCT_STATE_LOGGED_IN = 2,
    NCT_STATE_LOGIN_FAILED = 3
};

// The connection state of a started lobby game.
enum {
    NC_CONNECTION_NONE = 0,
    NC_CONNECTION_READY = 1,
    NC_CONNECTION_HANDED_OVER = 2,
    NC_CONNECTION_STARTED = 3
};

// How the lobby thread is destroyed: without a logout; with one, which ends network play on the facade's next tick;
// with one that a login follows at once, so network play goes on.
enum {
    NC_DESTROY_NO_LOGOUT = 0,
    NC_DESTROY_LOGOUT = 1,
    NC_DESTROY_LOGOUT_AND_STAY = 2
};

// The ten diagnostic switches, by their place.
enum {
    NC_SWITCH_BASE = 0,
    NC_SWITCH_CLIENT_LOG = 1,
    NC_SWITCH_LOBBY_GAMES_LOG = 2,
    NC_SWITCH_PANEL = 3,
    NC_SWITCH_CHAT = 5,
    NC_SWITCH_PORTS = 6,
    NC_SWITCH_THREAD_BASE = 7,
    NC_SWITCH_THREAD_LOG = 8,
    NC_SWITCH_LOG = 9,
    NC_SWITCHES = 10
};

// How long the router may take to open the two game ports before the login goes ahead.
#define NC_PORT_OPENING_SECONDS 6.0
// The lock's time limit, and the longest that leaving the lobby waits for a lobby thread inside its login.
#define NC_LOCK_SECONDS 3.0
#define NC_THREAD_STOP_SECONDS 2.0

// What the game hands the lobby controller.
struct NetworkControlSetup {
    // go_to_lobby, go_to_options
    void (*go_to_screen)(char go_to_lobby, char go_to_options, void* context);
    char (*can_login_now)(void* context);
    void (*options_done)(void* context);
    // A lobby sound (MpSystemSoundType), played on the main thread.
    void (*play_sound)(int sound, void* context);
    void* context;
    // Draws a player's badges into the players table's awards cell: (cell, extra-info text, its length, context).
    void (*draw_awards)(const Dimension* cell, const char* extra_info, int length, void* context);
    void* awards_context;
    EngUInt32 main_screen_id;
    EngUInt32 options_screen_id;
    EngUInt16 port;
    char old_protocol;
    char switches[NC_SWITCHES];
};

class NetworkControl : public MpLobbyControl {
public:
    NetworkControl(Game* game, Mp* mp, const NetworkControlSetup* setup);
    ~NetworkControl() override;
    NetworkControl(const NetworkControl&) = delete;
    NetworkControl& operator=(const NetworkControl&) = delete;

    // Requests of the game and its screens (main thread); the tick carries them out.
    char Login();
    void Logout();
    char IsUserLoggedIn();
    // The lobby thread's client, or null.
    MpSystem* GetMpSystem();
    char CanUserLogin();
    void OnlineOptionsDone();
    void GotoOptionsScreenCB();
    // The network options' new game port: the next login opens it on the router.
    void PortChangedFromOptions(int port);
    // The lobby panel's settings, then its layout and buttons; 0 without a panel.
    char UpdateMpSystemVariables();
    char SetupMpSystemControlAndLogin(char unused);

    // The lobby screen (NetworkControlScreen.cpp).
    void StartingCB(NetworkCC* cc);
    char ButtonsCallback(NetworkCC* cc, MWinButton* button, _MWinButtonCallbackInfo* info);
    void UpdateTitleButton();
    void UpdateInLobbyStatus();
    void ClearScreenVariables();
    // The lobby screen is being left: the panel and the chat let go of its controls.
    void ScreenControlsGoing();
    void GotoListScreenCB();
    void DoGotoOptionsScreenCB();
    void BackCB();
    void AfterBackPopupCB(char result);
    void HelpCB();
    void AfterHelpPopupCB(char result);
    static void AfterHelpPopupCB_Static(MWin* mwin, char result, void* context);
    void PlayersInfoCB();
    void ChatInfoCB();
    void ShowButton(char show, char immediate);
    void SetTransparency(float alpha);
    MpSystemInterface* GetMpSystemInterface() const { return m_mpsi; }
    NetworkCC* GetNetworkCC() const { return m_cc; }
    MpChat* GetChat() const { return m_chat; }

    // Sleep mode (NetworkControlSleep.cpp).
    void SleepCB();
    void SleepInfoCB();
    char GoToSleep();
    char DoWakeUp();
    char WakeUpIfAsleep(char window_already_restored);
    void DoSleepingTick();
    static void MinimizedTickAndRenderCB_Static(char tick, char render, void* context);
    char IsAsleep();
    char IsAsleepFlag() const { return m_asleep; }
    char IsWakeRequested() const { return m_wake_request; }

    // MpLobbyControl: the facade's calls.
    char Tick() override;
    void Render() override;
    char ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) override;
    char CreateGraphics() override;
    void DestroyGraphics() override;
    void HandleWindowWasMinimized(char minimised) override;
    void ResolutionChanged() override;
    // The lobby screen shows its chat: with any set, also while a text is being edited.
    char InChatArea(char any) override;
    char IsChatsChatModeOn() override;
    void Exit() override;
    void FinalExit() override;

    // The lock, with an owner record per thread: asking twice gives "Already locked", releasing a lock the
    // calling thread does not hold gives "Mutex not locked.". seconds < 0 waits the lock time.
    char LockMutex(double seconds = -1.0);
    char UnlockMutex();
    char HoldsMutex() const { return m_owner.load() == std::this_thread::get_id(); }

    // Reports of the lobby thread (lobby thread).
    void UserLoggedInOrOutFromThread(char logged_out);
    void GotoListScreenFromThread();
    void IncomingChatTextFromThread(const char* name, const char* text);
    void PlaySoundFromThread(int sound);
    MpSystemConnectedGame* GetConnectedGameForStartingFromThread(char create, char release, char discard);
    void ConnectionCompleteFromThread();
    void WakeUpIfAsleepFromThread();
    void StateChangedCB();

    // The network game control's answer at a hand-over.
    void GameHasStartedCB(char started);
    static void GameHasStartedCB_Static(char started, void* context);

    // The port opening before each login: 1 once the login may go ahead.
    char IsLocalPortOpened();
    static void CancelOpeningPortsCB_Static(MWin* mwin, char result, void* context);
    static void AfterPortsProblemCB_Static(MWin* mwin, char result, void* context);
    void AfterPortsProblemCB(char result);

    // For tests and the screens.
    NetworkControlThread* GetThread() const { return m_thread; }
    int GetConnectionState() const { return m_connection; }
    const char* GetFailureText() const { return m_failure_text; }
    EngUInt16 GetPort() const { return m_port; }
    EngUInt16 GetExternalPort(int which) const { return m_external_ports[which & 1]; }
    char IsLoginRequested() const { return m_login_request; }

private:
    char CreateThread(const char* caller);
    char StartThread(const char* caller);
    // logout: NC_DESTROY_* below.
    void DestroyThread(const char* caller, char logout);
    char DoLogin(const char* caller);
    char UpdateThreadsDetails();
    void DoUserLoggedInOrOutCB(char logged_out);
    void DeliverQueues();
    void TickThread();
    char IsLobbyScreenShowing();
    void StopPortMapping();
    void CreatePanel();
    void DestroyPanel();
    // The lobby chat takes the player's name and the send callback once logged in, and loses them (and the lobby
    // screen's controls) when the login fails or the session ends: without a name it takes no input.
    void ChatLoggedIn();
    void ChatLoggedOut();
    void DeliverChatLine(const char* name, const char* text);
    static void SendChatTextCB(const char* name, const char* text, void* context);
    void Log(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

    Game* m_game;
    Mp* m_mp;
    NetworkControlSetup m_setup;
    EngMutex m_mutex;
    std::atomic<std::thread::id> m_owner;
    NetworkControlThread* m_thread;
    // Under the lock.
    std::deque<int> m_sounds;
    std::deque<std::pair<std::string, std::string>> m_chat_lines;
    char m_failure_text[128];
    char m_notice;          // 0 none, 1 logged in, 2 logged out
    char m_screen_request;  // 0 none, 1 the lobby screen, 2 the network options screen
    // Single bytes that one thread writes and the other reads without the lock.
    std::atomic<char> m_connection;
    std::atomic<char> m_login_request;
    std::atomic<char> m_logout_request;
    std::atomic<char> m_thread_created;
    std::atomic<char> m_state_changed;
    std::atomic<char> m_login_failed;
    std::atomic<char> m_pending;  // a notice, screen request, sound or chat line waits under the lock
    std::atomic<char> m_asleep;
    // A logged-in-or-out notice taken from under the lock, acted on when nothing else is pending.
    char m_notice_taken;
    // The network game control answered while the hand-over held the lock: 1 + started, acted on after it.
    char m_deferred_started;
    // The port opening.
    EngUInt16 m_port;
    EngUInt16 m_external_ports[2];
    double m_ports_deadline;
    char m_ports_cancelled;
    char m_ports_popup;
    char m_local_address[16];
    // The lobby panel (with the lobby thread), the recorded lobby screen and the lobby chat.
    MpSystemInterface* m_mpsi;
    NetworkCC* m_cc;
    MpChat* m_chat;
    // The chat's entry line was just opened by the Spacebar, whose typed character is still to come.
    char m_chat_space_pending;
    // Sleep mode: a step in progress, the wake request with its window-already-restored value (under the lock),
    // and whether going to sleep left full screen.
    char m_sleep_step;
    std::atomic<char> m_wake_request;
    char m_window_restored;
    char m_was_fullscreen;
};

// "LOGGED OUT", "NEED LOGIN", "LOGGED IN", "LOGIN FAILED"; null for another value.
const char* NetworkControlStateName(int state);

// Refreshes the lobby panel of the game's lobby controller when there is one.
void NetworkControlUpdateMpSystemVariables(Game* game);
