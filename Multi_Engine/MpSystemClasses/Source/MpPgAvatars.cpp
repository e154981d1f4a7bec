// MpPgAvatars.cpp: the avatar exchange: the host collects every picture, then every player fetches the missing
// ones from the host in parts of 10,000 bytes; cached pictures are reused when size and MD5 digest match.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpPreGameControl.h"

char MpPgReadCachedAvatar(const char* path, EngUInt8* out, EngUInt32 size);
char MpPgWriteAvatarFile(const char* path, const EngUInt8* data, EngUInt32 size);

// Messages pass when debug_avatars is at least the given level, so level 2 lines need a higher
// setting than level 1 lines. vsnprintf cuts the text to 399 characters and a terminator, so a
// long message is shortened rather than written past the buffer.
void MpPreGameControl::AvatarLog(int level, const char* fmt, ...) const {
    if (debug_avatars < level) return;
    char text[400];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    DebugGameInfo(game_name, "MPPG %.1f > %s", eng_main_current_time, text);
}

// Folds requests into one byte: 0 is none, seat + 2 is a single seat, and 1 means more than one
// request came in. The 2 keeps seat 0 apart from the values 0 and 1. With nothing pending, seat 3
// stores 5; a request for seat 4 before that is cleared turns it into 1. Even a second request for
// the same seat gives 1.
void MpPreGameControl::AvatarsRequestGraphics(int seat) {
    graphics_request = graphics_request ? 1 : (EngUInt8)(seat + 2);
}

