// PlayingEnd.cpp: the end of a trick and of the hand at the table: a leader's claim of the remaining tricks, the
// trick collected, the early end without point cards, the point cards shown, the moon and its choice, the score
// table and the cards gathered into the deck.
#include <cstring>

#include "Cards.h"
#include "CardsBasic.h"
#include "Davave.h"
#include "Effects2.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngRandom.h"
#include "Game.h"
#include "GameClient.h"
#include "PlatformVars.h"
#include "Playing.h"
#include "RulesOfGame.h"
#include "Scores.h"

namespace {

// Both claim waits count from the claimer's latest SetTimes: the first runs before the other hands
// are opened, the second before those cards fly to the claimer's pile.
const double kClaimTurnWait = 2.0;
const double kClaimMoveWait = 3.0;
// A press does not close the score table in a network game, so it closes by itself after this
// long.
const double kNetworkScoresSeconds = 10.0;

// MoveAllCardsToScorePiles2 sets the animation slot to the seat, so the slot handed back here is
// the seat whose card has just moved, and each seat's chain carries on by itself.
void PlayingMoveAllCardsToScorePiles2(int slot, void* playing) {
    ((Playing*)playing)->MoveAllCardsToScorePiles2(slot);
}

// The slot is not needed, because GoOnToNextHand looks through all the piles again on each call.
void PlayingGoOnToNextHand(int, void* playing) {
    ((Playing*)playing)->GoOnToNextHand();
}

}  // namespace

// The animation takes a plain function and a void pointer, so this hands the call on to the object
// given as context. That object must still exist when the animation ends.
void Playing::EndRoundDoneMoveCardsCB_Static(int, void* playing) {
    ((Playing*)playing)->EndRoundDoneMoveCardsCB();
}

void Playing::AfterShowShootPopupCB_Static(MWin*, char result, void* context) {
    ((Playing*)context)->AfterShowShootPopupCB(result);
}

// A hand's cards one after another, face down, into a win pile; each flies from an unturned start.
void Playing::MoveHandFaceDownToWinPile(int seat, int to_seat, int slot) {
    CardGroup* hand = &m_table->GetPlayerGroups(seat)->hand;
    CardGroup* win = &m_table->GetPlayerGroups(to_seat)->win;
    const int n = hand->GetNumCards();
    if (n == 0) return;
    m_cards->SetAnimationSetupNumber(slot);
    // If the animation cannot begin, the cards stay in the hand and the caller is not told.
    if (!m_cards->AnimMoveCardsBetweenGroupsBegin(n, 1, 0.3f, nullptr, nullptr)) return;
    for (int i = 0; i < n; i++) {
        Card* card = hand->GetCard(i);
        // The card is added while z is 0 and its matrix agrees, then both are put back, so its own
        // rotation is the same after the loop. The index runs over a count taken beforehand, which
        // relies on the hand keeping its cards while they are being added.
        const Vector3d rot = card->rot;
        card->rot.z = 0;
        card->UpdateMatrix();
        m_cards->AnimMoveCardsBetweenGroupsAddCard(hand, i, win, -1, 0, 1);
        card->rot = rot;
        card->UpdateMatrix();
    }
    m_cards->AnimMoveCardsBetweenGroupsEnd(1);
    m_table->AnimSetAnimationSounds(1);
}

