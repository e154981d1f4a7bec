// Scripts.cpp: the three computer-player decisions with their pacing, the answer checks and the fallbacks.
#include "Scripts.h"

#include <cstring>

#include "CardsBasic.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "GameServer.h"
#include "ScriptsLua.h"

namespace {

// Makes a computer player's three decisions by running a Lua script and checking what it leaves
// behind. For each decision the object claims the one script slot, notes the kind and the seat,
// marks the answer as unset and runs the matching file. The answer arrives in storage reached
// through the table link, not as a return value. Cards to pass or play are then tested, and a
// fallback from the hand replaces an unusable answer, while the moon decision simply becomes 0.
// CallLuaScript gives the slot back after the run, so each decision must claim it anew.
const double kDefaultPassInterval = 2.0;
const double kPlayInterval = 0.5;

bool SameCard(const CardBasic& a, const CardBasic& b) { return a.suit == b.suit && a.rank == b.rank; }

bool HasCard(const CardBasic* cards, int num, const CardBasic& card) {
    for (int i = 0; i < num; i++) {
        if (SameCard(cards[i], card)) return true;
    }
    return false;
}

}  // namespace

// Both pointers are kept, not copied, so rules and table link must outlive this object. A last
// seat of -1 matches no seat, so the first play request is never held back.
Scripts::Scripts(const GameRules* rules, const ScriptsTableLink* table)
    : m_rules(rules), m_table(table), m_last_play_seat(-1), m_what(SCRIPTS_DECISION_NONE), m_seat(-1), m_got_play_card(0) {
    DebugAssertAlt(rules != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(table != nullptr, __PRETTY_FUNCTION__, "No m_davave_p");
    for (int s = 0; s < GS_MAX_PLAYERS; s++) {
        m_pass_request_time[s] = 0;
        m_play_request_time[s] = 0;
        m_play_hand_cards[s] = 0;
    }
}

const GameServerVars* Scripts::GetVars() const {
    return m_table && m_table->get_vars ? m_table->get_vars(m_table->context) : nullptr;
}

// The output must have room for GS_MAX_HAND cards. Cards that cannot be read are skipped and the
// rest close up, so the result may be smaller than the group's count.
int Scripts::GetHand(int seat, CardBasic* out) const {
    if (!m_table->get_group_num_cards || !m_table->get_group_card) return 0;
    int num = m_table->get_group_num_cards(m_table->context, SCRIPTS_GROUP_HAND, seat);
    if (num > GS_MAX_HAND) num = GS_MAX_HAND;
    int got = 0;
    for (int i = 0; i < num; i++) {
        if (m_table->get_group_card(m_table->context, SCRIPTS_GROUP_HAND, seat, i, &out[got])) got++;
    }
    return got;
}

// After a 1 the slot must be freed on every way out: the callers do so when they stop early, and
// otherwise CallLuaScript does.
char Scripts::TakeOwner(const char* busy_note) {
    if (!ScriptsSetClass(this)) {
        if (busy_note) DebugNoteAlt(0, __PRETTY_FUNCTION__, "%s", busy_note);
        return 0;
    }
    return 1;
}

char Scripts::CallLuaScript() {
    if (ScriptsGetClass() != this) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Class not set");
        return 0;
    }
    if (m_what < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not get here.");
        ScriptsFreeClass();
        return 0;
    }
    if (m_seat < 0) m_seat = 0;
    const char* file = nullptr;
    switch (m_what) {
        case SCRIPTS_DECISION_PASS: file = sc_get_cards_to_pass_filename; break;
        case SCRIPTS_DECISION_PLAY: file = sc_get_card_to_play_filename; break;
        case SCRIPTS_DECISION_MOON: file = sc_davave_misc_filename; break;
        default: DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown sc_what %d.", m_what); break;
    }
    // An unknown decision has no file and counts as a failed run, but still reaches the line that
    // frees the slot.
    const char ran = file ? ScriptsRunFile(file) : 0;
    ScriptsFreeClass();
    return ran;
}

