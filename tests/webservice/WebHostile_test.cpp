// Hostile requests to the real davave-web on SQLite and PostgreSQL, as tables of (request, expected answer) run
// in order against one service: reports of games the lobby server never started, replays, outsiders, the server
// key, sign-in floods from one address and from many, oversized bodies and headers, lengths given twice, uploads
// without a session, 8-bit texts, tournaments without a session, sessions across a restart and a second service on
// the store, ratings moved by two services at once, silent and trickling connections, and HTTPS for clients that
// verify it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "EngBase32.h"
#include "EngEncryption.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "HttpTestServer.h"
#include "LoopbackHttp.h"
#include "TempHome.h"
#include "WaitFor.h"
#include "EngZlib.h"
#include "WebLimits.h"
#include "WebRatedGames.h"
#include "WebReports.h"
#include "WebServiceProcess.h"
#include "WebStore.h"
#include "WebTours.h"

namespace {

const char kServerKey[] = "a-shared-lobby-key";
const char kReportKey[] = "KTR_WX_482";

std::string Code(const std::string& text, const char* key) {
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(key, text.c_str(), (EngUInt32)text.size() + 1, 0);
    std::string out = coded ? coded : "";
    EngFree(coded, 0, nullptr);
    return out;
}

// A coded game report of the type over the names, the first placed best.
std::string Report(int game_type, const std::vector<std::string>& names) {
    nlohmann::ordered_json j = {{"vr", 1.1}, {"pr", "Davave"}, {"rn", "Room"}, {"gt", game_type}, {"ru", "r"}};
    for (size_t i = 0; i < names.size(); i++) {
        const std::string n = std::to_string(i + 1);
        j["u" + n] = names[i];
        j["s" + n] = (int)i * 10;
        j["c" + n] = 1;
    }
    return Code(j.dump(), kReportKey);
}

// How many of the connections the service has closed (or never opened), waiting at most ms for them all.
int CountClosed(const std::vector<int>& socks, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int closed = 0;
    for (int sock : socks) {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd p = {sock, POLLIN, 0};
        char byte;
        closed += sock < 0 || (poll(&p, 1, (int)std::max(0LL, left)) > 0 && recv(sock, &byte, 1, MSG_DONTWAIT) <= 0);
    }
    return closed;
}

// Loopback address number i of a crowd, 127.0.0.10 onwards.
std::string CrowdAddress(int i) { return "127.0.0." + std::to_string(10 + i); }

// One request as a hostile client sends it, and the answer the service must give (a trailing '*' takes any end).
struct Request {
    std::string method = "GET";
    std::string path;
    std::string body;
    httplib::Headers headers;
};
// One row of a table: what a hostile client does, the answer it gets, and the answer it must get.
struct Case {
    const char* what;
    std::function<std::string()> answer;
    std::string expected;
};

class WebHostileTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        bool skipped = false;
        const nlohmann::json config = {
            {"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"ServerKey", kServerKey}};
        if (!web.Start(GetParam(), config, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
        for (const char* name : {"Ann", "Bob", "Cyd", "Zed"}) {
            std::string session;
            ASSERT_EQ("Y", web.Register(name, std::string(name) + "@example.org", "pass!word", &session));
            sessions[name] = session;
            ids[name] = web.AccountOf(session, name);
            ASSERT_GT(ids[name], 0) << name;
        }
    }
    // The answer to a request: its body, or "<status>" when it is not 200.
    std::string Send(const Request& r) {
        auto reply = r.method == "POST" ? web.Client().Post(r.path.c_str(), r.headers, r.body, "text/plain")
                                        : web.Client().Get(r.path.c_str(), r.headers);
        if (!reply) return "<no reply>";
        return reply->status == 200 ? reply->body : "<" + std::to_string(reply->status) + ">";
    }
    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const std::string answer = c.answer();
            const std::string& e = c.expected;
            if (!e.empty() && e.back() == '*') {
                EXPECT_EQ(e.substr(0, e.size() - 1), answer.substr(0, e.size() - 1)) << c.what;
            } else {
                EXPECT_EQ(e, answer) << c.what;
            }
        }
    }
    // The lobby server's word that a game started, sent with the key; the answer.
    std::string Start(const std::string& key, const std::string& form) {
        Request r;
        r.method = "POST";
        r.path = "/cgi-bin/network/RatedGameStart.cgi";
        r.body = form;
        if (!key.empty()) r.headers.emplace("X-Davave-Server-Key", key);
        return Send(r);
    }
    std::string Accounts(const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ",") + std::to_string(ids[n]);
        return list;
    }
    // A game report sent in the session of the named player (none for ""); the answer.
    std::string Submit(const std::string& as, const std::string& body) {
        Request r;
        r.method = "POST";
        r.path = "/cgi-bin/network/SubmitGameIG.cgi";
        r.body = body;
        if (!as.empty()) r.headers.emplace("Cookie", "DVSESSION=" + sessions[as]);
        return Send(r);
    }
    // The service's store, opened beside it.
    std::unique_ptr<WebStore> OpenStore() {
        std::unique_ptr<WebStore> store = GetParam() == "sqlite" ? WebStoreMakeSqlite() : WebStoreMakePostgres();
        std::string why;
        EXPECT_TRUE(store->Open(web.Config()[GetParam() == "sqlite" ? "sqlite_path" : "postgresql"].get<std::string>(),
                                &why))
            << why;
        return store;
    }
    // The first column of a query's last row in the service's store; "<none>" without rows.
    std::string Stored(const char* sql) {
        WebRows rows;
        std::string why;
        if (!OpenStore()->Run(sql, {}, &rows, &why)) return "<" + why + ">";
        return rows.empty() || rows.back().empty() ? "<none>" : rows.back()[0];
    }
    // A sign-in to the named account with the password, from the address; the answer, waited for as long as the
    // game waits (15 s).
    std::string SignIn(const std::string& name, const std::string& password, const std::string& from) {
        return LoopbackRequest(web.Port(),
                               LoopbackHead("GET /cgi-bin/network/AccountsLogin.cgi?ac=2&un=" + WebCodedForTest(name) +
                                                "&ph=" + WebPasswordHashForTest(password, "abYZ"),
                                            ""),
                               from.c_str(), 15000);
    }
    void Restart(const nlohmann::json& config) {
        web.Stop();
        std::string why;
        bool skipped = false;
        ASSERT_TRUE(web.Start(GetParam(), config, &why, &skipped)) << why;
    }
    WebServiceProcess web;
    std::map<std::string, std::string> sessions;
    std::map<std::string, long long> ids;
};

