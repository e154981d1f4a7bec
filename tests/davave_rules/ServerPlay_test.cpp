// The rules of play as tables of cases, each on the server and through a client's check: legality, tricks,
// claims, early ends, the moon, the bonus card, game over, game lengths and the score history.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ServerRig.h"

namespace {

// A moment of a hand: every seat's hand, win pile and card on the table, the leader and the trick number.
struct Table {
    // Cards are text for ParseCards, rank letter then suit letter, with an empty string for none.
    // The table holds bare pointers, so the strings must live until Arrange has read them.
    const char* hands[4];
    const char* wins[4];
    // At most one card for each seat, as Arrange puts down only the first. The seats with a card
    // must run on from the leader without a gap, because the next player is worked out from their
    // number alone.
    const char* on_table[4];
    int leader;
    // Counted from 0: the opening trick is 0 and the last of thirteen is 12, so a hand of three
    // cards each goes with trick 10.
    int round;
};

// Writes the position straight into the server's variables, so no message goes out and the local
// client is not told. It must run after the rig has seated everybody, and it replaces the hands
// that the new game dealt.
void Arrange(ServerRig& rig, const Table& t) {
    GameServerVars* v = rig.Vars();
    v->main_state = GS_STATE_PLAYING;
    v->play_setup = 1;
    v->deck_num = 0;
    v->pass_code = GS_PASS_NONE;
    GameServerPlayingVars* play = &v->play;
    memset(play, 0, sizeof(*play));
    // Zero is a real seat and a real choice, so after the clearing the fields that mean "nothing
    // yet" have to be set to -1 one by one.
    for (GsTrickPlayer& p : play->players) {
        p.card = {-1, -1};
        p.may_claim = -1;
        p.shoot_type = -1;
    }
    for (GsTrickLog& log : play->log) {
        for (CardBasic& c : log.cards) c = {-1, -1};
    }
    play->winner = -1;
    play->leader = (EngInt8)t.leader;
    play->round = (EngInt8)t.round;
    int down = 0;
    for (int s = 0; s < 4; s++) {
        GsPileVars* pile = &v->piles[s];
        memset(pile, 0, sizeof(*pile));
        const std::vector<CardBasic> hand = ParseCards(t.hands[s]);
        const std::vector<CardBasic> win = ParseCards(t.wins[s]);
        const std::vector<CardBasic> table = ParseCards(t.on_table[s]);
        std::copy(hand.begin(), hand.end(), pile->hand);
        pile->hand_num = (EngInt8)hand.size();
        std::copy(win.begin(), win.end(), pile->win);
        pile->win_num = (EngInt8)win.size();
        if (!table.empty()) {
            pile->play[0] = table[0];
            pile->play_num = 1;
            play->players[s].played = 1;
            play->players[s].card = table[0];
            down++;
        }
        v->players[s].progress = 2;
    }
    // The turn moves on from the leader by one seat for each card down. With leader 1 and one card
    // on the table, seat (1 + 1) % 4 = 2 is next; with leader 3 and one card it wraps round to
    // seat 0.
    play->cur_player = (EngInt8)((t.leader + down) % 4);
    // Win piles of whole tricks become the hand's trick log, as a real hand keeps it: each four cards a trick led
    // and won by the pile's seat with the highest of them.
    bool whole = true;
    // One pile that is not a multiple of four leaves the whole log empty. kClaimTable, with piles
    // of 3 and 2 cards, therefore starts with no logged tricks, and tests that count log entries
    // afterwards rely on this.
    for (int s = 0; s < 4; s++) whole = whole && v->piles[s].win_num % 4 == 0;
    for (int s = 0; s < 4 && whole; s++) {
        const GsPileVars* pile = &v->piles[s];
        for (int i = 0; i < pile->win_num; i += 4) {
            GsTrickLog* log = &play->log[play->num_logged++];
            const CardBasic* chunk = &pile->win[i];
            int best = 0;
            for (int j = 1; j < 4; j++) {
                if (chunk[j].rank > chunk[best].rank) best = j;
            }
            log->leader = log->winner = (EngInt8)s;
            log->cards[s] = chunk[best];
            // The best card goes to the pile's own seat and the other three to the following seats
            // in turn. For seat 1 and the chunk 2h 3h 4h 5h, the 5h is logged for seat 1, 2h for
            // seat 2, 3h for seat 3 and 4h for seat 0.
            for (int j = 0, k = 1; j < 4; j++) {
                if (j != best) log->cards[(s + k++) % 4] = chunk[j];
            }
        }
    }
    // Copied last, so that the previous play also holds the finished log, leader and turn rather
    // than what the dealt game left there.
    v->prev_play = *play;
}

// Plays a card as a client's message would. The message takes its trick number from the server's
// current state, so it is never out of date; a test of a late card has to build its own message.
// Returns the server's answer, 1 for taken and 0 for refused.
char Play(ServerRig& rig, int seat, const char* card) {
    GsMsgClientPlayCard msg = {rig.Vars()->play.round, (EngInt8)seat, ParseCards(card)[0]};
    return rig.server->IncomingMessageFromGameClient(seat, GS_MSG_CLIENT_PLAY_CARD, &msg, sizeof(msg));
}

// Seat 1 leads with the best clubs; nobody holds a heart or the queen, and the points are shared.
const Table kClaimTable = {{"2d 3d 4d", "Ac Kc Qc", "5d 6d 7d", "8d 9d Td"},
                           {"Qs 2h 3h", "", "4h 5h", ""},
                           {"", "", "", ""},
                           1,
                           10};

// Each test gets a new fixture and so its own rig with nothing sent yet. The log and the clock are
// shared by the whole program, which is why SetUp puts both back: some tests move the clock on,
// and others search the log for a line.
class ServerPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        eng_main_current_time = 500;
    }
    // Seat 0 is the person here; seats 1 to 3 are people at other machines, whose cards the server checks.
    void Start(const std::function<void(GameRules*)>& tweak) {
        // The rules are changed before anybody is seated, so that the new game is dealt and begun
        // under them.
        if (tweak) tweak(&rig.game.GetUserOptions()->rules);
        rig.Seat(true);
    }
    ServerRig rig{4, true};
};

