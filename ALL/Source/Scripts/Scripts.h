// Scripts.h: the table's computer-player decisions: asking the script files for the cards to pass, the card
// to play and the moon choice, checking their answers and falling back on a legal one.
#pragma once

#include "GameServerVars.h"
#include "Rules.h"
#include "ScriptsTableLink.h"

enum {
    SCRIPTS_DECISION_NONE = 0,
    SCRIPTS_DECISION_PASS = 1,
    SCRIPTS_DECISION_PLAY = 2,
    SCRIPTS_DECISION_MOON = 3
};

class Scripts {
public:
    // The rules in force (the table's) and the table's services; both must outlive the object.
    Scripts(const GameRules* rules, const ScriptsTableLink* table);
    Scripts(const Scripts&) = delete;
    Scripts& operator=(const Scripts&) = delete;

    void Tick() {}

    // Decision 1: fills the seat's chosen cards to pass; 1 when they are filled. Unless forced, a seat asked
    // less than the pass interval ago is not asked again.
    char CalcCardsToPass(int seat, char forced);
    // Decision 2: fills the seat's chosen card with a legal card of its hand; 1 when it is filled. Unless
    // forced, the script is not asked again within 0.5 s for the same seat and hand.
    char GetCardToPlay(int seat, char forced);
    // Decision 3: the moon choice of a shooter under "Ask": 0 old moon, 1 new moon; 0 when no answer came.
    EngInt8 GetComputerShootType(int seat);
    // Runs the file of the running decision; releases the decision owner.
    char CallLuaScript();

    // What the registered functions read.
    const ScriptsTableLink* GetTable() const { return m_table; }
    const GameServerVars* GetVars() const;
    const GameRules* GetRules() const { return m_rules; }
    int GetDecision() const { return m_what; }
    int GetDecisionSeat() const { return m_seat; }
    void SetGotPlayCard() { m_got_play_card = 1; }
    // The seat's hand group as the table shows it; the count.
    int GetHand(int seat, CardBasic* out) const;

private:
    char TakeOwner(const char* busy_note);
    void FallBackToPass(int seat, int num);
    void FallBackToPlay(int seat, const CardBasic* hand, int hand_num);
    char CheckPassChoice(int seat, int num) const;
    char CheckPlayChoice(int seat, const CardBasic* hand, int hand_num) const;

    const GameRules* m_rules;
    const ScriptsTableLink* m_table;
    double m_pass_request_time[GS_MAX_PLAYERS];
    double m_play_request_time[GS_MAX_PLAYERS];
    EngUInt8 m_play_hand_cards[GS_MAX_PLAYERS];
    EngInt8 m_last_play_seat;
    int m_what;
    int m_seat;
    EngUInt8 m_got_play_card;
};