char Scripts::CalcCardsToPass(int seat, char forced) {
    const GameServerVars* vars = GetVars();
    if (seat < 0 || seat >= GS_MAX_PLAYERS || (vars && seat >= vars->num_players)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad seat %d.", seat);
        return 0;
    }
    const double interval = m_table->get_pass_interval ? m_table->get_pass_interval(m_table->context) : kDefaultPassInterval;
    // With an interval of 2.0 and a request at 10.0, calls before 12.0 return 0 unless forced. The
    // time is noted before the slot is claimed, so a busy slot also costs a full interval.
    if (!forced && eng_main_current_time - m_pass_request_time[seat] < interval) return 0;
    m_pass_request_time[seat] = eng_main_current_time;
    if (!TakeOwner(nullptr)) return 0;
    CardBasic* chosen = m_table->get_pass_choice ? m_table->get_pass_choice(m_table->context, seat) : nullptr;
    if (!vars || !chosen) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No vars.");
        ScriptsFreeClass();
        return 0;
    }
    int num = vars->cards_to_pass;
    if (num < 0 || num > GS_MAX_PASS) num = GS_MAX_PASS;
    m_what = SCRIPTS_DECISION_PASS;
    m_seat = seat;
    // A card the script leaves unset stays at -1, which CheckPassChoice refuses.
    for (int i = 0; i < num; i++) chosen[i].suit = chosen[i].rank = -1;
    const char ran = CallLuaScript();
    if (ran && CheckPassChoice(seat, num)) return 1;
    // A wrong script must not stall the seat: its highest cards go instead.
    DebugErrorAlt(__PRETTY_FUNCTION__, "Scripts> No usable pass for P%d from the script; passing its highest cards.", seat);
    FallBackToPass(seat, num);
    // The fallback is tested too, because a hand with fewer cards than must be passed cannot fill
    // the choice.
    return CheckPassChoice(seat, num);
}

// Every chosen card set, in the hand and chosen once.
char Scripts::CheckPassChoice(int seat, int num) const {
    const CardBasic* chosen = m_table->get_pass_choice(m_table->context, seat);
    CardBasic hand[GS_MAX_HAND];
    const int hand_num = GetHand(seat, hand);
    for (int i = 0; i < num; i++) {
        if (chosen[i].suit < 0 || chosen[i].rank < 0) return 0;
        // The second test looks only at the cards before this one, so a card is not taken for a
        // duplicate of itself.
        if (!HasCard(hand, hand_num, chosen[i]) || HasCard(chosen, i, chosen[i])) return 0;
    }
    return 1;
}

// Takes the highest remaining card each time; among equal ranks the first in the hand wins. From
// ranks 5, 12, 9, 12 two cards are the second and the fourth.
void Scripts::FallBackToPass(int seat, int num) {
    CardBasic* chosen = m_table->get_pass_choice(m_table->context, seat);
    CardBasic hand[GS_MAX_HAND];
    const int hand_num = GetHand(seat, hand);
    bool taken[GS_MAX_HAND] = {};
    for (int i = 0; i < num && i < hand_num; i++) {
        int best = -1;
        for (int j = 0; j < hand_num; j++) {
            if (!taken[j] && (best < 0 || hand[j].rank > hand[best].rank)) best = j;
        }
        // A card is always found here, since the loop runs no more often than there are cards.
        taken[best] = true;
        chosen[i] = hand[best];
    }
}

