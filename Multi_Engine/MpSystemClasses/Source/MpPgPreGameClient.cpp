// MpPgPreGameClient.cpp: every machine's player side of the network-game messages: the first exchange, the
// own details and settings, the start, chat lines, the late-start exchange and avatar routing.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpPreGameControl.h"

// Runs the player side: it answers the host's requests, stores what the host relays and moves
// start_state towards the start. A client first repeats its request from MessagesTick until the
// initial message brings num_players; IncomingMessageForClient drops everything else until then.
// After that, requests for details and settings are answered to the host, and the relayed answers
// fill players and player_settings. The start comes from an agreed start message or from a sign
// that another machine is already playing. ProcessIncomingMessageWhilePlaying answers control
// messages that arrive during play.
char MpPreGameControl::MessagesTick() {
    if (!waiting_initial_message || !host_peer) return 0;
    const double now = eng_main_current_time;
    if (now < next_initial_request) return 0;
    // Moved on before sending, so a failed send also waits a full second: after a try at 100.0 the
    // next comes at 101.0 or later.
    next_initial_request = now + 1;
    Info(debug_messages, "Client> Sending WANT_INITIAL_MSG to server.");
    return MessagesSendMessageToServer(MPPG_WANT_INITIAL_MSG_S, nullptr, 0, 0);
}

// Fills d from identity for the details message. Competitive and casual games take the account's
// name and country and fail without an account; other games take the profile's.
char MpPreGameControl::BuildLocalDetails(MpPgPlayerDetails* d) {
    // Cleared first, so that whatever is not filled in below is zero.
    memset(d, 0, sizeof(*d));
    d->pid = pid;
    if (game_type == MPPG_GAME_COMPETITIVE || game_type == MPPG_GAME_CASUAL) {
        if (!identity.has_account) {
            NoteError(__PRETTY_FUNCTION__, "No account.");
            return 0;
        }
        // The same constant for each account player, so in these games user_id does not tell
        // players apart.
        d->user_id = MPPG_ACCOUNT_USER_ID;
        EngSafeStrcpy(d->name, identity.account_name, sizeof(d->name));
        EngSafeStrcpy(d->country, identity.account_country, sizeof(d->country));
    } else {
        d->user_id = identity.profile_user_id;
        EngSafeStrcpy(d->name, identity.profile_name, sizeof(d->name));
        EngSafeStrcpy(d->country, identity.profile_country, sizeof(d->country));
    }
    // An unset platform is sent as 'L'.
    d->platform = identity.platform ? identity.platform : 'L';
    // The flag is 2 when there is both an account and an avatar path, and 0 if either is missing.
    d->avatar_flag = (identity.has_account && identity.avatar_path) ? 2 : 0;
    return 1;
}

// Sends the stored settings of the local seat to the host, which relays them to everyone. Empty
// settings are valid and go out as the head alone; a size without data is refused.
char MpPreGameControl::SendLocalPlayerSettingsToServer() {
    if (local_player < 0 || local_player >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "No local player.");
        return 0;
    }
    const MpPgPlayerSettings& s = player_settings[local_player];
    if (s.size && !s.data) {
        NoteError(__PRETTY_FUNCTION__, "No settings.");
        return 0;
    }
    const EngUInt32 total = MPPG_SETTINGS_HEAD + s.size;
    EngUInt8* msg = (EngUInt8*)EngMalloc(total, __PRETTY_FUNCTION__, 1);
    if (!msg) return 0;
    const EngUInt32 n = MpPgSettingsMsgEncode((int8_t)local_player, s.data, s.size, msg, total);
    Info(debug_messages, "MPPG> Sending settings message [p:%d] to server.", (int)local_player);
    // An n of 0 means that nothing was encoded, so nothing is sent. The buffer is freed in both
    // cases.
    const char ok = n && MessagesSendMessageToServer(MPPG_PLAYER_SETTINGS_S, msg, n, 0);
    EngFree(msg, 0, nullptr);
    return ok;
}

