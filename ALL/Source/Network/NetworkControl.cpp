// NetworkControl.cpp: the lobby controller: requests, the lock, the lobby thread's life and reports, and the tick
// that acts on them on the main thread.
#include "NetworkControl.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "Game.h"
#include "GameScreenCC.h"
#include "MWin.h"
#include "MpBase.h"
#include "MpChat.h"
#include "MpLobbyPanel.h"
#include "MpSystem.h"
#include "NetworkControlThread.h"
#include "PortMapping.h"

namespace {

// The lock for one report of the lobby thread: taken unless the calling thread already holds it (the lobby thread
// between creating and releasing a started game's record).
class NcHold {
public:
    // Ownership is tested once, here. If the calling thread already has the lock, nothing is taken
    // and Locked() answers 1, because a second LockMutex would log "Already locked" and return 0.
    explicit NcHold(NetworkControl* nc) : m_nc(nc), m_take(!nc->HoldsMutex()) {
        m_locked = m_take ? nc->LockMutex() : 1;
    }
    // Gives back just what the constructor took. A lock held before this object existed stays
    // held, so a report made in the middle of a game hand-over does not end that hand-over's
    // cover.
    ~NcHold() {
        if (m_take && m_locked) m_nc->UnlockMutex();
    }
    NcHold(const NcHold&) = delete;
    NcHold& operator=(const NcHold&) = delete;
    // 0 after a wait that ran out of time. The chat and sound reports then drop their item, since
    // growing a deque while the main thread swaps it would corrupt it.
    char Locked() const { return m_locked; }

private:
    NetworkControl* m_nc;
    bool m_take;
    char m_locked;
};

}  // namespace

NetworkControl::NetworkControl(Game* game, Mp* mp, const NetworkControlSetup* setup)
    : m_game(game), m_mp(mp), m_mutex(NC_LOCK_SECONDS), m_owner(std::thread::id()), m_thread(nullptr), m_notice(0),
      m_screen_request(0), m_connection(0), m_login_request(0), m_logout_request(0), m_thread_created(0),
      m_state_changed(0), m_login_failed(0), m_pending(0), m_asleep(0), m_notice_taken(0), m_deferred_started(0),
      m_port(0), m_ports_deadline(0), m_ports_cancelled(0), m_ports_popup(0), m_mpsi(nullptr), m_cc(nullptr),
      m_chat(nullptr), m_chat_space_pending(0), m_sleep_step(0), m_wake_request(0), m_window_restored(0),
      m_was_fullscreen(0) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game_p");
    // The setup is copied, so the caller's struct may go away, but its context pointers must stay
    // valid as long as this object. Without a setup the callbacks stay null and the switches off,
    // which is why callbacks are tested before use.
    memset(&m_setup, 0, sizeof(m_setup));
    if (setup) m_setup = *setup;
    m_port = m_setup.port;
    m_external_ports[0] = m_external_ports[1] = 0;
    memset(m_failure_text, 0, sizeof(m_failure_text));
    memset(m_local_address, 0, sizeof(m_local_address));
}

NetworkControl::~NetworkControl() {
    // Exit comes first: it stops the lobby thread, which could otherwise still report into the
    // queues and the chat while they are taken down. The screen controls are let go before the
    // chat is deleted.
    Exit();
    ScreenControlsGoing();
    m_cc = nullptr;
    delete m_chat;
    m_chat = nullptr;
    if (HoldsMutex()) UnlockMutex();
}

void NetworkControl::Log(const char* fmt, ...) const {
    if (!m_setup.switches[NC_SWITCH_LOG]) return;
    // Longer messages are cut to 511 characters by vsnprintf.
    char line[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof(line), fmt, args);
    va_end(args);
    // The finished line is passed as an argument of "%s", so a percent sign in a logged text is
    // not read as a format again.
    DebugGameInfo(m_game ? m_game->GetName() : "", "%s", line);
}

