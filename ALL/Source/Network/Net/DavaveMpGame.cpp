// DavaveMpGame.cpp: the glue of one running network game between the network game control and the table.
#include "DavaveMpGame.h"

#include <cstring>

#include "DavaveMp.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "GameServerMessages.h"
#include "MpGameVars.h"

// Joins one running network game to the table: it takes a snapshot of seats and settings from the
// control once, then passes messages both ways. The constructor registers the object with the
// control as its message handler, so incoming traffic enters through the static callback and is
// sorted by id into chat, control messages and table messages. Outgoing messages go straight to
// the control. The local and server seat numbers decide whether this machine counts as the host,
// and a host change moves only the server seat. Tick watches the connection and needs repeated
// calls to notice a reconnect.
DavaveMpGame::DavaveMpGame(DavaveMp* mp, MpPreGameControl* control, const PreMpGameVars* vars)
    : m_mp(mp), m_control(control), m_game_type(0), m_host_lost(0) {
    DebugAssertAlt(mp != nullptr, __PRETTY_FUNCTION__, "No hearts mp.");
    DebugAssertAlt(control != nullptr, __PRETTY_FUNCTION__, "No cc.");
    // These values mean "not set up" and stay in place when control is null, which is how the
    // getters and senders know to refuse. Seats and the computer count use -1 because 0 is a valid
    // answer for them; the player count uses 0.
    m_local_player = -1;
    m_server_player = -1;
    m_num_players = 0;
    m_num_comp_players = -1;
    memset(m_infos, 0, sizeof(m_infos));
    memset(&m_vars, 0, sizeof(m_vars));
    if (!control) return;
    DebugAssertAlt(control->GetLocalPlayer() >= 0 && control->GetLocalPlayer() < control->GetNumPlayers(),
                   __PRETTY_FUNCTION__, "Bad local player num.");
    control->SetupUserMessageCallbacks(&DavaveMpGame::MessagesCB_Static, &DavaveMpGame::MessageName_Static, this);
    m_local_player = control->GetLocalPlayer();
    m_server_player = control->GetHostPlayer();
    // Capped to the size of m_infos, since the loop below and the seat checks in the getters index
    // that array up to m_num_players.
    m_num_players = control->GetNumPlayers() > MPPG_MAX_SEATS ? MPPG_MAX_SEATS : control->GetNumPlayers();
    m_game_type = control->GetGameType();
    const char pg = m_game_type == MPPG_GAME_COMPETITIVE || m_game_type == MPPG_GAME_CASUAL;
    for (int s = 0; s < m_num_players; s++) {
        const MpPgPlayerDetails* d = control->GetPlayerDetails((char)s);
        // A seat without details keeps its zeroed record, so its name reads as an empty string and
        // its user id as 0.
        if (!d) continue;
        MpPgPlayerInfo* info = &m_infos[s];
        info->user_id = d->user_id;
        if (!d->user_id) DebugGameError(Name(), __PRETTY_FUNCTION__, pg ? "User id is %u (pg)." : "User id is %u.", 0u);
        EngSafeStrcpy(info->name, d->name, sizeof(info->name));
        EngSafeStrcpy(info->country, d->country, sizeof(info->country));
        info->platform = (EngUInt8)d->platform;
    }
    if (vars) m_vars = *vars;
    // The computer seats for n people: count n of the counts that follow the rules, as the pre-game screen sets it.
    const EngInt8* counts = (const EngInt8*)(m_vars.game_vars + offsetof(MpGameVars, num_comp_players));
    // The table is indexed by the number of people, not by seat: with 3 people counts[3] is read.
    // A number of people outside the table gives no computer seats, and a negative entry is raised
    // to 0 below, because -1 would read as not set up.
    const int comp = m_num_players >= 1 && m_num_players < MP_GAME_VARS_NUM_COUNTS ? counts[m_num_players] : 0;
    m_num_comp_players = comp < 0 ? 0 : comp;
}