// One position and one card tried in it. A null rules function keeps the new player's default
// rules, and the single expected value has to hold for the server's check, the client's check and
// the actual play.
struct LegalCase {
    const char* name;
    std::function<void(GameRules*)> rules;
    Table table;
    int seat;
    const char* card;
    char legal;
};


TEST_F(ServerPlayTest, LegalityOnTheServerAndThroughTheClient) {
    const LegalCase cases[] = {
        {"hearts not broken: no heart lead", nullptr,
         {{"2c 3c", "Ah 3s", "4c 5c", "6c 7c"}, {"", "", "", ""}, {"", "", "", ""}, 1, 4}, 1, "Ah", 0},
        {"hearts not broken: another lead", nullptr,
         {{"2c 3c", "Ah 3s", "4c 5c", "6c 7c"}, {"", "", "", ""}, {"", "", "", ""}, 1, 4}, 1, "3s", 1},
        {"a heart in a win pile breaks them", nullptr,
         {{"2c 3c", "Ah 3s", "4c 5c", "6c 7c"}, {"", "", "5h", ""}, {"", "", "", ""}, 1, 4}, 1, "Ah", 1},
        {"the queen in a win pile breaks them", nullptr,
         {{"2c 3c", "Ah 3s", "4c 5c", "6c 7c"}, {"Qs", "", "", ""}, {"", "", "", ""}, 1, 4}, 1, "Ah", 1},
        {"the queen does not break them under that rule", [](GameRules* r) { r->qs_breaks_hearts = 0; },
         {{"2c 3c", "Ah 3s", "4c 5c", "6c 7c"}, {"Qs", "", "", ""}, {"", "", "", ""}, 1, 4}, 1, "Ah", 0},
        {"no breaking rule", [](GameRules* r) { r->must_break_hearts = 0; },
         {{"2c 3c", "Ah 3s", "4c 5c", "6c 7c"}, {"", "", "", ""}, {"", "", "", ""}, 1, 4}, 1, "Ah", 1},
        {"a leader with only hearts", nullptr,
         {{"2c 3c", "Ah 3h", "4c 5c", "6c 7c"}, {"", "", "", ""}, {"", "", "", ""}, 1, 4}, 1, "3h", 1},
        {"follow suit", nullptr,
         {{"2c 3c", "Ah 3s", "4c 5d", "6c 7c"}, {"", "", "", ""}, {"", "9c", "", ""}, 1, 4}, 2, "5d", 0},
        {"the led suit", nullptr,
         {{"2c 3c", "Ah 3s", "4c 5d", "6c 7c"}, {"", "", "", ""}, {"", "9c", "", ""}, 1, 4}, 2, "4c", 1},
        {"first trick: no points while a void holds others", nullptr,
         {{"3c 4c", "Ah 5d", "6c 7c", "8c 9c"}, {"", "", "", ""}, {"2c", "", "", ""}, 0, 0}, 1, "Ah", 0},
        {"first trick: points allowed", [](GameRules* r) { r->points_in_first_trick = 1; },
         {{"3c 4c", "Ah 5d", "6c 7c", "8c 9c"}, {"", "", "", ""}, {"2c", "", "", ""}, 0, 0}, 1, "Ah", 1},
        {"first trick: only points", nullptr,
         {{"3c 4c", "Ah Qs", "6c 7c", "8c 9c"}, {"", "", "", ""}, {"2c", "", "", ""}, 0, 0}, 1, "Qs", 1},
        {"first trick stall: the only spade is the queen", [](GameRules* r) { r->first_leader = 1; },
         {{"3s 4c", "Qs 5d", "6c 7c", "8c 9c"}, {"", "", "", ""}, {"2s", "", "", ""}, 0, 0}, 1, "Qs", 1},
        {"the two of clubs leads", nullptr,
         {{"3c 4c", "2c 5d", "6c 7c", "8c 9c"}, {"", "", "", ""}, {"", "", "", ""}, 1, 0}, 1, "5d", 0},
        {"the two of clubs itself", nullptr,
         {{"3c 4c", "2c 5d", "6c 7c", "8c 9c"}, {"", "", "", ""}, {"", "", "", ""}, 1, 0}, 1, "2c", 1},
    };
    for (const LegalCase& c : cases) {
        // A rig for each case, because the rules and the played card of one case would otherwise
        // carry over into the next.
        ServerRig rig(4, true);
        if (c.rules) c.rules(&rig.game.GetUserOptions()->rules);
        rig.Seat(true);
        Arrange(rig, c.table);
        const CardBasic card = ParseCards(c.card)[0];
        EXPECT_EQ(c.legal, rig.server->IsCardLegalForPlayer(c.seat, &card, nullptr)) << "server: " << c.name;

        // This client stands apart from the rig's own and is given a plain copy of the server's
        // variables. Both sides then judge the same position, and a difference can only come from
        // their rules code.
        GameClient client(&rig.game.GetUserOptions()->rules, rig.game.GetName(), rig.Link(), (EngInt8)c.seat);
        *client.GetVarsForEdit() = *rig.Vars();
        const GsPileVars* pile = &rig.Vars()->piles[c.seat];
        const char* reason = nullptr;
        EXPECT_EQ(c.legal, client.CanPlayCard(pile->hand, pile->hand_num, &card, &reason)) << "client: " << c.name;
        // The reason starts as null and must be filled in exactly when the card is refused, since
        // that text is what tells the player why.
        EXPECT_EQ(c.legal, reason == nullptr) << c.name;

        // Taken before the play, so that a refused card can be shown to have changed nothing at
        // all: not the hand, the turn or the trick.
        const GameServerVars before = *rig.Vars();
        EXPECT_EQ(c.legal, Play(rig, c.seat, c.card)) << "played: " << c.name;
        if (c.legal) {
            // Each legal case plays the first or second card of a trick, so the trick stays open
            // and the flag can still be seen. A fourth card would finish the trick and clear it.
            EXPECT_EQ(1, rig.Vars()->play.players[c.seat].played) << c.name;
        } else {
            EXPECT_EQ(0, memcmp(&before, rig.Vars(), sizeof(before))) << c.name;
        }
    }
}