// Takes a claim of all remaining tricks one step further per call. The claimer's hand is fanned
// out and the server told, a status text shows, the other hands are opened, their cards fly to the
// claimer's win pile, and the claimer's own follow. Each step sets the next round state, and the
// animation test below holds that one back until the cards are still; without it the moves would
// overlap.
void Playing::TakeAllTricksTick(int cur) {
    PlayingState* ps = GetState();
    const GameServerVars* v = m_table->GetVars();
    const PlatformVars* pv = m_game->GetPlatformVars();
    const int n = NumPlayers();
    const double now = eng_main_current_time;
    const int local = m_table->GetLocalPlayer();
    if (m_cards->AnimIsOn()) return;
    switch (ps->round_state) {
        case PLAY_ROUND_TAKE_ALL_TRICKS_SETUP: {
            CardGroup* hand = &m_table->GetPlayerGroups(cur)->hand;
            // The fan depends on two things: whether the hand is the local seat's, and whether
            // four or fewer play.
            const float* fan = cur == local ? (n == 4 ? pv->players_hand_spread_up_4 : pv->players_hand_spread_up_3)
                                            : (n == 4 ? pv->players_hand_spread_up_others_4
                                                      : pv->players_hand_spread_up_others_3);
            hand->SetSpreadFanVars(fan);
            m_cards->SetAnimationSetupNumber(cur);
            if (m_cards->AnimRelaignCardsInGroup(hand, 0.5f, 3, nullptr, nullptr, 0, 0, 0, 0, 0, 0)) {
                m_table->AnimSetAnimationSounds(0);
            }
            SetRoundState(PLAY_ROUND_TURNING_OVER_HANDS);
            // Only the table that runs the claimer's client reports the claim. m_claim_sent keeps
            // it to one message until Init clears it for the next trick.
            if (m_table->HasGameClient(cur) && !m_claim_sent) {
                m_claim_sent = 1;
                GameClient* client = m_table->GetGameClient(cur);
                if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_TOOK_ALL_TRICKS, nullptr, 0);
            }
            return;
        }
        case PLAY_ROUND_TURNING_OVER_HANDS:
            // "You" needs both the local seat and a person in it; a computer playing the local
            // seat is named like the others.
            if (cur == local && v->players[cur].type == GS_PLAYER_LOCAL) {
                m_table->SetStatusBarText("You take all the remaining tricks.");
            } else {
                m_table->StatusBarPrintf("%s takes all the remaining tricks.", SeatName(cur));
            }
            // Starts the clock that the next step reads; if it starts at 50, the other hands open
            // from 52 on.
            SetTimes(cur);
            SetRoundState(PLAY_ROUND_TURNING_OVER_HANDS_2);
            return;
        case PLAY_ROUND_TURNING_OVER_HANDS_2:
            if (now < m_start[cur] + kClaimTurnWait) return;
            for (int s = 0; s < n; s++) {
                CardGroup* hand = &m_table->GetPlayerGroups(s)->hand;
                // Empty hands are passed over before card 0 is looked at, and that one card speaks
                // for the whole hand: if it is face up, the hand is taken as open already.
                if (s == cur || hand->GetNumCards() == 0 || hand->GetCard(0)->face_up) continue;
                const float* fan = s == local ? (n == 4 ? pv->players_hand_spread_up_4 : pv->players_hand_spread_up_3)
                                              : (n == 4 ? pv->players_hand_spread_up_others_4
                                                        : pv->players_hand_spread_up_others_3);
                hand->SetSpreadFanVars(fan);
                // Each hand gets its own slot, so they can all open at the same time.
                m_cards->SetAnimationSetupNumber(s);
                if (m_cards->AnimRelaignCardsInGroup(hand, 0.5f, 3, nullptr, nullptr, 0, 0, 0, 0, 0, 0)) {
                    m_table->AnimSetAnimationSounds(0);
                }
            }
            SetRoundState(PLAY_ROUND_MOVING_ALL_REMAINING_CARDS);
            return;
        case PLAY_ROUND_MOVING_ALL_REMAINING_CARDS:
            m_table->SetStatusBarText("");
            // Reached only when the hands have finished opening, so restarting the clock here
            // gives the person the full kClaimMoveWait to look at them.
            SetTimes(cur);
            SetRoundState(PLAY_ROUND_MOVING_ALL_REMAINING_CARDS_2);
            return;
        case PLAY_ROUND_MOVING_ALL_REMAINING_CARDS_2: {
            if (now < m_start[cur] + kClaimMoveWait) return;
            // Begin needs the number of cards up front, so they are counted first, and the loop
            // below must add exactly as many. Three other seats with 5 cards each give 15, all
            // moved as one animation in the claimer's slot.
            int total = 0;
            for (int s = 0; s < n; s++) {
                if (s != cur) total += m_table->GetPlayerGroups(s)->hand.GetNumCards();
            }
            if (total > 0) {
                m_cards->SetAnimationSetupNumber(cur);
                if (m_cards->AnimMoveCardsBetweenGroupsBegin(total, 1, 0.3f, nullptr, nullptr)) {
                    CardGroup* win = &m_table->GetPlayerGroups(cur)->win;
                    for (int s = 0; s < n; s++) {
                        if (s == cur) continue;
                        CardGroup* hand = &m_table->GetPlayerGroups(s)->hand;
                        for (int i = 0; i < hand->GetNumCards(); i++) {
                            Card* card = hand->GetCard(i);
                            const Vector3d rot = card->rot;
                            card->rot.z = 0;
                            card->UpdateMatrix();
                            m_cards->AnimMoveCardsBetweenGroupsAddCard(hand, i, win, -1, 0, 1);
                            card->rot = rot;
                            card->UpdateMatrix();
                        }
                    }
                    m_cards->AnimMoveCardsBetweenGroupsEnd(1);
                    m_table->AnimSetAnimationSounds(1);
                }
            }
            // Goes on even when there was nothing to move or the animation could not begin, so a
            // claim does not get stuck in this step.
            SetRoundState(PLAY_ROUND_WAITING_FOR_ALL_REMAINING_CARDS);
            return;
        }
        case PLAY_ROUND_WAITING_FOR_ALL_REMAINING_CARDS:
            // The claimer's hand uses the same slot as the move before it, which is free by now
            // because of the animation test at the top.
            MoveHandFaceDownToWinPile(cur, cur, cur);
            SetRoundState(PLAY_ROUND_MOVING_FINAL_REMAINING_CARDS);
            return;
        case PLAY_ROUND_MOVING_FINAL_REMAINING_CARDS:
            SetTimes(cur);
            SetRoundState(PLAY_ROUND_WAITING_TO_FINISH);
            return;
        default:
            return;
    }
}

