// The network game's Internet test against a loopback web server that answers, refuses or stalls (with a limit of
// 1 s instead of 5 s): asking never waits for the page, its answer is kept for a few seconds of the program clock
// (a failure for a moment only), and the page follows the web service's address unless the settings name one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "EngMainClock.h"
#include "EngSettings.h"
#include "HttpTestServer.h"
#include "MpInternetTest.h"
#include "TempHome.h"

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

// Asks on frames until the test answers; the wall clock bounds the wait against hangs only.
int AnswerOf(MpInternetTest& test) {
    const double start = WallNow();
    int answer = test.Available();
    while (answer == MpInternetTest::ASKED && WallNow() - start < 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        answer = test.Available();
    }
    return answer;
}

TEST_F(InternetTestTest, APageThatAnswersMeansTheInternetAndOneThatRefusesOrStallsMeansNone) {
    struct Case {
        std::string url;
        int available;
    };
    const Case cases[] = {
        {server_.Url("/up"), 1},
        {UnusedLoopbackUrl("/up"), 0},
        {server_.Url("/stall"), 0},
    };
    for (const Case& c : cases) {
        MpInternetTest test(c.url.c_str(), 1);
        const double started = WallNow();
        // The first question starts the read; the answer comes on a later one.
        EXPECT_EQ(MpInternetTest::ASKED, test.Available()) << c.url;
        EXPECT_EQ(c.available, AnswerOf(test)) << c.url;
        // Bounded by the read's own limit on the wall clock, though the program clock stands still.
        EXPECT_LT(WallNow() - started, 2.5) << c.url;
        EXPECT_EQ(1, test.Reads()) << c.url;
    }
}

TEST_F(InternetTestTest, AskingNeverWaitsForAPageThatHasNotAnswered) {
    // The page keeps the read open until the test lets it go, then closes it with nothing sent.
    SilentPage page;
    ASSERT_TRUE(page.Listening());
    MpInternetTest test(page.Url().c_str());
    EXPECT_EQ(MpInternetTest::ASKED, test.Available());
    const double start = WallNow();
    while (page.Held() == 0 && WallNow() - start < 10) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(1, page.Held());
    // Every question meanwhile is answered at once, and starts no second read.
    for (int i = 0; i < 100; i++) ASSERT_EQ(MpInternetTest::ASKED, test.Available());
    EXPECT_EQ(1, page.Held());
    EXPECT_TRUE(test.Reading());
    EXPECT_EQ(0, test.Reads());
    page.Release();
    EXPECT_EQ(0, AnswerOf(test));
    EXPECT_EQ(1, test.Reads());
    EXPECT_EQ(1, page.Taken());
}

TEST_F(InternetTestTest, AnAnswerIsKeptForAFewSecondsThenThePageIsReadAgain) {
    std::atomic<int> served(0);
    server_.Server().Get("/counted", [&](const httplib::Request&, httplib::Response& res) {
        served++;
        res.set_content("ok", "text/plain");
    });
    MpInternetTest test(server_.Url("/counted").c_str());
    EXPECT_EQ(1, AnswerOf(test));
    // A burst of lost connections asks again at once: the kept answer, no new read.
    EXPECT_EQ(1, test.Available());
    EXPECT_EQ(1, test.Reads());
    EXPECT_EQ(1, served);
    // Once the answer is older than it may be, the page is read again.
    s_offset = s_offset + MpInternetTest::CACHE_SECONDS + 1;
    EXPECT_EQ(MpInternetTest::ASKED, test.Available());
    EXPECT_EQ(1, AnswerOf(test));
    EXPECT_EQ(2, test.Reads());
    EXPECT_EQ(2, served);
}

TEST_F(InternetTestTest, AFailureIsKeptAMomentOnlySoThatTheReturningPageIsSeenAtTheNextQuestion) {
    // A machine that takes itself to be offline asks every second: the page that failed is read again then.
    // Down, the page keeps the read until its limit; up, it answers at once.
    std::atomic<bool> up(false);
    server_.Server().Get("/flaky", [&](const httplib::Request&, httplib::Response& res) {
        if (!up) server_.Hold(10);
        res.set_content("ok", "text/plain");
    });
    MpInternetTest test(server_.Url("/flaky").c_str(), 1);
    EXPECT_EQ(0, AnswerOf(test));
    // A burst of lost connections in the same moment costs no second read.
    EXPECT_EQ(0, test.Available());
    EXPECT_EQ(1, test.Reads());
    up = true;
    s_offset = s_offset + 1.0;
    EXPECT_EQ(MpInternetTest::ASKED, test.Available());
    EXPECT_EQ(1, AnswerOf(test));
    EXPECT_EQ(2, test.Reads());
}

TEST(InternetTestSettingsTest, TheTestReadsItsOwnPageOrElseTheWebServicesWhereverTheServiceIs) {
    TempHome home;
    const std::string settings = home.Path() + "/Settings.json";
    struct Case {
        std::string file;
        std::string url;
    };
    const Case cases[] = {
        // The defaults: the web service's caller's-address page.
        {"{}", "https://127.0.0.1:8418/cgi-bin/common/GetIPAddress.cgi"},
        // A web service elsewhere takes the test along.
        {R"({"WebServiceBaseAddress": "https://service.example:9443"})",
         "https://service.example:9443/cgi-bin/common/GetIPAddress.cgi"},
        // A page of its own wins.
        {R"({"WebServiceBaseAddress": "https://service.example:9443", "ConnectivityTestPage": "http://127.0.0.1:9/x"})",
         "http://127.0.0.1:9/x"},
    };
    for (const Case& c : cases) {
        std::ofstream(settings) << c.file;
        EngSettingsReset();
        ASSERT_EQ(1, EngSettingsLoad(settings.c_str())) << c.file;
        MpInternetTest test;
        EXPECT_EQ(c.url, test.Url()) << c.file;
        EXPECT_EQ(std::string(EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE)) + MpInternetTest::kDefaultPath ==
                      test.Url(),
                  c.file.find("ConnectivityTestPage") == std::string::npos)
            << c.file;
    }
    EngSettingsReset();
    MpInternetTest given("http://127.0.0.1:9/y");
    EXPECT_EQ("http://127.0.0.1:9/y", given.Url());
}

}  // namespace
