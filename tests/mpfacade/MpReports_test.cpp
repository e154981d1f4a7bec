// The game and chat reports: the order of a report's entries, its text, the service's replies read into ratings,
// and reports of a rated game between real seats sent to the real davave-web, taken only in a player's session.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CurlInterface.h"
#include "EngFile.h"
#include "EngIndexedList.h"
#include "EngInternet.h"
#include "EngSettings.h"
#include "MpReports.h"
#include "MpTable.h"
#include "WebServiceProcess.h"

std::atomic<double> MpTable::s_now{0};

namespace {

struct Seat {
    const char* name;
    int score;
};

std::vector<std::string> SortedNames(const std::vector<Seat>& seats, char lower_first) {
    std::vector<MpReportEntry> e(seats.size());
    for (size_t i = 0; i < seats.size(); i++) {
        memset(&e[i], 0, sizeof(e[i]));
        snprintf(e[i].name, sizeof(e[i].name), "%s", seats[i].name);
        e[i].score = (EngInt16)seats[i].score;
    }
    MpGameReportSort(e.data(), (int)e.size(), lower_first);
    std::vector<std::string> out;
    for (const MpReportEntry& x : e) out.push_back(x.name);
    return out;
}

TEST(MpReportsTest, EntriesGoBestFirstAndEqualScoresByName) {
    const struct {
        std::vector<Seat> seats;
        char lower_first;
        std::vector<std::string> order;
    } cases[] = {
        {{{"Cy", 40}, {"Ann", 12}, {"Bob", 40}}, 1, {"Ann", "Bob", "Cy"}},
        {{{"Cy", 40}, {"Ann", 12}, {"Bob", 40}}, 0, {"Bob", "Cy", "Ann"}},
        // Names compare by bytes: capitals before small letters.
        {{{"b", 10}, {"B", 10}, {"z", 5}, {"a", 20}}, 1, {"z", "B", "b", "a"}},
        {{{"Dee", -3}, {"Eve", 0}}, 1, {"Dee", "Eve"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SortedNames(c.seats, c.lower_first), c.order);
}

TEST(MpReportsTest, TheReportTextNamesEverySortedEntryInOrder) {
    MpReportEntry e[2];
    memset(e, 0, sizeof(e));
    snprintf(e[0].name, sizeof(e[0].name), "Ann \"A\"");
    e[0].score = 12;
    e[0].completion = MP_REPORT_PLAYED;
    // A name that fills its field without an end still ends inside it.
    memset(e[1].name, 'x', sizeof(e[1].name));
    e[1].score = -4;
    e[1].completion = MP_REPORT_LEFT_BY_AGREEMENT;
    const MpGameReportHeader h = {"Davave", "Main Room", 3, "30110001200"};
    EXPECT_EQ(MpGameReportText(&h, e, 2),
              "{\"vr\":1.1,\"pr\":\"Davave\",\"rn\":\"Main Room\",\"gt\":3,\"ru\":\"30110001200\",\"u1\":\"Ann "
              "\\\"A\\\"\",\"s1\":12,\"c1\":1,\"u2\":\"" +
                  std::string(63, 'x') + "\",\"s2\":-4,\"c2\":2}");
    EXPECT_EQ(MpGameReportText(&h, e, 0), "");
}

TEST(MpReportsTest, RepliesAreReadIntoRatingsOrRefused) {
    const struct {
        const char* reply;
        int count;
        MpGameReportReply answer;
        std::vector<EngUInt16> ratings;
    } cases[] = {
        {"Y 1510 1490 1500", 3, MP_REPORT_RATINGS, {1510, 1490, 1500}},
        {"Y 1500 1501 1502 1503", 4, MP_REPORT_RATINGS, {1500, 1501, 1502, 1503}},
        {"Y", 3, MP_REPORT_NO_RATINGS, {}},
        {"Y 12", 2, MP_REPORT_NO_RATINGS, {}},
        {"Y 1510 1490", 3, MP_REPORT_NO_RATINGS, {}},
        {"Y 1510 x 1500", 3, MP_REPORT_NO_RATINGS, {}},
        {"Y 70000 1500", 2, MP_REPORT_NO_RATINGS, {}},
        // Five seats read no ratings at all.
        {"Y 1 2 3 4 5", 5, MP_REPORT_NO_RATINGS, {}},
        {"N", 3, MP_REPORT_REFUSED, {}},
        {"X BDDA", 3, MP_REPORT_REFUSED, {}},
        {"", 3, MP_REPORT_REFUSED, {}},
        {nullptr, 3, MP_REPORT_REFUSED, {}},
    };
    for (const auto& c : cases) {
        EngUInt16 r[MPPG_MAX_SEATS] = {0};
        EXPECT_EQ(c.answer, MpGameReportReadReply(c.reply, c.count, r)) << (c.reply ? c.reply : "null");
        for (size_t i = 0; i < c.ratings.size(); i++) EXPECT_EQ(c.ratings[i], r[i]) << c.reply;
    }
}

// Three people at a Casual table on loopback, and the web service they report to.
class MpReportsServiceTest : public ::testing::Test {
protected:
    // The key the lobby server tells the service of a started rated game with.
    static constexpr const char* kKey = "lobby-key";
    void SetUp() override {
        ASSERT_EQ(1, CurlInterface_InitCurl());
        EngInternetForgetCookies();
        std::string why;
        bool skipped = false;
        ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"ServerKey", kKey}},
                              &why, &skipped))
            << why;
        // Rated games are played by accounts.
        table.reset(new MpTable(
            3, MPPG_GAME_CASUAL, [](int, MpTestSeat* s) { s->has_account = true; }, true, {"Ann", "Bob", "Cy"}));
        ASSERT_TRUE(table->ready);
        const std::string file = table->home->Path() + "/settings.json";
        const std::string settings = "{\"WebServiceBaseAddress\": \"" + web.BaseAddress() + "\"}";
        ASSERT_EQ(1, EngFileWriteAtomically(file.c_str(), settings.data(), (EngUInt32)settings.size()));
        ASSERT_EQ(1, EngSettingsLoad(file.c_str()));
        ASSERT_TRUE(table->RunUntil([&] { return table->AllReadyToStart(); }));
        host = &table->seat[0]->control;
    }
    void TearDown() override {
        EngInternetForgetCookies();
        EngSettingsReset();
    }
    // Signs a player up through the program's HTTP client, which keeps the session cookie for the reports.
    void SignUp(const std::string& name) {
        CurlInterface client("Test", 0);
        const std::string args = "ac=1&un=" + WebCodedForTest(name) + "&ph=" + WebPasswordHashForTest("pw", "abYZ") +
                                 "&em=" + WebCodedForTest(name + "@example.org") + "&cc=NL";
        ASSERT_EQ(1, client.DownloadFromUrl((web.BaseAddress() + "/cgi-bin/network/AccountsLogin.cgi").c_str(),
                                            args.c_str(), 128, 1, 10, nullptr));
        ASSERT_STREQ("Y", client.GetDownloadedData());
    }
    // The account of the session the program's HTTP client holds.
    long long OwnAccount(const std::string& name) {
        char session[64] = "";
        if (!EngInternetGetCookie("DVSESSION", session, sizeof(session))) return 0;
        return web.AccountOf(session, name);
    }
    std::vector<int> Ratings() {
        std::vector<int> r;
        for (int s = 0; s < 3; s++) r.push_back(host->GetPlayerDetails((char)s)->rating);
        return r;
    }

    WebServiceProcess web;
    std::unique_ptr<MpTable> table;
    MpPreGameControl* host = nullptr;
};