// Runs one step of the exchange and returns 1 while there is more to do, 0 when this machine is
// finished. Each seat moves through status 0 (not looked at), 1 (something to ask for), 2 (request
// out, waiting) and MPPG_STATUS_READY. The message handlers below move a seat from 2 back to 1 or
// on to ready, and this method sends the next request.
char MpPreGameControl::AvatarsTick() {
    const double now = eng_main_current_time;
    // The host may collect at once. A player's machine has to wait until the host reports a full
    // set, because the host refuses requests for pictures it does not have yet.
    if (is_host || server_got_avatars) {
        if (!have_all_avatars && num_players > 0) {
            // The flag is set first and cleared by the first seat that is not ready. A seat that
            // becomes ready in this pass has already cleared it, so completion is seen on a later
            // call at the earliest.
            have_all_avatars = 1;
            for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
                MpPgAvatar& a = avatars[i];
                if (a.status >= MPPG_STATUS_READY) continue;
                have_all_avatars = 0;
                if (a.status == 0) {
                    // A seat without the flag has no picture to fetch and is ready without any
                    // message being sent.
                    if (!players[i].avatar_flag) {
                        a.status = MPPG_STATUS_READY;
                        DoUpdateButtons();
                    } else {
                        a.status = 1;
                    }
                } else if (a.status == 1) {
                    // The local picture needs no transfer; only its graphics are requested, and
                    // only if there is one.
                    if (i == local_player) {
                        if (a.exists == 1) AvatarsRequestGraphics(i);
                        a.status = MPPG_STATUS_READY;
                        DoUpdateButtons();
                    } else if (a.exists == -1 || player_left[i]) {
                        // Both a picture reported as absent (exists is -1) and a departed player
                        // end the wait for this seat. Only the first is logged as an error.
                        // Clearing avatar_flag lets the seat go on without a picture, so that one
                        // player cannot hold up the exchange.
                        if (!player_left[i]) NoteError(__PRETTY_FUNCTION__, "Did not get avatar for player %d.", i);
                        players[i].avatar_flag = 0;
                        a.status = MPPG_STATUS_READY;
                        DoUpdateButtons();
                    } else {
                        // Here the parts are in but the seat did not become ready. Stepping
                        // received back by one asks for the last part again, and its arrival
                        // repeats the creation of the picture: with 3 parts, received goes from 3
                        // to 2 and part 2 is requested.
                        if (a.exists == 1 && a.received >= a.parts) {
                            NoteError(__PRETTY_FUNCTION__, "Avatar was not created.");
                            a.received--;
                        }
                        // The host asks itself first, so it needs no answer to learn which form to
                        // use.
                        if (is_host && server_avatar_version == 0) server_avatar_version = 2;
                        // While exists is 0 the details are asked for; afterwards the part asked
                        // for is the count already received. With parts 0 and 1 stored, received
                        // is 2 and part 2 is requested.
                        MpPgWantAvatar want = {(int8_t)local_player, (int8_t)i, (uint8_t)(a.exists == 0),
                                               (uint8_t)(a.exists == 0 ? 0 : a.received), 2};
                        AvatarLog(1, "Sending WANT_AVATAR (sv:%d) for pl %d to server [pr:%d pan: %d do:%d pn:%d].",
                                  (int)server_avatar_version, i, (int)local_player, i, (int)want.want_details,
                                  (int)want.part);
                        EngUInt8 msg[MPPG_WANT_AVATAR_V2_SIZE];
                        char sent = MessagesSendMessageToServer(MPPG_WANT_AVATAR_S, msg, MpPgWantAvatarEncode(&want, msg), 0);
                        // Until the host is known to use form 2, the request goes out in the older
                        // form as well. The buffer and the request are reused with only the form
                        // changed, and one successful send of the two is enough.
                        if (server_avatar_version != 2) {
                            if (server_avatar_version != 1) AvatarLog(2, "Warning server avatar version is %d.", (int)server_avatar_version);
                            want.form = 1;
                            sent |= MessagesSendMessageToServer(MPPG_WANT_AVATAR_S, msg, MpPgWantAvatarEncode(&want, msg), 0);
                        }
                        // The status is tested again after the send: if it has moved on meanwhile,
                        // setting it to 2 would throw that progress away. If nothing was sent it
                        // stays 1, and the next call tries again.
                        if (sent && a.status == 1) {
                            // This is the deadline for the answer, not the time of the request.
                            avatar_request_time[i] = now + 5;
                            a.status = 2;
                        }
                    }
                } else if (a.status == 2 && now > avatar_request_time[i]) {
                    // The answer is overdue. Going back to 1 repeats the request on the next call,
                    // for the same part, since received has not changed.
                    AvatarLog(2, "No avatar received for player %d.", i);
                    a.status = 1;
                }
            }
            // The steps after this run once, on the call that finds the seats ready, because
            // have_all_avatars then stays set and the scan is skipped.
            if (!have_all_avatars) return 1;
            AvatarLog(1, "Got all players avatars.");
            DoUpdateButtons();
            const EngInt8 got[2] = {(EngInt8)local_player, 1};
            MessagesSendMessageToServer(MPPG_CLIENT_GOT_AVATARS_S, got, 2, 0);
            if (is_host) {
                AvatarLog(1, "Telling all clients that server got all avatars.");
                // From here on the host answers a DID_SERVER_GET_AVATARS question with yes, and
                // the message below opens the fetching on the players' machines without waiting
                // for their next question.
                server_got_avatars = 1;
                for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
                    if (player_left[i]) continue;
                    const EngInt8 msg[2] = {(EngInt8)i, 1};
                    MessagesSendMessageFromServerToPlayer((char)i, MPPG_SERVER_GOT_AVATARS_C, msg, 2);
                }
            }
        }
        if (!server_got_avatars) return 1;
        // A player's machine has nothing more to wait for. The host stays until the reports are
        // in; the call that finds them complete still returns 1, and the one after it returns 0.
        if (!is_host || all_clients_got_avatars) return 0;
        // A player's report counts as soon as it is here: the 2 s are the time between the host's questions to the
        // players that have not reported, not a wait before the answers already in are looked at.
        const char polling = now >= next_client_poll;
        if (polling) next_client_poll = now + 2;
        // Set first and cleared by a seat still missing, as above. Seats whose player has left are
        // skipped, so a departure cannot block the end of the exchange.
        all_clients_got_avatars = 1;
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            if (client_got_avatars[i] || player_left[i]) continue;
            all_clients_got_avatars = 0;
            if (!polling) continue;
            AvatarLog(1, "Waiting for client %d to get all avatars.", i);
            const EngInt8 msg[2] = {(EngInt8)i, -1};
            MessagesSendMessageFromServerToPlayer((char)i, MPPG_DID_CLIENT_GET_AVATARS_C, msg, 2);
        }
        if (all_clients_got_avatars) DoUpdateButtons();
        return 1;
    }
    // A player's machine asks the host every 2 s at most. This covers the case where the host's
    // own announcement did not arrive.
    if (now >= next_server_poll) {
        next_server_poll = now + 2;
        AvatarLog(1, "Waiting for server to get avatars.");
        const EngInt8 seat = (EngInt8)local_player;
        MessagesSendMessageToServer(MPPG_DID_SERVER_GET_AVATARS_S, &seat, 1, 0);
    }
    return 1;
}

