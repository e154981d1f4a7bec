// Whole games of three and four players played headless through the server and one client per seat.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "EngMainClock.h"
#include "GameClient.h"
#include "GameHarness.h"
#include "GameServer.h"

namespace {

// Plays complete card games through a real server and one client per seat inside a harness, and
// fails on any problem the harness records. PlayManySeeds turns each row of kRuleSets into
// GameRules and adds up counts over many seeds, so that the totals prove the interesting paths
// ran. Other tests lose one message on purpose, replace the server in mid-game, or replay one
// seed. Results are copied out of a harness before its scope ends, because the messages and
// comparisons need them afterwards.
struct RuleSet {
    const char* name;
    EngUInt8 length, pip, must_break, qs_breaks, bonus, points_first, first_leader, passing, shoot;
};

// Rule sets varied over every option; each seed plays one of them.
const RuleSet kRuleSets[] = {
    {"defaults", 2, 0, 1, 1, 0, 0, 0, 0, 0},
    {"pips, new moon, ten of diamonds", 0, 1, 1, 0, 2, 0, 0, 1, 1},
    {"dealer's left leads, no points first", 0, 0, 1, 1, 1, 0, 1, 2, 2},
    {"points allowed first, hearts free", 1, 0, 0, 0, 0, 1, 1, 1, 2},
    {"ask, jack of diamonds, passing right", 0, 0, 1, 0, 1, 0, 0, 2, 2},
    {"pips, dealer's left, old moon", 1, 1, 0, 1, 0, 1, 1, 0, 0},
};

// Starts from the library's defaults and then overwrites the nine options a RuleSet carries, so
// any rule a RuleSet does not name keeps its default value.
GameRules MakeRules(const RuleSet& r) {
    GameRules rules;
    RulesSetDefaultRules(&rules);
    rules.game_length = r.length;
    rules.pip_values = r.pip;
    rules.must_break_hearts = r.must_break;
    rules.qs_breaks_hearts = r.qs_breaks;
    rules.bonus_card = r.bonus;
    rules.points_in_first_trick = r.points_first;
    rules.first_leader = r.first_leader;
    rules.passing = r.passing;
    rules.shoot_scoring = r.shoot;
    return rules;
}

// Claim goes straight to the harness option. The counters run over all seeds, since a single game
// need not contain a moon, a claim or an early end.
void PlayManySeeds(int players, int seeds, bool claim) {
    int hands = 0, moons = 0, claims = 0, early = 0, checked = 0;
    for (int seed = 1; seed <= seeds; seed++) {
        // The modulo walks the six rows in turn: seed 1 plays row 1, seed 6 plays row 0. Thirty
        // seeds play every row five times and twelve seeds play it twice, so a new row changes
        // which rules each seed gets.
        const RuleSet& set = kRuleSets[seed % (int)(sizeof(kRuleSets) / sizeof(kRuleSets[0]))];
        HarnessOptions options;
        options.num_players = players;
        // Multiplying by 31 keeps the two table sizes on different seeds: seed 1 gives 35 with
        // four players and 34 with three, and no later pair meets.
        options.seed = (EngUInt32)(seed * 31 + players);
        options.rules = MakeRules(set);
        options.claim_when_possible = claim;
        std::vector<std::string> problems;
        bool ok;
        {
            QuietLog quiet;
            GameHarness harness(options);
            ok = harness.Run();
            problems = harness.Problems();
            hands += harness.Hands();
            moons += harness.Moons();
            claims += harness.Claims();
            early += harness.EarlyEnds();
            checked += harness.CardsChecked();
        }
        // A failed assertion returns from this helper only, so a test that calls it twice still
        // makes the second call. The set's name tells which rules to replay.
        ASSERT_TRUE(ok) << players << " players, rules \"" << set.name << "\": "
                        << (problems.empty() ? std::string("(no detail)") : problems[0]);
    }
    std::printf("%d players: %d games, %d hands, %d moons, %d claims, %d early ends, %d card checks\n", players, seeds,
                hands, moons, claims, early, checked);
    // More hands than games means at least one game went beyond its first hand, so the change from
    // hand to hand was exercised.
    EXPECT_GT(hands, seeds);
    EXPECT_GT(early + claims, 0);
}

TEST(WholeGamesTest, FourPlayersToGameOver) {
    PlayManySeeds(4, 30, true);
}

TEST(WholeGamesTest, ThreePlayersToGameOver) {
    PlayManySeeds(3, 30, true);
}

TEST(WholeGamesTest, LeadersWhoMayClaimPlayOn) {
    // With claiming switched off, the hands that could have been claimed have to be played out
    // card by card instead.
    PlayManySeeds(4, 12, false);
    PlayManySeeds(3, 12, false);
}

TEST(WholeGamesTest, WatchdogResendsALostPlay) {
    for (int players : {3, 4}) {
        HarnessOptions options;
        options.num_players = players;
        options.seed = 5;
        options.drop_id = GS_MSG_CLIENT_PLAY_CARD;
        options.drop_nth = 7;
        QuietLog quiet;
        GameHarness harness(options);
        ASSERT_TRUE(harness.Run()) << harness.Problems()[0];
        // Proves that the message really was lost; without this check a run in which nothing was
        // dropped would pass as well.
        EXPECT_EQ(1, harness.Dropped());
        // A lower bound is enough, because the server may ask for a card more than once.
        EXPECT_GE(harness.ServerMessages(GS_MSG_NEED_CARD_PLAYED), 1) << "the server asked for the card again";
    }
}

TEST(WholeGamesTest, WatchdogResendsALostDealingDone) {
    for (int players : {3, 4}) {
        HarnessOptions options;
        options.num_players = players;
        options.seed = 9;
        options.drop_id = GS_MSG_CLIENT_DEALING_DONE;
        options.drop_nth = 2;
        QuietLog quiet;
        GameHarness harness(options);
        ASSERT_TRUE(harness.Run()) << harness.Problems()[0];
        EXPECT_EQ(1, harness.Dropped());
        // Each seat reports once per hand, and the lost report is sent once more: ten hands with
        // four players make 41 reports. A higher count would mean needless requests, a lower one a
        // missing repeat.
        EXPECT_EQ(harness.Hands() * players + 1, harness.ClientMessages(GS_MSG_CLIENT_DEALING_DONE))
            << "one extra report, sent on the server's request";
    }
}

// Kept at namespace scope because the clock hook is a lambda without captures and could not reach
// a local variable.
double g_clock = 100.0;

// A new host's state in the pass, without the passes its old host heard, reaches the seats once the pass is over
// and the first trick is under way: the table goes back to the pass and sends its passes again, and the game goes
// on to its end.
TEST(WholeGamesTest, AStateBackInThePassHasThePassesSentAgain) {
    HarnessOptions options;
    options.own_clock = false;
    options.max_frames = 0;
    QuietLog quiet;
    GameHarness harness(options);
    EngMainSetClockHook([]() -> double { return g_clock; });
    // Refreshes the current time from the hook before the server and clients are built, so that
    // they start on the test's clock.
    EngMainUpdateCurrentTime();
    GameServer* server = new GameServer(harness.Rules(), harness.Link());
    GameClient* clients[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    server->SetDealSeed(1, 77);
    ASSERT_TRUE(server->Setup(4, 0));
    for (int s = 0; s < 4; s++) {
        clients[s] = new GameClient(harness.Rules(), "Harness", harness.Link(), (EngInt8)s);
        ASSERT_TRUE(server->SetupPlayer((EngInt8)s, 0, nullptr, (EngUInt16)s, 0));
    }
    harness.Adopt(server, clients);
    ASSERT_TRUE(server->NewGame());
    for (int s = 0; s < 4; s++) clients[s]->Setup();
    // Steps the table until the condition holds, for at most 20000 frames of 0.1 seconds, or 2000
    // seconds of game time. The condition is checked before each step, so one that already holds
    // costs no frame, and a stalled game ends in a failure instead of a hang.
    auto step_until = [&](const std::function<bool()>& done) {
        for (int frame = 0; frame < 20000; frame++) {
            if (done()) return true;
            g_clock += 0.1;
            EngMainUpdateCurrentTime();
            harness.Step();
        }
        return false;
    };
    const GameServerVars* v = server->GetVars();
    ASSERT_TRUE(step_until([&] { return v->main_state == GS_STATE_PASSING; }));
    // A copy, not a reference: v points at the running server's own state, which moves on with
    // each step.
    const GameServerVars in_the_pass = *v;
    // Waits for a card on the table, so that the clients have left the pass well behind before the
    // older state comes back.
    ASSERT_TRUE(step_until([&] {
        bool any_down = false;
        for (int s = 0; s < 4; s++) any_down = any_down || v->play.players[s].played;
        return v->main_state == GS_STATE_PLAYING && any_down;
    }));
    ASSERT_EQ(0, v->play.round);

    // The new host takes over from the state it holds; the old one is gone.
    GameServer* host = new GameServer(harness.Rules(), harness.Link());
    ASSERT_TRUE(host->RestoreSavedVars(&in_the_pass));
    harness.Adopt(host, clients, true);
    // The conditions below read through v, so it has to point at the new host's state and not at
    // the old one's.
    v = host->GetVars();
    host->TellAllClientsToUpdateTheirServerVars();
    ASSERT_TRUE(step_until([&] { return v->main_state == GS_STATE_PLAYING; })) << "stalled in the pass";
    for (int s = 0; s < 4; s++) EXPECT_EQ(in_the_pass.cards_to_pass, v->pass[s].num_chosen) << s;
    ASSERT_TRUE(step_until([&] { return harness.IsOver(); }));
    // The message after << is evaluated only when the check fails, so index 0 is read only when
    // there is a problem to show.
    EXPECT_TRUE(harness.Problems().empty()) << harness.Problems()[0];
    EngMainSetClockHook(nullptr);
}

TEST(WholeGamesTest, TheSameSeedPlaysTheSameGame) {
    HarnessOptions options;
    options.seed = 1234;
    int frames[2], hands[2];
    EngInt32 totals[2][4];
    for (int run = 0; run < 2; run++) {
        QuietLog quiet;
        GameHarness harness(options);
        ASSERT_TRUE(harness.Run());
        // Equal frame counts are stricter than equal scores: they show that the pacing of the two
        // runs matched too.
        frames[run] = harness.Frames();
        hands[run] = harness.Hands();
        for (int s = 0; s < 4; s++) totals[run][s] = harness.Server()->GetVars()->players[s].total;
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(hands[0], hands[1]);
    for (int s = 0; s < 4; s++) EXPECT_EQ(totals[0][s], totals[1][s]);
}

}  // namespace
