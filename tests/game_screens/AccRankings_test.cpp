// The online rankings screen against the real web service seeded with 150 ranked players: the leaders and the
// player's stretch centred, row colours, sorting by a title click, the 120-second refresh on the engine clock,
// and replies that empty the table or fail; and the reply reader and the sort order as tables.
#include <algorithm>

#include "AccRankingsControl.h"
#include "AccountRankings.h"
#include "AccountScreensFixture.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "HttpTestServer.h"
#include "MWinTabPanel.h"

namespace {

using account_screens::AccountScreensTest;

// Tests the rankings from the reply text up to the drawn table. Code packs a JSON text in the
// coded form the web service exchanges, and serves both the games posted by Seed and the made-up
// replies. The rules tests feed rows, places and replies to the plain functions; the screen tests
// seed the service, sign in, open the screen and read the slot that the last fetch filled. Each
// kind of game has its own slot, and refreshing depends on eng_main_current_time, which the tests
// step by hand before a Tick.
std::string Code(const std::string& text, const char* key) {
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(key, text.c_str(), (EngUInt32)text.size() + 1, 0);
    std::string out = coded ? coded : "";
    EngFree(coded, 0, nullptr);
    return out;
}

const char kFailed[] =
    "Could not get the rankings.\n\nPlease check your internet connection or try again later.\n\nMore information "
    "may be available in the logs in the \"About\" section.";

AccRankingsRow Row(int position, const char* name, unsigned ranking, unsigned played, unsigned won, unsigned lost) {
    AccRankingsRow r;
    memset(&r, 0, sizeof(r));
    r.position = position;
    snprintf(r.name, sizeof(r.name), "%s", name);
    r.ranking = (EngUInt16)ranking;
    r.played = played;
    r.won = won;
    r.lost = lost;
    return r;
}

TEST(AccRankingsRulesTest, PlacedNeverUnderflowsAndRowsSortByColumnThenName) {
    EXPECT_EQ(5u, AccRankingsPlaced(Row(0, "A", 0, 10, 3, 2)));
    EXPECT_EQ(0u, AccRankingsPlaced(Row(0, "A", 0, 4, 3, 2)));
    // Plain unsigned arithmetic would wrap: 0 less 0xFFFFFFFF twice gives 2 in 32 bits, where the
    // answer has to be 0. In the line above, 4 - 3 - 2 would be -1.
    EXPECT_EQ(0u, AccRankingsPlaced(Row(0, "A", 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu)));
    const std::vector<AccRankingsRow> rows = {Row(2, "Cy", 1400, 9, 4, 1), Row(0, "Bo", 1700, 12, 4, 6),
                                              Row(1, "Al", 1600, 5, 2, 3), Row(3, "Di", 1300, 20, 7, 2)};
    // Direction 0 puts the best place, the first name or the highest figure on top, and 1 turns
    // that round. Bo and Cy have both won 4 and stay in name order either way. Column 4 sorts by
    // the games placed: 11 for Di, 4 for Cy, 2 for Bo and 0 for Al. Column -1 gives the order of
    // places.
    struct Case {
        int column, direction;
        std::vector<std::string> order;
    } cases[] = {
        {0, 0, {"Bo", "Al", "Cy", "Di"}}, {0, 1, {"Di", "Cy", "Al", "Bo"}}, {1, 0, {"Al", "Bo", "Cy", "Di"}},
        {1, 1, {"Di", "Cy", "Bo", "Al"}}, {3, 0, {"Di", "Bo", "Cy", "Al"}}, {3, 1, {"Al", "Bo", "Cy", "Di"}},
        {4, 0, {"Di", "Cy", "Bo", "Al"}}, {6, 0, {"Bo", "Al", "Cy", "Di"}}, {-1, 0, {"Bo", "Al", "Cy", "Di"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.direction));
        std::vector<AccRankingsRow> sorted = rows;
        AccRankingsSort(&sorted, c.column, c.direction);
        std::vector<std::string> names;
        for (const AccRankingsRow& r : sorted) names.push_back(r.name);
        EXPECT_EQ(c.order, names);
    }
}

TEST(AccRankingsRulesTest, RowAlphasFollowThePlaceAndThePlayersDistance) {
    // Positions count from 0. The values fall by 0.05 a row from 1 to 9 (5 gives 1 - 4 * 0.05 =
    // 0.8), start again at 1 on row 10 and have lost 0.01 a row by 49. Around the player the
    // distance decides: 0.8, 0.7, 0.6, then 0.5 from four rows on. An own position of -1 leaves no
    // row to measure from.
    struct Case {
        int position, own;
        float alpha;
    } cases[] = {{0, 120, 1},    {1, 120, 1},     {5, 120, 0.8f},   {9, 120, 0.6f},   {10, 120, 1},
                 {49, 120, 0.61f}, {118, 120, 0.7f}, {119, 120, 0.8f}, {120, 120, 1},    {121, 120, 0.8f},
                 {122, 120, 0.7f}, {123, 120, 0.6f}, {124, 120, 0.5f}, {200, 120, 0.5f}, {60, -1, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.own));
        _ColourRGBA colour;
        AccRankingsCC::RowColour(c.position, c.own, &colour);
        EXPECT_NEAR(c.alpha, colour.a, 0.001f);
    }
    _ColourRGBA inactive;
    AccRankingsCC::RowColour(60, -1, &inactive);
    EXPECT_NEAR(0.9255f, inactive.g, 0.001f);
}

