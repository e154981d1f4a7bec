// PassingSeats.cpp: the pass seat by seat: the person's and the computer seats' choosing, the passed cards
// travelling to their receivers, the hands sorted after the pass and the server's request for a pass.
#include "Passing.h"

#include <cmath>
#include <cstring>

#include "Cards.h"
#include "CardsBasic.h"
#include "Davave.h"
#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMainClock.h"
#include "EngRandom.h"
#include "Game.h"
#include "GameClient.h"
#include "PassingSteps.h"
#include "Playing.h"

namespace {

// Seconds a computer seat waits in COMP_WAIT_SERVER, counted from m_start of the seat, before it
// sends its cards again.
const double kResendAfter = 3.0;
const double kAutoAccept = 10.0;

}  // namespace

using namespace passing;

// The choosing phase, seat by seat.

char Passing::SendPass(int seat, int count) {
    // The message carries the seat's first count cards from the start of chosen, not just the
    // newest one, so sending the same count twice repeats the same message. count has to stay
    // within GS_MAX_PASS, because the loop that copies the cards trusts it.
    PassingPlayerState* p = &GetState()->players[seat];
    GsMsgClientsCardsToPass msg;
    memset(&msg, 0, sizeof(msg));
    msg.player = (EngInt8)seat;
    msg.num = (EngInt8)count;
    // After the memset an unused slot would hold suit 0 and rank 0, which the check below accepts
    // as a card. Writing -1 marks the slots beyond count as empty.
    for (int i = 0; i < GS_MAX_PASS; i++) msg.cards[i] = {-1, -1};
    for (int i = 0; i < count; i++) {
        // A missing card ends the call before anything goes out, so the server gets either the
        // full count or no message from here.
        if (p->chosen[i].suit < 0 || p->chosen[i].rank < 0) {
            DebugGameError(Name(), __PRETTY_FUNCTION__, "No card to pass (%d).", i);
            return 0;
        }
        msg.cards[i] = p->chosen[i];
    }
    GameClient* client = m_table->GetGameClient(seat);
    return client ? client->SendMessageToGameServer(GS_MSG_CLIENT_CARDS_TO_PASS, &msg, sizeof(msg)) : 0;
}

void Passing::LocalChoosingTick() {
    const int local = m_table->GetLocalPlayer();
    PassingState* ps = GetState();
    PassingPlayerState* p = &ps->players[local];
    const GameServerVars* v = m_table->GetVars();
    // Undo and sending both wait until no animation is on anywhere on the table, not just in this
    // seat's slot.
    if (!m_cards->AnimIsOn()) {
        // An undo comes before a due send and clears send_time as well. Otherwise the card on its
        // way back to the hand could still be sent as part of the pass.
        if (p->undo == 1) {
            p->undo = 0;
            p->send_time = 0;
            if (!MovePassedCardBackToHand(local)) {
                DebugGameError(Name(), __PRETTY_FUNCTION__, "Could not undo passed card.");
            }
        } else if (p->send_time > 0 && eng_main_current_time >= p->send_time) {
            // Cleared before the send, so one due time leads to one attempt. The check for the end
            // of the phase further down also needs it to be 0.
            p->send_time = 0;
            DebugGameInfo(Name(), "Pass> Send player %d's pass card %d (%s) to server.", local, p->cards_passed,
                          p->cards_passed > 0 ? CardsGetCardBasicAsString(&p->chosen[p->cards_passed - 1]) : "-");
            if (!SendPass(local, p->cards_passed)) {
                p->choosing_step = 0;
                return;
            }
            if (p->cards_passed >= CardsToPass()) {
                if (m_table->GetGameType() == DAVAVE_GAME_NETWORK) {
                    LocalPlayerTimedOut(1);
                    // The waiting text is shown just while some other seat's pass pile is short.
                    // If the person is the last to pass, the text is emptied instead.
                    char all_full = 1;
                    for (int seat = 0; seat < v->num_players; seat++) {
                        if (seat != local && m_table->GetPlayerGroups(seat)->pass.GetNumCards() < CardsToPass()) {
                            all_full = 0;
                        }
                    }
                    m_table->SetStatusBarText(all_full ? "" : "Waiting for other players to pass cards");
                } else {
                    m_table->SetStatusBarText("");
                }
                m_table->SetPlayersInactive(local);
            }
        }
    }
    // Everyone has passed once every seat's pass is known and every chosen card lies in its pass pile.
    char all = 1;
    // The two counts come from different sides: cards_passed is this table's own count, num_chosen
    // is the server's. With 3 cards to pass, a seat at 3 here and 2 in the server's vars still
    // holds the phase back.
    for (int seat = 0; seat < v->num_players; seat++) {
        if (ps->players[seat].cards_passed < CardsToPass() || v->pass[seat].num_chosen < CardsToPass()) all = 0;
    }
    // Full counts are not enough: a send still due, an undo still pending or a card still moving
    // would otherwise be carried into the travelling phase. travel_step is put back to 0 before
    // the phase changes, so that PassingCardsPlayerTick starts from its first step.
    if (all && p->send_time == 0 && p->undo == 0 && !m_cards->AnimIsOn()) {
        for (PassingPlayerState& each : ps->players) each.travel_step = 0;
        SetTimes(-1);
        m_table->SetStatusBarText("");
        ps->phase = PASS_PHASE_PASSING;
        DebugGameInfo(Name(), "Pass> All cards passed.");
    } else if (DebugGameInfoPeriodically(Name(), &m_log_timers[local][2], 5.0, "Pass> Waiting for players to pass:")) {
        for (int seat = 0; seat < v->num_players; seat++) {
            DebugGameInfo(Name(), "   P %d  T%d  NPC:%d", seat, v->players[seat].type, ps->players[seat].cards_passed);
        }
    }
}

