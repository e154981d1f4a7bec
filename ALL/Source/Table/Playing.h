// Playing.h: the table's side of the tricks of one hand: whose turn it is, which card the person may play, the
// computer seats' choices and timing, claims, the end of each trick and of the hand with the moon and the scores.
#pragma once

#include "DavaveState.h"
#include "GameServerMessages.h"

class Game;
class Cards;
class Davave;
class Card;
class CardGroup;
class MWin;

enum {
    PLAY_STATE_NOT_SET = 0,
    PLAY_STATE_AT_ROUND_START = 1,
    PLAY_STATE_WAITING_TO_START_ROUND = 2,
    PLAY_STATE_DOING_ROUND = 3,
    PLAY_STATE_AT_ROUND_END = 4,
    PLAY_STATE_DONE = 5
};

enum {
    PLAY_ROUND_NOT_SET = 0,
    PLAY_ROUND_STARTING = 1,
    PLAY_ROUND_TAKE_ALL_TRICKS_SETUP = 2,
    PLAY_ROUND_TURNING_OVER_HANDS = 3,
    PLAY_ROUND_TURNING_OVER_HANDS_2 = 4,
    PLAY_ROUND_MOVING_ALL_REMAINING_CARDS = 5,
    PLAY_ROUND_MOVING_ALL_REMAINING_CARDS_2 = 6,
    PLAY_ROUND_WAITING_FOR_ALL_REMAINING_CARDS = 7,
    PLAY_ROUND_MOVING_FINAL_REMAINING_CARDS = 8,
    PLAY_ROUND_SELECTING_CARD_TO_PLAY = 9,
    PLAY_ROUND_WAIT_FOR_LOCAL_CARD_TO_PLAY_FROM_SERVER = 10,
    PLAY_ROUND_WAIT_FOR_OPP_CARD_TO_PLAY_FROM_SERVER = 11,
    PLAY_ROUND_MOVING_CARD_TO_RUN_PILE = 12,
    PLAY_ROUND_WAITING_FOR_CARD_TO_MOVE = 13,
    PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED = 14,
    PLAY_ROUND_WAITING_TO_FINISH = 15
};

enum {
    PLAY_END_NOT_SET = 0,
    PLAY_END_STARTING = 1,
    PLAY_END_WAIT_BEFORE_MOVING_CARDS_TO_WINNERS_PILE = 2,
    PLAY_END_HOLDER_BEFORE_START_NEW_ROUND = 3,
    PLAY_END_WAIT_BEFORE_STARTING_NEW_ROUND = 4,
    PLAY_END_SHOWING_NO_POINT_CARDS_LEFT_MSG = 5,
    PLAY_END_MOVING_CARDS_AS_NO_POINT_CARDS_LEFT = 6,
    PLAY_END_CHECK_SHOOT_TYPE = 7,
    PLAY_END_SHOW_SHOOT_POPUP = 8,
    PLAY_END_WAIT_FOR_SHOOT_POPUP = 9,
    PLAY_END_SHOW_SHOOT_MESSAGE = 10,
    PLAY_END_GOT_SHOOT_TYPE = 11,
    PLAY_END_WAIT_FOR_SERVER_TO_GET_SHOOT_TYPE = 12,
    PLAY_END_HAND_DONE = 13,
    PLAY_END_WAIT_FOR_USER_CLICK = 14,
    PLAY_END_WAIT_FOR_SCORES_TO_FADE_OUT = 15,
    PLAY_END_WAIT_FOR_CARDS_TO_BE_IN_DECK = 16,
    PLAY_END_HOLDER_BEFORE_COMPLETE = 17,
    PLAY_END_COMPLETE = 18
};

const char* Playing_GetStateStr(int state);
const char* Playing_GetRoundStateStr(int state);
const char* Playing_GetRoundEndStateStr(int state);

class Playing {
public:
    Playing(Game* game, Davave* table);
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;

    void Init(char flag);
    // One frame; 1 once the hand's play is done.
    char Tick();
    char MouseButtonPressed(int button, char down, char touch);
    void MoveMouse(char flag);
    char KeyDown(int key) { return 0; }
    // Whether the seat (-1 the person here) may play the hand card at index; a refusal's reason goes to the table's
    // message hook when asked.
    char CanPlayCard(int index, char show_message, int seat);
    char LocalPlayerTimedOut(char reset);
    void SetTimes(int seat);
    void UpdateTimeVars();
    void SetState(int state);
    void SetRoundState(int state);
    void SetEndRoundState(int state);
    void IncomingNeedCardPlayedMsgFromServer(const GsMsgNeedCardPlayed* msg);
    void IncomingNeedShootTypeMsgFromServer(int seat);
    char ShouldBeGettingCardPlayedMsg() const { return 1; }
    // The claim has been answered or the trick has ended: the server's repeated question needs an answer.
    char IsAtEnd() const;

    void AfterShowShootPopupCB(char result);
    static void AfterShowShootPopupCB_Static(MWin* mwin, char result, void* context);
    void EndRoundDoneMoveCardsCB();
    static void EndRoundDoneMoveCardsCB_Static(int slot, void* playing);

    // Queries.
    const GameServerPlayingVars* GetServerPlayVars();
    EngInt8 GetBurnerIfAny();
    int GetCardScoreValue(const CardBasic* card);
    char DoesCardBreakDavave(const CardBasic* card);
    char AreDavaveBrokenYet(int seat);
    char WillCardWinQSInThisTrick(const CardBasic* card);
    char WillCardWinTheBonusCardInThisTrick(const CardBasic* card);
    char HasQSOrHighAceJustBeenPlayed();

    // Actions.
    char DoPlayLocalPlayersCard();
    char PassCardToPlayPile(int seat);
    void AfterRearrangeHand(int seat);
    void MoveAllCardsToScorePiles();
    void MoveAllCardsToScorePiles2(int seat);
    void EndRoundMoveCardsCB();
    void GoOnToNextHand();

    PlayingState* GetState() const;
    // The seat's card of the trick, where a computer's decider writes its choice.
    CardBasic* GetChosenCard(int seat);

private:
    void DoingRoundTick();
    void DoingEndRoundTick();
    void SelectingCardToPlay(int cur);
    void TakeAllTricksTick(int cur);
    void WaitingToFinish();
    void MoveHandFaceDownToWinPile(int seat, int to_seat, int slot);
    void ShowShootPopup();
    char IsLeading(int seat) const;
    char SlotIdle(int seat) const;
    int NumPlayers() const;
    const char* Name() const;
    const char* SeatName(int seat) const;

    Game* m_game;
    Cards* m_cards;
    Davave* m_table;
    double m_start[DAVAVE_MAX_SEATS];
    double m_think[DAVAVE_MAX_SEATS];
    double m_drama[DAVAVE_MAX_SEATS];
    double m_stamp[DAVAVE_MAX_SEATS];
    double m_collect_wait;
    double m_next_trick_wait;
    double m_all_times_set;
    double m_moon_msg_end;
    double m_no_points_msg_end;
    double m_timeout_start;
    double m_log_timer;
    char m_claim_sent;
};
