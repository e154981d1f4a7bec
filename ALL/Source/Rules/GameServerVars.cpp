// GameServerVars.cpp: the state record's file and wire bytes, and the check of a received record.
#include "GameServerVars.h"

#include <cstring>

#include "CardsBasic.h"
#include "EngDebug.h"
#include "Rules.h"

namespace {

// The fields the wire carries big-endian: the two versions, the history and hand counts, and each seat's total
// and hand scores. Both directions are the same byte swaps on this little-endian host.
void SwapConvertedFields(GameServerVars* vars) {
    vars->version = (EngInt32)__builtin_bswap32((EngUInt32)vars->version);
    vars->net_version = (EngInt32)__builtin_bswap32((EngUInt32)vars->net_version);
    vars->history_num = (EngInt16)__builtin_bswap16((EngUInt16)vars->history_num);
    vars->hands_played = (EngInt16)__builtin_bswap16((EngUInt16)vars->hands_played);
    for (GsPlayerVars& p : vars->players) {
        p.total = (EngInt32)__builtin_bswap32((EngUInt32)p.total);
        for (EngInt16& score : p.hand_scores) {
            score = (EngInt16)__builtin_bswap16((EngUInt16)score);
        }
    }
}

}  // namespace

void GameServerVarsToBytes(const GameServerVars* vars, EngUInt8* out) {
    memcpy(out, vars, sizeof(GameServerVars));
}

void GameServerVarsFromBytes(GameServerVars* vars, const EngUInt8* in) {
    memcpy(vars, in, sizeof(GameServerVars));
}

void GameServerVarsToWire(const GameServerVars* vars, EngUInt8* out) {
    GameServerVars copy = *vars;
    SwapConvertedFields(&copy);
    memcpy(out, &copy, sizeof(copy));
}

void GameServerVarsFromWire(GameServerVars* vars, const EngUInt8* in) {
    memcpy(vars, in, sizeof(GameServerVars));
    SwapConvertedFields(vars);
}

int GameServerVarsPassTarget(int pass_code, int seat, int num_players) {
    if (num_players <= 0) {
        return -1;
    }
    switch (pass_code) {
        case GS_PASS_LEFT:
        case GS_PASS_ALT_LEFT:
            return (seat + 1) % num_players;
        case GS_PASS_RIGHT:
        case GS_PASS_ALT_RIGHT:
            return (seat - 1 + num_players) % num_players;
        case GS_PASS_ALT_ACROSS:
            return num_players == 4 ? (seat + 2) % num_players : -1;
        default:
            return -1;
    }
}

int GameServerVarsDealtCardIndex(const GameServerVars* vars, int seat, int k) {
    const int n = vars->num_players;
    const int c = vars->cards_per_hand;
    if (n < 1 || seat < 0 || seat >= n || k < 0 || k >= c) {
        return -1;
    }
    // The seat's first card is the j-th dealt, for the j with (dealer + 1 + j) mod n = seat.
    const int first = ((seat - vars->dealer - 1) % n + n) % n;
    return c * n - 1 - (first + k * n);
}

char GameServerIsCardValid(const CardBasic* card) {
    return card && card->suit >= 0 && card->suit <= 3 && card->rank >= 2 && card->rank <= 14;
}

char GameServerIsCardListValid(const CardBasic* cards, int num, int capacity) {
    if (num < 0 || num > capacity || (num > 0 && !cards)) {
        return 0;
    }
    for (int i = 0; i < num; i++) {
        if (!GameServerIsCardValid(&cards[i])) return 0;
    }
    return 1;
}

char GameServerIsMainStateValid(int state) {
    return (state >= GS_STATE_NOT_STARTED && state <= GS_STATE_GAME_OVER) || state == GS_STATE_STOPPED;
}