// A computer seat passes one card at a time, but its decider is asked for the whole choice at
// once: COMP_NEXT returns to COMP_SEND, not to COMP_ASK_SCRIPT. With 3 cards to pass, the seat
// sends counts of 1, 2 and 3, and after each one waits for the server and moves that card to its
// pile.
void Passing::ComputerChoosingTick(int seat) {
    PassingPlayerState* p = &GetState()->players[seat];
    const GameServerVars* v = m_table->GetVars();
    const double now = eng_main_current_time;
    // Catches a seat whose pile is already full when it starts choosing, as after
    // IncomingNeedCardsPassedMsgFromServer has rebuilt it with a whole pass and set
    // COMP_ASK_SCRIPT. COMP_NEXT then finishes the seat without asking or sending. The comparison
    // depends on the numeric order of the COMP_ steps, so a new step has to be placed with care.
    if (p->cards_passed >= CardsToPass() && p->choosing_step <= COMP_MOVE_CARD) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Warning: Computer %d has already passed cards.", seat);
        p->choosing_step = COMP_NEXT;
    }
    switch (p->choosing_step) {
        case COMP_ASK_SCRIPT: {
            if (now < m_start[seat] + m_think[seat] || !SlotIdle(seat)) return;
            const TableComputerLink* computer = m_table->GetComputerLink();
            // Without a decider, or when it returns 0, the step stays as it is and the question is
            // put again on the next tick.
            if (computer->calc_cards_to_pass && computer->calc_cards_to_pass(computer->context, seat, 0)) {
                p->choosing_step = COMP_SEND;
            }
            return;
        }
        case COMP_SEND:
            // cards_passed counts the cards already moved, so one more is sent than lies in the
            // pile. If the send fails, for a missing card or a missing client, the decider is
            // asked again.
            if (!SendPass(seat, p->cards_passed + 1)) {
                p->choosing_step = COMP_ASK_SCRIPT;
                return;
            }
            p->choosing_step = COMP_WAIT_SERVER;
            SetTimes(seat);
            DebugGameInfo(Name(), "Pass> Send comp %d pass card %d to server.", seat, p->cards_passed);
            return;
        case COMP_WAIT_SERVER:
            // The server has taken the new card once its count is above ours. With 1 card moved
            // and 2 sent, num_chosen 1 keeps waiting and 2 lets the card move.
            if (v->pass[seat].num_chosen <= p->cards_passed) {
                if (now >= m_start[seat] + kResendAfter) {
                    DebugGameInfo(Name(), "Pass> No response from server for comp %d - resending...", seat);
                    // cards_passed has not changed, so the next tick sends the same cards again
                    // rather than one more.
                    p->choosing_step = COMP_SEND;
                    GameClient* client = m_table->GetGameClient(seat);
                    if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_NEED_CARDS_PASSED, nullptr, 0);
                }
                return;
            }
            DebugGameInfo(Name(), "Pass> Server got %d pass cards for player %d.", v->pass[seat].num_chosen, seat);
            p->choosing_step = COMP_MOVE_CARD;
            return;
        case COMP_MOVE_CARD:
            // If the move cannot start, the step is kept and tried again on the next tick.
            if (now >= m_start[seat] + m_move[seat] && SlotIdle(seat) && PassCardToDiscardPile(seat)) {
                p->choosing_step = COMP_CARD_MOVING;
            }
            return;
        case COMP_CARD_MOVING:
            // Nothing in this switch leaves this step. While the card is moving, m_start follows
            // the clock, so a delay measured from it runs from the end of the move and not from
            // its start.
            m_start[seat] = now;
            return;
        case COMP_NEXT:
            if (!SlotIdle(seat)) return;
            if (p->cards_passed < CardsToPass()) {
                SetTimes(seat);
                p->choosing_step = COMP_SEND;
            } else {
                // The local seat can also get here, when a computer plays it, and then the
                // person's timeout has to be reset too.
                if (seat == m_table->GetLocalPlayer()) LocalPlayerTimedOut(1);
                m_table->SetPlayersInactive(seat);
                p->choosing_step = COMP_DONE;
            }
            return;
        default:
            return;
    }
}

