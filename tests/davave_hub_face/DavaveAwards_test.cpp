// The award tasks judged from recorded games, the awards file, and the award text of network play.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../modules/ProfileFixture.h"
#include "DavaveAwards.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "Json/EngJson.h"
#include "Stats.h"
#include "StatsGames.h"

namespace {

// Checks how recorded games become award levels, notices, a saved file and the text sent in
// network play. Counting and text building are tested on their own, without a player. The
// fixture's tests go the whole way: a game recorded in Stats reaches the awards through SetAwards,
// the tasks are judged in that same call, and levels and notices can be read right after it.
// LevelsOf lists the levels in table order, which the expected lists rely on. Task 0 counts
// completed games, tasks 6 to 11 are the network tasks and task 12 counts days.
std::vector<int> LevelsOf(Awards* awards) {
    std::vector<int> levels;
    for (int i = 0; i < awards->GetNumTasks(); i++) levels.push_back(awards->GetTask(i, 1)->level);
    return levels;
}

class AwardsTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        MakePlayer("Bea");
        // Stats comes first because the awards are built on it, and SetAwards then ties the two
        // together the other way round. The player must exist before AfterUserLoaded.
        stats_ = new Stats(game_);
        awards_ = new DavaveAwards(game_, stats_);
        stats_->SetAwards(awards_);
        ASSERT_EQ(1, awards_->AfterUserLoaded());
    }
    void TearDown() override {
        // Taken down in the reverse order of building, the awards before the stats they were
        // given.
        delete awards_;
        delete stats_;
        ProfileFixture::TearDown();
    }
    // Records a game as the end of a game would. The awards are judged inside RecordGame, so no
    // further call is needed before looking at levels or notices.
    void Record(const StatsGame& sg) {
        EngUInt8 recorded = 0;
        ASSERT_EQ(1, stats_->RecordGame(&sg, &recorded));
    }

    // Both are owned by the fixture, which deletes them itself in TearDown.
    Stats* stats_ = nullptr;
    DavaveAwards* awards_ = nullptr;
};

TEST(AwardCounts, TasksJudgedFromGames) {
    struct Case {
        const char* what;
        std::vector<StatsGame> games;
        std::vector<int> values;  // the thirteen task values
    };
    // Eight games give 8 played, 7 not last, 4 won and 1 + 2 = 3 moons. The longest run without a
    // last place is the first four games, as the fifth came last and three follow it; the longest
    // run of wins is the first two.
    std::vector<StatsGame> streaks = {MakeGame(0, WON, 0),    MakeGame(0, WON, 1),  MakeGame(0, MIDDLE, 0),
                                      MakeGame(0, WON, 0),    MakeGame(0, LAST, 2), MakeGame(0, WON, 0),
                                      MakeGame(0, MIDDLE, 0), MakeGame(0, MIDDLE, 0)};
    // The type 4 game is the one left out: counted, it would make four games and four moons
    // instead of 3 and 1. Its date, 20 March, still stretches the days to 20.
    std::vector<StatsGame> net = {MakeGame(2, WON, 1), MakeGame(3, WON, 0), MakeGame(1, LAST, 0),
                                  MakeGame(4, WON, 3, 3, 20)};
    // Both days count, so 1 January to 31 December 2015 makes 365. The later day stands first,
    // which shows that the span does not depend on the order of the games.
    std::vector<StatsGame> years = {MakeGame(0, MIDDLE, 0, 12, 31, 2015), MakeGame(0, MIDDLE, 0, 1, 1, 2015)};
    const Case cases[] = {
        {"no games", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"first game won with a moon", {MakeGame(0, WON, 1)}, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"runs broken by a middle place and a last place", streaks, {8, 7, 4, 3, 4, 2, 0, 0, 0, 0, 0, 0, 1}},
        {"private network games count for neither, only for the days", net, {0, 0, 0, 0, 0, 0, 3, 2, 2, 1, 2, 2, 20}},
        {"1 March and 7 March", {MakeGame(0, MIDDLE, 0, 3, 1), MakeGame(0, MIDDLE, 0, 3, 7)},
         {2, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 7}},
        {"over a year's end, in any order", years, {2, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 365}},
    };
    for (const Case& c : cases) {
        DavaveAwardCounts counts;
        // For the case without games data() may be null; the count of 0 goes with it, and the day
        // value is still 1.
        DavaveAwards::CountFromGames(c.games.data(), (int)c.games.size(), &counts);
        EXPECT_EQ(c.values, std::vector<int>(counts.values, counts.values + DAVAVE_AWARDS_NUM_TASKS)) << c.what;
    }
}

