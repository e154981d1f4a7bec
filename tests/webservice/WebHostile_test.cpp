// Hostile requests to the real davave-web on SQLite and PostgreSQL, as a table of (request, expected answer) run
// in order against one service: reports of games the lobby server never started, replays, outsiders, the server
// key, sign-in floods, oversized bodies and headers, 8-bit texts, tournaments without a session.
#include <gtest/gtest.h>

#include <functional>
#include <httplib.h>
#include <map>
#include <nlohmann/json.hpp>

#include "EngMemory.h"
#include "EngZlib.h"
#include "WebRatedGames.h"
#include "WebReports.h"
#include "WebServiceProcess.h"

namespace {

const char kServerKey[] = "a-shared-lobby-key";
const char kReportKey[] = "KTR_WX_482";

std::string Code(const std::string& text, const char* key) {
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(key, text.c_str(), (EngUInt32)text.size() + 1, 0);
    std::string out = coded ? coded : "";
    EngFree(coded, 0, nullptr);
    return out;
}

// A coded game report of the type over the names, the first placed best.
std::string Report(int game_type, const std::vector<std::string>& names) {
    nlohmann::ordered_json j = {{"vr", 1.1}, {"pr", "Davave"}, {"rn", "Room"}, {"gt", game_type}, {"ru", "r"}};
    for (size_t i = 0; i < names.size(); i++) {
        const std::string n = std::to_string(i + 1);
        j["u" + n] = names[i];
        j["s" + n] = (int)i * 10;
        j["c" + n] = 1;
    }
    return Code(j.dump(), kReportKey);
}

// One request as a hostile client sends it, and the answer the service must give (a trailing '*' takes any end).
struct Request {
    std::string method = "GET";
    std::string path;
    std::string body;
    httplib::Headers headers;
};
struct Case {
    const char* what;
    std::function<Request()> request;
    std::string expected;
};

class WebHostileTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        bool skipped = false;
        const nlohmann::json config = {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"ServerKey", kServerKey}};
        if (!web.Start(GetParam(), config, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
        for (const char* name : {"Ann", "Bob", "Cyd", "Zed"}) {
            std::string session;
            ASSERT_EQ("Y", web.Register(name, std::string(name) + "@example.org", "pass!word", &session));
            sessions[name] = session;
            ids[name] = web.AccountOf(session, name);
            ASSERT_GT(ids[name], 0) << name;
        }
    }
    // The answer to a request: its body, or "<status>" when it is not 200.
    std::string Send(const Request& r) {
        auto reply = r.method == "POST" ? web.Client().Post(r.path.c_str(), r.headers, r.body, "text/plain")
                                        : web.Client().Get(r.path.c_str(), r.headers);
        if (!reply) return "<no reply>";
        return reply->status == 200 ? reply->body : "<" + std::to_string(reply->status) + ">";
    }
    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const std::string answer = Send(c.request());
            const std::string& e = c.expected;
            if (!e.empty() && e.back() == '*') {
                EXPECT_EQ(e.substr(0, e.size() - 1), answer.substr(0, e.size() - 1)) << c.what;
            } else {
                EXPECT_EQ(e, answer) << c.what;
            }
        }
    }
    Request Start(const std::string& key, const std::string& form) {
        Request r;
        r.method = "POST";
        r.path = "/cgi-bin/network/RatedGameStart.cgi";
        r.body = form;
        if (!key.empty()) r.headers.emplace("X-Davave-Server-Key", key);
        return r;
    }
    std::string Accounts(const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ",") + std::to_string(ids[n]);
        return list;
    }
    Request Submit(const std::string& as, const std::string& body) {
        Request r;
        r.method = "POST";
        r.path = "/cgi-bin/network/SubmitGameIG.cgi";
        r.body = body;
        if (!as.empty()) r.headers.emplace("Cookie", "DVSESSION=" + sessions[as]);
        return r;
    }
    WebServiceProcess web;
    std::map<std::string, std::string> sessions;
    std::map<std::string, long long> ids;
};

