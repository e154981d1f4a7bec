// Tests of the plain web read against loopback servers (with the clock driven by the test), and of URL coding.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "EngInternet.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// The hooked clock's time in seconds. It is atomic so that a read from another thread stays well
// defined.
std::atomic<double> fake_now{0};

double FakeClock() {
    return fake_now.load();
}

// Each poll's sleep moves the test's clock on at once and gives the network a real moment.
void FakeSleep(double seconds) {
    // Timeouts of several seconds pass in a few polls: the fake time jumps by the full sleep,
    // while the real wait is 5 ms, enough for loopback traffic to move.
    fake_now.store(fake_now.load() + seconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(UrlCoding, EncodeAndDecodeTables) {
    struct Case {
        const char* plain;
        const char* coded;
    };
    // A space becomes a plus, and bytes outside the plain set become a percent sign with two
    // lowercase hex digits. Text is coded byte by byte, so the single byte 0xE9 gives %e9.
    const Case encodes[] = {
        {"a b&c", "a+b%26c"},
        {"~x.y", "~x.y"},
        {"\xE9", "%e9"},
        {"A-Z_0/9", "A-Z_0%2f9"},
        {"", ""},
    };
    for (const Case& c : encodes) {
        char* coded = EngInternetURLEncodeString(c.plain);
        ASSERT_NE(nullptr, coded);
        EXPECT_STREQ(c.coded, coded) << c.plain;
        // The coded and decoded strings are allocated for the caller, who has to release them with
        // EngFree.
        EngFree(coded, 0, nullptr);
    }
    // A percent sign without two characters after it is dropped and the rest is kept: "100%" gives
    // "100" and "%4" gives "4". In the last row each 0xFF counts as 255 - 97 + 10 = 168, and 168 *
    // 16 + 168 = 2856, whose low byte is 40, the code of "(".
    const Case decodes[] = {
        {"a b&c", "a+b%26c"},
        {"100", "100%"},
        {"4", "%4"},
        {"\xE9", "%E9"},
        {"/", "%2f"},
        // Bytes that are no hex digits count from 'a' on, as everywhere in the engine.
        {"(", "%\xFF\xFF"},
    };
    for (const Case& c : decodes) {
        char* plain = EngInternetURLDecodeString(c.coded);
        ASSERT_NE(nullptr, plain);
        EXPECT_STREQ(c.plain, plain) << c.coded;
        EngFree(plain, 0, nullptr);
    }
    // Only the low four bits count, so 0x3F gives the digit for 15.
    EXPECT_EQ('f', EngInternetToHex(0x3F));
    EXPECT_EQ(11, EngInternetFromHex('B'));
    EXPECT_EQ(11, EngInternetFromHex('b'));
    EXPECT_EQ(7, EngInternetFromHex('7'));
}

class WebReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        // The routes are set up before Start, so no request can reach a server that lacks them.
        httplib::Server& s = server.Server();
        s.Get("/version", [](const httplib::Request&, httplib::Response& res) { res.set_content("2.7", "text/plain"); });
        s.Get("/long", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'L'), "text/plain");
        });
        // The length 5 is passed explicitly, because a string built from the bare literal would
        // end at the zero byte.
        s.Get("/zero", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("ab\0cd", 5), "text/plain");
        });
        // Puts two newlines before the value of v, so a test can tell whether the reader skipped
        // them.
        s.Get("/lines", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("\n\n" + req.get_param_value("v"), "text/plain");
        });
        // The handler is held before it sets any content, so the client runs into its timeout
        // without having received a byte of the body.
        s.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold(60);
            res.set_content("late", "text/plain");
        });
        s.Get("/stalls", [this](const httplib::Request&, httplib::Response& res) {
            // The offset is the number of body bytes sent so far. The first call sees 0 and sends
            // 7 bytes; the next sees 7 and is held, so the client times out in the middle of a
            // reply.
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write("partial", 7);
                    return true;
                }
                server.Hold(60);
                sink.done();
                return true;
            });
        });
        ASSERT_TRUE(server.Start());
    }
    // The hooks are set for the whole program, so they are cleared here or later tests would run
    // on the fake clock. Release lets go of handlers still held, so that the server can shut down.
    void TearDown() override {
        EngMainSetClockHook(nullptr);
        EngMainSetSleepHook(nullptr);
        server.Release();
    }
    // Only tests that wait for a timeout call this; the others run on the real clock. The time is
    // set before the hooks go in, so the first reading is already 1000.
    void UseTestClock() {
        fake_now = 1000;
        EngMainSetClockHook(FakeClock);
        EngMainSetSleepHook(FakeSleep);
    }

    HttpTestServer server;
};

