// DavaveMpGame.h: the glue of one running network game: routes the messages the network game control hands the
// game (chat to the control, stray pre-game messages to its in-play handler, the table's game messages to the
// network front) and sends the table's messages; keeps a fixed copy of the seats and the pre-game settings.
#pragma once

#include "MpPgWire.h"
#include "MpPreGameControl.h"
#include "Players.h"
#include "PreMpGameVarsWire.h"
#include "Rules.h"

class DavaveMp;

// A network seat as the table reads it.
struct MpPgPlayerInfo {
    EngUInt16 user_id;
    char name[64];
    char country[3];
    EngUInt8 platform;
};

class DavaveMpGame {
public:
    DavaveMpGame(DavaveMp* mp, MpPreGameControl* control, const PreMpGameVars* vars);
    ~DavaveMpGame();
    DavaveMpGame(const DavaveMpGame&) = delete;
    DavaveMpGame& operator=(const DavaveMpGame&) = delete;

    char IsServer() const;
    int GetNumPlayers() const;
    int GetNumCompPlayers() const;
    int GetLocalPlayerNumber() const;
    int GetServerPlayerNumber() const;
    // Host change: the seat that runs the game server from now on.
    char SetServerPlayerNumber(int seat);
    const MpPgPlayerInfo* GetPlayerDetails(int seat) const;
    const GamePlayers* GetCompPlayers() const { return (const GamePlayers*)m_vars.players; }
    const GameRules* GetRules() const { return (const GameRules*)m_vars.game_vars; }
    const PreMpGameVars* GetPreMpGameVars() const { return &m_vars; }
    char HasHumanPlayerLeft(int seat) const;

    char SendMessageToServer(EngUInt8 id, const void* data, EngUInt32 length);
    char SendMessageToOtherPlayer(int seat, EngUInt8 id, const void* data, EngUInt32 length);

    char MessagesCB(char for_server, MpPgMessageType type, const MpPgMessageInfo* info);
    char UserMessagesCB(char for_server, char sender, EngUInt8 id, const void* data, EngUInt32 length);
    // A player's machine that got its connection to the host back has the table ask for the game's state again:
    // what was under way on the lost connection never arrives.
    void Tick();

private:
    static char MessagesCB_Static(char for_server, MpPgMessageType type, const MpPgMessageInfo* info, void* ctx);
    static const char* MessageName_Static(EngUInt8 id, void* ctx);
    const char* Name() const;

    DavaveMp* m_mp;
    MpPreGameControl* m_control;
    EngUInt8 m_game_type;
    int m_local_player;
    int m_server_player;
    int m_num_players;
    int m_num_comp_players;
    char m_host_lost;  // the local seat's connection to the host was lost at the last tick
    MpPgPlayerInfo m_infos[MPPG_MAX_SEATS];
    PreMpGameVars m_vars;
};
