// PlayingTrick.cpp: the trick at the table: a card moving to it and what its landing sets off, the questions about
// the trick, its round states with the computer seats' choices and timing, and the server's requests.
#include "Playing.h"

#include <cstring>

#include "Cards.h"
#include "CardsBasic.h"
#include "Davave.h"
#include "Effects2.h"
#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngRandom.h"
#include "Game.h"
#include "GameClient.h"
#include "GameServer.h"
#include "Passing.h"
#include "Rules.h"
#include "RulesOfGame.h"
#include "Scores.h"

namespace {

char SameCard(const Card* card, const CardBasic* basic) {
    return card && card->suit == basic->suit && card->rank == basic->rank;
}

char Is(const CardBasic* card, int suit, int rank) {
    return card->suit == suit && card->rank == rank;
}

// Adapts the passing code's rearrange routine to the slot-and-context callback that the animation
// system calls. A played card therefore ends its move on the same path as a passed one.
void PassCardToPlayPileDone(int slot, void* table) {
    Passing::PassingRearrageHand(slot, table);
}

}  // namespace

// Moving a card to the trick, and what its landing sets off.

char Playing::PassCardToPlayPile(int seat) {
    // Each seat moves cards in the animation slot that carries its own number, so a busy slot
    // means this seat's previous move is still running. A second move must not start on top of it.
    if (!SlotIdle(seat)) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Animation already on");
        return 0;
    }
    PlayingState* ps = GetState();
    DavavePlayerCardGroups* g = m_table->GetPlayerGroups(seat);
    // The card to move is the one already stored in the seat's playing state, so that field must
    // be filled before this call. Its place in the hand is looked up afresh here, and -1 means the
    // hand does not hold it.
    int index = -1;
    for (int i = 0; i < g->hand.GetNumCards(); i++) {
        if (SameCard(g->hand.GetCard(i), &ps->players[seat].card)) index = i;
    }
    if (index < 0) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Could not find card %s in P%d hand",
                       CardsGetCardBasicAsString(&ps->players[seat].card), seat);
        return 0;
    }
    // The split index and the alignment are changed before the move starts, and both are put back
    // if it cannot start. The index is narrowed to eight bits, which is ample for a position in a
    // hand.
    m_table->GetTableState()->seats[seat].draw_split = (EngInt8)index;
    g->hand.SetAlignType(CARDS_ALIGN_NONE);
    // The landing callback is shared with passing, so the passing state has to name this seat as
    // its subject before the animation can finish.
    m_table->GetTableState()->passing.players[seat].subject = (EngInt8)seat;
    m_cards->SetAnimationSetupNumber(seat);
    if (!m_cards->AnimMoveSingleCardFromGroupToGroup(&g->hand, &g->play, index, 1,
                                                     EngMiscRandRangeFloat(0.8f, 1.8f, 0), PassCardToPlayPileDone,
                                                     m_table, 1)) {
        // A move that did not start will never reach the callback, so the fan alignment and the
        // empty split (-1) are restored here. The caller stays in its round state and tries again
        // on a later tick.
        g->hand.SetAlignType(CARDS_ALIGN_SPREAD_FAN);
        m_table->GetTableState()->seats[seat].draw_split = -1;
        return 0;
    }
    m_table->AnimSetAnimationSounds(0);
    return 1;
}

// Picks the effects for a card that has just landed. The seat's play pile must hold exactly one
// card by now; an empty pile or a second card is reported and no effect starts. The three tests
// are independent, so one card can set off more than one effect.
void Playing::AfterRearrangeHand(int seat) {
    if (seat < 0 || seat >= NumPlayers()) return;
    CardGroup* play = &m_table->GetPlayerGroups(seat)->play;
    if (play->GetNumCards() != 1) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "No play pile card");
        return;
    }
    Card* card = play->GetCard(0);
    CardBasic basic;
    card->FillCardBasic(&basic);
    const Vector3d* gp = play->GetPos();
    // A card's position is relative to its group, so the pile's position is added to get the place
    // on the table where the effects appear.
    const Vector3d at = {gp->x + card->pos.x, gp->y + card->pos.y, gp->z + card->pos.z};
    Effects2* effects = m_table->GetEffects();
    // The effect belongs only to the first breaking card, and only under rules that require
    // breaking. The seat is passed along so that its own card, already on the pile, does not count
    // as an earlier break.
    if (DoesCardBreakDavave(&basic) && RulesDoDavaveHaveToBeBroken(m_game) && !AreDavaveBrokenYet(seat)) {
        effects->TurnOnBrokenEffect(&at);
    }
    if (Is(&basic, CARDS_SUIT_SPADES, CARDS_RANK_QUEEN)) {
        effects->TurnOnBlackLadyEffect(&at, play->GetAngle());
    }
    if (RulesIsCardTheBonusCard(m_game, &basic)) {
        effects->TurnOnBonusEffect(&at);
    }
}

