// Rules.cpp: the game's rule options, the rule questions of the server and the tables, and card legality.
#include "Rules.h"

#include <cstring>

#include "EngDebug.h"
#include "GameServerVars.h"

// Turns the rule options into numbers and yes-or-no answers: how long a game is, what a card
// scores and whether it may be played. The scoring and legality questions share the same small
// card tests, so they agree on which cards count. For a play, RulesGetPlayCheck first gathers the
// facts of the trick from the game state, and RulesCanPlayCard then applies its tests to them in a
// fixed order. The functions keep no state between calls.
const EngInt32 rules_norm_game_lengths[3] = {50, 75, 100};
const EngInt32 rules_pip_game_lengths[3] = {200, 350, 500};
// The texts match the number tables index by index, so both must change together.
const char* const rules_norm_game_length_strs[3] = {"50", "75", "100"};
const char* const rules_pip_game_length_strs[3] = {"200", "350", "500"};

namespace {

char IsCard(const CardBasic* card, int suit, int rank) {
    return card && card->suit == suit && card->rank == rank;
}

}  // namespace

void RulesSetDefaultRules(GameRules* rules) {
    if (!rules) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No rules.");
        return;
    }
    memset(rules, 0, sizeof(*rules));
    // Index 2 means 100 points, or 500 when pip_values is on.
    rules->game_length = 2;
    rules->pip_values = 0;
    rules->must_break_hearts = 1;
    rules->qs_breaks_hearts = 1;
    rules->bonus_card = RULES_BONUS_NONE;
    rules->points_in_first_trick = 0;
    rules->first_leader = 0;
    rules->passing = RULES_PASSING_ALTERNATE;
    rules->shoot_scoring = RULES_SHOOT_OLD_MOON;
}

char RulesAreRulesOk(const GameRules* rules) {
    if (!rules) {
        return 0;
    }
    // The fields are unsigned, so an upper bound is enough. The reserved bytes are not looked at.
    return rules->game_length <= 2 && rules->pip_values <= 1 && rules->must_break_hearts <= 1 &&
           rules->qs_breaks_hearts <= 1 && rules->points_in_first_trick <= 1 && rules->first_leader <= 1 &&
           rules->bonus_card <= 2 && rules->passing <= 2 && rules->shoot_scoring <= 2;
}

char RulesIsBonusCard(const GameRules* rules, const CardBasic* card) {
    if (!rules || !card) {
        return 0;
    }
    if (rules->bonus_card == RULES_BONUS_JACK_OF_DIAMONDS) {
        return IsCard(card, CARDS_SUIT_DIAMONDS, CARDS_RANK_JACK);
    }
    if (rules->bonus_card == RULES_BONUS_TEN_OF_DIAMONDS) {
        return IsCard(card, CARDS_SUIT_DIAMONDS, CARDS_RANK_TEN);
    }
    return 0;
}

int RulesGameLength(const GameRules* rules) {
    int index = rules->game_length;
    if (index > 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad index %d.", index);
        // A bad index falls back to the shortest game, 50 or 200, which keeps the table reads in
        // range.
        index = 0;
    }
    return rules->pip_values ? rules_pip_game_lengths[index] : rules_norm_game_lengths[index];
}

int RulesBurnScoreAmount(const GameRules* rules) {
    int total = 0;
    // Adds the thirteen hearts, the ace counting 14. Plain scoring gives 13 + 13 = 26; with pip
    // values it is 104 + 25 = 129. The bonus card is left out.
    for (int rank = 2; rank <= 14; rank++) {
        total += rules->pip_values ? rank : 1;
    }
    return total + (rules->pip_values ? 25 : 13);
}

int RulesCardScoreValue(const GameRules* rules, const CardBasic* card) {
    if (!rules || !card) {
        return 0;
    }
    if (RulesIsBonusCard(rules, card)) {
        return RULES_BONUS_CARD_VALUE;
    }
    if (card->suit == CARDS_SUIT_HEARTS) {
        return rules->pip_values ? card->rank : 1;
    }
    if (IsCard(card, CARDS_SUIT_SPADES, CARDS_RANK_QUEEN)) {
        return rules->pip_values ? 25 : 13;
    }
    return 0;
}

char RulesDoesCardBreakDavave(const GameRules* rules, const CardBasic* card) {
    if (!rules || !card) {
        return 0;
    }
    return card->suit == CARDS_SUIT_HEARTS ||
           (rules->qs_breaks_hearts && IsCard(card, CARDS_SUIT_SPADES, CARDS_RANK_QUEEN));
}

char RulesIsPointCard(const CardBasic* card) {
    return card && (card->suit == CARDS_SUIT_HEARTS || IsCard(card, CARDS_SUIT_SPADES, CARDS_RANK_QUEEN));
}

