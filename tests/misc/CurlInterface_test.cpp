// Tests of the HTTP client against real servers on loopback: downloads, uploads, closing, time-outs and TLS.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <curl/curl.h>

#include "CurlInterface.h"
#include "EngFile.h"
#include "EngInternet.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Runs CurlInterface against real servers on loopback and judges each transfer by its return
// value, the bytes or file it leaves and the log. CurlTest registers its routes before the server
// starts; the slow and partial ones block in Hold(), so that a transfer can be timed out or closed
// under way, and TearDown() releases them. The upload route shares two strings with the test body,
// one for what arrived and one for the answer to give. CurlTlsTest repeats the main calls over TLS
// with a self-signed certificate. Durations are taken from the steady clock, which changes to the
// system time do not disturb.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Bounds that only guard against hangs: a time-out of 1 s must end well within this.
const double HANG_GUARD_SECONDS = 20.0;

class CurlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        ASSERT_EQ(1, CurlInterface_InitCurl());
        dir = MakeTempDir("curl");
        httplib::Server& s = server.Server();
        s.Get("/text", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.has_param("name") ? "hello " + req.get_param_value("name") : "hello", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body;
            for (int i = 0; i < 5000; i++) {
                // Byte i is 'a' + i % 26, so a test can work out any position: byte 998 is 'a' +
                // 10, the letter k.
                body.push_back((char)('a' + i % 26));
            }
            res.set_content(body, "text/plain");
        });
        s.Get("/newlines2", [](const httplib::Request&, httplib::Response& res) { res.set_content("\n\nabcd", "text/plain"); });
        s.Get("/newlines1", [](const httplib::Request&, httplib::Response& res) { res.set_content("\nx", "text/plain"); });
        s.Get("/target", [](const httplib::Request& req, httplib::Response& res) {
            std::string query;
            for (const auto& p : req.params) {
                query += p.first + "=" + p.second + ";";
            }
            res.set_content(req.method + " " + req.path + " " + query, "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got " + req.body, "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Keeps the answer back, so that a client with a short time-out gives up first.
            server.Hold(60);
            res.set_content("late", "text/plain");
        });
        s.Get("/partial", [this](const httplib::Request&, httplib::Response& res) {
            // The provider is first called at offset 0 and sends 14 bytes; the next call comes
            // with offset 14 and blocks. The client therefore already holds part of the body when
            // its time-out strikes, which is a different failure from a server that sends nothing.
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write("the first part", 14);
                    return true;
                }
                server.Hold(60);
                sink.done();
                return true;
            });
        });
        s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold(60);
            res.set_content("Y 1", "text/plain");
        });
        s.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            uploaded = req.body;
            // With upload_answer empty the route reports the byte count it really received, such
            // as "Y 300"; any other text is sent as it stands, which lets a test give a wrong
            // count.
            res.set_content(upload_answer.empty() ? "Y " + std::to_string(req.body.size()) : upload_answer,
                            "text/plain");
        });
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        // Handlers still waiting in Hold() must be let go before the server member is destroyed,
        // which happens after TearDown().
        server.Release();
        RemoveTree(dir);
    }

    HttpTestServer server;
    std::string dir;
    // Written by the upload handler and read by the test after the client call has returned.
    std::string uploaded;
    std::string upload_answer;
};

TEST_F(CurlTest, GetIntoMemoryIsCutAtTheCallersLimit) {
    CurlInterface client("Test", 0);
    // The limit of 1000 includes the terminating zero, so 999 of the 5000 bytes are kept. Being
    // cut is not a failure: the call still returns 1.
    ASSERT_EQ(1, client.DownloadFromUrl(server.Url("/big").c_str(), nullptr, 1000, 0, 10, nullptr));
    ASSERT_EQ(999u, client.GetDownloadedDataSize());
    std::string data(client.GetDownloadedData(), 999);
    EXPECT_EQ('a', data[0]);
    EXPECT_EQ('a' + 998 % 26, data[998]);
    EXPECT_EQ(0, client.GetDownloadedData()[999]);

    // The same client is used again, and its new data replaces the 999 bytes of the first
    // download.
    ASSERT_EQ(1, client.DownloadFromUrl(server.Url("/text").c_str(), "name=davave", 1000, 0, 10, nullptr));
    EXPECT_STREQ("hello davave", client.GetDownloadedData());
}