DavaveMpGame::~DavaveMpGame() {
    // The control holds a plain pointer to this object as callback context, so it must be cleared
    // before the object goes. The control therefore has to outlive this object.
    if (m_control) m_control->SetupUserMessageCallbacks(nullptr, nullptr, nullptr);
    DebugGameInfo(Name(), "~DavaveMpGame");
}

const char* DavaveMpGame::Name() const {
    return m_mp ? m_mp->GameName() : "Davave";
}

char DavaveMpGame::IsServer() const {
    if (m_local_player < 0) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Not setup.");
        return 0;
    }
    // Compares against the stored server seat, so the answer changes as soon as
    // SetServerPlayerNumber succeeds.
    return m_local_player == m_server_player;
}

int DavaveMpGame::GetNumPlayers() const {
    if (m_num_players > 0) return m_num_players;
    DebugGameError(Name(), __PRETTY_FUNCTION__, "Not setup.");
    return 0;
}

int DavaveMpGame::GetNumCompPlayers() const {
    if (m_num_comp_players >= 0) return m_num_comp_players;
    DebugGameError(Name(), __PRETTY_FUNCTION__, "Not setup.");
    return 0;
}

int DavaveMpGame::GetLocalPlayerNumber() const {
    if (m_local_player >= 0) return m_local_player;
    DebugGameError(Name(), __PRETTY_FUNCTION__, "Not setup.");
    return 0;
}

int DavaveMpGame::GetServerPlayerNumber() const {
    if (m_server_player >= 0) return m_server_player;
    DebugGameError(Name(), __PRETTY_FUNCTION__, "Not setup.");
    return 0;
}

void DavaveMpGame::Tick() {
    if (!m_control || !m_mp || m_local_player < 0 || m_local_player == m_server_player) {
        // The host has no connection to itself to watch. Clearing the flag keeps a loss noted
        // earlier, as a player, from counting as a reconnect later.
        m_host_lost = 0;
        return;
    }
    const char lost = m_control->IsLocalDisconnected();
    // Not after the host was given up: a host change brings the state along with it.
    const int host = m_control->GetHostPlayer();
    // Fires on the change from lost to connected only: lost at one tick and back at the next gives
    // one request, and further connected ticks give none. The control's host must still be the
    // seat stored here, and must not have left.
    if (m_host_lost && !lost && host == m_server_player && !m_control->HasPlayerLeft((char)host)) {
        m_mp->LocalSeatReconnected();
    }
    m_host_lost = lost;
}

char DavaveMpGame::SetServerPlayerNumber(int seat) {
    if (!m_control) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // Only replaces a seat the constructor has already set; it can't serve as a first setup.
    if (m_server_player < 0) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Not already setup.");
        return 0;
    }
    if (seat < 0 || seat >= m_control->GetNumPlayers()) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad pl %d (%d)", seat, m_control->GetNumPlayers());
        return 0;
    }
    m_server_player = seat;
    return 1;
}

const MpPgPlayerInfo* DavaveMpGame::GetPlayerDetails(int seat) const {
    if (m_num_players <= 0) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Not setup.");
        return nullptr;
    }
    if (seat < 0 || seat >= m_num_players) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad player num %d (%d).", seat, m_num_players);
        return nullptr;
    }
    // Points into this object's own copy, so it stays valid only as long as the object does. The
    // copy isn't refreshed when somebody leaves; HasHumanPlayerLeft asks the control for that.
    return &m_infos[seat];
}

char DavaveMpGame::HasHumanPlayerLeft(int seat) const {
    if (!m_control || m_num_players <= 0) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Not setup.");
        return 0;
    }
    if (seat < 0 || seat >= m_num_players) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Bad pnum %d (%d).", seat, m_num_players);
        return 0;
    }
    // The control's count is read afresh here, as only seats it knows belong to people.
    if (seat >= m_control->GetNumPlayers()) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Player %d is not human.", seat);
        return 0;
    }
    return m_control->HasPlayerLeft((char)seat);
}

