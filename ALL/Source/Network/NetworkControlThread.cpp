// NetworkControlThread.cpp: the lobby thread: the lobby client serviced every tick, the login it was asked for,
// the state and its reports, and the client's callbacks passed on to the lobby controller.
#include "NetworkControlThread.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngMemory.h"
#include "Game.h"
#include "MpSystem.h"

namespace {

// Runs the lobby client on a thread of its own and joins it to the controller through m_state and
// a set of static callbacks. Login only marks that a login is wanted; TickCB services the client,
// makes the login when it finds that mark, and records the outcome. SetState tells the controller
// about each state it stores. Events from the client come in with the thread object as context and
// are handed to the controller's FromThread methods, or dropped if m_nc is null.
std::atomic<EngUInt32> s_answer_wait_ms{0};

// Null for a value outside the four states, which SetState uses to spot an unknown one.
const char* StateName(int state) {
    switch (state) {
    case NCT_STATE_LOGGED_OUT: return "LOGGED OUT";
    case NCT_STATE_NEED_LOGIN: return "NEED LOGIN";
    case NCT_STATE_LOGGED_IN: return "LOGGED IN";
    case NCT_STATE_LOGIN_FAILED: return "LOGIN FAILED";
    default: return nullptr;
    }
}

}  // namespace

// Read only in the constructor, so it affects threads made afterwards; 0 leaves the client's own
// waiting time alone.
void NetworkControlThreadSetAnswerWaitMs(EngUInt32 ms) { s_answer_wait_ms = ms; }

const char* NetworkControlStateName(int state) { return StateName(state); }

// Makes the client and hooks up its callbacks. If the client can't be made the object still stands
// with m_mps null, which is why the other methods test for it.
NetworkControlThread::NetworkControlThread(Game* game, NetworkControl* nc, const char* name, char old_protocol,
                                           char log, char thread_debug, char client_log, char games_log, char base,
                                           char extra)
    : EngThread(name, thread_debug, extra), m_game(game), m_nc(nc), m_mps(nullptr), m_state(NCT_STATE_LOGGED_OUT),
      m_log(log), m_exits(0), m_started(0) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(nc != nullptr, __PRETTY_FUNCTION__, "No nc");
    memset(&m_details, 0, sizeof(m_details));
    char client_name[32];
    snprintf(client_name, sizeof(client_name), "%s:NCT", game ? game->GetName() : "");
    m_mps = new (std::nothrow) MpSystem(client_name, old_protocol, client_log, games_log, base);
    DebugAssertAlt(m_mps != nullptr, __PRETTY_FUNCTION__, "No memory");
    if (!m_mps) return;
    if (s_answer_wait_ms) m_mps->SetAnswerWaitMs(s_answer_wait_ms);
    MpSystemCallbacks cb;
    // Zeroed first, so callbacks not set below are null and not stray values.
    memset(&cb, 0, sizeof(cb));
    cb.logged_in_or_out = &UserLoggedInOrOutCB_Static;
    // Each context is this object, since the static functions have no other way back to it.
    cb.logged_in_or_out_context = this;
    cb.goto_list_screen = &GotoListScreenCB_Static;
    cb.goto_list_screen_context = this;
    cb.chat_text = &IncomingChatTextCB_Static;
    cb.chat_text_context = this;
    cb.play_sound = &PlaySoundCB_Static;
    cb.play_sound_context = this;
    cb.wake_up = &WakeUpIfAsleepCB_Static;
    cb.wake_up_context = this;
    cb.get_connected_game = &GetConnectedGameForStartingCB_Static;
    cb.get_connected_game_context = this;
    cb.connection_complete = &ConnectionCompleteCB_Static;
    cb.connection_complete_context = this;
    m_mps->SetCallbacks(cb);
}

// The client is asked to stop first, so a call it is busy with can end. The thread is then
// destroyed before the client is deleted, because TickCB uses m_mps.
NetworkControlThread::~NetworkControlThread() {
    RequestStop();
    Destroy(1);
    delete m_mps;
    m_mps = nullptr;
}

char NetworkControlThread::SetupMpSystem() {
    MpSystemUserInfo* info = &m_details;
    if (!m_mps || !m_mps->ControlSetup(&info)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "MpSystemControlSetup() failed");
        return 0;
    }
    if (m_log) DebugGameInfo(m_game->GetName(), "NCT> Setup MPS");
    return 1;
}

// Returns at once: 1 means the login was asked for, not that it was made. The controller can
// refuse it through CanUserLogin, which leaves the state unchanged.
char NetworkControlThread::Login() {
    NetworkControl* nc = m_nc;
    if (nc && !nc->CanUserLogin()) return 0;
    SetState(NCT_STATE_NEED_LOGIN);
    return 1;
}

void NetworkControlThread::Logout() {
    const int state = m_state;
    // A login still waiting is withdrawn before the client is called, so that TickCB does not
    // start it in the middle of the logout. This sets m_state directly; the controller is told
    // once, by SetState at the end.
    if (state == NCT_STATE_NEED_LOGIN || state == NCT_STATE_LOGIN_FAILED) m_state = NCT_STATE_LOGGED_OUT;
    if (!IsUserLoggedIn() && m_log) DebugGameInfo(m_game->GetName(), "NCT> Logout: User not logged in.");
    if (m_mps) m_mps->ControlLogoutUser();
    SetState(NCT_STATE_LOGGED_OUT);
}