TEST_F(CurlTest, LeadingNewlinesAreSkippedOnRequest) {
    struct Case {
        const char* path;
        char skip;
        const char* data;
    };
    const Case cases[] = {
        {"/newlines2", 1, "abcd"},
        {"/newlines1", 1, "x"},
        {"/newlines2", 0, "\n\nabcd"},
        {"/newlines1", 0, "\nx"},
    };
    CurlInterface client(nullptr, 0);
    for (const Case& c : cases) {
        ASSERT_EQ(1, client.DownloadFromUrl(server.Url(c.path).c_str(), nullptr, 100, c.skip, 10, nullptr));
        EXPECT_STREQ(c.data, client.GetDownloadedData()) << c.path << " " << (int)c.skip;
        // The size is counted after the skip: "\n\nabcd" gives 4 bytes with skipping and 6
        // without.
        EXPECT_EQ(strlen(c.data), client.GetDownloadedDataSize());
        // The copy as a text: the same bytes after the skip, cut to the caller's buffer.
        char text[4] = "zzz";
        // Three characters and the terminating zero fit into text, and the return value is the
        // number copied, not the full length. Without skipping, "\n\nabcd" gives "\n\na" and 3;
        // with skipping, "\nx" gives "x" and 1.
        EXPECT_EQ(std::min<size_t>(strlen(c.data), 3), client.CopyDownloadedText(text, sizeof(text))) << c.path;
        EXPECT_EQ(std::string(c.data).substr(0, 3), text) << c.path;
    }
    // Nothing received copies as an empty text.
    CurlInterface empty(nullptr, 0);
    char text[4] = "zzz";
    // The buffer starts as "zzz", so a call that left it untouched would be noticed.
    EXPECT_EQ(0u, empty.CopyDownloadedText(text, sizeof(text)));
    EXPECT_STREQ("", text);
}

TEST_F(CurlTest, AddressIsTheUrlWithArgumentsAfterAQuestionMark) {
    CurlInterface client(nullptr, 0);
    ASSERT_EQ(1, client.DownloadFromUrl(server.Url("/target").c_str(), nullptr, 200, 0, 10, nullptr));
    // Nothing follows the last space, which shows that a null argument string adds no query.
    EXPECT_STREQ("GET /target ", client.GetDownloadedData());
    ASSERT_EQ(1, client.DownloadFromUrl(server.Url("/target").c_str(), "a=1&b=2", 200, 0, 10, nullptr));
    EXPECT_STREQ("GET /target a=1;b=2;", client.GetDownloadedData());
}

TEST_F(CurlTest, PostSendsTheBody) {
    CurlInterface client(nullptr, 0);
    const char body[] = "some posted text";
    // The body's length is passed explicitly, and sizeof(body) - 1 leaves out the terminating
    // zero: 16 bytes of the 17 in the array.
    ASSERT_EQ(1, client.DownloadFromUrlUsingPost(server.Url("/echo").c_str(), nullptr, 200, body, sizeof(body) - 1,
                                                 0, 10, nullptr));
    EXPECT_STREQ("got some posted text", client.GetDownloadedData());
    // Without a body it is a GET.
    ASSERT_EQ(1, client.DownloadFromUrlUsingPost(server.Url("/target").c_str(), nullptr, 200, nullptr, 0, 0, 10,
                                                 nullptr));
    EXPECT_STREQ("GET /target ", client.GetDownloadedData());
}

TEST_F(CurlTest, BadParametersLeaveNoBuffer) {
    CurlInterface client(nullptr, 0);
    // A good download comes first, so the null pointer checked below shows that a refused call
    // also drops the data of the one before.
    ASSERT_EQ(1, client.DownloadFromUrl(server.Url("/text").c_str(), nullptr, 100, 0, 10, nullptr));
    ResetLogForTest();
    EXPECT_EQ(0, client.DownloadFromUrl(server.Url("/text").c_str(), nullptr, 0, 0, 10, nullptr));
    EXPECT_EQ(0, client.DownloadFromUrl("", nullptr, 100, 0, 10, nullptr));
    EXPECT_TRUE(LogContains("Parameters error."));
    EXPECT_EQ(nullptr, client.GetDownloadedData());
    EXPECT_EQ(0u, client.GetDownloadedDataSize());
    client.Exit();
    // The second call meets a client that is already closed and must do no harm.
    client.Exit();
}