TEST_F(MpReportsServiceTest, ARatedGameIsStoredInAPlayersSessionAndItsRatingsGoToTheSeats) {
    const EngInt16 scores[3] = {40, 12, 40};
    MpGameReportHeader h = {"Davave", "Main Room", MPPG_GAME_CASUAL, "30110001200"};
    const std::vector<int> before = Ratings();
    // No session, or the session of one who did not play: refused, and nothing changes.
    EXPECT_EQ(0, MpSubmitGameReport(host, &h, scores, 1));
    SignUp("Zed");
    EXPECT_EQ(0, MpSubmitGameReport(host, &h, scores, 1));
    EXPECT_EQ(before, Ratings());
    // Bob played: sorted Bob (12), Ann, Cy; Bob gains and the two 40s lose alike.
    EngInternetForgetCookies();
    SignUp("Bob");
    // A rated game counts once the lobby server has told the service that these accounts began it.
    std::vector<long long> seated;
    ASSERT_TRUE(web.SeedAccounts({"Ann", "Cy"}, &seated));
    const std::vector<long long> accounts = {seated[0], OwnAccount("Bob"), seated[1]};
    EXPECT_EQ(0, MpSubmitGameReport(host, &h, scores, 1));
    ASSERT_EQ("Y", web.StartRatedGame(kKey, "game-1", accounts));
    ASSERT_EQ(1, MpSubmitGameReport(host, &h, scores, 1)) << web.Output();
    std::vector<int> first = Ratings();
    EXPECT_GT(first[1], 1500);
    EXPECT_LT(first[0], 1500);
    EXPECT_EQ(first[0], first[2]);
    EXPECT_EQ(before[1], host->GetPlayerDetails(1)->prev_rating);
    // The next game continues from the stored ratings; its report sent again is refused.
    ASSERT_EQ("Y", web.StartRatedGame(kKey, "game-2", accounts));
    ASSERT_EQ(1, MpSubmitGameReport(host, &h, scores, 1));
    EXPECT_EQ(0, MpSubmitGameReport(host, &h, scores, 1));
    EXPECT_GT(Ratings()[1], first[1]);
    EXPECT_EQ(first[1], host->GetPlayerDetails(1)->prev_rating);
    // An unrated game is stored with "Y" alone: no rating moves.
    const std::vector<int> rated = Ratings();
    h.game_type = MPPG_GAME_PRIVATE;
    EXPECT_EQ(1, MpSubmitGameReport(host, &h, scores, 1));
    EXPECT_EQ(rated, Ratings());
}

