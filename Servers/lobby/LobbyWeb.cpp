// LobbyWeb.cpp: the lobby server's web worker: session checks from a bounded queue, and rated-game notices kept
// (in a file too) until the service has answered them.
#include "LobbyWeb.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <httplib.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The notices file is ours, but it is checked as any input: at most this much is read.
const euint kMaxNoticesFileBytes = 4 << 20;

// A game id (1 to 64 of [0-9A-Za-z-]) and its accounts (2 to 11 numbers without leading zeros, by commas).
bool NoticeLineOk(const std::string& gid, const std::string& accounts) {
    bool ok = !gid.empty() && gid.size() <= 64;
    for (unsigned char c : gid) ok = ok && (isalnum(c) || c == '-');
    int numbers = 0;
    size_t from = 0;
    while (ok && from <= accounts.size()) {
        size_t comma = accounts.find(',', from);
        if (comma == std::string::npos) comma = accounts.size();
        const std::string digits = accounts.substr(from, comma - from);
        ok = !digits.empty() && digits.size() <= 18 && digits[0] != '0';
        for (unsigned char c : digits) ok = ok && isdigit(c);
        numbers++;
        from = comma + 1;
    }
    return ok && numbers >= 2 && numbers <= 11;
}

std::string NoticeBody(const std::string& gid, const std::string& accounts) { return "gid=" + gid + "&acc=" + accounts; }
}  // namespace

bool LobbyReadSessionReply(const std::string& body, const std::string& account_header, std::string* account) {
    account->clear();
    if (body != "Y") return false;
    bool digits = !account_header.empty() && account_header.size() <= 19;
    for (char c : account_header) digits = digits && c >= '0' && c <= '9';
    if (digits) *account = account_header;
    return true;
}

LobbyWeb::LobbyWeb(const LobbyWebSettings& settings) : m_settings(settings) {
    ReadNotices();
    m_thread = std::thread(&LobbyWeb::Run, this);
}

LobbyWeb::~LobbyWeb() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // What is still kept stays in the file for the next start.
    std::unique_lock<std::mutex> lock(m_mutex);
    WriteNotices(&lock);
}

void LobbyWeb::ReadNotices() {
    if (m_settings.notices_file.empty() || !EngFileExists(m_settings.notices_file.c_str())) return;
    // A file that is not what this worker writes is kept aside for the operator, never overwritten.
    const std::string aside = m_settings.notices_file + ".bad";
    euint size = 0;
    char* text = (char*)EngFileReadFileContentsToMemory(m_settings.notices_file.c_str(), 0, 0, &size);
    if (!text || size > kMaxNoticesFileBytes) {
        if (text) EngFree(text, 0, nullptr);
        const bool kept = EngFileMoveFile(m_settings.notices_file.c_str(), aside.c_str());
        DebugInfo("LOBBY> The rated-game notices of %s could not be read; none is sent again (the file is %s).",
                  m_settings.notices_file.c_str(), kept ? ("kept as " + aside).c_str() : "left as it is");
        return;
    }
    const std::string all(text, size);
    EngFree(text, 0, nullptr);
    int taken = 0, bad = 0;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const size_t space = line.find(' ');
        const std::string gid = line.substr(0, space), accounts = space == std::string::npos ? "" : line.substr(space + 1);
        bool again = false;
        for (const Notice& n : m_notices) again = again || n.game_id == gid;
        if (!NoticeLineOk(gid, accounts) || again || m_notices.size() >= m_settings.max_queued) {
            bad++;
            continue;
        }
        m_notices.push_back({gid, accounts});
        taken++;
    }
    if (taken) DebugInfo("LOBBY> %d rated-game notices kept from before are sent again.", taken);
    if (bad) {
        const bool kept = EngFileWriteAtomically(aside.c_str(), all.data(), (EngUInt32)all.size());
        DebugInfo("LOBBY> %d lines of %s were no notice, or one too many, and are not sent (the file is %s).", bad,
                  m_settings.notices_file.c_str(), kept ? ("kept as " + aside).c_str() : "not kept");
        m_notices_changed = true;
    }
}

void LobbyWeb::WriteNotices(std::unique_lock<std::mutex>* lock) {
    if (!m_notices_changed || m_settings.notices_file.empty()) return;
    m_notices_changed = false;
    std::string text;
    for (const Notice& n : m_notices) text += n.game_id + " " + n.accounts + "\n";
    lock->unlock();
    if (!EngFileWriteAtomically(m_settings.notices_file.c_str(), text.data(), (EngUInt32)text.size())) {
        DebugInfo("LOBBY> The rated-game notices could not be written to %s.", m_settings.notices_file.c_str());
    }
    lock->lock();
}

int LobbyWeb::CheckSession(uint64_t connection, const std::string& session_hex, const std::string& name,
                           const std::string& coded_name) {
    Check check;
    check.answer.connection = connection;
    check.answer.session_hex = session_hex;
    check.answer.name = name;
    check.coded_name = coded_name;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_checks.size() >= m_settings.max_queued) return 0;
        m_checks.push_back(std::move(check));
    }
    m_wake.notify_all();
    return 1;
}

int LobbyWeb::RatedGameStarted(const std::string& game_id, const std::vector<std::string>& accounts) {
    // Both are ours (a hex id, and account ids the web service gave as digits): nothing to code.
    std::string list;
    for (size_t i = 0; i < accounts.size(); i++) list += (i ? "," : "") + accounts[i];
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_notices.size() >= m_settings.max_queued) return 0;
        m_notices.push_back({game_id, list});
        // The worker writes the file before it sends anything.
        m_notices_changed = true;
    }
    m_wake.notify_all();
    return 1;
}

