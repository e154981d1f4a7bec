// The lobby client's login and logout against the real lobby server and web service started by the test, and
// against a scripted server for answers ours never gives: acceptance and each refusal's text, the fallback to
// the default address and then to the one the web service names, the logout forms, the server's LOGOUT, and the
// keep-alive watch with the new logins backing off while the server is stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AccountService.h"
#include "CurlInterface.h"
#include "EngSettings.h"
#include "FreePorts.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "MpBase.h"
#include "MpLobbyDriver.h"
#include "MpLobbyScriptedServer.h"
#include "MpLobbyWire.h"
#include "TempHome.h"
#include "WebServiceProcess.h"

namespace {

int CountLogged(const std::string& text) {
    int n = 0;
    for (const std::string& m : LoggedMessages()) n += m.find(text) != std::string::npos;
    return n;
}

class MpLobbyLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
        m_dir = MakeTempDir("lobbycl");
        m_lobby_port = TestFreePorts();
        MpLobbyTestSetAddresses("127.0.0.1", "", "");
        ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, m_lobby_port, "127.0.0.1", UnusedLoopbackUrl("")));
    }
    void TearDown() override { RemoveTree(m_dir); }

    MpLobbyDriverOptions Options(const char* name, EngUInt16 user_id) {
        MpLobbyDriverOptions o;
        o.name = name;
        o.user_id = user_id;
        o.port = (EngUInt16)TestFreePorts();
        o.answer_wait_ms = 300;
        return o;
    }

    // The real web service on SQLite at a low password cost, the lobby's settings pointing at it, and a new account
    // registered there through the account layer (which keeps its session).
    void StartWebWithAccount(WebServiceProcess* web, const char* name, const char* email) {
        ASSERT_EQ(1, CurlInterface_InitCurl());
        std::string why;
        bool skipped = false;
        ASSERT_TRUE(web->Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}}, &why, &skipped))
            << why;
        ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, m_lobby_port, "127.0.0.1", web->BaseAddress()));
        char in_use = 0;
        ASSERT_EQ(1, Account_RegisterNewUser(1, name, "pass!word", nullptr, nullptr, email, "NL", &in_use, nullptr, 0));
    }

    // Runs one login to its end; the client's last error text comes back.
    static std::string LoginOnce(MpLobbyDriver* d) {
        d->Start();
        EXPECT_TRUE(MpLobbyDriver::WaitUntil([&] { return d->LoginResult() >= 0; }, 20));
        std::string error;
        d->Run([&](MpSystem* s) { error = s->GetLastErrorText(); });
        return error;
    }

    TempHome m_home;
    std::string m_dir;
    int m_lobby_port = 0;
};

TEST_F(MpLobbyLoginTest, AcceptedLoginAndEachRefusalOfTheServer) {
    struct Case {
        const char* config;
        int game_type;
        int result;
        const char* error;
    } cases[] = {
        {"", MPS_GAME_PRIVATE, 1, ""},
        {R"({"game_ids": ["Other1"]})", MPS_GAME_PRIVATE, 0, "Unknown game specified."},
        {R"({"min_version": 9999})", MPS_GAME_PRIVATE, 0, "Your version of the game is too old."},
        {R"({"check_account_sessions": true})", MPS_GAME_COMPETITIVE, 0, "Sign in to your account to play in this room."},
    };
    for (const Case& c : cases) {
        MpLobbyTestServer server;
        const int port = TestFreePorts();
        ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, port, "127.0.0.1", UnusedLoopbackUrl("")));
        ASSERT_TRUE(server.Start(m_dir, port, c.config));
        MpLobbyDriverOptions o = Options("Ann", 101);
        o.game_type = c.game_type;
        o.answer_wait_ms = 3000;
        MpLobbyDriver d(o);
        ResetLogForTest();
        const std::string error = LoginOnce(&d);
        EXPECT_EQ(d.LoginResult(), c.result) << c.config;
        EXPECT_EQ(error, c.error) << c.config;
        int state = 0, control = 0;
        EngUInt16 table = 0;
        d.Run([&](MpSystem* s) {
            state = s->GetState();
            control = s->GetControlState();
            table = s->GetTableId();
        });
        if (c.result) {
            EXPECT_EQ(state, MPS_STATE_IDLE);
            EXPECT_EQ(control, MPS_CONTROL_LOGGED_IN);
            EXPECT_NE(table, 0);
            EXPECT_TRUE(d.HasEvent("logged_in", ""));
            EXPECT_TRUE(d.HasEvent("sound", "0"));
        } else {
            EXPECT_EQ(state, MPS_STATE_DISCONNECTED);
            EXPECT_EQ(table, 0);
            EXPECT_EQ(d.Count("logged_in"), 0);
            // A refusal is not tried again.
            d.Run([&](MpSystem*) { EXPECT_EQ(CountLogged("> Logging in as Ann"), 1) << c.config; });
        }
        if (!c.result) {
            // (After a login the players list request takes the status line over.)
            MpSystemUpdateBlock u;
            d.Client()->InterfaceTakeUpdates(&u);
            EXPECT_STREQ(u.status_text, "Login Failed");
            EXPECT_STREQ(u.message[0], "Login Failed");
        }
    }
}

