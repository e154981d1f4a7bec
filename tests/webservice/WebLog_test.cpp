// The real davave-web's log as its operator reads it: refused sign-ins with their reasons (never the password or
// its hash), a picture upload without a misleading library note, the stop a signal asked for, every line of
// ErrorLog.txt stamped with the date and time it was written, and the rated games the lobby started and their
// reports.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngMemory.h"
#include "EngZlib.h"
#include "WebServiceProcess.h"

namespace {

const char kScript[] = "/cgi-bin/network/AccountsLogin.cgi?";

std::string Get(WebServiceProcess* web, const std::string& path, const std::string& cookie = "") {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto r = web->Client().Get(path.c_str(), headers);
    return r && r->status == 200 ? r->body : "<fail>";
}

TEST(WebLogTest, RefusalsAnUploadAndTheStopAreLoggedWithTheirDateAndTime) {
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}}, &why, &skipped)) << why;
    std::string session;
    ASSERT_EQ("Y", web.Register("Ann", "ann@example.org", "pw1", &session));

    const std::string wrong = WebPasswordHashForTest("not her password", "QrsT");
    EXPECT_EQ("X PWBD", Get(&web, kScript + std::string("ac=2&un=") + WebCodedForTest("Ann") + "&ph=" + wrong));
    EXPECT_EQ("X UNUN", Get(&web, kScript + std::string("ac=2&un=") + WebCodedForTest("Nobody") + "&ph=" + wrong));
    EXPECT_EQ("X PWBD", Get(&web, kScript + std::string("ac=2&un=") + WebCodedForTest("Ann") + "&ph=short"));

    // A picture upload in the session, coded as the game codes it.
    const std::string msg = std::string("UN:Ann_^_png_#_") + "\x89PNG\r\n\x1a\nrest";
    EngUInt32 size = 0;
    char* coded = EngZlibEncryptAndCompressData("DVX_PICT_31", msg.data(), (EngUInt32)msg.size(), &size);
    ASSERT_NE(nullptr, coded);
    const std::string body(coded, size);
    EngFree(coded, 0, nullptr);
    auto r = web.Client().Post("/cgi-bin/network/UploadAvatarIG.cgi", {{"Cookie", "DVSESSION=" + session}}, body,
                               "text/xml");
    ASSERT_TRUE(r && r->status == 200);
    EXPECT_EQ("Y " + std::to_string(size), r->body);

    // SIGTERM, as a supervisor stops it.
    web.Halt();
    const std::string out = web.Output();
    EXPECT_NE(out.find("WEB> Sign-in to account 1 from 127.0.0.1 refused: wrong password."), std::string::npos) << out;
    EXPECT_NE(out.find("WEB> Sign-in from 127.0.0.1 refused: no such account."), std::string::npos) << out;
    EXPECT_NE(out.find("WEB> Sign-in from 127.0.0.1 refused: a password hash of the wrong form."), std::string::npos)
        << out;
    EXPECT_EQ(out.find(wrong), std::string::npos) << "the hash sent reached the log";
    EXPECT_EQ(out.find("Nobody"), std::string::npos) << "the name sent for a refused sign-in reached the log";
    EXPECT_EQ(out.find("zlib version"), std::string::npos) << out;
    EXPECT_NE(out.find("WEB> Stopped by signal 15 (Terminated)."), std::string::npos) << out;

    // The file's lines carry today's date (or yesterday's, at midnight) and the time.
    std::ifstream log(web.Dir() + "/ErrorLog.txt");
    ASSERT_TRUE(log.good()) << "no ErrorLog.txt in " << web.Dir();
    const std::regex stamp(R"(^(\d{4}-\d{2}-\d{2}) \d{2}:\d{2}:\d{2} \| .*)");
    char today[16], yesterday[16];
    const time_t now = time(nullptr), before = now - 86400;
    struct tm t;
    strftime(today, sizeof(today), "%Y-%m-%d", localtime_r(&now, &t));
    strftime(yesterday, sizeof(yesterday), "%Y-%m-%d", localtime_r(&before, &t));
    int lines = 0;
    bool stop_filed = false;
    for (std::string line; std::getline(log, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamp)) << line;
        EXPECT_TRUE(m[1] == today || m[1] == yesterday) << line;
        stop_filed = stop_filed || line.find("WEB> Stopped by signal 15") != std::string::npos;
        lines++;
    }
    EXPECT_GE(lines, 5);
    EXPECT_TRUE(stop_filed);
}

// A rated game the lobby server starts and the report of it that a player sends are both logged, with the game's
// id and the accounts, as the lobby logs the start on its side.
TEST(WebLogTest, ARatedGameStartedAndReportedIsLogged) {
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"ServerKey", "lobby-key"}},
                          &why, &skipped))
        << why;
    std::string session;
    ASSERT_EQ("Y", web.Register("Ann", "ann@example.org", "pw1", &session));
    std::vector<long long> ids;
    ASSERT_TRUE(web.SeedAccounts({"Bob"}, &ids));
    const long long ann = web.AccountOf(session, "Ann");
    ASSERT_GT(ann, 0);
    ASSERT_EQ("Y", web.StartRatedGame("lobby-key", "lobby-7", {ann, ids[0]}));
    const nlohmann::ordered_json report = {{"vr", 2.7}, {"pr", "Davave"}, {"rn", "Main Room"}, {"gt", 3},
                                           {"ru", "r"},  {"u1", "Ann"},   {"s1", 20},          {"c1", 1},
                                           {"u2", "Bob"}, {"s2", 60},      {"c2", 1}};
    ASSERT_EQ("Y ", web.SubmitGameReport(session, report).substr(0, 2));
    web.Halt();
    const std::string out = web.Output();
    const std::string accounts = std::to_string(ann) + "," + std::to_string(ids[0]);
    EXPECT_NE(out.find("WEB> Rated game lobby-7 started: accounts " + accounts + "."), std::string::npos) << out;
    EXPECT_NE(out.find("WEB> Rated game lobby-7 (Casual) reported by account " + std::to_string(ann) + "."),
              std::string::npos)
        << out;
}

}  // namespace