// Queries.

int Playing::GetCardScoreValue(const CardBasic* card) {
    return RulesCardScoreValue(RulesGetGameRules(m_game), card);
}

char Playing::DoesCardBreakDavave(const CardBasic* card) {
    return RulesDoesCardBreakDavave(RulesGetGameRules(m_game), card);
}

// Looks first through the logged tricks and then at the piles of the current one. The given seat's
// pile is left out, so the question is whether anyone broke them before this seat's present card.
// Without server variables the answer is no.
char Playing::AreDavaveBrokenYet(int seat) {
    const GameServerVars* v = m_table->GetVars();
    if (!v) return 0;
    const GameServerPlayingVars* play = &v->play;
    // The server's log can be ahead of what this table has shown, so it is read only up to the
    // table's own round. With the table in round 4, entries 0 to 3 count even if a fifth is
    // already logged.
    for (int t = 0; t < play->num_logged && t < GS_MAX_TRICKS && t < GetState()->round; t++) {
        for (int s = 0; s < v->num_players; s++) {
            if (DoesCardBreakDavave(&play->log[t].cards[s])) return 1;
        }
    }
    for (int s = 0; s < v->num_players; s++) {
        if (s == seat) continue;
        CardGroup* pile = &m_table->GetPlayerGroups(s)->play;
        for (int i = 0; i < pile->GetNumCards(); i++) {
            CardBasic c;
            pile->GetCard(i)->FillCardBasic(&c);
            if (DoesCardBreakDavave(&c)) return 1;
        }
    }
    return 0;
}

// Finds the server's data for the trick this table is showing. The server may already have moved
// on by one trick: with the table in round 4 and the server in round 5, the answer is the saved
// previous trick. Any other difference is reported and gives null, so callers must check the
// result.
const GameServerPlayingVars* Playing::GetServerPlayVars() {
    const GameServerVars* v = m_table->GetVars();
    if (!v) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "No vars.");
        return nullptr;
    }
    const int round = GetState()->round;
    if (v->play.round == round) return &v->play;
    if (v->play.round == round + 1) return &v->prev_play;
    DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad round num %d (%d).", round, v->play.round);
    return nullptr;
}

// The card of the trick's leader on the table and the highest card of the led suit so far.
static char TrickLead(Davave* table, int num_players, int leader, CardBasic* led, CardBasic* best) {
    // Without a valid leader or a card on the leader's pile there is no led suit. The function
    // then returns 0 and the two output cards must not be used.
    if (leader < 0 || leader >= num_players) return 0;
    CardGroup* lead = &table->GetPlayerGroups(leader)->play;
    if (lead->GetNumCards() == 0) return 0;
    lead->GetCard(0)->FillCardBasic(led);
    *best = *led;
    for (int s = 0; s < num_players; s++) {
        CardGroup* pile = &table->GetPlayerGroups(s)->play;
        if (pile->GetNumCards() == 0) continue;
        CardBasic c;
        pile->GetCard(0)->FillCardBasic(&c);
        // Cards of other suits cannot take the trick, whatever their rank. If a 7 of clubs is led
        // and a 10 of clubs and a king of hearts follow, the best card is the 10 of clubs.
        if (c.suit == led->suit && c.rank > best->rank) *best = c;
    }
    return 1;
}

static char TrickHolds(Davave* table, int num_players, int suit, int rank) {
    for (int s = 0; s < num_players; s++) {
        CardGroup* pile = &table->GetPlayerGroups(s)->play;
        if (pile->GetNumCards() && pile->GetCard(0)->suit == suit && pile->GetCard(0)->rank == rank) return 1;
    }
    return 0;
}

