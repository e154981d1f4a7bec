// MpLobbyGamesWire.cpp: coding of the lobby's game, join and forward messages.
#include "MpLobbyGamesWire.h"

#include <cstring>

#include "MpWireBytes.h"

namespace {

// Writes the 36-byte head (1 first byte, 32 name, 1 marker, 2 count) and then 6 bytes per seat.
// The first byte is 0 inside a games list and the message number in an update, which lets both
// messages share this layout. The decoders read seats only for counts of 1 to 10, so the entry
// must stay within that range.
void PutGameHead(MpWireWriter* w, uint8_t first, const MpLobbyGameEntry& g) {
    MpWirePutU8(w, first);
    MpWirePutText(w, g.name, MPL_GAME_NAME);
    MpWirePutU8(w, g.marker);
    MpWirePutU16(w, (uint16_t)g.seats.size());
    for (const MpLobbySeat& s : g.seats) {
        MpWirePutU16(w, s.table_id);
        MpWirePutU16(w, s.user_id);
        MpWirePutI8(w, s.status);
        // Pads the seat to 6 bytes; GetGame skips this byte.
        MpWirePutU8(w, 0);
    }
}

// Reads one game's head and seats at the reader's place; 0 when it runs past the end. With lenient, a seat count
// of 0 or over 10 leaves the game seatless and its seats unread; otherwise such a count fails.
char GetGame(MpWireReader* r, MpLobbyGameEntry* g, char lenient) {
    // The first byte is either the list's 0 or the update's number, which its decoder has already
    // checked.
    MpWireSkip(r, 1);
    MpWireGetText(r, g->name, MPL_GAME_NAME);
    g->marker = MpWireGetU8(r);
    const uint16_t n = MpWireGetU16(r);
    // Kept even when the count is out of range, so a caller can tell such an entry from a normal
    // one after its seats are left empty.
    g->announced_seats = n;
    g->seats.clear();
    // One check covers all the head reads above; the count must not be used if any of them ran out
    // of data.
    if (!r->ok) return 0;
    // In lenient mode the reader stays right after the head, so the next list entry is expected
    // there.
    if (n < 1 || n > MPL_GAME_MAX_SEATS) return lenient;
    // Refuses a cut seat table before the vector is sized; 3 seats need 18 more bytes.
    if (MpWireRemaining(r) < 6u * n) return 0;
    g->seats.resize(n);
    for (MpLobbySeat& s : g->seats) {
        s.table_id = MpWireGetU16(r);
        s.user_id = MpWireGetU16(r);
        s.status = MpWireGetI8(r);
        MpWireSkip(r, 1);
    }
    return r->ok;
}

}  // namespace

// Sizes the buffer exactly before writing: one game with two seats takes 4 + 36 + 12 = 52 bytes.
// The size formula must change together with PutGameHead, since the list decoder accepts no
// leftover bytes.
std::vector<uint8_t> MpLobbyGamesListEncode(const std::vector<MpLobbyGameEntry>& games) {
    uint32_t size = 4;
    for (const auto& g : games) size += 36 + 6 * (uint32_t)g.seats.size();
    std::vector<uint8_t> out(size);
    MpWireWriter w;
    MpWireWriterInit(&w, out.data(), size);
    MpWirePutU8(&w, MPL_GAMES_LIST);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, (uint16_t)games.size());
    for (const auto& g : games) PutGameHead(&w, 0, g);
    return out;
}

char MpLobbyGamesListDecode(const void* data, uint32_t length, std::vector<MpLobbyGameEntry>* out) {
    // The length is tested before the first byte is read, and 4 bytes cover the number, the zero
    // and the count.
    if (!data || length < 4 || ((const uint8_t*)data)[0] != MPL_GAMES_LIST) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    MpWireSkip(&r, 2);
    const uint16_t n = MpWireGetU16(&r);
    // Each entry takes at least its head: a count that cannot fit is refused before anything is made.
    if ((uint32_t)n * 36u > MpWireRemaining(&r)) return 0;
    std::vector<MpLobbyGameEntry> games(n);
    for (auto& g : games) {
        // One broken entry refuses the whole list, because the start of each entry depends on the
        // length of the one before.
        if (!GetGame(&r, &g, 1)) return 0;
    }
    // Leftover bytes mean the counts and the message disagree. The caller's vector is replaced
    // only after this check, so a refused list leaves it unchanged.
    if (MpWireRemaining(&r) != 0) return 0;
    *out = games;
    return 1;
}

// Serves several message numbers with one layout: 1 + 1 + 2 + 2 + 32 = 38 bytes. The user id goes
// before the table id here, the reverse of the order used for seats.
void MpLobbyGameRequestEncode(uint8_t number, uint16_t user_id, uint16_t table_id, const char* name,
                              uint8_t out[MPL_CREATE_GAME_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_CREATE_GAME_SIZE);
    MpWirePutU8(&w, number);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, user_id);
    MpWirePutU16(&w, table_id);
    MpWirePutText(&w, name, MPL_GAME_NAME);
}