char NetworkControl::LockMutex(double seconds) {
    // The owner record makes this test possible without touching the mutex: it equals the calling
    // thread's id just when this thread holds the lock.
    if (HoldsMutex()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Already locked");
        return 0;
    }
    // Zero tries once and fails quietly, for callers that can come back in a later frame. Other
    // values wait up to the limit given to m_mutex in the constructor, and a failure there is
    // logged.
    const char ok = seconds == 0 ? m_mutex.TryLock() : m_mutex.Lock();
    if (!ok) {
        if (seconds != 0) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not lock mutex.");
        return 0;
    }
    m_owner = std::this_thread::get_id();
    return 1;
}

char NetworkControl::UnlockMutex() {
    if (!HoldsMutex()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Mutex not locked.");
        return 0;
    }
    // The owner is cleared before the mutex is released. The other way round, another thread could
    // take the lock and record itself in between, and this line would wipe out its record.
    m_owner = std::thread::id();
    return m_mutex.Unlock();
}

// Requests of the main thread.

// The connection state is one atomic byte: requests set it without waiting for a lock that the lobby thread may
// hold for seconds while a started game's players get ready.
char NetworkControl::Login() {
    m_connection = NC_CONNECTION_NONE;
    // A waiting logout request is left alone on purpose of order: Tick then sees both flags, ends
    // the old session first and logs in afterwards.
    m_login_request = 1;
    return 1;
}

void NetworkControl::Logout() {
    m_logout_request = 1;
    // A logout withdraws a login not yet carried out, so of two requests in the same frame the
    // order matters: logout then login reconnects, login then logout just logs out.
    m_login_request = 0;
    m_connection = NC_CONNECTION_NONE;
}

char NetworkControl::IsUserLoggedIn() { return m_thread && m_thread->IsUserLoggedIn(); }

MpSystem* NetworkControl::GetMpSystem() { return m_thread ? m_thread->GetMpSystem() : nullptr; }

char NetworkControl::CanUserLogin() {
    if (!m_setup.can_login_now) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        // Without the callback the missing setup is reported, but the answer is still yes, so
        // login is not blocked.
        return 1;
    }
    return m_setup.can_login_now(m_setup.context);
}

void NetworkControl::OnlineOptionsDone() {
    if (!m_setup.options_done) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return;
    }
    m_setup.options_done(m_setup.context);
}

void NetworkControl::GotoOptionsScreenCB() {
    if (!LockMutex()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not locak mutex.");
        m_screen_request = 2;
        m_pending = 1;
        return;
    }
    m_screen_request = 2;
    m_pending = 1;
    UnlockMutex();
}

// Reports of the lobby thread.

void NetworkControl::UserLoggedInOrOutFromThread(char logged_out) {
    NcHold hold(this);
    // Shifted by one so that 0 can mean no notice: logged_out 0 is stored as 1, logged_out 1 as 2.
    // Tick later tests for 2. There is one slot, so a newer notice replaces one not yet collected.
    m_notice = (char)(logged_out + 1);
    m_pending = 1;
}

void NetworkControl::GotoListScreenFromThread() {
    NcHold hold(this);
    m_screen_request = 1;
    m_pending = 1;
}

void NetworkControl::IncomingChatTextFromThread(const char* name, const char* text) {
    NcHold hold(this);
    if (!hold.Locked()) return;
    // Null pointers become empty strings here, because building a std::string from null is
    // undefined.
    m_chat_lines.emplace_back(name ? name : "", text ? text : "");
    m_pending = 1;
}

void NetworkControl::PlaySoundFromThread(int sound) {
    NcHold hold(this);
    // Sounds reported during sleep are dropped, not queued, so waking up does not play a backlog.
    if (!hold.Locked() || m_asleep) return;
    m_sounds.push_back(sound);
    m_pending = 1;
}