char DavaveMpGame::SendMessageToServer(EngUInt8 id, const void* data, EngUInt32 length) {
    if (!m_control || m_local_player < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_control->MessagesSendMessageToServer(id, data, length, 0)) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Could not send msg %s to server.", GameServer_GetMessageID(id));
        return 0;
    }
    return 1;
}

char DavaveMpGame::SendMessageToOtherPlayer(int seat, EngUInt8 id, const void* data, EngUInt32 length) {
    if (!m_control || m_local_player < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (seat < 0 || seat >= MPPG_MAX_SEATS) return 0;
    const MpPgPlayerDetails* d = m_control->GetPlayerDetails((char)seat);
    // A seat out of range or without details fails without a log line; only a send the control
    // refuses is logged.
    if (!d) return 0;
    if (!m_control->MessagesSendMessageFromServerToPlayer((char)seat, id, data, length)) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Could not send msg %s to player %d (%s:%u).",
                       GameServer_GetMessageID(id), seat, d->name, (unsigned)d->pid);
        return 0;
    }
    return 1;
}

char DavaveMpGame::MessagesCB_Static(char for_server, MpPgMessageType type, const MpPgMessageInfo* info, void* ctx) {
    return ctx ? ((DavaveMpGame*)ctx)->MessagesCB(for_server, type, info) : 0;
}

const char* DavaveMpGame::MessageName_Static(EngUInt8 id, void*) {
    return GameServer_GetMessageID(id);
}

char DavaveMpGame::MessagesCB(char for_server, MpPgMessageType type, const MpPgMessageInfo* info) {
    // Only plain messages with an info record go further, so UserMessagesCB can rely on the fields
    // having been unpacked.
    if (type != MPPG_MESSAGE || !info) {
        DebugGameError(Name(), __PRETTY_FUNCTION__, "Unexpected message type %d.", (int)type);
        return 0;
    }
    return UserMessagesCB(for_server, info->player, info->id, info->data, info->length);
}

char DavaveMpGame::UserMessagesCB(char for_server, char sender, EngUInt8 id, const void* data, EngUInt32 length) {
    if (!m_control) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // Chat is tested before the control ids, so it reaches the control even after the game is over
    // and never triggers the return to the menus.
    if (id == MPPG_CHAT_S) return m_control->ProcessServerChatMessage(sender, data, length);
    if (id == MPPG_CHAT_C) return m_control->ProcessClientIncomingChatMessage(data, length);
    if (id >= MPPG_FIRST_CONTROL_ID) {
        // Once the table's game is over, a control message is taken as the sign that others are
        // back at the pre-game screen. The message itself is used up here and not passed on;
        // during play it goes to the control instead.
        if (m_mp && m_mp->IsTableGameOver()) {
            DebugGameInfo(Name(), "%s: Got Pre game message %d from player %d - returning to pre game screen soon.",
                          __PRETTY_FUNCTION__, (int)id, (int)sender);
            m_mp->ReturnToMenusSoon();
            return 1;
        }
        DebugGameNote(2, Name(), __PRETTY_FUNCTION__, "%s: Unexpected PreMpGame message %d from player %d.",
                      Name(), (int)id, (int)sender);
        return m_control->ProcessIncomingMessageWhilePlaying(for_server, sender, id, data, length);
    }
    if (!m_mp) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    // The table takes a signed length. 0x7fffffff is the largest that fits; 0x80000000 would turn
    // negative in the casts below, so it is refused.
    if (length > 0x7fffffffu) return 0;
    // The sender's seat goes along only on the way to the server; a message for the local client
    // comes from the host, so no seat is passed.
    if (for_server) return m_mp->IncomingMessageFromClientForServer(sender, id, data, (int)length);
    return m_mp->IncomingMessageFromServerForLocalClient(id, data, (int)length);
}
