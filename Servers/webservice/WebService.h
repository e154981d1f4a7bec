// WebService.h: the web service: its configuration file and its paths (network play's four, the accounts' and
// the published decks'),
// served by cpp-httplib over the store.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "WebAccounts.h"
#include "WebDecks.h"
#include "WebFbList.h"
#include "WebLimits.h"
#include "WebStore.h"
#include "WebUpdates.h"

class WebHttpServer;

struct WebConfig {
    std::string bind = "0.0.0.0";
    int port = 8418;
    std::string lobby_address = "127.0.0.1";
    std::string game_report_key = "KTR_WX_482";
    std::string chat_report_key = "PLM_HVD_73";
    std::string storage = "sqlite";  // or "postgresql"
    std::string sqlite_path = "davave-web.sqlite";
    std::string postgresql;  // libpq connection text
    // The body of a request to any path but the two uploads (their limits follow from their settings).
    int max_body = 65536;
    // A request's head: its header lines, and its bytes with the request line.
    int max_headers = 64;
    int max_head_bytes = 32768;
    // How long a request's head, and then its body (a second more for every 64 KiB of it), may take to arrive.
    int head_ms = 10000;
    int body_ms = 60000;
    // Connections wait for their bytes without a thread: a new one's first bytes must come within first_byte_ms,
    // one address keeps at most connections_per_address open, and threads serve the requests that have come.
    int first_byte_ms = 2000;
    int connections_per_address = 32;
    int threads = 64;
    // PEM files: with both the service speaks HTTPS only.
    std::string tls_certificate;
    std::string tls_key;
    // 1: a report is taken only in a live session, and a rated game's only from one of its players, once, for a
    // game the lobby server started. 0 (for seeding a test store): every report is taken, a rated one when its
    // names are accounts.
    int reports_need_session = 1;
    // The lobby server's key for telling the service of a started rated game; empty refuses every such request.
    std::string server_key;
    // How long a started rated game waits for its report.
    int rated_game_seconds = 86400;
    WebAccountSettings accounts;
    WebDeckSettings decks;
    WebUpdateSettings updates;
    std::string rankings_key = "DVX_RANKS_31";
    // Tournaments an account may create within the window.
    int tour_creations = 5;
    int tour_window_seconds = 86400;
    std::string tournaments_key = "PlonTourKeyQ";
};

// Every key of the configuration file and the field of one configuration it sets.
struct WebConfigKeys {
    std::vector<std::pair<const char*, std::string*>> texts;
    std::vector<std::pair<const char*, int*>> numbers;
};
WebConfigKeys WebConfigKeysOf(WebConfig& config);

// Reads the JSON configuration; unknown keys are refused, missing ones keep their defaults.
bool WebConfigRead(const std::string& path, WebConfig* out, std::string* why);
// The configuration as its file holds it, every key given (the example file is the defaults).
std::string WebConfigText(WebConfig config);

class WebService {
public:
    explicit WebService(const WebConfig& config);
    ~WebService();
    bool Open(std::string* why);
    // Serves until Stop; false when the address could not be bound.
    bool Run();
    void Stop();

    // The paths' answers, for the server and for tests that call them directly.
    std::string GetServerIP() const;
    std::string SubmitGame(const std::string& body, const WebCaller& caller);
    // The lobby server's word that a rated game started: "Y" or "N <reason>".
    std::string RatedGameStart(const std::string& body, const std::string& sent_key);
    std::string SubmitChat(const std::string& coded, const WebCaller& caller);
    std::string Rankings(const std::string& body);
    WebDecks* Decks() { return m_decks.get(); }
    // The activation mails not yet handed to the mailer, one JSON object per line; they count as sent after.
    std::string TakeOutbox();

private:
    WebConfig m_config;
    std::unique_ptr<WebStore> m_store;
    std::mutex m_store_mutex;
    // The body limit of a path (a request with a longer body is refused before it is read).
    size_t BodyLimit(const std::string& path) const;

    std::unique_ptr<WebHttpServer> m_server;
    std::unique_ptr<WebAccounts> m_accounts;
    std::unique_ptr<WebFbList> m_fb_list;
    std::unique_ptr<WebDecks> m_decks;
    std::unique_ptr<WebSlidingLimit> m_tour_creations;
};