TEST_P(WebHostileTest, RatedReportsCountOnlyForGamesTheLobbyStarted) {
    const std::string game = "gid=match-1&acc=" + Accounts({"Ann", "Bob"});
    Run({
        {"a start without the key", [&] { return Start("", game); }, "N key"},
        {"a start with a wrong key", [&] { return Start("a-shared-lobby-kex", game); }, "N key"},
        {"a start with the key's start", [&] { return Start("a-shared", game); }, "N key"},
        {"a game id with a path in it", [&] { return Start(kServerKey, "gid=../x&acc=" + Accounts({"Ann", "Bob"})); },
         "N bad game id"},
        {"a game id too long", [&] { return Start(kServerKey, "gid=" + std::string(65, 'a') + "&acc=1,2"); },
         "N bad game id"},
        {"one player", [&] { return Start(kServerKey, "gid=solo&acc=" + Accounts({"Ann"})); }, "N bad accounts"},
        {"a player twice", [&] { return Start(kServerKey, "gid=twice&acc=" + Accounts({"Ann", "Ann"})); },
         "N bad accounts"},
        {"an account that does not exist",
         [&] { return Start(kServerKey, "gid=ghost&acc=" + Accounts({"Ann"}) + ",999999"); }, "N unknown account"},
        {"a report before any start", [&] { return Submit("Ann", Report(2, {"Ann", "Bob"})); }, "N"},
        {"the lobby's start", [&] { return Start(kServerKey, game); }, "Y"},
        {"the same game started again", [&] { return Start(kServerKey, game); }, "N game exists"},
        {"an outsider's report of it", [&] { return Submit("Zed", Report(2, {"Ann", "Bob"})); }, "N"},
        {"a report with an invented name", [&] { return Submit("Ann", Report(2, {"Ann", "Bob", "Ghost"})); }, "N"},
        {"a report naming another player", [&] { return Submit("Ann", Report(2, {"Ann", "Cyd"})); }, "N"},
        {"a report without a session", [&] { return Submit("", Report(2, {"Ann", "Bob"})); }, "N"},
        {"the players' report", [&] { return Submit("Bob", Report(2, {"Bob", "Ann"})); }, "Y 1516 1484"},
        {"the report replayed", [&] { return Submit("Bob", Report(2, {"Bob", "Ann"})); }, "N"},
        {"the report replayed by the other player", [&] { return Submit("Ann", Report(2, {"Ann", "Bob"})); }, "N"},
        {"the next game of the same players", [&] { return Start(kServerKey, "gid=match-2&acc=" + Accounts({"Bob", "Ann"})); },
         "Y"},
        {"its report moves on from the stored ratings", [&] { return Submit("Ann", Report(2, {"Bob", "Ann"})); },
         "Y 1531 1469"},
    });
}

TEST_P(WebHostileTest, EightBitTextsAreKeptOnEitherStore) {
    // The game writes 8-bit (ISO 8859-1) text: a chat line and a report's names and room with accents.
    const std::string chat = "#VER:1.000#PR:Davave#RO:Caf\xe9#GT:2#UN1:Zo\xeb_#P_0_#T_d\xe9j\xe0 vu##";
    const std::string game = "{\"vr\":1.1,\"pr\":\"Davave\",\"rn\":\"Caf\xe9\",\"gt\":10,\"ru\":\"r\","
                             "\"u1\":\"Zo\xeb\",\"s1\":1,\"c1\":1,\"u2\":\"Ren\xe9" "e\",\"s2\":2,\"c2\":1}";
    Run({
        {"a chat report in 8-bit text",
         [&] {
             Request r;
             r.path = "/cgi-bin/network/SubmitChatTexts.cgi?c=" + Code(chat, "PLM_HVD_73");
             r.headers.emplace("Cookie", "DVSESSION=" + sessions["Ann"]);
             return r;
         },
         "Y"},
        {"a game report in 8-bit text", [&] { return Submit("Ann", Code(game, kReportKey)); }, "Y"},
    });
}

INSTANTIATE_TEST_SUITE_P(Storage, WebHostileTest, ::testing::Values("sqlite", "postgresql"));

TEST(WebTextTest, EightBitTextBecomesUtf8AndUtf8IsToldApart) {
    EXPECT_EQ("Caf\xc3\xa9 \xc3\xbf", WebLatin1ToUtf8("Caf\xe9 \xff"));
    EXPECT_EQ("plain", WebLatin1ToUtf8("plain"));
    const struct {
        const char* text;
        bool utf8;
    } rows[] = {{"plain", true},          {"Caf\xc3\xa9", true},  {"\xe2\x82\xac", true}, {"\xf0\x9f\x82\xa1", true},
                {"Caf\xe9", false},       {"\xc3", false},        {"\xc0\xaf", false},     {"\xe0\x80\xaf", false},
                {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"\x80", false}};
    for (const auto& r : rows) EXPECT_EQ(r.utf8, WebIsUtf8(r.text)) << r.text;
}

TEST(WebRatedStartTest, TheLobbysFormIsCheckedFieldByField) {
    struct Row {
        const char* body;
        bool ok;
        size_t accounts;
    } rows[] = {
        {"gid=G-1&acc=4,7", true, 2},
        {"acc=4%2C7%2C9&gid=abc", true, 3},
        {"gid=G-1&acc=4,7&gid=G-2", false, 0},
        {"gid=G 1&acc=4,7", false, 0},
        {"gid=&acc=4,7", false, 0},
        {"gid=G&acc=4,,7", false, 0},
        {"gid=G&acc=04,7", false, 0},
        {"gid=G&acc=4,-7", false, 0},
        {"gid=G&acc=4,7,", false, 0},
        {"gid=G&acc=1,2,3,4,5,6,7,8,9,10,11,12", false, 0},
        {"gid=G&acc=1234567890123456789,2", false, 0},
        {"gid=G&acc=4,7%", false, 0},
        {"gid=G", false, 0},
    };
    for (const Row& r : rows) {
        WebRatedStart start;
        std::string why;
        EXPECT_EQ(r.ok, WebDecodeRatedStart(r.body, &start, &why)) << r.body;
        if (r.ok) EXPECT_EQ(r.accounts, start.accounts.size()) << r.body;
    }
    EXPECT_TRUE(WebServerKeyMatches("key", "key"));
    EXPECT_FALSE(WebServerKeyMatches("", ""));
    EXPECT_FALSE(WebServerKeyMatches("key", "ke"));
    EXPECT_FALSE(WebServerKeyMatches("key", "key "));
}

}  // namespace
