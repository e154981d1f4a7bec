// The three decisions of the scripts' bridge: the answers a script gives and how they are checked, the legal
// fallback when a script fails or answers wrongly, the pacing of repeated requests, and the decision owner.
#include <algorithm>

#include "ScriptsTable.h"

namespace {

// Tests how the bridge gets a pass, a card or a moon choice from a Lua script. Each test arranges
// the table state and the seats' cards, writes a script file, asks for a decision, then checks the
// return value, the stored answer and the log. A script that fails or answers wrongly must still
// leave a legal pass or card. The later tests cover how often a script may be run again, the
// single decision owner, the time limit and a table without state. Scripts count seats and suits
// from one, the C++ side from zero, while ranks are the same on both.
std::string Text(const CardBasic& c) { return std::to_string(c.suit) + ":" + std::to_string(c.rank); }

std::string Texts(const CardBasic* cards, int num) {
    std::string out;
    for (int i = 0; i < num; i++) out += (i ? " " : "") + Text(cards[i]);
    return out;
}

// The Lua arguments of a card: suit + 1, rank.
std::string LuaCard(const CardBasic& c) { return std::to_string(c.suit + 1) + ", " + std::to_string(c.rank); }

// Adds a ready-made second trick and a check of the fallback pass to the shared table fixture,
// whose state the tests change directly.
class ScriptsDecisionsTest : public ScriptsTableTest {
protected:
    // Seat 1 follows the trick seat 0 led with the five of clubs, holding hand.
    void ArrangeTrick(const char* hand, const char* led = "5c") {
        vars.main_state = GS_STATE_PLAYING;
        vars.play.round = 1;
        vars.play.num_logged = 1;
        // One finished trick made of clubs only: the first trick is over and no heart has fallen,
        // so hearts still count as unbroken.
        vars.play.log[0] = {0, 0, {{3, 2}, {3, 3}, {3, 4}, {3, 6}}};
        vars.play.leader = 0;
        vars.play.cur_player = 1;
        // Clears the cards of an earlier call, since tests that loop over cases arrange the trick
        // again each time.
        memset(vars.play.players, 0, sizeof(vars.play.players));
        if (led) {
            vars.play.players[0].played = 1;
            vars.play.players[0].card = Cards(led)[0];
        } else {
            // With no card led, seat 1 becomes the leader as well as the seat to play, so the
            // rules for leading apply to it.
            vars.play.leader = 1;
        }
        groups[SCRIPTS_GROUP_HAND][1] = Cards(hand);
    }

    // The three highest ranks of seat 0's hand, highest first.
    std::vector<int> HighestRanks() {
        std::vector<int> ranks;
        for (const CardBasic& c : groups[SCRIPTS_GROUP_HAND][0]) ranks.push_back(c.rank);
        // Sorting through reverse iterators puts the highest rank first. The cut to three assumes
        // a hand of at least three cards; a shorter one would be padded with zeros.
        std::sort(ranks.rbegin(), ranks.rend());
        ranks.resize(3);
        return ranks;
    }

