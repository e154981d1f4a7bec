// Hostile conditions of the real davave-web's store: a PostgreSQL server restarted and stopped under the service
// (the service reconnects, and a store away is answered as a failure, never as an unknown account or a final
// refusal), and wrong passwords guessed at one account through two services on one store (counted together, and
// never one past the limit however many checks run at once).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttp.h"
#include "PgCluster.h"
#include "WebServiceProcess.h"

namespace {

const char kServerKey[] = "a-shared-lobby-key";

// One row of a table: what a caller does, the answer it gets, and the answer it must get.
struct Case {
    const char* what;
    std::function<std::string()> answer;
    std::string expected;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.answer()) << c.what;
}

// The answer to a raw request from the address: the body of a 200, else "<status> body".
std::string Ask(int port, const std::string& request_line, const std::string& headers = "",
                const std::string& body = "", const char* from = "127.0.0.1") {
    const int sock = LoopbackConnect(port, from);
    if (sock < 0) return "<no connection>";
    const std::string bytes = LoopbackHead(request_line, headers) + body;
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = send(sock, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += (size_t)n;
    }
    // The game waits 15 s for its answers.
    std::string in;
    char buffer[4096];
    pollfd p = {sock, POLLIN, 0};
    while (poll(&p, 1, 15000) > 0) {
        const ssize_t n = recv(sock, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        in.append(buffer, (size_t)n);
    }
    close(sock);
    int status = 0;
    const size_t end = in.find("\r\n\r\n");
    if (sscanf(in.c_str(), "HTTP/1.%*d %d", &status) != 1 || end == std::string::npos) return "<no reply>";
    const std::string content = in.substr(end + 4);
    return status == 200 ? content : "<" + std::to_string(status) + "> " + content;
}

class WebStoreAway : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        bool skipped = false;
        if (!web.Start("postgresql", {{"scrypt_log_n", 4}, {"ServerKey", kServerKey}}, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
        cluster = WebServiceProcessCluster();
        ASSERT_NE(nullptr, cluster);
        for (const char* name : {"Ann", "Bob"}) {
            std::string session;
            ASSERT_EQ("Y", web.Register(name, std::string(name) + "@example.org", "pass!word", &session));
            sessions[name] = session;
            ids[name] = web.AccountOf(session, name);
            ASSERT_GT(ids[name], 0) << name;
        }
    }
    void TearDown() override {
        // The cluster is shared by the program's other tests: it is left running.
        std::string why;
        if (cluster && !stopped.empty()) EXPECT_TRUE(cluster->Start(&why)) << why;
    }
    std::string Script(const std::string& query) {
        return Ask(web.Port(), "GET /cgi-bin/network/AccountsLogin.cgi?" + query);
    }
    std::string SignIn(const std::string& name) {
        return Script("ac=2&un=" + WebCodedForTest(name) + "&ph=" + WebPasswordHashForTest("pass!word", "abYZ"));
    }
    std::string Check(const std::string& name) {
        return Ask(web.Port(), "GET /cgi-bin/network/CheckSession.cgi?s=" + sessions[name] + "&un=" + WebCodedForTest(name));
    }
    std::string Start(const std::string& gid) {
        const std::string form = "gid=" + gid + "&acc=" + std::to_string(ids["Ann"]) + "," + std::to_string(ids["Bob"]);
        return Ask(web.Port(), "POST /cgi-bin/network/RatedGameStart.cgi",
                   "X-Davave-Server-Key: " + std::string(kServerKey) +
                       "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(form.size()) + "\r\n",
                   form);
    }
    std::string Report() {
        nlohmann::json j = {{"vr", 1.1}, {"pr", "Davave"}, {"rn", "Room"}, {"gt", 2}, {"ru", "r"}, {"u1", "Ann"},
                            {"s1", 0}, {"c1", 1}, {"u2", "Bob"}, {"s2", 10}, {"c2", 1}};
        return web.SubmitGameReport(sessions["Ann"], j);
    }
    // The cluster stopped (or started again): "stopped" ("started"), or the reason it could not be.
    std::string StopCluster() {
        std::string why;
        if (!cluster->Stop(&why)) return why;
        stopped = "yes";
        return "stopped";
    }
    std::string StartCluster() {
        std::string why;
        if (!cluster->Start(&why)) return why;
        stopped.clear();
        return "started";
    }

    WebServiceProcess web;
    PgCluster* cluster = nullptr;
    std::string stopped;
    std::map<std::string, std::string> sessions;
    std::map<std::string, long long> ids;
};

TEST_F(WebStoreAway, ARestartedStoreIsReconnectedAndAStoreAwayAnswersAsAFailureTheLobbyTriesAgain) {
    RunCases({
        {"the store restarted", [&] { return StopCluster() + ", " + StartCluster(); }, "stopped, started"},
        {"a sign-in after the restart", [&] { return SignIn("Ann"); }, "Y 0"},
        {"the lobby's check of a session of before", [&] { return Check("Ann"); }, "Y"},
        {"the lobby's word that a rated game started", [&] { return Start("after-restart"); }, "Y"},
        {"the store stopped", [&] { return StopCluster(); }, "stopped"},
        // Each answer says the store failed: the game's "cannot reach the database", the lobby's try-again-later.
        {"a sign-in", [&] { return SignIn("Ann"); }, "X NODB"},
        {"an unknown name's sign-in", [&] { return SignIn("Nobody"); }, "X NODB"},
        {"whether a name is free", [&] { return Script("ac=0&un=" + WebCodedForTest("Cyd")); }, "X NODB"},
        {"a registration",
         [&] {
             return Script("ac=1&un=" + WebCodedForTest("Cyd") + "&ph=" + WebPasswordHashForTest("pass!word", "abYZ") +
                           "&em=" + WebCodedForTest("cyd@example.org") + "&cc=NL");
         },
         "X NODB"},
        {"an account's status", [&] { return Script("ac=6&un=" + WebCodedForTest("Ann")); }, "X NODB"},
        {"the lobby's check of a session", [&] { return Check("Ann"); }, "<503> N"},
        {"the lobby's word that a rated game started", [&] { return Start("while-away"); }, "<503> N store"},
        {"a game report", [&] { return Report(); }, "<503>"},
        {"the store started again", [&] { return StartCluster(); }, "started"},
        {"a sign-in", [&] { return SignIn("Ann"); }, "Y 0"},
        {"the lobby's check of a session", [&] { return Check("Ann"); }, "Y"},
        {"the lobby's word sent again", [&] { return Start("while-away"); }, "Y"},
        {"the game's report", [&] { return Report().substr(0, 2); }, "Y "},
    });
    EXPECT_NE(web.Output().find("The store's connection was lost"), std::string::npos) << web.Output();
}

// Two services on one store, with small limits of wrong passwords: 3 per account from one address, 6 from all.
class WebSharedLimits : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        bool skipped = false;
        const nlohmann::json limits = {{"scrypt_log_n", 4}, {"account_attempts", 3}, {"account_wide_attempts", 6}};
        if (!first.Start(GetParam(), limits, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
        ASSERT_TRUE(second.StartSharing(first, &why)) << why;
        for (const char* name : {"Ann", "Bob"}) {
            ASSERT_EQ("Y", first.Register(name, std::string(name) + "@example.org", "pass!word", nullptr));
        }
    }
    std::string SignIn(WebServiceProcess* at, const std::string& name, const std::string& password,
                       const std::string& from) {
        return Ask(at->Port(),
                   "GET /cgi-bin/network/AccountsLogin.cgi?ac=2&un=" + WebCodedForTest(name) +
                       "&ph=" + WebPasswordHashForTest(password, "abYZ"),
                   "", "", from.c_str());
    }
    WebServiceProcess first, second;
};

TEST_P(WebSharedLimits, WrongPasswordsCountOnEveryServiceOfTheStoreTogether) {
    RunCases({
        {"two wrong passwords at Ann from one address on the first service, one on the second",
         [&] {
             return SignIn(&first, "Ann", "guess1", "127.0.0.20") + ", " + SignIn(&first, "Ann", "guess2", "127.0.0.20") +
                    ", " + SignIn(&second, "Ann", "guess3", "127.0.0.20");
         },
         "X PWBD, X PWBD, X PWBD"},
        {"a fourth from that address, on the second", [&] { return SignIn(&second, "Ann", "guess4", "127.0.0.20"); },
         "X NODB"},
        {"the right password from that address, on the first",
         [&] { return SignIn(&first, "Ann", "pass!word", "127.0.0.20"); }, "X NODB"},
        {"the right password from another address, on the second",
         [&] { return SignIn(&second, "Ann", "pass!word", "127.0.0.21"); }, "Y 0"},
        {"three more wrong ones from three addresses, over both",
         [&] {
             return SignIn(&second, "Ann", "guess5", "127.0.0.22") + ", " + SignIn(&first, "Ann", "guess6", "127.0.0.23") +
                    ", " + SignIn(&second, "Ann", "guess7", "127.0.0.24");
         },
         "X PWBD, X PWBD, X PWBD"},
        // Six in all: the account is locked from everywhere, on either service.
        {"the right password from an address new to her, on each",
         [&] {
             return SignIn(&first, "Ann", "pass!word", "127.0.0.25") + ", " +
                    SignIn(&second, "Ann", "pass!word", "127.0.0.26");
         },
         "X NODB, X NODB"},
    });
}

TEST_P(WebSharedLimits, GuessesAtOnceCheckNoMoreThanTheLimit) {
    // Cyd's key takes a while (4 MB, made by a service of that cost on the store): each check of it is long under
    // way while the other one starts.
    {
        WebServiceProcess costlier;
        std::string why;
        ASSERT_TRUE(costlier.StartSharing(first, &why, {{"scrypt_log_n", 12}})) << why;
        ASSERT_EQ("Y", costlier.Register("Cyd", "cyd@example.org", "pass!word", nullptr));
    }
    // 24 wrong passwords at the account at the same moment, from 24 addresses, on the first service or half on
    // each: a service checks two at once.
    auto guesses = [&](const std::string& name, bool both) {
        std::vector<std::string> answers(24);
        std::vector<std::thread> guessers;
        std::atomic<int> ready{0};
        for (int i = 0; i < 24; i++) {
            guessers.emplace_back([&, i] {
                ready++;
                while (ready < 24) std::this_thread::yield();
                answers[(size_t)i] = SignIn(both && i % 2 ? &second : &first, name, "guess" + std::to_string(i),
                                            "127.0.0." + std::to_string(30 + i));
            });
        }
        for (std::thread& t : guessers) t.join();
        std::map<std::string, int> count;
        for (const std::string& a : answers) count[a]++;
        return std::to_string(count["X PWBD"]) + " checked, " + std::to_string(count["X NODB"]) + " refused";
    };
    RunCases({
        {"guesses at Bob on both services", [&] { return guesses("Bob", true); }, "6 checked, 18 refused"},
        {"Bob's right password then", [&] { return SignIn(&second, "Bob", "pass!word", "127.0.0.60"); }, "X NODB"},
        {"guesses at Cyd on one service", [&] { return guesses("Cyd", false); }, "6 checked, 18 refused"},
        {"Cyd's right password then", [&] { return SignIn(&first, "Cyd", "pass!word", "127.0.0.60"); }, "X NODB"},
    });
}

INSTANTIATE_TEST_SUITE_P(Storage, WebSharedLimits, ::testing::Values("sqlite", "postgresql"));

}  // namespace