// Follows a seat whose choice is not made by this table: it copies the cards the server reports
// and moves them one by one. If the server already shows 3 cards while none has moved here, they
// go as indexes 0, 1 and 2, each after the seat's slot is idle again. At mirror_step 2 neither
// branch applies and the seat rests.
void Passing::MirrorChoosingTick(int seat) {
    PassingPlayerState* p = &GetState()->players[seat];
    const GameServerVars* v = m_table->GetVars();
    if (!SlotIdle(seat)) return;
    if (p->mirror_step == 0) {
        const int pile = m_table->GetPlayerGroups(seat)->pass.GetNumCards();
        // cards_passed is the index of the next card to copy, so it must agree with the pile.
        // While they differ nothing is moved.
        if (p->cards_passed != pile) {
            DebugGameError(Name(), __PRETTY_FUNCTION__, "NCP:%d != PP:%d for P%d", p->cards_passed, pile, seat);
            return;
        }
        if (v->pass[seat].num_chosen > p->cards_passed) {
            p->chosen[p->cards_passed] = v->pass[seat].cards[p->cards_passed];
            DebugGameInfo(Name(), "Pass> Moving pass card %d (%s) for P%d.", p->cards_passed,
                          CardsGetCardBasicAsString(&p->chosen[p->cards_passed]), seat);
            if (PassCardToDiscardPile(seat)) p->mirror_step = 1;
        }
    } else if (p->mirror_step == 1) {
        if (p->cards_passed < CardsToPass()) {
            p->mirror_step = 0;
        } else {
            m_table->SetPlayersInactive(seat);
            p->mirror_step = 2;
        }
    }
}

void Passing::SelectingCardsPlayerTick(int seat) {
    const GameServerVars* v = m_table->GetVars();
    if (seat == m_table->GetLocalPlayer() && v->players[seat].type == GS_PLAYER_LOCAL) {
        // The person's own choosing runs just for the local seat with the local type. A computer
        // seat decides here only if this table holds its client; the remaining seats are mirrored
        // from the server's vars.
        LocalChoosingTick();
    } else if (v->players[seat].type == GS_PLAYER_COMPUTER && HasClient(seat)) {
        ComputerChoosingTick(seat);
    } else {
        MirrorChoosingTick(seat);
    }
}

