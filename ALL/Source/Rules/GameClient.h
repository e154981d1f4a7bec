// GameClient.h: one seat's view of the game: its copy of the state, its requests and its message queue.
#pragma once

#include "EngMutex.h"
#include "GameServerMessages.h"
#include "GameTableLink.h"
#include "Rules.h"

class EngLinkedList;

class GameClient {
public:
    // The rules record and the game's log name stay the caller's and must outlive the client.
    GameClient(const GameRules* rules, const char* game_name, const GameTableLink* table, EngInt8 seat);
    ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    void Setup();
    void JustTakenOverMpPlayer();
    char SendMessageToGameServer(int id, const void* data, int size);
    char DealingDone();
    char IsReadyForDealing();
    void NeedToUpdateVarsFromServerSoon(EngInt8 reason, char only_if_unset);
    void ResetLastReceivedServerVarsTime() { m_last_received = 0; }
    void UpdatePlayerTypesInServerVars();
    char IncomingMessageFromGameServer(int id, const void* data, int size, char forced);
    // 0 before set-up or while the state is awaited, 2 when a queued message was replayed, else 1.
    int Tick();
    char AddMessageToQueue(int id, const void* data, int size);
    // The payload of the oldest queued message (the caller frees it with EngFree), its id and size; null
    // for a message without payload, and null with id 0 when nothing could be taken.
    void* TakeMessageOffQueue(int* id, int* size);
    int GetQueueLength() const;
    static const char* GetMessageID(int id);

    // The table's legality test for this seat, from the hand the table shows and this copy's trick.
    char CanPlayCard(const CardBasic* hand, int hand_num, const CardBasic* card, const char** reason) const;

    const char* GetLogName() const { return m_log_name; }
    char IsSetup() const { return m_setup; }
    const GameServerVars* GetVars() const { return &m_vars; }
    GameServerVars* GetVarsForEdit() { return &m_vars; }

private:
    // The checks every received state passes, a state message or a hand's end: set up, the same network version,
    // the record's own check, and this seat listed. 1 when the state may be taken; otherwise *result is what the
    // message handler gives (1 when the table was told of other versions or the state waits in the queue until
    // this seat is listed, 0 when it was refused).
    char ReceivedStateOk(int id, const void* data, int size, const GameServerVars* incoming, char* result);
    char IncomingServerVars(int id, const void* data, int size);
    char TakeHandDone(int id, const void* data, int size);
    char TakeShootType(const GsMsgClientShootType* msg);
    char CheckTrickSeats(const GameServerPlayingVars* play);
    void RequestVars(EngInt8 reason);
    // The seat's cards as this copy knows them: its hand, or while the deal is still in the deck, the cards
    // the deal gives it.
    int GetSeatsCards(int seat, CardBasic* out) const;
    int LocalSeat() const;
    int ClientState() const;

    const GameRules* m_rules;
    const char* m_game_name;
    const GameTableLink* m_table;
    EngInt8 m_seat;
    char m_log_name[64];
    char m_setup;
    GameServerVars m_vars;
    EngMutex* m_lock;
    EngLinkedList* m_queue;
    char m_update_soon;
    EngInt8 m_update_reason;
    double m_last_send;
    double m_last_received;
    int m_state_requeues;
};

// The status line at the end of a game for the person at local_seat; 0 with a logged error when the state
// names no winner.
char GameClientGetGameOverText(const GameServerVars* vars, int local_seat, char* out, int size);