MpSystemConnectedGame* NetworkControl::GetConnectedGameForStartingFromThread(char create, char release, char discard) {
    // A hand-over spans two calls on the same thread. The create call returns with the lock still
    // held; a later call with release or discard lets it go. Between them, other reports of that
    // thread pass through NcHold without locking. If several flags are set, create wins over
    // discard and discard over release.
    if (create) {
        if (!m_mp) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
            return nullptr;
        }
        // Null here means the lock was not obtained, so the caller has nothing to release.
        if (!LockMutex()) return nullptr;
        MpSystemConnectedGame* record = m_mp->CreateConnectedGame();
        // With no record there will be no releasing call, so the lock is given back at once.
        if (!record) UnlockMutex();
        return record;
    }
    if (discard) {
        if (m_mp) {
            m_mp->DestroyConnectedGame();
        } else {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
        }
        UnlockMutex();
        return nullptr;
    }
    if (release) UnlockMutex();
    return nullptr;
}

void NetworkControl::ConnectionCompleteFromThread() {
    NcHold hold(this);
    // This makes Tick hand the game over. Tick just tries the lock, so if the lobby thread still
    // holds it the hand-over happens in a later frame.
    m_connection = NC_CONNECTION_READY;
    Log("NC> Connection Complete.");
}

void NetworkControl::StateChangedCB() {
    if (m_thread && m_thread->GetState() == NCT_STATE_LOGIN_FAILED) {
        NcHold hold(this);
        // The text is stored before m_login_failed is raised, and m_state_changed comes last.
        // TickThread looks at the failure after seeing the state change, so by then the message is
        // in place.
        if (m_thread->GetMpSystem()) m_thread->GetMpSystem()->CopyLastErrorText(m_failure_text);
        m_login_failed = 1;
    }
    m_state_changed = 1;
}

// The lobby thread's life.

char NetworkControl::CreateThread(const char* caller) {
    // Builds the thread object, its client and the panel but does not run the thread: DoLogin
    // first fills in the details and asks for the login, then calls StartThread. Returns 0 when
    // asleep or when a thread is already there.
    if (m_asleep) {
        Log("Asleep (%s)", caller);
        return 0;
    }
    if (m_thread_created) {
        Log("Thread already created (%s)", caller);
        return 0;
    }
    if (m_thread) {
        Log("Thread already exists (%s)", caller);
        return 0;
    }
    // Names are cut to 31 characters; with the caller "Login" the name is the game's name followed
    // by ":NCT:Login".
    char name[32];
    if (caller) {
        snprintf(name, sizeof(name), "%s:NCT:%s", m_game->GetName(), caller);
    } else {
        snprintf(name, sizeof(name), "%s:NCT", m_game->GetName());
    }
    {
        // Clears the message of the previous attempt, so a new failure is not shown with an old
        // text.
        NcHold hold(this);
        memset(m_failure_text, 0, sizeof(m_failure_text));
    }
    const char* s = m_setup.switches;
    m_thread = new (std::nothrow) NetworkControlThread(m_game, this, name, m_setup.old_protocol,
                                                       s[NC_SWITCH_THREAD_LOG], s[NC_SWITCH_THREAD_BASE],
                                                       s[NC_SWITCH_CLIENT_LOG], s[NC_SWITCH_LOBBY_GAMES_LOG],
                                                       s[NC_SWITCH_BASE], 1);
    // A failed allocation gives null because of std::nothrow, and an object without a client is of
    // no use either. Deleting null is harmless, so both cases share this path.
    if (!m_thread || !m_thread->GetMpSystem()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Create thread failed (%s)", caller);
        delete m_thread;
        m_thread = nullptr;
        return 0;
    }
    // This flag and m_thread must change together. Exit, the logout step and GameHasStartedCB log
    // an internal error when one is set without the other.
    m_thread_created = 1;
    PortMappingThreadedInit();
    CreatePanel();
    return 1;
}

char NetworkControl::StartThread(const char* caller) {
    if (!m_thread) return 0;
    // The limits and the started mark are set before Create, since the new thread may run at once.
    // If Create fails the object stays in m_thread, and DoLogin destroys it.
    m_thread->SetWaitForMutexFreeMaxTime(6.0);
    m_thread->SetThreadTickSleepTime(0.01);
    m_thread->SetDestroyMaxWaitTime(NC_THREAD_STOP_SECONDS);
    m_thread->MarkStarted();
    if (!m_thread->Create()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Create thread failed (%s)", caller);
        return 0;
    }
    Log("NC> Thread created by (%s)", caller);
    return 1;
}