// The session a registration opens on the web service, as the account layer hands it to the lobby login, admits
// the player to an account room of the real lobby server; the same id with one byte changed does not.
TEST_F(MpLobbyLoginTest, TheAccountsSessionOpensAnAccountRoom) {
    WebServiceProcess web;
    StartWebWithAccount(&web, "Ann", "ann@example.org");
    if (HasFatalFailure()) return;
    EngUInt8 session[16];
    ASSERT_EQ(1, Account_GetSessionId(session));
    MpLobbyTestServer server;
    const std::string config =
        nlohmann::json({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}}).dump();
    ASSERT_TRUE(server.Start(m_dir, m_lobby_port, config));
    struct Case {
        const char* what;
        int flip;  // the byte changed, or -1
        int result;
        const char* error;
    } cases[] = {
        {"the account's session", -1, 1, ""},
        {"a forged session", 5, 0, "Sign in to your account to play in this room."},
    };
    EngUInt16 uid = 120;
    for (const Case& c : cases) {
        MpLobbyDriverOptions o = Options("Ann", uid++);
        o.game_type = MPS_GAME_COMPETITIVE;
        o.answer_wait_ms = 3000;
        memcpy(o.session, session, sizeof(o.session));
        if (c.flip >= 0) o.session[c.flip] ^= 0x5a;
        MpLobbyDriver d(o);
        EXPECT_EQ(LoginOnce(&d), c.error) << c.what;
        EXPECT_EQ(d.LoginResult(), c.result) << c.what;
        d.Stop();
    }
    Account_ForgetSession();
}

TEST_F(MpLobbyLoginTest, AnswersOfAScriptedServer) {
    const EngUInt16 uid = 77;
    struct Case {
        const char* what;
        std::vector<Bytes> to_login;
        int result;
        const char* error;
    } cases[] = {
        {"already", {Rejected(uid, MPL_REJECT_ALREADY, "")}, 0, "You are already logged in."},
        {"plain refusal", {Rejected(uid, 9, "")}, 0, "The server refused your login request."},
        {"own text", {Rejected(uid, MPL_REJECT_TEXT, "Closed for the night.")}, 0, "Closed for the night."},
        {"refusal of another", {Rejected(uid + 1, 9, ""), Head(MPL_LOGIN_ACCEPTED, 5, uid)}, 1, ""},
        {"acceptance of another", {Head(MPL_LOGIN_ACCEPTED, 4, uid + 1), Head(MPL_LOGIN_ACCEPTED, 5, uid)}, 1, ""},
        {"zero table id", {Head(MPL_LOGIN_ACCEPTED, 0, uid)}, 0, "Invalid result returned from the server"},
        {"no answer", {}, 0, "No login reponse received from the server."},
    };
    for (const Case& c : cases) {
        const int port = TestFreePorts();
        ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, port, "127.0.0.1", UnusedLoopbackUrl("")));
        const std::vector<Bytes> replies = c.to_login;
        ScriptedServer server(port, [&](const Bytes& m) -> std::vector<Bytes> {
            if (m[0] == MPL_INIT_REQUEST) return {InitResponse(uid + 1), InitResponse(uid)};
            if (m[0] == MPL_LOGIN_V6) return replies;
            if (m[0] == MPL_LIST_V6) return {EmptyList()};
            return {};
        });
        MpLobbyDriverOptions o = Options("Bo", uid);
        // Answers come at once, so only silence spends the wait (a new connection from the same port may need
        // one resend, 500 ms).
        o.answer_wait_ms = std::string(c.what) == "no answer" ? 1000 : 3000;
        MpLobbyDriver d(o);
        const std::string error = LoginOnce(&d);
        EXPECT_EQ(d.LoginResult(), c.result) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // A refusal or an acceptance ends the attempts; silence is tried three times.
        EXPECT_EQ(server.Connections(), std::string(c.what) == "no answer" ? 3 : 1) << c.what;
        d.Stop();
    }
}