// Answers one request, for the details or for a single part. It runs on the owner's machine when
// the host collects, and on the host when it hands out its copies. In both cases the answer goes
// to the server side, where AvatarsForwardToRequester passes it on. A return of 0 means the
// request was refused or the send failed.
char MpPreGameControl::AvatarsDoSendAvatarToPlayer(const MpPgWantAvatar* want) {
    if (!SeatOk(want->requester)) {
        NoteError(__PRETTY_FUNCTION__, "Bad player requesting num %d (%d).", (int)want->requester, (int)num_players);
        return 0;
    }
    if (!SeatOk(want->owner)) {
        NoteError(__PRETTY_FUNCTION__, "Bad player needed num %d (%d).", (int)want->owner, (int)num_players);
        return 0;
    }
    // Only the host holds pictures for others; another machine speaks for its own seat alone.
    if (!is_host && want->owner != local_player) {
        NoteError(__PRETTY_FUNCTION__, "Player needed not local player num %d (%d).", (int)want->owner, (int)local_player);
        return 0;
    }
    MpPgAvatar& a = avatars[(int)want->owner];
    // An exists of 0 means nothing is known yet, which differs from -1, no picture. For another
    // player's seat no answer is sent, and the requester asks again after its 5 s deadline.
    if (a.exists == 0) {
        if (want->owner == local_player) {
            NoteError(__PRETTY_FUNCTION__, "Our avatar not setup.");
            return 0;
        }
        AvatarLog(1, "Do not have avatar of player %d to send to player %d.", (int)want->owner, (int)want->requester);
        return 1;
    }
    if (want->want_details) {
        MpPgAvatarDetails d;
        // For a seat without a picture the zeros stay in place, and size 0 with 0 parts is what
        // the receiver reads as "no avatar".
        memset(&d, 0, sizeof(d));
        d.owner = want->owner;
        d.requester = want->requester;
        d.form = want->form;
        if (a.exists == 1) {
            if (!a.size || !a.data) {
                NoteError(__PRETTY_FUNCTION__, "Avatar exists but has no data size.");
                return 0;
            }
            d.size = a.size;
            d.parts = a.parts;
            d.blend = a.blend;
            memcpy(d.extension, a.extension, sizeof(d.extension));
            // The digest is needed in form 2 only: the receiver looks for a cached picture just
            // for that form.
            if (d.form == 2) EngEncryptionGetMd5(a.data, a.size, d.md5);
        }
        EngUInt8 msg[MPPG_AVATAR_DETAILS_V2_SIZE];
        const char ok = MessagesSendMessageToServer(MPPG_AVATAR_DETAILS_S, msg, MpPgAvatarDetailsEncode(&d, msg), 0);
        if (!ok) {
            NoteError(__PRETTY_FUNCTION__, "Could not send avatar details V%d for player %d that player %d wants to server.",
                      (int)d.form, (int)d.owner, (int)d.requester);
        } else {
            AvatarLog(1, "Sent avatar details V%d for player %d to server that player %d wants.", (int)d.form, (int)d.owner,
                      (int)d.requester);
        }
        return ok;
    }
    if (a.exists != 1 || !a.data) {
        NoteError(__PRETTY_FUNCTION__, "Do not have an avatar for player %d.", (int)want->owner);
        return 0;
    }
    // Parts count from 0, so a picture of 3 parts has the valid numbers 0 to 2.
    if (want->part >= a.parts) {
        NoteError(__PRETTY_FUNCTION__, "Bad part num %d (%d).", (int)want->part, (int)a.parts);
        return 0;
    }
    const EngUInt32 offset = (EngUInt32)want->part * MPPG_AVATAR_PART_SIZE;
    // The length below is an unsigned subtraction; an offset past the end would wrap to a huge
    // value.
    if (offset >= a.size) {
        NoteError(__PRETTY_FUNCTION__, "Internal error (%d >= %d).", (int)offset, (int)a.size);
        return 0;
    }
    // Every part is full except possibly the last. For 25,000 bytes, part 1 starts at 10,000 and
    // has 10,000 bytes, and part 2 starts at 20,000 and has 5,000.
    const EngUInt32 length = a.size - offset < (EngUInt32)MPPG_AVATAR_PART_SIZE ? a.size - offset : (EngUInt32)MPPG_AVATAR_PART_SIZE;
    EngUInt8* msg = (EngUInt8*)EngMalloc(MPPG_AVATAR_PART_HEAD + length, __PRETTY_FUNCTION__, 0);
    if (!msg) return 0;
    const MpPgAvatarPart part = {want->owner, want->requester, want->part, length, a.data + offset};
    const EngUInt32 n = MpPgAvatarPartEncode(&part, msg, MPPG_AVATAR_PART_HEAD + length);
    // An encoder result of 0 means no message was built, so nothing is sent. The buffer is freed
    // next whatever the outcome.
    const char ok = n && MessagesSendMessageToServer(MPPG_AVATAR_PART_S, msg, n, 1);
    EngFree(msg, 0, nullptr);
    if (!ok) {
        NoteError(__PRETTY_FUNCTION__, "Could not send avatar %d part_num %d to server (%d).", (int)want->owner,
                  (int)want->part, (int)length);
    } else {
        AvatarLog(1, "Sent avatar %d part_num %d to server (%d).", (int)want->owner, (int)want->part, (int)length);
    }
    return ok;
}