// Sends the trick's cards to the winner's pile and leads on to EndRoundDoneMoveCardsCB. With no
// cards, or when the animation cannot begin, it calls that directly: no animation would do so, and
// the end-round tick has no case for HOLDER_BEFORE_START_NEW_ROUND, so the table would stand
// still.
void Playing::EndRoundMoveCardsCB() {
    PlayingState* ps = GetState();
    const int n = NumPlayers();
    int with_card = 0;
    for (int s = 0; s < n; s++) {
        if (m_table->GetPlayerGroups(s)->play.GetNumCards() == 1) with_card++;
    }
    if (with_card == 0) {
        EndRoundDoneMoveCardsCB();
        return;
    }
    m_cards->SetAnimationSetupNumber(0);
    if (!m_cards->AnimMoveCardsBetweenGroupsBegin(with_card, 1, EngMiscRandRangeFloat(0.6f, 1.2f, 0),
                                                 EndRoundDoneMoveCardsCB_Static, this)) {
        EndRoundDoneMoveCardsCB();
        return;
    }
    CardGroup* win = &m_table->GetPlayerGroups(ps->winner)->win;
    // Starts with the seat after the winner and takes the winner's card last: with four seats and
    // winner 2 the order is 3, 0, 1, 2. ps->winner must be set before this runs.
    for (int k = 1; k <= n; k++) {
        const int s = (ps->winner + k) % n;
        CardGroup* play = &m_table->GetPlayerGroups(s)->play;
        if (play->GetNumCards() == 1) {
            m_cards->AnimMoveCardsBetweenGroupsAddCard(play, 0, win, -1, 0, 1);
        }
    }
    m_cards->AnimMoveCardsBetweenGroupsEnd(1);
    m_table->AnimSetAnimationSounds(1);
}

// Draws fresh waits, so the pause before the next trick counts from the moment the cards have been
// collected.
void Playing::EndRoundDoneMoveCardsCB() {
    SetTimes(-1);
    SetEndRoundState(PLAY_END_WAIT_BEFORE_STARTING_NEW_ROUND);
}

// Finds the one seat that took point cards, or -1 if no seat or more than one did. A score pile
// holding just the bonus card does not count: if seat 1 has all the point cards and seat 3 only
// the bonus card, the result is 1. It reads the score piles, so it means something only after the
// scoring cards have been moved there.
EngInt8 Playing::GetBurnerIfAny() {
    int shooter = -1, count = 0;
    for (int s = 0; s < NumPlayers(); s++) {
        CardGroup* score = &m_table->GetPlayerGroups(s)->score;
        const int n = score->GetNumCards();
        if (n == 0) continue;
        if (n == 1) {
            CardBasic c;
            score->GetCard(0)->FillCardBasic(&c);
            if (RulesIsCardTheBonusCard(m_game, &c)) continue;
        }
        shooter = s;
        count++;
    }
    return count == 1 ? (EngInt8)shooter : -1;
}