void NetworkControl::DestroyThread(const char* caller, char logout) {
    // After a completed call m_thread is null, so callers must not use the thread or its client
    // again. The early returns leave everything as it was.
    if (!m_game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    if (!m_thread_created) {
        Log("Thread not created (%s)", caller);
        return;
    }
    if (!m_thread) {
        Log("Thread does not exist (%s)", caller);
        return;
    }
    // Without a session the chat has nobody to speak for.
    ChatLoggedOut();
    // The thread stops first (a login or a wait for players gives up at its next step), so that the logout below
    // is the only user of the lobby client.
    m_thread->RequestStop();
    m_thread->Destroy(1);
    if (!m_thread->HasEnded()) {
        // Still inside the lobby client after the bounded wait: the thread keeps its object and its client, which
        // no longer report here; neither is freed under it.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Lobby thread left running (%s)", caller);
        DestroyPanel();
        m_thread->Abandon();
        m_thread = nullptr;
        m_thread_created = 0;
        return;
    }
    // The last error is copied while the client can still be reached, so GetFailureText keeps
    // answering after the thread object is deleted.
    if (m_thread->GetMpSystem()) {
        NcHold hold(this);
        m_thread->GetMpSystem()->CopyLastErrorText(m_failure_text);
    }
    if (logout) {
        Log("NC> Logging out as destroying thread.");
        m_thread->Logout();
    }
    m_thread_created = 0;
    // The reverse of CreateThread's order: the panel, made after the thread object, goes before
    // it.
    DestroyPanel();
    delete m_thread;
    m_thread = nullptr;
    Log("NC> Thread destroyed by (%s)", caller);
    m_game->MpOptionsScreenRefresh(1);
    // Of the two logout values just NC_DESTROY_LOGOUT tells m_mp. A relogin passes
    // NC_DESTROY_LOGOUT_AND_STAY, so m_mp does not hear of the short gap between the sessions.
    if (logout == NC_DESTROY_LOGOUT && m_mp) m_mp->NetworkControlThreadHasBeenDestroyed();
}

char NetworkControl::UpdateThreadsDetails() {
    if (!m_thread) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No thread");
        return 0;
    }
    if (!m_mp) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mp.");
        return 0;
    }
    MpSystemUserInfo info;
    // Zeroed first, so fields that are not filled below reach the lobby thread as zero.
    memset(&info, 0, sizeof(info));
    char game_type = 0, verified = 0, notify_online = 0, notify_offline = 0;
    MpUserID user_id = 0;
    m_mp->GetDetails(&game_type, info.game_id, &info.version, info.account_program, info.room, &user_id, info.name,
                     info.country, info.extra_info, &verified, &info.server_address, &info.min_players,
                     &info.max_players, &notify_online, &notify_offline);
    info.game_type = (EngUInt8)game_type;
    info.user_id = user_id;
    info.verified = (EngUInt8)verified;
    info.notify_online = (EngUInt8)notify_online;
    info.notify_offline = (EngUInt8)notify_offline;
    // The port comes from this controller and not from m_mp.
    info.port = m_port;
    memcpy(info.session, m_mp->Details()->session, sizeof(info.session));
    // The lobby thread reads the record under its client's lock: the copy is made under it too.
    m_thread->GetMpSystem()->ControlCopyInfo(m_thread->GetDetails(), &info);
    return 1;
}