// The caller names the number it expects, and any other is refused. The outputs are written only
// once size and number match.
char MpLobbyGameRequestDecode(const void* data, uint32_t length, uint8_t number, uint16_t* user_id, uint16_t* table_id,
                              char name[MPL_GAME_NAME]) {
    if (!data || length != MPL_CREATE_GAME_SIZE || ((const uint8_t*)data)[0] != number) return 0;
    const uint8_t* b = (const uint8_t*)data;
    *user_id = MpWireLoadU16(b + 2);
    *table_id = MpWireLoadU16(b + 4);
    memcpy(name, b + 6, MPL_GAME_NAME);
    // The raw copy brings over all 32 bytes, which need not contain a terminating zero.
    MpWireTerminateText(name, MPL_GAME_NAME);
    return 1;
}

// The same bytes as one list entry, except that the message number takes the place of the leading
// 0. Three seats give 36 + 18 = 54 bytes.
std::vector<uint8_t> MpLobbyUpdateGameEncode(const MpLobbyGameEntry& game) {
    const uint32_t size = 36 + 6 * (uint32_t)game.seats.size();
    std::vector<uint8_t> out(size);
    MpWireWriter w;
    MpWireWriterInit(&w, out.data(), size);
    PutGameHead(&w, MPL_UPDATE_GAME, game);
    return out;
}

char MpLobbyUpdateGameDecode(const void* data, uint32_t length, MpLobbyGameEntry* out) {
    if (!data || length < 36 || ((const uint8_t*)data)[0] != MPL_UPDATE_GAME) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    MpLobbyGameEntry g;
    // Strict mode: an update must announce 1 to 10 seats and end exactly after the last one.
    // Decoding into a local entry keeps out unchanged on failure.
    if (!GetGame(&r, &g, 0) || MpWireRemaining(&r) != 0) return 0;
    *out = g;
    return 1;
}

// Both join messages share their first 10 bytes; a result adds its code and a zero to make 12. The
// caller must send only the returned length, since for a request the last two bytes of out are not
// written.
uint32_t MpLobbyJoinEncode(const MpLobbyJoin* m, uint8_t out[MPL_JOIN_RESULT_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_JOIN_RESULT_SIZE);
    MpWirePutU8(&w, m->number);
    // Only a request carries from_host; in a result this byte is 0.
    MpWirePutU8(&w, m->number == MPL_JOIN_REQUEST ? m->from_host : 0);
    MpWirePutU16(&w, m->requester_user);
    MpWirePutU16(&w, m->requester_table);
    MpWirePutU16(&w, m->other_user);
    MpWirePutU16(&w, m->other_table);
    if (m->number == MPL_JOIN_RESULT) {
        MpWirePutU8(&w, m->result);
        MpWirePutU8(&w, 0);
    }
    return w.length;
}

char MpLobbyJoinDecode(const void* data, uint32_t length, MpLobbyJoin* out) {
    if (!data || length < 1) return 0;
    const uint8_t* b = (const uint8_t*)data;
    // Number and size are checked as a pair, so a request of 12 bytes or a result of 10 is
    // refused, and b[10] below is read only when it exists.
    if (!((b[0] == MPL_JOIN_REQUEST && length == MPL_JOIN_REQUEST_SIZE) ||
          (b[0] == MPL_JOIN_RESULT && length == MPL_JOIN_RESULT_SIZE))) {
        return 0;
    }
    // Leaves result at 0 for a request, which has no such byte.
    memset(out, 0, sizeof(*out));
    out->number = b[0];
    out->from_host = b[0] == MPL_JOIN_REQUEST ? b[1] : 0;
    out->requester_user = MpWireLoadU16(b + 2);
    out->requester_table = MpWireLoadU16(b + 4);
    out->other_user = MpWireLoadU16(b + 6);
    out->other_table = MpWireLoadU16(b + 8);
    if (b[0] == MPL_JOIN_RESULT) out->result = b[10];
    return 1;
}

// Here each table id precedes its user id, unlike the join messages, where the user id comes
// first.
void MpLobbyForwardEncode(const MpLobbyForward* m, uint8_t out[MPL_JOIN_FORWARD_SIZE]) {
    out[0] = MPL_JOIN_FORWARD_V6;
    out[1] = 0;
    MpWireStoreU16(out + 2, m->table_id);
    MpWireStoreU16(out + 4, m->user_id);
    MpWireStoreU16(out + 6, m->other_table);
    MpWireStoreU16(out + 8, m->other_user);
}

