// WebService.cpp: the web service's configuration and its four paths.
#include "WebService.h"

#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "EngDebug.h"

bool WebConfigRead(const std::string& path, WebConfig* out, std::string* why) {
    std::ifstream in(path);
    if (!in) {
        *why = "cannot read " + path;
        return false;
    }
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        *why = "not a JSON object";
        return false;
    }
    WebConfig c;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        std::string* text = k == "bind"              ? &c.bind
                            : k == "lobby_address"   ? &c.lobby_address
                            : k == "game_report_key" ? &c.game_report_key
                            : k == "chat_report_key" ? &c.chat_report_key
                            : k == "storage"         ? &c.storage
                            : k == "sqlite_path"     ? &c.sqlite_path
                            : k == "postgresql"      ? &c.postgresql
                                                     : nullptr;
        int* number = k == "port" ? &c.port : k == "max_body" ? &c.max_body : nullptr;
        if (text && v.is_string()) {
            *text = v.get<std::string>();
        } else if (number && v.is_number_integer()) {
            *number = v.get<int>();
        } else {
            *why = "bad or unknown key " + k;
            return false;
        }
    }
    if (c.storage != "sqlite" && c.storage != "postgresql") {
        *why = "storage must be sqlite or postgresql";
        return false;
    }
    if (c.port < 0 || c.port > 65535 || c.max_body < 1024) {
        *why = "bad port or body limit";
        return false;
    }
    *out = c;
    return true;
}

WebService::WebService(const WebConfig& config) : m_config(config), m_server(new httplib::Server()) {}

WebService::~WebService() {}

bool WebService::Open(std::string* why) {
    m_store = m_config.storage == "postgresql" ? WebStoreMakePostgres() : WebStoreMakeSqlite();
    return m_store->Open(m_config.storage == "postgresql" ? m_config.postgresql : m_config.sqlite_path, why);
}

std::string WebService::GetServerIP() const { return m_config.lobby_address + "\n"; }

std::string WebService::SubmitGame(const std::string& body) {
    WebGameReport report;
    std::string why;
    if (!WebDecodeGameReport(body, m_config.game_report_key, &report, &why)) {
        DebugInfo("WEB> Game report refused: %s.", why.c_str());
        return "N";
    }
    std::vector<int> ratings;
    {
        std::lock_guard<std::mutex> hold(m_store_mutex);
        if (!m_store->SubmitGame(report, &ratings, &why)) {
            DebugInfo("WEB> Game report not stored: %s.", why.c_str());
            return "N";
        }
    }
    std::string reply = "Y";
    for (int r : ratings) reply += " " + std::to_string(r);
    return reply;
}

std::string WebService::SubmitChat(const std::string& coded) {
    std::string text, why;
    // The chat texts are the players' words: neither the query nor the text is ever logged.
    if (!WebDecodeChatReport(coded, m_config.chat_report_key, &text, &why)) {
        DebugInfo("WEB> Chat report refused: %s.", why.c_str());
        return "N";
    }
    std::lock_guard<std::mutex> hold(m_store_mutex);
    if (!m_store->AddChatReport(text, &why)) {
        DebugInfo("WEB> Chat report not stored: %s.", why.c_str());
        return "N";
    }
    return "Y";
}

bool WebService::Run() {
    httplib::Server& s = *m_server;
    s.set_payload_max_length((size_t)m_config.max_body);
    s.Get("/cgi-bin/mpsystem/V2/GetServerIP.cgi",
          [this](const httplib::Request&, httplib::Response& res) { res.set_content(GetServerIP(), "text/plain"); });
    s.Get("/cgi-bin/common/GetIPAddress.cgi", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.remote_addr, "text/plain");
    });
    s.Post("/cgi-bin/network/SubmitGameIG.cgi", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(SubmitGame(req.body), "text/plain");
    });
    s.Get("/cgi-bin/network/SubmitChatTexts.cgi", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(SubmitChat(req.get_param_value("c")), "text/plain");
    });
    DebugInfo("WEB> Serving on %s:%d (%s).", m_config.bind.c_str(), m_config.port, m_config.storage.c_str());
    return s.listen(m_config.bind.c_str(), m_config.port);
}

void WebService::Stop() { m_server->stop(); }