// The passed cards travel.

char Passing::PassCardFromDiscardPileToHandOrPassRecPile(int seat) {
    if (!SlotIdle(seat)) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Animation already on");
        return 0;
    }
    const GameServerVars* v = m_table->GetVars();
    // The receiver comes from the server's vars and is used as an index to the seat's groups,
    // hence the range check first.
    const int r = v->pass[seat].to_player;
    if (r < 0 || r >= v->num_players) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Invalid to pass player: %d", r);
        return 0;
    }
    DavavePlayerCardGroups* to = m_table->GetPlayerGroups(r);
    CardGroup* pile = &m_table->GetPlayerGroups(seat)->pass;
    // A person's received cards wait in prec, from where SortHands inserts them one at a time.
    // Other seats get theirs straight into the hand.
    CardGroup* dest = &to->prec;
    if (!IsPersonHere(r)) {
        dest = &to->hand;
        dest->UpdateAligmentAndSetOrigPosAndRots(dest->GetNumCards());
        dest->SetAlignType(CARDS_ALIGN_NONE);
    }
    const int num = pile->GetNumCards();
    if (num == 0) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "No cards to move");
        return 0;
    }
    // subject names the receiver, whose group changes, while the animation slot stays that of the
    // sender. That way several seats can pass at once without sharing a slot.
    GetState()->players[seat].subject = (EngInt8)r;
    pile->RefreshAlignment(-1, 0, 0, 0, 0, 0);
    const char to_local = r == m_table->GetLocalPlayer();
    m_cards->SetAnimationSetupNumber(seat);
    if (!m_cards->AnimMoveCardsFromGroupToGroup(num, num, 2, pile, dest, to_local,
                                                EngMiscRandRangeFloat(m_speed_travel_min, m_speed_travel_max, 0),
                                                nullptr, nullptr, 1)) {
        return 0;
    }
    if (to_local) {
        // The received cards arrive standing out of the pile, as a lifted card does.
        CardsAnim* anim = m_cards->AnimGetSlot(seat);
        for (int i = 0; anim && i < anim->num; i++) {
            Vector3d rest;
            // The end pose of the animation is changed, not the card itself, so the card flies
            // directly to its lifted place.
            ExtrudeCardFromHand(&anim->cards[i].end, &rest);
        }
    }
    m_table->AnimSetAnimationSounds(0, 1);
    return 1;
}

