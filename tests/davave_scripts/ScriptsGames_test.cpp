// Whole headless games through the real server, clients and bridge: the bundle's scripts play every seat to the
// end without one refused answer, and broken scripts cannot stall or corrupt a game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "EngDebug.h"
#include "LogCapture.h"
#include "ScriptsHarness.h"
#include "ScriptsLua.h"
#include "TempHome.h"

namespace {

int s_fallbacks = 0;
int s_script_errors = 0;

void CountProblems(char* text) {
    if (strstr(text, "fallback card") || strstr(text, "No usable pass")) s_fallbacks++;
    if (strstr(text, "ScriptsReportLuaErrors")) s_script_errors++;
}

struct GameCase {
    const char* what;
    int players;
    EngUInt8 pip, bonus, shoot, first_leader, points_first;
};

class ScriptsGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        s_fallbacks = s_script_errors = 0;
        DebugSetExtraMessageLogCallback(CountProblems);
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        m_old_dir = cwd;
        ASSERT_EQ(1, ScriptsSetupLua());
    }
    void TearDown() override {
        DebugSetExtraMessageLogCallback(nullptr);
        ScriptsExitLua();
        if (chdir(m_old_dir.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    }

    // Plays one game with every seat deciding through the scripts of the working folder, all in the one Lua state;
    // the seats think at the lowest effort (third style) so that a game takes a fraction of a second.
    void PlayGame(const GameCase& c, EngUInt32 seed) {
        HarnessOptions options;
        options.num_players = c.players;
        options.seed = seed;
        options.rules.game_length = 0;
        options.rules.pip_values = c.pip;
        options.rules.bonus_card = c.bonus;
        options.rules.shoot_scoring = c.shoot;
        options.rules.first_leader = c.first_leader;
        options.rules.points_in_first_trick = c.points_first;
        options.set_styles = true;
        const EngUInt8 quick[5] = {6, 4, 1, 8, 9};
        for (int s = 0; s < c.players; s++) memcpy(options.styles[s], quick, 5);
        HarnessScriptsTable table(nullptr);
        Scripts scripts(&options.rules, table.Link());
        ScriptsSeatPlayer player(&table, &scripts);
        for (int s = 0; s < c.players; s++) options.players[s] = &player;
        QuietLog quiet;
        GameHarness harness(options);
        table.SetHarness(&harness);
        m_ok = harness.Run();
        m_problems = harness.Problems();
        m_hands = harness.Hands();
    }

    bool m_ok = false;
    std::vector<std::string> m_problems;
    int m_hands = 0;

private:
    std::string m_old_dir;
};

const GameCase kGames[] = {
    {"four players, the defaults", 4, 0, 0, 0, 0, 0},
    {"four players, pips, ten of diamonds, ask", 4, 1, 2, 2, 0, 0},
    {"three players, dealer's left leads, points first, jack of diamonds, new moon", 3, 0, 1, 1, 1, 1},
};

TEST_F(ScriptsGamesTest, TheBundlesScriptsPlayWholeGames) {
    ASSERT_EQ(0, chdir("Resources"));
    for (size_t i = 0; i < sizeof(kGames) / sizeof(kGames[0]); i++) {
        const GameCase& c = kGames[i];
        s_fallbacks = s_script_errors = 0;
        PlayGame(c, (EngUInt32)(11 + i));
        EXPECT_TRUE(m_ok) << c.what << ": " << (m_problems.empty() ? "" : m_problems[0]);
        EXPECT_GT(m_hands, 0) << c.what;
        EXPECT_EQ(0, s_fallbacks) << c.what;
        EXPECT_EQ(0, s_script_errors) << c.what;
    }
}

TEST_F(ScriptsGamesTest, BrokenScriptsCannotStallAGame) {
    const std::string dir = MakeTempDir("broken_scripts");
    ASSERT_EQ(0, chdir(dir.c_str()));
    // Passes a card twice, plays a card it does not hold or fails outright, and there is no moon file.
    WriteWholeFile(dir + "/GCPS_I.csb", "local _, _, seat = ScriptsWhatAreWeWorkingOn()\n"
                                        "local s, r = ScriptsGetCardGroupCard(2, seat, 1)\n"
                                        "ScriptsGotCardsToPass(seat, s, r, s, r, s, r)\n");
    WriteWholeFile(dir + "/GCPL_I.csb", "local _, _, seat = ScriptsWhatAreWeWorkingOn()\n"
                                        "if ScriptsGetNumTricksPlayed() % 2 == 0 then error('broken player') end\n"
                                        "ScriptsGotCardToPlay(seat, 1, 2)\n");
    PlayGame(kGames[0], 5);
    EXPECT_TRUE(m_ok) << (m_problems.empty() ? "" : m_problems[0]);
    EXPECT_GT(s_fallbacks, 0);
    EXPECT_GT(s_script_errors, 0);
    RemoveTree(dir);
}

}  // namespace
