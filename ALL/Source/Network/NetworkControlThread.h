// NetworkControlThread.h: the lobby thread: it owns the lobby client, services it every 10 ms, logs in when the
// lobby controller asks for it and reports every state change and everything the client reports to the lobby
// controller, which acts on it on the main thread.
#pragma once

#include <atomic>

#include "EngThread.h"
#include "MpSystemTypes.h"
#include "NetworkControl.h"

class Game;
class MpSystem;

class NetworkControlThread : public EngThread {
public:
    // log: this thread's lines ("NCT>"); client_log, games_log, base: the lobby client's switches.
    NetworkControlThread(Game* game, NetworkControl* nc, const char* name, char old_protocol, char log,
                         char thread_debug, char client_log, char games_log, char base, char extra);
    ~NetworkControlThread() override;

    // Main thread: hands the login details to the lobby client.
    char SetupMpSystem();
    // Main thread: NEED LOGIN, unless the game says that logging in is not possible now.
    char Login();
    // Main thread, once the thread has stopped (or before it started): logs the client out.
    void Logout();
    char IsUserLoggedIn();
    void SetState(NetworkControlThreadState state);
    NetworkControlThreadState GetState() const { return (NetworkControlThreadState)m_state.load(); }
    MpSystem* GetMpSystem() const { return m_mps; }
    // The login details the client reads; written by the lobby controller only while it holds the thread's
    // coordination lock (or before the thread runs).
    MpSystemUserInfo* GetDetails() { return &m_details; }
    // Asks a running login or a wait for players to give up, so that the thread stops at once.
    void RequestStop();
    // 1 once the loop has run ExitCB, or when it never started.
    char HasEnded() const { return !m_started || m_exits > 0; }
    void MarkStarted() { m_started = 1; }
    // The owner gives up on a thread that did not stop in time: it reports to no one from now on.
    void Abandon() { m_nc = nullptr; }

    char InitCB() override;
    char TickCB() override;
    void ExitCB(char exiting) override;

private:
    static void UserLoggedInOrOutCB_Static(char logged_out, void* context);
    static void GotoListScreenCB_Static(void* context);
    static void IncomingChatTextCB_Static(const char* name, const char* text, void* context);
    static void PlaySoundCB_Static(int sound, void* context);
    static void WakeUpIfAsleepCB_Static(void* context);
    static MpSystemConnectedGame* GetConnectedGameForStartingCB_Static(char create, char release, char discard,
                                                                       void* context);
    static void ConnectionCompleteCB_Static(void* context);

    Game* m_game;
    std::atomic<NetworkControl*> m_nc;
    MpSystem* m_mps;
    std::atomic<int> m_state;
    MpSystemUserInfo m_details;
    char m_log;
    std::atomic<int> m_exits;
    char m_started;
};

// Tests shorten how long a login waits for each answer of the lobby server (0: the client's own 6 s).
void NetworkControlThreadSetAnswerWaitMs(EngUInt32 ms);
