// The network game's Internet test against a loopback web server that answers, refuses or stalls (with a limit of
// 1 s instead of 5 s), and its answer kept for a few seconds of the program clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "EngMainClock.h"
#include "EngSettings.h"
#include "HttpTestServer.h"
#include "MpInternetTest.h"

namespace {

double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program clock stands still unless a test moves it on.
class InternetTestTest : public ::testing::Test {
protected:
    static std::atomic<double> s_offset;

    void SetUp() override {
        s_offset = 0;
        EngMainSetClockHook([] { return 1000.0 + s_offset; });
        server_.Server().Get("/up", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("127.0.0.1", "text/plain");
        });
        server_.Server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server_.Hold(10);
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server_.Start());
    }
    void TearDown() override {
        server_.Release();
        EngMainSetClockHook(nullptr);
    }

    HttpTestServer server_;
};
std::atomic<double> InternetTestTest::s_offset;

TEST_F(InternetTestTest, APageThatAnswersMeansTheInternetAndOneThatRefusesOrStallsMeansNone) {
    struct Case {
        std::string url;
        char available;
    };
    const Case cases[] = {
        {server_.Url("/up"), 1},
        {UnusedLoopbackUrl("/up"), 0},
        {server_.Url("/stall"), 0},
    };
    for (const Case& c : cases) {
        MpInternetTest test(c.url.c_str(), 1);
        const double started = WallNow();
        EXPECT_EQ(c.available, test.Available()) << c.url;
        // Bounded by the read's own limit on the wall clock, though the program clock stands still.
        EXPECT_LT(WallNow() - started, 2.5) << c.url;
        EXPECT_EQ(1, test.Reads()) << c.url;
    }
}

TEST_F(InternetTestTest, AnAnswerIsKeptForAFewSecondsThenThePageIsReadAgain) {
    std::atomic<int> served(0);
    server_.Server().Get("/counted", [&](const httplib::Request&, httplib::Response& res) {
        served++;
        res.set_content("ok", "text/plain");
    });
    MpInternetTest test(server_.Url("/counted").c_str());
    EXPECT_EQ(1, test.Available());
    // A burst of lost connections asks again at once: the kept answer, no new read.
    EXPECT_EQ(1, test.Available());
    EXPECT_EQ(1, test.Reads());
    EXPECT_EQ(1, served);
    // Once the answer is older than it may be, the page is read again.
    s_offset = s_offset + MpInternetTest::CACHE_SECONDS + 1;
    EXPECT_EQ(1, test.Available());
    EXPECT_EQ(2, test.Reads());
    EXPECT_EQ(2, served);
}

TEST(InternetTestSettingsTest, TheTestReadsTheConnectivityPageOfTheSettings) {
    EngSettingsReset();
    MpInternetTest by_default;
    EXPECT_EQ("https://127.0.0.1:8418/cgi-bin/common/GetIPAddress.cgi", by_default.Url());
    EXPECT_EQ(std::string(EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE)) + "/cgi-bin/common/GetIPAddress.cgi",
              by_default.Url());
    MpInternetTest given("http://127.0.0.1:9/x");
    EXPECT_EQ("http://127.0.0.1:9/x", given.Url());
}

}  // namespace