// Follows the stall case through to the end of its trick. Seat 1 must follow spades, which rules
// out the 5d, and its only spade is a point card in the first trick, so without the exception it
// would have no card to play.
TEST_F(ServerPlayTest, TheStallCasePlaysOn) {
    Start([](GameRules* r) { r->first_leader = 1; });
    Arrange(rig, {{"4c", "Qs 5d", "6c 7c", "8c 9c"}, {"", "", "", ""}, {"2s", "", "", ""}, 0, 0});
    ASSERT_EQ(1, Play(rig, 1, "Qs"));
    ASSERT_EQ(1, Play(rig, 2, "6c"));
    ASSERT_EQ(1, Play(rig, 3, "8c"));
    // The fourth card closes the trick at once, inside the same message, so no tick is needed
    // before the trick number and leader change.
    EXPECT_EQ(1, rig.Vars()->play.round);
    EXPECT_EQ(1, rig.Vars()->play.leader) << "the queen took the trick";
    EXPECT_EQ(4, rig.Vars()->piles[1].win_num);
}

TEST_F(ServerPlayTest, TheLedSuitDecidesTheTrick) {
    Start(nullptr);
    Arrange(rig, {{"2d 3c", "5c 3d", "Ah 4d", "Kc 5d"}, {"Qs", "2h", "", ""}, {"", "", "", ""}, 0, 5});
    ASSERT_EQ(1, Play(rig, 0, "3c"));
    ASSERT_EQ(1, Play(rig, 1, "5c"));
    ASSERT_EQ(1, Play(rig, 2, "Ah"));
    ASSERT_EQ(1, Play(rig, 3, "Kc"));
    const GameServerVars* v = rig.Vars();
    EXPECT_EQ(3, v->prev_play.winner) << "the king of the led suit beats the ace of hearts";
    EXPECT_EQ(3, v->play.leader);
    EXPECT_EQ(3, v->play.cur_player);
    EXPECT_EQ(6, v->play.round);
    EXPECT_EQ(4, v->piles[3].win_num);
    // The arranged piles hold one card each, which is no whole trick, so the log was empty and
    // this entry is the trick just played.
    ASSERT_EQ(1, v->play.num_logged);
    EXPECT_EQ(3, v->play.log[0].winner);
    EXPECT_EQ(0, v->play.log[0].leader);
    // A card for the finished trick is dropped; the next leader must play the next trick.
    GsMsgClientPlayCard stale = {5, 3, ParseCards("5d")[0]};
    EXPECT_EQ(1, rig.server->IncomingMessageFromGameClient(3, GS_MSG_CLIENT_PLAY_CARD, &stale, 4));
    EXPECT_EQ(0, v->play.players[3].played);
    EXPECT_TRUE(LogContains("for round 5 (6)."));
    // The very same card now goes through, because Play stamps it with trick 6.
    EXPECT_EQ(1, Play(rig, 3, "5d"));
    EXPECT_EQ(1, v->play.players[3].played);
}

