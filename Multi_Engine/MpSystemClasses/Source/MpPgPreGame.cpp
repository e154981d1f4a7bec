// MpPgPreGame.cpp: the host's side of the network-game messages: the first exchange, details, settings, server
// variables, the Start presses, chat relays, avatar routing and leaves.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngIndexedList.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpPreGameControl.h"

// A message about its sender (its seat byte) is taken only from that seat's own connection.
#define REQUIRE_SENDER(seat, text)                                                                                 \
    do {                                                                                                           \
        if ((seat) != player) {                                                                                    \
            NoteError(__PRETTY_FUNCTION__, text, (int)(seat), (int)player);                                        \
            return 0;                                                                                              \
        }                                                                                                          \
    } while (0)

// Handles on the host what the players send: each message is checked, then answered, passed on to
// one seat or relayed to all. player is the seat the message came in on, while a seat inside the
// message is just a claim, which REQUIRE_SENDER compares with it. A request for details is
// answered from players or passed to the seat concerned, whose answer
// MessagesProcessIncomingPlayerDetailsMessage stores and sends to everyone; clients store it with
// the same method. Chat goes through ProcessServerChatMessage, which writes the sender anew. A
// return of 1 means handled, 0 refused or not sent.
char MpPreGameControl::IncomingMessageForServer(ENetPeer* peer, char player, EngUInt8 id, const void* data,
                                                EngUInt32 length) {
    if (player >= MPPG_MAX_SEATS || player < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (!net_host) {
        NoteError(__PRETTY_FUNCTION__, "No host");
        return 0;
    }
    if (!is_host) {
        NoteError(__PRETTY_FUNCTION__, "Not hosting");
        return 0;
    }
    int8_t b[3] = {0, 0, 0};
    switch (id) {
    // The answer is one byte, the number of players, which ends the client's waiting. A repeated
    // request is simply answered again.
    case MPPG_WANT_INITIAL_MSG_S: {
        Info(debug_messages, "Sending initial message to player %d.", (int)player);
        const EngInt8 n = (EngInt8)num_players;
        return MessagesSendMessageFromServerToPlayer(player, MPPG_INITIAL_MSG_C, &n, 1);
    }
    case MPPG_PLAYER_IN_MENUS_S:
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (pim).");
            return 0;
        }
        // player was range-checked at the top, so being equal to it also makes b[0] a valid index
        // into players.
        REQUIRE_SENDER(b[0], "Player num problem (pim) (%d != %d).");
        Info(debug_messages, "Server> PLAYER_IN_MENUS: pl %d (%d)", (int)b[0], (int)players[(int)b[0]].status);
        // Just a seat in the asked state goes back to none; one whose details have arrived keeps
        // its status.
        if (players[(int)b[0]].status == MPPG_STATUS_ASKED) players[(int)b[0]].status = MPPG_STATUS_NONE;
        return 1;
    case MPPG_WANT_PLAYER_DETAILS_S: {
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (wpd).");
            return 0;
        }
        const int seat = b[0];
        // The sender may ask about another seat, so the number is checked against the table and
        // not against player.
        if (!SeatOk(seat)) {
            NoteError(__PRETTY_FUNCTION__, "Bad player %d (wpd).", seat);
            return 0;
        }
        Info(debug_messages, "Server> Incoming WANT_PLAYER_DETAILS_S for player %d from player %d", seat, (int)player);
        // Without ready details the request goes to the seat itself. If player 3 asks for seat 2,
        // seat 2 is asked, and its answer goes to everyone, player 3 included.
        if (players[seat].status < MPPG_STATUS_READY) {
            Info(debug_messages, "Server> Sending want player details to player %d (as player %d wants them).", seat,
                 (int)player);
            const EngInt8 s = (EngInt8)seat;
            return MessagesSendMessageFromServerToPlayer((char)seat, MPPG_WANT_PLAYER_DETAILS_C, &s, 1);
        }
        UpdateExtraPlayerDetailsOnServer((char)seat);
        EngUInt8 msg[MPPG_DETAILS_MSG_SIZE];
        MpPgDetailsMsgEncode((int8_t)seat, &players[seat], msg);
        Info(debug_messages, "Server> Sending player details [for: %d] back to player %d.", seat, (int)player);
        return MessagesSendMessageFromServerToPlayer(player, MPPG_PLAYER_DETAILS_C, msg, sizeof(msg));
    }
    case MPPG_PLAYER_DETAILS_S: {
        if (setup_done_cb) {
            Info(debug_info, "MPPG> Game has started ok.");
            void (*cb)(char, void*) = setup_done_cb;
            // Cleared before the call, so the callback runs once even if it leads back here. On
            // the host the first details message counts as proof that the game has started; on a
            // client it is the initial message.
            setup_done_cb = nullptr;
            cb(1, setup_done_context);
        }
        int8_t seat = -1;
        MpPgPlayerDetails d;
        // Decoded here for the seat alone, to check the sender; the method called below decodes
        // the data again for storing.
        if (!MpPgDetailsMsgDecode(data, length, &seat, &d)) {
            NoteError(__PRETTY_FUNCTION__, "Bad size in message (pd).");
            return 0;
        }
        REQUIRE_SENDER(seat, "Details for player %d from player %d (pd).");
        return MessagesProcessIncomingPlayerDetailsMessage(data, length, 1);
    }
    case MPPG_WANT_SERVER_VARS_S:
        if (length != 0) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (wsv).");
            return 0;
        }
        return SendServerVarsToPlayer(player);
    case MPPG_WANT_PLAYER_SETTINGS_S: {
        if (!MpPgSmallDecode(data, length, 2, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (wps).");
            return 0;
        }
        if (!SeatOk(b[0])) {
            NoteError(__PRETTY_FUNCTION__, "Bad player %d (wps).", (int)b[0]);
            return 0;
        }
        // Carries the seat whose settings are wanted, then the one who asked: player 4 asking for
        // seat 2 sends {2, 4} to seat 2.
        const EngInt8 fwd[2] = {b[0], (EngInt8)player};
        Info(debug_messages, "Server> Sending want player settings [p: %d] from player %d to player %d.", (int)b[0],
             (int)player, (int)b[0]);
        return MessagesSendMessageFromServerToPlayer(b[0], MPPG_WANT_PLAYER_SETTINGS_C, fwd, 2);
    }
    case MPPG_PLAYER_SETTINGS_S: {
        int8_t seat = -1;
        const uint8_t* bytes = nullptr;
        uint32_t n = 0;
        const int r = MpPgSettingsMsgDecode(data, length, &seat, &bytes, &n);
        if (r == MPWIRE_SHORT) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (ps).");
            return 0;
        }
        if (r != MPWIRE_OK) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (ps2) (%u != %u + %u (%u).", length, (unsigned)MPPG_SETTINGS_HEAD,
                      length - MPPG_SETTINGS_HEAD, length);
            return 0;
        }
        REQUIRE_SENDER(seat, "Settings for player %d from player %d (ps).");
        Info(debug_messages, "Server> Sending player settings [p: %d] to other players...", (int)seat);
        // The message goes out byte for byte as it came, once its lengths and sender are checked.
        // Nothing is stored here; that happens in the client-side handler.
        return MessagesSendMessageFromServerToAllPlayers(MPPG_PLAYER_SETTINGS_C, data, length);
    }
    case MPPG_CHAT_S:
        if (!ProcessServerChatMessage(player, data, length)) {
            NoteError(__PRETTY_FUNCTION__, "Bad chat message.");
            return 0;
        }
        return 1;
    case MPPG_START_BUTTON_S: {
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (sm).");
            return 0;
        }
        REQUIRE_SENDER(b[0], "Start from player %d sent by player %d (sm).");
        Info(debug_messages, "Server> Sending start message [p: %d] to all players...", (int)b[0]);
        const char ok = MessagesSendMessageFromServerToAllPlayers(MPPG_START_BUTTON_C, b, 1);
        char text[96];
        // snprintf cuts a long name to fit the buffer. The chat line is an extra, and its result
        // does not change what is returned.
        snprintf(text, sizeof(text), "%s started.", players[(int)b[0]].name);
        SendChatTextToAllPlayers(1, -1, -1, text);
        return ok;
    }
    case MPPG_PLAYER_LEFT_S:
        return ServerGotPlayerLeftMessage(peer, player, data, length);
    case MPPG_PING_S:
        return ServerGotPing(peer, player, data, length);
    // Cases that share a handler pass id along, so the handler can tell them apart.
    case MPPG_RESUME_GAME_TURN_RESPONSE_S:
    case MPPG_CANCEL_RESUME_GAME_S:
        return ResumeMessage(peer, player, id, data, length);
    case MPPG_RESUME_GAME_DATA_S:
        return ResumeDataMessage(peer, 1, player, data, length);
    case MPPG_GAME_SUSPENDED_S:
    case MPPG_GAME_END_REQUEST_S:
    case MPPG_GAME_ENDED_S:
    case MPPG_PLAYER_LEAVE_REQUEST_S:
        return RelayNoticeFromSeat(peer, player, id, data, length);
    case MPPG_DID_SERVER_GET_AVATARS_S:
        return AvatarsIncomingDidServerGetAvatarsMessage(player, data, length);
    case MPPG_WANT_AVATAR_S:
        return AvatarsServerGotWantAvatarMessage(player, data, length);
    // Avatar details and parts go on to the seat that asked for them, with the id changed from its
    // server form to its client form.
    case MPPG_AVATAR_DETAILS_S:
        return AvatarsForwardToRequester(player, MPPG_AVATAR_DETAILS_C, data, length);
    case MPPG_AVATAR_PART_S:
        return AvatarsForwardToRequester(player, MPPG_AVATAR_PART_C, data, length);
    case MPPG_CLIENT_GOT_AVATARS_S:
        return AvatarsIncomingClientGotAvatarsMessage(player, data, length);
    default:
        break;
    }
    // Ids below MPPG_FIRST_CONTROL_ID belong to the game itself, so the sender is already playing.
    // A host in the middle of starting then starts at once; in another state the message is
    // dropped. Both count as handled.
    if (id < MPPG_FIRST_CONTROL_ID) {
        if (start_state == MPPG_START_STARTING) {
            NoteError(__PRETTY_FUNCTION__, "Got game message while starting game. Trying to start.");
            start_state = MPPG_START_NOW;
        } else {
            Info(debug_messages, "Ignoring game msg %d from player %d (sg:%d).", (int)id, (int)player, (int)start_state);
        }
        return 1;
    }
    NoteError(__PRETTY_FUNCTION__, "Got unknown user message %d from player %d.", (int)id, (int)player);
    return 0;
}

