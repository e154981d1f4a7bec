// MpPgMessages.cpp: the network-game message layer: sending from a player and from the host, reading one enet
// event per frame, inflating and dispatching to the host's side, the player's side or the game.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include <zlib.h>
#include "MpBase.h"
#include "MpWireBytes.h"
#include "MpPreGameControl.h"

// Inflating stops here: only an avatar part may arrive compressed, and a part holds at most this many bytes.
static const EngUInt32 MPPG_MAX_INFLATED = MPPG_AVATAR_PART_HEAD + MPPG_AVATAR_PART_SIZE;

// Inflates one whole zlib stream into out; a stream that would give more than capacity bytes (a bomb) or that is
// broken or cut short is refused without inflating further.
static char InflateBounded(const void* in, EngUInt32 in_size, void* out, EngUInt32 capacity, EngUInt32* out_size) {
    // Zeroed fields give inflateInit null zalloc and zfree, which select zlib's default
    // allocators, and a null next_in, which it may look at before any input is set.
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK) return 0;
    stream.next_in = (Bytef*)in;
    stream.avail_in = in_size;
    stream.next_out = (Bytef*)out;
    stream.avail_out = capacity;
    // With Z_FINISH a single call has to reach the end of the stream. When the output space or the
    // input runs out first, inflate returns something other than Z_STREAM_END, and out_size then
    // counts a partial result that callers must not use.
    const int err = inflate(&stream, Z_FINISH);
    *out_size = (EngUInt32)stream.total_out;
    inflateEnd(&stream);
    // Input left over after the end of the stream counts as a failure too, so in_size must cover
    // exactly one stream.
    return err == Z_STREAM_END && stream.avail_in == 0;
}

// The result may point into the member buffer message_name, which the next call can overwrite, so
// use it before asking for another name. An id outside the control range gets a made-up name such
// as Game_5, while an unnamed id inside that range is also logged as an error.
const char* MpPreGameControl::MessageNameCB(EngUInt8 id) {
    // The control's own messages (its ping among them) keep their names: the game's namer knows only the game's.
    const char* name = MpPgControlMessageName(id);
    if (name) return name;
    if (message_name_cb) return message_name_cb(id, user_message_context);
    if (id < MPPG_FIRST_CONTROL_ID || id > MPPG_LAST_ID) {
        snprintf(message_name, sizeof(message_name), "Game_%d", (int)id);
    } else {
        DebugGameError(game_name, __PRETTY_FUNCTION__, "Unknown user message %d.", (int)id);
        snprintf(message_name, sizeof(message_name), "?_%d", (int)id);
    }
    return message_name;
}

// Turns a peer's tag into a seat. The result is a seat number, -2 for the tag of the host's peer,
// or -1 when the tag is unusable. The tag "#C#" gives 'C' - 'A' = 2, accepted while num_players is
// at least 3. Seat 0 passes only with allow_own, and report chooses between an error and an info
// line for a tag of another form.
int MpPreGameControl::GetPlayerNumberFromPeerData(const char* text, char allow_own, char report) {
    if (!text) {
        NoteError(__PRETTY_FUNCTION__, "No peer data.");
        return -1;
    }
    if (host_peer && !strcmp(text, host_peer_tag)) return -2;
    // The length is tested first, so the three characters read after it exist. The upper bound on
    // the letter keeps the seat below MPPG_MAX_SEATS.
    if (strlen(text) == 3 && text[0] == '#' && text[2] == '#' && text[1] >= 'A' && text[1] < 'A' + MPPG_MAX_SEATS) {
        const int seat = text[1] - 'A';
        if (seat == 0) {
            if (allow_own) return 0;
            NoteError(__PRETTY_FUNCTION__, "Got our own peer data.");
            return -1;
        }
        if (seat < num_players) return seat;
        NoteError(__PRETTY_FUNCTION__, "Got invalid pnum %d.", seat);
        return -1;
    }
    if (report) {
        NoteError(__PRETTY_FUNCTION__, "Unexpected peer data [%s].", text);
    } else {
        Info(1, "Unexpected peer data [%s].", text);
    }
    return -1;
}

