// Outside programs play a seat of real headless games over the arena's line protocol: a program that answers well
// is never overruled, and one that answers late, wrongly or not at all is counted while the game goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArenaPlayers.h"
#include "GameHarness.h"
#include "TempHome.h"

namespace {

// An awk player (mawk, reading line by line): the first three cards of its hand for a pass, the first legal card
// for a play, "old" for a moon, each answer carrying the request's id. LATE: the first request is answered only
// when the second one comes, so its answer is late however quickly the machine runs, and waits in front of the
// second answer.
const char kPlayer[] = R"(function answer(line,  id) {
  id = ""
  if (match(line, /"id":[0-9]+/)) id = substr(line, RSTART + 5, RLENGTH - 5)
  if (line ~ /"decision":"pass"/) {
    match(line, /"hand":\["[^"]*","[^"]*","[^"]*"/)
    print "{\"id\":" id ",\"cards\":[" substr(line, RSTART + 8, RLENGTH - 8) "]}"
  } else if (line ~ /"decision":"play"/) {
    match(line, /"legal":\["[^"]*"/)
    print "{\"id\":" id ",\"card\":" substr(line, RSTART + 9, RLENGTH - 9) "}"
  } else {
    print "{\"id\":" id ",\"moon\":\"old\"}"
  }
}
NR == 1 && LATE { held = $0; next }
{
  if (held != "") { answer(held); held = "" }
  answer($0)
  fflush()
}
)";

struct OutsideCase {
    const char* what;
    const char* command;  // {dir} stands for the folder of player.awk
    double timeout;
    int least_fallbacks;
    int most_fallbacks;
};

const OutsideCase kCases[] = {
    {"answers every request", "mawk -W interactive -v LATE=0 -f {dir}/player.awk", 10.0, 0, 0},
    // The first answer comes after the time limit: that decision falls back, and the stale answer that waits in
    // front of the second one is skipped by its id.
    {"answers the first request late", "mawk -W interactive -v LATE=1 -f {dir}/player.awk", 1.0, 1, 1},
    {"answers with lines that are not JSON", "sh {dir}/no.sh", 10.0, 1, 1000},
    {"passes one card three times and plays cards it may not", "sh {dir}/wrong.sh", 10.0, 1, 1000},
    {"stops at once", "sh {dir}/stop.sh", 10.0, 1, 1000},
};

TEST(ArenaOutsideTest, OutsideProgramsPlayWholeGamesAndTheirFaultsAreCounted) {
    const std::string dir = MakeTempDir("arena_outside");
    WriteWholeFile(dir + "/player.awk", kPlayer);
    WriteWholeFile(dir + "/no.sh", "while read -r line; do echo 'no'; done\n");
    WriteWholeFile(dir + "/wrong.sh",
                   "while read -r line; do echo '{\"cards\":[\"2C\",\"2C\",\"2C\"],\"card\":\"ZZ\",\"moon\":\"up\"}'; done\n");
    WriteWholeFile(dir + "/stop.sh", "exit 0\n");
    for (const OutsideCase& c : kCases) {
        std::string command = c.command;
        command.replace(command.find("{dir}"), 5, dir);
        ArenaGameRecord record;
        ArenaOutsidePlayer outside("outside", &record, command, c.timeout);
        ASSERT_TRUE(outside.Started()) << c.what;
        std::string error;
        std::unique_ptr<ArenaPlayer> ducker = ArenaMakePlayer("ducker", &record, nullptr, nullptr, 1, &error);
        ASSERT_TRUE(ducker) << error;

        HarnessOptions options;
        options.seed = 7;
        options.rules.game_length = 0;
        options.players[0] = &outside;
        for (int s = 1; s < 4; s++) options.players[s] = ducker.get();
        QuietLog quiet;
        GameHarness harness(options);
        harness.SetHandDoneCallback([&](const GameServerVars*) { record.passes.Clear(); });
        EXPECT_TRUE(harness.Run()) << c.what << ": " << (harness.Problems().empty() ? "" : harness.Problems()[0]);
        EXPECT_GT(harness.Hands(), 1) << c.what;
        EXPECT_GE(record.fallbacks, c.least_fallbacks) << c.what;
        EXPECT_LE(record.fallbacks, c.most_fallbacks) << c.what;
    }
    RemoveTree(dir);
}

}  // namespace