char Scripts::GetCardToPlay(int seat, char forced) {
    const GameServerVars* vars = GetVars();
    if (seat < 0 || seat >= GS_MAX_PLAYERS || (vars && seat >= vars->num_players)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad seat %d.", seat);
        return 0;
    }
    CardBasic hand[GS_MAX_HAND];
    const int hand_num = GetHand(seat, hand);
    // The wait applies only to the same seat with the same number of cards. A seat that goes from
    // 13 cards to 12 and is asked again may play at once.
    if (!forced && m_last_play_seat == seat && eng_main_current_time - m_play_request_time[seat] < kPlayInterval &&
        m_play_hand_cards[seat] == hand_num) {
        return 0;
    }
    m_play_request_time[seat] = eng_main_current_time;
    m_play_hand_cards[seat] = (EngUInt8)hand_num;
    m_last_play_seat = (EngInt8)seat;
    if (!TakeOwner("Could not set class")) return 0;
    CardBasic* chosen = m_table->get_play_choice ? m_table->get_play_choice(m_table->context, seat) : nullptr;
    if (!vars || !chosen) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No vars.");
        ScriptsFreeClass();
        return 0;
    }
    // Cleared before each run, so that a mark left from an earlier turn cannot pass for an answer.
    m_got_play_card = 0;
    m_what = SCRIPTS_DECISION_PLAY;
    m_seat = seat;
    chosen->suit = chosen->rank = -1;
    const char ran = CallLuaScript();
    if (!ran) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Call script failed");
    } else if (!m_got_play_card) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "No play card");
    } else if (CheckPlayChoice(seat, hand, hand_num)) {
        return 1;
    }
    // A failed run, a missing card and a refused card all end here.
    FallBackToPlay(seat, hand, hand_num);
    return CheckPlayChoice(seat, hand, hand_num);
}

// The same test as a person's card: in the hand the table shows, and legal for this trick.
char Scripts::CheckPlayChoice(int seat, const CardBasic* hand, int hand_num) const {
    const CardBasic* chosen = m_table->get_play_choice(m_table->context, seat);
    // Holding the card is tested separately, before the rules are asked whether it may be played.
    if (!HasCard(hand, hand_num, *chosen)) return 0;
    const GameRules* rules = GetRules();
    const RulesPlayCheck check = RulesGetPlayCheck(GetVars(), rules, seat, hand, hand_num);
    const char* reason = nullptr;
    if (!RulesCanPlayCard(rules, &check, chosen, &reason)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Scripts> Card %s of P%d refused: %s", CardsGetCardBasicAsString(chosen), seat,
                      reason ? reason : "");
        return 0;
    }
    return 1;
}

// A wrong script must not stall or corrupt the game: the lowest legal card goes instead.
void Scripts::FallBackToPlay(int seat, const CardBasic* hand, int hand_num) {
    CardBasic* chosen = m_table->get_play_choice(m_table->context, seat);
    const GameRules* rules = GetRules();
    const RulesPlayCheck check = RulesGetPlayCheck(GetVars(), rules, seat, hand, hand_num);
    int best = -1;
    for (int i = 0; i < hand_num; i++) {
        if (RulesCanPlayCard(rules, &check, &hand[i], nullptr) && (best < 0 || hand[i].rank < hand[best].rank)) best = i;
    }
    // The choice is then left as it was, and the check that follows in GetCardToPlay returns 0.
    if (best < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Scripts> No legal card for P%d.", seat);
        return;
    }
    *chosen = hand[best];
    DebugErrorAlt(__PRETTY_FUNCTION__, "Scripts> P%d plays the fallback card %s.", seat, CardsGetCardBasicAsString(chosen));
}

// There is no pacing and no fallback here: every failure gives 0, so the caller cannot tell it
// from a script that answered 0.
EngInt8 Scripts::GetComputerShootType(int seat) {
    if (!TakeOwner(nullptr)) return 0;
    const GameServerVars* vars = GetVars();
    EngInt8* choice = m_table->get_moon_choice && seat >= 0 && seat < GS_MAX_PLAYERS
                          ? m_table->get_moon_choice(m_table->context, seat)
                          : nullptr;
    if (!vars || !choice) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No vars.");
        ScriptsFreeClass();
        return 0;
    }
    m_what = SCRIPTS_DECISION_MOON;
    m_seat = seat;
    *choice = -1;
    // The -1 set above survives when the script gives no answer, and is turned into 0.
    if (CallLuaScript() && *choice >= 0) return *choice;
    return 0;
}