char NetworkControlThread::IsUserLoggedIn() { return m_mps && m_mps->ControlIsUserLoggedIn(); }

// An unknown state is reported as an error but stored all the same. The controller is told after
// the store, so it reads the new state, and it is told even when the state did not change.
void NetworkControlThread::SetState(NetworkControlThreadState state) {
    const char* name = StateName(state);
    if (name) {
        if (m_log) DebugGameInfo(m_game->GetName(), "NCT> State: %s", name);
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown state: %d", (int)state);
    }
    m_state = state;
    // Read once into a local, so the pointer tested is the pointer used even if m_nc is changed by
    // another thread in between.
    if (NetworkControl* nc = m_nc) nc->StateChangedCB();
}

void NetworkControlThread::RequestStop() {
    if (m_mps) m_mps->RequestStop(1);
}

char NetworkControlThread::InitCB() {
    if (m_log) DebugGameInfo(m_game->GetName(), "NCT> Init");
    return 1;
}

// Services the client on every pass and does more only in NEED LOGIN. Gives 0 without a client or
// after a failed login, and 1 otherwise.
char NetworkControlThread::TickCB() {
    if (!m_mps) return 0;
    m_mps->Tick();
    if (m_state != NCT_STATE_NEED_LOGIN) return 1;
    // A user who is already logged in counts as a success: the login is skipped and the state
    // still moves to LOGGED IN.
    if (m_mps->ControlIsUserLoggedIn()) {
        if (m_log) DebugGameInfo(m_game->GetName(), "NCT> User logged in so do not need to.");
    } else if (!m_mps->ControlLoginUser()) {
        // The failure is stored and reported before the client is shut down, and NEED LOGIN is
        // gone, so the login is not repeated by itself.
        SetState(NCT_STATE_LOGIN_FAILED);
        m_mps->ControlExit(0);
        return 0;
    }
    SetState(NCT_STATE_LOGGED_IN);
    return 1;
}

void NetworkControlThread::ExitCB(char exiting) {
    m_exits++;
    if (m_log) DebugGameInfo(m_game->GetName(), "NCT> Exit(%d)", exiting);
}

// Like the callbacks below, it loads m_nc once and does nothing when it is null, so a late event
// from the client is harmless to a controller that has been detached.
void NetworkControlThread::UserLoggedInOrOutCB_Static(char logged_out, void* context) {
    NetworkControlThread* t = (NetworkControlThread*)context;
    DebugAssertAlt(t != nullptr, __PRETTY_FUNCTION__, "No context");
    if (NetworkControl* nc = t ? t->m_nc.load() : nullptr) nc->UserLoggedInOrOutFromThread(logged_out);
}

void NetworkControlThread::GotoListScreenCB_Static(void* context) {
    NetworkControlThread* t = (NetworkControlThread*)context;
    DebugAssertAlt(t != nullptr, __PRETTY_FUNCTION__, "No context");
    if (NetworkControl* nc = t ? t->m_nc.load() : nullptr) nc->GotoListScreenFromThread();
}

void NetworkControlThread::IncomingChatTextCB_Static(const char* name, const char* text, void* context) {
    NetworkControlThread* t = (NetworkControlThread*)context;
    DebugAssertAlt(t != nullptr, __PRETTY_FUNCTION__, "No context");
    if (NetworkControl* nc = t ? t->m_nc.load() : nullptr) nc->IncomingChatTextFromThread(name, text);
}

void NetworkControlThread::PlaySoundCB_Static(int sound, void* context) {
    NetworkControlThread* t = (NetworkControlThread*)context;
    DebugAssertAlt(t != nullptr, __PRETTY_FUNCTION__, "No context");
    if (NetworkControl* nc = t ? t->m_nc.load() : nullptr) nc->PlaySoundFromThread(sound);
}

void NetworkControlThread::WakeUpIfAsleepCB_Static(void* context) {
    NetworkControlThread* t = (NetworkControlThread*)context;
    DebugAssertAlt(t != nullptr, __PRETTY_FUNCTION__, "No context");
    if (NetworkControl* nc = t ? t->m_nc.load() : nullptr) nc->WakeUpIfAsleepFromThread();
}

// The client expects a game back, so a missing controller is reported as an error and answered
// with null, where the other callbacks just drop the event.
MpSystemConnectedGame* NetworkControlThread::GetConnectedGameForStartingCB_Static(char create, char release,
                                                                                  char discard, void* context) {
    NetworkControlThread* t = (NetworkControlThread*)context;
    DebugAssertAlt(t != nullptr, __PRETTY_FUNCTION__, "No context");
    NetworkControl* nc = t ? t->m_nc.load() : nullptr;
    if (!nc) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    return nc->GetConnectedGameForStartingFromThread(create, release, discard);
}

// Passes on only the fact of the connection; the event carries no data besides the context.
void NetworkControlThread::ConnectionCompleteCB_Static(void* context) {
    NetworkControlThread* t = (NetworkControlThread*)context;
    DebugAssertAlt(t != nullptr, __PRETTY_FUNCTION__, "No context");
    if (NetworkControl* nc = t ? t->m_nc.load() : nullptr) nc->ConnectionCompleteFromThread();
}