// Relays a chat line to everyone and records it in chat_texts. It serves lines from the network
// and also the host's own system lines, which SendChatTextToAllPlayers passes in directly. to and
// except are not applied here; the receiving side does that.
char MpPreGameControl::ProcessServerChatMessage(char sender, const void* data, EngUInt32 length) {
    if (!is_host) {
        NoteError(__PRETTY_FUNCTION__, "Not host.");
        return 0;
    }
    MpPgChat chat;
    if (!MpPgChatDecode(data, length, &chat)) {
        NoteError(__PRETTY_FUNCTION__, "Bad length.");
        return 0;
    }
    // The host writes the true sending seat; a system line (-99) comes only from the host itself.
    if (chat.sender == MPPG_SYSTEM_CHAT_SEAT && sender != local_player) {
        NoteError(__PRETTY_FUNCTION__, "System chat from player %d refused.", (int)sender);
        return 0;
    }
    // A line from seat 2 that claims to be from seat 5 goes out as seat 2, while a system line
    // keeps its -99.
    const int8_t true_sender = chat.sender == MPPG_SYSTEM_CHAT_SEAT ? (int8_t)MPPG_SYSTEM_CHAT_SEAT : (int8_t)sender;
    // The same fields are encoded again with just the sender changed, so the incoming length is
    // enough room.
    EngUInt8* relay = (EngUInt8*)EngMalloc(length, __PRETTY_FUNCTION__, 0);
    if (!relay) return 0;
    const EngUInt32 n = MpPgChatEncode(true_sender, chat.to, chat.except, chat.text, relay, length);
    Info(debug_messages, "Server> Sending chat message [p: %d] to all players...", (int)true_sender);
    // A size other than length means the incoming message held something its decoded fields do not
    // account for, and it is not relayed.
    char ok = n == length && MessagesSendMessageFromServerToAllPlayers(MPPG_CHAT_C, relay, n);
    if (ok) {
        // Just lines that were sent are recorded, and the list is changed under the mutex.
        EngMutexHold hold(mutex);
        chat_texts->AddEntry(relay, n);
    }
    EngFree(relay, 0, nullptr);
    return ok;
}