// Gives the peer's position in net_host->peers, the same numbering SendPacketToSeat expects in
// player_peer. A peer outside the current host's array, or a null one, gives -1.
int MpPreGameControl::PeerIndex(ENetPeer* peer) const {
    if (!net_host || !peer || peer < net_host->peers || peer >= net_host->peers + net_host->peerCount) return -1;
    return (int)(peer - net_host->peers);
}

// On the host the message is handled before this returns and the result is the handler's. On a
// player, 1 means only that enet queued the packet. Set compress just for MPPG_AVATAR_PART_S,
// because IncomingMessage refuses any other compressed id.
char MpPreGameControl::MessagesSendMessageToServer(EngUInt8 id, const void* data, EngUInt32 length, char compress) {
    if (id > MPPG_LAST_ID) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (!data && length) {
        NoteError(__PRETTY_FUNCTION__, "No data [%s]", MessageNameCB(id));
        return 0;
    }
    // The host needs no host_peer, since its own messages are delivered by a direct call.
    if (!is_host && !host_peer) {
        NoteError(__PRETTY_FUNCTION__, "Not setup [%s]", MessageNameCB(id));
        return 0;
    }
    char* packed = nullptr;
    // The flag must be cleared as well as the step skipped: IncomingMessage refuses a message
    // marked compressed that has no data.
    if (compress && (!data || !length)) {
        Info(debug_messages, "No data to compress [%s]", MessageNameCB(id));
        compress = 0;
    }
    if (compress) {
        EngUInt32 packed_length = 0;
        packed = EngZlibCompressData(data, length, &packed_length, 0);
        if (!packed) {
            NoteError(__PRETTY_FUNCTION__, "Could not compress data [%s]", MessageNameCB(id));
            return 0;
        }
        // The percentage is the part saved: 1000 bytes packed to 250 logs 75.0%. The length cannot
        // be zero here, because an empty message had compress cleared above.
        Info(debug_messages, "MPPG> Compressed msg %s from %u to %u (%.1f%%).", MessageNameCB(id), length,
             packed_length, (double)((int)length - (int)packed_length) * 100.0 / (double)length);
        data = packed;
        length = packed_length;
    }
    char ok = 0;
    if (is_host) {
        Info(debug_messages >= 2, "MPPG> Client sent message %s to ourself.", MessageNameCB(id));
        // A null peer marks a message that did not come over the network. The data is still packed
        // here if compress is set, so the local path inflates it just as a remote host would.
        ok = IncomingMessage(nullptr, 1, (char)local_player, id, data, length, compress);
        if (!ok) NoteError(__PRETTY_FUNCTION__, "Could not send msg %s to ourself.", MessageNameCB(id));
    } else {
        EngUInt8 header[MPPG_HEADER_SIZE];
        MpPgHeaderEncode(id, MPPG_DIR_TO_HOST, compress, header);
        ENetPacket* packet = enet_packet_create_with_n_extra_bytes_at_start(MPPG_HEADER_SIZE, header, data, length,
                                                                            ENET_PACKET_FLAG_RELIABLE);
        if (!packet) {
            NoteError(__PRETTY_FUNCTION__, "enet_packet_create() failed [%s].", MessageNameCB(id));
        } else if (enet_peer_send(host_peer, 0, packet) < 0) {
            // enet takes ownership of a packet only when the send succeeds; after a refusal it
            // must be destroyed here or it leaks.
            enet_packet_destroy(packet);
            NoteError(__PRETTY_FUNCTION__, "Could not send message to server [%s].", MessageNameCB(id));
        } else {
            // Sends the queued packet now instead of at the next enet_host_service call.
            enet_host_flush(host_peer->host);
            Info(debug_messages >= 2, "MPPG> Client sent message %s to server.", MessageNameCB(id));
            ok = 1;
        }
    }
    // Still null when nothing was compressed. Early returns above happen before packed holds a
    // buffer.
    EngFree(packed, 0, nullptr);
    return ok;
}