// Starts one chain of moves per seat; the chains then run side by side, each in its own slot.
void Playing::MoveAllCardsToScorePiles() {
    m_table->SetupPlayPiles(0, 0);
    for (int s = 0; s < NumPlayers(); s++) {
        MoveAllCardsToScorePiles2(s);
    }
}

// Moves the first scoring card it finds and returns; the animation's callback calls it again for
// the same seat until none is left. The search starts from 0 each time because the move changes
// the pile's indexes. If a move cannot begin, no callback comes and that seat's chain ends there.
void Playing::MoveAllCardsToScorePiles2(int seat) {
    if (seat < 0 || seat >= NumPlayers()) return;
    DavavePlayerCardGroups* g = m_table->GetPlayerGroups(seat);
    for (int i = 0; i < g->win.GetNumCards(); i++) {
        CardBasic c;
        g->win.GetCard(i)->FillCardBasic(&c);
        if (GetCardScoreValue(&c) == 0) continue;
        // Lays the score pile out for one card more than it holds, so 3 cards are spaced as 4 and
        // the coming card has its place before it flies.
        g->score.RefreshAlignment(g->score.GetNumCards() + 1, 0, 0, 0, 0, 0);
        m_cards->SetAnimationSetupNumber(seat);
        if (m_cards->AnimMoveSingleCardFromGroupToGroup(&g->win, &g->score, i, 1, 2.2f, PlayingMoveAllCardsToScorePiles2,
                                                        this, 1)) {
            m_table->AnimSetAnimationSounds(0);
        }
        return;
    }
}

// The state moves on only once the popup is really up. Until then it stays as it is, and the
// end-round tick calls this again on a later frame.
void Playing::ShowShootPopup() {
    if (!m_game->IsGuiReadyForPopup()) return;
    if (m_game->ShowYesNoPopup("You Shot the Moon!", "Give points to other players\nor reduce your own score?",
                               "Give Points", "Reduce Your Score", AfterShowShootPopupCB_Static, this)) {
        SetEndRoundState(PLAY_END_WAIT_FOR_SHOOT_POPUP);
    }
}

void Playing::AfterShowShootPopupCB(char result) {
    const int local = m_table->GetLocalPlayer();
    if (local < 0 || local >= DAVAVE_MAX_SEATS) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad local player %d", local);
        return;
    }
    // Result 1 is stored as 0, giving the points away, and other results as 1, reducing the score.
    // This only records the answer; the WAIT_FOR_SHOOT_POPUP step picks it up.
    GetState()->players[local].moon = result == 1 ? 0 : 1;
    DebugGameInfo(Name(), "Play> Local P%d shoot type: %d", local, GetState()->players[local].moon);
}

// Gathers one pile per call: the move's callback calls it again, and it takes the next pile that
// still has cards. Once all are empty it starts nothing, so the animation goes quiet and
// WAIT_FOR_CARDS_TO_BE_IN_DECK can finish the hand.
void Playing::GoOnToNextHand() {
    GameServerVars* v = m_table->GetVars();
    const int n = NumPlayers();
    const EngInt8 dealer = v->dealer;
    // The dealer is moved on just for this one call, so that the deck is placed for the next
    // hand's dealer, and is then put back, leaving the vars as they were. With four seats, dealer
    // 3 becomes 0.
    v->dealer = (EngInt8)((dealer + 1) % n);
    m_table->SetDeckPosAndAngle();
    v->dealer = dealer;
    CardGroup* deck = &m_table->GetCardGroups()->deck;
    if (!deck->IsSetup()) m_table->SetupDeckGroup();
    // All score piles go before the first win pile. A pile whose move cannot begin is passed over
    // for the next one in the same call.
    for (int pass = 0; pass < 2; pass++) {
        for (int s = 0; s < n; s++) {
            DavavePlayerCardGroups* g = m_table->GetPlayerGroups(s);
            CardGroup* from = pass == 0 ? &g->score : &g->win;
            const int num = from->GetNumCards();
            if (num == 0) continue;
            m_cards->SetAnimationSetupNumber(s);
            if (m_cards->AnimMoveCardsFromGroupToGroup(num, num, 1, from, deck, 0, 2.0f, PlayingGoOnToNextHand, this,
                                                       1)) {
                m_table->AnimSetAnimationSounds(0);
                return;
            }
        }
    }
}