TEST_F(MpLobbyLoginTest, AnUnreachableServerFallsBackToTheDefaultThenToTheWebServicesAddress) {
    // The lobby answers only at 127.0.0.5, which the web service names; the stored and default addresses are dead.
    MpLobbyTestServer lobby;
    ASSERT_TRUE(lobby.Start(m_dir, m_lobby_port, "", "127.0.0.5"));
    ServerProcess web;
    const int web_port = TestFreePorts();
    nlohmann::json config = {{"bind", "127.0.0.1"}, {"port", web_port}, {"lobby_address", "127.0.0.5"},
                             {"sqlite_path", m_dir + "/web.sqlite"}};
    std::ofstream(m_dir + "/web.json") << config.dump();
    ASSERT_TRUE(web.Start(ServerProgramPath("davave-web"), {"--config", m_dir + "/web.json"}, m_dir + "/web.txt"));
    const std::string base = "http://127.0.0.1:" + std::to_string(web_port);
    httplib::Client probe("127.0.0.1", web_port);
    ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] { return (bool)probe.Get("/cgi-bin/mpsystem/V2/GetServerIP.cgi"); }, 10));
    ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, m_lobby_port, "127.0.0.8", base));
    MpLobbyDriverOptions o = Options("Cy", 103);
    o.server_address = "127.0.0.9";
    MpLobbyDriver d(o);
    const std::string error = LoginOnce(&d);
    EXPECT_EQ(d.LoginResult(), 1) << error;
    EXPECT_STREQ(d.Info()->server_address, "127.0.0.5");
    d.Run([&](MpSystem*) {
        EXPECT_EQ(CountLogged("Did not get connection on try 1."), 1);
        EXPECT_EQ(CountLogged("Did not get connection on try 2."), 1);
        EXPECT_TRUE(LogContains("The web service names the lobby server 127.0.0.5"));
    });
    d.Stop();

    // With the lobby down everywhere the third attempt fails too and the default address stays stored.
    lobby.Process().Stop();
    MpLobbyDriver down(o);
    EXPECT_EQ(LoginOnce(&down), "No connection to the server.");
    EXPECT_EQ(down.LoginResult(), 0);
    EXPECT_STREQ(down.Info()->server_address, "127.0.0.8");
}