TEST_F(MpReportsServiceTest, TheChatIsReportedOnceInASessionAndOnlyWhenPlayersSpoke) {
    EngIndexedList* texts = host->GetChatTexts();
    ASSERT_NE(nullptr, texts);
    // Only system lines: nothing to send, which succeeds even without a session.
    host->SendChatTextToAllPlayers(1, -1, -1, "Bob has won the game.");
    table->RunUntil([&] { return false; }, 10);
    const int system_lines = texts->GetNumEntries();
    EXPECT_EQ(1, MpSubmitChatReport(host, "Davave", "Main Room", MPPG_GAME_CASUAL, 1));
    for (int s : {1, 2}) table->seat[s]->control.SendChatTextToAllPlayers(0, -1, -1, "well played");
    ASSERT_TRUE(table->RunUntil([&] { return texts->GetNumEntries() >= system_lines + 2; }, 200));
    const int held = texts->GetNumEntries();
    // More texts asked for than the players wrote: nothing sent.
    EXPECT_EQ(1, MpSubmitChatReport(host, "Davave", "Main Room", MPPG_GAME_CASUAL, 3));
    EXPECT_EQ(held, texts->GetNumEntries());
    // Refused without a session: the texts stay for another try.
    EXPECT_EQ(0, MpSubmitChatReport(host, "Davave", "Main Room", MPPG_GAME_CASUAL, 1));
    EXPECT_EQ(held, texts->GetNumEntries());
    SignUp("Ann");
    EXPECT_EQ(1, MpSubmitChatReport(host, "Davave", "Main Room", MPPG_GAME_CASUAL, 1)) << web.Output();
    EXPECT_EQ(0, texts->GetNumEntries());
    // The players' words never reach the service's log.
    EXPECT_EQ(std::string::npos, web.Output().find("well played"));
}

}  // namespace