char NetworkControl::DoLogin(const char* caller) {
    if (m_asleep) {
        Log("Asleep.");
        return 0;
    }
    // Counts as success without sending new details; changed details need a logout first.
    if (IsUserLoggedIn()) {
        Log("NC> Already logged in.");
        return 1;
    }
    if (!MpBaseHasBeenInitialised()) {
        Log("NC> Initialising MpBase");
        if (!MpBaseInit(m_setup.switches[NC_SWITCH_BASE])) return 0;
    }
    // A thread left from an earlier attempt that is no longer running is replaced.
    if (m_thread && !m_thread->IsRunning()) {
        Log("NC> Deleting thread as not created");
        DestroyThread(caller, NC_DESTROY_NO_LOGOUT);
    }
    // Remembered before CreateThread fills m_thread. A thread that is already running gets new
    // details and a new login request but must not be started a second time.
    const char fresh = !m_thread;
    if (!m_thread && !CreateThread(caller)) return 0;
    char ok = UpdateThreadsDetails();
    if (ok && !m_thread->SetupMpSystem()) {
        Log("Could not setup mps (%s)", caller);
        ok = 0;
    }
    if (ok && !m_thread->Login()) {
        Log("Could not login (%s)", caller);
        ok = 0;
    }
    // A new thread starts only once its details are in place and its login asked for.
    if (ok && fresh) ok = StartThread(caller);
    if (!ok) {
        // A failure at any step removes the thread, even one that was already running, and the
        // logout value lets m_mp know that network play is over.
        DestroyThread(caller, NC_DESTROY_LOGOUT);
        return 0;
    }
    return 1;
}

void NetworkControl::GameHasStartedCB_Static(char started, void* context) {
    // The context is the controller that Tick passed along with this callback.
    if (context) ((NetworkControl*)context)->GameHasStartedCB(started);
}