namespace {

char Fail(const char* who, const char* signature, const char* what, int a, int b) {
    DebugErrorAlt(signature, "%s: bad record: %s (%d, %d).", who ? who : "State", what, a, b);
    return 0;
}

char InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Checks count against capacity and every counted card; marks each card as seen in the 4 x 15 table.
char CheckList(const CardBasic* cards, int num, int capacity, char seen[4][15], const char* who, const char* what,
               int seat) {
    if (!InRange(num, 0, capacity)) {
        return Fail(who, "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)", what, seat, num);
    }
    for (int i = 0; i < num; i++) {
        if (!GameServerIsCardValid(&cards[i])) {
            return Fail(who, "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)", what, seat, i);
        }
        if (seen) {
            char* mark = &seen[cards[i].suit][cards[i].rank];
            if (*mark) {
                return Fail(who, "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)", "card held twice",
                            cards[i].suit, cards[i].rank);
            }
            *mark = 1;
        }
    }
    return 1;
}

}  // namespace

char GameServerPassVarsCheck(const GsPassVars* pass, int num_players, const char* who) {
    if (!pass) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!InRange(pass->to_player, -1, num_players - 1)) {
        return Fail(who, __PRETTY_FUNCTION__, "pass target", pass->to_player, num_players);
    }
    if (!InRange(pass->num_chosen, 0, GS_MAX_PASS)) {
        return Fail(who, __PRETTY_FUNCTION__, "pass count", pass->num_chosen, GS_MAX_PASS);
    }
    for (int i = 0; i < pass->num_chosen; i++) {
        if (!GameServerIsCardValid(&pass->cards[i])) {
            return Fail(who, __PRETTY_FUNCTION__, "pass card", i, pass->cards[i].rank);
        }
        for (int j = 0; j < i; j++) {
            if (pass->cards[j].suit == pass->cards[i].suit && pass->cards[j].rank == pass->cards[i].rank) {
                return Fail(who, __PRETTY_FUNCTION__, "pass card chosen twice", j, i);
            }
        }
    }
    return 1;
}

char GameServerPlayingVarsCheck(const GameServerPlayingVars* play, int num_players, const char* who) {
    if (!play) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!InRange(num_players, 1, GS_MAX_PLAYERS)) {
        return Fail(who, __PRETTY_FUNCTION__, "players", num_players, GS_MAX_PLAYERS);
    }
    for (int s = 0; s < GS_MAX_PLAYERS; s++) {
        const GsTrickPlayer* p = &play->players[s];
        if (!InRange(p->played, 0, 1) || !InRange(p->may_claim, -1, 1) || !InRange(p->shoot_type, -1, 1)) {
            return Fail(who, __PRETTY_FUNCTION__, "trick seat entry", s, p->played);
        }
        if (p->played && (s >= num_players || !GameServerIsCardValid(&p->card))) {
            return Fail(who, __PRETTY_FUNCTION__, "trick card", s, p->card.rank);
        }
    }
    if (!InRange(play->round, 0, GS_MAX_TRICKS)) {
        return Fail(who, __PRETTY_FUNCTION__, "trick number", play->round, GS_MAX_TRICKS);
    }
    if (!InRange(play->leader, 0, num_players - 1) || !InRange(play->cur_player, 0, num_players - 1)) {
        return Fail(who, __PRETTY_FUNCTION__, "leader or current seat", play->leader, play->cur_player);
    }
    if (!InRange(play->num_logged, 0, GS_MAX_TRICKS)) {
        return Fail(who, __PRETTY_FUNCTION__, "tricks logged", play->num_logged, GS_MAX_TRICKS);
    }
    for (int t = 0; t < play->num_logged; t++) {
        const GsTrickLog* log = &play->log[t];
        if (!InRange(log->leader, 0, num_players - 1) || !InRange(log->winner, 0, num_players - 1)) {
            return Fail(who, __PRETTY_FUNCTION__, "trick log seats", t, log->winner);
        }
        for (int s = 0; s < num_players; s++) {
            if (!GameServerIsCardValid(&log->cards[s])) {
                return Fail(who, __PRETTY_FUNCTION__, "trick log card", t, s);
            }
        }
    }
    if (!InRange(play->winner, -1, num_players - 1)) {
        return Fail(who, __PRETTY_FUNCTION__, "trick winner", play->winner, num_players);
    }
    if (!InRange(play->waiting_shoot, 0, num_players)) {
        return Fail(who, __PRETTY_FUNCTION__, "moon choice awaited", play->waiting_shoot, num_players);
    }
    if (!InRange(play->ended_early, 0, 1)) {
        return Fail(who, __PRETTY_FUNCTION__, "ended-early flag", play->ended_early, 1);
    }
    return 1;
}

