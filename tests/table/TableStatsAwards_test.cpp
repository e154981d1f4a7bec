// The statistics screen and the awards screen after recorded games: the real program's menus driven through the
// window's input, the games recorded by the game's own statistics file as the table records a finished game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Awards.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveScreens.h"
#include "DavaveScreenIds.h"
#include "EngMainClock.h"
#include "Game.h"
#include "GameServerVars.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinGraph.h"
#include "MWinTabPanel.h"
#include "Misc.h"
#include "Program.h"
#include "Rules.h"
#include "Scores.h"
#include "Stats.h"
#include "StatsControl.h"
#include "StatsGames.h"
#include "TableComputer.h"
#include "TableFixture.h"
#include "UserOptions.h"
#include "UserScreens.h"

namespace {

// A game against the computer on a day of March 2014, with the moons of the local seat and of seat 2.
StatsGame ComputerGame(StatsTestPlace place, int own_moons, int their_moons, int day, int type = STATS_TYPE_COMPUTER) {
    StatsGame sg = MakeGame(type, place, own_moons, 3, day);
    sg.seats[2].moons = (EngUInt8)their_moons;
    return sg;
}

class StatsAwardsTest : public TableFixture {
protected:
    StatsAwardsTest() { sit_down_ = false; }

    // A short game on fixed deals from the main menu, played to its end by the plain computer in every seat.
    void PlayAShortGameToItsEnd() {
        TheGame()->GetUserOptions()->rules.game_length = 0;
        TheGame()->SetDealSeedForTest(1, 5);
        PressGui("Main", "NewGame");
        TableComputerFillPlainLink(TableFixture::Table(), &plain_);
        TableFixture::Table()->SetComputerLink(&plain_);
        int hands = 0;
        PlayToTheEnd(600, &hands);
    }
    void Record(const StatsGame& sg) {
        EngUInt8 recorded = 0;
        ASSERT_EQ(1, TheGame()->GetStats()->RecordGame(&sg, &recorded));
    }
    MWinTabPanel* Table(const char* collection, const char* id) {
        return static_cast<MWinTabPanel*>(GuiControl(collection, id));
    }
    MWinGraph* Graph() { return static_cast<MWinGraph*>(GuiControl("Stats", "Graph")); }
    void ClickTableRow(MWinTabPanel* table, int row, int column) {
        _Dimension cell;
        ASSERT_EQ(1, table->GetEntryDisplayedArea(row, column, &cell));
        Click(Px(cell.x + cell.width / 2), Py(cell.y + cell.height / 2));
    }
    void ClickListRow(const char* collection, const char* id, int row) {
        _Dimension area;
        ASSERT_EQ(1, GuiControl(collection, id)->PanelGetNthItemsDimension(row, &area)) << id << " " << row;
        Click(Px(area.x + area.width / 2), Py(area.y + area.height / 2));
    }
    // The brightness of a table row's background, beside its texts at the table's right end.
    int RowBrightness(int row) {
        MWinTabPanel* table = Table("Stats", "Stats");
        _Dimension cell;
        EXPECT_EQ(1, table->GetEntryDisplayedArea(row, 1, &cell));
        DrawFrame();
        const GLPixel p = ReadPixel(Px(cell.x + cell.width - 6), Py(cell.y + cell.height / 2));
        return p.r + p.g + p.b;
    }
    std::vector<std::string> Figures() {
        std::vector<std::string> figures;
        MWinTabPanel* table = Table("Stats", "Stats");
        for (int row = 0; row < STATS_SCREEN_ROWS; row++) figures.push_back(table->GetEntryString(row, 1));
        return figures;
    }
    void RunFor(double seconds) {
        const double until = eng_main_current_time + seconds;
        ASSERT_TRUE(RunUntil([&] { return eng_main_current_time >= until; }, seconds + 5));
    }