TEST(AccRankingsRulesTest, RepliesAreReadOrRefusedWhole) {
    const char* key = "DVX_RANKS_31";
    const std::string row = R"(["Ann",1500,10,3,2])";
    // The range gives the first and last place, both included, so 5 to 6 needs two values; with
    // the one leader in top that makes 3 rows. A last place one below the first is an empty but
    // valid table. The count is checked against the rows as sent, before bad ones are dropped: two
    // sent and one dropped is still a success with 1 row.
    struct Case {
        const char* name;
        std::string reply;
        int result;
        size_t rows;
    } cases[] = {
        {"good", "Y " + Code(R"({"range":[5,6,6],"top":[)" + row + R"(],"values":[)" + row + "," + row + "]}", key),
         ACC_RANKINGS_OK, 3},
        {"empty range", "Y " + Code(R"({"range":[0,-1,-1],"top":[],"values":[]})", key), ACC_RANKINGS_OK, 0},
        {"a row short", "Y " + Code(R"({"range":[0,1,0],"top":[],"values":[)" + row + "]}", key), ACC_RANKINGS_FAILED,
         0},
        {"bad row shape", "Y " + Code(R"({"range":[0,0,0],"top":[],"values":[["Ann",1]]})", key),
         ACC_RANKINGS_FAILED, 0},
        {"bad name dropped", "Y " + Code(R"({"range":[0,1,0],"top":[],"values":[["",1,1,1,1],)" + row + "]}", key),
         ACC_RANKINGS_OK, 1},
        {"negative value dropped",
         "Y " + Code(R"({"range":[0,1,0],"top":[],"values":[["Bo",1,-1,1,1],)" + row + "]}", key), ACC_RANKINGS_OK,
         1},
        {"range backwards", "Y " + Code(R"({"range":[5,2,0],"top":[],"values":[]})", key), ACC_RANKINGS_FAILED, 0},
        {"range of text", "Y " + Code(R"({"range":["0","1",0],"top":[],"values":[]})", key), ACC_RANKINGS_FAILED, 0},
        {"other key", "Y " + Code(R"({"range":[0,-1,-1],"top":[],"values":[]})", "DVX_OTHER_31"),
         ACC_RANKINGS_FAILED, 0},
        {"refused", "X BDDA", ACC_RANKINGS_FAILED, 0},
        {"exiting", "Exiting.", ACC_RANKINGS_EXITING, 0},
        {"empty", "", ACC_RANKINGS_FAILED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccRankingsSlot slot;
        EXPECT_EQ(c.result, AccRankingsReadReply(c.reply.c_str(), (EngUInt32)c.reply.size(), &slot));
        EXPECT_EQ(c.rows, slot.rows.size());
    }
    // Big numbers are clamped; the ranking keeps its low 16 bits.
    AccRankingsSlot slot;
    // 65537 is 65536 + 1, so 1 is left of the ranking; 1e12 stops at the largest 32-bit value and
    // 2.9 loses its fraction.
    const std::string big = "Y " + Code(R"({"range":[0,0,0],"top":[],"values":[["Al",65537,1e12,2.9,0]]})", key);
    ASSERT_EQ(ACC_RANKINGS_OK, AccRankingsReadReply(big.c_str(), (EngUInt32)big.size(), &slot));
    ASSERT_EQ(1u, slot.rows.size());
    EXPECT_EQ(1u, slot.rows[0].ranking);
    EXPECT_EQ(4294967295u, slot.rows[0].played);
    EXPECT_EQ(2u, slot.rows[0].won);
}

class AccRankingsTest : public AccountScreensTest {
protected:
    // Fifteen rated games of ten: every placing moves its players' ratings alike, so the table is ten tiers of
    // fifteen in name order. Ann Lee takes the last place of the last game: place 136 of 150.
    void Seed() {
        RegisterAnn(nullptr);
        std::vector<std::string> players;
        for (int p = 0; p < 149; p++) {
            char name[20];
            snprintf(name, sizeof(name), "Pl%03d", p);
            players.push_back(name);
        }
        ASSERT_TRUE(web_.SeedAccounts(players));
        for (int g = 0; g < 15; g++) {
            nlohmann::ordered_json j = {{"vr", 2.7}, {"pr", "Davave"}, {"rn", ""}, {"gt", 2}, {"ru", "r"}};
            for (int k = 0; k < 10; k++) {
                char name[20];
                snprintf(name, sizeof(name), "Pl%03d", g * 10 + k);
                const std::string n = std::to_string(k + 1);
                // The last seat of the last game would be Pl149, who was not seeded, and goes to
                // Ann. Nine tiers of 15 stand above hers and her name sorts first in her own: 9 *
                // 15 + 1 = 136.
                j["u" + n] = g == 14 && k == 9 ? "Ann Lee" : name;
                j["s" + n] = k * 10;
                j["c" + n] = 1;
            }
            auto r = web_.Client().Post("/cgi-bin/network/SubmitGameIG.cgi", Code(j.dump(), "KTR_WX_482"),
                                        "text/plain");
            ASSERT_TRUE(r && r->body.compare(0, 2, "Y ") == 0);
        }
    }
    void OpenRankings() {
        SignInThroughScreen("Ann Lee", "Secret42");
        ASSERT_TRUE(game_->GetUser()->IsLoaded()) << PopupText();
        mwin_->PopupTurnOff();
        // Set before the screen opens, because a fetch is stamped with this clock and the refresh
        // counts from that stamp.
        eng_main_current_time = 5000;
        UserScreensGoto(mwin_, ACC_SCREEN_RANKINGS, nullptr);
        Tick();
    }
    AccRankingsCC* Rankings() { return Accounts()->GetRankingsCC(); }
    MWinTabPanel* Table() { return (MWinTabPanel*)Control("AccRankings", "Rankings"); }
    // The title bar lies directly above the rows, so half its height up from their top edge hits
    // its middle.
    void ClickTitle(int column) {
        MWinTabPanel* t = Table();
        const MWinTabPanelColumn* c = t->GetColumn(column);
        // The columns start one side margin (2) into the rows' area.
        Click(t->GetRowsArea()->x + 2 + c->x_offset + c->width / 2, t->GetRowsArea()->y - t->GetTitleHeight() / 2);
        Tick();
    }
    // Returns a copy, so a list taken earlier stays as it was when a click or a refresh changes
    // the slot.
    std::vector<AccRankingsRow> Shown() { return Rankings()->GetSlot(Rankings()->GetWhich())->rows; }
};

TEST_F(AccRankingsTest, LeadersAndThePlayersStretchShowWithThePlayerCentred) {
    Seed();
    OpenRankings();
    ASSERT_EQ(ACC_SCREEN_RANKINGS, mwin_->GetCurrentScreen());
    EXPECT_FALSE(mwin_->PopupIsOn()) << PopupText();
    const AccRankingsSlot* slot = Rankings()->GetSlot(0);
    // Zero-based, so 135 is place 136. The stretch runs from 110 to the last place, 149, which is
    // 40 rows; the ten leaders before it make 50.
    EXPECT_EQ(135, slot->own);
    EXPECT_EQ(110, slot->first);
    ASSERT_EQ(50u, slot->rows.size());
    EXPECT_EQ(50, Table()->GetNumRows());
    int own_row = -1;
    // Searched by position, since the leaders come first and a row's index differs from its place:
    // here 10 + 135 - 110 = 35.
    for (size_t i = 0; i < slot->rows.size(); i++) {
        if (slot->rows[i].position == 135) own_row = (int)i;
    }
    ASSERT_GE(own_row, 0);
    EXPECT_STREQ("Ann Lee", Rankings()->FillRankingsPanelCB(own_row, 1));
    EXPECT_STREQ("136.", Rankings()->FillRankingsPanelCB(own_row, 0));
    EXPECT_STREQ("1", Rankings()->FillRankingsPanelCB(own_row, 2));
    EXPECT_STREQ("1", Rankings()->FillRankingsPanelCB(own_row, 5));
    EXPECT_STREQ("0", Rankings()->FillRankingsPanelCB(own_row, 4));
    // The player's row stands in the middle of the page.
    EXPECT_LE(Table()->GetFirstDisplayedRow(), own_row - 5);
    EXPECT_GE(Table()->GetLastDisplayedRow(), own_row + 5);
    const float alphas[] = {0.5f, 0.6f, 0.7f, 0.8f, 1, 0.8f, 0.7f, 0.6f, 0.5f, 0.5f};
    for (int d = -4; d <= 5; d++) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(alphas[d + 4], Rankings()->GetRankingsTextColourCB(own_row + d, 0)->a, 0.001f);
    }
    Draw();
}