namespace {

char HoldsCard(const CardBasic* cards, int num, const CardBasic& card) {
    for (int i = 0; i < num; i++) {
        if (cards[i].suit == card.suit && cards[i].rank == card.rank) return 1;
    }
    return 0;
}

// Whether one hand's entries are what scoring gives under the rules: without a moon the deal's points shared out
// (and the bonus card's -10, which the rule gives to one seat in every hand), each seat below the whole; with one,
// the other seats all given the points or the shooter all of them taken off (as the moon rule says; either under
// "Ask"), and the bonus card's -10 with its one seat.
char HandScoresPossible(const EngInt16* entries, int np, int shooter, const GameRules* rules) {
    const int points = RulesBurnScoreAmount(rules);
    const char bonus = rules->bonus_card != RULES_BONUS_NONE;
    if (shooter < 0) {
        int sum = 0;
        char fits = 1;
        for (int s = 0; s < np; s++) {
            sum += entries[s];
            fits = fits && entries[s] >= (bonus ? RULES_BONUS_CARD_VALUE : 0) && entries[s] < points;
        }
        return fits && sum == points + (bonus ? RULES_BONUS_CARD_VALUE : 0);
    }
    for (int scoring = RULES_SHOOT_OLD_MOON; scoring <= RULES_SHOOT_NEW_MOON; scoring++) {
        if (rules->shoot_scoring != RULES_SHOOT_ASK && rules->shoot_scoring != scoring) continue;
        for (int holder = bonus ? 0 : -1; holder < (bonus ? np : 0); holder++) {
            char fits = 1;
            for (int s = 0; s < np && fits; s++) {
                int expected = scoring == RULES_SHOOT_OLD_MOON ? (s == shooter ? 0 : points)
                                                               : (s == shooter ? -points : 0);
                if (s == holder) expected += RULES_BONUS_CARD_VALUE;
                fits = entries[s] == expected;
            }
            if (fits) {
                return 1;
            }
        }
    }
    return 0;
}

// The score history as scoring leaves it: every hand's entries possible, the hands played equal to the history
// until it first fills (it then drops its oldest hand), and while none was dropped each total the sum of its hands.
char CheckScores(const GameServerVars* v, const GameRules* rules, const char* who) {
    static const char* const kSig = "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)";
    const int np = v->num_players;
    const int history = v->history_num;
    if (history < GS_MAX_HISTORY ? v->hands_played != history : v->hands_played < history) {
        return Fail(who, kSig, "hands played and the score history", v->hands_played, history);
    }
    for (int h = 0; h < history; h++) {
        EngInt16 entries[GS_MAX_PLAYERS];
        for (int s = 0; s < np; s++) {
            entries[s] = v->players[s].hand_scores[h];
            if (!InRange(entries[s], -GS_HAND_POINTS_MAX + RULES_BONUS_CARD_VALUE, GS_HAND_POINTS_MAX)) {
                return Fail(who, kSig, "hand score", s, entries[s]);
            }
        }
        if (!HandScoresPossible(entries, np, v->shooters[h], rules)) {
            return Fail(who, kSig, "hand scores no hand gives", h, v->shooters[h]);
        }
    }
    if (v->hands_played == history) {
        for (int s = 0; s < np; s++) {
            long long sum = 0;
            for (int h = 0; h < history; h++) sum += v->players[s].hand_scores[h];
            if (sum != v->players[s].total) {
                return Fail(who, kSig, "total not the sum of the hands", s, v->players[s].total);
            }
        }
    }
    return 1;
}

// The hand's trick log against the win piles: each logged trick won by the seat with the highest card of the suit
// led, and its cards in that seat's pile. A hand that ended early (no point card left) put each seat's remaining
// cards in its own pile unlogged: as many for each seat, and none of them a heart or the queen of spades.
char CheckTricksTaken(const GameServerVars* v, char finished, const char* who) {
    static const char* const kSig = "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)";
    const int np = v->num_players;
    const GameServerPlayingVars* play = &v->play;
    char logged[4][15];
    memset(logged, 0, sizeof(logged));
    int won[GS_MAX_PLAYERS] = {0, 0, 0, 0, 0};
    for (int t = 0; t < play->num_logged; t++) {
        const GsTrickLog* log = &play->log[t];
        const int led = log->cards[log->leader].suit;
        int best = -1;
        for (int s = 0; s < np; s++) {
            if (log->cards[s].suit == led && (best < 0 || log->cards[s].rank > log->cards[best].rank)) best = s;
        }
        if (best != log->winner) {
            return Fail(who, kSig, "trick log winner", t, log->winner);
        }
        const GsPileVars* pile = &v->piles[log->winner];
        for (int s = 0; s < np; s++) {
            if (!HoldsCard(pile->win, pile->win_num, log->cards[s])) {
                return Fail(who, kSig, "trick log card not with the trick's winner", t, s);
            }
            logged[log->cards[s].suit][log->cards[s].rank] = 1;
        }
        won[log->winner] += np;
    }
    const int unlogged = finished ? v->cards_per_hand - play->num_logged : 0;
    for (int s = 0; s < np; s++) {
        const GsPileVars* pile = &v->piles[s];
        if (pile->win_num - won[s] != unlogged) {
            return Fail(who, kSig, "cards taken outside the trick log", s, pile->win_num - won[s]);
        }
        for (int i = 0; i < pile->win_num; i++) {
            if (!logged[pile->win[i].suit][pile->win[i].rank] && RulesIsPointCard(&pile->win[i])) {
                return Fail(who, kSig, "point card taken outside the trick log", s, i);
            }
        }
    }
    return 1;
}

// The last scored hand's entries and moon against the win piles it was scored from, as scoring does it under the
// rules: the seat alone in taking cards worth points is the shooter; without one each seat scores its pile, with one
// the other seats take the shooter's points (Old Moon) or the shooter loses them (New Moon; either under "Ask"),
// the bonus card's -10 staying with its taker.
char CheckLastHandScored(const GameServerVars* v, const GameRules* rules, const char* who) {
    static const char* const kSig = "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)";
    const int np = v->num_players;
    const int h = v->history_num - 1;
    if (h < 0) {
        return Fail(who, kSig, "hand scores not the points taken", h, 0);
    }
    int values[GS_MAX_PLAYERS] = {0, 0, 0, 0, 0};
    int moon_points[GS_MAX_PLAYERS] = {0, 0, 0, 0, 0};
    int bonus_taken[GS_MAX_PLAYERS] = {0, 0, 0, 0, 0};
    int shooter = -1, takers = 0;
    for (int s = 0; s < np; s++) {
        const GsPileVars* pile = &v->piles[s];
        char took_points = 0;
        for (int i = 0; i < pile->win_num; i++) {
            const int value = RulesCardScoreValue(rules, &pile->win[i]);
            values[s] += value;
            if (RulesIsBonusCard(rules, &pile->win[i])) {
                bonus_taken[s] += RULES_BONUS_CARD_VALUE;
            } else {
                moon_points[s] += value;
            }
            took_points = took_points || value > 0;
        }
        if (took_points) {
            shooter = s;
            takers++;
        }
    }
    if (takers != 1) shooter = -1;
    if (shooter == v->shooters[h]) {
        for (int scoring = RULES_SHOOT_OLD_MOON; scoring <= RULES_SHOOT_NEW_MOON; scoring++) {
            if (shooter >= 0 && rules->shoot_scoring != RULES_SHOOT_ASK && rules->shoot_scoring != scoring) continue;
            char fits = 1;
            for (int s = 0; s < np && fits; s++) {
                int expected = values[s];
                if (shooter >= 0) {
                    expected = bonus_taken[s];
                    if (scoring == RULES_SHOOT_OLD_MOON && s != shooter) expected += moon_points[shooter];
                    if (scoring == RULES_SHOOT_NEW_MOON && s == shooter) expected -= moon_points[shooter];
                }
                fits = v->players[s].hand_scores[h] == expected;
            }
            if (fits) {
                return 1;
            }
        }
    }
    return Fail(who, kSig, "hand scores not the points taken", h, v->shooters[h]);
}

// The end of the game as scoring decides it: over once a total reaches the game's length under the rules, so not
// before and never going on past it; the winners every seat with the lowest total and the losers every seat with
// the highest, each in seat order.
char CheckGameEnd(const GameServerVars* v, const GameRules* rules, const char* who) {
    static const char* const kSig = "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)";
    const int np = v->num_players;
    const int length = RulesGameLength(rules);
    int lowest = v->players[0].total, highest = v->players[0].total;
    for (int s = 1; s < np; s++) {
        lowest = v->players[s].total < lowest ? v->players[s].total : lowest;
        highest = v->players[s].total > highest ? v->players[s].total : highest;
    }
    if (!v->game_over) {
        if (highest >= length) {
            return Fail(who, kSig, "game going on past its length", highest, length);
        }
        return 1;
    }
    if (highest < length) {
        return Fail(who, kSig, "game over before its length", highest, length);
    }
    EngInt8 winners[GS_MAX_PLAYERS], losers[GS_MAX_PLAYERS];
    int num_winners = 0, num_losers = 0;
    for (int s = 0; s < np; s++) {
        if (v->players[s].total == lowest) winners[num_winners++] = (EngInt8)s;
        if (v->players[s].total == highest) losers[num_losers++] = (EngInt8)s;
    }
    if (num_winners != v->num_winners || num_losers != v->num_losers ||
        memcmp(winners, v->winners, (size_t)num_winners) != 0 || memcmp(losers, v->losers, (size_t)num_losers) != 0) {
        return Fail(who, kSig, "winners or losers not the totals'", v->num_winners, v->num_losers);
    }
    return 1;
}

// Where a real hand keeps its cards, by main state: all dealt cards in exactly one place (deck, hands, pass piles,
// trick, win piles), the hands as full as the tricks played and the turn order allow, and the seat to play the one
// after the last card of the trick. The lists themselves (ranges, no card twice) are checked before. States 0 and
// 7 hold no hand in progress.
char CheckHand(const GameServerVars* v, const GameRules* rules, const char* who) {
    static const char* const kSig = "char GameServerVarsCheck(const GameServerVars*, const GameRules*, const char*)";
    const int state = v->main_state;
    if (state < GS_STATE_DEALING || state > GS_STATE_GAME_OVER) {
        return 1;
    }
    const int np = v->num_players;
    const int per_hand = v->cards_per_hand;
    // Four players hold 13 cards each, three 17 (one card stays out of the deal).
    if (per_hand != GS_DECK_CARDS / np) {
        return Fail(who, kSig, "cards per hand for the players", per_hand, np);
    }
    // The table shows the game's end whenever the flag is set.
    if (v->game_over != (state == GS_STATE_GAME_OVER ? 1 : 0)) {
        return Fail(who, kSig, "game-over flag in this state", v->game_over, state);
    }
    if (!CheckGameEnd(v, rules, who)) {
        return 0;
    }
    // The card left out of a deal to three is always the two of diamonds.
    if (np == 3) {
        const CardBasic out = {CARDS_SUIT_DIAMONDS, 2};
        char held = HoldsCard(v->deck, v->deck_num, out);
        for (int s = 0; s < np && !held; s++) {
            const GsPileVars* p = &v->piles[s];
            held = HoldsCard(p->hand, p->hand_num, out) || HoldsCard(p->pass, p->pass_num, out) ||
                   HoldsCard(p->play, p->play_num, out) || HoldsCard(p->win, p->win_num, out);
        }
        if (held) {
            return Fail(who, kSig, "the card left out of a deal to three dealt", out.suit, out.rank);
        }
    }
    const int dealt = per_hand * np;
    int in_hands = 0, passing = 0, on_trick = 0, taken = 0;
    for (int s = 0; s < np; s++) {
        in_hands += v->piles[s].hand_num;
        passing += v->piles[s].pass_num;
        on_trick += v->piles[s].play_num;
        taken += v->piles[s].win_num;
    }
    if (passing != 0) {
        return Fail(who, kSig, "cards left in a pass pile", passing, 0);
    }
    if (state == GS_STATE_DEALING || state == GS_STATE_PASSING) {
        // Before the deal the whole deck waits; after it every hand is full. Chosen pass cards are still in the hand.
        const char before_deal = state == GS_STATE_DEALING && in_hands == 0 &&
                                 (v->deck_num == GS_DECK_CARDS || v->deck_num == dealt);
        if (!before_deal && (v->deck_num != 0 || in_hands != dealt)) {
            return Fail(who, kSig, "cards of the deal", v->deck_num, in_hands);
        }
        if (on_trick || taken) {
            return Fail(who, kSig, "cards played before the tricks", on_trick, taken);
        }
        for (int s = 0; s < np; s++) {
            if (v->piles[s].hand_num != (before_deal ? 0 : per_hand)) {
                return Fail(who, kSig, "hand size", s, v->piles[s].hand_num);
            }
            const GsPassVars* pass = &v->pass[s];
            if (pass->num_chosen > v->cards_to_pass) {
                return Fail(who, kSig, "pass count", s, pass->num_chosen);
            }
            for (int i = 0; i < pass->num_chosen; i++) {
                if (!HoldsCard(v->piles[s].hand, v->piles[s].hand_num, pass->cards[i])) {
                    return Fail(who, kSig, "pass card not in the hand", s, i);
                }
            }
        }
        return 1;
    }
    if (v->deck_num != 0) {
        return Fail(who, kSig, "cards in the deck during play", v->deck_num, 0);
    }
    // A scored hand, or one waiting for the moon choice: every card taken.
    if (state != GS_STATE_PLAYING || v->play.waiting_shoot) {
        if (in_hands || on_trick || taken != dealt) {
            return Fail(who, kSig, "cards of a finished hand", in_hands + on_trick, taken);
        }
        // In play the hand waits for the moon choice and is not scored yet.
        return CheckTricksTaken(v, 1, who) && (state == GS_STATE_PLAYING || CheckLastHandScored(v, rules, who));
    }
    const GameServerPlayingVars* play = &v->play;
    const int round = play->round;
    if (round >= per_hand || play->num_logged != round || taken != round * np) {
        return Fail(who, kSig, "tricks played and taken", round, taken);
    }
    // The trick's cards lie from the leader on, one seat after the other; the seat to play is the next.
    for (int i = 0; i < np; i++) {
        const int s = (play->leader + i) % np;
        const GsPileVars* pile = &v->piles[s];
        if (pile->hand_num + pile->play_num != per_hand - round) {
            return Fail(who, kSig, "hand size", s, pile->hand_num);
        }
        if (play->players[s].played != pile->play_num ||
            (pile->play_num && (play->players[s].card.suit != pile->play[0].suit ||
                                play->players[s].card.rank != pile->play[0].rank))) {
            return Fail(who, kSig, "trick card and play pile", s, pile->play_num);
        }
        if (pile->play_num && i > 0 && !v->piles[(s - 1 + np) % np].play_num) {
            return Fail(who, kSig, "trick played out of turn", s, i);
        }
    }
    if (play->cur_player != (play->leader + on_trick) % np) {
        return Fail(who, kSig, "seat to play", play->cur_player, (play->leader + on_trick) % np);
    }
    return CheckTricksTaken(v, 0, who);
}

}  // namespace