TEST_F(CurlTest, GetIntoAFileAndFailuresLeaveNoFile) {
    CurlInterface client(nullptr, 0);
    std::string path = dir + "/download.txt";
    ASSERT_EQ(1, client.DownloadFromUrlToFile(server.Url("/big").c_str(), nullptr, 0, path.c_str(), 10, nullptr));
    // The file receives the whole body, without the cut that a memory limit brings.
    EXPECT_EQ(5000u, ReadWholeFile(path).size());

    // Four ways to fail: an error status that comes with a body, a port where nobody listens, a
    // server that never answers in time, and a body that stops after its first 14 bytes.
    const std::string failing[] = {server.Url("/missing"), UnusedLoopbackUrl("/x"), server.Url("/slow"),
                                   server.Url("/partial")};
    for (const std::string& url : failing) {
        // An older file is put in place first. After a failure neither its contents nor a partial
        // download may remain, so a caller that finds a file at the path cannot take it for the
        // result.
        WriteWholeFile(path, "an older file");
        // Starts at 9, a value the client is not expected to write, so reading 0 afterwards proves
        // that it was set. A time-out is thus a failure but not an abort.
        char aborted = 9;
        EXPECT_EQ(0, client.DownloadFromUrlToFile(url.c_str(), nullptr, 0, path.c_str(), 1, &aborted)) << url;
        EXPECT_EQ(0, aborted);
        EXPECT_FALSE(EngFileExists(path.c_str())) << url;
    }
}

TEST_F(CurlTest, UploadIsJudgedByTheByteCountInTheAnswer) {
    std::string data(300, 'u');
    struct Case {
        const char* answer;
        char ok;
        const char* logged;
    };
    const Case cases[] = {
        {"", 1, nullptr},
        {"Y 299", 0, "Uploaded 299 not 300."},
        {"nope", 0, "Nothing uploaded."},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        upload_answer = c.answer;
        CurlInterface client(nullptr, 0);
        // The count in the answer has to equal the bytes sent: for 300 bytes, "Y 300" succeeds and
        // "Y 299" fails although the request itself went through.
        EXPECT_EQ(c.ok, client.UploadToUrl(server.Url("/upload").c_str(), data.data(), 300, 10, nullptr)) << c.answer;
        // Holds in the failing cases too: the server received all the data, and the answer alone
        // decides.
        EXPECT_EQ(data, uploaded);
        if (c.logged) {
            EXPECT_TRUE(LogContains(c.logged)) << c.answer;
        }
        EXPECT_FALSE(LogContains("nope")) << "replies are never logged";
    }
    // The log is cleared in every pass, so this looks at the last case, the one answered with
    // "nope".
    EXPECT_TRUE(LogContains("Problem: ["));
}