void Passing::PassingCardsPlayerTick(int seat) {
    PassingState* ps = GetState();
    PassingPlayerState* p = &ps->players[seat];
    const GameServerVars* v = m_table->GetVars();
    const int local = m_table->GetLocalPlayer();
    const double now = eng_main_current_time;
    // Steps 1 to 7 treat the seat as the sender of its pile, steps 8 and 9 as the receiver of
    // someone else's cards, and step 10 waits for the others. A failed start in step 2 is tried
    // again on the next tick.
    switch (p->travel_step) {
        case 0:
            p->travel_step = 1;
            SetTimes(seat);
            return;
        case 1:
            if (now >= m_start[seat] + m_travel[seat] && SlotIdle(seat)) p->travel_step = 2;
            return;
        case 2:
            if (SlotIdle(seat) && PassCardFromDiscardPileToHandOrPassRecPile(seat)) p->travel_step = 3;
            return;
        case 3:
            if (!SlotIdle(seat)) return;
            // The times are set once the cards have landed, so the wait for the click in step 4
            // does not include the journey.
            SetTimes(seat);
            p->travel_step = 4;
            if (seat == local) m_table->SetPlayersActive(local, DAVAVE_SEAT_ACTIVE);
            return;
        case 4: {
            // The cards sent to the person wait for a click (10 s in a network game); others go on.
            const int r = v->pass[seat].to_player;
            // The wait belongs to the seat that sent the cards, not to the person's own seat.
            // Outside a network game nothing in this function ends it.
            if (r != local || !IsPersonHere(local)) {
                p->travel_step = 5;
            } else if (m_table->GetGameType() == DAVAVE_GAME_NETWORK && now >= m_start[seat] + kAutoAccept) {
                DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Pass> Accepting cards as local player has not responded.");
                SetTimes(seat);
                m_table->SetPlayersInactive(local);
                p->travel_step = 5;
            } else if (m_table->GetStatusBarText()[0] == 0) {
                m_table->SetStatusBarText("Click to continue");
            }
            return;
        }
        case 5:
            // Only the seat whose cards waited for the click takes its text away: another seat passing step 5
            // meanwhile would clear it while it still stands, and it would be set again.
            if (v->pass[seat].to_player == local && !strcmp(m_table->GetStatusBarText(), "Click to continue")) {
                m_table->SetStatusBarText("");
            }
            p->travel_step = 6;
            return;
        case 6:
            if (SlotIdle(seat)) {
                SetTimes(seat);
                p->travel_step = 7;
            }
            return;
        case 7:
            // Cards left in the pile send the seat back to step 1 for another journey.
            if (SlotIdle(seat)) p->travel_step = m_table->GetPlayerGroups(seat)->pass.GetNumCards() > 0 ? 1 : 8;
            return;
        case 8: {
            // A person's cards are counted in prec, other seats' in the hand itself. With 13 cards
            // a hand and 3 to pass, another seat stands at 10 after passing and has its cards once
            // it is back at 13.
            const char person = IsPersonHere(seat);
            const char arrived = person ? m_table->GetPlayerGroups(seat)->prec.GetNumCards() >= CardsToPass()
                                        : m_table->GetPlayerGroups(seat)->hand.GetNumCards() >= v->cards_per_hand;
            if (arrived) {
                SetTimes(seat);
                p->travel_step = 9;
            }
            return;
        }
        case 9:
            if (now >= m_start[seat] + m_arrival[seat]) p->travel_step = 10;
            return;
        case 10: {
            for (int s = 0; s < v->num_players; s++) {
                // Seats that arrive early stay at step 10, and the last one to get there starts
                // the sorting for the whole table.
                if (ps->players[s].travel_step != 10) return;
            }
            ps->phase = PASS_PHASE_SORTING;
            for (int s = 0; s < v->num_players; s++) {
                ps->players[s].sort_step = 0;
                SetTimes(s);
            }
            return;
        }
        default:
            return;
    }
}

// Sorting the hands after the pass.

void Passing::GetSortedCardListForPlayer(int seat) {
    PassingPlayerState* p = &GetState()->players[seat];
    CardGroup* hand = &m_table->GetPlayerGroups(seat)->hand;
    const int n = hand->GetNumCards() > GS_MAX_HAND ? GS_MAX_HAND : hand->GetNumCards();
    for (int i = 0; i < n; i++) hand->GetCard(i)->FillCardBasic(&p->sorted[i]);
    for (int i = n; i < GS_MAX_HAND; i++) p->sorted[i] = {-1, -1};
    // Suits in suit order, ranks from the highest down; restarted after every swap as the table always did.
    for (int i = 0; i + 1 < n;) {
        const CardBasic& a = p->sorted[i];
        const CardBasic& b = p->sorted[i + 1];
        // Three cards of one suit with ranks 5, 9, 12 become 9, 5, 12, then 9, 12, 5, then 12, 9,
        // 5. Equal cards are not swapped, which lets the loop end. The copy t is needed because a
        // and b are references into the list being changed.
        if (a.suit > b.suit || (a.suit == b.suit && a.rank < b.rank)) {
            const CardBasic t = p->sorted[i];
            p->sorted[i] = p->sorted[i + 1];
            p->sorted[i + 1] = t;
            i = 0;
        } else {
            i++;
        }
    }
}

void Passing::SetPlayersHandFromSortedCardList(int seat) {
    // A hidden hand already shows its cards in their sorted places: its cards change in place.
    PassingPlayerState* p = &GetState()->players[seat];
    CardGroup* hand = &m_table->GetPlayerGroups(seat)->hand;
    for (int i = 0; i < hand->GetNumCards() && i < GS_MAX_HAND; i++) {
        hand->GetCard(i)->SetSuitAndRank(p->sorted[i].suit, p->sorted[i].rank);
    }
}