TEST_F(WebReadTest, ReadsTheWholeReply) {
    char buffer[64];
    EngUInt32 received = 0;
    // The buffer starts with some text so that the last check proves that a successful read
    // empties it.
    char error[ENG_INTERNET_ERROR_TEXT_SIZE] = "unchanged";
    ASSERT_EQ(1, EngInternetConnectAndReadURL(server.Url("/version").c_str(), buffer, sizeof(buffer), &received,
                                              error, nullptr, 5, 0));
    EXPECT_STREQ("2.7", buffer);
    // The count leaves out the closing zero: "2.7" gives 3.
    EXPECT_EQ(3u, received);
    EXPECT_STREQ("", error);
}

TEST_F(WebReadTest, LongRepliesAreCutAndTextStopsAtAZeroByte) {
    // A buffer of 1000 holds 999 bytes of the reply and the closing zero. A reply that is cut off
    // still counts as a success.
    std::string buffer(1000, 'x');
    EngUInt32 received = 0;
    ASSERT_EQ(1, EngInternetConnectAndReadURL(server.Url("/long").c_str(), &buffer[0], 1000, &received, nullptr,
                                              nullptr, 5, 0));
    EXPECT_EQ(999u, received);
    EXPECT_EQ(std::string(999, 'L'), std::string(buffer.c_str()));

    // The array is not initialised, so the zeros at positions 2 to 5 must come from the read
    // itself. All 5 bytes are counted as received, yet "cd" after the zero byte does not reach the
    // buffer.
    char small[16];
    ASSERT_EQ(1, EngInternetConnectAndReadURL(server.Url("/zero").c_str(), small, sizeof(small), &received, nullptr,
                                              nullptr, 5, 0));
    EXPECT_EQ(5u, received);
    EXPECT_EQ(std::string("ab\0\0\0\0", 6), std::string(small, 6));
}

TEST_F(WebReadTest, FailuresGiveTheirTextsWithAndWithoutAPrefix) {
    UseTestClock();
    struct Case {
        std::string url;
        EngUInt32 size;
        int timeout;
        const char* prefix;
        char result;
        const char* text;
        const char* logged;
    };
    // The result is 0 for bad parameters and for a timeout before any data, and -1 when a started
    // reply stalls, the connection fails or the scheme is not accepted. A timeout of 0 or below
    // becomes 10 seconds. The prefix goes in front of the returned text, while the logged texts
    // are looked for without it.
    const Case cases[] = {
        {"", 16, 5, nullptr, 0, "Parameters Error", "Parameters Error"},
        {server.Url("/version"), 0, 5, "Update", 0, "Update - Parameters Error", "Parameters Error"},
        {server.Url("/silent"), 16, 3, nullptr, 0, "Timeout occured", "Timeout after 3 seconds"},
        {server.Url("/silent"), 16, 0, "Lobby", 0, "Lobby - Timeout occured", "Timeout after 10 seconds"},
        {server.Url("/silent"), 16, -5, nullptr, 0, "Timeout occured", "Timeout after 10 seconds"},
        {server.Url("/stalls"), 16, 3, nullptr, -1, "Download Problem", "Timeout after 3 seconds"},
        {UnusedLoopbackUrl("/x"), 16, 3, "Net", -1, "Net - Download Problem", "Unexpected stream status 7."},
        {"file:///etc/hostname", 16, 3, nullptr, -1, "Download Problem", "Unexpected stream status 7."},
    };
    for (const Case& c : cases) {
        // Several cases expect the same message, so the log is reset each time; otherwise an
        // earlier case could satisfy a later one.
        ResetLogForTest();
        char buffer[16] = {};
        char error[ENG_INTERNET_ERROR_TEXT_SIZE] = {};
        EXPECT_EQ(c.result, EngInternetConnectAndReadURL(c.url.c_str(), buffer, c.size, nullptr, error, c.prefix,
                                                         c.timeout, 0))
            << c.url << " " << c.timeout;
        EXPECT_STREQ(c.text, error) << c.url;
        EXPECT_TRUE(LogContains(c.logged)) << c.url << " " << c.logged;
        // Lets go of a handler that the case just run may have left waiting.
        server.Release();
    }
    // No error-text buffer: the failure is still returned and logged.
    ResetLogForTest();
    char buffer[16];
    EXPECT_EQ(0, EngInternetConnectAndReadURL(nullptr, buffer, sizeof(buffer), nullptr, nullptr, "P", 1, 0));
    EXPECT_TRUE(LogContains("Parameters Error"));
}

