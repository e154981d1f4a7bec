// The arena program's runs: a game plays the same whichever games came before it in the process, so that a match
// cut into other slices of seeds, or started again after a stop, gives the same games.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "TempHome.h"

namespace {

std::vector<nlohmann::json> ReadGames(const std::string& path) {
    std::vector<nlohmann::json> games;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("seed")) games.push_back(j);
    }
    return games;
}

// Runs bench_arena's play with these results and waits for its end; its exit status.
int PlayArena(const std::string& dir, const std::string& out, const std::string& seeds) {
    ServerProcess arena;
    const std::vector<std::string> args = {"play", "--a", "script", "--b", "random", "--players", "3", "--length", "0",
                                           "--seeds", seeds, "--out", out};
    if (!arena.Start(DAVAVE_BENCH_ARENA, args, dir + "/arena.log")) return -1;
    return arena.Wait(240);
}

// The script seats and the random seats both draw random numbers, and the whole game of one rotation is compared:
// the hands' points and who shot. Seed 3's last rotation is played once after its first two in one process, and
// once alone in a run that skips the games its results already hold and plays again the one cut off in its last
// line.
TEST(ArenaRunTest, AGamePlaysTheSameWhicheverGamesCameBeforeIt) {
    const std::string dir = MakeTempDir("arena");
    ASSERT_FALSE(dir.empty());
    const std::string whole = dir + "/whole.jsonl", resumed = dir + "/resumed.jsonl";
    ASSERT_EQ(0, PlayArena(dir, whole, "3-3")) << ReadWholeFile(dir + "/arena.log");
    const std::vector<nlohmann::json> games = ReadGames(whole);
    ASSERT_EQ(3u, games.size());
    {
        std::ofstream first(resumed);
        for (int rotation = 0; rotation < 2; rotation++) first << games[rotation].dump() << "\n";
        // The run before stopped while it wrote the last rotation's line.
        first << games[2].dump().substr(0, 40);
    }
    ASSERT_EQ(0, PlayArena(dir, resumed, "3-3")) << ReadWholeFile(dir + "/arena.log");
    const std::vector<nlohmann::json> again = ReadGames(resumed);
    ASSERT_EQ(3u, again.size());
    EXPECT_EQ(2, again[2]["rotation"].get<int>());
    EXPECT_EQ(games[2]["seats"], again[2]["seats"]);
    EXPECT_EQ(games[2]["hands"], again[2]["hands"]);
    EXPECT_EQ(games[2]["shooters"], again[2]["shooters"]);
    EXPECT_TRUE(again[2]["ok"].get<bool>());
    RemoveTree(dir);
}

}  // namespace