// Sends a chat line, or answers a running vote. to names the one seat that shows the line and
// except a seat that does not; a negative number in either means no such limit.
char MpPreGameControl::SendChatTextToAllPlayers(char system, char to, char except, const char* text) {
    if (!text) return 0;
    // While a vote runs, a plain Y or N from the player is an answer to it, not a chat line.
    if (!system && (end_vote.active || leave_vote.active) && text[0] && !text[1] && strchr("YyNn", text[0])) {
        // Just a text of exactly one letter gets here, so "yes" stays a chat line. The test of
        // text[0] is needed because strchr also finds the ending zero, and an empty line would
        // otherwise count as a vote for no.
        const char agree = text[0] == 'Y' || text[0] == 'y';
        // If both votes run at once, the letter answers the one on ending the game.
        return end_vote.active ? LocalPlayerRequestingGameEnd(1, agree) : LocalPlayerRequestingToLeaveGame(1, agree);
    }
    const EngUInt32 size = MpPgChatEncodedSize(text);
    EngUInt8* msg = (EngUInt8*)EngMalloc(size, __PRETTY_FUNCTION__, 0);
    if (!msg) return 0;
    const int8_t sender = system ? (int8_t)MPPG_SYSTEM_CHAT_SEAT : (int8_t)local_player;
    const EngUInt32 n = MpPgChatEncode(sender, to, except, text, msg, size);
    // A system line goes out from the host's own server side; a player's line through the host's relay.
    char ok = 0;
    // local_player is passed as the sender because ProcessServerChatMessage takes system lines
    // from that seat alone. A system line on a machine that is not the host is not sent, and 0 is
    // returned.
    if (system && is_host) {
        ok = n && ProcessServerChatMessage((char)local_player, msg, n);
    } else if (!system) {
        ok = n && MessagesSendMessageToServer(MPPG_CHAT_S, msg, n, 0);
    }
    EngFree(msg, 0, nullptr);
    return ok;
}

// Decides whether a relayed line is shown on this machine. The host sends each line to everyone,
// so to and except take effect here.
char MpPreGameControl::ProcessClientIncomingChatMessage(const void* data, EngUInt32 length) {
    MpPgChat chat;
    if (!MpPgChatDecode(data, length, &chat)) return 0;
    // A line for seat 3 that reaches seat 2 is dropped but returns 1, since it is no error.
    if (chat.to >= 0 && chat.to != local_player) return 1;
    if (chat.except >= 0 && chat.except == local_player) return 1;
    // The system number -99 is not a seat, so it is let through before SeatOk is asked.
    if (chat.sender != MPPG_SYSTEM_CHAT_SEAT && !SeatOk(chat.sender)) return 0;
    if (chat_line_cb) chat_line_cb(this, chat.sender, chat.text, chat_line_context);
    return 1;
}

// Another machine reports that it is already playing. If the start is agreed, this one starts too;
// otherwise the report counts as that seat's Start press.
char MpPreGameControl::ProcessInGameMessage(const void* data, EngUInt32 length) {
    int8_t b[1];
    if (!MpPgSmallDecode(data, length, 1, b)) {
        NoteError(__PRETTY_FUNCTION__, "Bad size in message (ig).");
        return 0;
    }
    Info(debug_messages, "MPPG> Got IN_GAME message: pl %d [sg:%d sgt:%f rg:%d]", (int)b[0], (int)start_state,
         start_time, (int)resume_state);
    if (!SeatOk(b[0])) {
        NoteError(__PRETTY_FUNCTION__, "Bad player num %d (%d).", (int)b[0], (int)num_players);
        return 0;
    }
    if (StartFromHostAgreed()) {
        Info(debug_messages, "MPPG> Starting game soon...");
        EngMutexHold hold(mutex);
        start_state = MPPG_START_NOW;
    } else if (players[(int)b[0]].status >= MPPG_STATUS_READY && have_all_details) {
        start_pressed[(int)b[0]] = 1;
        UpdateButtons(0);
    }
    return 1;
}