// Seat 1 holds the 5c and so may not throw the 3d on a club lead. After the refusal the server
// still waits for that seat, and it asks again once the wait has run out.
TEST_F(ServerPlayTest, AnIllegalCardIsAskedForAgain) {
    Start(nullptr);
    Arrange(rig, {{"2d 3c", "5c 3d", "Ah 4d", "Kc 5d"}, {"Qs", "2h", "", ""}, {"3c", "", "", ""}, 0, 5});
    EXPECT_EQ(0, Play(rig, 1, "3d"));
    EXPECT_TRUE(LogContains("You must follow suit."));
    ASSERT_EQ(1, rig.server->Tick());
    // The test moves the clock by hand. One tick before and one tick after a step of 15.1 bring
    // out exactly one request, and the other watchdog tests use the same pattern.
    eng_main_current_time += 15.1;
    ASSERT_EQ(1, rig.server->Tick());
    ASSERT_EQ(1, rig.Count(1, GS_MSG_NEED_CARD_PLAYED));
    GsMsgNeedCardPlayed msg;
    // Reads the last message recorded, so the request has to come after any resent cards. The two
    // cards it reports show that the refused 3d never left the hand.
    memcpy(&msg, rig.sent.back().data.data(), sizeof(msg));
    EXPECT_EQ(1, msg.player);
    EXPECT_EQ(5, msg.round);
    EXPECT_EQ(2, msg.hand_num);
    // Seat 0's 3c was arranged on the table without any message, so seat 1 can only have heard of
    // it through the watchdog, which repeats the cards played along with its request.
    EXPECT_GE(rig.Count(1, GS_MSG_CARD_PLAYED), 1);
}

// The last trick of a hand: seat 1 leads the ace of hearts and has taken every other point card, in four tricks;
// seat 0 and seat 2 took four each. The jack of diamonds lies with the seat named (for the bonus card's rule).
Table MoonTable(const char* bonus_holder_win) {
    // Static because the returned table only points into these strings. Each call fills them anew,
    // so a table from an earlier call must not be used once MoonTable has been called again. Each
    // filled pile is 16 cards, and 48 cards with the four in hand make the full deck.
    static std::string wins[4];
    wins[0] = "5s 6s 7s 8s 9s Ts Js Ks As 2d 3d 4d 5d 6d 7d Td";
    wins[1] = "2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh Qs 2s 3s 4s";
    wins[2] = "8d 9d Qd Kd Ad 5c 6c 7c 8c 9c Tc Jc Qc Kc Ac Jd";
    wins[3] = "";
    // The jack changes places with a card worth nothing, so that every pile stays whole tricks.
    if (bonus_holder_win[0] == '0') {
        wins[0].replace(wins[0].find("7d"), 2, "Jd");
        wins[2].replace(wins[2].find("Jd"), 2, "7d");
    }
    if (bonus_holder_win[0] == '1') {
        wins[1].replace(wins[1].find("4s"), 2, "Jd");
        wins[2].replace(wins[2].find("Jd"), 2, "4s");
    }
    return {{"4c", "Ah", "2c", "3c"}, {wins[0].c_str(), wins[1].c_str(), wins[2].c_str(), wins[3].c_str()}, {"", "", "", ""}, 1, 12};
}

// The same hand with the queen of spades taken by seat 2: seat 1 ends it with 13 points, seat 2 with 13.
Table QueenElsewhereTable() {
    Table t = MoonTable("2");
    // The queen and the 8d change places between seats 1 and 2, which keeps both at 16 cards. Seat
    // 1 has twelve hearts here and gets the ace with the last trick.
    t.wins[1] = "2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh 2s 3s 4s 8d";
    t.wins[2] = "9d Qd Kd Ad 5c 6c 7c 8c 9c Tc Jc Qc Kc Ac Jd Qs";
    return t;
}

// Seats play in turn order from leader 1, so seat 0 comes last, and the ace takes the trick. A
// failed ASSERT here leaves only this helper and not the test that called it, so the checks after
// it still run.
void PlayLastTrick(ServerRig& rig) {
    ASSERT_EQ(1, Play(rig, 1, "Ah"));
    ASSERT_EQ(1, Play(rig, 2, "2c"));
    ASSERT_EQ(1, Play(rig, 3, "3c"));
    ASSERT_EQ(1, Play(rig, 0, "4c"));
}

struct ScoreCase {
    const char* name;
    EngUInt8 pip, shoot, bonus;
    const char* jack_with;  // the seat whose win pile holds the jack of diamonds
    // 0 chooses the old scoring and 1 the new; -1 stands in the cases where nobody is asked.
    int shoot_choice;       // for "ask"
    int scores[4];
};