TEST_P(WebHostileTest, RatedReportsCountOnlyForGamesTheLobbyStarted) {
    const std::string game = "gid=match-1&acc=" + Accounts({"Ann", "Bob"});
    Run({
        {"a start without the key", [&] { return Start("", game); }, "N key"},
        {"a start with a wrong key", [&] { return Start("a-shared-lobby-kex", game); }, "N key"},
        {"a start with the key's start", [&] { return Start("a-shared", game); }, "N key"},
        {"a game id with a path in it", [&] { return Start(kServerKey, "gid=../x&acc=" + Accounts({"Ann", "Bob"})); },
         "N bad game id"},
        {"a game id too long", [&] { return Start(kServerKey, "gid=" + std::string(65, 'a') + "&acc=1,2"); },
         "N bad game id"},
        {"one player", [&] { return Start(kServerKey, "gid=solo&acc=" + Accounts({"Ann"})); }, "N bad accounts"},
        {"a player twice", [&] { return Start(kServerKey, "gid=twice&acc=" + Accounts({"Ann", "Ann"})); },
         "N bad accounts"},
        {"an account that does not exist",
         [&] { return Start(kServerKey, "gid=ghost&acc=" + Accounts({"Ann"}) + ",999999"); }, "N unknown account"},
        {"a report before any start", [&] { return Submit("Ann", Report(2, {"Ann", "Bob"})); }, "N"},
        {"the lobby's start", [&] { return Start(kServerKey, game); }, "Y"},
        {"the same game started again", [&] { return Start(kServerKey, game); }, "N game exists"},
        {"an outsider's report of it", [&] { return Submit("Zed", Report(2, {"Ann", "Bob"})); }, "N"},
        {"a report with an invented name", [&] { return Submit("Ann", Report(2, {"Ann", "Bob", "Ghost"})); }, "N"},
        {"a report naming another player", [&] { return Submit("Ann", Report(2, {"Ann", "Cyd"})); }, "N"},
        {"a report without a session", [&] { return Submit("", Report(2, {"Ann", "Bob"})); }, "N"},
        {"the players' report", [&] { return Submit("Bob", Report(2, {"Bob", "Ann"})); }, "Y 1516 1484"},
        {"the report replayed", [&] { return Submit("Bob", Report(2, {"Bob", "Ann"})); }, "N"},
        {"the report replayed by the other player", [&] { return Submit("Ann", Report(2, {"Bob", "Ann"})); }, "N"},
        {"the next game of the same players",
         [&] { return Start(kServerKey, "gid=match-2&acc=" + Accounts({"Bob", "Ann"})); }, "Y"},
        {"its report moves on from the stored ratings", [&] { return Submit("Ann", Report(2, {"Bob", "Ann"})); },
         "Y 1531 1469"},
    });
}

// The first report of a started game is taken at once (the host's, as the game sends it); another player's report
// of the same game that disagrees takes it back, so that neither decides alone: the game counts for nobody and
// the next one starts from the ratings of before. A report that agrees changes nothing.
TEST_P(WebHostileTest, AFirstReportDoesNotDecideAloneWhenAnotherPlayerDisagrees) {
    auto game = [&](const char* gid) { return Start(kServerKey, std::string("gid=") + gid + "&acc=" + Accounts({"Ann", "Bob"})); };
    Run({
        {"the lobby's start", [&] { return game("disputed-1"); }, "Y"},
        {"the host's report", [&] { return Submit("Ann", Report(2, {"Ann", "Bob"})); }, "Y 1516 1484"},
        {"the host's report sent again", [&] { return Submit("Ann", Report(2, {"Ann", "Bob"})); }, "N"},
        {"the other player's report, which places it best", [&] { return Submit("Bob", Report(2, {"Bob", "Ann"})); },
         "N"},
        {"the next game", [&] { return game("disputed-2"); }, "Y"},
        {"its report starts from the ratings of before", [&] { return Submit("Ann", Report(2, {"Ann", "Bob"})); },
         "Y 1516 1484"},
        {"the other player's report, which agrees", [&] { return Submit("Bob", Report(2, {"Ann", "Bob"})); }, "N"},
        {"the third game", [&] { return game("disputed-3"); }, "Y"},
        {"its report moves on from the second", [&] { return Submit("Ann", Report(2, {"Ann", "Bob"})); },
         "Y 1531 1469"},
        {"the voided game disputed again", [&] { return Submit("Ann", Report(2, {"Bob", "Ann"})); }, "N"},
    });
}

TEST_P(WebHostileTest, EightBitTextsAreKeptOnEitherStoreAsEachPathCarriesThem) {
    // A chat report is the game's 8-bit (ISO 8859-1) text itself.
    const std::string chat = "#VER:1.000#PR:Davave#RO:Caf\xe9#GT:2#UN1:Zo\xeb_#P_0_#T_d\xe9j\xe0 vu##";
    // A game report is JSON from the game's JSON writer, which writes its 8-bit texts as UTF-8: here a room whose
    // name is typed "CafÃ©" and names with accents.
    json::Object written = json::Object::object();
    written["vr"] = 1.1;
    written["pr"] = "Davave";
    written["rn"] = "Caf\xc3\xa9";
    written["gt"] = 10;
    written["ru"] = "r";
    written["u1"] = "Zo\xeb";
    written["s1"] = 1;
    written["c1"] = 1;
    written["u2"] = "Ren\xe9" "e";
    written["s2"] = 2;
    written["c2"] = 1;
    char* text = EngJsonWriteObjectToString(written);
    ASSERT_TRUE(text);
    const std::string game = text;
    EngFree(text, 0, nullptr);
    // The same report with the texts as 8-bit bytes, as the game never writes it.
    const std::string eight_bit = "{\"vr\":1.1,\"pr\":\"Davave\",\"rn\":\"Caf\xc3\xa9\",\"gt\":10,\"ru\":\"r\","
                                  "\"u1\":\"Zo\xeb\",\"s1\":1,\"c1\":1,\"u2\":\"Ren\xe9" "e\",\"s2\":2,\"c2\":1}";
    Run({
        {"a chat report in 8-bit text",
         [&] {
             Request r;
             r.path = "/cgi-bin/network/SubmitChatTexts.cgi?c=" + Code(chat, "PLM_HVD_73");
             r.headers.emplace("Cookie", "DVSESSION=" + sessions["Ann"]);
             return Send(r);
         },
         "Y"},
        {"its text kept in UTF-8", [&] { return Stored("SELECT report FROM chat_reports"); },
         "#VER:1.000#PR:Davave#RO:Caf\xc3\xa9#GT:2#UN1:Zo\xc3\xab_#P_0_#T_d\xc3\xa9j\xc3\xa0 vu##"},
        {"a game report as the game writes it", [&] { return Submit("Ann", Code(game, kReportKey)); }, "Y"},
        {"its room kept as typed", [&] { return Stored("SELECT room FROM game_reports"); }, "Caf\xc3\x83\xc2\xa9"},
        {"its names kept as typed", [&] { return Stored("SELECT entries FROM game_reports"); },
         "[{\"c\":1,\"s\":1,\"u\":\"Zo\xc3\xab\"},{\"c\":1,\"s\":2,\"u\":\"Ren\xc3\xa9" "e\"}]"},
        // Its bytes are no UTF-8, which the game's reports are: read as another coding they would be a guess.
        {"a game report in 8-bit text", [&] { return Submit("Ann", Code(eight_bit, kReportKey)); }, "N"},
        {"nothing kept of it", [&] { return Stored("SELECT COUNT(*) FROM game_reports"); }, "1"},
    });
}

