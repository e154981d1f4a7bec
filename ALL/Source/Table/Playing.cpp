// Playing.cpp: the tricks at the table: the phase's states, the legality test for the person's card, and lifting
// and playing it with the mouse (the trick itself is in PlayingTrick.cpp).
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

// Seconds the person may think before LocalPlayerTimedOut returns 1; game kinds other than
// competitive and casual have no limit.
const double kTimeoutCompetitive = 60.0;
const double kTimeoutCasual = 120.0;

// Indexed by the PLAY_STATE_ values, so the names must keep the enum's order. A state added in
// Playing.h needs its name at the same place here, or the log names the wrong state. The two
// tables below follow their own enums in the same way.
const char* const kStates[] = {"NOT_SET", "AT_ROUND_START", "WAITING_TO_START_ROUND", "DOING_ROUND",
                               "AT_ROUND_END", "DONE"};
const char* const kRoundStates[] = {"NOT_SET",
                                    "STARTING",
                                    "TAKE_ALL_TRICKS_SETUP",
                                    "TURNING_OVER_HANDS",
                                    "TURNING_OVER_HANDS_2",
                                    "MOVING_ALL_REMAINING_CARDS",
                                    "MOVING_ALL_REMAINING_CARDS_2",
                                    "WAITING_FOR_ALL_REMAINING_CARDS",
                                    "MOVING_FINAL_REMAINING_CARDS",
                                    "SELECTING_CARD_TO_PLAY",
                                    "WAIT_FOR_LOCAL_CARD_TO_PLAY_FROM_SERVER",
                                    "WAIT_FOR_OPP_CARD_TO_PLAY_FROM_SERVER",
                                    "MOVING_CARD_TO_RUN_PILE",
                                    "WAITING_FOR_CARD_TO_MOVE",
                                    "WAITING_FOR_CARD_TO_BE_SELECTED",
                                    "WAITING_TO_FINISH"};
const char* const kEndStates[] = {"NOT_SET",
                                  "STARTING",
                                  "WAIT_BEFORE_MOVING_CARDS_TO_WINNERS_PILE",
                                  "HOLDER_BEFORE_START_NEW_ROUND",
                                  "WAIT_BEFORE_STARTING_NEW_ROUND",
                                  "SHOWING_NO_POINT_CARDS_LEFT_MSG",
                                  "MOVING_CARDS_AS_NO_POINT_CARDS_LEFT",
                                  "CHECK_SHOOT_TYPE",
                                  "SHOW_SHOOT_POPUP",
                                  "WAIT_FOR_SHOOT_POPUP",
                                  "SHOW_SHOOT_MESSAGE",
                                  "GOT_SHOOT_TYPE",
                                  "WAIT_FOR_SERVER_TO_GET_SHOOT_TYPE",
                                  "HAND_DONE",
                                  "WAIT_FOR_USER_CLICK",
                                  "WAIT_FOR_SCORES_TO_FADE_OUT",
                                  "WAIT_FOR_CARDS_TO_BE_IN_DECK",
                                  "HOLDER_BEFORE_COMPLETE",
                                  "COMPLETE"};

// N comes from the array itself, so the range check follows a table that grows. A value outside it
// gives "?" and can still be logged: with the six names of kStates, 5 gives "DONE", while 6 or -1
// gives "?".
template <size_t N>
const char* Named(const char* const (&names)[N], int value) {
    return value >= 0 && value < (int)N ? names[value] : "?";
}

}  // namespace

const char* Playing_GetStateStr(int state) {
    return Named(kStates, state);
}

const char* Playing_GetRoundStateStr(int state) {
    return Named(kRoundStates, state);
}

const char* Playing_GetRoundEndStateStr(int state) {
    return Named(kEndStates, state);
}