// One packet to a seat's mapped peer; 0 when the seat has no peer or enet refuses.
char MpPreGameControl::SendPacketToSeat(char seat, const EngUInt8 header[MPPG_HEADER_SIZE], const void* data,
                                        EngUInt32 length) {
    // The seat indexes the table unchecked, so the caller must already have validated it. This
    // only queues the packet; the caller flushes, which lets a broadcast flush once for all seats.
    const int index = player_peer[(int)seat];
    if (!net_host || index < 0 || index >= (int)net_host->peerCount) {
        NoteError(__PRETTY_FUNCTION__, "Bad peer map %d for player %d.", index, (int)seat);
        return 0;
    }
    ENetPacket* packet =
        enet_packet_create_with_n_extra_bytes_at_start(MPPG_HEADER_SIZE, header, data, length, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) {
        NoteError(__PRETTY_FUNCTION__, "enet_packet_create() failed");
        return 0;
    }
    if (enet_peer_send(&net_host->peers[index], 0, packet) < 0) {
        enet_packet_destroy(packet);
        return 0;
    }
    return 1;
}

// A value of -1 in to means every seat except the one in except; otherwise the message goes to
// that single seat and except is ignored. The host's own player is reached by a direct call to
// IncomingMessage, so its handler runs before this returns.
char MpPreGameControl::MessagesDoSendMessageFromServerToPlayers(char to, char except, EngUInt8 id, const void* data,
                                                                EngUInt32 length) {
    if (id > MPPG_LAST_ID) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    // A negative seat other than -1 would index the tables below: it is refused like one above the last seat.
    if (to >= MPPG_MAX_SEATS || to < -1 || (to >= 0 && to >= num_players)) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d [%s].", (int)to, MessageNameCB(id));
        return 0;
    }
    if (!data && length) {
        NoteError(__PRETTY_FUNCTION__, "No data  [%s].", MessageNameCB(id));
        return 0;
    }
    if (!is_host || !net_host) {
        NoteError(__PRETTY_FUNCTION__, "Not setup  [%s].", MessageNameCB(id));
        return 0;
    }
    // Encoded once and shared by all the packets below. The compressed flag is 0, so data goes out
    // exactly as given.
    EngUInt8 header[MPPG_HEADER_SIZE];
    MpPgHeaderEncode(id, MPPG_DIR_TO_PLAYERS, 0, header);
    if (to == local_player) {
        // A local player who has left counts as success, unlike a remote seat that has left, which
        // returns 0 further down.
        if (local_left_state) {
            Info(debug_messages, "Not sending message %s to ourself as we have left the game.", MessageNameCB(id));
            return 1;
        }
        Info(debug_messages >= 2, "MPPG> Server sent message to its own player");
        if (!IncomingMessage(nullptr, 0, (char)local_player, id, data, length, 0)) {
            NoteError(__PRETTY_FUNCTION__, "Could not send msg %s to ourself.", MessageNameCB(id));
            return 0;
        }
        return 1;
    }
    if (to == -1) {
        char ok = 1;
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            // With except at -1 no index matches, so no seat is left out on its account.
            if (i == except || player_left[i]) continue;
            if (i == local_player) {
                // A failure in the local handler is logged but does not change the result, which
                // reflects the network sends.
                if (!local_left_state && !IncomingMessage(nullptr, 0, (char)i, id, data, length, 0)) {
                    NoteError(__PRETTY_FUNCTION__, "Could not send msg %s to ourself.", MessageNameCB(id));
                }
                // A handler may have torn the host down.
                if (!net_host) return 0;
                continue;
            }
            // A seat with a disconnect time above 0 is expected to be unreachable, so its failed
            // send does not make the broadcast fail. The loop carries on after a failure so the
            // remaining seats still get the message.
            if (!SendPacketToSeat((char)i, header, data, length) && player_disconnect_time[i] <= 0) {
                NoteError(__PRETTY_FUNCTION__, "Failed to send msg %s to player %d.", MessageNameCB(id), i);
                ok = 0;
            }
        }
        enet_host_flush(net_host);
        Info(debug_messages >= 2, "MPPG> Server sent message %s to all other players", MessageNameCB(id));
        return ok;
    }
    if (player_left[(int)to]) {
        Info(debug_messages, "Not sending message %s to player %d as player has left.", MessageNameCB(id), (int)to);
        return 0;
    }
    if (!SendPacketToSeat(to, header, data, length)) {
        // Decides only how the failure is logged; the caller gets 0 either way.
        if (player_disconnect_time[(int)to] > 0) {
            Info(debug_messages, "MPPG> Could not send message %s to disconnected player %d", MessageNameCB(id), (int)to);
        } else {
            NoteError(__PRETTY_FUNCTION__, "Could not send message %s to player %d", MessageNameCB(id), (int)to);
        }
        return 0;
    }
    enet_host_flush(net_host);
    Info(debug_messages >= 2, "MPPG> Server sent message %s to player %d", MessageNameCB(id), (int)to);
    return 1;
}