// Seat 1 takes every point card in each case. That is 26 points, or 129 with pips: the hearts
// count 2 to 14, which makes 104, and the queen 25. The bonus card takes 10 off whoever holds it,
// so the new moon gives -26 - 10 = -36, and an opponent under the old moon ends on 26 - 10 = 16.
TEST_F(ServerPlayTest, MoonAndBonusCardScoring) {
    const ScoreCase cases[] = {
        {"old moon", 0, RULES_SHOOT_OLD_MOON, 0, "0", -1, {26, 0, 26, 26}},
        {"new moon", 0, RULES_SHOOT_NEW_MOON, 0, "0", -1, {0, -26, 0, 0}},
        {"old moon with pips", 1, RULES_SHOOT_OLD_MOON, 0, "0", -1, {129, 0, 129, 129}},
        {"new moon with pips", 1, RULES_SHOOT_NEW_MOON, 0, "0", -1, {0, -129, 0, 0}},
        {"ask: old", 0, RULES_SHOOT_ASK, 0, "0", 0, {26, 0, 26, 26}},
        {"ask: new, with pips", 1, RULES_SHOOT_ASK, 0, "0", 1, {0, -129, 0, 0}},
        {"old moon, shooter took the bonus card", 0, RULES_SHOOT_OLD_MOON, 1, "1", -1, {26, -10, 26, 26}},
        {"new moon, shooter took the bonus card", 0, RULES_SHOOT_NEW_MOON, 1, "1", -1, {0, -36, 0, 0}},
        {"new moon with pips, shooter took the bonus", 1, RULES_SHOOT_NEW_MOON, 1, "1", -1, {0, -139, 0, 0}},
        {"old moon, another seat took the bonus card", 0, RULES_SHOOT_OLD_MOON, 1, "2", -1, {26, 0, 16, 26}},
        {"the ten is the bonus under its rule", 0, RULES_SHOOT_OLD_MOON, 2, "2", -1, {16, 0, 26, 26}},
    };
    for (const ScoreCase& c : cases) {
        ServerRig rig(4, true);
        GameRules* r = &rig.game.GetUserOptions()->rules;
        r->pip_values = c.pip;
        r->shoot_scoring = c.shoot;
        r->bonus_card = c.bonus;
        rig.Seat(true);
        Arrange(rig, MoonTable(c.jack_with));
        PlayLastTrick(rig);
        GameServerVars* v = rig.Vars();
        if (c.shoot == RULES_SHOOT_ASK) {
            // The last card has been played, yet the hand may not be scored until the shooter has
            // chosen, because the choice decides who gets the points.
            ASSERT_EQ(GS_STATE_PLAYING, v->main_state) << c.name << ": the scores wait for the choice";
            ASSERT_EQ(2, v->play.waiting_shoot) << c.name;
            // Only the shooter may choose. Seat 2's message is refused, and the count of three
            // below also shows that it was not passed on.
            GsMsgClientShootType wrong = {v->play.round, 2, 0};
            EXPECT_EQ(0, rig.server->IncomingMessageFromGameClient(2, GS_MSG_CLIENT_SHOOT_TYPE, &wrong, 3));
            GsMsgClientShootType choice = {v->play.round, 1, (EngInt8)c.shoot_choice};
            ASSERT_EQ(1, rig.server->IncomingMessageFromGameClient(1, GS_MSG_CLIENT_SHOOT_TYPE, &choice, 3));
            EXPECT_EQ(3, rig.Count(-1, GS_MSG_CLIENT_SHOOT_TYPE)) << "the choice goes to every remote seat";
        }
        ASSERT_EQ(GS_STATE_HAND_OVER, v->main_state) << c.name;
        EXPECT_EQ(1, v->shooters[0]) << c.name;
        // Seat 0 has a real client, which learns the result through the server's messages.
        // Comparing its totals shows that the scores arrive and are not just right on the server.
        const GameServerVars* seen = rig.clients[0]->GetVars();
        for (int s = 0; s < 4; s++) {
            EXPECT_EQ(c.scores[s], (int)v->players[s].hand_scores[0]) << c.name << ", seat " << s;
            EXPECT_EQ(c.scores[s], (int)v->players[s].total) << c.name << ", seat " << s;
            EXPECT_EQ(c.scores[s], (int)seen->players[s].total) << "the client's copy: " << c.name;
        }
        // One result for each of the three remote seats; seat 0 is local and its messages are not
        // recorded.
        EXPECT_EQ(3, rig.Count(-1, GS_MSG_HAND_DONE)) << c.name;
    }
}

TEST_F(ServerPlayTest, AskWaitsAndTheWatchdogAsksAgain) {
    rig.game.GetUserOptions()->rules.shoot_scoring = RULES_SHOOT_ASK;
    rig.Seat(true);
    Arrange(rig, MoonTable("0"));
    PlayLastTrick(rig);
    ASSERT_EQ(1, rig.server->Tick());
    eng_main_current_time += 15.1;
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(1, rig.Count(1, GS_MSG_NEED_SHOOT_TYPE));
    // The request is repeated after each further wait and does not stop after the first. No points
    // are given meanwhile.
    eng_main_current_time += 15.1;
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(2, rig.Count(1, GS_MSG_NEED_SHOOT_TYPE));
    EXPECT_EQ(0, (int)rig.Vars()->players[0].total);
}

TEST_F(ServerPlayTest, PointsSplitWithoutAMoon) {
    rig.Seat(true);
    Table t = MoonTable("2");
    // The 2h and the 9d change places between seats 1 and 2, so one heart escapes the moon. Seat 1
    // ends with twelve hearts and the queen, 12 + 13 = 25, and seat 2 with 1.
    t.wins[2] = "8d 2h Qd Kd Ad 5c 6c 7c 8c 9c Tc Jc Qc Kc Ac Jd";
    t.wins[1] = "9d 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh Qs 2s 3s 4s";
    Arrange(rig, t);
    PlayLastTrick(rig);
    EXPECT_EQ(-1, rig.Vars()->shooters[0]);
    EXPECT_EQ(25, (int)rig.Vars()->players[1].total);
    EXPECT_EQ(1, (int)rig.Vars()->players[2].total);
    // Nobody starts the next hand: the watchdog sends the hand's result again.
    ASSERT_EQ(GS_STATE_HAND_OVER, rig.Vars()->main_state);
    ASSERT_EQ(1, rig.server->Tick());
    eng_main_current_time += 15.1;
    ASSERT_EQ(1, rig.server->Tick());
    // Three results went out when the hand was scored, and the watchdog sent the same three again.
    EXPECT_EQ(6, rig.Count(-1, GS_MSG_HAND_DONE));
}

