// LobbyWeb.cpp: the lobby server's web worker: session checks and rated-game notices from a bounded queue.
#include "LobbyWeb.h"

#include <chrono>
#include <httplib.h>

#include "EngDebug.h"

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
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
    m_thread = std::thread(&LobbyWeb::Run, this);
}

LobbyWeb::~LobbyWeb() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int LobbyWeb::Queue(Job job) {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_jobs.size() >= m_settings.max_queued) return 0;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
    return 1;
}

int LobbyWeb::CheckSession(uint64_t connection, const std::string& session_hex, const std::string& name,
                           const std::string& coded_name) {
    Job job;
    job.check.connection = connection;
    job.check.session_hex = session_hex;
    job.check.name = name;
    job.coded_name = coded_name;
    return Queue(std::move(job));
}

int LobbyWeb::RatedGameStarted(const std::string& game_id, const std::vector<std::string>& accounts) {
    Job job;
    job.notice = true;
    job.game_id = game_id;
    // Both are ours (a hex id, and account ids the web service gave as digits): nothing to code.
    job.body = "gid=" + game_id + "&acc=";
    for (size_t i = 0; i < accounts.size(); i++) job.body += (i ? "," : "") + accounts[i];
    return Queue(std::move(job));
}

std::vector<LobbySessionAnswer> LobbyWeb::TakeAnswers() {
    std::lock_guard<std::mutex> hold(m_mutex);
    std::vector<LobbySessionAnswer> out;
    out.swap(m_answers);
    return out;
}

void LobbyWeb::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        // The first job that is due; a notice waiting out its back-off lets the checks behind it pass.
        const double now = Now();
        double next_due = 0;
        auto pick = m_jobs.end();
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
            if (it->due <= now) {
                pick = it;
                break;
            }
            if (next_due == 0 || it->due < next_due) next_due = it->due;
        }
        if (pick == m_jobs.end()) {
            if (next_due == 0) {
                m_wake.wait(lock);
            } else {
                m_wake.wait_for(lock, std::chrono::duration<double>(next_due - now));
            }
            continue;
        }
        Job job = std::move(*pick);
        m_jobs.erase(pick);
        lock.unlock();
        bool again = false;
        if (job.notice) {
            again = !DoNotice(&job);
        } else {
            DoCheck(&job);
        }
        lock.lock();
        if (job.notice && again) {
            m_jobs.push_back(std::move(job));
        } else if (!job.notice) {
            m_answers.push_back(std::move(job.check));
        }
    }
}

void LobbyWeb::DoCheck(Job* job) {
    const std::string path =
        "/cgi-bin/network/CheckSession.cgi?s=" + job->check.session_hex + "&un=" + job->coded_name;
    httplib::Client web(m_settings.address);
    web.set_connection_timeout(m_settings.timeout_seconds);
    web.set_read_timeout(m_settings.timeout_seconds);
    auto reply = web.Get(path.c_str());
    if (!reply || reply->status != 200) {
        DebugInfo("LOBBY> The web service did not confirm a session.");
        return;
    }
    job->check.live =
        LobbyReadSessionReply(reply->body, reply->get_header_value("X-Davave-Account"), &job->check.account);
}

bool LobbyWeb::DoNotice(Job* job) {
    job->tries++;
    httplib::Client web(m_settings.address);
    web.set_connection_timeout(m_settings.timeout_seconds);
    web.set_read_timeout(m_settings.timeout_seconds);
    const httplib::Headers headers = {{"X-Davave-Server-Key", m_settings.server_key}};
    auto reply = web.Post("/cgi-bin/network/RatedGameStart.cgi", headers, job->body,
                          "application/x-www-form-urlencoded");
    if (reply && reply->status < 500) {
        // "Y", or "N" and the service's reason: the service has spoken and a resend would change nothing.
        std::string said = reply->body.substr(0, 80);
        for (char& c : said) c = (c < 32 || c > 126) ? '?' : c;
        DebugInfo("LOBBY> Rated game %s: the web service answered %d \"%s\".", job->game_id.c_str(), reply->status,
                  said.c_str());
        return true;
    }
    if (job->tries >= m_settings.notice_tries) {
        DebugInfo("LOBBY> Rated game %s: the web service was not reached after %d tries; the notice is dropped.",
                  job->game_id.c_str(), job->tries);
        return true;
    }
    job->due = Now() + m_settings.notice_first_wait * (double)(1 << (job->tries - 1));
    DebugInfo("LOBBY> Rated game %s: the web service was not reached (try %d); trying again.", job->game_id.c_str(),
              job->tries);
    return false;
}