// A to of -1 is passed on unchanged and becomes a broadcast to all seats.
char MpPreGameControl::MessagesSendMessageFromServerToPlayer(char to, EngUInt8 id, const void* data, EngUInt32 length) {
    return MessagesDoSendMessageFromServerToPlayers(to, -1, id, data, length);
}

char MpPreGameControl::MessagesSendMessageFromServerToOtherPlayers(char except, EngUInt8 id, const void* data,
                                                                   EngUInt32 length) {
    return MessagesDoSendMessageFromServerToPlayers(-1, except, id, data, length);
}

// Includes the host's own player, whose handler runs during the call.
char MpPreGameControl::MessagesSendMessageFromServerToAllPlayers(EngUInt8 id, const void* data, EngUInt32 length) {
    return MessagesDoSendMessageFromServerToPlayers(-1, -1, id, data, length);
}

// Returns 1 when a packet was taken, even one that was invalid or refused, 0 when there was no
// event, a connection or a failed service call, and -1 when a needed host is missing or a peer
// disconnected.
int MpPreGameControl::MessagesGetMessages() {
    // Having no host is an error only while another player is present. Otherwise the tick below
    // still runs without one.
    if (!net_host && IsAnotherPlayerPresent()) {
        if (local_player >= 0 && !local_left_state) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return -1;
    }
    MessagesGetMessagesTick();
    // Checked again because the tick may have removed the host, and enet_host_service needs one.
    if (!net_host) {
        if (IsAnotherPlayerPresent()) {
            NoteError(__PRETTY_FUNCTION__, "No host anymore.");
            return -1;
        }
        return 0;
    }
    ENetEvent event;
    // A timeout of 0 makes this poll without blocking the frame.
    const int r = enet_host_service(net_host, &event, 0);
    if (r < 0) {
        // The host, or a player already marked disconnected, just logs this at intervals. For a
        // connected player a service error is treated as the loss of the connection.
        if (is_host || local_disconnected) {
            DebugGameInfoPeriodically(game_name, &periodic_log[2], 1.0, "%s: MessagesGetMessages() > service: %d.",
                                      game_name, r);
        } else {
            NoteError(__PRETTY_FUNCTION__, "enet_host_service() returned %d. Disconnecting local player.", r);
            MessagesLocalPlayerWasDisconnected(1);
        }
        return 0;
    }
    if (r == 0) return 0;
    switch (event.type) {
    case ENET_EVENT_TYPE_RECEIVE: {
        MpPgMessageHeader header;
        if (!event.packet || !MpPgHeaderDecode(event.packet->data, (EngUInt32)event.packet->dataLength, &header)) {
            NoteError(__PRETTY_FUNCTION__, "Invalid packet received.");
            if (event.packet) enet_packet_destroy(event.packet);
            return 1;
        }
        const char* tag = MpBasePeerTag(event.peer);
        // Passing 0 for allow_own rejects a peer tagged as seat 0, and leaves seat at -1.
        int seat = tag ? GetPlayerNumberFromPeerData(tag, 0, 1) : -1;
        // A message from the host's peer is dispatched under this player's own seat, so on a
        // player's machine the seat tells whom the message is for, not who sent it.
        if (seat == -2) seat = local_player;
        if (seat < 0) {
            if (tag) {
                NoteError(__PRETTY_FUNCTION__, "Message received from unknown player [%s].", tag);
            } else {
                NoteError(__PRETTY_FUNCTION__, "Message received from unknown player.");
            }
        } else if (header.direction == MPPG_DIR_TO_HOST || header.direction == MPPG_DIR_TO_PLAYERS) {
            const char for_server = header.direction == MPPG_DIR_TO_HOST;
            // The payload pointer lies inside the packet, just past the header. The length
            // subtraction relies on the packet being at least MPPG_HEADER_SIZE bytes long.
            const char ok = IncomingMessage(event.peer, for_server, (char)seat, header.id,
                                            event.packet->data + MPPG_HEADER_SIZE,
                                            (EngUInt32)event.packet->dataLength - MPPG_HEADER_SIZE, header.compressed);
            // Every accepted message shows the connection is alive (a ping says so itself); a sleep notice, sent as
            // the machine goes to sleep, does not clear the flag it sets.
            const char notice = header.id == MPPG_PING_S || header.id == MPPG_PING_C ||
                                header.id == MPPG_GAME_SUSPENDED_S || header.id == MPPG_GAME_SUSPENDED_C;
            if (ok && !notice) {
                if (for_server && is_host && SeatOk(seat)) {
                    MessagesServerGotAValidMessageFromClient((char)seat);
                } else if (!for_server && !is_host) {
                    MessagesClientGotAValidMessage();
                }
            }
        } else if (header.id == 8) {
            // Reached only when the direction is neither of the two known ones; id 8 is then
            // dropped without an error.
            Info(debug_messages, "Ignoring MPS START GAME message.");
        } else {
            NoteError(__PRETTY_FUNCTION__, "Unexpected message [%d,%d].", (int)header.id, (int)header.direction);
        }
        // Handlers were given pointers into this packet, so whatever they need later must be
        // copied before they return.
        enet_packet_destroy(event.packet);
        return 1;
    }
    case ENET_EVENT_TYPE_CONNECT:
        HandleConnectEvent(event.peer, event.data);
        return 0;
    case ENET_EVENT_TYPE_DISCONNECT:
        // The -1 is returned on the host too when one of its peers drops, so it does not by itself
        // mean that net_host is gone.
        HandleDisconnectEvent(event.peer, event.data);
        return -1;
    default:
        NoteError(__PRETTY_FUNCTION__, "Got unexpected event type: %d", (int)event.type);
        return 0;
    }
}

