// The arena's own players and report: the moon seeker goes for the moon in real games where the reference player
// does not, and the report splits the points by the hands where A shot, where B shot and the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ArenaPlayers.h"
#include "ArenaReport.h"
#include "GameHarness.h"
#include "TempHome.h"

namespace {

// The moons the strategy shoots from seat 0 against three duckers over the deals of the seeds.
int MoonsAgainstDuckers(const char* strategy, int first_seed, int last_seed) {
    int moons = 0;
    for (int seed = first_seed; seed <= last_seed; seed++) {
        ArenaGameRecord record;
        std::string error;
        std::unique_ptr<ArenaPlayer> player = ArenaMakePlayer(strategy, &record, nullptr, nullptr, 5, &error);
        std::unique_ptr<ArenaPlayer> ducker = ArenaMakePlayer("ducker", &record, nullptr, nullptr, 1, &error);
        if (!player || !ducker) {
            ADD_FAILURE() << error;
            return -1;
        }
        HarnessOptions options;
        options.seed = (EngUInt32)seed;
        options.rules.game_length = 0;
        options.players[0] = player.get();
        for (int s = 1; s < 4; s++) options.players[s] = ducker.get();
        QuietLog quiet;
        GameHarness harness(options);
        harness.SetHandDoneCallback([&](const GameServerVars* v) {
            moons += v->shooters[v->history_num - 1] == 0;
            record.passes.Clear();
        });
        EXPECT_TRUE(harness.Run()) << strategy << " seed " << seed << ": "
                                   << (harness.Problems().empty() ? "" : harness.Problems()[0]);
    }
    return moons;
}

TEST(ArenaPlayersTest, TheMoonSeekerShootsWhereTheReferencePlayerDucks) {
    const int mooner = MoonsAgainstDuckers("mooner", 1, 6);
    const int reference = MoonsAgainstDuckers("reference", 1, 6);
    EXPECT_GE(mooner, 2);
    EXPECT_GT(mooner, reference);
}

// Three hands of one game at four seats, A in seat 0: A shoots, seat 1 (B) shoots, and a hand without a moon.
const char kResults[] =
    R"({"seed":1,"rotation":0,"players":4,"a":"x","b":"y","seats":"ABBB","hands":[[0,26,26,26],[26,0,26,26],[5,8,13,0]],)"
    R"("shooters":[0,1,-1],"totals":[31,34,65,52],"ok":true})"
    "\n";

TEST(ArenaPlayersTest, TheReportSplitsThePointsByWhoShot) {
    const std::string dir = MakeTempDir("arena_report");
    const std::string results = dir + "/results.jsonl", report = dir + "/report.txt";
    WriteWholeFile(results, kResults);
    FILE* out = fopen(report.c_str(), "w");
    ASSERT_TRUE(out);
    char* files[] = {const_cast<char*>(results.c_str())};
    EXPECT_EQ(ArenaReport(1, files, out), 0);
    fclose(out);
    const std::string text = ReadWholeFile(report);
    RemoveTree(dir);
    // A's points per hand 31/3, B's 151/9: A better by 6.444, split 26/3 - 26/9 + 2/3.
    const char* const kinds[] = {
        "hands where A shot     33.3% of hands   points per such hand A   0.00  B  26.00   adds +8.667",
        "hands where B shot     33.3% of hands   points per such hand A  26.00  B  17.33   adds -2.889",
        "hands where no moon    33.3% of hands   points per such hand A   5.00  B   7.00   adds +0.667",
    };
    for (const char* line : kinds) EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    EXPECT_NE(text.find("A better by 6.444"), std::string::npos) << text;
}

}  // namespace