    TableComputerLink plain_;
};

// Several games of each result: the twelve figures, the graph of the chosen figure, the range and the game type.
TEST_F(StatsAwardsTest, TheStatisticsTableAndGraphAfterSeveralGames) {
    const StatsTestPlace places[] = {WON, MIDDLE, LAST, WON, WON, MIDDLE, LAST, WON};
    for (int i = 0; i < 8; i++) Record(ComputerGame(places[i], i == 3 ? 2 : 0, i == 6 ? 2 : 0, i + 1));
    Record(ComputerGame(WON, 0, 0, 12, STATS_TYPE_CASUAL));
    UserOptions* o = TheGame()->GetUserOptions();
    o->stats_row = 2;
    PressGui("Main", "Stats");
    ASSERT_EQ(STATS_SCREEN_ID, Screen());
    // The screen's own picture is loaded while it is shown.
    EngTexture* picture = TheGame()->GetScreens()->GetStatsCC()->GetTexture();
    EXPECT_EQ(1, picture->IsOk());
    EXPECT_EQ(0, GuiControl("Stats", "GameType")->PanelGetPos());
    EXPECT_EQ(std::vector<std::string>({"8", "4", "50%", "2", "25%", "2", "25%", "40", "2", "5%", "2", "5%"}),
              Figures());
    EXPECT_STREQ("Won Percentage", Table("Stats", "Stats")->GetEntryString(2, 0));
    // Won Percentage game by game: 100 or 0, bars with every mark.
    MWinGraph* graph = Graph();
    EXPECT_TRUE(graph->IsShown());
    EXPECT_FALSE(GuiControl("Stats", "GraphNoDataText")->IsShown());
    EXPECT_EQ(8, graph->GetNumMarks());
    EXPECT_EQ(MWIN_GRAPH_MARKS_ALL, graph->GetMarksType());
    EXPECT_STREQ("100%", graph->GetText(0));
    EXPECT_STREQ("0%", graph->GetText(1));
    // Hands Played: the largest count and 0.
    ClickTableRow(Table("Stats", "Stats"), 7, 0);
    EXPECT_EQ(7, o->stats_row);
    EXPECT_STREQ("5", graph->GetText(0));
    EXPECT_STREQ("0", graph->GetText(1));
    ClickTableRow(Table("Stats", "Stats"), 2, 0);
    Frames(3);
    // The chosen row stands out from the rows around it.
    EXPECT_TRUE(Table("Stats", "Stats")->IsRowSelected(2));
    const int chosen = RowBrightness(2);
    for (int row : {0, 1, 3, 4}) EXPECT_GT(chosen, RowBrightness(row) + 60) << "row " << row;
    SaveTableScreen();

    // The last game alone: won.
    ClickListRow("Stats", "Time", 1);
    EXPECT_EQ(1, o->stats_range);
    EXPECT_EQ(std::vector<std::string>({"1", "1", "100%", "0", "0%", "0", "0%", "5", "0", "0%", "0", "0%"}),
              Figures());
    // "Last 10 Games" with 8 recorded counts all 8.
    ClickListRow("Stats", "Time", 3);
    EXPECT_EQ("8", Figures()[0]);
    // Games Played has no graph and no notice either.
    ClickTableRow(Table("Stats", "Stats"), 0, 0);
    EXPECT_FALSE(graph->IsShown());
    EXPECT_FALSE(GuiControl("Stats", "GraphNoDataText")->IsShown());

    // A type without games: zero games and hands, nothing else, and no graph to draw.
    ClickTableRow(Table("Stats", "Stats"), 1, 0);
    ClickListRow("Stats", "GameType", STATS_TYPE_PRIVATE);
    EXPECT_EQ(std::vector<std::string>({"0", "", "", "", "", "", "", "0", "", "", "", ""}), Figures());
    EXPECT_FALSE(graph->IsShown());
    EXPECT_TRUE(GuiControl("Stats", "GraphNoDataText")->IsShown());
    ClickListRow("Stats", "GameType", STATS_TYPE_CASUAL);
    EXPECT_EQ("1", Figures()[0]);
    EXPECT_EQ("1", Figures()[1]);
    PressGuiBack("Stats");
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    EXPECT_EQ(STATS_TYPE_CASUAL, o->sc_last_game_type) << "the type is kept on Back";
    EXPECT_EQ(0, TheGame()->GetStats()->GetNumGames()) << "the games are freed on Back";
    EXPECT_EQ(0, picture->IsOk()) << "the picture is freed on Back";
    // The next visit starts on the kept type; a spoiled stored type falls back to the first.
    PressGui("Main", "Stats");
    EXPECT_EQ(STATS_TYPE_CASUAL, GuiControl("Stats", "GameType")->PanelGetPos());
    PressGuiBack("Stats");
    o->sc_last_game_type = 9;
    PressGui("Main", "Stats");
    EXPECT_EQ(0, GuiControl("Stats", "GameType")->PanelGetPos());
    EXPECT_TRUE(LogContains("Bad sc_last_game_type 9."));
}

// A game played at the table to its end, then the statistics: the finished game counts in the table, and the
// graph of each figure has an axis from its lowest to its highest value, a figure that stayed 0 included.
TEST_F(StatsAwardsTest, AFinishedGameShowsInTheTableAndTheGraph) {
    PlayAShortGameToItsEnd();
    const GameServerVars* v = TableFixture::Table()->GetVars();
    const int played = v->hands_played;
    PressKey(27);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    // The last game alone: the one just played.
    TheGame()->GetUserOptions()->stats_range = 1;
    PressGui("Main", "Stats");
    ASSERT_EQ(STATS_SCREEN_ID, Screen());
    EXPECT_EQ("1", Figures()[0]);
    EXPECT_EQ(std::to_string(played), Figures()[7]);
    MWinGraph* graph = Graph();
    ClickTableRow(Table("Stats", "Stats"), 7, 0);
    EXPECT_TRUE(graph->IsShown());
    EXPECT_EQ(1, graph->GetNumMarks());
    EXPECT_EQ(std::to_string(played), graph->GetText(0));
    EXPECT_STREQ("0", graph->GetText(1));
    // A count that stayed 0 in this game (moons, games won or placed) is drawn on an axis of 0 to 1.
    int flat = -1;
    for (int row : {8, 10, 1, 3}) {
        if (flat < 0 && Figures()[row] == "0") flat = row;
    }
    ASSERT_GE(flat, 0) << "no count stayed 0";
    ClickTableRow(Table("Stats", "Stats"), flat, 0);
    EXPECT_TRUE(graph->IsShown());
    EXPECT_STREQ("1", graph->GetText(0));
    EXPECT_STREQ("0", graph->GetText(1));
    EXPECT_TRUE(Table("Stats", "Stats")->IsRowSelected(flat));
    Frames(3);
    SaveTableScreen();
}

// A finished game raises an award while the player goes to the statistics: the notice waits while the statistics
// are on, so no notice is drawn over the table's texts, and it shows once the player is back at the menu.
TEST_F(StatsAwardsTest, TheAwardNoticeWaitsWhileTheStatisticsAreOn) {
    PlayAShortGameToItsEnd();
    Awards* awards = TheGame()->GetAwards()->GetAwards();
    ASSERT_GE(awards->GetNumNotices(), 1) << "the finished game raised no award";
    PressKey(27);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    PressGui("Main", "Stats");
    ASSERT_EQ(STATS_SCREEN_ID, Screen());
    const AwardsNotice* first = awards->GetNotice(0);
    ASSERT_EQ(0, first->alpha) << "the notice showed before the statistics were opened";
    ASSERT_NE(0, first->start_time);
    const double shown_by = first->start_time + 2;
    // Every frame until the notice would have faded in: the notices drawn, stacked down from the corner, against
    // every text of the table.
    MWinTabPanel* table = Table("Stats", "Stats");
    std::string overlap;
    auto check = [&] {
        float offset = 0;
        for (int i = 0; i < awards->GetNumNotices() && overlap.empty(); i++) {
            const AwardsNotice* n = awards->GetNotice(i);
            if (n->alpha <= 0) continue;
            const _Dimension box = {n->box_x, offset + n->box_y, n->box_width, n->box_height};
            offset += n->box_height;
            for (int row = 0; row < STATS_SCREEN_ROWS; row++) {
                for (int column = 0; column < 2; column++) {
                    _Dimension cell;
                    if (table->GetEntryDisplayedArea(row, column, &cell) && AreasMeet(box, cell)) {
                        overlap = std::string(n->name) + " over \"" + table->GetEntryString(row, column) + "\"";
                    }
                }
            }
        }
        return eng_main_current_time >= shown_by;
    };
    ASSERT_TRUE(RunUntil(check, 30)) << "the notice's time did not come";
    EXPECT_EQ("", overlap);
    EXPECT_EQ(0, first->alpha);
    SaveTableScreen();
    PressGuiBack("Stats");
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    ASSERT_TRUE(RunUntil([&] { return awards->GetNumNotices() > 0 && awards->GetNotice(0)->state == 0; }, 12))
        << "the notice did not show at the menu";
    Frames(2);
    SaveTableScreen("Menu");
}

// A game that raises a level shows its notice over the final table, clear of the score table, its heading and the
// line under it; at the main menu a notice of any task's name stays in its corner, clear of the title.
TEST_F(StatsAwardsTest, ARisenLevelShowsOverTheFinalTableAndItsNoticeKeepsClearOfTheMenusTitle) {
    PlayAShortGameToItsEnd();
    Awards* awards = TheGame()->GetAwards()->GetAwards();
    ASSERT_GE(awards->GetNumNotices(), 1) << "the finished game raised no award";
    ASSERT_TRUE(RunUntil([&] { return awards->GetNumNotices() > 0 && awards->GetNotice(0)->state == 0; }, 12))
        << "the notice did not show at the final table";
    ScoresClass* scores = TableFixture::Table()->GetScores();
    std::vector<Dimension> table_things(4);
    scores->GetMainBox(&table_things[0]);
    ASSERT_EQ(1, TableFixture::Table()->GetStatusBoxArea(&table_things[1]));
    ASSERT_EQ(1, scores->GetMessageArea(&table_things[2]));
    // The corner button that shows the scores.
    table_things[3] = *TheGame()->GetGameMisc()->GetScoresBox();
    const AwardsNotice* shown = awards->GetNotice(0);
    const Dimension box = {shown->box_x, shown->box_y, shown->box_width, shown->box_height};
    for (const Dimension& d : table_things) EXPECT_FALSE(AreasMeet(box, d)) << shown->name;
    SaveTableScreen("FinalTable");

    PressKey(27);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    const _Dimension title = DrawnArea(GuiControl("Main", "TitlePic"));
    const _Dimension version = DrawnArea(GuiControl("Main", "Version"));
    for (int i = 0; i < awards->GetNumTasks(); i++) {
        AwardsNotice probe;
        memset(&probe, 0, sizeof(probe));
        snprintf(probe.name, sizeof(probe.name), "%s", awards->GetTask(i, 1)->name);
        awards->LayOutNotice(&probe);
        ASSERT_GT(probe.box_width, 0) << probe.name;
        const Dimension box = {probe.box_x, probe.box_y, probe.box_width, probe.box_height};
        EXPECT_FALSE(AreasMeet(box, title)) << probe.name << " from " << probe.box_x << ", the title to "
                                            << title.x + title.width;
        EXPECT_FALSE(AreasMeet(box, version)) << probe.name << " from " << probe.box_y << ", the version label to "
                                              << version.y + version.height;
    }
    ASSERT_TRUE(RunUntil([&] { return awards->GetNumNotices() > 0 && awards->GetNotice(0)->state == 0; }, 30));
    Frames(2);
    SaveTableScreen("Menu");
}

// Over 26 games the graph draws no marks; over 80 it shows the last 80 while the table counts them all.
TEST_F(StatsAwardsTest, TheGraphKeepsTheLast80GamesAndDropsItsMarksPast26) {
    for (int i = 0; i < 100; i++) Record(ComputerGame(i % 3 == 0 ? WON : LAST, 0, 0, 1 + i % 28));
    UserOptions* o = TheGame()->GetUserOptions();
    o->stats_row = 1;
    o->stats_range = 0;
    PressGui("Main", "Stats");
    EXPECT_EQ("100", Figures()[0]);
    EXPECT_EQ(80, Graph()->GetNumMarks());
    EXPECT_EQ(MWIN_GRAPH_MARKS_NONE, Graph()->GetMarksType());
    ClickListRow("Stats", "Time", 4);
    EXPECT_EQ(25, Graph()->GetNumMarks());
    EXPECT_EQ(MWIN_GRAPH_MARKS_ALL, Graph()->GetMarksType());
    Frames(3);
    SaveTableScreen();
}

// A fresh player sees every task locked. Then ten games won in a row, each with a moon: the last one takes the
// winning streak to gold, whose notice shows over the awards screen; the table shows each task's level text and
// medal.
TEST_F(StatsAwardsTest, TheAwardsScreenAfterAGameThatEarnsGold) {
    PressGui("Main", "Awards");
    ASSERT_EQ(AWARDS_SCREEN_ID, Screen());
    MWinTabPanel* fresh = Table("Awards", "Tasks");
    EXPECT_EQ(DAVAVE_AWARDS_NUM_TASKS, fresh->GetNumRows());
    EXPECT_STREQ("Completed", fresh->GetEntryString(-1, 1));
    EXPECT_STREQ("A.I. Experience", fresh->GetEntryString(0, 0));
    EXPECT_STREQ("", fresh->GetEntryString(0, 1));
    Frames(3);
    SaveTableScreen("Fresh");
    PressGuiBack("Awards");
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());