// Common entry for network packets and for messages the local machine sends itself. It inflates if
// needed, then passes the message to the game's callback or to the control's own handler for the
// given side, and returns what that handler returned.
char MpPreGameControl::IncomingMessage(ENetPeer* peer, char for_server, char player, EngUInt8 id, const void* data,
                                       EngUInt32 length, char compressed) {
    char* inflated = nullptr;
    if (compressed) {
        // Only an avatar part travels compressed; anything else claiming so is refused rather than inflated.
        if (id != MPPG_AVATAR_PART_S || !for_server) {
            NoteError(__PRETTY_FUNCTION__, "Compressed %s refused.", MessageNameCB(id));
            return 0;
        }
        if (!data || !length) {
            NoteError(__PRETTY_FUNCTION__, "No data to decompress.");
            return 0;
        }
        EngUInt32 out = 0;
        // The buffer is allocated at the full limit because the inflated size is not known
        // beforehand; length is then set to the real size.
        inflated = (char*)EngMalloc(MPPG_MAX_INFLATED, __PRETTY_FUNCTION__, 0);
        if (!inflated || !InflateBounded(data, length, inflated, MPPG_MAX_INFLATED, &out)) {
            EngFree(inflated, 0, nullptr);
            NoteError(__PRETTY_FUNCTION__, "Could not uncompress data.");
            return 0;
        }
        data = inflated;
        length = out;
    }
    char result = 0;
    // These ids belong to the control and never reach user_message_cb, even when one is set.
    // Without a callback, every id goes to the control's handlers.
    const char control_own = (id >= MPPG_PING_S && id <= MPPG_PLAYER_LEFT_S) ||
                             (id >= MPPG_PING_C && id <= MPPG_PLAYER_LEAVE_REQUEST_C) || id == MPPG_PLAYER_LEFT_C;
    if (user_message_cb && !control_own) {
        // The data pointer refers to the caller's buffer or to the inflated copy freed below, so
        // it is valid only during the callback.
        MpPgMessageInfo info = {(EngInt8)player, id, data, length};
        result = user_message_cb(for_server, MPPG_MESSAGE, &info, user_message_context);
    } else {
        // The screen callback runs before the control handles the end of the game itself.
        if (user_message_cb && (id == MPPG_GAME_ENDED_S || id == MPPG_GAME_ENDED_C)) {
            if (callbacks.return_to_screen) {
                callbacks.return_to_screen(this, callbacks_context);
            } else {
                NoteError(__PRETTY_FUNCTION__, "No return to screen cb setup.");
            }
        }
        result = for_server ? IncomingMessageForServer(peer, player, id, data, length)
                            : IncomingMessageForClient(peer, player, id, data, length);
    }
    EngFree(inflated, 0, nullptr);
    return result;
}

