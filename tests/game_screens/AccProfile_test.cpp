// The account profile screen against the real web service: the details, the level with its counts and the
// recent games after an update, verifying with the re-sent activation mail, the way to the change of details
// and disconnecting; and the percentage, date and e-mail cells as tables.
#include "AccProfileControl.h"
#include "AccountScreensFixture.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "MWinTabPanel.h"
#include "UserGameLink.h"

namespace {

using account_screens::AccountScreensTest;

// Checks the profile screen's cells and buttons, first as static formatting functions fed from
// tables, then on the live screen with a player signed in. The fixture can replace the game link
// so that the screen finds a network game going on, posts finished games to the web service, and
// reads cells straight from the control's fill callbacks. The order matters: games are reported
// before the update button fetches them, and the link is set before the screen opens. The replaced
// link lives outside the fixture, so TearDown puts the saved one back.
TEST(AccProfileCellsTest, PercentagesDatesAndEmailsAreWrittenAsTheTableShowsThem) {
    // A total of 0 gives the bare number, since there is nothing to divide by; otherwise the share
    // has one decimal, so 1 of 3 is 33.33 and shows as 33.3%.
    struct Percent {
        unsigned value, total;
        const char* text;
    } percents[] = {{3, 10, "3 (30.0%)"}, {5, 10, "5 (50.0%)"}, {2, 10, "2 (20.0%)"}, {0, 0, "0"}, {7, 0, "7"},
                    {1, 3, "1 (33.3%)"}};
    for (const Percent& p : percents) {
        char out[48];
        AccProfileCC::SetupRankingsRetString(p.value, p.total, out, sizeof(out));
        EXPECT_STREQ(p.text, out);
    }
    // The year is left out when it equals the given one, and otherwise shown as its last two
    // digits without a leading zero, so 2009 ends in 9. The us flag puts the month first. Text
    // that is no full date comes back unchanged.
    struct Date {
        const char* stored;
        int year;
        char us;
        const char* text;
    } dates[] = {{"2013-04-05", 2013, 0, "5/4"},     {"2013-04-05", 2013, 1, "4/5"}, {"2013-04-05", 2014, 0, "5/4/13"},
                 {"2009-12-31", 2014, 1, "12/31/9"}, {"yesterday", 2014, 0, "yesterday"}, {"2014-7", 2014, 0, "2014-7"}};
    for (const Date& d : dates) {
        char out[48];
        AccProfileCC::FormatDate(d.stored, d.year, d.us, out, sizeof(out));
        EXPECT_STREQ(d.text, out) << d.stored;
    }
    // Layout 0 keeps all 40 characters; 1 and 3 keep 13 and add three dots, 16 in all, and 2 keeps
    // 17 for a total of 20.
    const char* forty = "a.very.long.address.of.forty@example.org";
    ASSERT_EQ(40u, strlen(forty));
    struct Email {
        int layout;
        const char* text;
    } emails[] = {{0, forty}, {1, "a.very.long.a..."}, {2, "a.very.long.addre..."}, {3, "a.very.long.a..."}};
    for (const Email& e : emails) {
        char out[100];
        AccProfileCC::CutEmail(forty, e.layout, out, sizeof(out));
        EXPECT_STREQ(e.text, out) << e.layout;
    }
}

class AccProfileTest : public AccountScreensTest {
protected:
    void TearDown() override {
        // Only a test that called PlayNetwork has a link to restore; without that call link_ was
        // never filled.
        if (saved_link_) UserSetGameLink(&link_);
        AccountScreensTest::TearDown();
    }
    // Network play in "Main Room" at the given game type, as the lobby would set it.
    void PlayNetwork(int game_type) {
        // Call this at most once in a test: a second call would save the replaced link as the one
        // to restore.
        link_ = *UserGetGameLink();
        saved_link_ = true;
        UserGameLink playing = link_;
        // Static, because the lambda below captures nothing and so can only reach the type through
        // a static member.
        network_type = game_type;
        playing.network_game_type = [](Game*, char* room) {
            if (room) snprintf(room, 64, "Main Room");
            return network_type;
        };
        UserSetGameLink(&playing);
    }
    // Submits one finished game: entry i becomes the keys u, s and c with the number i + 1, so the
    // first entry's name is u1 and its score s1. The coded text includes its terminating zero,
    // hence size + 1. A reply that starts with "Y " means the service took the game.
    void Report(const std::vector<std::pair<std::string, int>>& entries) {
        nlohmann::ordered_json j = {{"vr", 2.7}, {"pr", "Davave"}, {"rn", "Main Room"}, {"gt", 2}, {"ru", "r"}};
        for (size_t i = 0; i < entries.size(); i++) {
            const std::string n = std::to_string(i + 1);
            j["u" + n] = entries[i].first;
            j["s" + n] = entries[i].second;
            j["c" + n] = 1;
        }
        const std::string text = j.dump();
        char* coded = EngZlibEncryptCompressAndEncodeToBase64Data("KTR_WX_482", text.c_str(),
                                                                  (EngUInt32)text.size() + 1, 0);
        auto r = web_.Client().Post("/cgi-bin/network/SubmitGameIG.cgi", coded, "text/plain");
        EngFree(coded, 0, nullptr);
        ASSERT_TRUE(r && r->body.compare(0, 2, "Y ") == 0);
    }
    MWinTabPanel* Table(const char* id) { return (MWinTabPanel*)Control("AccProfile", id); }
    std::string Cell(const char* table, int row, int column) {
        AccProfileCC* cc = Accounts()->GetProfileCC();
        const std::string t = table;
        // Any name other than Info and Rankings reads the games table, and a null cell becomes an
        // empty string so that it can be compared.
        const char* s = t == "Info" ? cc->FillInfoCB(row, column)
                                    : (t == "Rankings" ? cc->FillRankingsCB(row, column) : cc->FillGamesCB(row, column));
        return s ? s : "";
    }

