// The real davave-web started as a child process on loopback, on SQLite and on PostgreSQL: the four paths, game
// reports coded as the game codes them and taken only in a player's session, ratings, chat reports, and refusals
// that change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <httplib.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "EngMemory.h"
#include "EngZlib.h"
#include "WebServiceProcess.h"

namespace {

class ClusterEnd : public ::testing::Environment {
public:
    void TearDown() override { WebServiceProcessEndCluster(); }
};
const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ClusterEnd());

// The game's coding of a report: the JSON text with its terminating NUL, under the key.
std::string Code(const std::string& text, const char* key) {
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(key, text.c_str(), (EngUInt32)text.size() + 1, 0);
    std::string out = coded ? coded : "";
    EngFree(coded, 0, nullptr);
    return out;
}

std::string GameReport(int game_type, const std::vector<std::pair<std::string, int>>& entries) {
    nlohmann::ordered_json j;
    j["vr"] = 1.1;
    j["pr"] = "Davave";
    j["rn"] = "Room";
    j["gt"] = game_type;
    j["ru"] = "rules";
    for (size_t i = 0; i < entries.size(); i++) {
        const std::string n = std::to_string(i + 1);
        j["u" + n] = entries[i].first;
        j["s" + n] = entries[i].second;
        j["c" + n] = 1;
    }
    return Code(j.dump(), "KTR_WX_482");
}

class WebServiceTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        bool skipped = false;
        const nlohmann::json config = {{"lobby_address", "10.1.2.3"}, {"scrypt_log_n", 4}, {"scrypt_r", 1},
                                       {"scrypt_p", 1},           {"ServerKey", kServerKey}};
        if (!web.Start(GetParam(), config, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
        // Reports come from a player's session: Ann plays in every rated game below.
        ASSERT_EQ(web.Register("Ann", "ann@example.org", "pass!word", &session), "Y");
        ASSERT_EQ(web.Register("Zed", "zed@example.org", "pass!word", &outsider), "Y");
        const std::vector<std::string> seeded = {"Bob", kQuoted, "Dee"};
        std::vector<long long> seeded_ids;
        ASSERT_TRUE(web.SeedAccounts(seeded, &seeded_ids));
        for (size_t i = 0; i < seeded.size(); i++) ids[seeded[i]] = seeded_ids[i];
        ids["Ann"] = web.AccountOf(session, "Ann");
        ids["Zed"] = web.AccountOf(outsider, "Zed");
        ASSERT_GT(ids["Ann"], 0);
    }
    // The lobby server's word that these players (by name) began a rated game; the service's reply.
    std::string Start(const std::vector<std::pair<std::string, int>>& game) {
        std::vector<long long> accounts;
        for (const auto& e : game) accounts.push_back(Id(e.first));
        return web.StartRatedGame(kServerKey, "g" + std::to_string(++games), accounts);
    }
    long long Id(const std::string& name) { return ids.count(name) ? ids[name] : 0; }
    static constexpr const char* kServerKey = "lobby-to-web-key";
    static constexpr const char* kQuoted = "O'Neil';DROP--";
    static httplib::Headers Cookie(const std::string& session) {
        return session.empty() ? httplib::Headers() : httplib::Headers{{"Cookie", "DVSESSION=" + session}};
    }
    std::string Get(const std::string& path, const std::string& as = "-") {
        auto r = web.Client().Get(path.c_str(), Cookie(as == "-" ? session : as));
        return r && r->status == 200 ? r->body : "";
    }
    std::string Post(const std::string& body, const std::string& as = "-") {
        auto r = web.Client().Post("/cgi-bin/network/SubmitGameIG.cgi", Cookie(as == "-" ? session : as), body,
                                   "text/plain");
        return r && r->status == 200 ? r->body : "";
    }
    WebServiceProcess web;
    std::string session, outsider;
    std::map<std::string, long long> ids;
    int games = 0;
};

TEST_P(WebServiceTest, AnswersTheLobbyAddressAndTheCallersAddress) {
    EXPECT_EQ(Get("/cgi-bin/mpsystem/V2/GetServerIP.cgi"), "10.1.2.3\n");
    EXPECT_EQ(Get("/cgi-bin/common/GetIPAddress.cgi"), "127.0.0.1");
}