// Handles control messages that come in while the game runs, often from a machine that is still
// starting. Server variables are still sent on request; other messages are answered with
// MPPG_IN_GAME and the local seat, which lets the sender's ProcessInGameMessage catch up.
char MpPreGameControl::ProcessIncomingMessageWhilePlaying(char for_server, char sender, EngUInt8 id, const void* data,
                                                          EngUInt32 length) {
    // Not answered, because two playing machines would otherwise send this message back and forth
    // without end.
    if (id == MPPG_IN_GAME) return 1;
    if (id == MPPG_WANT_SERVER_VARS_S && for_server && is_host) {
        Info(1, "MPPG> (Playing) Sending SERVER_VARS to player %d.", (int)sender);
        return SendServerVarsToPlayer(sender);
    }
    Info(1, "MPPG> (Playing) Got msg %s from player %d.", MessageNameCB(id), (int)sender);
    // The reply goes to this seat, so an unknown one is refused first.
    if (!SeatOk(sender)) return 0;
    const EngInt8 seat = (EngInt8)local_player;
    MessagesSendMessageFromServerToPlayer(sender, MPPG_IN_GAME, &seat, 1);
    return 1;
}

// Sorts the host's messages by id. 1 means handled, which includes messages ignored on purpose; 0
// means malformed, refused or failed. Seat numbers from a message are checked before they are used
// as an index.
char MpPreGameControl::IncomingMessageForClient(ENetPeer* peer, char player, EngUInt8 id, const void* data,
                                                EngUInt32 length) {
    if (player >= MPPG_MAX_SEATS) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (!net_host) {
        NoteError(__PRETTY_FUNCTION__, "No host");
        return 0;
    }
    // num_players is still -1 here, so seat numbers in other messages could not be checked.
    if (waiting_initial_message && id != MPPG_INITIAL_MSG_C) {
        Info(debug_messages, "MPPG> Ignoring message %s as still waiting for initial message.", MessageNameCB(id));
        return 1;
    }
    int8_t b[3] = {0, 0, 0};
    switch (id) {
    case MPPG_INITIAL_MSG_C: {
        // The request is repeated each second, so several answers may come. The first one counts
        // and num_players stays as it set it.
        if (!waiting_initial_message) {
            Info(debug_messages, "Client> Ignoring initial message from server %d.", (int)player);
            return 1;
        }
        // The seat tables hold 11 seats: a count outside 1..11 would index past them.
        if (!MpPgSmallDecode(data, length, 1, b) || b[0] < 1 || b[0] > MPPG_MAX_SEATS || b[0] <= local_player) {
            // A count that leaves out the local seat also ends here: seat 3 needs at least 4
            // players, so 3 is refused. The waiting flag stays set, and MessagesTick asks again.
            NoteError(__PRETTY_FUNCTION__, "Bad number of players %d in initial message.", length ? (int)b[0] : -1);
            return 0;
        }
        // The flag and the count are both settled before the callback runs, so it finds the
        // control ready.
        waiting_initial_message = 0;
        num_players = b[0];
        if (setup_done_cb) {
            Info(debug_info, "MPPG> Game has started ok.");
            void (*cb)(char, void*) = setup_done_cb;
            setup_done_cb = nullptr;
            cb(1, setup_done_context);
        }
        Info(debug_messages, "Client> Got initial message [np:%d] from server %d.", (int)num_players, (int)player);
        return 1;
    }
    case MPPG_WANT_PLAYER_DETAILS_C: {
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (wpd).");
            return 0;
        }
        // A machine answers for its own seat alone; a request for another seat was sent to the
        // wrong place.
        if (b[0] != local_player) {
            NoteError(__PRETTY_FUNCTION__, "WANT_PLAYER_DETAILS_C: Num %d != %d", (int)b[0], (int)local_player);
            return 0;
        }
        MpPgPlayerDetails d;
        if (!BuildLocalDetails(&d)) return 0;
        EngUInt8 msg[MPPG_DETAILS_MSG_SIZE];
        MpPgDetailsMsgEncode((int8_t)local_player, &d, msg);
        Info(debug_messages, "Client> Sending details message [p:%d, %d] to server.", (int)local_player, (int)b[0]);
        return MessagesSendMessageToServer(MPPG_PLAYER_DETAILS_S, msg, sizeof(msg), 0);
    }
    case MPPG_PLAYER_DETAILS_C:
        // The details message has one fixed size, so both shorter and longer data are refused.
        if (length != MPPG_DETAILS_MSG_SIZE) {
            NoteError(__PRETTY_FUNCTION__, "Bad size in message (pd).");
            return 0;
        }
        return MessagesProcessIncomingPlayerDetailsMessage(data, length, 0);
    case MPPG_SERVER_VARS_C: {
        const uint8_t* vars = nullptr;
        uint32_t n = 0;
        const int r = MpPgServerVarsMsgDecode(data, length, &vars, &n);
        if (r != MPWIRE_OK) {
            NoteError(__PRETTY_FUNCTION__, r == MPWIRE_SHORT ? "Bad size in message (sv)." : "Bad size in message (sv2).");
            return 0;
        }
        IncomingServerVars(vars, n);
        return 1;
    }
    case MPPG_WANT_PLAYER_SETTINGS_C:
        if (!MpPgSmallDecode(data, length, 2, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (wps).");
            return 0;
        }
        if (b[0] != local_player) {
            NoteError(__PRETTY_FUNCTION__, "WANT_PLAYER_SETTINGS_C: Num %d != %d", (int)b[0], (int)local_player);
            return 0;
        }
        // b[1], the seat that asked, is not used: the host relays settings to everyone, so the
        // asker gets them that way.
        LocalPlayerSettingsUpdated(1);
        return 1;
    case MPPG_PLAYER_SETTINGS_C: {
        int8_t seat = -1;
        const uint8_t* bytes = nullptr;
        uint32_t n = 0;
        const int r = MpPgSettingsMsgDecode(data, length, &seat, &bytes, &n);
        if (r != MPWIRE_OK) {
            NoteError(__PRETTY_FUNCTION__, r == MPWIRE_SHORT ? "Bad size in message (ps)." : "Bad size in message (ps2).");
            return 0;
        }
        Info(debug_messages, "Client> PLAYER_SETTINGS: pl %d (%d)", (int)seat, (int)n);
        if (!SeatOk(seat)) {
            NoteError(__PRETTY_FUNCTION__, "Bad player num %d (%d).", (int)seat, (int)num_players);
            return 0;
        }
        // Held from the freeing to the end of the copy, so no one else who takes the mutex sees
        // freed or half-copied settings.
        EngMutexHold hold(mutex);
        MpPgPlayerSettings& s = player_settings[seat];
        EngFree(s.data, 0, nullptr);
        // Emptied right after the old block is freed. If the allocation below fails, the seat is
        // left with no data and size 0, not with a pointer to freed memory.
        s.data = nullptr;
        s.size = 0;
        s.status = MPPG_STATUS_RECEIVED;
        // Settings of size 0 are valid: the seat counts as received, with a null data pointer.
        if (n) {
            s.data = (EngUInt8*)EngMalloc(n, __PRETTY_FUNCTION__, 0);
            if (!s.data) return 0;
            memcpy(s.data, bytes, n);
            s.size = n;
        }
        return 1;
    }
    case MPPG_CHAT_C:
        if (!ProcessClientIncomingChatMessage(data, length)) {
            NoteError(__PRETTY_FUNCTION__, "Bad chat message.");
            return 0;
        }
        return 1;
    case MPPG_START_BUTTON_C:
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (sm).");
            return 0;
        }
        if (!SeatOk(b[0])) {
            NoteError(__PRETTY_FUNCTION__, "Bad pn %d (%d).", (int)b[0], (int)num_players);
            return 0;
        }
        // Just records the press and refreshes the buttons; the game does not start from here.
        start_pressed[(int)b[0]] = 1;
        UpdateButtons(0);
        Info(debug_messages, "Client> START_BUTTON: pl %d.", (int)b[0]);
        return 1;
    case MPPG_START_GAME_C:
        // The host's word is not enough by itself: unless StartFromHostAgreed accepts it, the
        // message is refused and start_state stays as it is.
        if (StartFromHostAgreed()) {
            Info(debug_messages, "Client> START_GAME:");
            start_state = MPPG_START_NOW;
            return 1;
        }
        NoteError(__PRETTY_FUNCTION__, "Got start game but state is %d.", (int)start_state);
        return 0;
    case MPPG_IN_GAME:
        return ProcessInGameMessage(data, length);
    case MPPG_NOT_IN_GAME:
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad size in message (nig).");
            return 0;
        }
        // Checked for its size and logged; no state changes.
        Info(debug_messages, "Client> Ignoring NOT_IN_GAME message. pl %d (%d).", (int)b[0], (int)player);
        return 1;
    case MPPG_PLAYER_LEFT_C:
        if (!MpPgSmallDecode(data, length, 2, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (pl).");
            return 0;
        }
        if (!SeatOk(b[0])) {
            NoteError(__PRETTY_FUNCTION__, "Bad pnum %d.", (int)b[0]);
            return 0;
        }
        // Checked before the cast below, so PlayerLeft gets a known reason and a valid seat.
        if (!MpPgLeftReasonOk(b[1])) {
            NoteError(__PRETTY_FUNCTION__, "Bad reason %d (pl).", (int)b[1]);
            return 0;
        }
        PlayerLeft(b[0], (MpPgPlayerLeftReason)b[1], 1);
        return 1;
    case MPPG_PING_C:
        return ClientGotPing(data, length);
    case MPPG_RESUME_GAME_TURN_C:
    case MPPG_WANT_RESUME_GAME_DATA_C:
    case MPPG_RESUME_GAME_READY_C:
    case MPPG_CANCEL_RESUME_GAME_C:
        return ResumeMessage(peer, player, id, data, length);
    case MPPG_RESUME_GAME_DATA_C:
        // The 0 marks the client's side; the host's handler passes 1 to the same method.
        return ResumeDataMessage(peer, 0, player, data, length);
    case MPPG_GAME_SUSPENDED_C:
    case MPPG_GAME_ENDED_C:
    case MPPG_GAME_END_REQUEST_C:
    case MPPG_PLAYER_LEAVE_REQUEST_C:
        return ClientGotNotice(id, data, length);
    case MPPG_WANT_AVATAR_C:
        return AvatarsClientGotWantAvatarMessage(player, data, length);
    case MPPG_AVATAR_DETAILS_C:
        return AvatarsClientGotAvatarDetailsMessageFromServer(player, data, length);
    case MPPG_AVATAR_PART_C:
        // A part must hold at least one byte beyond its head, so a length equal to the head is
        // refused too.
        if (length <= MPPG_AVATAR_PART_HEAD) {
            NoteError(__PRETTY_FUNCTION__, "Bad size in message (avp).");
            return 0;
        }
        if (!AvatarsIncomingAvatarPartMessage(data, length)) {
            NoteError(__PRETTY_FUNCTION__, "Did not process message (avp).");
            return 0;
        }
        return 1;
    case MPPG_SERVER_GOT_AVATARS_C:
        return AvatarsClientGotServerGotAvatarsMessageFromServer(player, data, length);
    case MPPG_DID_CLIENT_GET_AVATARS_C:
        if (length != 2) {
            NoteError(__PRETTY_FUNCTION__, "Bad size in message (dcga).");
            return 0;
        }
        return AvatarsIncomingDidClientGetAvatarsMessage(player, data, length);
    default:
        break;
    }
    // A game message shows that the sender is already playing. If this machine is idle with no
    // start time, it replies that it is not in the game and drops the message; otherwise a start
    // is under way and it starts at once. Both count as handled.
    if (id < MPPG_FIRST_CONTROL_ID) {
        if (start_state == MPPG_START_IDLE && start_time == 0) {
            const EngInt8 seat = (EngInt8)local_player;
            MessagesSendMessageToServer(MPPG_NOT_IN_GAME, &seat, 1, 0);
            Info(debug_messages, "Ignoring game msg %d from player %d (sg:%d).", (int)id, (int)player, (int)start_state);
        } else {
            Info(debug_messages, "Client> Starting game as got game message from opponent.");
            start_state = MPPG_START_NOW;
        }
        return 1;
    }
    NoteError(__PRETTY_FUNCTION__, "Got unknown user message %d from player %d.", (int)id, (int)player);
    return 0;
}