namespace {

// Returning 0 lets the caller store the text and refuse in a single statement.
char Refuse(const char** reason, const char* text) {
    if (reason) {
        *reason = text;
    }
    return 0;
}

char HandHasCard(const RulesPlayCheck* check, int suit, int rank) {
    for (int i = 0; i < check->hand_num; i++) {
        if (IsCard(&check->hand[i], suit, rank)) return 1;
    }
    return 0;
}

// The follow-suit rule alone: a follower holding the led suit must play it.
char FollowsSuit(const RulesPlayCheck* check, const CardBasic* card, char holds_led_suit) {
    // With no led card known, holds_led_suit stays 0 and any suit passes.
    return check->is_leader || !holds_led_suit || card->suit == check->led_card.suit;
}

}  // namespace

char RulesCanPlayCard(const GameRules* rules, const RulesPlayCheck* check, const CardBasic* card,
                      const char** reason) {
    if (reason) {
        *reason = nullptr;
    }
    if (!rules || !check || !card || (check->hand_num > 0 && !check->hand)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const char two_of_clubs_leads = rules->first_leader == 0;
    // Tested before all other rules, so nothing below can refuse this card.
    if (two_of_clubs_leads && IsCard(card, CARDS_SUIT_CLUBS, 2)) {
        return 1;
    }
    // Together with the test above, this leaves a hand that holds the two of clubs exactly one
    // playable card.
    if (two_of_clubs_leads && HandHasCard(check, CARDS_SUIT_CLUBS, 2)) {
        return Refuse(reason, "You must lead with the two of clubs");
    }
    char holds_led_suit = 0;
    if (!check->is_leader && check->led_card.suit >= 0) {
        for (int i = 0; i < check->hand_num; i++) {
            if (check->hand[i].suit == check->led_card.suit) holds_led_suit = 1;
        }
    }
    if (!FollowsSuit(check, card, holds_led_suit)) {
        return Refuse(reason, "You must follow suit.");
    }
    // A follower with the five of hearts and the three of spades but no card of the led suit is
    // refused the heart, since the spade can be played. A hand of nothing but hearts goes through.
    if (check->trick_num == 0 && !rules->points_in_first_trick && RulesIsPointCard(card)) {
        // Held back only while the hand has a card that is no point card and may be played here.
        for (int i = 0; i < check->hand_num; i++) {
            const CardBasic* other = &check->hand[i];
            if (!RulesIsPointCard(other) && FollowsSuit(check, other, holds_led_suit)) {
                return Refuse(reason, "Cannot lead a point card on the first trick.");
            }
        }
    }
    // A leader may open with a breaking card if the hand holds nothing else. When qs_breaks_hearts
    // is on, the queen of spades is held back here as well.
    if (rules->must_break_hearts && check->is_leader && RulesDoesCardBreakDavave(rules, card) &&
        !check->hearts_broken) {
        for (int i = 0; i < check->hand_num; i++) {
            if (!RulesDoesCardBreakDavave(rules, &check->hand[i])) {
                return Refuse(reason, "Davave are not broken yet.");
            }
        }
    }
    return 1;
}

RulesPlayCheck RulesGetPlayCheck(const GameServerVars* vars, const GameRules* rules, int seat, const CardBasic* hand,
                                 int hand_num) {
    const GameServerPlayingVars* play = &vars->play;
    RulesPlayCheck check;
    check.hand = hand;
    check.hand_num = hand_num;
    check.is_leader = seat == play->leader;
    check.led_card.suit = -1;
    check.led_card.rank = -1;
    // The leader is range-checked before it is used as an index, and the card counts only once it
    // is marked as played.
    if (!check.is_leader && play->leader >= 0 && play->leader < GS_MAX_PLAYERS && play->players[play->leader].played) {
        check.led_card = play->players[play->leader].card;
    }
    check.trick_num = play->round;
    check.hearts_broken = 0;
    // Limits the seat count to the size of the arrays read below.
    const int np = vars->num_players < (int)GS_MAX_PLAYERS ? (int)vars->num_players : (int)GS_MAX_PLAYERS;
    for (int s = 0; s < np && !check.hearts_broken; s++) {
        for (int i = 0; i < vars->piles[s].win_num; i++) {
            if (RulesDoesCardBreakDavave(rules, &vars->piles[s].win[i])) check.hearts_broken = 1;
        }
    }
    // The log is searched only if the piles showed no breaking card. Its count is capped at the
    // length of the array.
    for (int t = 0; t < play->num_logged && t < GS_MAX_TRICKS && !check.hearts_broken; t++) {
        for (int s = 0; s < np; s++) {
            if (RulesDoesCardBreakDavave(rules, &play->log[t].cards[s])) check.hearts_broken = 1;
        }
    }
    return check;
}
