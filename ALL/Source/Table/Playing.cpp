// Playing.cpp: the tricks at the table: the phase's states, the legality test for the person's card, lifting and
// playing with the mouse, the computer seats' choices and timing, the cards moving to the trick with their effects,
// and the server's requests.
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

const double kTimeoutCompetitive = 60.0;
const double kTimeoutCasual = 120.0;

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

template <size_t N>
const char* Named(const char* const (&names)[N], int value) {
    return value >= 0 && value < (int)N ? names[value] : "?";
}

char SameCard(const Card* card, const CardBasic* basic) {
    return card && card->suit == basic->suit && card->rank == basic->rank;
}

char Is(const CardBasic* card, int suit, int rank) {
    return card->suit == suit && card->rank == rank;
}

void PassCardToPlayPileDone(int slot, void* table) {
    Passing::PassingRearrageHand(slot, table);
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

PlayingState* Playing::GetState() const {
    return &m_table->GetTableState()->playing;
}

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

char Playing::SlotIdle(int seat) const {
    return !m_cards->AnimIsOn(seat);
}

char Playing::IsLeading(int seat) const {
    return GetState()->leader == seat;
}

void Playing::UpdateTimeVars() {}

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
        m_all_times_set = now;
        m_collect_wait = EngMiscRandRangeDouble(0.7, 1.2, 0);
        m_next_trick_wait = EngMiscRandRangeDouble(0.1, 0.3, 0);
        m_moon_msg_end = now + EngMiscRandRangeDouble(2.0, 3.0, 0);
        m_no_points_msg_end = now + EngMiscRandRangeDouble(1.0, 1.5, 0);
    }
}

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
    ps->cur_player = play->leader >= 0 ? play->leader : play->cur_player;
    for (int seat = 0; seat < DAVAVE_MAX_SEATS; seat++) {
        PlayingPlayerState* p = &ps->players[seat];
        if (seat < v->num_players) {
            EngSafeStrcpy(p->name, v->players[seat].name, sizeof(p->name));
            p->type = v->players[seat].type;
        }
        p->card = {-1, -1};
        p->claim = -1;
        p->moon = -1;
    }
    ps->state = PLAY_STATE_AT_ROUND_START;
    ps->round_state = PLAY_ROUND_STARTING;
    ps->end_round_state = PLAY_END_NOT_SET;
    m_table->GetTableState()->passing.lifted = -1;
    m_claim_sent = 0;
    SetTimes(-1);
    m_timeout_start = 0;
    m_table->SetPlayersActive(-1, DAVAVE_SEAT_INACTIVE);
    m_table->GetScores()->UpdateScores();
    m_table->SetupPlayPiles(0, 0);
}

char Playing::IsAtEnd() const {
    const PlayingState* ps = GetState();
    return ps->state >= PLAY_STATE_AT_ROUND_END ||
           (ps->round_state >= PLAY_ROUND_TURNING_OVER_HANDS && ps->round_state <= PLAY_ROUND_MOVING_FINAL_REMAINING_CARDS);
}

char Playing::Tick() {
    PlayingState* ps = GetState();
    const int n = ps->num_players;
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
        const GameRules* rules = RulesGetGameRules(m_game);
        const RulesPlayCheck check = RulesGetPlayCheck(v, rules, seat, hand, num);
        ok = RulesCanPlayCard(rules, &check, &card, &reason);
    }
    if (!ok && show_message) {
        m_table->SetMessageStr(reason);
    }
    return ok;
}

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
    if (local < 0 || !SlotIdle(local) || (!flag && IS_MOBILE())) return;
    if (ps->state != PLAY_STATE_DOING_ROUND || ps->cur_player != local ||
        ps->round_state != PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED) {
        return;
    }
    Passing* passing = m_table->GetPassing();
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
    if (ps->state != PLAY_STATE_DOING_ROUND || ps->cur_player != local ||
        ps->round_state != PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED || lifted < 0 || !SlotIdle(local) ||
        !CanPlayCard(lifted, 1, local)) {
        return 0;
    }
    m_table->SetMessageStr(nullptr);
    CardGroup* hand = &m_table->GetPlayerGroups(local)->hand;
    m_table->GetPassing()->CancelHoverCardSelect();
    hand->GetCard(lifted)->FillCardBasic(&ps->players[local].card);
    GsMsgClientPlayCard msg = {ps->round, (EngInt8)local, ps->players[local].card};
    GameClient* client = m_table->GetGameClient(local);
    if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_PLAY_CARD, &msg, sizeof(msg));
    PassCardToPlayPile(local);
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
            const int under = m_table->GetCardNumberInGroupThatCursorIsOver(&m_table->GetPlayerGroups(local)->hand);
            if (under >= 0) CanPlayCard(under, 1, local);
        }
        return 0;
    }
    if (ps->state == PLAY_STATE_AT_ROUND_END && !m_table->GetVars()->game_over &&
        (ps->end_round_state == PLAY_END_WAIT_FOR_USER_CLICK ||
         ps->end_round_state == PLAY_END_WAIT_FOR_SCORES_TO_FADE_OUT)) {
        if (m_table->GetGameType() != DAVAVE_GAME_NETWORK && ps->end_round_state == PLAY_END_WAIT_FOR_USER_CLICK) {
            m_table->GetScores()->MainHide();
            SetEndRoundState(PLAY_END_WAIT_FOR_SCORES_TO_FADE_OUT);
        }
        return 1;
    }
    return 0;
}