Playing::Playing(Game* game, Davave* table)
    : m_game(game),
      m_cards(game ? game->GetCards() : nullptr),
      m_table(table),
      m_collect_wait(0),
      m_next_trick_wait(0),
      m_all_times_set(0),
      m_moon_msg_end(0),
      m_no_points_msg_end(0),
      m_timeout_start(0),
      m_log_timer(0),
      m_claim_sent(0) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(m_cards != nullptr, __PRETTY_FUNCTION__, "No cards");
    DebugAssertAlt(table != nullptr, __PRETTY_FUNCTION__, "No hearts");
    memset(m_start, 0, sizeof(m_start));
    memset(m_think, 0, sizeof(m_think));
    memset(m_drama, 0, sizeof(m_drama));
    memset(m_stamp, 0, sizeof(m_stamp));
}

// The trick's state lives in the table's shared state, while this object keeps the clocks and
// m_claim_sent. The pointer can be written through even though the method is const.
PlayingState* Playing::GetState() const {
    return &m_table->GetTableState()->playing;
}

// The bound is the size of the players array, not the number of seats in the game; outside it the
// result is null.
CardBasic* Playing::GetChosenCard(int seat) {
    return seat >= 0 && seat < DAVAVE_MAX_SEATS ? &GetState()->players[seat].card : nullptr;
}

const char* Playing::Name() const {
    return m_game->GetName();
}

const char* Playing::SeatName(int seat) const {
    const GameServerVars* v = m_table->GetVars();
    return v && seat >= 0 && seat < v->num_players ? v->players[seat].name : "";
}

int Playing::NumPlayers() const {
    return GetState()->num_players;
}

// The seat number doubles as the animation slot, so a move running in another seat's slot does not
// hold this seat up.
char Playing::SlotIdle(int seat) const {
    return !m_cards->AnimIsOn(seat);
}

char Playing::IsLeading(int seat) const {
    return GetState()->leader == seat;
}

void Playing::UpdateTimeVars() {}

// Restarts the clocks of one seat, or with -1 those of all seats and the table-wide waits too. A
// call for one seat leaves the table-wide values as the last SetTimes(-1) drew them.
void Playing::SetTimes(int seat) {
    const double now = eng_main_current_time;
    for (int s = 0; s < DAVAVE_MAX_SEATS; s++) {
        if (seat >= 0 && s != seat) continue;
        m_start[s] = now;
        m_think[s] = EngMiscRandRangeDouble(0.2, 1.5, 0);
        m_drama[s] = 0;
        m_stamp[s] = now;
    }
    if (seat < 0) {
        // The collect and next-trick waits are lengths that DoingEndRoundTick adds to
        // m_all_times_set, while the two message ends are points in time. With now at 100 and a
        // collect wait of 0.9, the trick may be collected from 100.9 on, and the moon message ends
        // between 102 and 103.
        m_all_times_set = now;
        m_collect_wait = EngMiscRandRangeDouble(0.7, 1.2, 0);
        m_next_trick_wait = EngMiscRandRangeDouble(0.1, 0.3, 0);
        m_moon_msg_end = now + EngMiscRandRangeDouble(2.0, 3.0, 0);
        m_no_points_msg_end = now + EngMiscRandRangeDouble(1.0, 1.5, 0);
    }
}

// Logs before storing, so the line shows both the new and the old state. Each of the three setters
// changes only its own field; moving to the end of a trick therefore takes a state and an
// end-round state.
void Playing::SetState(int state) {
    PlayingState* ps = GetState();
    DebugGameInfo(Name(), "Play> S: %s (was %s)", Playing_GetStateStr(state), Playing_GetStateStr(ps->state));
    ps->state = (EngInt8)state;
}

void Playing::SetRoundState(int state) {
    PlayingState* ps = GetState();
    DebugGameInfo(Name(), "Play> RS: %s (was %s)", Playing_GetRoundStateStr(state),
                  Playing_GetRoundStateStr(ps->round_state));
    ps->round_state = (EngInt8)state;
}

