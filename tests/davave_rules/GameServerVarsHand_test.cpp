// Tests of the state check against the places a real hand keeps its cards: real states of whole headless games
// pass at every phase, and each of them spoiled one way is refused, from the network and from a saved game alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "GameServerVars.h"
#include "LogCapture.h"
#include "ServerRig.h"

namespace {

GameRules DefaultRules() {
    GameRules rules;
    RulesSetDefaultRules(&rules);
    return rules;
}

std::vector<GameServerVars> PlayAndRecord(int players, EngUInt32 seed = 7,
                                          const GameRules& rules = DefaultRules()) {
    StateRecorder recorder;
    HarnessOptions options;
    options.num_players = players;
    options.seed = seed;
    options.rules = rules;
    for (int s = 0; s < players; s++) options.players[s] = &recorder;
    QuietLog quiet;
    GameHarness harness(options);
    harness.SetHandDoneCallback([&recorder](const GameServerVars* v) { recorder.states.push_back(*v); });
    EXPECT_TRUE(harness.Run()) << players << " players";
    for (const std::string& p : harness.Problems()) ADD_FAILURE() << p;
    return recorder.states;
}

int OnTrick(const GameServerVars& v) {
    int n = 0;
    for (int s = 0; s < v.num_players; s++) n += v.piles[s].play_num;
    return n;
}

// The first recorded state that fits.
GameServerVars Find(const std::vector<GameServerVars>& states, const std::function<bool(const GameServerVars&)>& fits) {
    for (const GameServerVars& v : states) {
        if (fits(v)) return v;
    }
    ADD_FAILURE() << "no such state recorded";
    return states.front();
}

// Moves the last card of one list to the end of another.
void MoveLast(CardBasic* from, EngInt8* from_num, CardBasic* to, EngInt8* to_num) {
    to[(*to_num)++] = from[--*from_num];
}

// The place of a card in a list, or -1.
int IndexOf(const CardBasic* cards, int num, const CardBasic& card) {
    for (int i = 0; i < num; i++) {
        if (cards[i].suit == card.suit && cards[i].rank == card.rank) return i;
    }
    return -1;
}

// Every list of the record that can hold a card, with its count.
std::vector<std::pair<CardBasic*, EngInt8*>> Lists(GameServerVars* v) {
    std::vector<std::pair<CardBasic*, EngInt8*>> lists = {{v->deck, &v->deck_num}};
    for (int s = 0; s < v->num_players; s++) {
        GsPileVars* p = &v->piles[s];
        lists.insert(lists.end(), {{p->hand, &p->hand_num}, {p->pass, &p->pass_num}, {p->play, &p->play_num},
                                   {p->win, &p->win_num}});
    }
    return lists;
}

// One hand's score of a seat changed, and the seat's total with it, so that only the hand is wrong.
void SetHandScore(GameServerVars* v, int seat, int hand, int score) {
    v->players[seat].total += score - v->players[seat].hand_scores[hand];
    v->players[seat].hand_scores[hand] = (EngInt16)score;
}

// Two seats whose last-hand scores differ exchange them, with their totals: each total stays the sum of its hands.
void SwapLastHandScores(GameServerVars* v) {
    const int h = v->history_num - 1;
    for (int a = 0; a < v->num_players; a++) {
        for (int b = a + 1; b < v->num_players; b++) {
            GsPlayerVars* pa = &v->players[a];
            GsPlayerVars* pb = &v->players[b];
            if (pa->hand_scores[h] == pb->hand_scores[h]) continue;
            std::swap(pa->hand_scores[h], pb->hand_scores[h]);
            std::swap(pa->total, pb->total);
            return;
        }
    }
    ADD_FAILURE() << "every seat scored the same";
}

// The winners and losers as the end of a game lists them: the lowest and the highest totals, in seat order.
void SetWinnersAndLosers(GameServerVars* v) {
    int lowest = v->players[0].total, highest = v->players[0].total;
    for (int s = 0; s < v->num_players; s++) {
        lowest = std::min(lowest, (int)v->players[s].total);
        highest = std::max(highest, (int)v->players[s].total);
    }
    v->num_winners = v->num_losers = 0;
    for (int s = 0; s < v->num_players; s++) {
        if (v->players[s].total == lowest) v->winners[v->num_winners++] = (EngInt8)s;
        if (v->players[s].total == highest) v->losers[v->num_losers++] = (EngInt8)s;
    }
}

// Hands before the recorded ones in which seat 1 shot the moon under Old Moon: every other seat 26 points each.
void AddMoonHands(GameServerVars* v, int hands) {
    const int kept = v->history_num;
    for (int s = 0; s < v->num_players; s++) {
        GsPlayerVars* p = &v->players[s];
        memmove(&p->hand_scores[hands], &p->hand_scores[0], sizeof(p->hand_scores[0]) * (size_t)kept);
        for (int h = 0; h < hands; h++) p->hand_scores[h] = (EngInt16)(s == 1 ? 0 : 26);
        p->total += s == 1 ? 0 : 26 * hands;
    }
    memmove(&v->shooters[hands], &v->shooters[0], (size_t)kept);
    for (int h = 0; h < hands; h++) v->shooters[h] = 1;
    v->history_num = (EngInt16)(kept + hands);
    v->hands_played = v->history_num;
}

TEST(GameServerVarsHandTest, RealStatesPassAtEveryPhase) {
    for (int players : {3, 4}) {
        const std::vector<GameServerVars> states = PlayAndRecord(players);
        bool seen[GS_STATE_GAME_OVER + 1] = {};
        const GameRules rules = DefaultRules();
        for (const GameServerVars& v : states) {
            ResetLogForTest();
            EXPECT_EQ(1, GameServerVarsCheck(&v, &rules, "test")) << players << " players, state " << (int)v.main_state
                                                          << ", trick " << (int)v.play.round;
            seen[v.main_state] = true;
        }
        EXPECT_TRUE(seen[GS_STATE_PASSING] && seen[GS_STATE_PLAYING] && seen[GS_STATE_HAND_OVER] &&
                    seen[GS_STATE_GAME_OVER])
            << players << " players";
    }
    // Before and after the deal.
    ServerRig rig(4, true);
    rig.Seat(true);
    const GameRules* rules = &rig.game.GetUserOptions()->rules;
    EXPECT_EQ(GS_STATE_DEALING, rig.Vars()->main_state);
    EXPECT_EQ(1, GameServerVarsCheck(rig.Vars(), rules, "test"));
    rig.FinishDeal();
    EXPECT_EQ(GS_STATE_PASSING, rig.Vars()->main_state);
    EXPECT_EQ(1, GameServerVarsCheck(rig.Vars(), rules, "test"));
}

struct Spoiled {
    const char* what;
    const char* reason;
    GameServerVars vars;
    GameRules rules;  // the rules every receiver holds
};

// One hand's score of a seat moved by delta, and the seat's total with it.
void AddToHandScore(GameServerVars* v, int seat, int hand, int delta) {
    v->players[seat].hand_scores[hand] = (EngInt16)(v->players[seat].hand_scores[hand] + delta);
    v->players[seat].total += delta;
}

// The seat whose win pile holds the card, or -1.
int TakerOf(const GameServerVars& v, const CardBasic& card) {
    for (int s = 0; s < v.num_players; s++) {
        if (IndexOf(v.piles[s].win, v.piles[s].win_num, card) >= 0) return s;
    }
    return -1;
}

TEST(GameServerVarsHandTest, ImpossibleStatesAreRefusedFromTheNetworkAndFromASave) {
    const std::vector<GameServerVars> states = PlayAndRecord(4);
    // Mid-hand with two cards on the trick; while passing with a choice made; a scored hand.
    const GameServerVars playing = Find(states, [](const GameServerVars& v) {
        return v.main_state == GS_STATE_PLAYING && v.play.round >= 1 && OnTrick(v) == 2 && !v.play.waiting_shoot;
    });
    const GameServerVars passing = Find(states, [](const GameServerVars& v) {
        return v.main_state == GS_STATE_PASSING && v.pass[0].num_chosen > 0;
    });
    const GameServerVars over =
        Find(states, [](const GameServerVars& v) { return v.main_state == GS_STATE_HAND_OVER; });
    const GameServerVars ended =
        Find(states, [](const GameServerVars& v) { return v.main_state == GS_STATE_GAME_OVER; });
    const GameServerVars over3 = Find(PlayAndRecord(3), [](const GameServerVars& v) {
        return v.main_state == GS_STATE_HAND_OVER && v.shooters[v.history_num - 1] < 0;
    });
    const int leader = playing.play.leader, cur = playing.play.cur_player;
    const int next = (leader + 1) % 4, after = (leader + 2) % 4;
    int taker = 0;
    while (!playing.piles[taker].win_num) taker++;

    // A game under the jack of diamonds' -10, whose first hand the jack and the ten of diamonds went to two seats
    // and no one shot the moon.
    GameRules jack_rules = DefaultRules();
    jack_rules.bonus_card = RULES_BONUS_JACK_OF_DIAMONDS;
    const CardBasic jack = {CARDS_SUIT_DIAMONDS, CARDS_RANK_JACK}, ten = {CARDS_SUIT_DIAMONDS, 10};
    GameServerVars jack_over = over;
    for (EngUInt32 seed = 7; seed < 40; seed++) {
        const std::vector<GameServerVars> jack_states = PlayAndRecord(4, seed, jack_rules);
        const auto it = std::find_if(jack_states.begin(), jack_states.end(), [&](const GameServerVars& v) {
            return v.main_state == GS_STATE_HAND_OVER && v.shooters[v.history_num - 1] < 0 &&
                   TakerOf(v, jack) != TakerOf(v, ten);
        });
        if (it != jack_states.end()) {
            jack_over = *it;
            break;
        }
    }
    ASSERT_EQ(GS_STATE_HAND_OVER, jack_over.main_state) << "no hand of the jack's rule recorded";
    const GameServerVars plain_over = Find(states, [](const GameServerVars& v) {
        return v.main_state == GS_STATE_HAND_OVER && v.shooters[v.history_num - 1] < 0;
    });

    std::vector<Spoiled> cases;
    auto add = [&cases](const char* what, const char* reason, GameServerVars v,
                        const std::function<void(GameServerVars*)>& spoil, const GameRules& rules = DefaultRules()) {
        spoil(&v);
        cases.push_back({what, reason, v, rules});
    };
    add("a taken card left the game", "tricks played and taken", playing,
        [taker](GameServerVars* v) { v->piles[taker].win_num--; });
    add("three cards missing from one hand", "hand size", playing,
        [cur](GameServerVars* v) { v->piles[cur].hand_num -= 3; });
    add("the seat to play moved on by two", "seat to play", playing,
        [cur](GameServerVars* v) { v->play.cur_player = (EngInt8)((cur + 2) % 4); });
    add("the leader to play again", "seat to play", playing,
        [leader](GameServerVars* v) { v->play.cur_player = (EngInt8)leader; });
    add("a trick card the trick does not know", "trick card and play pile", playing,
        [leader](GameServerVars* v) { v->play.players[leader].played = 0; });
    add("a card played out of turn", "trick played out of turn", playing, [next, after](GameServerVars* v) {
        // The second card of the trick lies one seat too far on.
        v->play.players[after] = v->play.players[next];
        v->play.players[next].played = 0;
        MoveLast(v->piles[next].play, &v->piles[next].play_num, v->piles[after].play, &v->piles[after].play_num);
        MoveLast(v->piles[after].hand, &v->piles[after].hand_num, v->piles[next].hand, &v->piles[next].hand_num);
    });
    add("a card in a pass pile while playing", "cards left in a pass pile", playing, [cur](GameServerVars* v) {
        MoveLast(v->piles[cur].hand, &v->piles[cur].hand_num, v->piles[cur].pass, &v->piles[cur].pass_num);
    });
    add("a card back in the deck while playing", "cards in the deck during play", playing,
        [cur](GameServerVars* v) { MoveLast(v->piles[cur].hand, &v->piles[cur].hand_num, v->deck, &v->deck_num); });
    add("a moon choice awaited with cards in the hands", "cards of a finished hand", playing,
        [](GameServerVars* v) { v->play.waiting_shoot = 1; });
    add("twelve cards dealt to four players", "cards per hand for the players", playing,
        [](GameServerVars* v) { v->cards_per_hand = 12; });
    add("a pass card from another hand", "pass card not in the hand", passing,
        [](GameServerVars* v) { v->pass[0].cards[0] = v->piles[1].hand[0]; });
    add("a card taken before the tricks", "cards of the deal", passing, [](GameServerVars* v) {
        MoveLast(v->piles[2].hand, &v->piles[2].hand_num, v->piles[2].win, &v->piles[2].win_num);
    });
    add("a card left in a scored hand", "cards of a finished hand", over, [](GameServerVars* v) {
        MoveLast(v->piles[1].win, &v->piles[1].win_num, v->piles[1].hand, &v->piles[1].hand_num);
    });
    add("a scored hand without a card", "cards of a finished hand", over,
        [](GameServerVars* v) { v->piles[3].win_num--; });
    // Scores no hand gives, each seat's total kept the sum of its hands.
    add("one hand's scores summing to 120", "hand scores no hand gives", over, [](GameServerVars* v) {
        for (int s = 0; s < 4; s++) SetHandScore(v, s, 0, 30);
    });
    add("a hand score of 30,000", "hand score", over, [](GameServerVars* v) { v->players[2].hand_scores[0] = 30000; });
    add("a hand score of -500", "hand score", over, [](GameServerVars* v) { v->players[1].hand_scores[0] = -500; });
    add("a total that is not the sum of its hands", "total not the sum of the hands", over,
        [](GameServerVars* v) { v->players[0].total += 13; });
    add("more hands played than scored", "hands played and the score history", over,
        [](GameServerVars* v) { v->hands_played++; });
    // The win piles and the trick log no longer agree.
    add("a point card moved to another seat's win pile", "trick log card not with the trick's winner", over,
        [](GameServerVars* v) {
            for (int s = 0; s < 4; s++) {
                GsPileVars* from = &v->piles[s];
                for (int i = 0; i < from->win_num; i++) {
                    if (from->win[i].suit != CARDS_SUIT_HEARTS) continue;
                    GsPileVars* to = &v->piles[(s + 1) % 4];
                    to->win[to->win_num++] = from->win[i];
                    from->win[i] = from->win[--from->win_num];
                    return;
                }
            }
        });
    add("a logged card still in a hand", "trick log card not with the trick's winner", playing,
        [cur](GameServerVars* v) {
            // Swapped with a card of the hand: every count stays, only the log tells.
            const GsTrickLog* log = &v->play.log[0];
            GsPileVars* winner = &v->piles[log->winner];
            const int i = IndexOf(winner->win, winner->win_num, log->cards[0]);
            std::swap(winner->win[i], v->piles[cur].hand[0]);
        });
    add("a logged trick given to a seat that did not win it", "trick log winner", playing, [](GameServerVars* v) {
        GsTrickLog* log = &v->play.log[0];
        const int other = (log->winner + 1) % 4;
        GsPileVars* from = &v->piles[log->winner];
        GsPileVars* to = &v->piles[other];
        for (int s = 0; s < 4; s++) {
            to->win[to->win_num++] = log->cards[s];
            from->win[IndexOf(from->win, from->win_num, log->cards[s])] = from->win[from->win_num - 1];
            from->win_num--;
        }
        log->winner = (EngInt8)other;
    });
    add("the game-over flag in the middle of a hand", "game-over flag in this state", playing,
        [](GameServerVars* v) { v->game_over = 1; });
    add("the game-over flag after a hand", "game-over flag in this state", over,
        [](GameServerVars* v) { v->game_over = 1; });
    // The last hand's scores against the points in the win piles it was scored from.
    add("two seats' last-hand scores and totals swapped", "hand scores not the points taken", over,
        SwapLastHandScores);
    add("two seats' last-hand scores and totals swapped, three players", "hand scores not the points taken", over3,
        SwapLastHandScores);
    add("a moon's scores that the piles do not show", "hand scores not the points taken", over,
        [](GameServerVars* v) {
            const int h = v->history_num - 1;
            v->shooters[h] = 0;
            for (int s = 0; s < 4; s++) SetHandScore(v, s, h, s == 0 ? 0 : 26);
        });
    // The end of the game against the game's length and the totals.
    auto end_game = [](GameServerVars* v) {
        v->main_state = GS_STATE_GAME_OVER;
        v->game_over = 1;
        SetWinnersAndLosers(v);
    };
    add("game over after one hand", "game over before its length", over, end_game);
    add("a winner who has not the lowest total", "winners or losers not the totals'", ended,
        [](GameServerVars* v) { v->winners[0] = (EngInt8)((v->winners[0] + 1) % 4); });
    add("a game going on past every game length", "game going on past its length", over,
        [](GameServerVars* v) { AddMoonHands(v, 20); });
    // Past the shortest length of any rules but short of this game's 100.
    add("game over at a highest total of 52 to 78 in a 100-point game", "game over before its length", over,
        [&end_game](GameServerVars* v) {
            AddMoonHands(v, 2);
            end_game(v);
        });
    add("game over at a highest total of 52 to 78 in a 100-point game, three players", "game over before its length",
        over3, [&end_game](GameServerVars* v) {
            AddMoonHands(v, 2);
            end_game(v);
        });
    // Short of the longest length of any rules but past this game's 100.
    add("a game going on after a total passed its length", "game going on past its length", over,
        [](GameServerVars* v) { AddMoonHands(v, 4); });
    add("a game going on after a total passed its length, three players", "game going on past its length", over3,
        [](GameServerVars* v) { AddMoonHands(v, 4); });
    // The bonus card's -10 and the point scale against the rules, each fitting another rule set.
    add("the jack's -10 moved to the ten of diamonds' taker", "hand scores not the points taken", jack_over,
        [&](GameServerVars* v) {
            AddToHandScore(v, TakerOf(*v, jack), v->history_num - 1, 10);
            AddToHandScore(v, TakerOf(*v, ten), v->history_num - 1, -10);
        },
        jack_rules);
    add("the jack's -10 dropped", "hand scores no hand gives", jack_over,
        [&](GameServerVars* v) { AddToHandScore(v, TakerOf(*v, jack), v->history_num - 1, 10); }, jack_rules);
    add("a -10 in a game without a bonus card", "hand scores no hand gives", plain_over, [&](GameServerVars* v) {
        const int taker = TakerOf(*v, jack);
        AddToHandScore(v, taker, v->history_num - 1, -10);
    });
    add("a hand rescored with the pips", "hand scores no hand gives", plain_over, [](GameServerVars* v) {
        GameRules pips = DefaultRules();
        pips.pip_values = 1;
        const int h = v->history_num - 1;
        for (int s = 0; s < v->num_players; s++) {
            int value = 0;
            for (int i = 0; i < v->piles[s].win_num; i++) value += RulesCardScoreValue(&pips, &v->piles[s].win[i]);
            AddToHandScore(v, s, h, value - v->players[s].hand_scores[h]);
        }
    });

    ServerRig rig(4, true);
    rig.Seat(true);
    const GameServerVars before = *rig.Vars();
    GameClient* client = rig.clients[0].get();
    const GameServerVars client_before = *client->GetVars();
    // The server and the client hold the player's rules.
    GameRules* held = &rig.game.GetUserOptions()->rules;
    for (const Spoiled& c : cases) {
        ResetLogForTest();
        *held = c.rules;
        EXPECT_EQ(0, GameServerVarsCheck(&c.vars, &c.rules, "test")) << c.what;
        EXPECT_TRUE(LogContains(std::string("test: bad record: ") + c.reason + " (")) << c.what;
        EXPECT_EQ(0, rig.server->UpdateFromVars(&c.vars)) << c.what;
        EXPECT_TRUE(LogContains(std::string("S> New host's state: bad record: ") + c.reason)) << c.what;
        EXPECT_EQ(0, rig.server->RestoreSavedVars(&c.vars)) << c.what;
        EXPECT_TRUE(LogContains(std::string("S> Saved game: bad record: ") + c.reason)) << c.what;
        EXPECT_EQ(0, memcmp(&before, rig.Vars(), sizeof(before))) << c.what << ": the state is kept";
        // A hand's end reaches a client as HAND_DONE, which takes only a finished hand.
        if (c.vars.main_state == GS_STATE_HAND_OVER || c.vars.main_state == GS_STATE_GAME_OVER) {
            ResetLogForTest();
            EngUInt8 wire[GS_VARS_BYTES];
            GameServerVarsToWire(&c.vars, wire);
            EXPECT_EQ(0, client->IncomingMessageFromGameServer(GS_MSG_HAND_DONE, wire, sizeof(wire), 0)) << c.what;
            // The client's own look at the hands may refuse it first.
            EXPECT_TRUE(LogContains(std::string(": bad record: ") + c.reason + " (") ||
                        LogContains("num cards in hand is"))
                << c.what;
            EXPECT_EQ(0, memcmp(&client_before, client->GetVars(), sizeof(client_before)))
                << c.what << ": the client's state is kept";
        }
    }
    // The unspoiled states are taken, each under its own game's rules.
    *held = DefaultRules();
    for (const GameServerVars* v : {&playing, &passing, &over, &ended, &over3, &plain_over}) {
        EXPECT_EQ(1, rig.server->RestoreSavedVars(v));
    }
    *held = jack_rules;
    EXPECT_EQ(1, rig.server->RestoreSavedVars(&jack_over));
    *held = DefaultRules();
    for (const GameServerVars* v : {&over, &ended}) {
        EngUInt8 wire[GS_VARS_BYTES];
        GameServerVarsToWire(v, wire);
        EXPECT_EQ(1, client->IncomingMessageFromGameServer(GS_MSG_HAND_DONE, wire, sizeof(wire), 0));
        EXPECT_EQ(v->main_state, client->GetVars()->main_state);
    }
}

TEST(GameServerVarsHandTest, AThreePlayerDealLeavesOutTheTwoOfDiamondsOnly) {
    const std::vector<GameServerVars> states = PlayAndRecord(3);
    for (int state : {GS_STATE_PASSING, GS_STATE_PLAYING, GS_STATE_HAND_OVER}) {
        GameServerVars v = Find(states, [state](const GameServerVars& x) { return x.main_state == state; });
        ResetLogForTest();
        const GameRules rules = DefaultRules();
        ASSERT_EQ(1, GameServerVarsCheck(&v, &rules, "test")) << state;
        // The queen of spades left out, the two of diamonds dealt in her place.
        bool swapped = false;
        for (auto& list : Lists(&v)) {
            const int i = IndexOf(list.first, *list.second, CardBasic{CARDS_SUIT_SPADES, CARDS_RANK_QUEEN});
            if (i >= 0) {
                list.first[i] = CardBasic{CARDS_SUIT_DIAMONDS, 2};
                swapped = true;
            }
        }
        ASSERT_TRUE(swapped) << state;
        // Where the queen was logged in a trick, the log names the card that took her place.
        for (int t = 0; t < v.play.num_logged; t++) {
            for (CardBasic& c : v.play.log[t].cards) {
                if (c.suit == CARDS_SUIT_SPADES && c.rank == CARDS_RANK_QUEEN) c = CardBasic{CARDS_SUIT_DIAMONDS, 2};
            }
        }
        ResetLogForTest();
        EXPECT_EQ(0, GameServerVarsCheck(&v, &rules, "test")) << state;
        EXPECT_TRUE(LogContains("test: bad record: the card left out of a deal to three dealt (2, 2)")) << state;
    }
}

// Rules drawn at random for each game: every state the server holds after every message passes the check
// (the harness checks it each time), through moons, claims, early ends, the bonus cards and three-player deals.
TEST(GameServerVarsHandTest, RealGamesUnderRandomRulesAreNeverRefused) {
    std::mt19937 draw(20240611);
    int hands = 0, moons = 0, claims = 0, early = 0;
    for (int game = 0; game < 8; game++) {
        HarnessOptions options;
        options.num_players = 3 + game % 2;
        options.seed = (EngUInt32)(1000 + game);
        GameRules* r = &options.rules;
        r->game_length = (EngUInt8)(draw() % 3);
        r->pip_values = (EngUInt8)(draw() % 2);
        r->must_break_hearts = (EngUInt8)(draw() % 2);
        r->qs_breaks_hearts = (EngUInt8)(draw() % 2);
        r->bonus_card = (EngUInt8)(draw() % 3);
        r->points_in_first_trick = (EngUInt8)(draw() % 2);
        r->first_leader = (EngUInt8)(draw() % 2);
        r->passing = (EngUInt8)(draw() % 3);
        r->shoot_scoring = (EngUInt8)(draw() % 3);
        ASSERT_EQ(1, RulesAreRulesOk(r));
        options.claim_when_possible = draw() % 2;
        QuietLog quiet;
        GameHarness harness(options);
        const bool ok = harness.Run();
        ASSERT_TRUE(ok && harness.Problems().empty())
            << "game " << game << ": " << (harness.Problems().empty() ? "no end" : harness.Problems()[0]);
        ASSERT_EQ(1, GameServerVarsCheck(harness.Server()->GetVars(), r, "test")) << "the ended game, " << game;
        hands += harness.Hands();
        moons += harness.Moons();
        claims += harness.Claims();
        early += harness.EarlyEnds();
    }
    EXPECT_GT(hands, 8);
    EXPECT_GT(claims + early, 0);
    std::printf("%d hands, %d moons, %d claims, %d early ends\n", hands, moons, claims, early);
}

}  // namespace