    // The chosen pass of seat 0 is three distinct cards of its hand with the three highest ranks.
    void ExpectHighestCardsPassed() {
        // Only ranks are compared, because suits may tie: from two kings and two queens the ranks
        // must be 13, 13, 12, whichever queen is passed.
        std::vector<int> ranks;
        for (int i = 0; i < 3; i++) {
            const CardBasic& c = pass[0][i];
            const std::vector<CardBasic>& hand = groups[SCRIPTS_GROUP_HAND][0];
            EXPECT_TRUE(std::any_of(hand.begin(), hand.end(), [&](const CardBasic& h) { return h.suit == c.suit && h.rank == c.rank; }));
            // Compares each card with those before it, so one card passed twice is caught even if
            // its rank fits.
            for (int k = 0; k < i; k++) EXPECT_FALSE(pass[0][k].suit == c.suit && pass[0][k].rank == c.rank);
            ranks.push_back(c.rank);
        }
        std::sort(ranks.rbegin(), ranks.rend());
        EXPECT_EQ(HighestRanks(), ranks);
    }
};

TEST_F(ScriptsDecisionsTest, PassAnswersAreStoredOrReplacedByTheHighestCards) {
    const std::vector<CardBasic>& hand = groups[SCRIPTS_GROUP_HAND][0];
    const std::string three = LuaCard(hand[4]) + ", " + LuaCard(hand[7]) + ", " + LuaCard(hand[9]);
    // A card from seat 1's hand exists and is valid but is not seat 0's to pass, which separates
    // the ownership check from the check for impossible cards.
    CardBasic foreign = groups[SCRIPTS_GROUP_HAND][1][0];
    struct Case {
        const char* what;
        std::string script;
        const char* message;  // null: the script's own cards are kept
    };
    // A full answer has seven arguments: the seat and three pairs of suit and rank; the seat and
    // two pairs make five. The messages count from zero, so Lua suit 5 with rank 15 as the second
    // card is logged as card 1 [4 15], and seat 5 as hand 4.
    const Case cases[] = {
        {"three cards of the hand", "ScriptsGotCardsToPass(1, " + three + ")", nullptr},
        {"five arguments", "ScriptsGotCardsToPass(1, " + LuaCard(hand[0]) + ", " + LuaCard(hand[1]) + ")", "Got 5 args not 7"},
        {"a card of another hand", "ScriptsGotCardsToPass(1, " + LuaCard(foreign) + ", " + LuaCard(hand[1]) + ", " + LuaCard(hand[2]) + ")",
         "not in hand"},
        {"a card that does not exist", "ScriptsGotCardsToPass(1, " + LuaCard(hand[0]) + ", 5, 15, " + LuaCard(hand[2]) + ")",
         "Invalid card 1 [4 15] specified"},
        {"one card twice", "ScriptsGotCardsToPass(1, " + LuaCard(hand[0]) + ", " + LuaCard(hand[0]) + ", " + LuaCard(hand[2]) + ")",
         "No usable pass for P0"},
        {"a seat outside the game", "ScriptsGotCardsToPass(5, " + three + ")", "Invalid hand [4] specified"},
        {"no answer", "local x = 1", "No usable pass for P0"},
        {"a run-time error", "local t = nil\nt.x = 1", "attempt to index"},
        {"a syntax error", "this is not lua", "GCPS_I.csb"},
    };
    for (const Case& c : cases) {
        // The log and the stored pass are both cleared for each case, so that neither an old
        // message nor old cards can satisfy the checks.
        ResetLogForTest();
        WriteScript("GCPS_I.csb", c.script);
        memset(pass, 0, sizeof(pass));
        // The result is 1 for failing scripts too: it says that a pass was decided, not that the
        // script's answer was used.
        EXPECT_EQ(1, scripts->CalcCardsToPass(0, 1)) << c.what;
        if (!c.message) {
            // The three cards must also come back in the order in which the script gave them.
            EXPECT_EQ(Texts(&hand[4], 1) + " " + Text(hand[7]) + " " + Text(hand[9]), Texts(pass[0], 3)) << c.what;
            EXPECT_FALSE(LogContains("No usable pass")) << c.what;
        } else {
            EXPECT_TRUE(LogContains(c.message)) << c.what << " should log " << c.message;
            ExpectHighestCardsPassed();
        }
    }
}

TEST_F(ScriptsDecisionsTest, MissingPassFileFallsBack) {
    // No script has been written here, so the file cannot be opened; its name in the log tells
    // which one was wanted.
    EXPECT_EQ(1, scripts->CalcCardsToPass(0, 1));
    EXPECT_TRUE(LogContains("GCPS_I.csb"));
    ExpectHighestCardsPassed();
}

TEST_F(ScriptsDecisionsTest, PassDecisionReadsTheDecidingSeatsStyles) {
    // Seat 2 decides while seat 0 is the current player, and their styles differ in every place,
    // so reading the wrong seat's styles cannot pass unnoticed.
    const EngUInt8 mine[5] = {4, 1, 7, 5, 9}, playing[5] = {6, 4, 10, 8, 7};
    memcpy(vars.players[2].styles, mine, 5);
    memcpy(vars.players[0].styles, playing, 5);
    vars.play.cur_player = 0;
    WriteScript("GCPS_I.csb", "STYLES = table.concat({ ScriptsGetCurPlayersPlayingStyle() }, ' ')\n");
    scripts->CalcCardsToPass(2, 1);
    EXPECT_EQ("4 1 7 5 9", Global("STYLES"));
}

TEST_F(ScriptsDecisionsTest, PlayAnswersAreCheckedLikeAPersonsCard) {
    struct Case {
        const char* what;
        const char* hand;
        const char* led;  // null: seat 1 leads
        std::string script;
        const char* played;
        const char* message;
    };
    // Lua seat 2, suit 4, rank 13 is seat 1's king of clubs. Where an answer is refused, the
    // expected card is the lowest legal one: 3c when clubs are led, and 3d when leading from Ah 9s
    // 3d with hearts unbroken. Without a club in hand the ace of hearts is legal, so the script's
    // choice stands.
    const Case cases[] = {
        {"a legal card", "Kc 3c Ah Qs 7d", "5c", "ScriptsGotCardToPlay(2, 4, 13)", "Kc", nullptr},
        {"not following suit", "Kc 3c Ah Qs 7d", "5c", "ScriptsGotCardToPlay(2, 1, 14)", "3c", "You must follow suit."},
        {"a card not held", "Kc 3c Ah Qs 7d", "5c", "ScriptsGotCardToPlay(2, 4, 9)", "3c", "Card [3 9] not in hand"},
        {"no such card", "Kc 3c Ah Qs 7d", "5c", "ScriptsGotCardToPlay(2, 5, 15)", "3c", "Invalid card [4 15] specified"},
        {"two arguments", "Kc 3c Ah Qs 7d", "5c", "ScriptsGotCardToPlay(2, 4)", "3c", "Got 2 args not 3"},
        {"a seat outside the game", "Kc 3c Ah Qs 7d", "5c", "ScriptsGotCardToPlay(5, 4, 13)", "3c", "Invalid hand [4] specified"},
        {"no answer", "Kc 3c Ah Qs 7d", "5c", "local x = 1", "3c", "No play card"},
        {"a run-time error", "Kc 3c Ah Qs 7d", "5c", "error('broken player')", "3c", "broken player"},
        {"leading hearts unbroken", "Ah 9s 3d", nullptr, "ScriptsGotCardToPlay(2, 1, 14)", "3d", "Davave are not broken yet."},
        {"void: any card", "Ah 9s 3d", "5c", "ScriptsGotCardToPlay(2, 1, 14)", "Ah", nullptr},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        ArrangeTrick(c.hand, c.led);
        WriteScript("GCPL_I.csb", c.script);
        EXPECT_EQ(1, scripts->GetCardToPlay(1, 1)) << c.what;
        EXPECT_EQ(Text(Cards(c.played)[0]), Text(play[1])) << c.what;
        if (c.message) {
            EXPECT_TRUE(LogContains(c.message)) << c.what << " should log " << c.message;
            // The log is checked besides the card, so a replacement has to be reported and an
            // accepted answer must not be logged as one.
            EXPECT_TRUE(LogContains("fallback card")) << c.what;
        } else {
            EXPECT_FALSE(LogContains("fallback card")) << c.what;
        }
    }
}

TEST_F(ScriptsDecisionsTest, HeartsBrokenInTheTrickLogMayBeLed) {
    ArrangeTrick("Ah 9s 3d", nullptr);
    // The only difference from the refused heart lead in the table above is this one heart in the
    // finished trick; nothing else marks hearts as broken.
    vars.play.log[0].cards[2] = Cards("4h")[0];
    WriteScript("GCPL_I.csb", "ScriptsGotCardToPlay(2, 1, 14)");
    EXPECT_EQ(1, scripts->GetCardToPlay(1, 1));
    EXPECT_EQ(Text(Cards("Ah")[0]), Text(play[1]));
}

TEST_F(ScriptsDecisionsTest, MoonAnswers) {
    struct Case {
        const char* script;
        int result, stored;
        const char* message;
    };
    // The script's choice is one-based: 1 is stored as 0, 2 as 1, and 3 becomes the invalid 2. A
    // result of 0 stands for both a plain no and a failed answer; only the stored value, 0 or -1,
    // tells them apart.
    const Case cases[] = {
        {"ScriptsGotShootType(3, 1)", 0, 0, nullptr},
        {"ScriptsGotShootType(3, 2)", 1, 1, nullptr},
        {"ScriptsGotShootType(3, 3)", 0, -1, "Invalid return 2 specified"},
        {"ScriptsGotShootType(3)", 0, -1, "Got 1 args not 2"},
        {"ScriptsGotShootType(0, 2)", 0, -1, "Invalid hand [-1] specified"},
        {"local x = 1", 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        WriteScript("HMSC_I.csb", c.script);
        EXPECT_EQ(c.result, scripts->GetComputerShootType(2)) << c.script;
        // The loop does not clear moon between cases, so the -1 after the second case has to
        // replace the 1 stored there.
        EXPECT_EQ(c.stored, moon[2]) << c.script;
        if (c.message) {
            EXPECT_TRUE(LogContains(c.message)) << c.script << " should log " << c.message;
        }
    }
}

TEST_F(ScriptsDecisionsTest, PassRequestsArePacedUnlessForced) {
    // Globals outlive a run, so RUNS counts how often the file really ran, apart from what the
    // call returned.
    WriteScript("GCPS_I.csb", "RUNS = (RUNS or 0) + 1\n");
    struct Step {
        double advance;
        char forced;
        int result;
        const char* runs;
    };
    // The wait is two seconds: at 1.9 the request is turned down, at 2.1 it runs again. A forced
    // request runs at the same instant, and the plain one half a second later is turned down
    // again.
    const Step steps[] = {{0, 0, 1, "1"}, {0, 0, 0, "1"}, {1.9, 0, 0, "1"}, {0.2, 0, 1, "2"}, {0, 1, 1, "3"}, {0.5, 0, 0, "3"}};
    for (const Step& s : steps) {
        Advance(s.advance);
        EXPECT_EQ(s.result, scripts->CalcCardsToPass(0, s.forced));
        EXPECT_EQ(s.runs, Global("RUNS"));
    }
    // Another seat has its own clock.
    EXPECT_EQ(1, scripts->CalcCardsToPass(1, 0));
    EXPECT_EQ("4", Global("RUNS"));
}

TEST_F(ScriptsDecisionsTest, PassIntervalComesFromTheTable) {
    link.get_pass_interval = [](void*) { return 5.0; };
    WriteScript("GCPS_I.csb", "RUNS = (RUNS or 0) + 1\n");
    EXPECT_EQ(1, scripts->CalcCardsToPass(0, 0));
    Advance(4.0);
    EXPECT_EQ(0, scripts->CalcCardsToPass(0, 0));
    // Four seconds are too few and five are enough, so the wait ends when the full interval has
    // passed.
    Advance(1.0);
    EXPECT_EQ(1, scripts->CalcCardsToPass(0, 0));
    EXPECT_EQ("2", Global("RUNS"));
}

TEST_F(ScriptsDecisionsTest, PlayRequestsWaitHalfASecondForTheSameSeatAndHand) {
    ArrangeTrick("Kc 3c Ah Qs 7d");
    WriteScript("GCPL_I.csb", "RUNS = (RUNS or 0) + 1\nScriptsGotCardToPlay(2, 4, 3)\n");
    // Runs in order: the first request, the changed hand, 0.6 seconds later, the other seat, and
    // the forced request, which make five. The repeats at 0 and 0.4 seconds return 0 and run
    // nothing.
    EXPECT_EQ(1, scripts->GetCardToPlay(1, 0));
    EXPECT_EQ(0, scripts->GetCardToPlay(1, 0));
    Advance(0.4);
    EXPECT_EQ(0, scripts->GetCardToPlay(1, 0));
    EXPECT_EQ("1", Global("RUNS"));
    // The hand changed: asked at once.
    groups[SCRIPTS_GROUP_HAND][1] = Cards("3c Ah Qs 7d");
    EXPECT_EQ(1, scripts->GetCardToPlay(1, 0));
    Advance(0.6);
    EXPECT_EQ(1, scripts->GetCardToPlay(1, 0));
    // Another seat is asked at once.
    groups[SCRIPTS_GROUP_HAND][2] = Cards("3c");
    EXPECT_EQ(1, scripts->GetCardToPlay(2, 0));
    EXPECT_EQ(1, scripts->GetCardToPlay(1, 1));
    EXPECT_EQ("5", Global("RUNS"));
}

TEST_F(ScriptsDecisionsTest, OneDecisionAtATime) {
    WriteScript("GCPS_I.csb", "RUNS = (RUNS or 0) + 1\n");
    WriteScript("GCPL_I.csb", "RUNS = (RUNS or 0) + 1\n");
    WriteScript("HMSC_I.csb", "RUNS = (RUNS or 0) + 1\nScriptsGotShootType(1, 2)\n");
    // The second round runs in a new Lua state at the same clock time: the wait is noted there too.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        if (round) {
            // A fresh state also drops the globals, so RUNS is nil again although the first
            // round's last decision had counted it up.
            ScriptsExitLua();
            ASSERT_EQ(1, ScriptsSetupLua());
            ResetLogForTest();
        }
        Scripts other(&rules, &link);
        // Another object takes the ownership first, so all three decisions must give up without
        // running their scripts, even the forced ones.
        ASSERT_EQ(1, ScriptsSetClass(&other));
        EXPECT_EQ(0, scripts->CalcCardsToPass(0, 1));
        EXPECT_EQ(0, scripts->GetCardToPlay(0, 1));
        EXPECT_EQ(0, scripts->GetComputerShootType(0));
        EXPECT_TRUE(LogContains("Scripts> Waiting to be free..."));
        EXPECT_TRUE(LogContains("Could not set class"));
        EXPECT_EQ("nil", Global("RUNS"));
        // The owner has to be released before other leaves its scope at the end of the round, and
        // before the next decision can run.
        EXPECT_EQ(1, ScriptsFreeClass());
        EXPECT_EQ(1, scripts->GetComputerShootType(0));
        // Every decision released the owner on its way out.
        EXPECT_EQ(nullptr, ScriptsGetClass());
        // With no owner left, a further release is refused and logged.
        EXPECT_EQ(0, ScriptsFreeClass());
        EXPECT_TRUE(LogContains("Class not set"));
    }
}

