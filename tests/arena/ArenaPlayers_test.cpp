// The arena's own players and report: the moon seeker goes for the moon in real games where the reference player
// does not, the report splits the points by the hands where A shot, where B shot and the rest, and the comparison
// of two sets of results pairs them seed by seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
    // Lines a stopped run or an editor left behind are passed over: no game in them, or a game with a field missing or
    // of the wrong size.
    WriteWholeFile(results, std::string(kResults) + "{\"seats\":\"ABBB\"}\n" +
                                R"({"seed":1,"rotation":1,"players":4,"a":"x","b":"y","seats":"BABB","hands":[[0,26]],)"
                                R"("shooters":[0],"totals":[0,0,0,0],"ok":true})" "\n" +
                                R"({"seed":1,"rotation":2,"players":3,"a":"x","b":"y","seats":"BBAB","hands":[],"shooters":[],)"
                                R"("totals":[0,0,0,0],"ok":true})" "\n" + R"({"seed":1,"rotation":3,"players":4,"a":"x")");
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

// One game line of seed `seed`, A called `a`, against `b`, four players with A in seat 0.
std::string GameLine(int seed, const char* a, const char* b, const char* hands, const char* shooters) {
    return std::string("{\"seed\":") + std::to_string(seed) + ",\"rotation\":0,\"players\":4,\"a\":\"" + a + "\",\"b\":\"" + b +
           "\",\"seats\":\"ABBB\",\"hands\":" + hands + ",\"shooters\":" + shooters + ",\"totals\":[0,0,0,0],\"ok\":true}\n";
}

// Runs the comparison on files of the given texts, "--" standing for itself; gives its return and its output.
int Compare(const std::vector<std::string>& texts, std::string* output) {
    const std::string dir = MakeTempDir("arena_compare");
    std::vector<std::string> names;
    for (size_t i = 0; i < texts.size(); i++) {
        if (texts[i] == "--") {
            names.push_back("--");
            continue;
        }
        names.push_back(dir + "/results" + std::to_string(i) + ".jsonl");
        WriteWholeFile(names.back(), texts[i]);
    }
    std::vector<char*> args;
    for (std::string& n : names) args.push_back(&n[0]);
    const std::string report = dir + "/compare.txt";
    FILE* out = fopen(report.c_str(), "w");
    if (!out) return -1;
    const int result = ArenaCompare((int)args.size(), args.data(), out);
    fclose(out);
    *output = ReadWholeFile(report);
    RemoveTree(dir);
    return result;
}

TEST(ArenaPlayersTest, TheComparisonPairsTheSeedsBothPlayed) {
    // Seed 1: A better by +2 in the base, +26/3 changed; seed 2: -26/3 in the base (B shot), +26/3 changed;
    // seed 3 only in the base and seed 4 only in the changed set do not count; nor does the base's other opponent.
    const std::string base = GameLine(1, "old", "mooner", "[[5,8,13,0]]", "[-1]") +
                             GameLine(2, "old", "mooner", "[[26,0,26,26]]", "[1]") +
                             GameLine(3, "old", "mooner", "[[0,26,0,0]]", "[-1]") +
                             GameLine(1, "old", "ducker", "[[0,0,0,26]]", "[-1]");
    const std::string changed = GameLine(1, "new", "mooner", "[[0,5,8,13]]", "[-1]") +
                                GameLine(2, "new", "mooner", "[[0,13,13,0]]", "[-1]") +
                                GameLine(4, "new", "mooner", "[[26,0,0,0]]", "[-1]");
    std::string text;
    ASSERT_EQ(Compare({base, "--", changed}, &text), 0) << text;
    EXPECT_NE(text.find("== old against mooner (B), 4 players, changed to new: 2 seeds both have (base 3, changed 3)"),
              std::string::npos) << text;
    EXPECT_EQ(text.find("ducker"), std::string::npos) << text;
    // Per seed +20/3 and +52/3: mean +12; their spread (32/3) / sqrt 2 gives the half width 1.96 * 16/3 = 10.453.
    EXPECT_NE(text.find("A better by          base -3.333   changed +8.667   change +12.000 +- 10.453"), std::string::npos) << text;
    EXPECT_NE(text.find("hands where B shot    adds base -4.333   changed +0.000   change +4.333"), std::string::npos) << text;
    EXPECT_NE(text.find("moons per 100 hands  A base  0.00  changed  0.00   B base 16.67  changed  0.00"), std::string::npos) << text;
}

TEST(ArenaPlayersTest, TheComparisonRefusesWhatItCannotPair) {
    const std::string mooner = GameLine(1, "a", "mooner", "[[5,8,13,0]]", "[-1]");
    const std::string ducker = GameLine(1, "a", "ducker", "[[5,8,13,0]]", "[-1]");
    const struct {
        std::vector<std::string> texts;
        int result;
    } cases[] = {
        {{mooner, mooner}, 2},         // no "--"
        {{"--", mooner}, 2},           // no base
        {{mooner, "--"}, 2},           // nothing changed
        {{mooner, "--", ducker}, 1},   // no opponent in both
        {{mooner, "--", "not json\n"}, 1},
        {{mooner + "{\"seats\":\"ABBB\",\"hands\":7}\n", "--", mooner}, 0},  // the whole games still count
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(Compare(c.texts, &text), c.result) << c.texts.size() << " files, first " << c.texts[0];
    }
}

}  // namespace