// The host's side of a request. A picture the host has settled is answered from its own copy; one
// it still needs itself is asked of the owner; a player who asks before the host has it gets a
// refusal.
char MpPreGameControl::AvatarsServerGotWantAvatarMessage(char from, const void* data, EngUInt32 length) {
    MpPgWantAvatar want;
    if (!MpPgWantAvatarDecode(data, length, &want)) {
        NoteError(__PRETTY_FUNCTION__, "Bad length (wa).");
        return 0;
    }
    if (!SeatOk(want.requester)) {
        NoteError(__PRETTY_FUNCTION__, "Bad player_requesting (wa,%d).", (int)want.requester);
        return 0;
    }
    if (!SeatOk(want.owner)) {
        NoteError(__PRETTY_FUNCTION__, "Bad player_avatar_needed (wa,%d).", (int)want.owner);
        return 0;
    }
    if (want.requester == want.owner) {
        NoteError(__PRETTY_FUNCTION__, "Player %d requesting his/her own avatar.", (int)want.owner);
        return 0;
    }
    // A machine may ask only in its own name, since the answer is delivered to the requester's
    // seat.
    if (want.requester != from) {
        NoteError(__PRETTY_FUNCTION__, "Player problem (wa) (%d != %d).", (int)want.requester, (int)from);
        return 0;
    }
    const MpPgAvatar& a = avatars[(int)want.owner];
    // Ready is the test rather than a stored picture, because a seat known to have none (exists is
    // -1) can be answered too, with empty details.
    if (a.status >= MPPG_STATUS_READY) {
        AvatarLog(1, "Server sending avatar of player %d that player %d needs (fp:%d).", (int)want.owner,
                  (int)want.requester, (int)from);
        return AvatarsDoSendAvatarToPlayer(&want);
    }
    // Only the host's own request is passed to the owner. Form 2 goes first: an owner that reads
    // it notes the newer version and then ignores the form 1 copy, where the opposite order would
    // make it answer twice. A failed forward is logged and the request still counts as handled.
    if (want.requester == local_player) {
        EngUInt8 msg[MPPG_WANT_AVATAR_V2_SIZE];
        want.form = 2;
        AvatarLog(1, "Server needs avatar [V%d] of player %d [%d:%d:%d/%d].", 2, (int)want.owner, (int)a.status,
                  (int)a.exists, (int)a.received, (int)a.parts);
        if (!MessagesSendMessageFromServerToPlayer(want.owner, MPPG_WANT_AVATAR_C, msg, MpPgWantAvatarEncode(&want, msg))) {
            NoteError(__PRETTY_FUNCTION__, "Could not forward WANT_AVATAR V2 to player %d.", (int)want.owner);
        }
        want.form = 1;
        if (!MessagesSendMessageFromServerToPlayer(want.owner, MPPG_WANT_AVATAR_C, msg, MpPgWantAvatarEncode(&want, msg))) {
            NoteError(__PRETTY_FUNCTION__, "Could not forward WANT_AVATAR V1 to player %d.", (int)want.owner);
        }
        return 1;
    }
    NoteError(__PRETTY_FUNCTION__, "Server does not have avatar for player %d yet (pr:%d).", (int)want.owner,
              (int)want.requester);
    return 0;
}