// A call carries out at most one step for one seat and then returns 0; seats whose slot is busy
// are skipped so that others can go on. A person's seat alternates between steps 0 and 2 until
// prec is empty. Other seats go from 0 to 1, through 2 and back to 0 after a swap, and end through
// 3 and 4.
char Passing::SortHands() {
    const GameServerVars* v = m_table->GetVars();
    PassingState* ps = GetState();
    const int local = m_table->GetLocalPlayer();
    int done = 0;
    for (int seat = 0; seat < v->num_players; seat++) {
        PassingPlayerState* p = &ps->players[seat];
        if (p->sort_step == 4) {
            done++;
            continue;
        }
        if (!SlotIdle(seat)) continue;
        DavavePlayerCardGroups* g = m_table->GetPlayerGroups(seat);
        switch (p->sort_step) {
            case 0:
                if (IsPersonHere(seat)) {
                    const int from = g->prec.GetNumCards() - 1;
                    if (from < 0) {
                        p->sort_step = 4;
                        return 0;
                    }
                    // The place is worked out anew for each card, since the one inserted before it
                    // has already changed the hand.
                    const int place = SortedPlace(&g->hand, g->prec.GetCard(from));
                    p->subject = (EngInt8)seat;
                    m_cards->SetAnimationSetupNumber(seat);
                    if (m_cards->AnimInsertCardFromGroupIntoGroup(&g->prec, from, &g->hand, place, 1, m_speed_insert,
                                                                  nullptr, nullptr)) {
                        m_table->AnimSetAnimationSounds(0, 1);
                        p->sort_step = 2;
                    }
                } else {
                    GetSortedCardListForPlayer(seat);
                    p->sort_step = 1;
                }
                return 0;
            case 1: {
                // Once a hidden hand has been rewritten, the search below finds no card out of
                // place and goes on to step 3. The local hand is put in order by visible swaps
                // instead.
                if (seat != local) SetPlayersHandFromSortedCardList(seat);
                const int n = g->hand.GetNumCards();
                for (int i = 0; i < n; i++) {
                    // The first wrong place i gets its right card from a later place j, so each
                    // swap settles at least one place. To turn A B C into C A B, the first swap
                    // gives C B A and the next pass through step 1 gives C A B. If the card is not
                    // found or the swap does not start, sorting ends with the hand as it stands.
                    if (SameCard(g->hand.GetCard(i), &p->sorted[i])) continue;
                    int j = i + 1;
                    while (j < n && !SameCard(g->hand.GetCard(j), &p->sorted[i])) j++;
                    if (j >= n) break;
                    m_cards->SetAnimationSetupNumber(seat);
                    if (m_cards->AnimSwapTwoCardsInAGroup(&g->hand, i, j, m_speed_swap, nullptr, nullptr, 0)) {
                        m_table->AnimSetAnimationSounds(0, 1);
                        p->sort_step = 2;
                        return 0;
                    }
                    break;
                }
                p->sort_step = 3;
                return 0;
            }
            case 2:
                p->subject = (EngInt8)seat;
                RearrageHand(seat);
                p->sort_step = 0;
                return 0;
            case 3:
                p->sort_step = 4;
                return 0;
            default:
                return 0;
        }
    }
    return done == v->num_players;
}