TEST_P(WebHostileTest, EachPathReadsABodyOfItsOwnSizeAndAHeadOfBoundedLines) {
    const int port = web.Port();
    std::string many, some;
    for (int i = 0; i < 200; i++) many += "X-Filler-" + std::to_string(i) + ": x\r\n";
    for (int i = 0; i < 40; i++) some += "X-Filler-" + std::to_string(i) + ": x\r\n";
    const std::string report = Report(10, {"Ann", "Bob"});
    const std::string cookie = "Cookie: DVSESSION=" + sessions["Ann"] + "\r\n";
    const std::string report_head = "POST /cgi-bin/network/SubmitGameIG.cgi";
    auto raw = [port](const std::string& bytes) { return [port, bytes] { return LoopbackRequest(port, bytes); }; };
    Run({
        // A refused body is never sent: the service answers from the head alone.
        {"a 20 MiB game report announced", raw(LoopbackHead(report_head, "Content-Length: 20971520\r\n")), "<413>"},
        {"a game report the size of a picture upload", raw(LoopbackHead(report_head, "Content-Length: 100000\r\n")), "<413>"},
        {"a game report in chunks", raw(LoopbackHead(report_head, "Transfer-Encoding: chunked\r\n")), "<411>"},
        {"a length that is no number", raw(LoopbackHead(report_head, "Content-Length: 12x\r\n")), "<400>"},
        {"two hundred header lines", raw(LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", many)), "<400>"},
        {"a header line of 20 KiB",
         raw(LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", "X-Long: " + std::string(20000, 'x') + "\r\n")), "<400>"},
        {"forty header lines are served", raw(LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", some)), "127.0.0.1"},
        {"a game report of its own size is taken",
         raw(LoopbackHead(report_head, cookie + "Content-Length: " + std::to_string(report.size()) + "\r\n") + report), "Y"},
        // Two readers of one request could take two bodies from it.
        {"a game report with its length given twice",
         raw(LoopbackHead(report_head, cookie + "Content-Length: " + std::to_string(report.size()) + "\r\nContent-Length: " +
                                   std::to_string(report.size()) + "\r\n") +
             report),
         "<400>"},
        {"a game report with two lengths",
         raw(LoopbackHead(report_head, cookie + "Content-Length: " + std::to_string(report.size()) +
                                   "\r\nContent-Length: 0\r\n") +
             report),
         "<400>"},
        // An upload's session is checked before its megabytes are read: these bodies are never sent.
        {"a deck upload of 28 MB without a session",
         raw(LoopbackHead("POST /cgi-bin/common/decks/UploadDeck.cgi", "Content-Length: 28000000\r\n")), "X AUTH"},
        {"a picture upload of 2 MB without a session",
         raw(LoopbackHead("POST /cgi-bin/network/UploadAvatarIG.cgi", "Content-Length: 2000000\r\n")), "X AUTH"},
        {"a deck upload in a session is read",
         raw(LoopbackHead("POST /cgi-bin/common/decks/UploadDeck.cgi", cookie + "Content-Length: 10\r\n") + "not a deck"),
         "X BDDK"},
    });
}

TEST_P(WebHostileTest, SignInsAreBoundedPerAddressAndPerAccountInSlidingWindows) {
    web.Stop();
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start(GetParam(),
                          {{"scrypt_log_n", 4}, {"register_attempts", 2}, {"mail_attempts", 2}, {"account_attempts", 3},
                           {"address_attempts", 12}},
                          &why, &skipped))
        << why;
    auto script = [&](const std::string& query, const char* from = "127.0.0.1") {
        return LoopbackRequest(web.Port(), LoopbackHead("GET /cgi-bin/network/AccountsLogin.cgi?" + query, ""), from);
    };
    auto registration = [&](const std::string& name) {
        return script("ac=1&un=" + WebCodedForTest(name) + "&ph=" + WebPasswordHashForTest("pass!word", "abYZ") +
                      "&em=" + WebCodedForTest(name + "@example.org") + "&cc=NL");
    };
    auto sign_in = [&](const std::string& password, const char* from) {
        return script("ac=2&un=" + WebCodedForTest("Ann") + "&ph=" + WebPasswordHashForTest(password, "abYZ"), from);
    };
    Run({
        {"a registration", [&] { return registration("Ann"); }, "Y"},
        {"a second from the address", [&] { return registration("Bob"); }, "Y"},
        {"a third from the address", [&] { return registration("Cyd"); }, "X NODB"},
        {"an account's name asked by its e-mail without its session",
         [&] { return script("ac=5&em=" + WebCodedForTest("Ann@example.org")); }, "X AUTH"},
        {"an activation mail", [&] { return script("ac=3&un=" + WebCodedForTest("Ann")); }, "Y"},
        {"a second activation mail", [&] { return script("ac=3&un=" + WebCodedForTest("Ann")); }, "Y"},
        {"a third activation mail", [&] { return script("ac=3&un=" + WebCodedForTest("Ann")); }, "X NODB"},
        {"a wrong password", [&] { return sign_in("wrong", "127.0.0.1"); }, "X PWBD"},
        {"a second wrong password", [&] { return sign_in("wrong", "127.0.0.1"); }, "X PWBD"},
        {"a third wrong password", [&] { return sign_in("wrong", "127.0.0.1"); }, "X PWBD"},
        // The lock is the answer, as for every limit: the password is not checked, and not said to be wrong.
        {"the right password from that address", [&] { return sign_in("pass!word", "127.0.0.1"); }, "X NODB"},
        {"the right password from another address", [&] { return sign_in("pass!word", "127.0.0.2"); }, "Y 0"},
    });
    // One address asking the status again and again has its allowance, then nothing.
    for (int i = 0; i < 12; i++) EXPECT_EQ("Y 0", script("ac=6&un=" + WebCodedForTest("Bob"), "127.0.0.4")) << i;
    EXPECT_EQ("X NODB", script("ac=6&un=" + WebCodedForTest("Bob"), "127.0.0.4"));
    EXPECT_EQ("Y 0", script("ac=6&un=" + WebCodedForTest("Bob"), "127.0.0.5"));
}

TEST_P(WebHostileTest, TournamentsAreCreatedInASessionWithinAnAllowanceAndKeepTheirPasswordsAsAccountsDo) {
    web.Stop();
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start(GetParam(), {{"scrypt_log_n", 4}, {"tour_creations", 2}}, &why, &skipped)) << why;
    std::map<std::string, std::string> own;
    for (const char* name : {"Ann", "Bob"}) {
        ASSERT_EQ("Y", web.Register(name, std::string(name) + "@example.org", "pass!word", &own[name]));
    }
    auto create = [&](const std::string& name, const std::string& as) {
        auto coded = [](const std::string& text) {
            return std::string(EngCodedData("PlonTourKeyQ", text.c_str()).GetText());
        };
        Request r;
        r.path = "/networking/ToursMain.php?fn=1&pn=" + coded("Davave") + "&tt=2&re=2&se=" + coded("111") +
                 "&tn=" + coded(name) + "&pa=" + coded("Secret") + "&d1=" + coded("") + "&d2=" + coded("");
        if (!as.empty()) r.headers.emplace("Cookie", "DVSESSION=" + own[as]);
        return Send(r);
    };
    Run({
        {"a tournament without a session", [&] { return create("Nobody's", ""); }, "X AUTH"},
        {"a tournament with a forged session", [&] {
             own["forged"] = std::string(32, 'f');
             return create("Forged", "forged");
         }, "X AUTH"},
        {"a tournament", [&] { return create("Friday", "Ann"); }, "Y 1"},
        {"a second one", [&] { return create("Saturday", "Ann"); }, "Y 2"},
        {"a third one from the same account", [&] { return create("Sunday", "Ann"); }, "X LIMIT"},
        {"one from another account", [&] { return create("Sunday", "Bob"); }, "Y 3"},
    });
    // The stored password is the accounts' scrypt, at the accounts' costs.
    std::unique_ptr<WebStore> store = OpenStore();
    WebRows rows_kept;
    ASSERT_TRUE(
        store->Run("SELECT pw_salt, pw_hash, pw_n, pw_r, pw_p FROM tournaments ORDER BY id", {}, &rows_kept, &why));
    ASSERT_EQ(3u, rows_kept.size());
    for (const std::vector<std::string>& t : rows_kept) {
        EXPECT_EQ("16", t[2]);
        EXPECT_TRUE(WebTourPasswordMatches("Secret", t[0], t[1], atoll(t[2].c_str()), atoi(t[3].c_str()),
                                           atoi(t[4].c_str())));
        EXPECT_FALSE(WebTourPasswordMatches("Secreu", t[0], t[1], atoll(t[2].c_str()), atoi(t[3].c_str()),
                                            atoi(t[4].c_str())));
    }
}

TEST_P(WebHostileTest, SessionsOutliveARestartAndServeASecondServiceOnTheStore) {
    std::string why;
    ASSERT_TRUE(web.Restart(&why)) << why;
    WebServiceProcess second;
    ASSERT_TRUE(second.StartSharing(web, &why)) << why;
    auto check = [&](WebServiceProcess* on, const std::string& name, const std::string& session) {
        Request r;
        r.path = "/cgi-bin/network/CheckSession.cgi?s=" + session + "&un=" + WebCodedForTest(name);
        auto reply = on->Client().Get(r.path.c_str());
        return reply && reply->status == 200 ? reply->body : "<no reply>";
    };
    // A sign-in on the second service opens a session the first one knows.
    auto signed_in = second.Client().Get(("/cgi-bin/network/AccountsLogin.cgi?ac=2&un=" + WebCodedForTest("Cyd") +
                                          "&ph=" + WebPasswordHashForTest("pass!word", "abYZ"))
                                             .c_str());
    ASSERT_TRUE(signed_in);
    ASSERT_EQ("Y 0", signed_in->body);
    const std::string cookie = signed_in->get_header_value("Set-Cookie");
    const std::string cyd = cookie.substr(cookie.find('=') + 1, 32);
    const std::string game = "gid=shared-1&acc=" + Accounts({"Ann", "Bob"});
    auto report_to = [&](WebServiceProcess* on, const std::string& as) {
        auto r = on->Client().Post("/cgi-bin/network/SubmitGameIG.cgi", {{"Cookie", "DVSESSION=" + sessions[as]}},
                                   Report(2, {"Ann", "Bob"}), "text/plain");
        return r && r->status == 200 ? r->body : "<no reply>";
    };
    Run({
        {"a session of before the restart", [&] { return check(&web, "Ann", sessions["Ann"]); }, "Y"},
        {"the same session on the second service", [&] { return check(&second, "Ann", sessions["Ann"]); }, "Y"},
        {"the second service's session on the first", [&] { return check(&web, "Cyd", cyd); }, "Y"},
        {"a session under another name", [&] { return check(&second, "Bob", cyd); }, "N"},
        {"the lobby's start on the first service", [&] { return Start(kServerKey, game); }, "Y"},
        {"the report to the second service", [&] { return report_to(&second, "Ann"); }, "Y 1516 1484"},
        {"the report replayed to the first", [&] { return report_to(&web, "Bob"); }, "N"},
        {"the report replayed to the second", [&] { return report_to(&second, "Ann"); }, "N"},
    });
    // The store keeps digests of session ids, never the ids.
    if (GetParam() == "sqlite") {
        std::ifstream in(web.Dir() + "/web.sqlite", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        for (const auto& s : sessions) EXPECT_EQ(std::string::npos, bytes.find(s.second)) << s.first;
        EXPECT_EQ(std::string::npos, bytes.find(cyd));
    }
}

// Connections that send the first part of their request at once and trickle the rest in, one byte at a time, from
// a thread of their own: each is cut by the service (closed, with or without an answer) or, when its whole request
// arrives, answered.
class TricklingClients {
public:
    // Each request as (sent at once, trickled).
    typedef std::pair<std::string, std::string> Parts;
    TricklingClients(int port, const std::vector<Parts>& requests, double gap_seconds) {
        for (const Parts& r : requests) {
            Trickle t;
            t.bytes = r.first + r.second;
            t.fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = {};
            a.sin_family = AF_INET;
            a.sin_port = htons((uint16_t)port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (t.fd < 0 || connect(t.fd, (sockaddr*)&a, sizeof(a)) != 0 ||
                send(t.fd, r.first.data(), r.first.size(), MSG_NOSIGNAL) != (ssize_t)r.first.size()) {
                t.ended = true;
            }
            t.at = r.first.size();
            m_trickles.push_back(t);
        }
        m_thread = std::thread([this, gap_seconds] { Run(gap_seconds); });
    }
    ~TricklingClients() {
        m_stop = true;
        m_thread.join();
        for (const Trickle& t : m_trickles) {
            if (t.fd >= 0) close(t.fd);
        }
    }
    // Whether every connection has ended: cut, or answered and closed.
    bool AllEnded() {
        std::lock_guard<std::mutex> hold(m_mutex);
        for (const Trickle& t : m_trickles) {
            if (!t.ended) return false;
        }
        return true;
    }
    // What the service wrote to the connection before it ended.
    std::string Received(size_t i) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_trickles[i].in;
    }
    size_t Sent(size_t i) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_trickles[i].at;
    }

private:
    struct Trickle {
        std::string bytes, in;
        size_t at = 0;
        int fd = -1;
        bool ended = false;
    };
    void Run(double gap_seconds) {
        while (!m_stop) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                for (Trickle& t : m_trickles) {
                    if (t.ended) continue;
                    if (t.at < t.bytes.size() && send(t.fd, t.bytes.data() + t.at, 1, MSG_NOSIGNAL) == 1) t.at++;
                    char buffer[4096];
                    ssize_t n;
                    while ((n = recv(t.fd, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) t.in.append(buffer, (size_t)n);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) t.ended = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(gap_seconds));
        }
    }
    std::vector<Trickle> m_trickles;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_P(WebHostileTest, ConnectionsThatTrickleTheirRequestInAreCutAndOthersStillServed) {
    web.Stop();
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start(GetParam(), {{"scrypt_log_n", 4}, {"head_ms", 1000}, {"body_ms", 1000}}, &why, &skipped))
        << why;
    // Trickled a byte every 50 ms, each would take over 20 s to arrive.
    const TricklingClients::Parts get = {"", LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", "X-Slow: " + std::string(400, 's') + "\r\n")};
    const TricklingClients::Parts post = {LoopbackHead("POST /cgi-bin/network/SubmitGameIG.cgi", "Content-Length: 2000\r\n"),
                                          std::string(2000, 'x')};
    // More trickling heads than the service has connection threads, and bodies.
    std::vector<TricklingClients::Parts> requests(12, get);
    for (int i = 0; i < 4; i++) requests.push_back(post);
    TricklingClients slow(web.Port(), requests, 0.05);
    // An honest request is served while they trickle, and once their time is up they are all cut.
    EXPECT_EQ(LoopbackRequest(web.Port(), LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", "")), "127.0.0.1");
    EXPECT_TRUE(WaitFor([&] { return slow.AllEnded(); }, 30)) << web.Output();
    for (size_t i = 0; i < requests.size(); i++) {
        EXPECT_LT(slow.Sent(i), requests[i].first.size() + requests[i].second.size()) << i;
        EXPECT_EQ(slow.Received(i).find("127.0.0.1"), std::string::npos) << i;
    }
    for (const char* part : {"head", "body"}) {
        const std::string line = std::string("Request refused: its ") + part + " did not arrive within 1000 ms.";
        EXPECT_TRUE(WaitFor([&] { return web.Output().find(line) != std::string::npos; }, 10)) << web.Output();
    }
    // A short request in pieces, well within the time, is answered.
    TricklingClients quick(web.Port(), {{"", LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", "")}}, 0.005);
    ASSERT_TRUE(WaitFor([&] { return quick.AllEnded(); }, 30));
    EXPECT_NE(quick.Received(0).find("\r\n\r\n127.0.0.1"), std::string::npos) << quick.Received(0);
}

TEST_P(WebHostileTest, GuessesAtOneAccountFromManyAddressesLockItEverywhere) {
    // Each address stays within its own allowance of wrong passwords for the account (10).
    Run({
        {"300 wrong passwords at Ann from 30 addresses, 10 each: the ones checked",
         [&] {
             int checked = 0;
             for (int a = 0; a < 30; a++) {
                 for (int k = 0; k < 10; k++) checked += SignIn("Ann", "guess" + std::to_string(k), CrowdAddress(a)) == "X PWBD";
             }
             return std::to_string(checked);
         },
         "50"},
        {"Ann's right password from an address new to her", [&] { return SignIn("Ann", "pass!word", "127.0.0.2"); },
         "X NODB"},
        {"Bob's right password meanwhile", [&] { return SignIn("Bob", "pass!word", "127.0.0.2"); }, "Y 0"},
    });
    EXPECT_NE(web.Output().find("too many attempts from all addresses"), std::string::npos) << web.Output();
}

TEST_P(WebHostileTest, AnHonestSignInGoesAheadOfWrongPasswordsFromManyAddresses) {
    // One password key at a time: the sign-ins wait for their turns.
    ASSERT_NO_FATAL_FAILURE(Restart({{"scrypt_log_n", 4}, {"scrypt_in_flight", 1}}));
    for (int v = 0; v < 4; v++) {
        const std::string name = "Victim " + std::to_string(v);
        ASSERT_EQ("Y", web.Register(name, "victim" + std::to_string(v) + "@example.org", "pass!word", nullptr));
    }
    ASSERT_EQ("Y", web.Register("Honest", "honest@example.org", "pass!word", nullptr));
    // An account whose key costs 64 MB and a while (made by a service of that cost on the store): a sign-in to it
    // holds the one turn long enough for the others to queue up behind it.
    {
        WebServiceProcess costly;
        std::string why;
        ASSERT_TRUE(costly.StartSharing(web, &why, {{"scrypt_log_n", 16}})) << why;
        costly.Client().set_read_timeout(15);
        ASSERT_EQ("Y", costly.Register("Slow", "slow@example.org", "pass!word", nullptr));
    }
    // 40 addresses send a wrong password each at one of the four accounts, within every allowance. The honest
    // player signed in once before, rightly; an address that did so twice is to take the costly key's second turn.
    const int kGuessers = 40;
    std::vector<std::string> guesses(2 * kGuessers);
    std::atomic<int> order{0};
    std::vector<int> guess_answered(kGuessers, 0);
    auto guess_round = [&](int round) {
        std::vector<std::thread> guessers;
        for (int i = 0; i < kGuessers; i++) {
            guessers.emplace_back([&, round, i] {
                guesses[(size_t)(round * kGuessers + i)] =
                    SignIn("Victim " + std::to_string(i % 4), "guess" + std::to_string(round), CrowdAddress(i));
                guess_answered[(size_t)i] = ++order;
            });
        }
        return guessers;
    };
    for (std::thread& t : guess_round(0)) t.join();
    ASSERT_EQ("Y 0", SignIn("Honest", "pass!word", "127.0.0.2"));
    for (int i = 0; i < 2; i++) ASSERT_EQ("Y 0", SignIn("Honest", "pass!word", "127.0.0.5"));
    // While a costly sign-in holds the turn, each address sends one more guess, the address that signed in twice
    // asks the costly key again and the honest sign-in comes. Its turn is next (its address weighs least of those
    // that do not guess); the second costly key's after it keeps the guesses from being answered before the honest
    // one is seen to be.
    std::string slow[2];
    const double before_mb = web.ResidentMb();
    std::thread first_slow([&] { slow[0] = SignIn("Slow", "guess", "127.0.0.4"); });
    EXPECT_TRUE(WaitFor([&] { return web.ResidentMb() > before_mb + 32; })) << "the costly key never started";
    order = 0;
    std::vector<std::thread> second = guess_round(1);
    std::thread second_slow([&] { slow[1] = SignIn("Slow", "guess", "127.0.0.5"); });
    const std::string honest = SignIn("Honest", "pass!word", "127.0.0.2");
    const int honest_answered = ++order;
    for (std::thread& t : second) t.join();
    first_slow.join();
    second_slow.join();
    int wrong = 0, ahead = 0;
    for (const std::string& g : guesses) wrong += g == "X PWBD";
    for (int at : guess_answered) ahead += at < honest_answered;
    Run({
        {"the costly sign-ins", [&] { return slow[0] + ", " + slow[1]; }, "X PWBD, X PWBD"},
        {"the honest sign-in among the second guesses", [&] { return honest; }, "Y 0"},
        {"second guesses answered before it", [&] { return std::to_string(ahead); }, "0"},
        {"the guesses' answers: each checked in its turn, none refused for waiting",
         [&] { return std::to_string(wrong) + " X PWBD"; }, "80 X PWBD"},
    });
}

TEST_P(WebHostileTest, SilentConnectionsHoldNoServingThreadAndAreBoundedPerAddress) {
    // Each silent connection would hold a serving thread for a whole head time.
    ASSERT_NO_FATAL_FAILURE(Restart({{"scrypt_log_n", 4}, {"head_ms", 30000}}));
    const int port = web.Port();
    std::vector<int> crowd, one_address;
    Run({
        {"200 silent connections from 40 addresses", [&] {
             for (int i = 0; i < 200; i++) crowd.push_back(LoopbackConnect(port, CrowdAddress(i % 40).c_str()));
             return std::to_string(std::count_if(crowd.begin(), crowd.end(), [](int c) { return c >= 0; })) + " open";
         }, "200 open"},
        {"64 more from one address: those past its bound are closed at once", [&] {
             for (int i = 0; i < 64; i++) one_address.push_back(LoopbackConnect(port, "127.0.0.3"));
             std::this_thread::sleep_for(std::chrono::milliseconds(200));
             return std::to_string(CountClosed(one_address, 0)) + " closed";
         }, "32 closed"},
        {"an honest request meanwhile",
         [&] { return LoopbackRequest(port, LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", ""), "127.0.0.2"); }, "127.0.0.2"},
        {"the silent ones closed once their first bytes are late", [&] {
             std::vector<int> all = crowd;
             all.insert(all.end(), one_address.begin(), one_address.end());
             return std::to_string(all.size() - CountClosed(all, 10000)) + " open";
         }, "0 open"},
    });
    for (int c : crowd) close(c);
    for (int c : one_address) close(c);
}

TEST_P(WebHostileTest, ReportsOfOnePlayerAtOnceOnTwoServicesEachMoveHerRatingOn) {
    WebServiceProcess second;
    std::string why;
    ASSERT_TRUE(second.StartSharing(web, &why)) << why;
    // Ann won two rated games the lobby started, against Bob and against Cyd.
    ASSERT_EQ("Y", web.StartRatedGame(kServerKey, "duel-bob", {ids["Ann"], ids["Bob"]}));
    ASSERT_EQ("Y", web.StartRatedGame(kServerKey, "duel-cyd", {ids["Ann"], ids["Cyd"]}));
    // Their reports reach the two services at the same moment. The ratings are held against writes (reads go on)
    // until both services wait: each has read whatever it reads before it writes, and neither has written.
    std::unique_ptr<WebStore> gate = OpenStore();
    const bool postgresql = GetParam() == "postgresql";
    ASSERT_TRUE(gate->Run(postgresql ? "BEGIN" : "BEGIN IMMEDIATE", {}, nullptr, &why)) << why;
    if (postgresql) ASSERT_TRUE(gate->Run("LOCK TABLE account_ratings IN SHARE MODE", {}, nullptr, &why)) << why;
    std::string replies[2];
    std::thread reporters[2];
    const char* const rivals[2] = {"Bob", "Cyd"};
    for (int i = 0; i < 2; i++) {
        reporters[i] = std::thread([&, i] {
            httplib::Client client((i ? second : web).BaseAddress());
            auto r = client.Post("/cgi-bin/network/SubmitGameIG.cgi", {{"Cookie", "DVSESSION=" + sessions["Ann"]}},
                                 Report(2, {"Ann", rivals[i]}), "text/plain");
            replies[i] = r && r->status == 200 ? r->body : "<no reply>";
        });
    }
    // PostgreSQL shows both services waiting; SQLite's wait (a busy store) is not seen, and is short.
    if (postgresql) {
        // Watched from a connection of its own: within the gate's transaction the server's activity view would
        // stay as it first read it.
        std::unique_ptr<WebStore> watch = OpenStore();
        EXPECT_TRUE(WaitFor([&] {
            WebRows rows;
            std::string ignored;
            // The server's own workers (autovacuum) may wait on the table too: only clients count.
            return watch->Run("SELECT COUNT(DISTINCT l.pid) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation"
                              " JOIN pg_stat_activity a ON a.pid = l.pid WHERE NOT l.granted"
                              " AND c.relname = 'account_ratings' AND a.backend_type = 'client backend'",
                              {}, &rows, &ignored) &&
                   !rows.empty() && atoi(rows[0][0].c_str()) >= 2;
        }));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(gate->Run("COMMIT", {}, nullptr, &why)) << why;
    for (std::thread& t : reporters) t.join();
    // Each win moves Ann's rating on from the one before, whichever came first.
    std::vector<WebReportEntry> entries(2);
    entries[1].score = 10;
    int ann = WEB_START_RATING;
    for (int i = 0; i < 2; i++) ann = WebEloUpdate({ann, WEB_START_RATING}, entries)[0];
    const std::vector<int> next = WebEloUpdate({ann, WEB_START_RATING}, entries);
    Run({
        {"two reports of Ann's games at once, one on each service",
         [&] { return replies[0].substr(0, 2) + "/" + replies[1].substr(0, 2); }, "Y /Y "},
        {"her next game's report moves on from both",
         [&] {
             return web.StartRatedGame(kServerKey, "duel-zed", {ids["Ann"], ids["Zed"]}) == "Y"
                        ? Submit("Ann", Report(2, {"Ann", "Zed"}))
                        : "<not started>";
         },
         "Y " + std::to_string(next[0]) + " " + std::to_string(next[1])},
    });
}

INSTANTIATE_TEST_SUITE_P(Storage, WebHostileTest, ::testing::Values("sqlite", "postgresql"));

// The service over HTTPS with a certificate of its own (a test CA's): clients that check it are served, clients
// that do not trust it or do not speak TLS get nothing.
class WebTlsTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        dir = MakeTempDir("webtls");
        ASSERT_TRUE(MakeSelfSignedCertificate(dir, &cert, &key));
        std::string why;
        bool skipped = false;
        const nlohmann::json config = {{"scrypt_log_n", 4}, {"tls_certificate", cert}, {"tls_key", key}};
        if (!web.Start(GetParam(), config, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
    }
    void TearDown() override {
        web.Stop();
        RemoveTree(dir);
    }
    // The service started again with a head time of its own.
    void RestartWithHeadTime(int head_ms) {
        web.Stop();
        std::string why;
        bool skipped = false;
        ASSERT_TRUE(web.Start(GetParam(),
                              {{"scrypt_log_n", 4}, {"tls_certificate", cert}, {"tls_key", key}, {"head_ms", head_ms}},
                              &why, &skipped))
            << why;
    }
    std::string dir, cert, key;
    WebServiceProcess web;
};

TEST_P(WebTlsTest, HttpsIsServedOnlyToClientsThatVerifyTheCertificate) {
    EXPECT_EQ(0u, web.BaseAddress().find("https://"));
    auto trusted = web.Client().Get("/cgi-bin/common/GetIPAddress.cgi");
    ASSERT_TRUE(trusted) << web.Output();
    EXPECT_EQ("127.0.0.1", trusted->body);
    EXPECT_EQ("Y", web.Register("Ann", "ann@example.org", "pass!word", nullptr));
    // Verification stays on: a client with only the system's authorities refuses the service's certificate.
    httplib::Client untrusting(web.BaseAddress());
    untrusting.enable_server_certificate_verification(true);
    untrusting.set_connection_timeout(5);
    EXPECT_FALSE(untrusting.Get("/cgi-bin/common/GetIPAddress.cgi"));
    EXPECT_EQ("<no reply>", LoopbackRequest(web.Port(), LoopbackHead("GET /cgi-bin/common/GetIPAddress.cgi", "")));
}

TEST_P(WebTlsTest, AHandshakeTrickledInIsCutAndOthersStillServed) {
    ASSERT_NO_FATAL_FAILURE(RestartWithHeadTime(1000));
    // A handshake record's header announcing 256 bytes, which then come a byte every 50 ms.
    const TricklingClients::Parts hello = {std::string("\x16\x03\x01\x01\x00", 5), std::string(256, '\x01')};
    TricklingClients slow(web.Port(), std::vector<TricklingClients::Parts>(12, hello), 0.05);
    auto served = web.Client().Get("/cgi-bin/common/GetIPAddress.cgi");
    ASSERT_TRUE(served) << web.Output();
    EXPECT_EQ("127.0.0.1", served->body);
    EXPECT_TRUE(WaitFor([&] { return slow.AllEnded(); }, 8)) << web.Output();
    for (size_t i = 0; i < 12; i++) EXPECT_LT(slow.Sent(i), 5u + 256u) << i;
    EXPECT_TRUE(WaitFor([&] { return web.Output().find("A TLS handshake did not end within 1000 ms.") != std::string::npos; }, 10))
        << web.Output();
}

TEST_P(WebTlsTest, AnHonestHandshakeIsServedBesideSilentConnections) {
    // Each silent connection would hold a serving thread for a whole head time, its handshake's too.
    ASSERT_NO_FATAL_FAILURE(RestartWithHeadTime(30000));
    std::vector<int> silent;
    for (int i = 0; i < 64; i++) silent.push_back(LoopbackConnect(web.Port(), CrowdAddress(i % 8).c_str()));
    web.Client().set_connection_timeout(5);
    web.Client().set_read_timeout(5);
    auto served = web.Client().Get("/cgi-bin/common/GetIPAddress.cgi");
    EXPECT_TRUE(served) << web.Output();
    if (served) EXPECT_EQ("127.0.0.1", served->body);
    for (int c : silent) close(c);
}

INSTANTIATE_TEST_SUITE_P(Storage, WebTlsTest, ::testing::Values("sqlite", "postgresql"));

TEST(WebLimitsTest, AnAllowanceSlidesWithTheWindow) {
    WebSlidingLimit limit(3, 10.0);
    // A fixed window would start afresh at 10 and let three more through at once.
    const struct {
        double at;
        bool allowed;
    } uses[] = {{0, true}, {8, true}, {9, true}, {9.5, false}, {10, true}, {10.5, false}, {17.9, false}, {18, true},
                {19, true}};
    for (const auto& u : uses) EXPECT_EQ(u.allowed, limit.Allow("10.0.0.1", u.at)) << u.at;
    EXPECT_TRUE(limit.Allow("10.0.0.2", 9.5));
    // Failures counted apart from the check: the allowance is what is left.
    WebSlidingLimit failures(2, 60.0);
    EXPECT_TRUE(failures.Left("a", 0));
    failures.Count("a", 1);
    failures.Count("a", 2);
    EXPECT_FALSE(failures.Left("a", 3));
    EXPECT_TRUE(failures.Left("b", 3));
    EXPECT_TRUE(failures.Left("a", 61.5));
    // Many keys: the table is swept of the idle ones and the live ones keep their uses.
    for (int i = 0; i < 5000; i++) limit.Allow("k" + std::to_string(i), 19.5);
    EXPECT_FALSE(limit.Allow("10.0.0.1", 19.6)) << "the live key lost its uses";
}

TEST(WebLimitsTest, CostlyWorkWaitsForASlotAndGivesUpInTimeOrWhenClosed) {
    WebWorkSlots slots(1);
    {
        const WebWorkSlot first(&slots, "10.0.0.1", 0);
        ASSERT_TRUE(first.Held());
        const WebWorkSlot second(&slots, "10.0.0.2", 20);
        EXPECT_FALSE(second.Held());
    }
    const WebWorkSlot again(&slots, "10.0.0.2", 0);
    EXPECT_TRUE(again.Held());
    // A stopping service ends the waits, however long they were meant to be.
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slots.Close();
    });
    const WebWorkSlot waiting(&slots, "10.0.0.3", 600000);
    closer.join();
    EXPECT_FALSE(waiting.Held());
}

TEST(WebLimitsTest, TurnsGoFirstToTheKeysThatHoldAndHadTheFewest) {
    // Keys never seen go first among those that hold nothing, or (where new keys wait, as at password keys) after
    // the known ones that were not charged, and before those that were.
    const struct {
        bool new_keys_wait;
        std::vector<std::string> order;
    } rows[] = {
        {false, {"new", "newer", "rare", "busy", "abuser", "hold"}},
        {true, {"rare", "busy", "new", "newer", "abuser", "hold"}},
    };
    for (const auto& row : rows) {
        WebFairTurns turns(60.0, row.new_keys_wait);
        // Turns taken and ended before: "busy" three at 90 s, "rare" one at 20 s, "abuser" one at 95 s, for which
        // it was charged five turns more.
        for (const auto& past : std::vector<std::pair<const char*, double>>{
                 {"busy", 90}, {"busy", 90}, {"busy", 90}, {"rare", 20}, {"abuser", 95}}) {
            turns.End(turns.Start(turns.Wait(past.first), past.second));
        }
        turns.Charge("abuser", 5, 95);
        // "hold" has a turn running; then all ask at 100 s, in this order.
        const std::string holding = turns.Start(turns.Wait("hold"), 100);
        for (const char* key : {"hold", "abuser", "busy", "rare", "new", "newer"}) turns.Wait(key);
        std::vector<std::string> order;
        while (unsigned long long next = turns.Next(100)) order.push_back(turns.Start(next, 100));
        EXPECT_EQ(row.order, order) << row.new_keys_wait;
        turns.End(holding);
        EXPECT_EQ(0u, turns.Waiting());
    }
    // A key that signed in a dozen times lately weighs more than one charged once, long ago: it is no less known
    // to be honest, and goes first.
    WebFairTurns turns(60.0, true);
    for (int i = 0; i < 12; i++) turns.End(turns.Start(turns.Wait("player"), 99));
    turns.End(turns.Start(turns.Wait("guesser"), 60));
    turns.Charge("guesser", 1, 60);
    turns.Wait("guesser");
    turns.Wait("player");
    EXPECT_EQ("player", turns.Start(turns.Next(100), 100));
    EXPECT_EQ("guesser", turns.Start(turns.Next(100), 100));
    // A waiter that gives up is no one's turn.
    turns.Leave(turns.Wait("gone"));
    EXPECT_EQ(0u, turns.Next(100));
    // Keys whose turns have faded are forgotten as the table grows.
    for (int i = 0; i < 3000; i++) turns.End(turns.Start(turns.Wait("old" + std::to_string(i)), 100));
    for (int i = 0; i < 2000; i++) turns.End(turns.Start(turns.Wait("late" + std::to_string(i)), 10000));
    EXPECT_LT(turns.Keys(), 3000u);
}

TEST(WebTourPasswordTest, RowsKeptBeforeTheScryptStayReadable) {
    // A row of before: one SHA-256 of salt and password, costs 0.
    const std::string salt = "00112233445566778899aabbccddeeff", both = salt + "Secret";
    unsigned char digest[ENG_SHA256_SIZE];
    ASSERT_TRUE(EngEncryptionGetSha256(both.data(), (EngUInt32)both.size(), digest));
    char hex[2 * ENG_SHA256_SIZE + 1];
    for (int i = 0; i < ENG_SHA256_SIZE; i++) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_TRUE(WebTourPasswordMatches("Secret", salt, hex, 0, 0, 0));
    EXPECT_FALSE(WebTourPasswordMatches("secret", salt, hex, 0, 0, 0));
    EXPECT_FALSE(WebTourPasswordMatches("Secret", salt, std::string(hex).substr(2), 0, 0, 0));
}

TEST(WebTextTest, EightBitTextBecomesUtf8AndUtf8IsToldApart) {
    EXPECT_EQ("Caf\xc3\xa9 \xc3\xbf", WebLatin1ToUtf8("Caf\xe9 \xff"));
    EXPECT_EQ("plain", WebLatin1ToUtf8("plain"));
    const struct {
        const char* text;
        bool utf8;
    } rows[] = {{"plain", true},          {"Caf\xc3\xa9", true},  {"\xe2\x82\xac", true}, {"\xf0\x9f\x82\xa1", true},
                {"Caf\xe9", false},       {"\xc3", false},        {"\xc0\xaf", false},     {"\xe0\x80\xaf", false},
                {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"\x80", false}};
    for (const auto& r : rows) EXPECT_EQ(r.utf8, WebIsUtf8(r.text)) << r.text;
}

TEST(WebRatedStartTest, TheLobbysFormIsCheckedFieldByField) {
    struct Row {
        const char* body;
        bool ok;
        size_t accounts;
    } rows[] = {
        {"gid=G-1&acc=4,7", true, 2},
        {"acc=4%2C7%2C9&gid=abc", true, 3},
        {"gid=G-1&acc=4,7&gid=G-2", false, 0},
        {"gid=G 1&acc=4,7", false, 0},
        {"gid=&acc=4,7", false, 0},
        {"gid=G&acc=4,,7", false, 0},
        {"gid=G&acc=04,7", false, 0},
        {"gid=G&acc=4,-7", false, 0},
        {"gid=G&acc=4,7,", false, 0},
        {"gid=G&acc=1,2,3,4,5,6,7,8,9,10,11,12", false, 0},
        {"gid=G&acc=1234567890123456789,2", false, 0},
        {"gid=G&acc=4,7%", false, 0},
        {"gid=G", false, 0},
    };
    for (const Row& r : rows) {
        WebRatedStart start;
        std::string why;
        EXPECT_EQ(r.ok, WebDecodeRatedStart(r.body, &start, &why)) << r.body;
        if (r.ok) { EXPECT_EQ(r.accounts, start.accounts.size()) << r.body; }
    }
    EXPECT_TRUE(WebServerKeyMatches("key", "key"));
    EXPECT_FALSE(WebServerKeyMatches("", ""));
    EXPECT_FALSE(WebServerKeyMatches("key", "ke"));
    EXPECT_FALSE(WebServerKeyMatches("key", "key "));
}

}  // namespace