TEST_F(AccRankingsTest, TitlesSortTheTableAndTheTableRefreshesEvery120Seconds) {
    Seed();
    OpenRankings();
    ClickTitle(3);
    std::vector<AccRankingsRow> rows = Shown();
    ASSERT_EQ(50u, rows.size());
    for (size_t i = 1; i < rows.size(); i++) {
        ASSERT_TRUE(rows[i - 1].won > rows[i].won ||
                    (rows[i - 1].won == rows[i].won && strcmp(rows[i - 1].name, rows[i].name) <= 0))
            << i;
    }
    // Each player has played one game, so won is 0 or 1: the first click puts winners on top, the
    // second puts the others there.
    EXPECT_EQ(1u, rows.front().won);
    ClickTitle(3);
    rows = Shown();
    EXPECT_EQ(0u, rows.front().won);
    EXPECT_EQ(1u, rows.back().won);

    const double fetched = Rankings()->GetSlot(0)->fetched;
    // 119 seconds are too few, and the two more make 121. The new stamp is the time of the tick
    // that fetched, not a multiple of 120.
    eng_main_current_time += 119;
    Tick();
    EXPECT_EQ(fetched, Rankings()->GetSlot(0)->fetched);
    eng_main_current_time += 2;
    Tick();
    EXPECT_EQ(fetched + 121, Rankings()->GetSlot(0)->fetched);
    // The order chosen stays after the refresh.
    EXPECT_EQ(0u, Shown().front().won);

    // Casual: fetched once when first shown, and it has no games yet.
    MWinButton* which = Control("AccRankings", "WhichPanel");
    Rankings()->SetChangedCB(1);
    Tick();
    EXPECT_EQ(1, which->PanelGetPos());
    EXPECT_EQ(eng_main_current_time, Rankings()->GetSlot(1)->fetched);
    EXPECT_TRUE(Rankings()->GetSlot(1)->rows.empty());
    EXPECT_EQ(0, Table()->GetNumRows());
    EXPECT_FALSE(mwin_->PopupIsOn()) << PopupText();
    Rankings()->SetChangedCB(0);
    ClickTitle(3);
    Draw();
}

