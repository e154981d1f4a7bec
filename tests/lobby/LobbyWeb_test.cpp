// The lobby's web worker against a web service standing in for ours: a rated-game notice is kept, in its file
// too, through every failure to answer (no service, a server error) until an answer comes, then forgotten; an answer
// below 500 is final; session checks are answered meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "HttpTestServer.h"
#include "LobbyWeb.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "WaitFor.h"

namespace {

class LobbyWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        m_dir = MakeTempDir("lobbyweb");
        m_service.Server().Post("/cgi-bin/network/RatedGameStart.cgi",
                                [this](const httplib::Request& req, httplib::Response& res) {
                                    std::lock_guard<std::mutex> hold(m_mutex);
                                    m_notices.push_back(req.body);
                                    const bool fail = (int)m_notices.size() <= m_failures;
                                    res.status = fail ? m_failure_status : m_final_status;
                                    res.set_content(fail ? "store away" : "Y", "text/plain");
                                });
        m_service.Server().Get("/cgi-bin/network/CheckSession.cgi", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Davave-Account", "11");
            res.set_content("Y", "text/plain");
        });
        ASSERT_TRUE(m_service.Start());
    }
    void TearDown() override { RemoveTree(m_dir); }
    LobbyWebSettings Settings() const {
        LobbyWebSettings s;
        s.address = m_service.Url("");
        s.server_key = "k3y";
        s.notices_file = m_dir + "/notices.txt";
        s.notice_first_wait = 0.02;
        s.notice_most_wait = 0.05;
        return s;
    }
    size_t Notices() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_notices.size();
    }
    std::string Kept() { return ReadWholeFile(m_dir + "/notices.txt"); }

    std::string m_dir;
    HttpTestServer m_service;
    std::mutex m_mutex;
    std::vector<std::string> m_notices;
    int m_failures = 0;  // the first notices answered with m_failure_status
    int m_failure_status = 503;
    int m_final_status = 200;
};

// The service's store is away for a dozen tries: each is answered 500 or 503, and the notice is kept and sent
// again until the service takes it; a check waits behind none of it.
TEST_F(LobbyWebTest, ANoticeIsKeptThroughServerErrorsUntilTheServiceTakesIt) {
    for (int status : {500, 503}) {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_notices.clear();
            m_failures = 12;
            m_failure_status = status;
        }
        LobbyWeb web(Settings());
        ASSERT_EQ(web.RatedGameStarted("a1-1", {"11", "12"}), 1);
        ASSERT_TRUE(WaitFor([&] { return Notices() >= 3; }, 10)) << status;
        EXPECT_EQ(Kept(), "a1-1 11,12\n") << status;
        ASSERT_EQ(web.CheckSession(7, "a0a1", "Ann", "Ann"), 1);
        std::vector<LobbySessionAnswer> answers;
        ASSERT_TRUE(WaitFor([&] {
            for (const LobbySessionAnswer& a : web.TakeAnswers()) answers.push_back(a);
            return !answers.empty();
        }, 10));
        EXPECT_TRUE(answers[0].live);
        EXPECT_EQ(answers[0].account, "11");
        ASSERT_TRUE(WaitFor([&] { return Kept().empty(); }, 10)) << status << ": " << Notices() << " sent";
        std::lock_guard<std::mutex> hold(m_mutex);
        ASSERT_EQ(m_notices.size(), 13u) << status;
        for (const std::string& body : m_notices) EXPECT_EQ(body, "gid=a1-1&acc=11,12");
    }
}

// An answer below 500 is the service's word on the notice: it is sent once and forgotten.
TEST_F(LobbyWebTest, AnAnswerBelow500IsFinal) {
    for (int status : {200, 400, 403}) {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_notices.clear();
            m_final_status = status;
        }
        LobbyWeb web(Settings());
        ASSERT_EQ(web.RatedGameStarted("b2-" + std::to_string(status), {"11", "12"}), 1);
        // Forgotten once answered: no later try can follow.
        ASSERT_TRUE(WaitFor([&] { return Notices() >= 1 && Kept().empty(); }, 10)) << status;
        EXPECT_EQ(Notices(), 1u) << status;
    }
}

// No service at all for a while: the notice is kept (and stays kept in its file across the worker's end); a
// worker started later against a service that answers delivers it.
TEST_F(LobbyWebTest, ANoticeOutlivesAServiceThatIsAway) {
    LobbyWebSettings away = Settings();
    away.address = UnusedLoopbackUrl("");
    {
        LobbyWeb web(away);
        ASSERT_EQ(web.RatedGameStarted("c3-1", {"11", "12"}), 1);
        // Many more tries than any fixed count (0.02, 0.04, then 0.05 s apart), each line told as the count doubles.
        ASSERT_TRUE(WaitFor([&] { return LogContains("Rated game c3-1: the web service did not take the notice (try 16: it "
                                                     "could not be reached)"); }, 10));
        EXPECT_EQ(Kept(), "c3-1 11,12\n");
    }
    EXPECT_EQ(Kept(), "c3-1 11,12\n");
    LobbyWeb web(Settings());
    ASSERT_TRUE(WaitFor([&] { return Kept().empty(); }, 10));
    std::lock_guard<std::mutex> hold(m_mutex);
    EXPECT_EQ(m_notices, std::vector<std::string>{"gid=c3-1&acc=11,12"});
}

}  // namespace
