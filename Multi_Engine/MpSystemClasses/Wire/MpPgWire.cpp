// MpPgWire.cpp: coding of the network-game header, names and the pre-game payloads.
#include "MpPgWire.h"

#include <cstring>

#include "MpWireBytes.h"

// Builds and reads the network game's message header and its payloads for player details,
// settings, server variables, resume data and chat, and maps control ids to names. Header and
// payload are coded by separate calls, so the caller joins and splits them. The variable-length
// encoders return 0 when the writer reports failure. Their decoders copy nothing: they hand out
// pointers into the received bytes, which must outlive the result.
void MpPgHeaderEncode(uint8_t id, uint8_t direction, uint8_t compressed, uint8_t out[MPPG_HEADER_SIZE]) {
    out[0] = MPPG_HEADER_MAGIC;
    out[1] = id;
    out[2] = direction;
    out[3] = compressed ? 1 : 0;
}

// Only the magic is judged. id and direction pass as they came, and compressed keeps its raw byte,
// although the encoder writes just 0 or 1. Input longer than the header is accepted, so a whole
// message can be passed.
char MpPgHeaderDecode(const void* data, uint32_t length, MpPgMessageHeader* out) {
    if (!data || length < MPPG_HEADER_SIZE) return 0;
    const uint8_t* b = (const uint8_t*)data;
    if (b[0] != MPPG_HEADER_MAGIC) return 0;
    out->magic = b[0];
    out->id = b[1];
    out->direction = b[2];
    out->compressed = b[3];
    return 1;
}

// Null comes back for an id outside the range and also for one inside it that has no name, so test
// the result before printing it.
const char* MpPgControlMessageName(uint8_t id) {
    static const char* const names[] = {
        nullptr, "WANT_INITIAL_MSG_S", "PLAYER_IN_MENUS_S", "WANT_PLAYER_DETAILS_S", "PLAYER_DETAILS_S",
        "DID_SERVER_GET_AVATARS_S", "WANT_AVATAR_S", "AVATAR_DETAILS_S", "AVATAR_PART_S", "CLIENT_GOT_AVATARS_S",
        "WANT_SERVER_VARS_S", "WANT_PLAYER_SETTINGS_S", "PLAYER_SETTINGS_S", "RESUME_GAME_TURN_RESPONSE_S",
        "WANT_RESUME_GAME_DATA_S", "RESUME_GAME_DATA_S", "CANCEL_RESUME_GAME_S", "CHAT_S", "START_BUTTON_S",
        "PING_S", "GAME_SUSPENDED_S", "GAME_END_REQUEST_S", "GAME_ENDED_S", "PLAYER_LEAVE_REQUEST_S",
        "PLAYER_LEFT_S", nullptr, nullptr, nullptr, nullptr, nullptr, "INITIAL_MSG_C", "WANT_PLAYER_DETAILS_C",
        "PLAYER_DETAILS_C", "WANT_AVATAR_C", "AVATAR_DETAILS_C", "AVATAR_PART_C", "SERVER_GOT_AVATARS_C",
        "DID_CLIENT_GET_AVATARS_C", "SERVER_VARS_C", "WANT_PLAYER_SETTINGS_C", "PLAYER_SETTINGS_C",
        "RESUME_GAME_TURN_C", "WANT_RESUME_GAME_DATA_C", "RESUME_GAME_DATA_C", "RESUME_GAME_READY_C",
        "CANCEL_RESUME_GAME_C", "CHAT_C", "START_BUTTON_C", "START_GAME_C", "PING_C", "GAME_SUSPENDED_C",
        "GAME_END_REQUEST_C", "GAME_ENDED_C", "PLAYER_LEAVE_REQUEST_C", nullptr, "PLAYER_LEFT_C", "IN_GAME",
        "NOT_IN_GAME"};
    // This compares the number of entries, not their order. A new name must stand at its id's own
    // place, with nullptr holding each gap.
    static_assert(sizeof(names) / sizeof(names[0]) == MPPG_LAST_ID - MPPG_FIRST_CONTROL_ID + 1, "one name per id");
    if (id < MPPG_FIRST_CONTROL_ID || id > MPPG_LAST_ID) return nullptr;
    return names[id - MPPG_FIRST_CONTROL_ID];
}