void Playing::SetEndRoundState(int state) {
    PlayingState* ps = GetState();
    DebugGameInfo(Name(), "Play> ERS: %s (was %s)", Playing_GetRoundEndStateStr(state),
                  Playing_GetRoundEndStateStr(ps->end_round_state));
    ps->end_round_state = (EngInt8)state;
}

// Runs again for each further trick, not once a hand: DoingEndRoundTick calls it while the trick's
// winner still holds cards. It wipes the last trick's cards, claims and moon choices and takes the
// leader afresh from the vars. Without vars the old state stays as it was.
void Playing::Init(char) {
    const GameServerVars* v = m_table->GetVars();
    if (!v) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "No vars.");
        return;
    }
    DebugGameInfo(Name(), "Play> Init.");
    PlayingState* ps = GetState();
    memset(ps, 0, sizeof(*ps));
    const GameServerPlayingVars* play = &v->play;
    ps->num_players = v->num_players;
    ps->round = play->round;
    ps->leader = play->leader;
    ps->winner = -1;
    // A leader below 0 means that none is named, so the vars' current player is used: leader -1
    // with cur_player 2 gives seat 2.
    ps->cur_player = play->leader >= 0 ? play->leader : play->cur_player;
    for (int seat = 0; seat < DAVAVE_MAX_SEATS; seat++) {
        PlayingPlayerState* p = &ps->players[seat];
        if (seat < v->num_players) {
            EngSafeStrcpy(p->name, v->players[seat].name, sizeof(p->name));
            p->type = v->players[seat].type;
        }
        // After the memset these read 0, which for moon already means giving the points away (1
        // means reducing the score), so "not set" is written as -1, in unused seats too.
        p->card = {-1, -1};
        p->claim = -1;
        p->moon = -1;
    }
    ps->state = PLAY_STATE_AT_ROUND_START;
    ps->round_state = PLAY_ROUND_STARTING;
    ps->end_round_state = PLAY_END_NOT_SET;
    // The lifted card is an index kept in the passing state, which passing and playing share; one
    // left over from the last trick could name a different card in the hand now.
    m_table->GetTableState()->passing.lifted = -1;
    m_claim_sent = 0;
    SetTimes(-1);
    m_timeout_start = 0;
    m_table->SetPlayersActive(-1, DAVAVE_SEAT_INACTIVE);
    m_table->GetScores()->UpdateScores();
    m_table->SetupPlayPiles(0, 0);
}

// Depends on the numeric order of the enums: the claim's steps from 3 to 8 count as the end, and
// so do AT_ROUND_END and DONE. TAKE_ALL_TRICKS_SETUP, 2, stays out, as the claim is only being
// sent in that step.
char Playing::IsAtEnd() const {
    const PlayingState* ps = GetState();
    return ps->state >= PLAY_STATE_AT_ROUND_END ||
           (ps->round_state >= PLAY_ROUND_TURNING_OVER_HANDS && ps->round_state <= PLAY_ROUND_MOVING_FINAL_REMAINING_CARDS);
}

char Playing::Tick() {
    PlayingState* ps = GetState();
    const int n = ps->num_players;
    // The ticks below index seats with cur_player, so a bad one ends the frame here with the state
    // unchanged. NOT_SET and DONE use no seat and are let through.
    if (ps->state != PLAY_STATE_NOT_SET && ps->state != PLAY_STATE_DONE && (ps->cur_player < 0 || ps->cur_player >= n)) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad cur player %d (%d).", ps->cur_player, n);
        return 0;
    }
    switch (ps->state) {
        case PLAY_STATE_AT_ROUND_START:
            SetState(PLAY_STATE_DOING_ROUND);
            return 0;
        case PLAY_STATE_WAITING_TO_START_ROUND:
            DebugGameInfo(Name(), "Play> Starting round");
            m_table->SetPlayersActive(ps->cur_player, DAVAVE_SEAT_ACTIVE);
            SetState(PLAY_STATE_DOING_ROUND);
            return 0;
        case PLAY_STATE_DOING_ROUND:
            DoingRoundTick();
            return 0;
        case PLAY_STATE_AT_ROUND_END:
            DoingEndRoundTick();
            return 0;
        case PLAY_STATE_DONE:
            return 1;
        default:
            return 0;
    }
}