TEST_F(CurlTest, AnotherThreadClosesARunningTransfer) {
    CurlInterface client("Closing", 0);
    // Starts at -1, which is neither of the results 0 and 1, and is atomic because the other
    // thread writes it.
    std::atomic<int> result{-1};
    char aborted = 0;
    auto start = std::chrono::steady_clock::now();
    std::thread transfer([&] {
        // The transfer's own time-out of 30 s lies beyond the 20 s guard, so a close that did
        // nothing and left the transfer to time out would fail the last check.
        result = client.DownloadFromUrl(server.Url("/slow").c_str(), nullptr, 100, 0, 30, &aborted);
    });
    // The transfer runs once its request has reached the server, which keeps it waiting.
    while (server.Holding() == 0 && SecondsSince(start) < HANG_GUARD_SECONDS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(client.IsBusy()) << "the transfer's request never reached the server";
    // Returns 1 when the transfer has ended within the wait, so the join below should not block
    // for long.
    EXPECT_EQ(1, client.ExitWithWait());
    transfer.join();
    EXPECT_EQ(0, result.load());
    // This flag tells a closed transfer from one that failed by itself, as both return 0. It is a
    // plain char, so it is read only after the join.
    EXPECT_EQ(1, aborted);
    EXPECT_FALSE(client.IsBusy());
    EXPECT_LT(SecondsSince(start), HANG_GUARD_SECONDS);
}

TEST_F(CurlTest, EveryTimeOutEndsTheTransfer) {
    std::string path = dir + "/slow.txt";
    std::string data(100, 'd');
    struct Case {
        const char* what;
        std::function<char(CurlInterface&)> run;
    };
    const Case cases[] = {
        {"get", [&](CurlInterface& c) { return c.DownloadFromUrl(server.Url("/slow").c_str(), nullptr, 100, 0, 1, nullptr); }},
        {"post", [&](CurlInterface& c) {
             return c.DownloadFromUrlUsingPost(server.Url("/slow").c_str(), nullptr, 100, "b", 1, 0, 1, nullptr);
         }},
        {"file", [&](CurlInterface& c) {
             return c.DownloadFromUrlToFile(server.Url("/slow").c_str(), nullptr, 0, path.c_str(), 1, nullptr);
         }},
        {"upload", [&](CurlInterface& c) { return c.UploadToUrl(server.Url("/slow").c_str(), data.data(), 100, 1, nullptr); }},
    };
    for (const Case& c : cases) {
        CurlInterface client(nullptr, 0);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(0, c.run(client)) << c.what;
        // The return value alone would prove little for the upload, since the late answer "Y 1"
        // does not match 100 bytes and would fail anyway. The elapsed time shows that the time-out
        // ended the transfer.
        EXPECT_LT(SecondsSince(start), HANG_GUARD_SECONDS) << c.what;
    }
}

TEST_F(CurlTest, OnlyHttpAndHttpsAreFetched) {
    std::string path = dir + "/local.txt";
    // The file really exists, so a missing file cannot be the reason for the failures below.
    WriteWholeFile(path, "a local secret");
    CurlInterface client(nullptr, 0);
    EXPECT_EQ(0, client.DownloadFromUrl(("file://" + path).c_str(), nullptr, 100, 0, 5, nullptr));
    EXPECT_EQ(0, client.DownloadFromUrlToFile(("file://" + path).c_str(), nullptr, 0, (dir + "/copy").c_str(), 5,
                                              nullptr));
    EXPECT_EQ(0, client.DownloadFromUrl("ftp://127.0.0.1:1/x", nullptr, 100, 0, 5, nullptr));

    // Such a handle is driven through libcurl directly, past the client's download methods, so the
    // restriction has to be set on the handle itself. The exact error code tells a refused
    // protocol from a file that could not be read.
    CURL* own = CurlInterface_CallCurlEasyInit();
    ASSERT_NE(nullptr, own);
    curl_easy_setopt(own, CURLOPT_URL, ("file://" + path).c_str());
    EXPECT_EQ(CURLE_UNSUPPORTED_PROTOCOL, curl_easy_perform(own)) << "a handle handed out fetches no files";
    curl_easy_cleanup(own);
}

TEST_F(CurlTest, LogLinesShowNoQueryStrings) {
    CurlInterface client("Secret", 1);
    std::string url = UnusedLoopbackUrl("/endpoint");
    EXPECT_EQ(0, client.DownloadFromUrl(url.c_str(), "password=hunter2", 100, 0, 5, nullptr));
    EXPECT_FALSE(LogContains("hunter2"));
    // Shows that the failure was logged at all; without it, the missing password would prove
    // nothing.
    EXPECT_TRUE(LogContains("Could not connect."));
}

TEST_F(CurlTest, VerboseMessagesShowNoQueryStringsOrReplies) {
    testing::internal::CaptureStderr();
    {
        // The inner block destroys the client before the capture ends, so messages written while
        // it closes are examined too.
        CurlInterface client("Verbose", 1);
        EXPECT_EQ(1, client.DownloadFromUrl(server.Url("/text").c_str(), "name=hunter2", 100, 0, 10, nullptr));
        // The server echoes the name, so the word stands in both the query and the reply, and
        // leaking either would show up below.
        EXPECT_STREQ("hello hunter2", client.GetDownloadedData());
        std::string file = dir + "/verbose.txt";
        EXPECT_EQ(1, client.DownloadFromUrlToFile(server.Url("/text").c_str(), "name=hunter2", 0, file.c_str(), 10,
                                                  nullptr));
        upload_answer = "nope, the reply holds a secret-token";
        // Here the query is part of the address itself instead of a separate argument, and must be
        // hidden just the same.
        EXPECT_EQ(0, client.UploadToUrl(server.Url("/upload?key=hunter2").c_str(), "data", 4, 10, nullptr));
    }
    std::string err = testing::internal::GetCapturedStderr();
    // These two searches prove that verbose output was captured, which gives the searches for
    // missing words their meaning.
    EXPECT_NE(std::string::npos, err.find("Downloading from: <" + server.Url("/text") + ">")) << err;
    EXPECT_NE(std::string::npos, err.find("Sending 4 bytes")) << err;
    EXPECT_EQ(std::string::npos, err.find("hunter2")) << err;
    EXPECT_EQ(std::string::npos, err.find("secret-token")) << err;
    EXPECT_FALSE(LogContains("hunter2"));
    EXPECT_FALSE(LogContains("secret-token"));
}

// Serves two routes over TLS with a certificate made afresh for each test. The test CA file is set
// outside the client objects, so TearDown() takes it back even when a test fails half-way.
class CurlTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        ASSERT_EQ(1, CurlInterface_InitCurl());
        dir = MakeTempDir("tls");
        ASSERT_TRUE(MakeSelfSignedCertificate(dir, &cert, &key)) << "openssl req failed";
        // Built here and not as a plain member, because the certificate and key must exist first.
        server.reset(new HttpTestServer(cert, key));
        server->Server().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("over tls", "text/plain");
        });
        server->Server().Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("Y " + std::to_string(req.body.size()), "text/plain");
        });
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        EngInternetSetTestCaFile(nullptr);
        server.reset();
        RemoveTree(dir);
    }

    // A GET with a handle from CurlInterface_CallCurlEasyInit, as the callers that drive libcurl make it.
    static CURLcode PerformWithOwnHandle(const std::string& url) {
        CURL* curl = CurlInterface_CallCurlEasyInit();
        if (!curl) {
            return CURLE_FAILED_INIT;
        }
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
        // Throws the body away. Returning size * count tells libcurl that everything was consumed;
        // a different number would end the transfer with a write error. The plus sign turns the
        // lambda into a plain function pointer, which the variadic curl_easy_setopt() needs.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION,
                         +[](char*, size_t size, size_t count, void*) -> size_t { return size * count; });
        CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        return code;
    }

    std::string dir;
    std::string cert;
    std::string key;
    std::unique_ptr<HttpTestServer> server;
};

