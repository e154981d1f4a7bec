// Tests of the game state record: its byte layout, its network byte order and the check of a received record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "GameServer.h"
#include "GameServerVars.h"
#include "LogCapture.h"
#include "ServerRig.h"

namespace {

// A consistent record of a four-player game in its first trick.
GameServerVars SampleVars() {
    GameServerVars v;
    // Zeroing the raw memory first, with any padding and the unused fifth seat, lets the tests
    // compare whole records with memcmp; leftover stack bytes would make two equal records differ.
    memset(&v, 0, sizeof(v));
    v.setup = 1;
    v.version = 2700;
    v.net_version = 2700;
    v.num_players = 4;
    const char* names[4] = {"Ann", "Bob", "Cid", "Dee"};
    for (int s = 0; s < 4; s++) {
        v.players[s].type = s == 0 ? 0 : 1;
        v.players[s].first_type = v.players[s].type;
        v.players[s].comp_index = s == 0 ? -1 : s - 1;
        strcpy(v.players[s].name, names[s]);
        // Seat 1 gets 0x0204, whose two bytes differ, so a test can tell from the bytes whether
        // the id was swapped.
        v.players[s].user_id = (EngUInt16)(0x0102 * (s + 1));
        // Gives -293, -93, 107 and 307, so both signs occur; seat 1's -93 is 0xFFFFFFA3, the value
        // the byte tests look for.
        v.players[s].total = 200 * s + 7 - 300;
        v.players[s].hand_scores[0] = (EngInt16)(s - 2);
        // The last score gets two different bytes, so a swap loop that stopped one entry early
        // would show.
        v.players[s].hand_scores[49] = 0x1234;
        v.players[s].progress = 2;
    }
    v.cards_per_hand = 13;
    v.cards_to_pass = 3;
    CardBasic deck[52];
    // One 52-card deck is cut into four runs of 13, so no card is held twice, which the record
    // check would refuse; seat 1 starts at deck[13], a spade.
    CardGroup_FillAFullDeckOrDecks(deck, 52, 1);
    for (int s = 0; s < 4; s++) {
        for (int i = 0; i < 13; i++) {
            v.piles[s].hand[i] = deck[s * 13 + i];
        }
        v.piles[s].hand_num = 13;
    }
    v.dealer = 3;
    v.main_state = GS_STATE_PLAYING;
    for (int s = 0; s < 5; s++) v.pass[s].to_player = -1;
    v.pass_code = GS_PASS_NONE;
    v.play_setup = 1;
    // The previous trick is filled like the current one because the record check reads both, and a
    // zeroed card would not mean "none": suit and rank -1 do.
    for (GameServerPlayingVars* play : {&v.play, &v.prev_play}) {
        for (GsTrickPlayer& p : play->players) {
            p.card = {-1, -1};
            p.may_claim = -1;
            p.shoot_type = -1;
        }
        play->winner = -1;
        play->leader = 1;
        play->cur_player = 1;
    }
    v.history_num = 1;
    v.shooters[0] = -1;
    v.hands_played = 300;
    return v;
}

// Pins the layout by absolute offsets written out as numbers, so that a field added, moved or
// resized in the record fails here even if packing and unpacking still agree with each other.
TEST(GameServerVarsTest, GoldenBytes) {
    const GameServerVars v = SampleVars();
    std::vector<EngUInt8> bytes(GS_VARS_BYTES);
    GameServerVarsToBytes(&v, bytes.data());
    struct Case {
        int offset;
        EngUInt8 value;
        const char* what;
    };
    // Offsets build up from fixed strides. A seat record takes 176 bytes from 16, so five end at
    // 16 + 5 * 176 = 896, where cards per hand follows; a seat's piles take 150 bytes from 1003,
    // so five end at 1753, the dealer. The hand count sits at 34 in its block, after 17 cards of
    // two bytes. Numbers are stored low byte first: 2700 is 0x0A8C and appears as 8C 0A.
    const Case cases[] = {
        {0, 1, "set-up flag"},
        {4, 0x8C, "version, low byte"},
        {5, 0x0A, "version, high byte"},
        {8, 0x8C, "network version"},
        {12, 4, "players"},
        {16 + 0, 0, "seat 0 type"},
        {16 + 176 + 0, 1, "seat 1 type"},
        {16 + 176 + 2, 0, "seat 1 computer slot"},
        {16 + 5, 'A', "seat 0 name"},
        {16 + 176 * 2 + 6, 'i', "seat 2 name"},
        {16 + 176 + 26, 0x04, "seat 1 user id, low byte"},
        {16 + 176 + 27, 0x02, "seat 1 user id, high byte"},
        {16 + 176 + 36, 0xA3, "seat 1 total -93, low byte"},
        {16 + 176 + 37, 0xFF, "seat 1 total, second byte"},
        {16 + 40, 0xFE, "seat 0 first hand score -2"},
        {16 + 41, 0xFF, "its high byte"},
        {16 + 140, 2, "seat 0 progress"},
        {896, 13, "cards per hand"},
        {897, 3, "cards to pass"},
        {1002, 0, "deck count"},
        {1003, 0, "seat 0 first card: hearts"},
        {1004, 14, "the ace"},
        {1003 + 34, 13, "seat 0 hand count"},
        {1003 + 150 + 34, 13, "seat 1 hand count"},
        {1003 + 150, 1, "seat 1 first card: spades"},
        {1753, 3, "dealer"},
        {1754, 3, "main state"},
        {1755, 0xFF, "seat 0 pass target -1"},
        {1795, 5, "pass code"},
        {1796, 1, "play set-up"},
        {1797 + 2, 0xFF, "trick seat 0 card suit -1"},
        {1797 + 26, 1, "trick leader"},
        {1797 + 27, 1, "seat to play"},
        {1797 + 233, 0xFF, "trick winner -1"},
        {2033 + 26, 1, "previous trick leader"},
        {2282, 1, "history count"},
        {2284, 0xFF, "first shooter -1"},
        {2334, 0x2C, "hands played 300, low byte"},
        {2335, 0x01, "its high byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, bytes[c.offset]) << c.what << " at " << c.offset;
    }
    // This record is not cleared first, so the comparison relies on unpacking to write every byte
    // of it.
    GameServerVars back;
    GameServerVarsFromBytes(&back, bytes.data());
    EXPECT_EQ(0, memcmp(&v, &back, sizeof(v)));
}

// Packs the same record both ways: the wire form keeps the offsets of the stored form and turns
// the listed multi-byte numbers to big-endian. The user id is an exception that stays low byte
// first, so a receiver must not swap it.
TEST(GameServerVarsTest, WireBytesSwapTheListedFieldsOnly) {
    const GameServerVars v = SampleVars();
    std::vector<EngUInt8> file(GS_VARS_BYTES), net(GS_VARS_BYTES);
    GameServerVarsToBytes(&v, file.data());
    GameServerVarsToWire(&v, net.data());
    const EngUInt8* b = net.data();
    const EngUInt8 version[4] = {0x00, 0x00, 0x0A, 0x8C};
    EXPECT_EQ(0, memcmp(version, b + 4, 4));
    EXPECT_EQ(0, memcmp(version, b + 8, 4));
    EXPECT_EQ(0x00, b[2282]);
    EXPECT_EQ(0x01, b[2283]);
    EXPECT_EQ(0x01, b[2334]);
    EXPECT_EQ(0x2C, b[2335]);
    const int seat1 = 16 + 176;
    EXPECT_EQ(0x04, b[seat1 + 26]) << "the user id travels as stored";
    EXPECT_EQ(0x02, b[seat1 + 27]);
    const EngUInt8 total[4] = {0xFF, 0xFF, 0xFF, 0xA3};
    EXPECT_EQ(0, memcmp(total, b + seat1 + 36, 4));
    EXPECT_EQ(0x12, b[seat1 + 40 + 98]) << "the last hand score is big-endian";
    EXPECT_EQ(0x34, b[seat1 + 40 + 99]);
    const size_t piles = offsetof(GameServerVars, piles);
    EXPECT_EQ(0, memcmp(file.data() + piles, b + piles, sizeof(v.piles))) << "cards are single bytes";
    GameServerVars back;
    GameServerVarsFromWire(&back, b);
    EXPECT_EQ(0, memcmp(&v, &back, sizeof(v))) << "the record comes back in host order";
}

// Left adds one seat and right takes one off, modulo the number of players, so seat 3 of 4 passes
// left to 0 and seat 0 of 3 passes right to 2. Across adds two and needs four players; with three
// it yields -1, as does a hand without passing.
TEST(GameServerVarsTest, PassTargets) {
    struct Case {
        int code, seat, players, target;
    };
    const Case cases[] = {
        {GS_PASS_LEFT, 0, 4, 1},       {GS_PASS_LEFT, 3, 4, 0},       {GS_PASS_LEFT, 2, 3, 0},
        {GS_PASS_RIGHT, 0, 4, 3},      {GS_PASS_RIGHT, 0, 3, 2},      {GS_PASS_ALT_LEFT, 1, 3, 2},
        {GS_PASS_ALT_RIGHT, 1, 4, 0},  {GS_PASS_ALT_ACROSS, 1, 4, 3}, {GS_PASS_ALT_ACROSS, 3, 4, 1},
        {GS_PASS_ALT_ACROSS, 1, 3, -1}, {GS_PASS_NONE, 1, 4, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.target, GameServerVarsPassTarget(c.code, c.seat, c.players))
            << c.code << " " << c.seat << "/" << c.players;
    }
}

// Card k of a seat lies at total - 1 - (k * players + (seat - dealer - 1) mod players). For four
// players, dealer 0, seat 2 and k 1 that is 51 - (4 + 1) = 46. A seat or k out of range gives -1;
// k counts from 0, so 17 is already too high for a hand of 17.
TEST(GameServerVarsTest, DealtCardsComeFromTheDecksEndRoundTheTable) {
    GameServerVars v;
    memset(&v, 0, sizeof(v));
    struct Case {
        int players, dealer, seat, k, index;
    };
    const Case cases[] = {
        {4, 0, 1, 0, 51}, {4, 0, 2, 0, 50}, {4, 0, 0, 0, 48}, {4, 0, 2, 1, 46},  {4, 0, 0, 12, 0},
        {4, 3, 0, 0, 51}, {4, 3, 3, 12, 0}, {3, 2, 0, 0, 50}, {3, 2, 2, 16, 0},  {3, 0, 1, 1, 47},
        {3, 0, 3, 0, -1}, {3, 0, -1, 0, -1}, {3, 0, 0, 17, -1}, {4, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        v.num_players = (EngInt8)c.players;
        v.cards_per_hand = (EngInt8)(c.players == 4 ? 13 : 17);
        v.dealer = (EngInt8)c.dealer;
        EXPECT_EQ(c.index, GameServerVarsDealtCardIndex(&v, c.seat, c.k))
            << c.players << " players, dealer " << c.dealer << ", seat " << c.seat << ", card " << c.k;
    }
}

// One way to break a good record. The reason must turn up in the log, so a case cannot pass by
// being refused for something else.
struct BadRecord {
    const char* what;
    const char* reason;  // as the refusal names it
    std::function<void(GameServerVars*)> spoil;
};

TEST(GameServerVarsTest, CheckRefusesEveryOverrun) {
    ResetLogForTest();
    GameServerVars good = SampleVars();
    // The sample's 300 hands as scoring leaves them under the default rules: the history full, each hand's 26 points
    // split 13 and 13, and the game going on with every total short of its 100.
    good.history_num = GS_MAX_HISTORY;
    for (int h = 0; h < GS_MAX_HISTORY; h++) {
        for (int s = 0; s < 4; s++) good.players[s].hand_scores[h] = (EngInt16)(s < 2 ? 13 : 0);
        good.shooters[h] = -1;
    }
    for (int s = 0; s < 4; s++) good.players[s].total = 30 * s - 13;
    GameRules rules;
    RulesSetDefaultRules(&rules);
    // The unspoilt record has to pass first; otherwise the refusals below could come from a fault
    // in the sample itself.
    ASSERT_EQ(1, GameServerVarsCheck(&good, &rules, "test"));
    // Some limits depend on the game in the record: 14 cards each are refused because 4 * 14 = 56
    // exceeds the deck of 52, and seat 4 is refused as dealer because four players have seats 0 to
    // 3.
    const BadRecord cases[] = {
        {"two players", "players", [](GameServerVars* v) { v->num_players = 2; }},
        {"five players", "players", [](GameServerVars* v) { v->num_players = 5; }},
        {"name without end", "name not terminated",
         [](GameServerVars* v) { memset(v->players[1].name, 'x', 20); }},
        {"unused seat name without end", "name not terminated",
         [](GameServerVars* v) { memset(v->players[4].name, 'x', 20); }},
        {"seat type", "seat record", [](GameServerVars* v) { v->players[2].type = 3; }},
        {"computer slot", "seat record", [](GameServerVars* v) { v->players[2].comp_index = 5; }},
        {"progress", "seat record", [](GameServerVars* v) { v->players[0].progress = 3; }},
        {"total near the int limit", "seat total", [](GameServerVars* v) { v->players[1].total = 2147483646; }},
        {"total past a game's reach", "seat total", [](GameServerVars* v) { v->players[1].total = GS_TOTAL_MAX + 1; }},
        {"total below a game's reach", "seat total", [](GameServerVars* v) { v->players[3].total = GS_TOTAL_MIN - 1; }},
        {"cards per hand", "cards per hand or to pass", [](GameServerVars* v) { v->cards_per_hand = 18; }},
        {"deal larger than the deck", "cards per hand or to pass", [](GameServerVars* v) { v->cards_per_hand = 14; }},
        {"cards to pass", "cards per hand or to pass", [](GameServerVars* v) { v->cards_to_pass = 4; }},
        {"deck count", "deck", [](GameServerVars* v) { v->deck_num = 53; }},
        {"hand count", "hand", [](GameServerVars* v) { v->piles[1].hand_num = 18; }},
        {"negative hand count", "hand", [](GameServerVars* v) { v->piles[1].hand_num = -1; }},
        {"pass pile count", "pass pile", [](GameServerVars* v) { v->piles[1].pass_num = 4; }},
        {"play pile count", "play pile", [](GameServerVars* v) { v->piles[1].play_num = 2; }},
        {"win pile count", "win pile", [](GameServerVars* v) { v->piles[1].win_num = 53; }},
        {"cards at an unused seat", "cards at an empty seat", [](GameServerVars* v) { v->piles[4].win_num = 1; }},
        {"card rank", "hand", [](GameServerVars* v) { v->piles[2].hand[3].rank = 15; }},
        {"low ace", "hand", [](GameServerVars* v) { v->piles[2].hand[3].rank = 1; }},
        {"card suit", "hand", [](GameServerVars* v) { v->piles[2].hand[3].suit = 4; }},
        {"card held twice", "card held twice",
         [](GameServerVars* v) { v->piles[2].hand[3] = v->piles[1].hand[0]; }},
        {"dealer", "dealer", [](GameServerVars* v) { v->dealer = 4; }},
        {"main state", "main state", [](GameServerVars* v) { v->main_state = 6; }},
        {"pass target", "pass target", [](GameServerVars* v) { v->pass[1].to_player = 4; }},
        {"pass count", "pass count", [](GameServerVars* v) { v->pass[1].num_chosen = 4; }},
        {"pass code", "pass code or play set-up", [](GameServerVars* v) { v->pass_code = 6; }},
        {"trick number", "trick number", [](GameServerVars* v) { v->play.round = 18; }},
        {"trick leader", "leader or current seat", [](GameServerVars* v) { v->play.leader = 4; }},
        {"seat to play", "leader or current seat", [](GameServerVars* v) { v->prev_play.cur_player = -1; }},
        {"tricks logged", "tricks logged", [](GameServerVars* v) { v->play.num_logged = 18; }},
        {"trick log winner", "trick log seats", [](GameServerVars* v) {
             v->play.num_logged = 1;
             v->play.log[0].winner = 7;
         }},
        {"played card", "trick card", [](GameServerVars* v) {
             // Rank 5 is valid and suit 5 is not, as suits run from 0 to 3; the seat is marked as
             // played so that its card counts.
             v->play.players[1].played = 1;
             v->play.players[1].card = {5, 5};
         }},
        {"moon choice awaited", "moon choice awaited", [](GameServerVars* v) { v->play.waiting_shoot = 5; }},
        {"winners", "game over, winners or losers", [](GameServerVars* v) { v->num_winners = 5; }},
        {"winner seat", "winner", [](GameServerVars* v) {
             v->num_winners = 1;
             v->winners[0] = 4;
         }},
        {"history count", "history or hands played", [](GameServerVars* v) { v->history_num = 51; }},
        {"shooter", "moon shooter", [](GameServerVars* v) { v->shooters[0] = 4; }},
        {"hands played", "history or hands played", [](GameServerVars* v) { v->hands_played = -1; }},
    };
    for (const BadRecord& c : cases) {
        GameServerVars v = good;
        c.spoil(&v);
        // The check may refuse a record but must leave it unchanged, so a copy is taken after the
        // spoiling and compared byte for byte.
        const GameServerVars before = v;
        ResetLogForTest();
        EXPECT_EQ(0, GameServerVarsCheck(&v, &rules, "test")) << c.what;
        EXPECT_EQ(0, memcmp(&before, &v, sizeof(v))) << c.what;
        // The text before the reason and the bracket after it pin the whole reason, so "winner"
        // does not match the message about "winners or losers". The log reset above keeps out what
        // an earlier case wrote.
        EXPECT_TRUE(LogContains(std::string("test: bad record: ") + c.reason + " ("))
            << c.what << ": refused for its own fault";
    }
    EXPECT_TRUE(LogContains("test: bad record"));
    // A receiver always checks against the rules it holds.
    EXPECT_EQ(0, GameServerVarsCheck(&good, nullptr, "test"));
}

// Suits run in the order of their numbers, hearts 0, spades 1, diamonds 2, clubs 3. Ranks fall
// within a suit and the ace counts as 14, which puts Ah before Qh.
TEST(GameServerVarsTest, SortedHandsRunFromTheAceDownBySuit) {
    std::vector<CardBasic> hand = ParseCards("2c Ah 5d Ks Qh 3c 2h As Td");
    GameServer_SortHand(hand.data(), (int)hand.size());
    const std::vector<CardBasic> sorted = ParseCards("Ah Qh 2h As Ks Td 5d 3c 2c");
    ASSERT_EQ(sorted.size(), hand.size());
    EXPECT_EQ(0, memcmp(sorted.data(), hand.data(), sizeof(CardBasic) * sorted.size()));
}

}  // namespace