// Legality, from the seat's hand as the table shows it.

char Playing::CanPlayCard(int index, char show_message, int seat) {
    const GameServerVars* v = m_table->GetVars();
    if (!v) return 0;
    // A seat outside the game, -1 included, stands for the person at this table.
    if (seat < 0 || seat >= v->num_players) seat = m_table->GetLocalPlayer();
    CardGroup* group = &m_table->GetPlayerGroups(seat)->hand;
    if (index < 0 || index >= group->GetNumCards()) return 0;
    CardBasic hand[GS_MAX_HAND];
    EngInt8 num = 0;
    Davave_FillBasicCardsFromCardGroup(hand, &num, group, GS_MAX_HAND);
    CardBasic card;
    group->GetCard(index)->FillCardBasic(&card);
    // The seat's own client asks the rules engine's one legality test with the seat's copy of the state.
    const char* reason = nullptr;
    char ok;
    if (m_table->HasGameClient(seat)) {
        ok = m_table->GetGameClient(seat)->CanPlayCard(hand, num, &card, &reason);
    } else {
        // With no client here for the seat, the check is built from the table's own vars instead;
        // both paths fill the same result and reason.
        const GameRules* rules = RulesGetGameRules(m_game);
        const RulesPlayCheck check = RulesGetPlayCheck(v, rules, seat, hand, num);
        ok = RulesCanPlayCard(rules, &check, &card, &reason);
    }
    // Only a refusal touches the message. A caller that goes ahead clears the old one itself, as
    // MoveMouse and DoPlayLocalPlayersCard do.
    if (!ok && show_message) {
        m_table->SetMessageStr(reason);
    }
    return ok;
}

