// MpLobbyWire.cpp: coding of the lobby's session, list, chat and details messages.
#include "MpLobbyWire.h"

#include <cstring>

#include "MpWireBytes.h"

// Converts lobby messages between structs and fixed byte layouts, largely in encode and decode
// pairs. Longer layouts go through a writer or reader that advances field by field; short ones use
// direct stores and loads. Decoders test pointer and length before reading, then take the fields
// in the encoder's order, so a change on one side must be mirrored on the other and in the size
// constant. Reading a list answer takes several calls: one gives the number of usable entries,
// then the entries are decoded one at a time. No state is kept between calls.
void MpLobbyHeadEncode(const MpLobbyHead* h, uint8_t out[MPL_HEAD_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_HEAD_SIZE);
    MpWirePutU8(&w, h->number);
    MpWirePutU8(&w, h->sub);
    MpWirePutU16(&w, h->id1);
    MpWirePutU16(&w, h->id2);
}

// Accepts input longer than the head and does not judge the number, so a caller can learn the
// number first and then choose a full decoder. The four-byte init messages are refused here and
// need MpLobbyInitDecode. out is untouched on failure.
char MpLobbyHeadDecode(const void* data, uint32_t length, MpLobbyHead* out) {
    if (!data || length < MPL_HEAD_SIZE) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    out->number = MpWireGetU8(&r);
    out->sub = MpWireGetU8(&r);
    out->id1 = MpWireGetU16(&r);
    out->id2 = MpWireGetU16(&r);
    return 1;
}

void MpLobbyInitEncode(uint8_t number, uint16_t user_id, uint8_t out[MPL_INIT_SIZE]) {
    out[0] = number;
    out[1] = 0;
    MpWireStoreU16(out + 2, user_id);
}

// The caller passes the number it expects, so a response is refused where a request is awaited,
// and the other way round. Byte 1 is not checked, and *user_id is written only on success.
char MpLobbyInitDecode(const void* data, uint32_t length, uint8_t number, uint16_t* user_id) {
    if (!data || length != MPL_INIT_SIZE || ((const uint8_t*)data)[0] != number) return 0;
    *user_id = MpWireLoadU16((const uint8_t*)data + 2);
    return 1;
}

// The order and widths of these puts are the layout. They add up to the 354 bytes of
// MPL_LOGIN_V6_SIZE, so moving or resizing one shifts the fields behind it. The text widths equal
// the struct's array sizes.
void MpLobbyLoginV6Encode(const MpLobbyLoginV6* m, uint8_t out[MPL_LOGIN_V6_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_LOGIN_V6_SIZE);
    MpWirePutU8(&w, MPL_LOGIN_V6);
    MpWirePutU8(&w, m->game_type);
    MpWirePutText(&w, m->game_id, 32);
    MpWirePutText(&w, m->program, 32);
    MpWirePutU8(&w, m->platform);
    // A filler byte between platform and version; the decoder passes it with a skip of one.
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, m->version_x1000);
    MpWirePutU16(&w, m->user_id);
    MpWirePutText(&w, m->name, 64);
    MpWirePutU8(&w, m->account_named);
    MpWirePutText(&w, m->room, 64);
    MpWirePutText(&w, m->country, 3);
    MpWirePutU16(&w, m->game_port);
    MpWirePutText(&w, m->external_ip, 16);
    MpWirePutText(&w, m->local_ip, 16);
    MpWirePutText(&w, m->lan_ip, 16);
    MpWirePutText(&w, m->stun_ip, 16);
    MpWirePutU16(&w, m->stun_port);
    MpWirePutText(&w, m->extra_info, 64);
    MpWirePutU8(&w, m->verified);
    MpWirePutBytes(&w, m->session, 16);
    // The session ends at byte 353, and this zero completes the 354 that the decoder demands,
    // although it does not read the last byte.
    MpWirePutU8(&w, 0);
}

