// LobbyWeb.h: the lobby server's one worker for the web service: account-session checks and rated-game notices
// run here off the lobby's thread; the check answers wait for the lobby's thread to take them. A notice is kept
// (in a file too, which the next start reads) until the service has answered it, however long it is away.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Client;
}

struct LobbyWebSettings {
    std::string address;     // the web service's base address
    std::string server_key;  // the shared secret of server-to-server requests
    std::string ca_file;     // the authorities of an https service's certificate (empty: the system's)
    std::string notices_file;  // where undelivered notices wait for a restart (empty: nowhere)
    int timeout_seconds = 2;  // connect and read, each
    size_t max_queued = 64;  // session checks waiting, and notices kept, each
    // After a notice the service did not answer, the next waits this long, doubling up to notice_most_wait.
    double notice_first_wait = 0.5;
    double notice_most_wait = 5;
};

// What a session check found, for the connection that asked.
struct LobbySessionAnswer {
    uint64_t connection = 0;
    std::string session_hex;
    std::string name;
    bool live = false;
    std::string account;  // the account id the web service named, when it named one
};

class LobbyWeb {
public:
    explicit LobbyWeb(const LobbyWebSettings& settings);
    ~LobbyWeb();
    LobbyWeb(const LobbyWeb&) = delete;
    LobbyWeb& operator=(const LobbyWeb&) = delete;

    // Queues a check of a session for the named account (name as sent, coded_name as the query carries it); 0
    // when the queue is full.
    int CheckSession(uint64_t connection, const std::string& session_hex, const std::string& name,
                     const std::string& coded_name);
    // Queues the notice that a rated game started with these accounts; 0 when the queue is full.
    int RatedGameStarted(const std::string& game_id, const std::vector<std::string>& accounts);
    // The answers ready so far, oldest first.
    std::vector<LobbySessionAnswer> TakeAnswers();

private:
    struct Check {
        LobbySessionAnswer answer;
        std::string coded_name;
    };
    struct Notice {
        std::string game_id, accounts;  // the accounts as the form gives them
    };
    void Run();
    void DoCheck(Check* check);
    // Sends the notice once; false when the service did not answer it (no reply, or a server error).
    bool DoNotice(const Notice& notice, int tries);
    // A client for the service with the settings' time-outs and authorities.
    httplib::Client WebClient() const;
    // Queues the notices the file kept (before the worker starts).
    void ReadNotices();
    // Writes the notices not yet delivered to the file, when they changed (on the worker, never holding the lock).
    void WriteNotices(std::unique_lock<std::mutex>* lock);

    LobbyWebSettings m_settings;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Check> m_checks;
    std::vector<LobbySessionAnswer> m_answers;
    // The notices not yet delivered, oldest first: the first is the one being tried.
    std::deque<Notice> m_notices;
    bool m_notices_changed = false;
    // The service's back-off: no notice is sent before m_notice_due; how often the first has been tried.
    double m_notice_due = 0;
    double m_notice_wait = 0;
    int m_notice_tries = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// The check's reply read: "Y" is live, and the account id comes in the X-Davave-Account header (digits only, or
// none is taken); anything else is not live.
bool LobbyReadSessionReply(const std::string& body, const std::string& account_header, std::string* account);