// Pointer and size are cleared together. A null resume_data is what lets ResumeDataMessage accept
// a saved game again.
void MpPreGameControl::FreeResumeData() {
    EngFree(resume_data, 0, nullptr);
    resume_data = nullptr;
    resume_data_size = 0;
}

// Stores the saved game as a head of MPPG_RESUME_DATA_HEAD bytes followed by the inflated data.
// Any earlier copy stays in place if a check, the allocation or the inflating fails.
char MpPreGameControl::SetResumeGameDataFromIncomingMessage(const void* data, EngUInt32 length) {
    MpPgResumeData in;
    const int r = MpPgResumeDataDecode(data, length, resume_max_size, &in);
    if (r == MPWIRE_SHORT) {
        NoteError(__PRETTY_FUNCTION__, "Bad length.");
        return 0;
    }
    if (r != MPWIRE_OK) {
        NoteError(__PRETTY_FUNCTION__, "Saved game of %u bytes refused (at most %u).", MpWireLoadU32((const EngUInt8*)data + 4),
                  resume_max_size);
        return 0;
    }
    EngUInt8* stored = (EngUInt8*)EngMalloc(MPPG_RESUME_DATA_HEAD + in.saved_length, __PRETTY_FUNCTION__, 0);
    if (!stored) return 0;
    EngUInt32 out = 0;
    // The announced size is the capacity, so a stream that announces 1000 bytes but holds 1100
    // fails here, while one holding only 900 inflates and is caught by the comparison below.
    if (!InflateBounded(in.packed, in.packed_length, stored + MPPG_RESUME_DATA_HEAD, in.saved_length, &out)) {
        EngFree(stored, 0, nullptr);
        NoteError(__PRETTY_FUNCTION__, "Could not uncompress data.");
        return 0;
    }
    if (out != in.saved_length) {
        EngFree(stored, 0, nullptr);
        NoteError(__PRETTY_FUNCTION__, "Size problem %u != %u.", out, in.saved_length);
        return 0;
    }
    // The first four bytes are kept as received, but the length is written in the machine's own
    // byte order, so the stored head is not necessarily in wire form.
    memcpy(stored, data, 4);
    memcpy(stored + 4, &in.saved_length, 4);
    // The old copy is released only now that the new one is complete.
    FreeResumeData();
    resume_data = stored;
    // Counts the saved game alone, without the head in front of it.
    resume_data_size = in.saved_length;
    return 1;
}

// RESUME_GAME_DATA_S on the host (only from the seat it names, kept once and relayed to the other seats) and
// RESUME_GAME_DATA_C on a player (kept once; the game's variables are asked again).
char MpPreGameControl::ResumeDataMessage(ENetPeer* peer, char for_server, char sender, const void* data,
                                         EngUInt32 length) {
    // A duplicate is reported as accepted, and since this comes first the host does not relay it
    // again.
    if (resume_data) {
        Info(debug_resume, "RSG> Already have resume data: ignoring another.");
        return 1;
    }
    // The length test must come first, because the first data byte is read as the seat the sender
    // claims.
    if (for_server && (length < 1 || !SenderSpeaksFor(peer, sender, *(const EngInt8*)data, "Saved game"))) return 0;
    if (!SetResumeGameDataFromIncomingMessage(data, length)) return 0;
    // Relays the message as received, with the saved game still packed, so each player inflates it
    // in the same way. If the relay fails, 0 is returned but the host keeps its stored copy, and a
    // repeat is then ignored.
    if (for_server) return MessagesSendMessageFromServerToOtherPlayers((char)local_player, MPPG_RESUME_GAME_DATA_C, data, length);
    have_server_vars = 0;
    return 1;
}