void Passing::IncomingNeedCardsPassedMsgFromServer(const GsMsgNeedCardsPassed* msg) {
    const GameServerVars* v = m_table->GetVars();
    if (!v || !msg) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "No vars.");
        return;
    }
    const int seat = msg->player;
    if (seat < 0 || seat >= v->num_players) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad player %d.", seat);
        return;
    }
    // The counts are used as limits for the message's arrays further down, so they are checked
    // before any card is read.
    if (msg->hand_num < 0 || msg->hand_num > GS_MAX_HAND || msg->pass_num < 0 || msg->pass_num > GS_MAX_PASS) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad card counts (%d,%d).", msg->hand_num, msg->pass_num);
        return;
    }
    // This table's copy of the vars is still behind the request, so it asks for fresh ones and
    // leaves the request unanswered.
    if (v->main_state <= GS_STATE_DEALING) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Vars state is %d.", v->main_state);
        GsMsgClientClientNeedsServerVars need = {2};
        GameClient* client = m_table->GetGameClient(m_table->GetLocalPlayer());
        if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_NEEDS_SERVER_VARS, &need, sizeof(need));
        return;
    }
    if (m_table->GetClientState() <= TABLE_CLIENT_DEALING) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Not in passing state yet (%d).", m_table->GetClientState());
        return;
    }
    // The hand and the pile are counted and compared next, which needs the cards to be at rest.
    m_table->FinishAnyAnimations();
    DavavePlayerCardGroups* g = m_table->GetPlayerGroups(seat);
    PassingPlayerState* p = &GetState()->players[seat];
    DebugGameInfo(Name(), "Pass> Server asks for P%d's pass.", seat);
    // The server keeps a seat's chosen cards in its hand until every seat has passed: the seat's cards are its hand
    // and its pass pile together, whether or not its choice has reached the server yet.
    const int ours = g->hand.GetNumCards() + g->pass.GetNumCards();
    // Only the sums are compared: 11 cards in our hand and 2 in the pile agree with a server that
    // reports 13 and 0.
    char differ = ours != msg->hand_num + msg->pass_num;
    if (differ) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Num cards not ok (%d != %d)", ours,
                      msg->hand_num + msg->pass_num);
    }
    for (int i = 0; i < msg->hand_num + msg->pass_num && !differ; i++) {
        // One index runs over both lists: with hand_num 13, i = 13 reads pass[0]. As the totals
        // are already equal, finding each of the server's distinct cards here means that both
        // sides hold the same ones.
        const CardBasic* card = i < msg->hand_num ? &msg->hand[i] : &msg->pass[i - msg->hand_num];
        if (FindCard(&g->hand, card) < 0 && FindCard(&g->pass, card) < 0) {
            DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Card %d [%s] is not in our card groups", i,
                          CardsGetCardBasicAsString(card));
            differ = 1;
        }
    }
    if (differ) {
        const char local = seat == m_table->GetLocalPlayer();
        Davave_FillCardGroupFromBasicCards(&g->hand, msg->hand, msg->hand_num, local);
        Davave_FillCardGroupFromBasicCards(&g->pass, msg->pass, msg->pass_num, 0);
        // The rebuilt hand is fanned for the cards it holds now.
        m_table->GetTableState()->seats[seat].draw_split = -1;
        g->hand.SetAlignType(CARDS_ALIGN_SPREAD_FAN);
        g->hand.UpdateAligmentAndSetOrigPosAndRots(-1);
        for (int i = 0; i < GS_MAX_PASS; i++) p->chosen[i] = i < msg->pass_num ? msg->pass[i] : CardBasic{-1, -1};
        p->cards_passed = msg->pass_num;
        // The seat chooses again from what it holds: nothing it chose before is waiting to go out.
        p->send_time = 0;
        p->undo = 0;
        p->mirror_step = 0;
        // For a person the step is the number of cards already chosen; for a computer it is a
        // stage of ComputerChoosingTick, which starts over.
        p->choosing_step = local && IsPersonHere(seat) ? (EngInt8)p->cards_passed : (EngInt8)COMP_ASK_SCRIPT;
        // The lifted card belonged to the hand that has just been replaced.
        if (local) GetState()->lifted = -1;
    }
    // Only a pass that is whole and has gone out is sent again; a seat still choosing keeps its cards and sends its
    // pass when it is done.
    const char person_waits = IsPersonHere(seat) && (p->send_time > 0 || p->undo != 0);
    if (p->cards_passed < CardsToPass() || person_waits) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "P%d has not passed all its cards yet (%d).", seat,
                      p->cards_passed);
        return;
    }
    if (!m_table->HasGameClient(seat)) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "No game client for player %d.", seat);
        return;
    }
    SendPass(seat, p->cards_passed);
}