TEST_F(MpLobbyLoginTest, TheWebServicesAnswerIsCheckedBeforeItIsStored) {
    HttpTestServer web;
    std::string reply;
    web.Server().Get("/cgi-bin/mpsystem/V2/GetServerIP.cgi",
                     [&](const httplib::Request&, httplib::Response& res) { res.set_content(reply, "text/plain"); });
    ASSERT_TRUE(web.Start());
    // The third attempt goes to the address the web service named, or again to the default one; after that
    // failed connection the default address is stored once more.
    struct Case {
        const char* reply;
        const char* third;
        const char* logged;
    } cases[] = {
        {"127.0.0.7\n", "127.0.0.7", "The web service names the lobby server 127.0.0.7"},
        {"1.2.3", "127.0.0.8", "Unexpected error returned from get IP script: [5] [1.2.3]"},
        {"127.0.a.b", "127.0.0.8", "Invalid server address returned: [9] [127.0.a.b]"},
        {"127.0.0.127.0.0.1", "127.0.0.8", "Unexpected error returned from get IP script: [17]"},
    };
    ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, m_lobby_port, "127.0.0.8", web.Url("")));
    for (const Case& c : cases) {
        reply = c.reply;
        MpLobbyDriverOptions o = Options("Di", 104);
        o.server_address = "127.0.0.9";
        MpLobbyDriver d(o);
        ResetLogForTest();
        LoginOnce(&d);
        EXPECT_EQ(d.LoginResult(), 0);
        EXPECT_STREQ(d.Info()->server_address, "127.0.0.8") << c.reply;
        d.Run([&](MpSystem*) {
            EXPECT_TRUE(LogContains(c.logged)) << c.reply;
            std::vector<std::string> tried;
            for (const std::string& m : LoggedMessages()) {
                if (m.find("> Connecting to ") != std::string::npos) tried.push_back(m);
            }
            ASSERT_EQ(tried.size(), 3u) << c.reply;
            EXPECT_NE(tried[0].find("127.0.0.9:"), std::string::npos);
            EXPECT_NE(tried[1].find("127.0.0.8:"), std::string::npos);
            EXPECT_NE(tried[2].find(std::string(c.third) + ":"), std::string::npos) << c.reply;
        });
    }
}

TEST_F(MpLobbyLoginTest, LogoutFormsSendOrKeepWhatTheyShould) {
    const EngUInt16 uid = 88;
    ScriptedServer server(m_lobby_port, [&](const Bytes& m) -> std::vector<Bytes> {
        if (m[0] == MPL_INIT_REQUEST) return {InitResponse(uid)};
        if (m[0] == MPL_LOGIN_V6) return {Head(MPL_LOGIN_ACCEPTED, 9, uid)};
        if (m[0] == MPL_LIST_V6) return {EmptyList()};
        return {};
    });
    struct Case {
        const char* form;
        bool sends_logout;
        bool keeps_host;
    } cases[] = {{"player", false, false}, {"host start", true, true}, {"joiner start", false, false}};
    for (const Case& c : cases) {
        MpLobbyDriverOptions o = Options("Ed", uid);
        o.answer_wait_ms = 3000;
        ResetLogForTest();
        MpLobbyDriver d(o);
        ASSERT_EQ(LoginOnce(&d), "");
        ENetHost* host = nullptr;
        d.Run([&](MpSystem* s) {
            host = s->GetHost();
            if (std::string(c.form) == "player") s->ControlLogoutUser();
            if (std::string(c.form) == "host start") s->ControlLogoutUserForMpGameStart(0, 1);
            if (std::string(c.form) == "joiner start") s->ControlLogoutUserForMpGameStart(1, 1);
            EXPECT_EQ(s->GetHost(), nullptr) << c.form;
            EXPECT_EQ(s->GetUserInfo(0), nullptr) << c.form;
        });
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(d.HasEvent("logged_out", "")) << c.form;
        // Only the player's own logout is heard.
        EXPECT_EQ(d.HasEvent("sound", "1"), std::string(c.form) == "player") << c.form;
        // The LOGOUT goes out just before the disconnection; enet on the server's side may drop it when both
        // arrive in one service call, so the client's own line tells that it went.
        bool logged = false;
        d.Run([&](MpSystem*) { logged = LogContains("> LOGOUT sent"); });
        EXPECT_EQ(logged, c.sends_logout) << c.form;
        // The kept host still holds the game port.
        ENetAddress a = {ENET_HOST_ANY, o.port};
        ENetHost* probe = enet_host_create(&a, 1, 1, 0, 0);
        EXPECT_EQ(probe == nullptr, c.keeps_host) << c.form;
        if (probe) enet_host_destroy(probe);
        if (c.keeps_host) enet_host_destroy(host);
    }
}