char MpLobbyLoginV6Decode(const void* data, uint32_t length, MpLobbyLoginV6* out) {
    if (!data || length != MPL_LOGIN_V6_SIZE || ((const uint8_t*)data)[0] != MPL_LOGIN_V6) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    // Clearing comes after the length and number test, so a refused message leaves out as it was.
    memset(out, 0, sizeof(*out));
    // The number was compared above; this only moves the reader on to game_type.
    MpWireSkip(&r, 1);
    out->game_type = MpWireGetU8(&r);
    MpWireGetText(&r, out->game_id, 32);
    MpWireGetText(&r, out->program, 32);
    out->platform = MpWireGetU8(&r);
    MpWireSkip(&r, 1);
    out->version_x1000 = MpWireGetU16(&r);
    out->user_id = MpWireGetU16(&r);
    MpWireGetText(&r, out->name, 64);
    out->account_named = MpWireGetU8(&r);
    MpWireGetText(&r, out->room, 64);
    MpWireGetText(&r, out->country, 3);
    out->game_port = MpWireGetU16(&r);
    MpWireGetText(&r, out->external_ip, 16);
    MpWireGetText(&r, out->local_ip, 16);
    MpWireGetText(&r, out->lan_ip, 16);
    MpWireGetText(&r, out->stun_ip, 16);
    out->stun_port = MpWireGetU16(&r);
    MpWireGetText(&r, out->extra_info, 64);
    out->verified = MpWireGetU8(&r);
    MpWireGetBytes(&r, out->session, 16);
    // The reads and skips total 353 bytes, so the exact length test above already leaves room for
    // them.
    return r.ok;
}

void MpLobbyLoginRejectedEncode(uint16_t user_id, uint8_t reason, const char* text, uint8_t out[MPL_LOGIN_REJECTED_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_LOGIN_REJECTED_SIZE);
    MpWirePutU8(&w, MPL_LOGIN_REJECTED);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, user_id);
    MpWirePutU8(&w, reason);
    MpWirePutText(&w, text, 128);
    // The fields before this take 1 + 1 + 2 + 1 + 128 = 133 bytes, and nine zeros fill the message
    // to 142.
    MpWirePutZeros(&w, 9);
}

// text needs room for 128 bytes, because the whole field is copied however short the text in it
// is. The outputs are written only once length and number match, and the nine closing bytes are
// ignored.
char MpLobbyLoginRejectedDecode(const void* data, uint32_t length, uint16_t* user_id, uint8_t* reason, char text[128]) {
    if (!data || length != MPL_LOGIN_REJECTED_SIZE || ((const uint8_t*)data)[0] != MPL_LOGIN_REJECTED) return 0;
    const uint8_t* b = (const uint8_t*)data;
    *user_id = MpWireLoadU16(b + 2);
    *reason = b[4];
    memcpy(text, b + 5, 128);
    // A sender can fill all 128 bytes without a zero, so the copy must be ended here before it is
    // used as a string.
    MpWireTerminateText(text, 128);
    return 1;
}

void MpLobbyListV6Encode(const MpLobbyListV6* m, uint8_t out[MPL_LIST_V6_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_LIST_V6_SIZE);
    MpWirePutU8(&w, MPL_LIST_V6);
    MpWirePutText(&w, m->game_id, 32);
    MpWirePutText(&w, m->room, 64);
    MpWirePutU8(&w, m->game_type);
}

// out is not cleared first, since the reads below set all three of its fields.
char MpLobbyListV6Decode(const void* data, uint32_t length, MpLobbyListV6* out) {
    if (!data || length != MPL_LIST_V6_SIZE || ((const uint8_t*)data)[0] != MPL_LIST_V6) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    MpWireSkip(&r, 1);
    MpWireGetText(&r, out->game_id, 32);
    MpWireGetText(&r, out->room, 64);
    out->game_type = MpWireGetU8(&r);
    return r.ok;
}