TEST_F(ScriptsDecisionsTest, ALoopingScriptIsStoppedAtItsTimeLimit) {
    ScriptsSetRunTimeLimit(0.2);
    ArrangeTrick("Kc 3c Ah Qs 7d");
    // A protected call keeps the loop in the interpreter, where the time check runs (LuaJIT's compiled loops do
    // not check hooks).
    WriteScript("GCPL_I.csb", "while true do pcall(ScriptsGetNumTricksPlayed) end\n");
    // Being stopped counts as any other script failure: the decision still returns 1 and plays the
    // lowest club.
    EXPECT_EQ(1, scripts->GetCardToPlay(1, 1));
    EXPECT_EQ(Text(Cards("3c")[0]), Text(play[1]));
    EXPECT_TRUE(LogContains("time limit"));
}

TEST_F(ScriptsDecisionsTest, WithoutAStateNoDecisionRuns) {
    no_vars = true;
    WriteScript("GCPS_I.csb", "RUNS = 1\n");
    // Without a state there is no hand to choose a fallback from, so even a forced request returns
    // 0 and the script is not started.
    EXPECT_EQ(0, scripts->CalcCardsToPass(0, 1));
    EXPECT_EQ(0, scripts->GetComputerShootType(0));
    EXPECT_EQ("nil", Global("RUNS"));
    EXPECT_TRUE(LogContains("No vars."));
    // The early way out must also leave no owner behind, or later decisions would be locked out.
    EXPECT_EQ(nullptr, ScriptsGetClass());
}

}  // namespace
