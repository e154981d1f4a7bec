// The bundle's play script and the moon, in positions from arena hands: where the only seat that has taken points
// wins the trick and goes on to shoot, the player keeps its point cards off that trick; and it gives up a moon of its
// own that a stopper held elsewhere will break.
#include <unistd.h>

#include "ScriptsTable.h"

namespace {

// An earlier trick of the hand: leader, winner and the cards by seat.
struct Trick {
    int leader, winner;
    const char* cards;
};

struct DefenceCase {
    const char* what;
    std::vector<Trick> tricks;
    int leader;
    const char* trick;
    int seat;
    const char* hand;
    int totals[4];
    const char* wrong;  // the card not to play
};

class ScriptsMoonDefenceTest : public ScriptsTableTest {
protected:
    // Each case's seat plays its position with its totals, without the fallback, and not the case's wrong card.
    template <size_t N>
    void ExpectNoWrongCard(const DefenceCase (&cases)[N], int seats) {
        for (const DefenceCase& c : cases) {
            ResetLogForTest();
            ArrangeHand(c.tricks, c.leader, c.trick, c.seat, c.hand);
            for (int s = 0; s < seats; s++) vars.players[s].total = c.totals[s];
            ASSERT_EQ(1, scripts->GetCardToPlay(c.seat, 1)) << c.what;
            EXPECT_FALSE(LogContains("fallback card")) << c.what;
            const CardBasic wrong = Cards(c.wrong)[0];
            EXPECT_FALSE(play[c.seat].suit == wrong.suit && play[c.seat].rank == wrong.rank) << c.what;
        }
    }
    // The bundle's play script (the engine and the play file) into the test's folder.
    void UseBundlePlayScript() {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        ASSERT_GT(n, 0);
        std::string dir(exe, (size_t)n);
        dir = dir.substr(0, dir.rfind('/'));
        const std::string text = ReadWholeFile(dir + "/Resources/GCPL_I.csb");
        ASSERT_FALSE(text.empty()) << "no play script in the bundle";
        WriteScript("GCPL_I.csb", text);
    }

    // The table's seats at the strongest styles; the earlier tricks as leader, winner and cards by seat; the trick
    // under way from its leader; the deciding seat's hand.
    void ArrangeHand(const std::vector<Trick>& tricks, int leader, const char* trick, int seat, const char* hand) {
        const int np = vars.num_players;
        vars.main_state = GS_STATE_PLAYING;
        vars.play.round = (EngInt8)(tricks.size() + 1);
        vars.play.num_logged = (EngInt8)tricks.size();
        for (size_t t = 0; t < tricks.size(); t++) {
            vars.play.log[t].leader = (EngInt8)tricks[t].leader;
            vars.play.log[t].winner = (EngInt8)tricks[t].winner;
            const std::vector<CardBasic> cards = Cards(tricks[t].cards);
            for (int s = 0; s < np; s++) vars.play.log[t].cards[s] = cards[s];
        }
        memset(vars.play.players, 0, sizeof(vars.play.players));
        vars.play.leader = (EngInt8)leader;
        vars.play.cur_player = (EngInt8)seat;
        const std::vector<CardBasic> on_trick = Cards(trick);
        for (int s = 0; s < 4; s++) groups[SCRIPTS_GROUP_PLAY][s].clear();
        for (size_t k = 0; k < on_trick.size(); k++) {
            const int s = (leader + (int)k) % np;
            vars.play.players[s].played = 1;
            vars.play.players[s].card = on_trick[k];
            groups[SCRIPTS_GROUP_PLAY][s] = {on_trick[k]};
        }
        groups[SCRIPTS_GROUP_HAND][seat] = Cards(hand);
        const EngUInt8 strongest[5] = {6, 4, 10, 8, 9};
        for (int s = 0; s < 4; s++) memcpy(vars.players[s].styles, strongest, 5);
    }
};

// Positions from arena hands that a moon-seeking seat went on to shoot: the seat to play, void in the led suit,
// threw a point card on the trick of the only seat that had taken points.

TEST_F(ScriptsMoonDefenceTest, KeepsPointsOffTheTrickOfALoneCollector) {
    const DefenceCase cases[] = {
        {"the queen on the hearts of a seat with ten points, the last hearts to fall on the same trick",
         {{3, 2, "6c 9c Jc 2c"}, {2, 2, "4c As 7c 5c"}, {2, 0, "Ts 6s 3s 7s"}, {0, 0, "Ad Td 9d 6d"},
          {0, 3, "5d 4d 3d Qd"}, {3, 3, "3c Qh Js 8c"}, {3, 3, "Tc 9h 8s Kc"}, {3, 3, "Th Kh Jh Ah"},
          {3, 3, "4h 7h 6h 8h"}},
         3, "5h", 0, "9s Ac Qs Qc", {48, 63, 74, 23}, "Qs"},
        {"the ace of hearts on the clubs of a seat with 19 points",
         {{0, 2, "2c 9c Kc 7c"}, {2, 3, "Jc 5c 8c Ac"}, {3, 3, "Tc 4c Qh Qc"}, {3, 3, "Qs Jh 8d 6c"},
          {3, 0, "As Js 5s Ks"}, {0, 3, "3h 4h 2h Kh"}},
         3, "3c", 0, "Ah 5h Ad Qd 9d 4d 2d", {5, 0, 0, 21}, "Ah"},
        {"the highest heart still out on the clubs of a seat with the queen and 18 points, which leads hearts later",
         {{0, 3, "2c 5c 6c Kc"}, {3, 2, "4s Ts Ks 7s"}, {2, 3, "2s 9s Js Qs"}, {3, 3, "9d Td 6d Qd"},
          {3, 3, "9h Jh 8h Qh"}, {3, 3, "3c 8s 3s As"}, {3, 3, "2d Ah Kd 6s"}},
         3, "Qc", 0, "5h 8d 7d Kh Jd Th", {19, 0, 0, 7}, "Kh"},
    };
    UseBundlePlayScript();
    ExpectNoWrongCard(cases, 4);
}

// Three-seat positions where the old play-out let the holder of a heart the seat cannot beat throw it onto the
// shooter's trick once it held nothing else, so that a hopeless moon looked sure: the seat played for the moon and
// took most of the points.
TEST_F(ScriptsMoonDefenceTest, GivesUpAMoonThatAHeartHeldElsewhereStops) {
    const DefenceCase cases[] = {
        {"its own queen of spades taken on a spade lead, with the ace and queen of hearts out against its king",
         {{1, 0, "8c 2c 6c"}, {0, 2, "Jd Qd Ad"}, {2, 0, "As 9s Ks"}, {0, 0, "Jc 7c Tc"}, {0, 1, "Kc Ac 5c"}},
         1, "6s", 2, "9h 5h Ts 8s 5s 4s Kd 6d 4c Kh Qs Js", {0, 0, 0, 0}, "Qs"},
        {"a high diamond led to keep the lead, with the ace of hearts out against its lone queen",
         {{1, 0, "9c 2c 5c"}, {0, 0, "Ad Kd 9d"}, {0, 2, "4c 8c Tc"}, {2, 2, "7c Qc Kc"}, {2, 1, "8d Qd 6d"}},
         1, "", 1, "Js 5s 4s Jd Td 7d 4d Jc 6c As Ks Qh", {0, 0, 0, 0}, "Jd"},
    };
    UseBundlePlayScript();
    DealWithRealServer(3);
    ExpectNoWrongCard(cases, 3);
}

}  // namespace
