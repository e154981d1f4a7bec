// Passing.h: the table's side of the pass before each hand: the person's choice with the mouse, the computer seats'
// choices, the passed cards travelling to their receivers and the hands put back in order.
#pragma once

#include "DavaveState.h"
#include "GameServerMessages.h"

class Game;
class Cards;
class Davave;
class Card;
class CardGroup;

class Passing {
public:
    Passing(Game* game, Davave* table);
    Passing(const Passing&) = delete;
    Passing& operator=(const Passing&) = delete;

    void Init();
    // One frame; 1 once the pass is done.
    char Tick();
    char MouseButtonPressed(int button, char down, char touch);
    void MoveMouse();
    char KeyDown(int key) { return 0; }
    void CancelHoverCardSelect();
    char LocalPlayerTimedOut(char reset);
    void SetTimes(int seat);
    void UpdateTimeVars();
    void IncomingNeedCardsPassedMsgFromServer(const GsMsgNeedCardsPassed* msg);
    // After a saved game was taken up: the person's choice made to agree with the pass pile it shows, so that a
    // game saved where they disagreed can still be passed.
    void MendLocalPassAfterLoad();
    // Sends the seat's first count chosen cards to the server; 0 if one is missing or there is no client.
    char SendPass(int seat, int count);

    // Shared with the playing phase: lifting the card under the cursor and the hand's re-layout.
    void SelectCardUnderMouse();
    void ExtrudeCardFromHand(Card* card, Vector3d* rest);
    void RestoreExtrudedCardPos(Card* card, const Vector3d* pos);
    void RearrageHand(int slot);
    void DoneRearragingHand(int slot);
    static void PassingRearrageHand(int slot, void* table);
    static void DoneRearragingHand_Static(int slot, void* passing);

    PassingState* GetState() const;
    // The seat's chosen cards to pass, where a computer's decider writes them.
    CardBasic* GetChosenCards(int seat);

private:
    char PassCardToDiscardPile(int seat);
    char MovePassedCardBackToHand(int seat);
    char PassCardFromDiscardPileToHandOrPassRecPile(int seat);
    char DoMoveLocalPlayersCardToDiscardPile();
    void GetSortedCardListForPlayer(int seat);
    void SetPlayersHandFromSortedCardList(int seat);
    char SortHands();
    void SelectingCardsPlayerTick(int seat);
    void PassingCardsPlayerTick(int seat);
    void LocalChoosingTick();
    void ComputerChoosingTick(int seat);
    void MirrorChoosingTick(int seat);
    char SlotIdle(int seat) const;
    int CardsToPass() const;
    char IsPersonHere(int seat) const;
    char HasClient(int seat) const;
    const char* Name() const;

    Game* m_game;
    Cards* m_cards;
    Davave* m_table;
    float m_speed_to_pile_min, m_speed_to_pile_max;
    float m_speed_travel_min, m_speed_travel_max;
    float m_speed_relayout, m_speed_insert, m_speed_swap;
    double m_start[DAVAVE_MAX_SEATS];
    double m_think[DAVAVE_MAX_SEATS];
    double m_move[DAVAVE_MAX_SEATS];
    double m_travel[DAVAVE_MAX_SEATS];
    double m_arrival[DAVAVE_MAX_SEATS];
    double m_timeout_start;
    double m_log_timers[DAVAVE_MAX_SEATS][4];
};
