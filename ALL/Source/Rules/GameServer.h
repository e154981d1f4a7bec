// GameServer.h: the authority of one game: seats, deal, passing, tricks, scoring and its messages.
#pragma once

#include "EngMutex.h"
#include "GameServerMessages.h"
#include "GameTableLink.h"
#include "Rules.h"

class GameServer {
public:
    // The rules record stays the caller's and must outlive the server: the game hub hands it the rules in force.
    GameServer(const GameRules* rules, const GameTableLink* table);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Seats and the game (GameServer.cpp).
    char Setup(EngInt8 num_players, EngInt8 local_player);
    char SetupPlayer(EngInt8 seat, char network, const char* name, EngUInt16 user_id, char mode);
    void SetupPlayersPlayingStyles(EngInt8 seat);
    char NewGame();
    char Tick();
    char IsReadyForPassing(int* counter);
    char ReadyToStartNextNewHand(char complain);
    char UpdateFromVars(const GameServerVars* vars);
    // A saved game's state taken whole, checked first; the table restores the clients' copies itself.
    char RestoreSavedVars(const GameServerVars* vars);
    void TellAllClientsToUpdateTheirServerVars();
    char TakeOverFromDisconnectedPlayer(EngInt8 seat);
    char IsPlayerWinning(EngInt8 seat) const;
    char IsPlayerLosing(EngInt8 seat) const;
    void SortPlayersHand(EngInt8 seat);

    // Messages (GameServerMessages.cpp).
    char SendMessageToGameClient(int seat, int id, const void* data, int size);
    char SendMessageToAllGameClients(int id, const void* data, int size);
    char SendGameServerVarsToClient(int seat, int request, char forced);
    char IncomingMessageFromGameClient(int seat, int id, const void* data, int size);
    // The entry for messages that arrived over the network: only a seat of a person at another machine
    // may speak for itself this way.
    char IncomingMessageFromRemoteGameClient(int seat, int id, const void* data, int size);

    // Play (GameServerPlay.cpp and GameServerTricks.cpp).
    char IncomingPassCardsFromClient(int seat, const GsMsgClientsCardsToPass* msg);
    char MovePassedCardsAround();
    void InitPlayingVars();
    char IncomingClientPlayCardMsg(int seat, const GsMsgClientPlayCard* msg);
    char PlayGotCard(const GsMsgClientPlayCard* msg);
    char PlayRoundDone();
    char PlayCheckIfLeaderCanTakeRemainingTricks();
    char PlayGotTookAllTricksMsg(int seat);
    char PlayHandDone();
    char IncomingClientShootTypeMsg(int seat, const GsMsgClientShootType* msg);
    char PlayGotShootType(const GsMsgClientShootType* msg);
    char PlayDoHandDone();
    EngInt8 CheckForBurnerIfAny() const;
    char CheckGameOver();
    char PlayClientNeedsCardsPassed(int seat);
    char PlayClientNeedsReadyToPlay(int seat);
    char PassUnfreeze(int progress);
    char PlayUnfreeze(int progress);
    int GetScoreValueOfCard(const CardBasic* card) const;
    // Whether a card may be played now by the seat, from the seat's hand before the play.
    char IsCardLegalForPlayer(int seat, const CardBasic* card, const char** reason) const;

    const GameServerVars* GetVars() const { return &m_vars; }
    EngInt8 GetLocalPlayer() const { return m_local_player; }

    // Test seam: with use_seed every deal shuffles from seed plus the number of deals made so far, so
    // a game's deals repeat exactly; without it every deal draws a fresh seed from the random device.
    void SetDealSeed(char use_seed, EngUInt32 seed);
    // Test seam: the state as a test arranges it.
    GameServerVars* GetVarsForTest() { return &m_vars; }

private:
    // GameServer.cpp
    void SetupForNewHand();
    void SetupForNewDeal();
    void SortHandsInDeck();
    char FillHandsFromDeal();
    int ComputeProgress();
    void RunWatchdog(int progress);
    void TryToUnfreezeGame(int progress);
    void DealingUnfreeze(int progress);
    void NextHandUnfreeze(int progress);
    const GameRules* Rules() const;
    // Sends a copy of the whole state in network order to one seat, or to all with seat -1.
    char SendVarsCopy(int seat, int id);
    // Sends a copy already taken: turned to network order in place, then its serialised bytes.
    char SendTakenVarsCopy(int seat, int id, const GameServerVars* copy);

    // GameServerPlay.cpp
    // Every hand holds hand_cards and every pass, play and win pile is empty.
    char CheckHandsAndEmptyPiles(int hand_cards, const char* signature) const;
    char CheckPilesForPassing(const char* signature);
    char FindWinner(EngInt8* winner) const;
    char ClaimRemainingTricks();
    void ClearTrickForNext();
    void ScoreHand();
    // To one seat, or to every seat with seat -1.
    char SendToOneOrAll(int seat, int id, const void* data, int size);
    void SendCardPlayed(int seat);
    void SendReadyToPlay(int seat);
    char SendPassChoice(int to_seat, int of_seat);

    const GameRules* m_rules;
    const GameTableLink* m_table;
    GameServerVars m_vars;
    EngInt8 m_local_player;
    EngMutex m_lock;
    EngUInt32 m_last_progress;
    double m_watchdog_deadline;
    char m_use_deal_seed;
    EngUInt32 m_deal_seed;
    EngUInt32 m_deals_made;
};

// Sorts a hand: hearts, spades, diamonds, clubs, each from the ace down.
void GameServer_SortHand(CardBasic* hand, int num);
void GameServer_PutAllPassedCardsBackIntoPlayersHands(GameServerVars* vars);
char GameServer_PutAllPlayedCardsBackIntoPlayersHands(GameServerVars* vars);