    Awards* awards = TheGame()->GetAwards()->GetAwards();
    for (int day = 1; day <= 9; day++) Record(ComputerGame(WON, 1, 0, day));
    // The notices of the first nine games come and go at the main menu.
    RunFor(120);
    ASSERT_EQ(0, awards->GetNumNotices());
    Record(ComputerGame(WON, 1, 0, 10));
    ASSERT_EQ(AWARDS_LEVEL_GOLD, awards->GetTaskFromID(ENG_FOURCC('C', 'W', 'N', 'S'))->level);
    ASSERT_GE(awards->GetNumNotices(), 1);
    PressGui("Main", "Awards");
    ASSERT_EQ(AWARDS_SCREEN_ID, Screen());
    MWinTabPanel* tasks = Table("Awards", "Tasks");
    const struct {
        int row;
        int level;
        const char* completed;
    } rows[] = {
        {0, AWARDS_LEVEL_BRONZE, "Complete 10 games against the A.I."},
        {3, AWARDS_LEVEL_SILVER, "Shoot the moon 10 times when playing the A.I."},
        {5, AWARDS_LEVEL_GOLD, "Win 10 games in a row against the A.I."},
        {6, AWARDS_LEVEL_NONE, ""},
        {12, AWARDS_LEVEL_UNLOCKED, "Play the game over a time of 7 days."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(r.level, awards->GetTask(r.row, 1)->level);
        EXPECT_STREQ(r.completed, tasks->GetEntryString(r.row, 1));
        EXPECT_STREQ("", tasks->GetEntryString(r.row, 2));
    }
    // The gold medal stands in its row's Medal cell; a row at no level has none there.
    auto medal_cell = [&](int row) {
        _Dimension cell;
        EXPECT_EQ(1, tasks->GetEntryDisplayedArea(row, 2, &cell));
        return ReadPixel(Px(cell.x + cell.width / 2), Py(cell.y + cell.height / 2));
    };
    TheGame()->RedrawNeeded();
    DrawFrame();
    const GLPixel gold = medal_cell(5), none = medal_cell(6);
    EXPECT_GT(std::abs(gold.r - none.r) + std::abs(gold.g - none.g) + std::abs(gold.b - none.b), 80);
    EXPECT_GT(gold.r, gold.b + 40) << "a gold colour";
    // The notices of the levels reached fade in over the screen one after the other, the gold one among them.
    ASSERT_TRUE(RunUntil([&] { return awards->GetNumNotices() > 0 && awards->GetNotice(0)->state == 0; }, 12));
    ASSERT_TRUE(RunUntil(
        [&] {
            return awards->GetNumNotices() > 0 && awards->GetNotice(0)->level == AWARDS_LEVEL_GOLD &&
                   awards->GetNotice(0)->state == 0;
        },
        60));
    EXPECT_STREQ("A.I. Winning Streak", awards->GetNotice(0)->name);
    Frames(2);
    SaveTableScreen();
}

}  // namespace