// Asks about a card that is not on the table yet: the queen of spades must already lie in the
// trick, and the card must follow the led suit and beat the best one so far. Later seats may still
// beat it, so this means taking the lead now, not the final result.
char Playing::WillCardWinQSInThisTrick(const CardBasic* card) {
    CardBasic led, best;
    if (!TrickHolds(m_table, NumPlayers(), CARDS_SUIT_SPADES, CARDS_RANK_QUEEN)) return 0;
    if (!TrickLead(m_table, NumPlayers(), GetState()->leader, &led, &best)) return 0;
    return card->suit == led.suit && card->rank > best.rank;
}

char Playing::WillCardWinTheBonusCardInThisTrick(const CardBasic* card) {
    const int type = RulesGetBonusCardType(m_game);
    if (type == RULES_BONUS_NONE) return 0;
    // The bonus card is a diamond in either variant, and only its rank depends on the rules: the
    // jack for one type, the ten for the other.
    const int rank = type == RULES_BONUS_JACK_OF_DIAMONDS ? CARDS_RANK_JACK : 10;
    CardBasic led, best;
    if (!TrickHolds(m_table, NumPlayers(), CARDS_SUIT_DIAMONDS, rank)) return 0;
    if (!TrickLead(m_table, NumPlayers(), GetState()->leader, &led, &best)) return 0;
    return card->suit == led.suit && card->rank > best.rank;
}

// Looks at the card of the seat just before the current one. It returns 2 for the queen of spades,
// 1 for the king or ace of spades while the queen may still fall, and 0 otherwise. The tick uses
// the two levels to choose how long a computer seat hesitates.
char Playing::HasQSOrHighAceJustBeenPlayed() {
    const PlayingState* ps = GetState();
    const int n = NumPlayers();
    // Adding n before the remainder keeps the result from going negative: with four seats, seat 0
    // gets (0 + 3) % 4 = 3.
    const int prev = (ps->cur_player + n - 1) % n;
    // The leader has no earlier card in this trick, so the seat before it says nothing about the
    // current one.
    if (prev == ps->cur_player || ps->cur_player == ps->leader) return 0;
    CardGroup* pile = &m_table->GetPlayerGroups(prev)->play;
    if (pile->GetNumCards() == 0) return 0;
    CardBasic c;
    pile->GetCard(0)->FillCardBasic(&c);
    if (Is(&c, CARDS_SUIT_SPADES, CARDS_RANK_QUEEN)) return 2;
    if (c.suit == CARDS_SUIT_SPADES && (c.rank == CARDS_RANK_KING || c.rank == CARDS_RANK_ACE)) {
        // Only while the queen is still out: not in an earlier trick of the hand.
        const GameServerVars* v = m_table->GetVars();
        for (int t = 0; t < v->play.num_logged && t < GS_MAX_TRICKS; t++) {
            for (int s = 0; s < v->num_players; s++) {
                if (Is(&v->play.log[t].cards[s], CARDS_SUIT_SPADES, CARDS_RANK_QUEEN)) return 0;
            }
        }
        return 1;
    }
    return 0;
}

// The trick, one round state at a time.