TEST_F(WebReadTest, ReadsOnSeveralThreadsAtOnce) {
    // The threads only count their successes, and the one check is made after all of them have
    // been joined. The text is compared only when the read returned 1, since the buffer is not
    // initialised before that.
    std::atomic<int> good{0};
    std::thread threads[4];
    for (std::thread& t : threads) {
        t = std::thread([&] {
            char buffer[32];
            if (EngInternetConnectAndReadURL(server.Url("/version").c_str(), buffer, sizeof(buffer), nullptr, nullptr,
                                             nullptr, 10, 0) == 1 &&
                strcmp(buffer, "2.7") == 0) {
                good++;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(4, good.load());
}

TEST_F(WebReadTest, HolderKeepsTheReplyAndSkipsLeadingNewlines) {
    EngInternet read;
    // With both flags set to 1 the two leading newlines are gone and the URL is logged. The
    // bracket right after the path shows that the parameters were left out of the log. With both
    // flags 0 the newlines stay.
    ASSERT_EQ(1, read.ConnectAndReadURL(server.Url("/lines").c_str(), "v=abc&secret=s3cr3t", 100, 1, 5, 1));
    EXPECT_STREQ("abc", read.GetData());
    EXPECT_TRUE(LogContains("URL: [" + server.Url("/lines") + "]"));
    EXPECT_FALSE(LogContains("s3cr3t"));
    ASSERT_EQ(1, read.ConnectAndReadURL(server.Url("/lines").c_str(), "v=abc", 100, 0, 5, 0));
    EXPECT_STREQ("\n\nabc", read.GetData());

    // A failed read drops the earlier reply, so GetData gives null and not the old text. The
    // holder reports 0 here, where the plain function returns -1 for an unreachable address.
    EXPECT_EQ(0, read.ConnectAndReadURL(UnusedLoopbackUrl("/x").c_str(), nullptr, 100, 0, 2, 0));
    EXPECT_EQ(nullptr, read.GetData());
    EXPECT_STREQ("Download Problem", read.GetErrorText());
    EXPECT_EQ(0, read.ConnectAndReadURL("", nullptr, 100, 0, 2, 0));
    EXPECT_TRUE(LogContains("Invalid Parameters"));
}

TEST(WebReadTls, SelfSignedServerIsRefusedUntilTrusted) {
    ResetLogForTest();
    std::string dir = MakeTempDir("webtls");
    std::string cert, key;
    ASSERT_TRUE(MakeSelfSignedCertificate(dir, &cert, &key));
    {
        // The inner block ends the server before the directory with its certificate and key is
        // removed.
        HttpTestServer server(cert, key);
        server.Server().Get("/v", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure", "text/plain");
        });
        ASSERT_TRUE(server.Start());
        char buffer[32];
        EXPECT_EQ(-1, EngInternetConnectAndReadURL(server.Url("/v").c_str(), buffer, sizeof(buffer), nullptr, nullptr,
                                                   nullptr, 5, 0));
        // The same request now succeeds because the server's own certificate is named as the
        // authority file. The setting outlasts the read, so it is cleared again below to keep it
        // from other tests.
        EngInternetSetTestCaFile(cert.c_str());
        EXPECT_EQ(1, EngInternetConnectAndReadURL(server.Url("/v").c_str(), buffer, sizeof(buffer), nullptr, nullptr,
                                                  nullptr, 5, 0));
        EXPECT_STREQ("secure", buffer);
        EngInternetSetTestCaFile(nullptr);
    }
    RemoveTree(dir);
}

}  // namespace