    static int network_type;
    UserGameLink link_;
    bool saved_link_ = false;
};
int AccProfileTest::network_type = -1;

TEST_F(AccProfileTest, TheDetailsLevelAndRecentGamesShowAndVerifyResendsTheMail) {
    // Ten games: Ann wins three, loses two and places between in five.
    RegisterAnn(nullptr);
    ASSERT_TRUE(web_.SeedAccounts({"Bob", "Cyd", "Dee"}));
    for (int g = 0; g < 10; g++) {
        if (g < 3) Report({{"Ann Lee", 10}, {"Bob", 40}, {"Cyd", 60}, {"Dee", 90}});
        else if (g < 5) Report({{"Bob", 10}, {"Cyd", 40}, {"Dee", 60}, {"Ann Lee", 90}});
        else Report({{"Bob", 10}, {"Ann Lee", 40}, {"Cyd", 60}, {"Dee", 90}});
    }
    // Drops the mail sent at registration, so the address found in the outbox later must come from
    // the re-sent one.
    web_.TakeOutbox();
    SignInThroughScreen("Ann Lee", "Secret42");
    ASSERT_TRUE(game_->GetUser()->IsLoaded()) << PopupText();
    mwin_->PopupTurnOff();
    Account* account = game_->GetUser()->GetAccount(1);
    PlayNetwork(2);
    ASSERT_EQ(1, account->SetCurrentRoomAndGameType("Main Room", 2));
    UserScreensGoto(mwin_, ACC_SCREEN_PROFILE, nullptr);
    ASSERT_EQ(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());

    EXPECT_EQ("Name:", Cell("Info", 0, 0));
    EXPECT_EQ("Ann Lee", Cell("Info", 0, 1));
    EXPECT_EQ("ann@example.org", Cell("Info", 1, 1));
    EXPECT_EQ("Netherlands", Cell("Info", 2, 1));
    EXPECT_EQ("Your Level (Competitive)", std::string(Control("AccProfile", "RankingBg")->GetTextP()));
    EXPECT_TRUE(Control("AccProfile", "RankingsUpdate")->IsEnabled());

    Press("AccProfile", "RankingsUpdate");
    // The press has fetched the figures by the time it returns, so the cells are read without a
    // further tick. Rows 1 to 4 hold the games played, won, placed between and lost: 3 + 5 + 2 =
    // 10.
    EXPECT_EQ("10", Cell("Rankings", 1, 1));
    EXPECT_EQ("3 (30.0%)", Cell("Rankings", 2, 1));
    EXPECT_EQ("5 (50.0%)", Cell("Rankings", 3, 1));
    EXPECT_EQ("2 (20.0%)", Cell("Rankings", 4, 1));
    EXPECT_GT(atoi(Cell("Rankings", 0, 1).c_str()), 0);
    ASSERT_EQ(10, Table("Games")->GetNumRows());
    EXPECT_EQ("Date", Cell("Games", -1, 0));
    int ann_first = 0;
    for (int row = 0; row < 10; row++) {
        if (Cell("Games", row, 1) == "Ann Lee") {
            ann_first++;
            EXPECT_EQ("10", Cell("Games", row, 2));
            // Names and scores alternate from column 1, so the fourth player's name is in column 1
            // + 2 * 3 = 7; Dee is last in the games Ann wins.
            EXPECT_EQ("Dee", Cell("Games", row, 7));
        }
    }
    EXPECT_EQ(3, ann_first);
    // Today's games show day and month.
    EXPECT_EQ(std::string::npos, Cell("Games", 0, 0).find('-')) << Cell("Games", 0, 0);

    // Not verified yet: Verify asks the service and offers the mail again.
    ASSERT_TRUE(Control("AccProfile", "Verify")->IsShown());
    Press("AccProfile", "Verify");
    ASSERT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(0u, PopupText().find("An email was sent to you when you registered")) << PopupText();
    PressPopup("OK");
    EXPECT_EQ("The activation email was re-sent.", TakeNotice());
    EXPECT_NE(std::string::npos, web_.TakeOutbox().find("ann@example.org"));
    mwin_->PopupTurnOff();
    Draw();
}

TEST_F(AccProfileTest, ChangeLeadsToTheDetailsAndDisconnectLeavesTheProfile) {
    RegisterAnn(nullptr);
    SignInThroughScreen("Ann Lee", "Secret42");
    ASSERT_TRUE(game_->GetUser()->IsLoaded()) << PopupText();
    mwin_->PopupTurnOff();
    UserScreensGoto(mwin_, ACC_SCREEN_PROFILE, nullptr);
    // Without network play there is no level to update.
    EXPECT_EQ("Your Level", std::string(Control("AccProfile", "RankingBg")->GetTextP()));
    EXPECT_FALSE(Control("AccProfile", "RankingsUpdate")->IsEnabled());
    EXPECT_EQ("(Not logged in)", Cell("Rankings", 0, 0));
    Press("AccProfile", "Change");
    ASSERT_EQ(ACC_SCREEN_REGISTER, mwin_->GetCurrentScreen());
    EXPECT_TRUE(Accounts()->GetRegCC()->IsChangeMode());
    PressBack("AccReg");
    ASSERT_EQ(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());
    Press("AccProfile", "Disconnect");
    EXPECT_EQ("This will limit some of the game's features.\n\nContinue?", PopupText());
    PressPopup("OK");
    EXPECT_FALSE(game_->GetUser()->GetAccount(1)->IsConnected());
    EXPECT_NE(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());
    // A disconnected account shows no details.
    UserScreensGoto(mwin_, ACC_SCREEN_PROFILE, nullptr);
    EXPECT_EQ("( Not Connected. )", Cell("Info", 0, 0));
    Press("AccProfile", "Change");
    EXPECT_EQ("Connect or Register first", PopupText());
    Draw();
}

// The account activated through its mail after the player signed in: the profile learns it from the service when
// it opens, and offers no Verify (nor needs a new sign-in for it).
TEST_F(AccProfileTest, AnAccountActivatedSinceTheSignInOffersNoVerify) {
    RegisterAnn(nullptr);
    SignInThroughScreen("Ann Lee", "Secret42");
    ASSERT_TRUE(game_->GetUser()->IsLoaded()) << PopupText();
    mwin_->PopupTurnOff();
    Account* account = game_->GetUser()->GetAccount(1);
    // The record still holds what the sign-in brought. The same Account is read again at the end,
    // so opening the profile has to update it in place.
    ASSERT_EQ(0, account->GetRecord()->verified);
    UserScreensGoto(mwin_, ACC_SCREEN_PROFILE, nullptr);
    ASSERT_EQ(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());
    EXPECT_TRUE(Control("AccProfile", "Verify")->IsShown()) << "not activated yet";
    PressBack("AccProfile");
    // The link of the activation mail, opened in the player's browser.
    const std::string mail = web_.TakeOutbox();
    const std::string marker = "Activate.cgi?t=";
    const size_t at = mail.find(marker);
    ASSERT_NE(std::string::npos, at) << mail;
    // The token is the 32 characters that follow the marker in the mail.
    const std::string token = mail.substr(at + marker.size(), 32);
    auto r = web_.Client().Get(("/cgi-bin/network/Activate.cgi?t=" + token).c_str());
    ASSERT_TRUE(r && r->status == 200 && r->body == "Y") << (r ? r->body : "no answer");
    UserScreensGoto(mwin_, ACC_SCREEN_PROFILE, nullptr);
    ASSERT_EQ(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());
    EXPECT_FALSE(Control("AccProfile", "Verify")->IsShown());
    EXPECT_EQ(1, account->GetRecord()->verified);
    Draw();
}

}  // namespace