void Playing::SelectingCardToPlay(int cur) {
    PlayingState* ps = GetState();
    const GameServerVars* v = m_table->GetVars();
    const int local = m_table->GetLocalPlayer();
    if (m_cards->AnimIsOn()) return;
    // A card already on the pile means the choice was made before this state was entered, so
    // asking again would play a second card in the same trick.
    if (m_table->GetPlayerGroups(cur)->play.GetNumCards() > 0) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "(Play:SCTP) Player %d has already selected a card.", cur);
        SetRoundState(PLAY_ROUND_WAITING_TO_FINISH);
        return;
    }
    const int type = v->players[cur].type;
    if (type == GS_PLAYER_COMPUTER && m_table->HasGameClient(cur)) {
        // The share is in tenths of the seat's thinking time: 3 makes the tick wait 0.3 of m_think
        // before the card moves.
        ps->players[cur].think_share = 3;
        const TableComputerLink* computer = m_table->GetComputerLink();
        // While the computer link gives no card the round state is left alone, so the seat is
        // asked again on the next tick. After a success the card is read from the seat's playing
        // state.
        if (!computer->get_card_to_play || !computer->get_card_to_play(computer->context, cur, 0)) {
            return;
        }
        SetTimes(cur);
        SetRoundState(PLAY_ROUND_WAIT_FOR_OPP_CARD_TO_PLAY_FROM_SERVER);
        const char* text = CardsGetCardBasicAsString(&ps->players[cur].card);
        DebugGameInfo(Name(), "Play> Sending P%d card (%s)...", cur, text);
        GsMsgClientPlayCard msg = {ps->round, (EngInt8)cur, ps->players[cur].card};
        GameClient* client = m_table->GetGameClient(cur);
        if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_PLAY_CARD, &msg, sizeof(msg));
        DebugGameInfo(Name(), "Play> Finished sending P%d card (%s).", cur, text);
    } else if (cur == local && type == GS_PLAYER_LOCAL) {
        if (IsLeading(cur)) {
            if (ps->round == 0) {
                m_table->SetStatusBarText(RulesDoesGameStartWithTheTwoOfClubs(m_game) ? "Lead the 2 of Clubs"
                                                                                      : "Your turn to lead");
            } else {
                m_table->SetStatusBarText("Your Lead");
            }
        }
        LocalPlayerTimedOut(1);
        SetRoundState(PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED);
        m_table->SetPlayersActive(cur, DAVAVE_SEAT_TURN);
        m_table->MoveMouse(-9999, 0);
        // This branch has already marked the seat active, so it leaves before the shared call at
        // the end.
        return;
    } else {
        if (type == GS_PLAYER_REMOTE && m_table->GetGameType() != DAVAVE_GAME_NETWORK && IsLeading(cur)) {
            m_table->StatusBarPrintf("Waiting for %s to lead", SeatName(cur));
        } else {
            m_table->SetStatusBarText("");
        }
        SetTimes(cur);
        SetRoundState(PLAY_ROUND_WAIT_FOR_OPP_CARD_TO_PLAY_FROM_SERVER);
    }
    m_table->SetPlayersActive(cur, DAVAVE_SEAT_TURN);
}

