// Hostile callers of the real davave-web: crowds of connections that trickle their request's head or their TLS
// handshake in a byte at a time (honest callers are still served at once), and crowds of addresses never seen
// before that guess passwords (a player who signed in before keeps her turn ahead of them).
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestServer.h"
#include "LoopbackHttp.h"
#include "SlowCallers.h"
#include "TempHome.h"
#include "WaitFor.h"
#include "WebServiceProcess.h"

namespace {

// One way to trickle a request in: what each slow caller sends at once and then a byte at a time, and whether the
// service and the callers speak TLS.
struct Trickle {
    const char* what;
    bool tls_service;
    bool tls_callers;
    std::string first, trickled;
};

TEST(WebSlowCallers, HeadsAndHandshakesTrickledInHoldNoServingThread) {
    const std::string dir = MakeTempDir("webslow");
    std::string cert, key;
    ASSERT_TRUE(MakeSelfSignedCertificate(dir, &cert, &key));
    const std::string head = "GET /cgi-bin/common/GetIPAddress.cgi HTTP/1.1\r\n";
    const std::string header = "X-Slow: " + std::string(3000, 's') + "\r\n";
    const Trickle trickles[] = {
        {"heads trickled in", false, false, head, header},
        // A handshake record's header announcing 256 bytes, which then come a byte at a time.
        {"handshakes trickled in", true, false, std::string("\x16\x03\x01\x01\x00", 5), std::string(256, '\x01')},
        {"heads trickled in after whole handshakes", true, true, head, header},
    };
    for (const Trickle& t : trickles) {
        SCOPED_TRACE(t.what);
        // Four serving threads, and heads that may take a minute: each trickling caller would hold a thread for
        // that minute.
        nlohmann::json config = {{"scrypt_log_n", 4}, {"threads", 4}, {"head_ms", 60000}};
        if (t.tls_service) {
            config["tls_certificate"] = cert;
            config["tls_key"] = key;
        }
        WebServiceProcess web;
        std::string why;
        bool skipped = false;
        ASSERT_TRUE(web.Start("sqlite", config, &why, &skipped)) << why;
        SlowCallers::Options o;
        o.port = web.Port();
        o.count = 16;
        o.addresses = 8;
        o.first = t.first;
        o.trickled = t.trickled;
        o.gap_seconds = 0.2;
        o.tls = t.tls_callers;
        SlowCallers slow(o);
        ASSERT_EQ(16, slow.Open());
        // Every caller has its bytes coming in, past its first part.
        ASSERT_TRUE(WaitFor([&] { return slow.Trickled() >= 16; }));
        // The game's and the lobby's own requests are answered meanwhile, each on a new connection (a new
        // handshake), well within the head time that the slow ones would hold the threads for.
        web.Client().set_connection_timeout(15);
        web.Client().set_read_timeout(15);
        auto address = web.Client().Get("/cgi-bin/common/GetIPAddress.cgi");
        EXPECT_TRUE(address && address->status == 200 && address->body == "127.0.0.1") << web.Output();
        auto check = web.Client().Get(("/cgi-bin/network/CheckSession.cgi?s=" + std::string(32, 'a') +
                                       "&un=" + WebCodedForTest("Ann"))
                                          .c_str());
        EXPECT_TRUE(check && check->status == 200 && check->body == "N") << web.Output();
        // None of the slow ones was cut to make room.
        EXPECT_EQ(16, slow.Open());
    }
    RemoveTree(dir);
}

TEST(WebSignInTurns, AnAddressNeverSeenWaitsBehindOneThatSignedInBefore) {
    // One password key at a time: the sign-ins wait for their turns.
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_in_flight", 1}}, &why, &skipped)) << why;
    ASSERT_EQ("Y", web.Register("Honest", "honest@example.org", "pass!word", nullptr));
    // An account whose key costs 32 MB and a while (made by a service of that cost on the store): each guess at
    // it holds the one turn long enough for the others to queue up behind it.
    {
        WebServiceProcess costly;
        ASSERT_TRUE(costly.StartSharing(web, &why, {{"scrypt_log_n", 15}})) << why;
        costly.Client().set_read_timeout(15);
        ASSERT_EQ("Y", costly.Register("Costly", "costly@example.org", "pass!word", nullptr));
    }
    auto sign_in = [&](const std::string& name, const std::string& password, const std::string& from) {
        return LoopbackRequest(web.Port(),
                               LoopbackHead("GET /cgi-bin/network/AccountsLogin.cgi?ac=2&un=" + WebCodedForTest(name) +
                                            "&ph=" + WebPasswordHashForTest(password, "abYZ")),
                               from.c_str(), 15000);
    };
    // The player signed in five times lately, from her address.
    for (int i = 0; i < 5; i++) ASSERT_EQ("Y 0", sign_in("Honest", "pass!word", "127.0.0.2"));
    // Four addresses the service never saw send a wrong password each; once the first holds the turn, she signs in.
    const int kGuessers = 4;
    std::atomic<int> order{0};
    std::vector<int> answered(kGuessers, 0);
    const double before_mb = web.ResidentMb();
    std::vector<std::thread> guessers;
    for (int i = 0; i < kGuessers; i++) {
        guessers.emplace_back([&, i] {
            sign_in("Costly", "guess", "127.0.0." + std::to_string(10 + i));
            answered[(size_t)i] = ++order;
        });
    }
    EXPECT_TRUE(WaitFor([&] { return web.ResidentMb() > before_mb + 16; })) << "no costly key started";
    const std::string honest = sign_in("Honest", "pass!word", "127.0.0.2");
    const int honest_answered = ++order;
    for (std::thread& t : guessers) t.join();
    int ahead = 0;
    for (int at : answered) ahead += at < honest_answered;
    EXPECT_EQ("Y 0", honest);
    // Only the guess that held the turn when she came is answered before her.
    EXPECT_LE(ahead, 1) << "guesses answered before her";
}

}  // namespace
