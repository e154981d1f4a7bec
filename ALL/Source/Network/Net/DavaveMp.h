// DavaveMp.h: the table's network front, for the whole run: starts and stops a network game's glue, carries the
// table's game messages to the network and back, answers the table's questions about the seats, tells the
// pre-game screen of the end of play, and returns a finished game to the menus once the others have gone back.
#pragma once

#include "DavaveMpGame.h"
#include "DavaveMpLink.h"
#include "GameTableLink.h"

class GameClient;
class GameServer;

enum { DAVAVE_MP_RETURN_NONE = 0, DAVAVE_MP_RETURN_ARMED = 1, DAVAVE_MP_RETURN_DUE = 2 };

class DavaveMp {
public:
    explicit DavaveMp(const DavaveMpTableLink* table);
    ~DavaveMp();
    DavaveMp(const DavaveMp&) = delete;
    DavaveMp& operator=(const DavaveMp&) = delete;

    const char* GameName() const { return m_table.game_name ? m_table.game_name : "Davave"; }
    char CreateGraphics() { return 1; }
    void DestroyGraphics() {}
    void Render() {}
    // The pre-game screen's side (null takes it away).
    void SetPreGameLink(const DavaveMpPreGameLink* link);

    // Play starts (the pre-game screen's start) and stops (back from a game).
    char SetupAndStartGame(MpPreGameControl* control);
    void StopGame();
    void Tick();
    // The local seat's connection to the host is back: its game client asks for the game's state again.
    void LocalSeatReconnected();
    void GameIsOver();
    void GameFinished(int value);
    void ReturnToMenusSoon();
    void LocalPlayerLeaving(MpPgPlayerLeftReason reason);
    // Run by the control on each pass while it keeps the machine going for a last notice; the table has nothing to
    // do meanwhile (context: this front).
    static void EndGameDelayForMessagesTickCB_Static(MpPreGameControl* control, void* context);
    int GetReturnState() const { return m_return_state; }

    // Messages.
    char SendMessageToServer(EngUInt8 id, const void* data, EngUInt32 length);
    char SendMessageToClient(int seat, EngUInt8 id, const void* data, EngUInt32 length);
    char IncomingMessageFromClientForServer(int seat, EngUInt8 id, const void* data, int length);
    char IncomingMessageFromServerForLocalClient(EngUInt8 id, const void* data, int length);
    char SendChatTextToAllPlayers(char system, const char* text);

    // The table's questions, answered by the running game.
    DavaveMpGame* GetMpGame() const { return m_game; }
    char IsGameRunning() const { return m_game != nullptr; }
    int GetNumPlayers() const;
    int GetNumCompPlayers() const;
    const GamePlayers* GetCompPlayers() const;
    const GameRules* GetRules() const;
    int GetLocalPlayerNumber() const;
    char HasHumanPlayerLeft(int seat) const;
    const MpPgPlayerInfo* GetPlayersDetails(int seat) const;
    const PreMpGameVars* GetPreMpGameVars() const;
    char IsServer() const;
    MpPreGameControl* GetMpPreGameControl(char null_allowed) const;
    char IsTableGameOver() const;

    // The seats of the running game at this machine: the host makes the game server with every seat (the people
    // by name and user id, the computer seats after them) and the clients of its own and the computer seats; a
    // player's machine the client of its own seat. The caller owns what was made, also after a failure. With
    // use_seed every deal shuffles from the seed (tests). StartTableSeats then deals (host) and has every client
    // ask for the state.
    char SetupTableSeats(const GameRules* rules, const GameTableLink* link, char use_seed, EngUInt32 seed,
                         GameServer** server, GameClient* clients[GS_MAX_PLAYERS]);
    static char StartTableSeats(GameServer* server, GameClient* clients[GS_MAX_PLAYERS]);
    // This machine becomes the host's: a game server from the local seat's state, with the clients of the
    // computer seats made here; the departed host's seat stays a person's until it is taken over.
    char TakeOverServer(const GameRules* rules, const GameTableLink* link, const GameServerVars* state,
                        GameServer** server, GameClient* clients[GS_MAX_PLAYERS]);

    // A person has left during play (the control's take-over): a departed host's server moves to the new host, and
    // the host's computer plays the seat from now on. line receives "The computer will play for %s.". 1 when done
    // or nothing was to be done.
    char TakeOverPlayer(int seat, MpPgPlayerLeftReason reason, char* line, int line_size);

private:
    char NoGame(const char* function) const;

    DavaveMpTableLink m_table;
    DavaveMpPreGameLink m_pre_game;
    char m_has_pre_game;
    DavaveMpGame* m_game;
    int m_return_state;
    double m_return_time;
};