// Advances the trick by at most one step per call. Each state either returns unchanged, to be
// tried again on the next tick, or sets the following state, so nothing here blocks. The usual
// path is starting, selecting, waiting for the server, moving the card, waiting for it to land and
// finishing, after which the next seat starts again.
void Playing::DoingRoundTick() {
    PlayingState* ps = GetState();
    const GameServerVars* v = m_table->GetVars();
    const int cur = ps->cur_player;
    const double now = eng_main_current_time;
    switch (ps->round_state) {
        case PLAY_ROUND_STARTING: {
            if (m_cards->AnimIsOn()) return;
            SetTimes(cur);
            // A leader with more than two cards must first learn from the server whether all
            // remaining tricks can be taken at once. A negative claim means it is not yet known,
            // so the question is settled once and then skipped; with two cards or fewer it is
            // never asked.
            if (IsLeading(cur) && ps->players[cur].claim < 0 && m_table->GetPlayerGroups(cur)->hand.GetNumCards() > 2) {
                const GameServerPlayingVars* pv = GetServerPlayVars();
                // The server's answer counts only if it names the same leader. Otherwise it is
                // treated as undecided, and the trick waits here with a note at intervals.
                const EngInt8 claim = pv && pv->leader == cur ? pv->players[cur].may_claim : -1;
                if (claim < 0) {
                    DebugNotePeriodically(0, &m_log_timer, 2.0, "Take all tricks not set for leader %d.", cur);
                    return;
                }
                ps->players[cur].claim = claim ? 1 : 0;
                DebugGameInfo(Name(), "Play> Leader takes all tricks: %d.", ps->players[cur].claim);
                SetRoundState(claim ? PLAY_ROUND_TAKE_ALL_TRICKS_SETUP : PLAY_ROUND_SELECTING_CARD_TO_PLAY);
                return;
            }
            SetRoundState(PLAY_ROUND_SELECTING_CARD_TO_PLAY);
            return;
        }
        case PLAY_ROUND_SELECTING_CARD_TO_PLAY:
            SelectingCardToPlay(cur);
            return;
        case PLAY_ROUND_WAIT_FOR_LOCAL_CARD_TO_PLAY_FROM_SERVER:
        case PLAY_ROUND_WAIT_FOR_OPP_CARD_TO_PLAY_FROM_SERVER: {
            const GameServerPlayingVars* pv = GetServerPlayVars();
            if (!pv || !pv->players[cur].played) return;
            const CardBasic card = pv->players[cur].card;
            DebugGameInfo(Name(), "Play> Got card %s for P%d", CardsGetCardBasicAsString(&card), cur);
            // The server's card replaces whatever the table had stored, so the move that follows
            // shows the card the server accepted.
            ps->players[cur].card = card;
            if (v->players[cur].type == GS_PLAYER_COMPUTER) {
                float low = 0, high = 0;
                const int qs_or_ace = HasQSOrHighAceJustBeenPlayed();
                // Chooses the range of an extra pause for a computer seat, the weightiest play
                // first. Order matters, as a card can fit several cases: the queen of spades gets
                // 0.4 to 1.3 even when it would also break. With no case matched, high stays 0 and
                // there is no extra pause.
                if (Is(&card, CARDS_SUIT_SPADES, CARDS_RANK_QUEEN) || WillCardWinQSInThisTrick(&card) ||
                    RulesIsCardTheBonusCard(m_game, &card) || WillCardWinTheBonusCardInThisTrick(&card)) {
                    low = 0.4f, high = 1.3f;
                } else if (DoesCardBreakDavave(&card) && RulesDoDavaveHaveToBeBroken(m_game) &&
                           !AreDavaveBrokenYet(cur)) {
                    low = 0.2f, high = 1.0f;
                } else if (qs_or_ace == 2) {
                    low = 0.2f, high = 0.8f;
                } else if (qs_or_ace == 1) {
                    low = 0.1f, high = 0.5f;
                }
                const int f = v->players[cur].think_factor;
                // A think factor of 5 is neutral and each step changes the pause by a fifth. For
                // the range 0.4 to 1.3, factor 5 gives 0.28 to 0.91, factor 10 doubles that, and
                // factor 0 brings it to nothing.
                m_drama[cur] = high > 0 ? (1 + 0.2 * (f - 5)) * 0.7 * EngMiscRandRangeDouble(low, high, 0) : 0;
            }
            // The local wait goes straight to finishing, while an opponent's card still has to
            // travel from the hand to the pile.
            SetRoundState(ps->round_state == PLAY_ROUND_WAIT_FOR_LOCAL_CARD_TO_PLAY_FROM_SERVER
                              ? PLAY_ROUND_WAITING_TO_FINISH
                              : PLAY_ROUND_MOVING_CARD_TO_RUN_PILE);
            return;
        }
        case PLAY_ROUND_MOVING_CARD_TO_RUN_PILE: {
            CardGroup* pile = &m_table->GetPlayerGroups(cur)->play;
            if (pile->GetNumCards() > 0) {
                DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "(Play:MCTRP) Player %d already has selected a card.",
                              cur);
                SetRoundState(PLAY_ROUND_WAITING_TO_FINISH);
                return;
            }
            // A computer seat run from this table waits for its thinking share plus the extra
            // pause, and then only for its own animation slot. Other seats below wait until no
            // animation is running at all.
            if (v->players[cur].type == GS_PLAYER_COMPUTER && m_table->HasGameClient(cur)) {
                const double wait = ps->players[cur].think_share / 10.0 * m_think[cur] + m_drama[cur];
                if (now < m_start[cur] + wait || !SlotIdle(cur)) return;
                if (PassCardToPlayPile(cur)) SetRoundState(PLAY_ROUND_WAITING_FOR_CARD_TO_MOVE);
                return;
            }
            // A request from the server can rebuild the hand and clear the stored card while this
            // state is pending. With nothing left to move, the seat goes back to choosing.
            if (ps->players[cur].card.rank < 0) {
                DebugGameInfo(Name(), "Play> No card to play for pnum %d.", cur);
                SetRoundState(PLAY_ROUND_SELECTING_CARD_TO_PLAY);
                return;
            }
            if (m_cards->AnimIsOn()) return;
            if (PassCardToPlayPile(cur)) SetRoundState(PLAY_ROUND_WAITING_FOR_CARD_TO_MOVE);
            return;
        }
        case PLAY_ROUND_WAITING_FOR_CARD_TO_MOVE:
            // Refreshed on every tick of the move, so the seat's start time ends up at the landing
            // and not at the moment the card left the hand.
            m_start[cur] = now;
            // The same test as for the person's own card.
            [[fallthrough]];
        case PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED:
            // Both conditions are needed: the card may be on the pile while its animation still
            // runs, and an idle slot alone also describes a seat that has not played.
            if (SlotIdle(cur) && m_table->GetPlayerGroups(cur)->play.GetNumCards() == 1) {
                m_table->SetPlayersInactive(cur);
                m_table->SetStatusBarText("");
                SetRoundState(PLAY_ROUND_WAITING_TO_FINISH);
            }
            return;
        case PLAY_ROUND_WAITING_TO_FINISH:
            WaitingToFinish();
            return;
        // The states not named above belong to a leader who takes all the tricks, and they are
        // stepped separately.
        default:
            TakeAllTricksTick(cur);
            return;
    }
}