// The owner's side of a request the host passed on. It also learns the host's version from the
// form, and once form 2 has been seen the version is not lowered again, so a late form 1 copy
// causes no second answer.
char MpPreGameControl::AvatarsClientGotWantAvatarMessage(char from, const void* data, EngUInt32 length) {
    MpPgWantAvatar want;
    if (!MpPgWantAvatarDecode(data, length, &want)) {
        NoteError(__PRETTY_FUNCTION__, "Bad length (wa).");
        return 0;
    }
    if (want.form == 2) {
        server_avatar_version = 2;
    } else if (server_avatar_version == 2) {
        AvatarLog(1, "Ignoring WANT_AVATAR_C V1 message [%d,%d] as server is V2.", (int)want.requester, (int)want.owner);
        return 1;
    } else {
        server_avatar_version = 1;
    }
    AvatarLog(1, "Client: Server wants avatar of player %d that player %d needs (fp:%d).", (int)want.owner,
              (int)want.requester, (int)from);
    return AvatarsDoSendAvatarToPlayer(&want);
}

// The host passes an owner's answer on to the requester with its bytes unchanged. Only the length
// and the two seat numbers are checked here; the receiver decodes and checks the rest. An id other
// than MPPG_AVATAR_DETAILS_C is treated as a part.
char MpPreGameControl::AvatarsForwardToRequester(char from, EngUInt8 id, const void* data, EngUInt32 length) {
    const char details = id == MPPG_AVATAR_DETAILS_C;
    // Details have one of two exact sizes, while a part must carry at least one byte after its
    // head.
    if (details ? (length != MPPG_AVATAR_DETAILS_V1_SIZE && length != MPPG_AVATAR_DETAILS_V2_SIZE)
                : length <= MPPG_AVATAR_PART_HEAD) {
        NoteError(__PRETTY_FUNCTION__, details ? "Bad size in message (ad)." : "Bad size in message (avp).");
        return 0;
    }
    // Both kinds of message start with the owner's seat and then the requester's, so they can be
    // read here without a full decode.
    const EngInt8 owner = ((const EngInt8*)data)[0];
    const EngInt8 requester = ((const EngInt8*)data)[1];
    // Only the owner's machine (or the host for its copy) speaks for a picture, and only to a seat of the game.
    if (!SeatOk(requester) || !SeatOk(owner) || owner == requester || (owner != from && from != local_player)) {
        NoteError(__PRETTY_FUNCTION__, "Bad seats %d -> %d in avatar forward from player %d.", (int)owner, (int)requester, (int)from);
        return 0;
    }
    AvatarLog(1, details ? "Server: Forwarding AVATAR_DETAILS of player %d to player %d." : "Server: Forwarding AVATAR_PART of player %d to player %d.",
              (int)owner, (int)requester);
    if (!MessagesSendMessageFromServerToPlayer(requester, id, data, length)) {
        NoteError(__PRETTY_FUNCTION__, details ? "Could not forward AVATAR_DETAILS to player %d." : "Could not forward AVATAR_PART to player %d.",
                  (int)requester);
        return 0;
    }
    return 1;
}