void MpPgDetailsEncode(const MpPgPlayerDetails* d, uint8_t out[MPPG_DETAILS_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPPG_DETAILS_SIZE);
    MpWirePutU8(&w, d->status);
    MpWirePutZeros(&w, 3);
    MpWirePutU32(&w, d->pid);
    MpWirePutU16(&w, d->user_id);
    // The width comes from the struct, so resizing name or country there changes the message
    // layout too.
    MpWirePutText(&w, d->name, sizeof(d->name));
    MpWirePutText(&w, d->country, sizeof(d->country));
    MpWirePutU8(&w, (uint8_t)d->platform);
    MpWirePutU16(&w, d->rating);
    MpWirePutU16(&w, d->prev_rating);
    MpWirePutZeros(&w, 2);
    // The address is kept in network order in memory as well.
    MpWirePutBytes(&w, &d->address_host, 4);
    MpWirePutU16(&w, d->address_port);
    MpWirePutZeros(&w, 2);
    MpWirePutU8(&w, d->avatar_flag);
    MpWirePutZeros(&w, 3);
}

// There is no length to check here: the caller must guarantee MPPG_DETAILS_SIZE readable bytes, as
// MpPgDetailsMsgDecode does with its exact length test. The three closing bytes are not read.
void MpPgDetailsDecode(const uint8_t in[MPPG_DETAILS_SIZE], MpPgPlayerDetails* out) {
    MpWireReader r;
    MpWireReaderInit(&r, in, MPPG_DETAILS_SIZE);
    memset(out, 0, sizeof(*out));
    out->status = MpWireGetU8(&r);
    MpWireSkip(&r, 3);
    out->pid = MpWireGetU32(&r);
    out->user_id = MpWireGetU16(&r);
    MpWireGetText(&r, out->name, sizeof(out->name));
    MpWireGetText(&r, out->country, sizeof(out->country));
    out->platform = (char)MpWireGetU8(&r);
    out->rating = MpWireGetU16(&r);
    out->prev_rating = MpWireGetU16(&r);
    MpWireSkip(&r, 2);
    // Copied as raw bytes because the field stays in network order. Reading it as an integer would
    // reverse it on a little-endian machine.
    MpWireGetBytes(&r, &out->address_host, 4);
    out->address_port = MpWireGetU16(&r);
    MpWireSkip(&r, 2);
    out->avatar_flag = MpWireGetU8(&r);
}

void MpPgDetailsMsgEncode(int8_t seat, const MpPgPlayerDetails* d, uint8_t out[MPPG_DETAILS_MSG_SIZE]) {
    out[0] = (uint8_t)seat;
    out[1] = out[2] = out[3] = 0;
    MpPgDetailsEncode(d, out + 4);
}

// The details start at byte 4, behind the seat and three filler bytes whose values are not
// checked. Neither output is written when the length is wrong.
char MpPgDetailsMsgDecode(const void* data, uint32_t length, int8_t* seat, MpPgPlayerDetails* out) {
    if (!data || length != MPPG_DETAILS_MSG_SIZE) return 0;
    const uint8_t* b = (const uint8_t*)data;
    *seat = (int8_t)b[0];
    MpPgDetailsDecode(b + 4, out);
    return 1;
}

// The head is the seat, three zeros and n, eight bytes in all, so out needs n + 8.
uint32_t MpPgSettingsMsgEncode(int8_t seat, const void* settings, uint32_t n, uint8_t* out, uint32_t capacity) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, capacity);
    MpWirePutI8(&w, seat);
    MpWirePutZeros(&w, 3);
    MpWirePutU32(&w, n);
    MpWirePutBytes(&w, settings, n);
    return w.ok ? w.length : 0;
}

int MpPgSettingsMsgDecode(const void* data, uint32_t length, int8_t* seat, const uint8_t** settings, uint32_t* n) {
    if (!data || length < MPPG_SETTINGS_HEAD) return MPWIRE_SHORT;
    const uint8_t* b = (const uint8_t*)data;
    const uint32_t size = MpWireLoadU32(b + 4);
    // The count must match the rest of the payload exactly, with no bytes missing or left over.
    // Subtracting from length, already tested above, avoids the wrap that size + head could have
    // with a huge size. A count of 0 is valid.
    if (size != length - MPPG_SETTINGS_HEAD) return MPWIRE_MISMATCH;
    *seat = (int8_t)b[0];
    *n = size;
    *settings = b + MPPG_SETTINGS_HEAD;
    return MPWIRE_OK;
}

uint32_t MpPgServerVarsMsgEncode(const void* vars, uint32_t n, uint8_t* out, uint32_t capacity) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, capacity);
    MpWirePutU32(&w, n);
    MpWirePutBytes(&w, vars, n);
    return w.ok ? w.length : 0;
}