// Decides between passing the turn on and ending the trick. It waits for all animations, because
// the piles are what it counts and compares.
void Playing::WaitingToFinish() {
    PlayingState* ps = GetState();
    const int n = NumPlayers();
    if (m_cards->AnimIsOn()) return;
    for (int s = 0; s < n; s++) {
        DavavePlayerCardGroups* g = m_table->GetPlayerGroups(s);
        // The trick is open while some seat has cards in hand but none on its pile. The turn moves
        // to the seat after the current one, not to the seat found here, and wraps round: with
        // four seats, 3 is followed by 0. A seat with an empty hand does not hold the trick up.
        if (g->play.GetNumCards() == 0 && g->hand.GetNumCards() > 0) {
            m_table->SetStatusBarText("");
            ps->cur_player = (EngInt8)((ps->cur_player + 1) % n);
            DebugGameInfo(Name(), "Play> Cur player now %d.", ps->cur_player);
            SetRoundState(PLAY_ROUND_STARTING);
            SetTimes(ps->cur_player);
            m_table->SetPlayersActive(ps->cur_player, DAVAVE_SEAT_ACTIVE);
            return;
        }
    }
    int winner = -1;
    // A leader who has claimed all the tricks wins without any comparison of cards.
    if (ps->leader >= 0 && ps->leader < n && ps->players[ps->leader].claim == 1) {
        winner = ps->leader;
    } else {
        CardBasic led, best;
        if (TrickLead(m_table, n, ps->leader, &led, &best)) {
            for (int s = 0; s < n; s++) {
                CardGroup* pile = &m_table->GetPlayerGroups(s)->play;
                // The comparison yields a card and not a seat, so the piles are searched again for
                // its owner.
                if (pile->GetNumCards() && pile->GetCard(0)->suit == best.suit && pile->GetCard(0)->rank == best.rank) {
                    winner = s;
                }
            }
        }
    }
    // No winner can be named when the leader's pile is empty. The state is left as it is and the
    // check repeats on later ticks.
    if (winner < 0) {
        DebugNotePeriodically(0, &m_log_timer, 2.0, "Play> Could not get round winner.");
        return;
    }
    ps->winner = (EngInt8)winner;
    DebugGameInfo(Name(), "Play> Round end.");
    SetState(PLAY_STATE_AT_ROUND_END);
    SetEndRoundState(PLAY_END_STARTING);
    SetTimes(-1);
    SetEndRoundState(PLAY_END_WAIT_BEFORE_MOVING_CARDS_TO_WINNERS_PILE);
    m_table->SetPlayersActive(winner, DAVAVE_SEAT_TURN);
    m_table->GetScores()->UpdateScores();
}