// Starts a picture afresh from its announced details: it checks them, allocates the whole buffer,
// and then either takes the cached file or sets the seat up to ask for part 0. The parts handler
// relies on the size, parts and buffer set here.
char MpPreGameControl::AvatarsClientGotAvatarDetailsMessageFromServer(char from, const void* data, EngUInt32 length) {
    MpPgAvatarDetails d;
    if (!MpPgAvatarDetailsDecode(data, length, &d)) {
        NoteError(__PRETTY_FUNCTION__, "Bad size in message (ad).");
        return 0;
    }
    if (!SeatOk(d.owner) || d.owner == local_player) {
        NoteError(__PRETTY_FUNCTION__, "Bad player num %d (%d).", (int)d.owner, (int)num_players);
        return 0;
    }
    // A host that answers both forms of a request sends the details twice: the second form would throw away
    // what the first found (a cached picture, or parts already coming).
    if (d.form == 2) {
        server_avatar_version = 2;
    } else if (server_avatar_version == 2) {
        AvatarLog(1, "Ignoring avatar details V1 from pl %d as server is V2.", (int)d.owner);
        return 1;
    }
    AvatarLog(1, "Incoming avatar details V%d from pl %d (parts:%d).", (int)d.form, (int)d.owner, (int)d.parts);
    MpPgAvatar& a = avatars[(int)d.owner];
    // The old buffer is freed and replaced under the mutex, so code that takes the same mutex does
    // not see a half-changed picture.
    EngMutexHold hold(mutex);
    EngFree(a.file_name, 0, nullptr);
    EngFree(a.data, 0, nullptr);
    // The name must be null while parts are expected: AvatarsIncomingAvatarPartMessage takes a set
    // name to mean the picture is already complete.
    a.file_name = nullptr;
    a.data = nullptr;
    a.size = 0;
    a.received = a.parts = 0;
    if (d.size == 0 || d.parts == 0) {
        // The status is left alone. AvatarsTick settles the seat as one without a picture when the
        // status is back at 1. The error paths below work the same way.
        a.exists = -1;
        AvatarLog(1, "No avatar exists for pl %d.", (int)d.owner);
        return 1;
    }
    // The size comes from the message, so it is limited before memory is allocated for it.
    if (d.size > MPPG_AVATAR_MAX_SIZE) {
        NoteError(__PRETTY_FUNCTION__, "Data size %d too big (%d).", (int)d.size, MPPG_AVATAR_MAX_SIZE);
        a.exists = -1;
        return 0;
    }
    // The part count has to agree with the size, because parts are placed by number in a buffer of
    // that size and the picture counts as complete when received reaches parts.
    if (d.parts != MpPgAvatarPartsFor(d.size) || !MpPgAvatarExtensionOk(d.extension)) {
        NoteError(__PRETTY_FUNCTION__, "Bad avatar details for pl %d (%u bytes, %d parts, [%s]).", (int)d.owner, d.size,
                  (int)d.parts, d.extension);
        a.exists = -1;
        return 0;
    }
    a.data = (EngUInt8*)EngMalloc(d.size, __PRETTY_FUNCTION__, 1);
    if (!a.data) {
        NoteError(__PRETTY_FUNCTION__, "No memory to store avatar of pl %d.", (int)d.owner);
        a.exists = -1;
        return 0;
    }
    a.size = d.size;
    a.parts = d.parts;
    a.blend = d.blend;
    memcpy(a.extension, d.extension, sizeof(a.extension));
    a.exists = 1;
    // Only form 2 brings a digest to compare with, so with form 1 the picture is downloaded even
    // if a cached file exists.
    if (d.form == 2 && AvatarsSetAvatarFilenameForPlayer(d.owner)) {
        if (MpPgReadCachedAvatar(a.file_name, a.data, a.size)) {
            unsigned char md5[MPPG_MD5_SIZE];
            // A failed digest calculation counts as a mismatch. On a match the file name is kept
            // and received is set to parts, which leaves the seat as if every part had come in.
            if (EngEncryptionGetMd5(a.data, a.size, md5) && !memcmp(md5, d.md5, MPPG_MD5_SIZE)) {
                a.received = a.parts;
                AvatarsRequestGraphics(d.owner);
                a.status = MPPG_STATUS_READY;
                AvatarLog(1, "Have avatar for player %d from before.", (int)d.owner);
                return 1;
            }
            AvatarLog(1, "Deleting older avatar picture for pl %d.", (int)d.owner);
            EngFileDelete(a.file_name, 0);
            // The cached bytes were read straight into the picture's buffer, so they are cleared
            // before the parts fill it.
            memset(a.data, 0, a.size);
        }
        EngFree(a.file_name, 0, nullptr);
        a.file_name = nullptr;
    }
    AvatarLog(1, "Requesting first part of avatar for pl %d.", (int)d.owner);
    // Status 1 lets AvatarsTick ask for part 0 on its next call instead of waiting for the
    // deadline of the details request.
    a.status = 1;
    buttons_update_requested = 1;
    return 1;
}