TEST_F(AccRankingsTest, AnEmptyRangeEmptiesTheTableAndAShortReplyShowsThePopup) {
    Seed();
    OpenRankings();
    ASSERT_EQ(50u, Shown().size());
    HttpTestServer fake;
    std::string reply;
    fake.Server().Post("/cgi-bin/network/GetRatingsIG.fcgi",
                       [&reply](const httplib::Request&, httplib::Response& res) { res.set_content(reply, "text/plain"); });
    ASSERT_TRUE(fake.Start());
    const std::string settings = home_.Path() + "/fake.json";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // settings are loaded.
    std::ofstream(settings) << "{\"WebServiceBaseAddress\": \"" << fake.Url("") << "\"}";
    ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));

    reply = "Y " + Code(R"({"range":[0,-1,-1],"top":[],"values":[]})", "DVX_RANKS_31");
    eng_main_current_time += 121;
    Tick();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(0, Table()->GetNumRows());
    EXPECT_FALSE(mwin_->PopupIsOn()) << PopupText();

    // Places 0 to 1 promise two rows and one is sent, so the reply fails as a whole and brings the
    // popup, unlike the valid empty range before it.
    reply = "Y " + Code(R"({"range":[0,1,0],"top":[],"values":[["Ann Lee",1500,1,0,1]]})", "DVX_RANKS_31");
    eng_main_current_time += 121;
    Tick();
    ASSERT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(kFailed, PopupText());
    Draw();
}

}  // namespace