// Runs the end of a trick one state per frame. The trick is collected; then comes the next trick
// through Init, an early end when no point cards are left, or the end of the hand. The last two
// share the rest: score piles, the moon and its choice, the server's word that the hand is done,
// the score table and the cards back to the deck.
void Playing::DoingEndRoundTick() {
    PlayingState* ps = GetState();
    GameServerVars* v = m_table->GetVars();
    const int n = NumPlayers();
    const int local = m_table->GetLocalPlayer();
    const double now = eng_main_current_time;
    switch (ps->end_round_state) {
        case PLAY_END_WAIT_BEFORE_MOVING_CARDS_TO_WINNERS_PILE:
            if (now < m_all_times_set + m_collect_wait || m_cards->AnimIsOn()) return;
            // The state is set before the call because EndRoundMoveCardsCB may finish at once and
            // set WAIT_BEFORE_STARTING_NEW_ROUND itself; in the other order this line would
            // overwrite that and the table would stop here.
            SetEndRoundState(PLAY_END_HOLDER_BEFORE_START_NEW_ROUND);
            EndRoundMoveCardsCB();
            return;
        case PLAY_END_WAIT_BEFORE_STARTING_NEW_ROUND: {
            const int w = ps->winner;
            if (w < 0 || w >= n) {
                DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "Round winner not ok %d.", w);
                return;
            }
            // When the local seat won the trick there is no pause, so the person can lead straight
            // away.
            if (w != local && now < m_all_times_set + m_next_trick_wait) return;
            if (m_cards->AnimIsOn()) return;
            m_table->SetPlayersActive(-1, DAVAVE_SEAT_INACTIVE);
            m_table->SetupPlayPiles(0, 0);
            // Looks through all hands, not only the winner's, and counts the bonus card as a point
            // card although RulesIsPointCard is asked separately.
            char points_left = 0;
            for (int s = 0; s < n && !points_left; s++) {
                CardGroup* hand = &m_table->GetPlayerGroups(s)->hand;
                for (int i = 0; i < hand->GetNumCards(); i++) {
                    CardBasic c;
                    hand->GetCard(i)->FillCardBasic(&c);
                    if (RulesIsPointCard(&c) || RulesIsCardTheBonusCard(m_game, &c)) points_left = 1;
                }
            }
            // The early end needs at least two cards left in the local hand. With 3 cards and no
            // points left the hand stops here; with 1 card the last trick is simply played out
            // through Init.
            if (m_table->GetPlayerGroups(local)->hand.GetNumCards() > 1 && !points_left) {
                SetEndRoundState(PLAY_END_SHOWING_NO_POINT_CARDS_LEFT_MSG);
                m_table->SetStatusBarText("No point cards left.");
                SetTimes(ps->cur_player);
                DebugGameInfo(Name(), "Play> Hand Over (no point cards)");
            } else if (m_table->GetPlayerGroups(w)->hand.GetNumCards() > 0) {
                Init(1);
            } else {
                // Started before the state changes, as CHECK_SHOOT_TYPE waits for the animation
                // and then reads the score piles.
                MoveAllCardsToScorePiles();
                SetEndRoundState(PLAY_END_CHECK_SHOOT_TYPE);
                DebugGameInfo(Name(), "Play> Hand Over");
            }
            return;
        }
        case PLAY_END_SHOWING_NO_POINT_CARDS_LEFT_MSG:
            if (now < m_no_points_msg_end || m_cards->AnimIsOn()) return;
            // Each seat keeps its own leftover cards, and with a slot for each seat the hands can
            // fly together.
            for (int s = 0; s < n; s++) MoveHandFaceDownToWinPile(s, s, s);
            SetEndRoundState(PLAY_END_MOVING_CARDS_AS_NO_POINT_CARDS_LEFT);
            return;
        case PLAY_END_MOVING_CARDS_AS_NO_POINT_CARDS_LEFT:
            if (m_cards->AnimIsOn()) return;
            m_table->SetStatusBarText("");
            MoveAllCardsToScorePiles();
            SetEndRoundState(PLAY_END_CHECK_SHOOT_TYPE);
            return;
        case PLAY_END_CHECK_SHOOT_TYPE: {
            // GetBurnerIfAny counts cards in the score piles, so it must not run while they are
            // still on the move.
            if (m_cards->AnimIsOn()) return;
            const int shooter = GetBurnerIfAny();
            if (shooter < 0) {
                SetEndRoundState(PLAY_END_HAND_DONE);
                return;
            }
            Vector3d at;
            m_table->GetPlayersHandPos(shooter, &at, nullptr, 1);
            m_table->GetEffects()->TurnOnMoonEffect(&at);
            const int rule = RulesGetShootScoringType(m_game);
            PlayingPlayerState* p = &ps->players[shooter];
            const int type = v->players[shooter].type;
            // These two rules leave nothing to choose: the rule's own value is stored as the moon
            // value, and both the message and the report to the server are skipped.
            if (rule == RULES_SHOOT_OLD_MOON || rule == RULES_SHOOT_NEW_MOON) {
                p->moon = (EngInt8)rule;
                SetEndRoundState(PLAY_END_HAND_DONE);
            } else if (type == GS_PLAYER_COMPUTER && m_table->HasGameClient(shooter)) {
                const TableComputerLink* computer = m_table->GetComputerLink();
                // With no decider linked the choice is 0, giving the points away. A negative
                // answer is also taken as 0 below, but goes on without a message.
                const EngInt8 choice = computer->get_shoot_type ? computer->get_shoot_type(computer->context, shooter) : 0;
                DebugGameInfo(Name(), "Play> Comp %d shoot type: %d.", shooter, choice);
                if (choice < 0) {
                    p->moon = 0;
                    SetEndRoundState(PLAY_END_GOT_SHOOT_TYPE);
                } else {
                    p->moon = choice ? 1 : 0;
                    m_table->StatusBarPrintf(p->moon ? "%s chooses to reduce his or her score."
                                                     : "%s chooses to give points to everyone else.",
                                             SeatName(shooter));
                    // Sets m_moon_msg_end 2 to 3 seconds ahead, which is how long the message
                    // stays up.
                    SetTimes(-1);
                    SetEndRoundState(PLAY_END_SHOW_SHOOT_MESSAGE);
                }
            } else if (type == GS_PLAYER_REMOTE || type == GS_PLAYER_COMPUTER) {
                // The choice for this seat is not made at this table, so it waits for the server's
                // vars to show it.
                SetEndRoundState(PLAY_END_WAIT_FOR_SERVER_TO_GET_SHOOT_TYPE);
            } else if (shooter == local) {
                // Marks the choice as open, so that the popup step can tell a closed popup from an
                // answered one.
                p->moon = -1;
                SetEndRoundState(PLAY_END_SHOW_SHOOT_POPUP);
            } else {
                DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad player type %d for burner %d.", type, shooter);
                p->moon = 0;
                SetEndRoundState(PLAY_END_HAND_DONE);
            }
            return;
        }
        case PLAY_END_SHOW_SHOOT_POPUP:
            ShowShootPopup();
            return;
        case PLAY_END_WAIT_FOR_SHOOT_POPUP:
            // The GUI being ready for a popup again means this one has closed. If moon is still -1
            // by then, no answer was recorded and the popup is shown once more.
            if (!m_game->IsGuiReadyForPopup()) return;
            if (ps->players[local].moon < 0) {
                DebugGameError(Name(), __PRETTY_FUNCTION__, "Local player %d shoot type not set.", local);
                ShowShootPopup();
                return;
            }
            m_table->SetStatusBarText(ps->players[local].moon ? "You choose to reduce your score."
                                                              : "You choose to give points to everyone else.");
            SetTimes(-1);
            SetEndRoundState(PLAY_END_SHOW_SHOOT_MESSAGE);
            return;
        case PLAY_END_SHOW_SHOOT_MESSAGE:
            if (now < m_moon_msg_end || m_cards->AnimIsOn()) return;
            m_table->SetStatusBarText("");
            SetEndRoundState(PLAY_END_GOT_SHOOT_TYPE);
            return;
        case PLAY_END_GOT_SHOOT_TYPE: {
            const int shooter = GetBurnerIfAny();
            // Only the table with the shooter's client reports the choice; the others go straight
            // on to waiting for the server.
            if (shooter >= 0 && m_table->HasGameClient(shooter)) {
                PlayingPlayerState* p = &ps->players[shooter];
                if (p->moon < 0) {
                    DebugGameError(Name(), __PRETTY_FUNCTION__, "Burner not set for P%d (%d).", shooter, p->moon);
                    if (shooter == local) SetEndRoundState(PLAY_END_SHOW_SHOOT_POPUP);
                    return;
                }
                GsMsgClientShootType msg = {ps->round, (EngInt8)shooter, p->moon};
                GameClient* client = m_table->GetGameClient(shooter);
                if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_SHOOT_TYPE, &msg, sizeof(msg));
            }
            SetEndRoundState(PLAY_END_WAIT_FOR_SERVER_TO_GET_SHOOT_TYPE);
            return;
        }
        case PLAY_END_WAIT_FOR_SERVER_TO_GET_SHOOT_TYPE: {
            const int shooter = GetBurnerIfAny();
            if (shooter < 0) {
                DebugNotePeriodically(0, &m_log_timer, 2.0, "No burner.");
                return;
            }
            const GameServerPlayingVars* pv = &v->play;
            if (pv->players[shooter].shoot_type >= 0) {
                DebugGameInfo(Name(), "Play> Server got shoot type %d for burner %d.", pv->players[shooter].shoot_type,
                              shooter);
                // The server's value replaces the one kept here, so what this table holds matches
                // what the server recorded.
                ps->players[shooter].moon = pv->players[shooter].shoot_type;
                SetEndRoundState(PLAY_END_HAND_DONE);
            } else if (v->main_state == GS_STATE_HAND_OVER) {
                DebugGameNote(0, Name(), __PRETTY_FUNCTION__,
                              "Play> Server waiting for next hand so skippping waiting for shoot type.");
                SetEndRoundState(PLAY_END_HAND_DONE);
            }
            return;
        }
        case PLAY_END_HAND_DONE:
            // Waits until the server has left the playing state, so the scores are refreshed after
            // it has closed the hand and not before.
            if (m_cards->AnimIsOn() || v->main_state == GS_STATE_PLAYING) return;
            DebugGameInfo(Name(), "Play> Server reported hand done (ms:%d).", v->main_state);
            m_table->GetScores()->UpdateScores();
            m_table->GetScores()->MainShow();
            SetEndRoundState(PLAY_END_WAIT_FOR_USER_CLICK);
            SetTimes(ps->cur_player);
            // At the end of the game the phase is done at once: Tick returns 1 from the next
            // frame, the score table has just been shown, and the steps that gather the cards are
            // not run.
            if (v->main_state == GS_STATE_GAME_OVER) {
                m_table->GameHasFinishedPlaying();
                SetState(PLAY_STATE_DONE);
            }
            return;
        case PLAY_END_WAIT_FOR_USER_CLICK:
            // Only a network game closes the table by time; in other games MouseButtonPressed does
            // it. The clock was started in HAND_DONE, so from 300 it runs until 310.
            if (m_table->GetGameType() == DAVAVE_GAME_NETWORK && !v->game_over &&
                now >= m_start[ps->cur_player] + kNetworkScoresSeconds) {
                m_table->GetScores()->MainHide();
                SetEndRoundState(PLAY_END_WAIT_FOR_SCORES_TO_FADE_OUT);
            }
            return;
        case PLAY_END_WAIT_FOR_SCORES_TO_FADE_OUT:
            if (m_table->GetScores()->MainAreShown() || v->game_over) return;
            // Set first so that the next frame waits for the moves GoOnToNextHand starts.
            SetEndRoundState(PLAY_END_WAIT_FOR_CARDS_TO_BE_IN_DECK);
            GoOnToNextHand();
            return;
        case PLAY_END_WAIT_FOR_CARDS_TO_BE_IN_DECK:
            if (m_cards->AnimIsOn()) return;
            SetEndRoundState(PLAY_END_HOLDER_BEFORE_COMPLETE);
            DebugGameInfo(Name(), "Play> Done.");
            SetState(PLAY_STATE_DONE);
            return;
        default:
            return;
    }
}