TEST(AwardTexts, CountsInTheDescriptions) {
    struct Case {
        const char* description;
        int count;
        const char* expected;
    } cases[] = {
        {"Win # game$ against the A.I.", 3, "Win 3 games against the A.I."},
        {"Win # game$ against the A.I.", 1, "Win 1 game against the A.I."},
        {"Win # game$ against the A.I.", 0, "Win 0 games against the A.I."},
        {"Win # game$ against the A.I.", -1, "Win -1 games against the A.I."},
        {"No marks at all", 5, "No marks at all"},
    };
    for (const Case& c : cases) {
        // The mark # becomes the count, and $ becomes an s unless the count is exactly 1, so 0 and
        // -1 take the plural. The text is allocated and the caller frees it.
        char* text = Awards::BuildText(c.description, c.count);
        EXPECT_STREQ(c.expected, text);
        EngFree(text, 0, "Test");
    }
}

TEST_F(AwardsTest, TheTableOfTasks) {
    Awards* awards = awards_->GetAwards();
    ASSERT_EQ(DAVAVE_AWARDS_NUM_TASKS, awards->GetNumTasks());
    EXPECT_STREQ("CPLG", EngGetFourCharIDAsString(awards->GetTask(0, 1)->id));
    EXPECT_STREQ("OTIM", EngGetFourCharIDAsString(awards->GetTask(12, 1)->id));
    // At level 0 no goal has been reached yet and the current text is built with -1; the next text
    // already names the first goal, one game.
    EXPECT_STREQ("Complete -1 games against the A.I.", awards->GetTask(0, 1)->cur_text);
    EXPECT_STREQ("Complete 1 game against the A.I.", awards->GetTask(0, 1)->next_text);
    EXPECT_EQ(std::vector<int>(13, 0), LevelsOf(awards)) << "a new player has reached nothing (one day is not seven)";
}

TEST_F(AwardsTest, FirstWonGameRaisesFourTasks) {
    Record(MakeGame(0, WON, 1));
    Awards* awards = awards_->GetAwards();
    // By the counts above, one won game with a moon also gives both run tasks a value of 1, but
    // these stay at level 0: a run of one does not reach their first level.
    EXPECT_EQ(std::vector<int>({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), LevelsOf(awards));
    EXPECT_EQ(4, awards->GetNumNotices());
    EXPECT_EQ(1, awards->IsAwardedSinceSave());
    // The levels survive in the player's awards file and come back with the next load.
    ASSERT_EQ(1, awards_->Save());
    EXPECT_EQ(0, awards->IsAwardedSinceSave());
    // Built without stats, so it has no games to judge and its levels must come from the file.
    DavaveAwards again(game_, nullptr);
    ASSERT_EQ(1, again.AfterUserLoaded());
    EXPECT_EQ(LevelsOf(awards), LevelsOf(again.GetAwards()));
}

TEST_F(AwardsTest, NoticesFollowEachOtherAndNeverOverlap) {
    // Three tasks rise at time 100: the notices start 5, 14 and 23 s later, each fades in for a second, stands until
    // six seconds after its start and fades out for a second.
    const double saved_time = eng_main_current_time;
    const float saved_step = eng_main_frames_per_second;
    eng_main_current_time = 100;
    // A middle place with one moon raises the tasks for completed games, for games not lost and
    // for moons: three notices.
    Record(MakeGame(0, MIDDLE, 1));
    Awards* awards = awards_->GetAwards();
    ASSERT_EQ(3, awards->GetNumNotices());
    std::vector<double> shown(3, -1), gone(3, -1);
    const double step = 0.05;
    // Despite its name it is given the length of a frame in seconds here, 0.05, to match the steps
    // of the clock below.
    eng_main_frames_per_second = (float)step;
    // 700 frames of 0.05 s run the clock from 100 to 135, past the end of the last notice at 123 +
    // 7 = 130.
    for (int frame = 1; frame <= 700; frame++) {
        eng_main_current_time = 100 + frame * step;
        const int before = awards->GetNumNotices();
        awards->Tick();
        // Notices leave from the front of the list, so the one now at index i began at removed +
        // i. After the first has gone, index 0 is the second notice. At most one is expected to go
        // in a frame.
        const int removed = 3 - awards->GetNumNotices();
        if (awards->GetNumNotices() < before) gone[(size_t)removed - 1] = eng_main_current_time;
        int visible = 0;
        for (int i = 0; i < awards->GetNumNotices(); i++) {
            const AwardsNotice* n = awards->GetNotice(i);
            ASSERT_GE(n->alpha, 0.0f);
            ASSERT_LE(n->alpha, 1.0f);
            if (n->alpha > 0) {
                visible++;
                if (shown[(size_t)(removed + i)] < 0) shown[(size_t)(removed + i)] = eng_main_current_time;
            }
        }
        // Each start is 9 s after the one before and a notice lasts 7 s, which leaves 2 s with
        // nothing shown.
        ASSERT_LE(visible, 1) << "at " << eng_main_current_time;
    }
    eng_main_current_time = saved_time;
    eng_main_frames_per_second = saved_step;
    const double starts[] = {105, 114, 123};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // Times are seen in whole frames, and a notice counts as shown once its alpha is above 0,
        // hence the leeway of two frames.
        EXPECT_NEAR(starts[i], shown[(size_t)i], 2 * step);
        EXPECT_NEAR(starts[i] + 7, gone[(size_t)i], 2 * step);
    }
}