// Moving a card to the trick, and what its landing sets off.

char Playing::PassCardToPlayPile(int seat) {
    if (!SlotIdle(seat)) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Animation already on");
        return 0;
    }
    PlayingState* ps = GetState();
    DavavePlayerCardGroups* g = m_table->GetPlayerGroups(seat);
    int index = -1;
    for (int i = 0; i < g->hand.GetNumCards(); i++) {
        if (SameCard(g->hand.GetCard(i), &ps->players[seat].card)) index = i;
    }
    if (index < 0) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Could not find card %s in P%d hand",
                       CardsGetCardBasicAsString(&ps->players[seat].card), seat);
        return 0;
    }
    m_table->GetTableState()->seats[seat].draw_split = (EngInt8)index;
    g->hand.SetAlignType(CARDS_ALIGN_NONE);
    m_table->GetTableState()->passing.players[seat].subject = (EngInt8)seat;
    m_cards->SetAnimationSetupNumber(seat);
    if (!m_cards->AnimMoveSingleCardFromGroupToGroup(&g->hand, &g->play, index, 1,
                                                     EngMiscRandRangeFloat(0.8f, 1.8f, 0), PassCardToPlayPileDone,
                                                     m_table, 1)) {
        g->hand.SetAlignType(CARDS_ALIGN_SPREAD_FAN);
        m_table->GetTableState()->seats[seat].draw_split = -1;
        return 0;
    }
    m_table->AnimSetAnimationSounds(0);
    return 1;
}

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
    const Vector3d at = {gp->x + card->pos.x, gp->y + card->pos.y, gp->z + card->pos.z};
    Effects2* effects = m_table->GetEffects();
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