// The exact size check covers every fixed offset read below; the second byte is not examined.
char MpLobbyForwardDecode(const void* data, uint32_t length, MpLobbyForward* out) {
    if (!data || length != MPL_JOIN_FORWARD_SIZE || ((const uint8_t*)data)[0] != MPL_JOIN_FORWARD_V6) return 0;
    const uint8_t* b = (const uint8_t*)data;
    out->table_id = MpWireLoadU16(b + 2);
    out->user_id = MpWireLoadU16(b + 4);
    out->other_table = MpWireLoadU16(b + 6);
    out->other_user = MpWireLoadU16(b + 8);
    return 1;
}

// The head takes 42 bytes and the 11 slots of 6 take 66, giving 108 whatever the number of
// players.
void MpLobbyGameDetailsEncode(const MpLobbyGameDetails* m, uint8_t out[MPL_GAME_DETAILS_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_GAME_DETAILS_SIZE);
    MpWirePutU8(&w, 98);
    MpWirePutU8(&w, MPL_EXTERNAL_GAME_DETAILS);
    MpWirePutU16(&w, m->from_table);
    MpWirePutU16(&w, m->from_user);
    MpWirePutText(&w, m->name, MPL_GAME_NAME);
    MpWirePutU8(&w, m->marker);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, m->num_seats);
    for (int i = 0; i < MPL_GAME_DETAILS_SEATS; i++) {
        // Slots past the count are sent as zeros, so whatever the caller's array holds there does
        // not reach the wire.
        const bool used = i < m->num_seats;
        MpWirePutU16(&w, used ? m->seats[i].table_id : 0);
        MpWirePutU16(&w, used ? m->seats[i].user_id : 0);
        MpWirePutU8(&w, used ? m->seats[i].status : 0);
        MpWirePutU8(&w, used ? m->seats[i].join_result : 0);
    }
}

char MpLobbyGameDetailsDecode(const void* data, uint32_t length, MpLobbyGameDetails* out) {
    const uint8_t* b = (const uint8_t*)data;
    // The null test stands first in the condition, so b is not read through when data is null.
    if (!data || length != MPL_GAME_DETAILS_SIZE || b[0] != 98 || b[1] != MPL_EXTERNAL_GAME_DETAILS) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    memset(out, 0, sizeof(*out));
    MpWireSkip(&r, 2);
    out->from_table = MpWireGetU16(&r);
    out->from_user = MpWireGetU16(&r);
    MpWireGetText(&r, out->name, MPL_GAME_NAME);
    out->marker = MpWireGetU8(&r);
    MpWireSkip(&r, 1);
    out->num_seats = MpWireGetU16(&r);
    // All 11 slots are read regardless of num_seats. That count may exceed 11 as received, so it
    // must be checked before it is used to index seats.
    for (MpLobbyGameDetailsSeat& s : out->seats) {
        s.table_id = MpWireGetU16(&r);
        s.user_id = MpWireGetU16(&r);
        s.status = MpWireGetU8(&r);
        s.join_result = MpWireGetU8(&r);
    }
    return r.ok;
}

// The fixed layout adds up to 96: 10 bytes of head including the four zeros, 16 + 2 for the net
// address, three 16-byte texts, the game port, and 16 + 2 for the stun address.
void MpLobbyPeerJoinEncode(const MpLobbyPeerJoin* m, uint8_t out[MPL_PEER_JOIN_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPL_PEER_JOIN_SIZE);
    MpWirePutU8(&w, MPL_PEER_JOIN_V6);
    MpWirePutU8(&w, 0);
    MpWirePutU16(&w, m->table_id);
    MpWirePutU16(&w, m->user_id);
    MpWirePutZeros(&w, 4);
    MpWirePutText(&w, m->net_ip, 16);
    MpWirePutU16(&w, m->net_port);
    MpWirePutText(&w, m->external_ip, 16);
    MpWirePutText(&w, m->local_ip, 16);
    MpWirePutText(&w, m->lan_ip, 16);
    MpWirePutU16(&w, m->game_port);
    MpWirePutText(&w, m->stun_ip, 16);
    MpWirePutU16(&w, m->stun_port);
}

// Must read the fields in exactly the encoder's order, as the layout carries no tags. The four
// bytes after the ids are skipped without a check.
char MpLobbyPeerJoinDecode(const void* data, uint32_t length, MpLobbyPeerJoin* out) {
    if (!data || length != MPL_PEER_JOIN_SIZE || ((const uint8_t*)data)[0] != MPL_PEER_JOIN_V6) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    MpWireSkip(&r, 2);
    out->table_id = MpWireGetU16(&r);
    out->user_id = MpWireGetU16(&r);
    MpWireSkip(&r, 4);
    MpWireGetText(&r, out->net_ip, 16);
    out->net_port = MpWireGetU16(&r);
    MpWireGetText(&r, out->external_ip, 16);
    MpWireGetText(&r, out->local_ip, 16);
    MpWireGetText(&r, out->lan_ip, 16);
    out->game_port = MpWireGetU16(&r);
    MpWireGetText(&r, out->stun_ip, 16);
    out->stun_port = MpWireGetU16(&r);
    return r.ok;
}