TEST_F(AwardsTest, ManyGamesRaiseSeveralLevelsInOneCheck) {
    // 249 games already in the file, each came last; the 250th is recorded by the game's end.
    std::string games;
    for (int i = 0; i < 249; i++) {
        // The first player's score runs from 100 to 348 while the others stay at 72 or below, and
        // the highest score comes last.
        games += std::string(i ? "," : "") +
                 "{\"Date\":" + std::to_string(837921 + i % 6) + ",\"GT\":0,\"NP\":4,\"LP\":0,\"NHP\":" +
                 std::to_string(3 + i % 7) + ",\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":[{\"SC\":" +
                 std::to_string(100 + i) + "},{\"SC\":" + std::to_string(i % 50) + "},{\"SC\":" +
                 std::to_string(60 + i % 13) + "},{\"SC\":" + std::to_string(40 + i % 31) + "}]}";
    }
    json::Object doc;
    ASSERT_EQ(1, EngJsonReadObjectFromString(&doc, ("{\"Version\":2.2,\"SGames\":[" + games + "]}").c_str()));
    // Written after the fixture has loaded the player, so the level is still 0 below; the 249
    // games come into the count when the next one is recorded.
    ASSERT_EQ(1, EngJsonWriteCompressedAndEncryptedObjectToFile(doc, UserFile("Bea", ".sta").c_str()));
    Awards* awards = awards_->GetAwards();
    EXPECT_EQ(0, awards->GetTask(0, 1)->level);
    Record(MakeGame(0, LAST, 0));
    EXPECT_EQ(4, awards->GetTask(0, 1)->level) << "CPLG from 0 to 4 at once";
    EXPECT_EQ(0, awards->GetTask(1, 1)->level) << "every game came last";
    ASSERT_EQ(1, awards->GetNumNotices());
    EXPECT_EQ(4, awards->GetNotice(0)->level) << "one notice at the level reached";
}

TEST_F(AwardsTest, AwardsFileSpoiled) {
    Record(MakeGame(0, WON, 0));
    ASSERT_EQ(1, awards_->Save());
    const std::string path = UserFile("Bea", ".awd");
    // A result of 0 means that the whole file is refused. With a result of 1 the bad entries are
    // dealt with one by one: an unknown or non-text id is passed over, and levels are held between
    // 0 and 4, so 90 gives 4 and -3 gives 0. The version is compared with some tolerance: 2.2001
    // passes and 2.3 does not.
    struct Case {
        const char* what;
        const char* doc;
        int result;
        int cplg;
    } cases[] = {
        {"another version", "{\"Version\":2.3,\"Tasks\":[{\"ID\":\"CPLG\",\"LEV\":3}]}", 0, 0},
        {"nearly the version", "{\"Version\":2.2001,\"Tasks\":[{\"ID\":\"CPLG\",\"LEV\":3}]}", 1, 3},
        {"no tasks", "{\"Version\":2.2,\"Tasks\":[]}", 0, 0},
        {"an unknown id beside a known one", "{\"Version\":2.2,\"Tasks\":[{\"ID\":\"ZZZZ\",\"LEV\":2},"
                                             "{\"ID\":\"CPLG\",\"LEV\":2}]}", 1, 2},
        {"a level past gold", "{\"Version\":2.2,\"Tasks\":[{\"ID\":\"CPLG\",\"LEV\":90}]}", 1, 4},
        {"a negative level", "{\"Version\":2.2,\"Tasks\":[{\"ID\":\"CPLG\",\"LEV\":-3}]}", 1, 0},
        {"an id that is not text", "{\"Version\":2.2,\"Tasks\":[{\"ID\":7,\"LEV\":3}]}", 1, 0},
    };
    for (const Case& c : cases) {
        json::Object doc;
        ASSERT_EQ(1, EngJsonReadObjectFromString(&doc, c.doc));
        ASSERT_EQ(1, EngJsonWriteCompressedAndEncryptedObjectToFile(doc, path.c_str()));
        // A new object for each case, with its tasks at level 0, so that a level seen afterwards
        // was read from this file. The empty callback keeps any judging of games out of it.
        Awards fresh(game_);
        fresh.SetCheckTasksCompletedCallback([](Awards*, void*) {}, nullptr);
        for (int i = 0; i < DAVAVE_AWARDS_NUM_TASKS; i++) {
            const DavaveAwardTask* t = &ha_tasks[i];
            // The tasks must be added before loading, because the ids in the file are matched
            // against them.
            fresh.AddTask(t->id, t->levels[0], t->levels[1], t->levels[2], t->levels[3], t->name, t->description);
        }
        EXPECT_EQ(c.result, fresh.LoadFromFile(davave_awards_file_version, path.c_str())) << c.what;
        EXPECT_EQ(c.cplg, fresh.GetTask(0, 1)->level) << c.what;
    }
    // Levels reached since the last save are never overwritten by the file.
    Record(MakeGame(0, WON, 0));
    // The fixture's own awards now hold a level that has not been saved, and for that reason the
    // load below returns 0.
    EXPECT_EQ(1, awards_->GetAwards()->IsAwardedSinceSave());
    EXPECT_EQ(0, awards_->GetAwards()->LoadFromFile(davave_awards_file_version, path.c_str()));
}

TEST_F(AwardsTest, AwardTextOfNetworkTasks) {
    Awards* awards = awards_->GetAwards();
    const int levels[DAVAVE_AWARDS_NUM_NET_TASKS] = {0, 1, 2, 0, 0, 3};
    // The levels are set directly, without games. Level 0 is written as A, 1 as B, 2 as C and 3 as
    // D, so these six give ABCAAD after the mark u.
    for (int i = 0; i < DAVAVE_AWARDS_NUM_NET_TASKS; i++) awards->GetTask(6 + i, 1)->level = levels[i];
    char text[64];
    // Filled with dashes so that the closing zero must come from the call itself and the three
    // bytes in front can be seen to stay.
    memset(text, '-', sizeof(text));
    ASSERT_EQ(1, awards_->FillUserExtraInfo(text, 3));
    EXPECT_STREQ("uABCAAD", text + 3);
    EXPECT_EQ(0, awards_->FillUserExtraInfo(nullptr, 3));
    // From 51 the mark, six letters and closing zero would end at byte 58, still inside this
    // buffer of 64; the limit is the function's own.
    EXPECT_EQ(0, awards_->FillUserExtraInfo(text, 51));

    // Another player's text: only letters draw, and any letter stays within the badges.
    const Dimension area = {100, 50, 80, 20};
    // The mark u is looked for at index 3. Capital letters draw a badge, A for level 0 included,
    // so in A1b?C the digit, the small letter and the question mark are skipped and two badges
    // remain.
    struct Case {
        const char* what;
        const char* text;
        int drawn;
    } cases[] = {
        {"our own text", "---uABCAAD", 6},
        {"letters past gold", "---uZZZZZZ", 6},
        {"other characters take no place", "---uA1b?C", 2},
        {"no award mark", "---xABCAAD", 0},
        {"too short for the mark", "--", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.drawn, awards_->DrawAwardsFromUserInfo(&area, c.text, (int)strlen(c.text))) << c.what;
    }
}

}  // namespace

namespace {

// The overlay over every medal: a path too long or naming no file is refused and clears the overlay.
TEST_F(AwardsTest, OverlayPathsAreCheckedBeforeTheyAreKept) {
    Awards* awards = awards_->GetAwards();
    Record(MakeGame(0, WON, 0));
    ASSERT_EQ(1, awards_->Save());
    // Any file that exists will do here, as the path is checked for length and existence; the
    // awards file was just saved for this purpose.
    const std::string existing = UserFile("Bea", ".awd");
    const struct {
        std::string path;
        // Tells a null pointer from an empty path, which a std::string cannot do; both are
        // accepted and give 1.
        bool null;
        int result;
        const char* logged;
    } cases[] = {
        {"", true, 1, nullptr},
        {"", false, 1, nullptr},
        {existing, false, 1, nullptr},
        {std::string(300, 'a'), false, 0, "Overlay pic len too long"},
        {existing + ".missing", false, 0, "File does not exist ["},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(c.result, awards->SetupOverlay(c.null ? nullptr : c.path.c_str(), 1, 0.1f, 1)) << c.path;
        if (c.logged) {
            EXPECT_TRUE(LogContains(c.logged)) << c.path;
        }
    }
}

}  // namespace