// Stores one part and, after the last, writes the file and marks the seat ready. Only one part is
// outstanding at a time: each accepted part puts the status back to 1, which makes AvatarsTick
// request the next.
char MpPreGameControl::AvatarsIncomingAvatarPartMessage(const void* data, EngUInt32 length) {
    MpPgAvatarPart p;
    if (MpPgAvatarPartDecode(data, length, &p) != MPWIRE_OK) {
        NoteError(__PRETTY_FUNCTION__, "Bad size in message.");
        return 0;
    }
    if (!SeatOk(p.owner) || p.owner == local_player) {
        NoteError(__PRETTY_FUNCTION__, "Bad player num %d (%d).", (int)p.owner, (int)num_players);
        return 0;
    }
    if (p.requester != local_player) {
        NoteError(__PRETTY_FUNCTION__, "Avatar %d part is not for us (%d != %d).", (int)p.owner, (int)p.requester,
                  (int)local_player);
        return 0;
    }
    MpPgAvatar& a = avatars[(int)p.owner];
    EngMutexHold hold(mutex);
    // A late or repeated part after completion is dropped and reported as handled.
    if (a.file_name) {
        Info(debug_avatars, "Ignoring data for part_num %d as have avatar already.", (int)p.part);
        return 1;
    }
    AvatarLog(1, "Incoming part_num %d of %d of avatar %d (size:%d).", (int)p.part, (int)a.parts, (int)p.owner, (int)a.size);
    // The part must lie inside the picture its details announced: nothing is written past the buffer.
    if (a.exists != 1 || !a.data || !MpPgAvatarPartFits(a.size, a.parts, p.part, p.length)) {
        NoteError(__PRETTY_FUNCTION__, "Bad avatar part for player %d (%d,%d,%d).", (int)p.owner, (int)p.part,
                  (int)p.length, (int)a.parts);
        return 0;
    }
    // Parts are accepted strictly in order. A repeated request can bring the same part twice;
    // counting the second copy would raise received too far and end the picture with a gap.
    if (p.part != a.received) {
        Info(debug_avatars, "Ignoring data for part_num %d as expecting part %d.", (int)p.part, (int)a.received);
        return 1;
    }
    memcpy(a.data + (EngUInt32)p.part * MPPG_AVATAR_PART_SIZE, p.bytes, p.length);
    a.received++;
    buttons_update_requested = 1;
    // With 3 parts, received becomes 1 and 2 here and asks for more; at 3 it falls through to the
    // file.
    if (a.received < a.parts) {
        a.status = 1;
        return 1;
    }
    // The file name is set before the write, so a failed write must clear it again, as done below.
    if (AvatarsSetAvatarFilenameForPlayer(p.owner) && MpPgWriteAvatarFile(a.file_name, a.data, a.size)) {
        AvatarsRequestGraphics(p.owner);
        a.status = MPPG_STATUS_READY;
        AvatarLog(1, "Got avatar for player %d.", (int)p.owner);
        return 1;
    }
    NoteError(__PRETTY_FUNCTION__, "Could not create avatar for P%d.", (int)p.owner);
    EngFree(a.file_name, 0, nullptr);
    EngFree(a.data, 0, nullptr);
    a.file_name = nullptr;
    a.data = nullptr;
    a.size = 0;
    // The picture is given up: the seat becomes ready without one, so the exchange can still
    // finish. The return is 1 because the message itself was valid.
    a.exists = -1;
    players[(int)p.owner].avatar_flag = 0;
    a.status = MPPG_STATUS_READY;
    return 1;
}