char Playing::AreDavaveBrokenYet(int seat) {
    const GameServerVars* v = m_table->GetVars();
    if (!v) return 0;
    const GameServerPlayingVars* play = &v->play;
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

char Playing::WillCardWinQSInThisTrick(const CardBasic* card) {
    CardBasic led, best;
    if (!TrickHolds(m_table, NumPlayers(), CARDS_SUIT_SPADES, CARDS_RANK_QUEEN)) return 0;
    if (!TrickLead(m_table, NumPlayers(), GetState()->leader, &led, &best)) return 0;
    return card->suit == led.suit && card->rank > best.rank;
}

char Playing::WillCardWinTheBonusCardInThisTrick(const CardBasic* card) {
    const int type = RulesGetBonusCardType(m_game);
    if (type == RULES_BONUS_NONE) return 0;
    const int rank = type == RULES_BONUS_JACK_OF_DIAMONDS ? CARDS_RANK_JACK : 10;
    CardBasic led, best;
    if (!TrickHolds(m_table, NumPlayers(), CARDS_SUIT_DIAMONDS, rank)) return 0;
    if (!TrickLead(m_table, NumPlayers(), GetState()->leader, &led, &best)) return 0;
    return card->suit == led.suit && card->rank > best.rank;
}

char Playing::HasQSOrHighAceJustBeenPlayed() {
    const PlayingState* ps = GetState();
    const int n = NumPlayers();
    const int prev = (ps->cur_player + n - 1) % n;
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
    if (m_table->GetPlayerGroups(cur)->play.GetNumCards() > 0) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "(Play:SCTP) Player %d has already selected a card.", cur);
        SetRoundState(PLAY_ROUND_WAITING_TO_FINISH);
        return;
    }
    const int type = v->players[cur].type;
    if (type == GS_PLAYER_COMPUTER && m_table->HasGameClient(cur)) {
        ps->players[cur].think_share = 3;
        const TableComputerLink* computer = m_table->GetComputerLink();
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

void Playing::DoingRoundTick() {
    PlayingState* ps = GetState();
    const GameServerVars* v = m_table->GetVars();
    const int cur = ps->cur_player;
    const double now = eng_main_current_time;
    switch (ps->round_state) {
        case PLAY_ROUND_STARTING: {
            if (m_cards->AnimIsOn()) return;
            SetTimes(cur);
            if (IsLeading(cur) && ps->players[cur].claim < 0 && m_table->GetPlayerGroups(cur)->hand.GetNumCards() > 2) {
                const GameServerPlayingVars* pv = GetServerPlayVars();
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
            ps->players[cur].card = card;
            if (v->players[cur].type == GS_PLAYER_COMPUTER) {
                float low = 0, high = 0;
                const int qs_or_ace = HasQSOrHighAceJustBeenPlayed();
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
                m_drama[cur] = high > 0 ? (1 + 0.2 * (f - 5)) * 0.7 * EngMiscRandRangeDouble(low, high, 0) : 0;
            }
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
            if (v->players[cur].type == GS_PLAYER_COMPUTER && m_table->HasGameClient(cur)) {
                const double wait = ps->players[cur].think_share / 10.0 * m_think[cur] + m_drama[cur];
                if (now < m_start[cur] + wait || !SlotIdle(cur)) return;
                if (PassCardToPlayPile(cur)) SetRoundState(PLAY_ROUND_WAITING_FOR_CARD_TO_MOVE);
                return;
            }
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
            m_start[cur] = now;
            // The same test as for the person's own card.
            [[fallthrough]];
        case PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED:
            if (SlotIdle(cur) && m_table->GetPlayerGroups(cur)->play.GetNumCards() == 1) {
                m_table->SetPlayersInactive(cur);
                m_table->SetStatusBarText("");
                SetRoundState(PLAY_ROUND_WAITING_TO_FINISH);
            }
            return;
        case PLAY_ROUND_WAITING_TO_FINISH:
            WaitingToFinish();
            return;
        default:
            TakeAllTricksTick(cur);
            return;
    }
}

void Playing::WaitingToFinish() {
    PlayingState* ps = GetState();
    const int n = NumPlayers();
    if (m_cards->AnimIsOn()) return;
    for (int s = 0; s < n; s++) {
        DavavePlayerCardGroups* g = m_table->GetPlayerGroups(s);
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
    if (ps->leader >= 0 && ps->leader < n && ps->players[ps->leader].claim == 1) {
        winner = ps->leader;
    } else {
        CardBasic led, best;
        if (TrickLead(m_table, n, ps->leader, &led, &best)) {
            for (int s = 0; s < n; s++) {
                CardGroup* pile = &m_table->GetPlayerGroups(s)->play;
                if (pile->GetNumCards() && pile->GetCard(0)->suit == best.suit && pile->GetCard(0)->rank == best.rank) {
                    winner = s;
                }
            }
        }
    }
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

void Playing::IncomingNeedCardPlayedMsgFromServer(const GsMsgNeedCardPlayed* msg) {
    const GameServerVars* v = m_table->GetVars();
    if (!v || !msg) return;
    const int seat = msg->player;
    if (seat < 0 || seat >= v->num_players) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad player %d.", seat);
        return;
    }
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
        if (m_table->GetClientState() == TABLE_CLIENT_PASSING) {
            GameClient* client = m_table->HasGameClient(seat) ? m_table->GetGameClient(seat) : nullptr;
            if (!client) {
                DebugGameError(Name(), __PRETTY_FUNCTION__, "No game client for player %d.", seat);
            } else {
                client->SendMessageToGameServer(GS_MSG_CLIENT_NEED_CARDS_PASSED, nullptr, 0);
            }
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
    if (!same) {
        m_table->FinishAnyAnimations();
        same = hand->IsSameAsCardBasicGroup(msg->hand, msg->hand_num, 1);
    }
    if (!same) {
        Davave_FillCardGroupFromBasicCards(hand, msg->hand, msg->hand_num, seat == m_table->GetLocalPlayer());
        ps->players[seat].card = {-1, -1};
        m_table->GetPlayerGroups(seat)->play.RemoveAllCards();
    }
    if (ps->players[seat].card.rank < 0) {
        DebugGameNote(0, Name(), __PRETTY_FUNCTION__, "P%d has not played yet.", seat);
        return;
    }
    GsMsgClientPlayCard again = {ps->round, (EngInt8)seat, ps->players[seat].card};
    GameClient* client = m_table->HasGameClient(seat) ? m_table->GetGameClient(seat) : nullptr;
    if (client) client->SendMessageToGameServer(GS_MSG_CLIENT_PLAY_CARD, &again, sizeof(again));
}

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
