// Test that the HTTP client's wait for a running transfer keeps time on a clock of its own, not the engine's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CurlInterface.h"
#include "EngMain.h"
#include "HttpTestServer.h"
#include "LogCapture.h"

namespace {

std::atomic<long long> readings{0};

// Every reading of the engine clock is a thousand seconds after the last one.
double LeapingClock() {
    return 1000.0 * (double)++readings;
}

void ShortSleep(double) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(CurlWaitClockTest, ALeapingEngineClockDoesNotCutTheWaitShort) {
    ResetLogForTest();
    ASSERT_EQ(1, CurlInterface_InitCurl());
    HttpTestServer server;
    server.Server().Get("/hold", [&server](const httplib::Request&, httplib::Response& res) {
        server.Hold(60);
        res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(server.Start());

    CurlInterface client("Waiting", 0);
    std::atomic<int> result{-1};
    std::thread transfer([&] { result = client.DownloadFromUrl(server.Url("/hold").c_str(), nullptr, 100, 0, 30, nullptr); });
    // Bounded only against a hang.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!client.IsBusy() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(client.IsBusy());

    // A wait measured on the engine clock would see 60 s pass at its first step, while the transfer still runs,
    // and give up; the client must wait for the transfer to notice the close and end.
    EngMainSetClockHook(LeapingClock);
    EngMainSetSleepHook(ShortSleep);
    char waited = client.ExitWithWait();
    EngMainSetSleepHook(nullptr);
    EngMainSetClockHook(nullptr);

    EXPECT_EQ(1, waited);
    EXPECT_FALSE(LogContains("Perform did not complete."));
    server.Release();
    transfer.join();
    EXPECT_EQ(0, result.load());
    EXPECT_FALSE(client.IsBusy());
}

}  // namespace
