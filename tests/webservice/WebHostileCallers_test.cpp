// Hostile callers of the real davave-web: crowds of addresses never seen before that guess passwords (a player
// who signed in before keeps her turn ahead of them).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttp.h"
#include "WaitFor.h"
#include "WebServiceProcess.h"

namespace {

TEST(WebSignInTurns, AnAddressNeverSeenWaitsBehindOneThatSignedInBefore) {
    // One password key at a time: the sign-ins wait for their turns.
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_in_flight", 1}}, &why, &skipped)) << why;
    ASSERT_EQ("Y", web.Register("Honest", "honest@example.org", "pass!word", nullptr));
    // An account whose key costs 64 MB and a while (made by a service of that cost on the store): each guess at
    // it holds the one turn long enough for the others to queue up behind it.
    {
        WebServiceProcess costly;
        ASSERT_TRUE(costly.StartSharing(web, &why, {{"scrypt_log_n", 16}})) << why;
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
    // Six addresses the service never saw send a wrong password each; once the first holds the turn, she signs in.
    const int kGuessers = 6;
    std::atomic<int> order{0};
    std::vector<int> answered(kGuessers, 0);
    std::vector<std::string> guesses(kGuessers);
    const double before_mb = web.ResidentMb();
    std::vector<std::thread> guessers;
    for (int i = 0; i < kGuessers; i++) {
        guessers.emplace_back([&, i] {
            guesses[(size_t)i] = sign_in("Costly", "guess", "127.0.0." + std::to_string(10 + i));
            answered[(size_t)i] = ++order;
        });
    }
    EXPECT_TRUE(WaitFor([&] { return web.ResidentMb() > before_mb + 32; })) << "no costly key started";
    const std::string honest = sign_in("Honest", "pass!word", "127.0.0.2");
    const int honest_answered = ++order;
    for (std::thread& t : guessers) t.join();
    int ahead = 0, wrong = 0;
    for (int at : answered) ahead += at < honest_answered;
    for (const std::string& g : guesses) wrong += g == "X PWBD";
    EXPECT_EQ("Y 0", honest);
    // Only the guess that held the turn when she came is answered before her.
    EXPECT_LE(ahead, 1) << "guesses answered before her";
    EXPECT_EQ(kGuessers, wrong);
}

}  // namespace