TEST_F(ServerPlayTest, ReadyToPlayOnRequest) {
    rig.Seat(true);
    // The game has only just been dealt. The request is still answered with 1, because asking too
    // early is no error, but nothing is sent back.
    EXPECT_EQ(1, rig.server->IncomingMessageFromGameClient(2, GS_MSG_CLIENT_NEED_READY_TO_PLAY, nullptr, 0));
    EXPECT_EQ(0, rig.Count(2, GS_MSG_READY_TO_PLAY));
    EXPECT_TRUE(LogContains("We are not ready to play yet."));
    Arrange(rig, kClaimTable);
    EXPECT_EQ(1, rig.server->IncomingMessageFromGameClient(2, GS_MSG_CLIENT_NEED_READY_TO_PLAY, nullptr, 0));
    ASSERT_EQ(1, rig.Count(2, GS_MSG_READY_TO_PLAY));
    GsMsgReadyToPlay msg;
    memcpy(&msg, rig.sent.back().data.data(), sizeof(msg));
    EXPECT_EQ(GS_STATE_PLAYING, msg.main_state);
    EXPECT_EQ(10, msg.play.round);
    EXPECT_EQ(1, msg.play.leader);
}

// The totals of seats 0, 2 and 3 are those after the hand, while seat 1's is the one before its
// hearts are added: 13 points, or 104 with pips. With 87 it reaches 100 exactly, and in the pip
// game 90 gives 194, short of 200, where 100 gives 204.
struct GameOverCase {
    const char* name;
    EngUInt8 pip, length;
    int totals[4];
    char over;
    int winners, losers;
};

TEST_F(ServerPlayTest, GameOverWithTiesAndGameLengths) {
    // Seat 1 takes 13 points (all hearts without pips is 13 with the ace; the queen is elsewhere).
    const GameOverCase cases[] = {
        {"not yet", 0, 2, {10, 80, 20, 30}, 0, 0, 0},
        {"over, two winners tied", 0, 2, {40, 90, 41, 40}, 1, 2, 1},
        {"over at exactly the length", 0, 2, {40, 87, 50, 60}, 1, 1, 1},
        {"short game", 0, 0, {0, 37, 0, 5}, 1, 2, 1},
        {"pip game of 200 not over", 1, 0, {0, 90, 0, 0}, 0, 0, 0},
        {"pip game of 200 over", 1, 0, {0, 100, 0, 0}, 1, 3, 1},
        {"pip game of 500", 1, 2, {0, 300, 0, 0}, 0, 0, 0},
        {"everyone tied", 0, 0, {50, 37, 50, 50}, 1, 4, 4},
        // A restored state may hold any total the check lets through; scoring keeps within it, never wrapping.
        {"totals at the ends of a game's reach", 0, 2, {GS_TOTAL_MIN, GS_TOTAL_MAX, 13, 0}, 1, 1, 1},
    };
    for (const GameOverCase& c : cases) {
        ServerRig rig(4, true);
        rig.game.GetUserOptions()->rules.pip_values = c.pip;
        rig.game.GetUserOptions()->rules.game_length = c.length;
        rig.Seat(true);
        Arrange(rig, QueenElsewhereTable());
        GameServerVars* v = rig.Vars();
        // A long game: its history full of hands of 13 and 13 and more hands played than it keeps, so that any
        // totals within a game's reach may stand.
        for (int h = 0; h < GS_MAX_HISTORY; h++) {
            // Half the deal's points each, in the game's point scale (129 with the pips).
            v->players[0].hand_scores[h] = (EngInt16)(c.pip ? 64 : 13);
            v->players[3].hand_scores[h] = (EngInt16)(c.pip ? 65 : 13);
            v->shooters[h] = -1;
        }
        v->history_num = GS_MAX_HISTORY;
        // More hands played than the history can hold, so the totals need not equal the sum of the
        // hands on record. Without this the check of the variables at the end could not accept the
        // totals set here.
        v->hands_played = 60;
        for (int s = 0; s < 4; s++) v->players[s].total = c.totals[s];
        // Takes off beforehand what the queen will add, so that seat 2 ends on the number in the
        // table. In the tied case 50 - 13 + 13 brings it back to 50.
        v->players[2].total -= c.pip ? 25 : 13;  // seat 2 takes the queen this hand
        PlayLastTrick(rig);
        EXPECT_EQ(c.over, v->game_over) << c.name;
        EXPECT_EQ(c.over ? GS_STATE_GAME_OVER : GS_STATE_HAND_OVER, v->main_state) << c.name;
        EXPECT_EQ(c.winners, v->num_winners) << c.name;
        EXPECT_EQ(c.losers, v->num_losers) << c.name;
        for (int s = 0; s < 4; s++) {
            EXPECT_TRUE(v->players[s].total >= GS_TOTAL_MIN && v->players[s].total <= GS_TOTAL_MAX) << c.name;
        }
        EXPECT_EQ(1, GameServerVarsCheck(v, &rig.game.GetUserOptions()->rules, "test")) << c.name;
    }
}