// Works by being polled: the first call while the person is choosing starts the clock, and later
// calls compare with it. The clock goes back to 0 through reset or Init, not when the turn passes.
// In a competitive game a clock started at 200 gives 1 from 260 on.
char Playing::LocalPlayerTimedOut(char reset) {
    if (reset) {
        m_timeout_start = 0;
        return 0;
    }
    const GameServerVars* v = m_table->GetVars();
    const int local = m_table->GetLocalPlayer();
    if (!v || local < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    const PlayingState* ps = GetState();
    if (ps->state != PLAY_STATE_DOING_ROUND || ps->cur_player != local ||
        ps->round_state != PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED || m_table->IsGameOver()) {
        return 0;
    }
    if (m_timeout_start == 0) {
        m_timeout_start = eng_main_current_time;
        return 0;
    }
    const int kind = m_game->GetNetworkGameKind();
    const double limit = kind == GAME_NETWORK_COMPETITIVE ? kTimeoutCompetitive
                         : kind == GAME_NETWORK_CASUAL    ? kTimeoutCasual
                                                          : 0;
    return limit > 0 && eng_main_current_time - m_timeout_start >= limit;
}

// The person's card.

void Playing::MoveMouse(char flag) {
    const int local = m_table->GetLocalPlayer();
    const PlayingState* ps = GetState();
    // A nonzero flag lets the call through on a mobile platform, where it is otherwise ignored.
    if (local < 0 || !SlotIdle(local) || (!flag && IS_MOBILE())) return;
    if (ps->state != PLAY_STATE_DOING_ROUND || ps->cur_player != local ||
        ps->round_state != PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED) {
        return;
    }
    Passing* passing = m_table->GetPassing();
    // Passing does the lifting and leaves the result in the shared lifted index, so that index is
    // read only after this call. A card that may not be played is put back at once, with the
    // reason left in the message.
    passing->SelectCardUnderMouse();
    const int lifted = m_table->GetTableState()->passing.lifted;
    if (lifted < 0) return;
    if (CanPlayCard(lifted, 1, local)) {
        m_table->SetMessageStr(nullptr);
    } else {
        passing->CancelHoverCardSelect();
    }
}

char Playing::DoPlayLocalPlayersCard() {
    const int local = m_table->GetLocalPlayer();
    PlayingState* ps = GetState();
    const int lifted = m_table->GetTableState()->passing.lifted;
    // Everything is tested again rather than taken over from MoveMouse, since the turn, the
    // animation or the legal cards may have changed after the card was lifted.
    if (ps->state != PLAY_STATE_DOING_ROUND || ps->cur_player != local ||
        ps->round_state != PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED || lifted < 0 || !SlotIdle(local) ||
        !CanPlayCard(lifted, 1, local)) {
        return 0;
    }
    m_table->SetMessageStr(nullptr);
    CardGroup* hand = &m_table->GetPlayerGroups(local)->hand;
    // The index was copied at the top, so it holds here even if dropping the hover changes the
    // shared field. The card is read before PassCardToPlayPile is called, because the index is
    // good only while the hand is unchanged.
    m_table->GetPassing()->CancelHoverCardSelect();
    hand->GetCard(lifted)->FillCardBasic(&ps->players[local].card);
    GsMsgClientPlayCard msg = {ps->round, (EngInt8)local, ps->players[local].card};
    GameClient* client = m_table->GetGameClient(local);
    if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_PLAY_CARD, &msg, sizeof(msg));
    PassCardToPlayPile(local);
    // The card has moved without waiting for the server's answer. This state then keeps a second
    // press from playing another card, as each way in asks for WAITING_FOR_CARD_TO_BE_SELECTED.
    SetRoundState(PLAY_ROUND_WAIT_FOR_LOCAL_CARD_TO_PLAY_FROM_SERVER);
    m_table->SetPlayersInactive(local);
    m_table->GetTableState()->passing.lifted = -1;
    return 1;
}

char Playing::MouseButtonPressed(int button, char down, char touch) {
    if (button != 0 || !down) return 0;
    PlayingState* ps = GetState();
    const int local = m_table->GetLocalPlayer();
    if (ps->state == PLAY_STATE_DOING_ROUND && ps->cur_player == local) {
        m_game->MovementOccurred();
        if (ps->round_state == PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED &&
            m_table->GetTableState()->passing.lifted >= 0 && SlotIdle(local)) {
            return DoPlayLocalPlayersCard();
        }
        // A press on a card that may not be played says why.
        if (ps->round_state == PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED) {
            // CanPlayCard is called only for its message; its result is dropped and the press
            // counts as unused.
            const int under = m_table->GetCardNumberInGroupThatCursorIsOver(&m_table->GetPlayerGroups(local)->hand);
            if (under >= 0) CanPlayCard(under, 1, local);
        }
        return 0;
    }
    if (ps->state == PLAY_STATE_AT_ROUND_END && !m_table->GetVars()->game_over &&
        (ps->end_round_state == PLAY_END_WAIT_FOR_USER_CLICK ||
         ps->end_round_state == PLAY_END_WAIT_FOR_SCORES_TO_FADE_OUT)) {
        // In a network game the press is taken but the score table stays, and the timer in
        // DoingEndRoundTick closes it. A press while the table fades out is taken too, with no
        // effect.
        if (m_table->GetGameType() != DAVAVE_GAME_NETWORK && ps->end_round_state == PLAY_END_WAIT_FOR_USER_CLICK) {
            m_table->GetScores()->MainHide();
            SetEndRoundState(PLAY_END_WAIT_FOR_SCORES_TO_FADE_OUT);
        }
        return 1;
    }
    return 0;
}