// Works like the settings message but has no seat: the count is at byte 0 and the data follows it
// directly. The outputs are set only when MPWIRE_OK is returned.
int MpPgServerVarsMsgDecode(const void* data, uint32_t length, const uint8_t** vars, uint32_t* n) {
    if (!data || length < MPPG_SERVER_VARS_HEAD) return MPWIRE_SHORT;
    const uint8_t* b = (const uint8_t*)data;
    const uint32_t size = MpWireLoadU32(b);
    if (size != length - MPPG_SERVER_VARS_HEAD) return MPWIRE_MISMATCH;
    *n = size;
    *vars = b + MPPG_SERVER_VARS_HEAD;
    return MPWIRE_OK;
}

// n is not written into the message; the receiver works it out from the payload length.
// saved_length is a separate figure, and the decoder refuses it when it is 0.
uint32_t MpPgResumeDataEncode(int8_t owner, uint32_t saved_length, const void* packed, uint32_t n, uint8_t* out,
                              uint32_t capacity) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, capacity);
    MpWirePutI8(&w, owner);
    MpWirePutZeros(&w, 3);
    MpWirePutU32(&w, saved_length);
    MpWirePutBytes(&w, packed, n);
    return w.ok ? w.length : 0;
}

int MpPgResumeDataDecode(const void* data, uint32_t length, uint32_t max_saved, MpPgResumeData* out) {
    // The <= demands at least one packed byte after the head, so an encoding made with n = 0 is
    // refused as short.
    if (!data || length <= MPPG_RESUME_DATA_HEAD) return MPWIRE_SHORT;
    const uint8_t* b = (const uint8_t*)data;
    const uint32_t saved = MpWireLoadU32(b + 4);
    // max_saved is the caller's limit on the announced length, so the number can be relied on to
    // stay within it, for example when sizing a buffer. Whether the packed bytes really yield that
    // length is not tested here.
    if (saved == 0 || saved > max_saved) return MPWIRE_MISMATCH;
    out->owner = (int8_t)b[0];
    out->saved_length = saved;
    out->packed = b + MPPG_RESUME_DATA_HEAD;
    out->packed_length = length - MPPG_RESUME_DATA_HEAD;
    return MPWIRE_OK;
}

// Gives the capacity that MpPgChatEncode needs for the same text, ending zero included.
uint32_t MpPgChatEncodedSize(const char* text) {
    // The cap of 0xFFFF matches the 16-bit length field, so a longer text is cut there. A null
    // text counts as empty.
    const size_t n = text ? strnlen(text, 0xFFFF) : 0;
    return (uint32_t)(MPPG_CHAT_HEAD + n);
}

uint32_t MpPgChatEncode(int8_t sender, int8_t to, int8_t except, const char* text, uint8_t* out, uint32_t capacity) {
    // Taking the length from MpPgChatEncodedSize keeps the two functions in step, and its cap
    // means the cast loses nothing.
    const uint16_t n = (uint16_t)(MpPgChatEncodedSize(text) - MPPG_CHAT_HEAD);
    MpWireWriter w;
    MpWireWriterInit(&w, out, capacity);
    MpWirePutI8(&w, sender);
    MpWirePutI8(&w, to);
    MpWirePutI8(&w, except);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, n);
    MpWirePutBytes(&w, text, n);
    // The zero is not counted in n. "hi" gives n = 2 and takes 6 + 2 + 1 = 9 bytes.
    MpWirePutU8(&w, 0);
    return w.ok ? w.length : 0;
}

char MpPgChatDecode(const void* data, uint32_t length, MpPgChat* out) {
    if (!data || length < MPPG_CHAT_HEAD) return 0;
    const uint8_t* b = (const uint8_t*)data;
    const uint16_t n = MpWireLoadU16(b + 4);
    // The length comparison must come first, as it keeps the index 6 + n inside the payload. The
    // zero test then lets text be used as a string without a copy.
    if ((uint32_t)n + MPPG_CHAT_HEAD != length || b[6 + n] != 0) return 0;
    out->sender = (int8_t)b[0];
    out->to = (int8_t)b[1];
    out->except = (int8_t)b[2];
    out->length = n;
    // Zeros inside the text are not refused, so length can be greater than what strlen finds.
    out->text = (const char*)(b + 6);
    return 1;
}

// Copies a payload of exactly n single bytes, and out must have room for them. With n = 0 an empty
// payload succeeds even when data is null, and out is left alone.
char MpPgSmallDecode(const void* data, uint32_t length, uint32_t n, int8_t* out) {
    if (length != n || (n && !data)) return 0;
    // memcpy takes no null pointer, not even for no bytes.
    if (n) memcpy(out, data, n);
    return 1;
}