// Stores the details of a seat and, on the host, sends them to everyone. With on_host 0 the work
// ends at storing.
char MpPreGameControl::MessagesProcessIncomingPlayerDetailsMessage(const void* data, EngUInt32 length, char on_host) {
    int8_t seat = -1;
    MpPgPlayerDetails d;
    if (!MpPgDetailsMsgDecode(data, length, &seat, &d)) {
        NoteError(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    Info(debug_messages, "MPPG> Incoming PLAYER_DETAILS: %d [ %s %s %c %u %u ]", (int)seat, d.name, d.country,
         d.platform ? d.platform : '?', d.pid, (unsigned)d.user_id);
    if (!SeatOk(seat)) {
        NoteError(__PRETTY_FUNCTION__, "Bad player num %d (%d).", (int)seat, (int)num_players);
        return 0;
    }
    MpPgPlayerDetails& mine = players[seat];
    // Once a seat is past RECEIVED, a repeat is ignored and still counts as handled. At exactly
    // RECEIVED nothing is stored again, but the host does send the details out once more.
    if (mine.status > MPPG_STATUS_RECEIVED) {
        Info(debug_messages, "MPPG> Already have details for player %d (filled:%d).", (int)seat, (int)mine.status);
        return 1;
    }
    {
        EngMutexHold hold(mutex);
        // Tested again under the mutex, since the status may have changed after the unlocked test
        // above.
        if (mine.status <= MPPG_STATUS_ASKED) {
            Info(debug_messages, "MPPG> Server got details for player %d.", (int)seat);
            // The struct copy would overwrite the status too, so the old one is kept and put back.
            // RECEIVED is set last, when the details are complete.
            const EngUInt8 status = mine.status;
            mine = d;
            mine.status = status;
            if (on_host) UpdateExtraPlayerDetailsOnServer(seat);
            mine.status = MPPG_STATUS_RECEIVED;
        }
    }
    if (!on_host) return 1;
    Info(debug_messages, "MPPG> Server sending details for player %d to everyone.", (int)seat);
    EngUInt8 msg[MPPG_DETAILS_MSG_SIZE];
    // Encodes the stored entry and not the incoming bytes, so everyone gets what the host itself
    // holds.
    MpPgDetailsMsgEncode(seat, &mine, msg);
    return MessagesSendMessageFromServerToAllPlayers(MPPG_PLAYER_DETAILS_C, msg, sizeof(msg));
}
