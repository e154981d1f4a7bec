// MpLobbyDriver.h: the lobby thread's stand-in for tests and netbot: one lobby client on a thread of its own,
// ticked every 10 ms, its seven callbacks recorded, the hand-over record made under a lock as the lobby
// controller will make it; and the real lobby server and web service as children, with the settings that lead
// the client to them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MpSystem.h"
#include "ServerProcess.h"

// Addresses the login reports for this process: a test's stand-in for address discovery.
void MpLobbyTestSetAddresses(const char* lan, const char* local_public, const char* external_public);

struct MpLobbyDriverOptions {
    std::string name = "P";
    EngUInt16 user_id = 100;
    EngUInt16 port = 0;
    int game_type = MPS_GAME_PRIVATE;
    std::string room = "Room";
    // What the lobby shows beside the name: the verified mark, then the award letters after a 'u'.
    std::string extra_info = "C12345678";
    std::string server_address;  // the player's stored lobby address ("" for the default)
    int min_players = 2;
    int max_players = 4;
    bool notify = true;
    bool login = true;
    EngUInt32 answer_wait_ms = 6000;
    char log_level = 1;
    // This client's own addresses for its login (on its thread); empty texts leave the process-wide ones.
    std::string lan, local_public, external_public;
    // The account session the login carries (zeros: none).
    EngUInt8 session[16] = {};
};

// One recorded callback: kind is "logged_in", "logged_out", "goto_list", "chat", "sound", "wake_up" or
// "connection_complete"; text holds the sender and line of a chat ("Ann: hello") or the sound's number.
struct MpLobbyEvent {
    std::string kind;
    std::string text;
    double time;
};

class MpLobbyDriver {
public:
    explicit MpLobbyDriver(const MpLobbyDriverOptions& options);
    ~MpLobbyDriver();
    MpLobbyDriver(const MpLobbyDriver&) = delete;
    MpLobbyDriver& operator=(const MpLobbyDriver&) = delete;

    // Starts the thread: the client is made there, set up, and (with login) logged in once.
    void Start();
    // Ends the thread; the client is deleted on it.
    void Stop();
    // Runs f on the lobby thread between two ticks and waits for it (bounded).
    bool Run(const std::function<void(MpSystem*)>& f, double seconds = 30);
    // The client, for the calls the main thread may make.
    MpSystem* Client() { return m_client; }
    MpSystemUserInfo* Info() { return &m_info; }
    // Seconds added to the client's clock (real time goes on underneath).
    void AdvanceClock(double seconds) { m_skew = m_skew + seconds; }
    double ClientNow() const;

    std::vector<MpLobbyEvent> Events();
    int Count(const std::string& kind);
    bool HasEvent(const std::string& kind, const std::string& text);
    // Polls cond every 5 ms for up to seconds of real time.
    static bool WaitUntil(const std::function<bool()>& cond, double seconds);

    // The login's outcome: -1 while it runs, then 0 or 1.
    int LoginResult() const { return m_login_result; }
    // The hand-over record once the client kept it, copied with its peers' tags pointing into the copy; false before.
    bool HandedOver(MpSystemConnectedGame* out);

private:
    static void Entry(MpLobbyDriver* self);
    static MpSystemConnectedGame* ConnectedGameCB(char create, char keep, char destroy, void* context);
    void Record(const std::string& kind, const std::string& text);

    MpLobbyDriverOptions m_options;
    MpSystemUserInfo m_info;
    char m_server_address[MPS_SERVER_IP_SIZE];
    std::atomic<MpSystem*> m_client{nullptr};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    std::atomic<int> m_login_result{-1};
    std::atomic<double> m_skew{0};
    std::mutex m_lock;
    std::condition_variable m_ran;
    std::deque<std::function<void(MpSystem*)>> m_jobs;
    unsigned m_jobs_done = 0;
    unsigned m_jobs_given = 0;
    std::vector<MpLobbyEvent> m_events;
    // The lobby controller's lock around the hand-over record.
    std::mutex m_record_lock;
    MpSystemConnectedGame m_record;
    bool m_record_kept = false;
};

// davave-lobby as a child on loopback, with its configuration written to dir. bind "127.0.0.1" unless given.
class MpLobbyTestServer {
public:
    bool Start(const std::string& dir, int port, const std::string& extra_json = "", const std::string& bind = "127.0.0.1");
    ServerProcess& Process() { return m_process; }
    int Port() const { return m_port; }

private:
    ServerProcess m_process;
    int m_port = 0;
};

// A settings file for the client: the lobby's port and default address, the web service's base address; loaded.
bool MpLobbyTestLoadSettings(const std::string& dir, int lobby_port, const std::string& default_address,
                             const std::string& web_base);
