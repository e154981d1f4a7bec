// MpPgAvatarWire.cpp: coding of the avatar exchange's payloads and its limits.
#include "MpPgAvatarWire.h"

#include <cstring>
#include <strings.h>

#include "MpPgWire.h"
#include "MpWireBytes.h"

// Codes the payloads by which a picture is requested, described and delivered in parts, and holds
// the limits on its size and extension. The details announce the size and the number of parts,
// against which the parts that follow can be tested. Requests and details have two forms, which
// their decoders tell apart by length alone. Decoding does not apply the fit and extension tests,
// so a receiver has to call them itself.
uint32_t MpPgWantAvatarEncode(const MpPgWantAvatar* m, uint8_t out[MPPG_WANT_AVATAR_V2_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPPG_WANT_AVATAR_V2_SIZE);
    MpWirePutI8(&w, m->requester);
    MpWirePutI8(&w, m->owner);
    MpWirePutU8(&w, m->want_details ? 1 : 0);
    MpWirePutU8(&w, m->part);
    MpWirePutU8(&w, 255);
    if (m->form == 2) MpWirePutZeros(&w, 8);
    return w.length;
}

// The fifth byte and the second form's eight extra bytes are accepted with any value. The casts
// keep the sign, so a byte of 255 becomes -1.
char MpPgWantAvatarDecode(const void* data, uint32_t length, MpPgWantAvatar* out) {
    if (!data || (length != MPPG_WANT_AVATAR_V1_SIZE && length != MPPG_WANT_AVATAR_V2_SIZE)) return 0;
    const uint8_t* b = (const uint8_t*)data;
    out->requester = (int8_t)b[0];
    out->owner = (int8_t)b[1];
    out->want_details = b[2] ? 1 : 0;
    out->part = b[3];
    out->form = length == MPPG_WANT_AVATAR_V2_SIZE ? 2 : 1;
    return 1;
}

uint32_t MpPgAvatarDetailsEncode(const MpPgAvatarDetails* m, uint8_t out[MPPG_AVATAR_DETAILS_V2_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, MPPG_AVATAR_DETAILS_V2_SIZE);
    MpWirePutI8(&w, m->owner);
    MpWirePutI8(&w, m->requester);
    MpWirePutZeros(&w, 2);
    MpWirePutU32(&w, m->size);
    MpWirePutU8(&w, m->parts);
    MpWirePutU8(&w, m->blend);
    // Five bytes are just enough for "jpeg" and its ending zero.
    MpWirePutText(&w, m->extension, MPPG_AVATAR_EXT_SIZE);
    MpWirePutU8(&w, 0);
    if (m->form == 2) MpWirePutBytes(&w, m->md5, MPPG_MD5_SIZE);
    return w.length;
}

char MpPgAvatarDetailsDecode(const void* data, uint32_t length, MpPgAvatarDetails* out) {
    if (!data || (length != MPPG_AVATAR_DETAILS_V1_SIZE && length != MPPG_AVATAR_DETAILS_V2_SIZE)) return 0;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    memset(out, 0, sizeof(*out));
    out->owner = MpWireGetI8(&r);
    out->requester = MpWireGetI8(&r);
    MpWireSkip(&r, 2);
    out->size = MpWireGetU32(&r);
    out->parts = MpWireGetU8(&r);
    out->blend = MpWireGetU8(&r);
    MpWireGetText(&r, out->extension, MPPG_AVATAR_EXT_SIZE);
    MpWireSkip(&r, 1);
    out->form = 1;
    // In the first form md5 stays zero from the memset, so look at form before comparing it.
    if (length == MPPG_AVATAR_DETAILS_V2_SIZE) {
        out->form = 2;
        MpWireGetBytes(&r, out->md5, MPPG_MD5_SIZE);
    }
    return r.ok;
}

// Keep m->length between 1 and 10,000, since the decoder refuses other lengths.
uint32_t MpPgAvatarPartEncode(const MpPgAvatarPart* m, uint8_t* out, uint32_t capacity) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, capacity);
    MpWirePutI8(&w, m->owner);
    MpWirePutI8(&w, m->requester);
    MpWirePutU8(&w, m->part);
    MpWirePutU8(&w, 0);
    MpWirePutU32(&w, m->length);
    MpWirePutBytes(&w, m->bytes, m->length);
    return w.ok ? w.length : 0;
}

int MpPgAvatarPartDecode(const void* data, uint32_t length, MpPgAvatarPart* out) {
    if (!data || length <= MPPG_AVATAR_PART_HEAD) return MPWIRE_SHORT;
    const uint8_t* b = (const uint8_t*)data;
    const uint32_t n = MpWireLoadU32(b + 4);
    // The length is known to exceed the head here, so the subtraction cannot wrap. Adding the head
    // to n instead could wrap for a huge n.
    if (n != length - MPPG_AVATAR_PART_HEAD || n > MPPG_AVATAR_PART_SIZE) return MPWIRE_MISMATCH;
    out->owner = (int8_t)b[0];
    out->requester = (int8_t)b[1];
    out->part = b[2];
    out->length = n;
    // No copy is made: the payload must stay alive and unchanged while bytes is in use.
    out->bytes = b + MPPG_AVATAR_PART_HEAD;
    return MPWIRE_OK;
}

// The sum is made in 64 bits so that a size near the 32-bit limit does not wrap. 25,000 bytes give
// 34,999 / 10,000 = 3 parts, and 0 bytes give 0.
uint32_t MpPgAvatarPartsFor(uint32_t size) { return (uint32_t)(((uint64_t)size + MPPG_AVATAR_PART_SIZE - 1) / MPPG_AVATAR_PART_SIZE); }

char MpPgAvatarPartFits(uint32_t size, uint32_t parts, uint32_t part, uint32_t length) {
    if (size == 0 || size > MPPG_AVATAR_MAX_SIZE || parts != MpPgAvatarPartsFor(size)) return 0;
    if (length == 0 || length > MPPG_AVATAR_PART_SIZE || part >= parts) return 0;
    // For 25,000 bytes, part 2 starts at 20,000 and may carry up to 5,000. Only the end is
    // bounded; a middle part need not be full.
    return (uint64_t)part * MPPG_AVATAR_PART_SIZE + length <= size;
}

// The extension is compared without a dot, so ".png" is refused, as are null and an empty text.
char MpPgAvatarExtensionOk(const char* ext) {
    if (!ext) return 0;
    return !strcasecmp(ext, "png") || !strcasecmp(ext, "jpg") || !strcasecmp(ext, "jpeg");
}