char MpPreGameControl::AvatarsIncomingDidServerGetAvatarsMessage(char from, const void* data, EngUInt32 length) {
    int8_t b[1];
    if (!MpPgSmallDecode(data, length, 1, b)) {
        NoteError(__PRETTY_FUNCTION__, "Bad size in message (dsga).");
        return 0;
    }
    // The seat inside the message must be the sender's, as the answer repeats it and the receiver
    // checks it against its own seat.
    if (b[0] != from) {
        NoteError(__PRETTY_FUNCTION__, "Server> DID_SERVER_GET_AVATAR from player %d but has player %d.", (int)from, (int)b[0]);
        return 0;
    }
    AvatarLog(1, "Server: Replying to DID_SERVER_GET_AVATAR message [%d] to player %d.", (int)have_all_avatars, (int)from);
    // The reply goes out either way: a 0 tells the player to keep waiting, and it asks again
    // later.
    const EngInt8 msg[2] = {b[0], (EngInt8)have_all_avatars};
    return MessagesSendMessageFromServerToPlayer(from, MPPG_SERVER_GOT_AVATARS_C, msg, 2);
}

char MpPreGameControl::AvatarsClientGotServerGotAvatarsMessageFromServer(char from, const void* data, EngUInt32 length) {
    int8_t b[2];
    if (!MpPgSmallDecode(data, length, 2, b)) {
        NoteError(__PRETTY_FUNCTION__, "Bad length (sga).");
        return 0;
    }
    if (b[0] != local_player) {
        NoteError(__PRETTY_FUNCTION__, "Got SERVER_GOT_AVATARS msg for %d but we are player %d.", (int)b[0], (int)local_player);
        return 0;
    }
    // This flag opens the fetching branch of AvatarsTick on a player's machine.
    server_got_avatars = b[1] ? 1 : 0;
    buttons_update_requested = 1;
    AvatarLog(1, "Client: SERVER_GOT_AVATARS: %d", (int)b[1]);
    // Seats not yet ready start over at status 0, so a request already out is repeated without
    // waiting for its deadline. The received count is kept, and a half-fetched picture goes on at
    // its next part.
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (avatars[i].status < 3) avatars[i].status = 0;
    }
    return 1;
}

// The question's contents are not read: the answer is this machine's own seat and its current
// flag, 0 while pictures are still missing.
char MpPreGameControl::AvatarsIncomingDidClientGetAvatarsMessage(char from, const void* data, EngUInt32 length) {
    const EngInt8 msg[2] = {(EngInt8)local_player, (EngInt8)have_all_avatars};
    AvatarLog(1, "Client: Sending CLIENT_GOT_AVATAR [%d,%d]", (int)msg[0], (int)msg[1]);
    return MessagesSendMessageToServer(MPPG_CLIENT_GOT_AVATARS_S, msg, 2, 0);
}

char MpPreGameControl::AvatarsIncomingClientGotAvatarsMessage(char from, const void* data, EngUInt32 length) {
    int8_t b[2];
    if (!MpPgSmallDecode(data, length, 2, b)) {
        NoteError(__PRETTY_FUNCTION__, "Bad size in message (cga).");
        return 0;
    }
    // The seat is used as an index below, so it must be in range as well as match the sender.
    if (b[0] != from || !SeatOk(b[0])) {
        NoteError(__PRETTY_FUNCTION__, "Msg from player %d but has player %d.", (int)from, (int)b[0]);
        return 0;
    }
    // A report of 0 is stored too, which keeps the host asking. AvatarsTick reads these flags on
    // every call while it waits, so a 1 counts at its next call.
    client_got_avatars[(int)b[0]] = b[1] ? 1 : 0;
    AvatarLog(1, "Server: Client %d GOT_AVATARS: %d.", (int)b[0], (int)b[1]);
    return 1;
}