TEST_F(ServerPlayTest, TheFiftyFirstHandDropsTheFirstFromTheHistory) {
    rig.Seat(true);
    Arrange(rig, QueenElsewhereTable());
    GameServerVars* v = rig.Vars();
    v->history_num = 50;
    v->hands_played = 50;
    for (int h = 0; h < 50; h++) {
        // Every hand gets its own score, 1 to 50, so a shift by one place shows: after the new
        // hand slot 0 holds 2, slot 48 holds 50 and slot 49 the new 13.
        v->players[1].hand_scores[h] = (EngInt16)(h + 1);
        // The shooter is marked in the second hand, so it has to move to slot 0 together with the
        // scores; otherwise a moon would be shown beside the wrong hand.
        v->shooters[h] = h == 1 ? 3 : -1;
    }
    v->players[1].total = 20;
    PlayLastTrick(rig);
    EXPECT_EQ(50, (int)v->history_num);
    EXPECT_EQ(51, (int)v->hands_played);
    EXPECT_EQ(2, (int)v->players[1].hand_scores[0]) << "the first hand dropped out";
    EXPECT_EQ(50, (int)v->players[1].hand_scores[48]);
    EXPECT_EQ(13, (int)v->players[1].hand_scores[49]);
    EXPECT_EQ(3, v->shooters[0]);
    EXPECT_EQ(-1, v->shooters[49]);
    // 20 + 13 = 33. The total is carried on and not added up again from the history, which has
    // just lost a hand.
    EXPECT_EQ(33, (int)v->players[1].total) << "totals keep counting every hand";
}

TEST_F(ServerPlayTest, ClaimsOfTheRemainingTricks) {
    rig.Seat(true);
    Arrange(rig, kClaimTable);
    ASSERT_EQ(1, rig.server->PlayCheckIfLeaderCanTakeRemainingTricks());
    GameServerVars* v = rig.Vars();
    // Set by hand, so that the claims below do not depend on whether the check itself leaves the
    // flag set.
    v->play.players[1].may_claim = 1;
    EXPECT_EQ(0, rig.server->IncomingMessageFromGameClient(2, GS_MSG_CLIENT_TOOK_ALL_TRICKS, nullptr, 0));
    EXPECT_TRUE(LogContains("S> Client (2) was not leader (1)."));
    ASSERT_EQ(1, rig.server->IncomingMessageFromGameClient(1, GS_MSG_CLIENT_TOOK_ALL_TRICKS, nullptr, 0));
    EXPECT_EQ(GS_STATE_HAND_OVER, v->main_state);
    // Three tricks of four cards, all given to seat 1, whose pile was empty. None of them is a
    // point card, so seat 0 keeps its 13 + 2 = 15 and seat 1 scores nothing.
    EXPECT_EQ(12, v->piles[1].win_num);
    EXPECT_EQ(3, v->play.num_logged);
    EXPECT_EQ(1, v->play.log[2].winner);
    EXPECT_EQ(15, (int)v->players[0].total);
    EXPECT_EQ(0, (int)v->players[1].total);
    // A second claim after the hand was scored counts for nothing.
    EXPECT_EQ(0, rig.server->IncomingMessageFromGameClient(1, GS_MSG_CLIENT_TOOK_ALL_TRICKS, nullptr, 0));
    EXPECT_EQ(1, (int)v->hands_played);
    EXPECT_EQ(15, (int)v->players[0].total);
}

// The leader plays a card and does not send the claim. When that trick is complete the other two
// go to the leader as well, 4 + 8 = 12 cards, and the hand ends.
TEST_F(ServerPlayTest, ALeaderWhoMayClaimAndPlaysOnTakesTheRestToo) {
    rig.Seat(true);
    Arrange(rig, kClaimTable);
    GameServerVars* v = rig.Vars();
    v->play.players[1].may_claim = 1;
    ASSERT_EQ(1, Play(rig, 1, "Ac"));
    ASSERT_EQ(1, Play(rig, 2, "5d"));
    ASSERT_EQ(1, Play(rig, 3, "8d"));
    ASSERT_EQ(1, Play(rig, 0, "2d"));
    EXPECT_EQ(GS_STATE_HAND_OVER, v->main_state);
    EXPECT_EQ(12, v->piles[1].win_num);
    EXPECT_EQ(3, v->play.num_logged) << "the trick on the table is logged with the claimed ones";
    // Logged cards are placed by seat and not by the order of play, so seat 2's 5d is found at
    // index 2.
    EXPECT_EQ(ParseCards("5d")[0].rank, v->play.log[0].cards[2].rank);
}

// A claim needs the best cards left in the leader's suit, no queen still in a hand, points shared
// by more than one seat and at least three cards each. Each refused case starts from kClaimTable
// and breaks the condition it names.
TEST_F(ServerPlayTest, ClaimCheckCases) {
    struct Case {
        const char* name;
        Table table;
        char can;
    };
    const Case cases[] = {
        {"best cards", kClaimTable, 1},
        {"a higher club elsewhere",
         {{"2d 3d Ac", "4c Kc Qc", "5d 6d 7d", "8d 9d Td"}, {"Qs 2h 3h", "", "4h 5h", ""}, {"", "", "", ""}, 1, 10}, 0},
        {"the queen still in a hand",
         {{"2d 3d Qs", "Ac Kc Qc", "5d 6d 7d", "8d 9d Td"}, {"4c 2h 3h", "", "4h 5h", ""}, {"", "", "", ""}, 1, 10}, 0},
        {"a single seat holds the points",
         {{"2d 3d 4d", "Ac Kc Qc", "5d 6d 7d", "8d 9d Td"}, {"Qs 2h 3h 4h 5h", "", "", ""}, {"", "", "", ""}, 1, 10}, 0},
        {"fewer than three cards",
         {{"2d 3d", "Ac Kc", "5d 6d", "8d 9d"}, {"Qs 2h 3h", "", "4h 5h", ""}, {"", "", "", ""}, 1, 11}, 0},
    };
    for (const Case& c : cases) {
        ServerRig rig(4, true);
        rig.Seat(true);
        Arrange(rig, c.table);
        EXPECT_EQ(c.can, rig.server->PlayCheckIfLeaderCanTakeRemainingTricks()) << c.name;
    }
}