void NetworkControl::GameHasStartedCB(char started) {
    if (HoldsMutex()) {
        // Answered during the hand-over itself: acted on once the lock is let go.
        m_deferred_started = (char)(1 + (started ? 1 : 0));
        return;
    }
    Log("NC> Game has started.");
    MpSystem* mps = GetMpSystem();
    if (mps) {
        // The client must hear the result before DestroyThread below, after which GetMpSystem
        // returns null.
        mps->LobbyGameHasStarted(started);
    } else {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No mpsystem.");
    }
    m_connection = started ? NC_CONNECTION_STARTED : NC_CONNECTION_NONE;
    if ((m_thread != nullptr) != (m_thread_created != 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error on connection made (%d)", (int)m_thread_created);
    }
    // The lobby thread ends whether or not the game started. No logout is asked for, so m_mp is
    // not told that network play has ended.
    DestroyThread("NC:ConnectionMade", NC_DESTROY_NO_LOGOUT);
}

// The tick.

char NetworkControl::IsLobbyScreenShowing() {
    MWin* mwin = m_game->GetMWin();
    DavaveScreens* screens = m_game->GetScreens();
    return mwin && screens && mwin->IsOn() && screens->GetCurrentScreen() == MP_NETWORK_SCREEN_ID;
}

void NetworkControl::DeliverQueues() {
    // Read without the lock, so a frame with nothing waiting costs one atomic load. A report that
    // arrives just after this test is delivered in the next frame.
    if (!m_pending) return;
    // The lobby thread may hold the lock for seconds while a started game's players get ready: the frame does
    // not wait for it, the queues are delivered in a later frame.
    if (!LockMutex(0)) return;
    std::deque<int> sounds;
    std::deque<std::pair<std::string, std::string>> lines;
    // The queues are swapped into locals so that callbacks run after the lock is released. A
    // callback that calls LockMutex would otherwise be refused, and the lobby thread would wait
    // for the callbacks to finish.
    sounds.swap(m_sounds);
    lines.swap(m_chat_lines);
    const char screen = m_screen_request;
    m_screen_request = 0;
    // Without a new notice an older one not yet acted on is kept; Tick may need several frames to
    // get to it.
    if (m_notice) m_notice_taken = m_notice;
    m_notice = 0;
    // Cleared while the lock is held, so a report made after the release raises it again and is
    // not lost.
    m_pending = 0;
    UnlockMutex();
    for (int sound : sounds) {
        if (m_setup.play_sound) m_setup.play_sound(sound, m_setup.context);
    }
    for (const auto& line : lines) DeliverChatLine(line.first.c_str(), line.second.c_str());
    if (screen == 2) {
        // The lobby screen lets go of its controls and the lobby hears that the player left it.
        DoGotoOptionsScreenCB();
    } else if (screen && m_setup.go_to_screen) {
        m_setup.go_to_screen(1, 0, m_setup.context);
    }
}

void NetworkControl::DoUserLoggedInOrOutCB(char logged_out) {
    MWin* mwin = m_game->GetMWin();
    // Tick has already cleared the notice, so one that meets an open popup is dropped, not
    // postponed. Login notices change nothing here; a logout leaves the lobby screen for the main
    // screen.
    if (mwin && mwin->PopupIsOn()) return;
    DavaveScreens* screens = m_game->GetScreens();
    if (!mwin || !screens || !mwin->IsOn()) return;
    if (logged_out && screens->GetCurrentScreen() == MP_NETWORK_SCREEN_ID) {
        GameScreensGoto(mwin, m_setup.main_screen_id);
    }
}

void NetworkControl::TickThread() {
    // Needs a thread object, which Tick checks before calling.
    const int state = m_thread->GetState();
    if (!m_thread->IsInitialised() && (state == NCT_STATE_NEED_LOGIN || state == NCT_STATE_LOGGED_IN) &&
        m_thread->IsRunning()) {
        Log("NC> Thread not initialised yet.");
    } else if (!m_thread->IsRunning()) {
        Log("NC> Thread not running anymore.");
        m_thread->Logout();
    }
    if (!m_thread->GetMpSystem() || !m_state_changed) return;
    // Cleared before the state is read: a change the thread makes meanwhile raises it again for the next tick.
    m_state_changed = 0;
    const int now = m_thread->GetState();
    const char* name = NetworkControlStateName(now);
    if (name) {
        Log("NC> State: %s", name);
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown state: %d", now);
    }
    // Tested before the state is acted on, and returns early: the thread object is kept, and the
    // next DoLogin replaces it if it no longer runs.
    if (m_login_failed) {
        MWin* mwin = m_game->GetMWin();
        if (mwin && mwin->IsOn() && !mwin->PopupIsOn()) {
            if (IsLobbyScreenShowing()) mwin->GoBackToPreviousScreen();
            char text[sizeof(m_failure_text)];
            {
                // Copied under the lock into a local, so the popup opens without the lock held.
                NcHold hold(this);
                memcpy(text, m_failure_text, sizeof(text));
            }
            mwin->PopupMessage("Login Failed", text);
        }
        // Cleared even when no popup could be shown, so the message does not turn up later; the
        // text stays available through GetFailureText.
        m_login_failed = 0;
        ChatLoggedOut();
        return;
    }
    if (now == NCT_STATE_LOGGED_IN && m_mpsi) {
        m_mpsi->CreateGraphics(1, m_mpsi->GetSettings()->texture_file);
        UpdateTitleButton();
        UpdateInLobbyStatus();
    }
    if (now == NCT_STATE_LOGGED_IN) ChatLoggedIn();
    // m_thread is null after this, so nothing below may use it.
    if (now == NCT_STATE_LOGGED_OUT) DestroyThread("NC:Tick(LoggedOut)", NC_DESTROY_NO_LOGOUT);
    m_game->MpOptionsScreenRefresh(1);
}

// Handles at most one kind of work per frame, in this order: login, hand-over, logout, notice,
// thread state. The first that applies returns, and the rest wait for a later frame. The result is
// 1 just while asleep.
char NetworkControl::Tick() {
    if (m_asleep) {
        // The game skips the rest of its frame: only the lobby runs, slowly.
        DoSleepingTick();
        return 1;
    }
    DeliverQueues();
    if (m_mpsi) m_mpsi->Tick();
    if (m_chat) m_chat->Tick();
    if (m_login_request) {
        // A logout asked for just before this login (a new port) ends the old session; network play goes on.
        if (m_logout_request) {
            m_logout_request = 0;
            if (m_thread) DestroyThread("NC:Relogin", NC_DESTROY_LOGOUT_AND_STAY);
        }
        // Until the ports answer 1 the login request stays raised and is tried again each frame,
        // holding back the steps below. Once DoLogin has run the request is cleared whatever the
        // result, so a failed login is not repeated.
        if (IsLocalPortOpened()) {
            DoLogin("Login");
            m_login_request = 0;
        }
        return 0;
    }
    if (m_connection == NC_CONNECTION_READY) {
        // A notice still waiting is dropped, since acting on a logout now could send the player to
        // the main screen in the middle of a hand-over.
        m_notice_taken = 0;
        Log("NC> CONNECTION MADE => DESTROYING THREAD");
        if (!m_thread || !m_thread->GetMpSystem() || !m_mp || !m_mp->GetConnectedGame()) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
            return 0;
        }
        // When the lock is busy the state stays NC_CONNECTION_READY, so the next frame tries
        // again.
        if (!LockMutex(0)) return 0;
        const char ok = m_mp->SetupConnectedGameForMpPreGame(&GameHasStartedCB_Static, this,
                                                             m_setup.switches[NC_SWITCH_LOG]);
        UnlockMutex();
        if (ok) {
            // Set before a deferred answer is handled below, because GameHasStartedCB then
            // replaces it with started or none.
            m_connection = NC_CONNECTION_HANDED_OVER;
            m_mp->GotToMpPreGameScreen();
        } else if (!m_deferred_started) {
            // The setup failed and no answer came, so a not-started answer is given here; it
            // informs the client and ends the lobby thread.
            GameHasStartedCB(0);
        }
        if (m_deferred_started) {
            // A stored 2 gives started 1, a stored 1 gives 0. The field is cleared before the
            // call, and the lock is free by now, so the answer is carried out in full.
            const char started = (char)(m_deferred_started - 1);
            m_deferred_started = 0;
            GameHasStartedCB(started);
        }
        return 0;
    }
    if (m_logout_request) {
        if ((m_thread != nullptr) != (m_thread_created != 0)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error on logout (%d)", (int)m_thread_created);
        }
        m_connection = NC_CONNECTION_NONE;
        m_logout_request = 0;
        if (m_thread) DestroyThread("NC:Logout", NC_DESTROY_LOGOUT);
        return 0;
    }
    if (m_notice_taken) {
        const char notice = m_notice_taken;
        m_notice_taken = 0;
        DoUserLoggedInOrOutCB(notice == 2);
        return 0;
    }
    if (m_thread) TickThread();
    return 0;
}