// Answers the server when it still lacks a card from a seat. The checks go from the outside in: a
// sound message, a server and table that are both playing, the same round, and then the same hand.
// Only when all agree is the stored card sent again; earlier mismatches either ask the server for
// what is missing or end quietly.
void Playing::IncomingNeedCardPlayedMsgFromServer(const GsMsgNeedCardPlayed* msg) {
    const GameServerVars* v = m_table->GetVars();
    if (!v || !msg) return;
    const int seat = msg->player;
    if (seat < 0 || seat >= v->num_players) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad player %d.", seat);
        return;
    }
    // The count sets how many entries of the message's hand are read below, so it is checked
    // before any use.
    if (msg->hand_num < 0 || msg->hand_num > GS_MAX_HAND) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad hand count %d.", msg->hand_num);
        return;
    }
    GameClient* local_client = m_table->GetGameClient(m_table->GetLocalPlayer());
    if (v->play_setup != 1) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Not ready to play yet.");
        if (local_client) local_client->SendMessageToGameServer(GS_MSG_CLIENT_NEED_READY_TO_PLAY, nullptr, 0);
        return;
    }
    if (v->main_state <= GS_STATE_PASSING) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "GV not in playing state yet (%d).", v->main_state);
        if (local_client) local_client->SendMessageToGameServer(GS_MSG_CLIENT_NEED_READY_TO_PLAY, nullptr, 0);
        return;
    }
    if (m_table->GetClientState() < TABLE_CLIENT_PLAYING) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "GV not in playing state yet (%d).", v->main_state);
        // Once the passed cards go round the table holds every pass: only a table still choosing them asks again.
        // (The passes sent again would meet a copy of the state whose hands have passed them already, as a game
        // saved while the received cards wait for the person's click comes back.)
        if (m_table->GetClientState() == TABLE_CLIENT_PASSING &&
            m_table->GetTableState()->passing.phase <= PASS_PHASE_CHOOSING) {
            GameClient* client = m_table->HasGameClient(seat) ? m_table->GetGameClient(seat) : nullptr;
            if (!client) {
                DebugGameError(Name(), __PRETTY_FUNCTION__, "No game client for player %d.", seat);
            } else {
                client->SendMessageToGameServer(GS_MSG_CLIENT_NEED_CARDS_PASSED, nullptr, 0);
            }
            // The local client asks as well when the request concerns another seat; the comparison
            // avoids asking twice for the same one.
            if (seat != m_table->GetLocalPlayer() && local_client) {
                local_client->SendMessageToGameServer(GS_MSG_CLIENT_NEED_CARDS_PASSED, nullptr, 0);
            }
        }
        return;
    }
    PlayingState* ps = GetState();
    if (msg->round != ps->round) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Not handled as playing in round %d not %d.", msg->round,
                      ps->round);
        return;
    }
    CardGroup* hand = &m_table->GetPlayerGroups(seat)->hand;
    char same = hand->IsSameAsCardBasicGroup(msg->hand, msg->hand_num, 0);
    // A difference may come only from cards still in motion, so animations are brought to their
    // end and the hands are compared once more before anything is rebuilt.
    if (!same) {
        m_table->FinishAnyAnimations();
        same = hand->IsSameAsCardBasicGroup(msg->hand, msg->hand_num, 1);
    }
    if (!same) {
        // The server's hand wins. The stored card and the play pile are cleared with it, since
        // they belonged to the hand just discarded. The check below then finds no card, so nothing
        // is sent and the seat has to choose again.
        Davave_FillCardGroupFromBasicCards(hand, msg->hand, msg->hand_num, seat == m_table->GetLocalPlayer());
        ps->players[seat].card = {-1, -1};
        m_table->GetPlayerGroups(seat)->play.RemoveAllCards();
    }
    if (ps->players[seat].card.rank < 0) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "P%d has not played yet.", seat);
        return;
    }
    // Repeats the choice already made instead of asking for a new one, so the server cannot
    // receive two different cards for one turn.
    GsMsgClientPlayCard again = {ps->round, (EngInt8)seat, ps->players[seat].card};
    GameClient* client = m_table->HasGameClient(seat) ? m_table->GetGameClient(seat) : nullptr;
    if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_PLAY_CARD, &again, sizeof(again));
}

// Sends nothing itself. If the table is past the shoot message, or done playing, it sets the
// end-of-round state back to the step where the shoot type has been obtained. Before that point
// the request is only logged.
void Playing::IncomingNeedShootTypeMsgFromServer(int seat) {
    PlayingState* ps = GetState();
    if (m_table->GetClientState() == TABLE_CLIENT_PLAYING &&
        ((ps->state > PLAY_STATE_DOING_ROUND && ps->end_round_state > PLAY_END_SHOW_SHOOT_MESSAGE) ||
         ps->state == PLAY_STATE_DONE)) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Server wants shoot type again.");
        SetEndRoundState(PLAY_END_GOT_SHOOT_TYPE);
        return;
    }
    DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Not sending shoot type as states (%d,%d,%d).",
                  m_table->GetClientState(), ps->state, ps->end_round_state);
}