std::vector<LobbySessionAnswer> LobbyWeb::TakeAnswers() {
    std::lock_guard<std::mutex> hold(m_mutex);
    std::vector<LobbySessionAnswer> out;
    out.swap(m_answers);
    return out;
}

void LobbyWeb::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Checks and notices take turns, so that neither waits behind a crowd of the other.
    bool notice_turn = false;
    while (!m_stop) {
        WriteNotices(&lock);
        if (m_stop) break;
        const double now = Now();
        const bool notice_due = !m_notices.empty() && now >= m_notice_due;
        if (notice_due && (notice_turn || m_checks.empty())) {
            notice_turn = false;
            const Notice notice = m_notices.front();
            const int tries = ++m_notice_tries;
            lock.unlock();
            const bool answered = DoNotice(notice, tries);
            lock.lock();
            if (answered) {
                // The first is still this one: only the worker takes notices away.
                m_notices.pop_front();
                m_notices_changed = true;
                m_notice_tries = 0;
                m_notice_wait = 0;
                m_notice_due = 0;
            } else {
                m_notice_wait = m_notice_wait == 0 ? m_settings.notice_first_wait
                                                   : std::min(m_notice_wait * 2, m_settings.notice_most_wait);
                m_notice_due = Now() + m_notice_wait;
            }
            continue;
        }
        if (!m_checks.empty()) {
            notice_turn = true;
            Check check = std::move(m_checks.front());
            m_checks.pop_front();
            lock.unlock();
            DoCheck(&check);
            lock.lock();
            m_answers.push_back(std::move(check.answer));
            continue;
        }
        if (m_notices.empty()) {
            m_wake.wait(lock);
        } else {
            m_wake.wait_for(lock, std::chrono::duration<double>(m_notice_due - now));
        }
    }
}

httplib::Client LobbyWeb::WebClient() const {
    httplib::Client web(m_settings.address);
    web.set_connection_timeout(m_settings.timeout_seconds);
    web.set_read_timeout(m_settings.timeout_seconds);
    // An https service's certificate is always checked: against the given authorities, or the system's.
    web.enable_server_certificate_verification(true);
    if (!m_settings.ca_file.empty()) web.set_ca_cert_path(m_settings.ca_file);
    return web;
}

namespace {
// Why a request to the service had no answer, in the operator's words.
std::string Unanswered(const httplib::Client& web, const httplib::Result& reply, const LobbyWebSettings& settings) {
    switch (reply.error()) {
    case httplib::Error::SSLServerVerification: {
        const std::string why = X509_verify_cert_error_string(web.get_openssl_verify_result());
        return "its certificate was not trusted (" + why + ")" +
               (settings.ca_file.empty()
                    ? "; a certificate of your own authority needs that authority in web_service_ca_file"
                    : "; web_service_ca_file " + settings.ca_file + " holds no authority of it");
    }
    case httplib::Error::SSLLoadingCerts:
        return settings.ca_file.empty() ? "the system's certificate authorities could not be loaded"
                                        : "web_service_ca_file " + settings.ca_file + " holds no certificate";
    case httplib::Error::SSLConnection:
        return "the TLS handshake failed (is it an https service?)";
    case httplib::Error::Connection:
        return "it could not be reached";
    case httplib::Error::ConnectionTimeout:
        return "it did not take the connection in time";
    case httplib::Error::Read:
        return "it did not answer in time";
    default:
        return "the request failed (" + httplib::to_string(reply.error()) + ")";
    }
}
}  // namespace

void LobbyWeb::DoCheck(Check* check) {
    const std::string path =
        "/cgi-bin/network/CheckSession.cgi?s=" + check->answer.session_hex + "&un=" + check->coded_name;
    httplib::Client web = WebClient();
    auto reply = web.Get(path.c_str());
    if (!reply) {
        DebugInfo("LOBBY> The web service did not confirm a session: %s.", Unanswered(web, reply, m_settings).c_str());
        return;
    }
    if (reply->status != 200) {
        DebugInfo("LOBBY> The web service did not confirm a session: it answered %d.", reply->status);
        return;
    }
    check->answer.live =
        LobbyReadSessionReply(reply->body, reply->get_header_value("X-Davave-Account"), &check->answer.account);
}

bool LobbyWeb::DoNotice(const Notice& notice, int tries) {
    httplib::Client web = WebClient();
    const httplib::Headers headers = {{"X-Davave-Server-Key", m_settings.server_key}};
    auto reply = web.Post("/cgi-bin/network/RatedGameStart.cgi", headers, NoticeBody(notice.game_id, notice.accounts),
                          "application/x-www-form-urlencoded");
    if (reply && reply->status < 500) {
        // "Y", or "N" and the service's reason: the service has spoken and a resend would change nothing.
        std::string said = reply->body.substr(0, 80);
        for (char& c : said) c = (c < 32 || c > 126) ? '?' : c;
        DebugInfo("LOBBY> Rated game %s: the web service answered %d \"%s\".", notice.game_id.c_str(), reply->status,
                  said.c_str());
        return true;
    }
    // A service that is away (or whose store is) is tried again until it answers: one line on the first tries, then
    // one each time the count doubles.
    if ((tries & (tries - 1)) == 0) {
        const std::string why =
            reply ? "it answered " + std::to_string(reply->status) : Unanswered(web, reply, m_settings);
        DebugInfo("LOBBY> Rated game %s: the web service did not take the notice (try %d: %s); it is kept and "
                  "tried again.", notice.game_id.c_str(), tries, why.c_str());
    }
    return false;
}