void NetworkControl::Exit() {
    if (m_asleep) {
        Log("Called while asleep");
        // Cleared so that later ticks take the normal path instead of the sleeping one.
        m_asleep = 0;
    }
    if ((m_thread != nullptr) != (m_thread_created != 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error (%d)", (int)m_thread_created);
    }
    // The thread first: it lets go of the lock at once, so the queues are emptied without waiting.
    if (m_thread) DestroyThread("NC:Exit", NC_DESTROY_LOGOUT);
    NcHold hold(this);
    // Emptied after the thread has gone, so sounds and chat lines of the ended session are not
    // delivered in the next one.
    m_sounds.clear();
    m_chat_lines.clear();
    m_connection = NC_CONNECTION_NONE;
    m_screen_request = 0;
    m_notice = 0;
    m_pending = 0;
}

void NetworkControl::FinalExit() {
    if (m_asleep) {
        Log("Called while asleep");
        m_asleep = 0;
    }
    // Forgets the external ports and the opening deadline; m_port, the game's own port, is kept.
    m_external_ports[0] = m_external_ports[1] = 0;
    m_ports_deadline = 0;
    m_ports_popup = 0;
}

void NetworkControlUpdateMpSystemVariables(Game* game) {
    // A null game, or a game without a lobby controller, makes this do nothing.
    NetworkControl* nc = game ? game->GetNetworkControl() : nullptr;
    if (nc) nc->UpdateMpSystemVariables();
}