// One club trick is played, after which each seat still holds two cards. The hand may stop there
// only if those eight cards can no longer change a score, and with the bonus rule on that includes
// the jack of diamonds.
TEST_F(ServerPlayTest, AHandEndsEarlyWhenNoPointCardIsLeft) {
    struct Case {
        const char* name;
        EngUInt8 bonus;
        Table table;
        char early;
    };
    const Case cases[] = {
        {"no points left", 0,
         {{"2c 3d 4d", "5c 5d 6d", "6c 7d 8d", "7c 9d Td"}, {"Qs 2h 3h 4h 5h 6h", "7h 8h 9h Th Jh Qh Kh Ah", "", ""},
          {"", "", "", ""}, 0, 10},
         1},
        {"a heart left", 0,
         {{"2c 3d 4d", "5c 5d 6d", "6c 7d 8d", "7c 9d Ah"}, {"Qs 2h 3h 4h 5h 6h", "7h 8h 9h Th Jh Qh Kh", "", ""},
          {"", "", "", ""}, 0, 10},
         0},
        {"the bonus card left", 1,
         {{"2c 3d 4d", "5c 5d 6d", "6c 7d Jd", "7c 9d Td"}, {"Qs 2h 3h 4h 5h 6h", "7h 8h 9h Th Jh Qh Kh Ah", "", ""},
          {"", "", "", ""}, 0, 10},
         0},
        {"the bonus card already taken", 1,
         {{"2c 3d 4d", "5c 5d 6d", "6c 7d 8d", "7c 9d Td"}, {"Qs 2h 3h 4h 5h 6h Jd", "7h 8h 9h Th Jh Qh Kh Ah", "", ""},
          {"", "", "", ""}, 0, 10},
         1},
    };
    for (const Case& c : cases) {
        ServerRig rig(4, true);
        rig.game.GetUserOptions()->rules.bonus_card = c.bonus;
        rig.Seat(true);
        Arrange(rig, c.table);
        ASSERT_EQ(1, Play(rig, 0, "2c"));
        ASSERT_EQ(1, Play(rig, 1, "5c"));
        ASSERT_EQ(1, Play(rig, 2, "6c"));
        ASSERT_EQ(1, Play(rig, 3, "7c"));
        const GameServerVars* v = rig.Vars();
        EXPECT_EQ(c.early ? GS_STATE_HAND_OVER : GS_STATE_PLAYING, v->main_state) << c.name;
        if (c.early) {
            for (int s = 0; s < 4; s++) EXPECT_EQ(0, v->piles[s].hand_num) << c.name;
            // Seat 1 had eight hearts in its pile and adds its own 5d and 6d. The leftovers are
            // worth nothing, so it does not matter for the score whose pile they join.
            EXPECT_EQ(8 + 2, v->piles[1].win_num) << c.name << ": the leftovers stay with their holders";
            EXPECT_EQ(0, v->play.ended_early) << "cleared once scored";
        }
    }
}

TEST_F(ServerPlayTest, PassChoicesAreResentWhenPassingStalls) {
    rig.Seat(true);
    // No position is arranged here; the test goes through the real deal. It passes the first three
    // cards of seat 0's hand, whatever they are, so it does not depend on which cards the seed
    // deals.
    rig.FinishDeal();
    GameServerVars* v = rig.Vars();
    GsMsgClientsCardsToPass msg = {0, 3, {v->piles[0].hand[0], v->piles[0].hand[1], v->piles[0].hand[2]}};
    ASSERT_EQ(1, rig.server->IncomingMessageFromGameClient(0, GS_MSG_CLIENT_CARDS_TO_PASS, &msg, 8));
    // The count before the wait is the baseline, so the three further messages below are the
    // resent ones alone.
    const int relayed = rig.Count(-1, GS_MSG_CARDS_TO_PASS);
    ASSERT_EQ(1, rig.server->Tick());
    eng_main_current_time += 15.1;
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(relayed + 3, rig.Count(-1, GS_MSG_CARDS_TO_PASS)) << "seat 0's choice again to everyone";
    EXPECT_EQ(1, rig.Count(1, GS_MSG_NEED_CARDS_PASSED)) << "seat 1 is the late one";
    // Seat 2 asks for the choices itself. Only seat 0 has chosen, so exactly one message more
    // reaches it, without waiting for the watchdog.
    const int before = rig.Count(2, GS_MSG_CARDS_TO_PASS);
    EXPECT_EQ(1, rig.server->IncomingMessageFromGameClient(2, GS_MSG_CLIENT_NEED_CARDS_PASSED, nullptr, 0));
    EXPECT_EQ(before + 1, rig.Count(2, GS_MSG_CARDS_TO_PASS)) << "the choices made so far, up to the first seat still choosing";
}

}  // namespace