char GameServerVarsCheck(const GameServerVars* vars, const GameRules* rules, const char* who) {
    if (!vars || !rules) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const int np = vars->num_players;
    // Only three and four players have a table layout and a deal that fits the hands.
    if (!InRange(np, 3, 4)) {
        return Fail(who, __PRETTY_FUNCTION__, "players", np, 4);
    }
    for (int s = 0; s < GS_MAX_PLAYERS; s++) {
        const GsPlayerVars* p = &vars->players[s];
        if (!memchr(p->name, 0, sizeof(p->name))) {
            return Fail(who, __PRETTY_FUNCTION__, "name not terminated", s, GS_NAME_SIZE);
        }
        if (s >= np) {
            continue;
        }
        if (!InRange(p->type, -1, 2) || !InRange(p->first_type, -1, 2) || !InRange(p->comp_index, -1, 4) ||
            p->progress > 2) {
            return Fail(who, __PRETTY_FUNCTION__, "seat record", s, p->type);
        }
        if (!InRange(p->total, GS_TOTAL_MIN, GS_TOTAL_MAX)) {
            return Fail(who, __PRETTY_FUNCTION__, "seat total", s, p->total);
        }
    }
    if (!InRange(vars->cards_per_hand, 0, GS_MAX_HAND) || vars->cards_per_hand * np > GS_DECK_CARDS ||
        !InRange(vars->cards_to_pass, 0, GS_MAX_PASS)) {
        return Fail(who, __PRETTY_FUNCTION__, "cards per hand or to pass", vars->cards_per_hand,
                    vars->cards_to_pass);
    }
    char seen[4][15];
    memset(seen, 0, sizeof(seen));
    if (!CheckList(vars->deck, vars->deck_num, GS_DECK_CARDS, seen, who, "deck", -1)) {
        return 0;
    }
    for (int s = 0; s < np; s++) {
        const GsPileVars* pile = &vars->piles[s];
        if (!CheckList(pile->hand, pile->hand_num, GS_MAX_HAND, seen, who, "hand", s) ||
            !CheckList(pile->pass, pile->pass_num, GS_MAX_PASS, seen, who, "pass pile", s) ||
            !CheckList(pile->play, pile->play_num, 1, seen, who, "play pile", s) ||
            !CheckList(pile->win, pile->win_num, GS_MAX_WIN, seen, who, "win pile", s)) {
            return 0;
        }
    }
    for (int s = np; s < GS_MAX_PLAYERS; s++) {
        const GsPileVars* pile = &vars->piles[s];
        if (pile->hand_num || pile->pass_num || pile->play_num || pile->win_num) {
            return Fail(who, __PRETTY_FUNCTION__, "cards at an empty seat", s, pile->hand_num);
        }
    }
    if (!InRange(vars->dealer, 0, np - 1)) {
        return Fail(who, __PRETTY_FUNCTION__, "dealer", vars->dealer, np);
    }
    if (!GameServerIsMainStateValid(vars->main_state)) {
        return Fail(who, __PRETTY_FUNCTION__, "main state", vars->main_state, 0);
    }
    for (int s = 0; s < np; s++) {
        if (!GameServerPassVarsCheck(&vars->pass[s], np, who)) {
            return 0;
        }
    }
    if (vars->pass_code > GS_PASS_NONE || vars->play_setup > 1) {
        return Fail(who, __PRETTY_FUNCTION__, "pass code or play set-up", vars->pass_code, vars->play_setup);
    }
    if (!GameServerPlayingVarsCheck(&vars->play, np, who) || !GameServerPlayingVarsCheck(&vars->prev_play, np, who)) {
        return 0;
    }
    if (vars->game_over > 1 || vars->num_winners > np || vars->num_losers > np) {
        return Fail(who, __PRETTY_FUNCTION__, "game over, winners or losers", vars->num_winners, vars->num_losers);
    }
    for (int i = 0; i < vars->num_winners; i++) {
        if (!InRange(vars->winners[i], 0, np - 1)) {
            return Fail(who, __PRETTY_FUNCTION__, "winner", i, vars->winners[i]);
        }
    }
    for (int i = 0; i < vars->num_losers; i++) {
        if (!InRange(vars->losers[i], 0, np - 1)) {
            return Fail(who, __PRETTY_FUNCTION__, "loser", i, vars->losers[i]);
        }
    }
    if (!InRange(vars->history_num, 0, GS_MAX_HISTORY) || vars->hands_played < 0) {
        return Fail(who, __PRETTY_FUNCTION__, "history or hands played", vars->history_num, vars->hands_played);
    }
    for (int i = 0; i < vars->history_num; i++) {
        if (!InRange(vars->shooters[i], -1, np - 1)) {
            return Fail(who, __PRETTY_FUNCTION__, "moon shooter", i, vars->shooters[i]);
        }
    }
    return CheckScores(vars, rules, who) && CheckHand(vars, rules, who);
}