// The caller gives the number because one layout serves two uses. The widths add up to 244, which
// is also the step from one entry to the next in a list answer.
void MpLobbyPlayerEntryEncode(uint8_t number, const MpLobbyPlayerEntry* e, uint8_t out[MPL_PLAYER_ENTRY_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_PLAYER_ENTRY_SIZE);
    MpWirePutU8(&w, number);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, e->table_id);
    MpWirePutU16(&w, e->user_id);
    MpWirePutText(&w, e->name, 64);
    MpWirePutText(&w, e->country, 3);
    MpWirePutText(&w, e->extra_info, 64);
    MpWirePutU8(&w, e->platform);
    MpWirePutText(&w, e->net_ip, 16);
    MpWirePutU16(&w, e->net_port);
    MpWirePutText(&w, e->external_ip, 16);
    MpWirePutText(&w, e->local_ip, 16);
    MpWirePutText(&w, e->lan_ip, 16);
    MpWirePutU16(&w, e->game_port);
    MpWirePutText(&w, e->stun_ip, 16);
    MpWirePutU16(&w, e->stun_port);
    MpWirePutU16(&w, e->level);
    MpWirePutU8(&w, e->kept_byte);
    MpWirePutText(&w, e->kept_text, 16);
    MpWirePutU8(&w, 0);
}

// The number is not checked, so the caller must already know that these bytes are an entry. The
// length must be exactly 244: from a list, pass one entry at a time, entry i starting at 8 + i *
// 244, so entry 2 starts at 496.
char MpLobbyPlayerEntryDecode(const void* data, uint32_t length, MpLobbyPlayerEntry* out) {
    if (!data || length != MPL_PLAYER_ENTRY_SIZE) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    memset(out, 0, sizeof(*out));
    MpWireSkip(&r, 2);
    out->table_id = MpWireGetU16(&r);
    out->user_id = MpWireGetU16(&r);
    MpWireGetText(&r, out->name, 64);
    MpWireGetText(&r, out->country, 3);
    MpWireGetText(&r, out->extra_info, 64);
    out->platform = MpWireGetU8(&r);
    MpWireGetText(&r, out->net_ip, 16);
    out->net_port = MpWireGetU16(&r);
    MpWireGetText(&r, out->external_ip, 16);
    MpWireGetText(&r, out->local_ip, 16);
    MpWireGetText(&r, out->lan_ip, 16);
    out->game_port = MpWireGetU16(&r);
    MpWireGetText(&r, out->stun_ip, 16);
    out->stun_port = MpWireGetU16(&r);
    out->level = MpWireGetU16(&r);
    out->kept_byte = MpWireGetU8(&r);
    MpWireGetText(&r, out->kept_text, 16);
    return r.ok;
}

// Writes the head alone. The caller appends the entries and must make count agree with them, as
// the reader takes the smaller of the two.
void MpLobbyListResponseHeadEncode(uint32_t count, uint8_t out[MPL_LIST_RESPONSE_HEAD]) {
    out[0] = MPL_LIST_RESPONSE;
    out[1] = out[2] = out[3] = 0;
    MpWireStoreU32(out + 4, count);
}

uint32_t MpLobbyListResponseEntries(const void* data, uint32_t length) {
    if (!data || length < MPL_LIST_RESPONSE_HEAD || ((const uint8_t*)data)[0] != MPL_LIST_RESPONSE) return 0;
    const uint32_t announced = MpWireLoadU32((const uint8_t*)data + 4);
    // The length test above keeps this subtraction from wrapping. The division drops an incomplete
    // last entry: 500 bytes leave 492 after the head, which is 2 whole entries.
    const uint32_t carried = (length - MPL_LIST_RESPONSE_HEAD) / MPL_PLAYER_ENTRY_SIZE;
    // Taking the smaller number keeps a loop over the entries inside the data: 3 announced but 2
    // carried gives 2. An empty list also gives 0, so the result alone does not tell it from a
    // refused message.
    return announced < carried ? announced : carried;
}

void MpLobbyChatEncode(uint16_t table_id, uint16_t user_id, const char* text, uint8_t out[MPL_CHAT_TEXT_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_CHAT_TEXT_SIZE);
    MpWirePutU8(&w, MPL_CHAT_TEXT);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, table_id);
    MpWirePutU16(&w, user_id);
    MpWirePutText(&w, text, MPL_CHAT_TEXT_CHARS);
}