TEST_F(CurlTlsTest, SelfSignedServerIsRefusedUntilItsCertificateIsTrusted) {
    std::string file = dir + "/file.txt";
    // One client serves both halves of the test, so trusting the certificate has to take effect on
    // its next transfer, without a new client.
    CurlInterface client(nullptr, 0);
    EXPECT_EQ(0, client.DownloadFromUrl(server->Url("/secure").c_str(), nullptr, 100, 0, 10, nullptr));
    EXPECT_EQ(0, client.DownloadFromUrlToFile(server->Url("/secure").c_str(), nullptr, 0, file.c_str(), 10, nullptr));
    EXPECT_EQ(0, client.UploadToUrl(server->Url("/upload").c_str(), "data", 4, 10, nullptr));

    // Only a failure is required; which of libcurl's error codes comes back is left open.
    EXPECT_NE(CURLE_OK, PerformWithOwnHandle(server->Url("/secure"))) << "a handle handed out verifies too";

    EngInternetSetTestCaFile(cert.c_str());
    EXPECT_EQ(CURLE_OK, PerformWithOwnHandle(server->Url("/secure")));
    ASSERT_EQ(1, client.DownloadFromUrl(server->Url("/secure").c_str(), nullptr, 100, 0, 10, nullptr));
    EXPECT_STREQ("over tls", client.GetDownloadedData());
    EXPECT_EQ(1, client.DownloadFromUrlToFile(server->Url("/secure").c_str(), nullptr, 0, file.c_str(), 10, nullptr));
    EXPECT_EQ(1, client.UploadToUrl(server->Url("/upload").c_str(), "data", 4, 10, nullptr));
}

}  // namespace
