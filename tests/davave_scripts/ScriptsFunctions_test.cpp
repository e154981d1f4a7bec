// The functions registered in the scripts' Lua state: their arguments, results and messages on bad calls, the
// libraries a script may use, and what they answer outside a decision.
#include "ScriptsTable.h"

namespace {

// Checks what the bridge's functions return to a script and what they log when called badly. Most
// tests go through Record, which runs an expression inside seat 1's play decision and reads its
// values back as text, separated by spaces, from the global RESULT. The others run Lua outside a
// decision or look at the state itself, since globals and the set of open libraries belong to it
// and not to one decision. Seats, suits, cards and tricks are one-based in Lua, while the messages
// show the zero-based values.
class ScriptsFunctionsTest : public ScriptsTableTest {
protected:
    // Runs the play decision for seat 1 (0-based) with a script that records the expression's values.
    std::string Record(const std::string& expression) {
        PlayScriptRecording(expression);
        // The request is forced because a test may call this many times with the same hand at the
        // same clock time, which would otherwise be held back.
        scripts->GetCardToPlay(1, 1);
        return Global("RESULT");
    }
};

TEST_F(ScriptsFunctionsTest, ReadsGiveTheTableState) {
    vars.players[0].total = 12;
    vars.players[1].total = 30;
    vars.players[3].total = 7;
    // Leader and current player both differ from the deciding seat 1, so each number in the
    // expected text can come from one seat only. The styles are set on seat 1 and must be read
    // from there, not from the current player.
    vars.play.leader = 2;
    vars.play.cur_player = 3;
    rules.bonus_card = RULES_BONUS_TEN_OF_DIAMONDS;
    rules.pip_values = 1;
    vars.pass_code = GS_PASS_ALT_RIGHT;
    const EngUInt8 styles[5] = {5, 2, 8, 6, 7};
    memcpy(vars.players[1].styles, styles, 5);
    groups[SCRIPTS_GROUP_WIN][2] = Cards("Qs 2h 3h 4h");
    const std::vector<CardBasic>& hand = groups[SCRIPTS_GROUP_HAND][0];
    const std::string first = std::to_string(hand[0].suit + 1) + " " + std::to_string(hand[0].rank);
    struct Case {
        const char* expression;
        std::string expected;
    };
    // Zero-based values come out one higher: leader 2 reads as 3, and the queen of spades, suit 1
    // and rank 12, as 2 12. The total of seat 2 was left unset and reads as 0. For group type 1
    // the group number does not matter, so 4, 9 and 99 are all accepted, while hands and won cards
    // are chosen by seat.
    const Case cases[] = {
        // players, four totals, leader, seat to play, cards to pass, length, pips, broken, queen breaks,
        // points first, bonus rule, two of clubs leads, how many seats on the pass goes
        {"ScriptsGetGameVars()", "4 12 30 0 7 3 4 3 500 1 1 1 0 2 1 3"},
        {"ScriptsGetGameScores()", "12 30 0 7 0"},
        {"ScriptsGetCardGroupNumCards(2, 1)", "13"},
        {"ScriptsGetCardGroupNumCards(5, 3)", "4"},
        {"ScriptsGetCardGroupNumCards(1, 9)", "3"},
        {"ScriptsGetCardGroupCard(2, 1, 1)", first},
        {"ScriptsGetCardGroupCard(1, 4, 1)", "4 2"},
        {"ScriptsGetCardGroupCard(1, 99, 3)", "4 4"},
        {"ScriptsGetCardGroupCard(5, 3, 1)", "2 12"},
        {"ScriptsWhatAreWeWorkingOn()", "0 2 2 0 0"},
        {"ScriptsGetCurPlayersPlayingStyle()", "5 2 8 6 7"},
        {"ScriptsGetNumTricksPlayed()", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Record(c.expression)) << c.expression;
}

TEST_F(ScriptsFunctionsTest, GameVarsTellHowManySeatsOnThePassGoes) {
    // Passing right goes one seat back, which is the number of players less one seats on: 3 with
    // four players, 2 with three. Left is 1 at either size, across is 2 of four, and no pass is 0.
    const struct {
        EngUInt8 code;
        int players;
        const char* step;
    } cases[] = {
        {GS_PASS_LEFT, 4, "1"},       {GS_PASS_ALT_RIGHT, 4, "3"}, {GS_PASS_ALT_ACROSS, 4, "2"},
        {GS_PASS_NONE, 4, "0"},       {GS_PASS_RIGHT, 3, "2"},     {GS_PASS_ALT_LEFT, 3, "1"},
    };
    for (const auto& c : cases) {
        vars.pass_code = c.code;
        vars.num_players = (EngInt8)c.players;
        // The step is the sixteenth and last value, and select(16, ...) drops the fifteen before
        // it.
        EXPECT_EQ(c.step, Record("select(16, ScriptsGetGameVars())")) << (int)c.code << " " << c.players;
    }
}

TEST_F(ScriptsFunctionsTest, LoggedTricksAreReadOneBased) {
    vars.main_state = GS_STATE_PLAYING;
    vars.play.num_logged = 2;
    // Trick 1 in Lua is log[0]: leader 3 and winner 1 read as 4 and 2, and its second card, suit 3
    // and rank 14, as 4 14. The rank is passed on unchanged.
    vars.play.log[0] = {3, 1, {{3, 5}, {3, 14}, {3, 2}, {3, 9}}};
    vars.play.log[1] = {1, 1, {{2, 4}, {2, 13}, {0, 2}, {1, 12}}};
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"ScriptsGetNumTricksPlayed()", "2"},
        {"ScriptsGetPrevTrickLeaderAndWinner(1)", "4 2"},
        {"ScriptsGetPrevTrickLeaderAndWinner(2)", "2 2"},
        {"ScriptsGetPrevTrickCard(1, 2)", "4 14"},
        {"ScriptsGetPrevTrickCard(2, 4)", "2 12"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Record(c.expression)) << c.expression;
}

TEST_F(ScriptsFunctionsTest, BadCallsLogTheirMessageAndGiveNothing) {
    vars.main_state = GS_STATE_PLAYING;
    vars.play.num_logged = 1;
    vars.play.log[0] = {0, 0, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}};
    struct Case {
        const char* expression;
        const char* message;
    };
    // Each number is lowered by one before it is checked and logged: group type 7 is reported as
    // 6, and seat 0 as -1. With one trick logged only index 0 is valid, so asking for trick 2
    // gives trick num 1 (max: 1). Card 14 of a hand of thirteen fails in the same way as index 13.
    const Case cases[] = {
        {"ScriptsGetCardGroupNumCards(2)", "No group specified or group num specified"},
        {"ScriptsGetCardGroupNumCards(7, 1)", "Invalid group type 6"},
        {"ScriptsGetCardGroupNumCards(2, 5)", "Invalid group num 4"},
        {"ScriptsGetCardGroupNumCards(3, 0)", "Invalid group num -1"},
        {"ScriptsGetCardGroupCard(2, 1)", "No group or group num or card num specified"},
        {"ScriptsGetCardGroupCard(2, 1, 0)", "Invalid card [-1] specified"},
        {"ScriptsGetCardGroupCard(2, 1, 14)", "Invalid card [13] specified"},
        {"ScriptsGetCardGroupCard(0, 1, 1)", "Invalid group type -1"},
        {"ScriptsGetPrevTrickLeaderAndWinner()", "No prev trick num specified"},
        {"ScriptsGetPrevTrickLeaderAndWinner(2)", "Invalid trick num 1 (max: 1)"},
        {"ScriptsGetPrevTrickLeaderAndWinner(0)", "Invalid trick num -1 (max: 1)"},
        {"ScriptsGetPrevTrickCard(1)", "Incorrect parameters"},
        {"ScriptsGetPrevTrickCard(1, 5)", "Invalid card num 4"},
        {"ScriptsGetPrevTrickCard(3, 1)", "Invalid trick num 2 (max: 1)"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        // A bad call returns no values and raises no error, so the recording still completes, with
        // an empty text.
        EXPECT_EQ("", Record(c.expression)) << c.expression;
        EXPECT_TRUE(LogContains(c.message)) << c.expression << " should log " << c.message;
    }
}

TEST_F(ScriptsFunctionsTest, NoTrickLoggedYetRefusesTheFirst) {
    // With nothing logged even the first index is out of range, because 0 is not below the count
    // of 0.
    EXPECT_EQ("", Record("ScriptsGetPrevTrickLeaderAndWinner(1)"));
    EXPECT_TRUE(LogContains("Invalid trick num 0 (max: 0)"));
}

TEST_F(ScriptsFunctionsTest, OutsideADecisionNothingIsRead) {
    const char* const functions[] = {"ScriptsGetGameVars()", "ScriptsGetGameScores()", "ScriptsGetCardGroupNumCards(2, 1)",
                                     "ScriptsGetCurPlayersPlayingStyle()", "ScriptsWhatAreWeWorkingOn()",
                                     "ScriptsGetNumTricksPlayed()", "ScriptsGotCardToPlay(1, 1, 2)"};
    for (const char* f : functions) {
        ResetLogForTest();
        // select('#', ...) counts the returned values, so 0 means that nothing came back at all; a
        // returned nil would count as 1.
        RunLua(std::string("OUTSIDE = select('#', ") + f + ")");
        EXPECT_EQ("0", Global("OUTSIDE")) << f;
        EXPECT_TRUE(LogContains("Class not set")) << f;
    }
}

TEST_F(ScriptsFunctionsTest, OnlyTheFourLibrariesAreOpen) {
    // These names reach files, the system, other modules or the interpreter's internals. An unset
    // global has the type nil, so the test fails as soon as one of them becomes visible to
    // scripts.
    const char* const absent[] = {"io", "os", "require", "package", "debug", "dofile", "loadfile", "jit", "ffi", "module"};
    for (const char* name : absent) EXPECT_EQ("nil", Record(std::string("type(") + name + ")")) << name;
    // One or more members of each open library are tried, so that closing too much is noticed as
    // well.
    const char* const present[] = {"table.concat", "string.format", "math.floor", "pairs", "pcall", "setmetatable"};
    for (const char* name : present) EXPECT_EQ("function", Record(std::string("type(") + name + ")")) << name;
}

TEST_F(ScriptsFunctionsTest, GlobalsLiveFromOneDecisionToTheNext) {
    WriteScript("GCPL_I.csb", "RUNS = (RUNS or 0) + 1\n");
    // Each request is forced, so three calls at one clock time run the file three times. The count
    // reaches 3 only if the Lua state is kept between them.
    for (int i = 0; i < 3; i++) scripts->GetCardToPlay(2, 1);
    EXPECT_EQ("3", Global("RUNS"));
}

TEST_F(ScriptsFunctionsTest, SecondSetupIsRefusedAndTheStateKept) {
    RunLua("KEPT = 5");
    // The fixture has already set up Lua, so this is the second call. It must return 0 and leave
    // the running state alone, or the scripts would lose their globals in the middle of a game.
    EXPECT_EQ(0, ScriptsSetupLua());
    EXPECT_TRUE(LogContains("Already setup."));
    EXPECT_EQ("5", Global("KEPT"));
}

}  // namespace