TEST_F(MpLobbyLoginTest, TheServersLogoutLogsTheClientOutAndItLogsInAgain) {
    WebServiceProcess web;
    StartWebWithAccount(&web, "Flo", "flo@example.org");
    if (HasFatalFailure()) return;
    MpLobbyTestServer server;
    ASSERT_TRUE(server.Start(m_dir, m_lobby_port,
                             nlohmann::json({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}}).dump()));
    auto account_room = [&](MpLobbyDriverOptions o) {
        o.game_type = MPS_GAME_COMPETITIVE;
        o.answer_wait_ms = 3000;
        EXPECT_EQ(1, Account_GetSessionId(o.session));
        return o;
    };
    MpLobbyDriver d(account_room(Options("Flo", 105)));
    ASSERT_EQ(LoginOnce(&d), "");
    EngUInt16 first = 0;
    d.Run([&](MpSystem* s) { first = s->GetTableId(); });
    // A second login of the same account, proven by its session, replaces the first: the server sends it LOGOUT_V3.
    MpLobbyDriver other(account_room(Options("Flo", 105)));
    ASSERT_EQ(LoginOnce(&other), "");
    ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] { return d.Count("logged_in") >= 2; }, 10));
    EngUInt16 second = 0;
    d.Run([&](MpSystem* s) {
        second = s->GetTableId();
        EXPECT_TRUE(LogContains("Received LOGOUT from QvServer"));
    });
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
    other.Stop();
    Account_ForgetSession();
}

TEST_F(MpLobbyLoginTest, KeepAlivesHoldTheSessionAndASilentServerMeansANewLoginWithBackOff) {
    MpLobbyTestServer server;
    ASSERT_TRUE(server.Start(m_dir, m_lobby_port, R"({"keep_alive_seconds": 0.2})"));
    MpLobbyDriverOptions o = Options("Gus", 106);
    o.log_level = 2;  // each keep-alive received is logged
    MpLobbyDriver d(o);
    ASSERT_EQ(LoginOnce(&d), "");
    // The server's keep-alives are answered and keep the watch quiet across the client's clock jumps: after each
    // jump the next jump waits for keep-alives read on the new clock.
    for (int i = 0; i < 3; i++) {
        int seen = 0;
        d.Run([&](MpSystem*) { seen = CountLogged("Received KEEP_ALIVE from QvServer"); });
        d.AdvanceClock(20);
        ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] {
            int now_seen = 0;
            d.Run([&](MpSystem*) { now_seen = CountLogged("Received KEEP_ALIVE from QvServer"); });
            return now_seen >= seen + 2;
        }, 10)) << "no keep-alive after clock jump " << i;
    }
    EXPECT_EQ(d.Count("logged_in"), 1);
    d.Run([&](MpSystem*) { EXPECT_TRUE(LogContains("Sending players details")); });

    kill(server.Process().Pid(), SIGSTOP);
    d.AdvanceClock(36);
    // The watch logs out; the new login finds no server and backs off 2 s, then 4 s.
    ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] {
        double due = 0;
        d.Run([&](MpSystem* s) { due = s->GetReloginDueTime(); });
        return due > 0;
    }, 10));
    double wait1 = 0, wait2 = 0;
    d.Run([&](MpSystem* s) { wait1 = s->GetReloginDueTime() - s->Now(); });
    EXPECT_GT(wait1, 1.0);
    EXPECT_LE(wait1, 2.0);
    d.AdvanceClock(2.1);
    ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] {
        d.Run([&](MpSystem* s) { wait2 = s->GetReloginDueTime() - s->Now(); });
        return wait2 > 2.0;
    }, 10));
    EXPECT_LE(wait2, 4.0);
    // Waiting, the client tries nothing.
    int attempts = 0;
    d.Run([&](MpSystem*) { attempts = CountLogged("> Logging in as Gus"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    d.Run([&](MpSystem*) { EXPECT_EQ(CountLogged("> Logging in as Gus"), attempts); });

    kill(server.Process().Pid(), SIGCONT);
    d.AdvanceClock(4.1);
    ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] { return d.Count("logged_in") >= 2; }, 10));
    d.Run([&](MpSystem* s) {
        EXPECT_EQ(s->GetReloginDueTime(), 0);
        EXPECT_EQ(s->GetState(), MPS_STATE_IDLE);
        EXPECT_TRUE(LogContains("Logging out as no messages from server"));
    });
}

}  // namespace