TEST_P(WebServiceTest, RatedGamesMoveRatingsInTheReportsOrder) {
    const std::vector<std::pair<std::string, int>> game = {{"Ann", 20}, {"Bob", 40}, {kQuoted, 60}, {"Dee", 80}};
    ASSERT_EQ(Start(game), "Y");
    const std::string first = Post(GameReport(2, game));
    ASSERT_EQ(first.substr(0, 2), "Y ") << web.Output();
    int r[4];
    ASSERT_EQ(sscanf(first.c_str(), "Y %d %d %d %d", &r[0], &r[1], &r[2], &r[3]), 4) << first;
    EXPECT_GT(r[0], r[1]);
    EXPECT_GT(r[1], 1500);
    EXPECT_LT(r[2], 1500);
    EXPECT_GT(r[2], r[3]);
    // The next game continues from the stored ratings: the same result moves them further apart.
    ASSERT_EQ(Start(game), "Y");
    const std::string second = Post(GameReport(2, game));
    int s[4];
    ASSERT_EQ(sscanf(second.c_str(), "Y %d %d %d %d", &s[0], &s[1], &s[2], &s[3]), 4) << second;
    EXPECT_GT(s[0], r[0]);
    EXPECT_LT(s[3], r[3]);
    // Casual ratings are their own; an unrated game is stored and answered with "Y" alone.
    ASSERT_EQ(Start(game), "Y");
    const std::string casual = Post(GameReport(3, game));
    int c0 = 0;
    ASSERT_EQ(sscanf(casual.c_str(), "Y %d", &c0), 1);
    EXPECT_EQ(c0, r[0]);
    EXPECT_EQ(Post(GameReport(10, game)), "Y");
    ASSERT_EQ(Start(game), "Y");
    const std::string third = Post(GameReport(2, game));
    int t0 = 0;
    ASSERT_EQ(sscanf(third.c_str(), "Y %d", &t0), 1);
    EXPECT_GT(t0, s[0]);
}

TEST_P(WebServiceTest, BadReportsAreRefusedAndChangeNothing) {
    const std::vector<std::pair<std::string, int>> game = {{"Ann", 20}, {"Bob", 40}};
    nlohmann::ordered_json no_entries = {{"vr", 1.1}, {"pr", "D"}, {"rn", "R"}, {"gt", 2}, {"ru", "r"}, {"u1", "Ann"},
                                         {"s1", 1}, {"c1", 1}};
    const std::string refused[] = {
        "",
        "not coded at all",
        Code("{\"vr\":1.1}", "WRONG_KEY_1"),
        Code(no_entries.dump(), "KTR_WX_482"),
        Code("[1,2,3]", "KTR_WX_482"),
        Code("{\"vr\":1.1,\"pr\":\"D\",\"rn\":\"R\",\"gt\":2,\"ru\":\"r\",\"u1\":\"A\",\"s1\":1,\"c1\":9,\"u2\":\"B\",\"s2\":2,\"c2\":1}",
             "KTR_WX_482"),
    };
    for (const std::string& body : refused) EXPECT_EQ(Post(body), "N") << body.substr(0, 40);
    // A good report without a live session, or from an account that did not play, is refused too.
    ASSERT_EQ(Start(game), "Y");
    const std::string forged(32, 'a');
    for (const std::string& as : {std::string(), forged, session.substr(1) + "0", outsider}) {
        EXPECT_EQ(Post(GameReport(2, game), as), "N") << as;
    }
    // An unrated game needs a session but no seat.
    EXPECT_EQ(Post(GameReport(10, game), outsider), "Y");
    EXPECT_EQ(Post(GameReport(10, game), ""), "N");
    // Nothing above counted: the first real game starts both players from 1500.
    const std::string reply = Post(GameReport(2, game));
    int a = 0, b = 0;
    ASSERT_EQ(sscanf(reply.c_str(), "Y %d %d", &a, &b), 2) << reply;
    EXPECT_EQ(a + b, 3000);
    EXPECT_EQ(a, 1516);
}

TEST_P(WebServiceTest, ChatReportsAreStoredAndNeverLogged) {
    const std::string report = "#VER:1.000#PR:Davave#RO:Room#GT:2#UN1:Ann_#P_0_#T_secret words##";
    const std::string coded = Code(report, "PLM_HVD_73");
    EXPECT_EQ(Get("/cgi-bin/network/SubmitChatTexts.cgi?c=" + coded), "Y");
    EXPECT_EQ(Get("/cgi-bin/network/SubmitChatTexts.cgi?c=" + coded, ""), "N");
    EXPECT_EQ(Get("/cgi-bin/network/SubmitChatTexts.cgi?c=" + Code("no frame", "PLM_HVD_73")), "N");
    EXPECT_EQ(Get("/cgi-bin/network/SubmitChatTexts.cgi?c=" + Code(report, "KTR_WX_482")), "N");
    const std::string out = web.Output();
    EXPECT_EQ(out.find("secret"), std::string::npos);
    EXPECT_EQ(out.find(coded.substr(0, 16)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Storage, WebServiceTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