// text must hold 128 bytes, since the field is copied whole. Byte 1 is not checked, and nothing is
// written when 0 is returned.
char MpLobbyChatDecode(const void* data, uint32_t length, uint16_t* table_id, uint16_t* user_id,
                       char text[MPL_CHAT_TEXT_CHARS]) {
    if (!data || length != MPL_CHAT_TEXT_SIZE || ((const uint8_t*)data)[0] != MPL_CHAT_TEXT) return 0;
    const uint8_t* b = (const uint8_t*)data;
    *table_id = MpWireLoadU16(b + 2);
    *user_id = MpWireLoadU16(b + 4);
    memcpy(text, b + 6, MPL_CHAT_TEXT_CHARS);
    // The copied field may hold no zero at all, so the end is forced here.
    MpWireTerminateText(text, MPL_CHAT_TEXT_CHARS);
    return 1;
}

// out needs all 15 bytes for either number, though a request uses only 10. Send the returned
// length, not the size of the array. A number other than MPL_PLAYER_DETAILS gives the ten-byte
// form.
uint32_t MpLobbyDetailsEncode(const MpLobbyDetails* m, uint8_t out[MPL_PLAYER_DETAILS_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_PLAYER_DETAILS_SIZE);
    MpWirePutU8(&w, m->number);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, m->from_table);
    MpWirePutU16(&w, m->from_user);
    MpWirePutU16(&w, m->about_table);
    MpWirePutU16(&w, m->about_user);
    if (m->number == MPL_PLAYER_DETAILS) {
        // The 2 counts the status and in-lobby bytes, not the closing zero that brings the message
        // from 14 to 15 bytes.
        MpWirePutU16(&w, 2);
        MpWirePutU8(&w, m->status);
        MpWirePutU8(&w, m->in_lobby);
        MpWirePutU8(&w, 0);
    }
    return w.length;
}

// out is cleared and its number set before that number is judged, so out can be changed even when
// 0 is returned.
char MpLobbyDetailsDecode(const void* data, uint32_t length, MpLobbyDetails* out) {
    // Ten bytes cover the four ids at offsets 2 to 9, so their loads below need no further test.
    if (!data || length < MPL_GET_PLAYER_DETAILS_SIZE) return 0;
    const uint8_t* b = (const uint8_t*)data;
    memset(out, 0, sizeof(*out));
    out->number = b[0];
    if (out->number == MPL_GET_PLAYER_DETAILS) {
        if (length != MPL_GET_PLAYER_DETAILS_SIZE) return 0;
    } else if (out->number != MPL_PLAYER_DETAILS || length < MPL_PLAYER_DETAILS_MIN || length > MPL_PLAYER_DETAILS_SIZE) {
        return 0;
    }
    out->from_table = MpWireLoadU16(b + 2);
    out->from_user = MpWireLoadU16(b + 4);
    out->about_table = MpWireLoadU16(b + 6);
    out->about_user = MpWireLoadU16(b + 8);
    // The last byte read is b[13], which is why 14 bytes are the minimum; the closing byte may be
    // absent. The data length is passed on as received, without being compared with the message's
    // size.
    if (out->number == MPL_PLAYER_DETAILS) {
        out->data_length = MpWireLoadU16(b + 10);
        out->status = b[12];
        out->in_lobby = b[13];
    }
    return 1;
}

// Removed characters take no room in out: "[ab]c" with size 3 gives "ab". A name that is too long
// is cut, and a null name gives an empty string.
void MpLobbyFormatName(const char* in, char* out, uint32_t size) {
    static const char removed[] = "\"'(){}[]\\/<>,:;!@#$%^&*~`|";
    uint32_t n = 0;
    // n + 1 < size keeps a place for the ending zero. Stopping at a zero in the input also matters
    // to strchr, which would otherwise find the terminator of removed.
    for (; in && *in && n + 1 < size; in++) {
        if (!strchr(removed, *in)) out[n++] = *in;
    }
    // With size 0 there is no room even for the ending zero, so nothing is written.
    if (size) out[n] = 0;
}
