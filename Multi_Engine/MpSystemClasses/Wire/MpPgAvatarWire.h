// MpPgAvatarWire.h: the avatar exchange's payloads: the request in its two forms, the details in their two
// forms and the parts, with the limits every receiver checks.
#pragma once

#include <cstdint>

enum {
    MPPG_AVATAR_PART_SIZE = 10000,
    MPPG_AVATAR_MAX_PARTS = 255,
    MPPG_AVATAR_MAX_SIZE = MPPG_AVATAR_PART_SIZE * MPPG_AVATAR_MAX_PARTS,
    MPPG_WANT_AVATAR_V1_SIZE = 5,
    MPPG_WANT_AVATAR_V2_SIZE = 13,
    MPPG_AVATAR_DETAILS_V1_SIZE = 16,
    MPPG_AVATAR_DETAILS_V2_SIZE = 32,
    MPPG_AVATAR_PART_HEAD = 8,
    MPPG_AVATAR_EXT_SIZE = 5,
    MPPG_MD5_SIZE = 16
};

// WANT_AVATAR_S/C: requester, owner, 1 details or 0 a part, part number, 255; the second form adds 8 zeros.
struct MpPgWantAvatar {
    int8_t requester;
    int8_t owner;
    uint8_t want_details;
    uint8_t part;
    uint8_t form;  // 1 (5 bytes) or 2 (13 bytes)
};
// Returns the payload length (5 or 13); out holds 13 bytes.
uint32_t MpPgWantAvatarEncode(const MpPgWantAvatar* m, uint8_t out[MPPG_WANT_AVATAR_V2_SIZE]);
// 0 unless 5 or 13 bytes; the form follows from the length.
char MpPgWantAvatarDecode(const void* data, uint32_t length, MpPgWantAvatar* out);

// AVATAR_DETAILS_S/C: owner, requester, 2 zeros, size, parts, blend, extension[5], 0; the second form adds the MD5.
struct MpPgAvatarDetails {
    int8_t owner;
    int8_t requester;
    uint32_t size;
    uint8_t parts;
    uint8_t blend;
    char extension[MPPG_AVATAR_EXT_SIZE];
    uint8_t form;  // 1 (16 bytes) or 2 (32 bytes)
    uint8_t md5[MPPG_MD5_SIZE];
};
uint32_t MpPgAvatarDetailsEncode(const MpPgAvatarDetails* m, uint8_t out[MPPG_AVATAR_DETAILS_V2_SIZE]);
// 0 unless 16 or 32 bytes; the extension is forced to end inside its field.
char MpPgAvatarDetailsDecode(const void* data, uint32_t length, MpPgAvatarDetails* out);

// AVATAR_PART_S/C: owner, requester, part number, 0, part length, the bytes.
struct MpPgAvatarPart {
    int8_t owner;
    int8_t requester;
    uint8_t part;
    uint32_t length;
    const uint8_t* bytes;  // inside the decoded payload
};
// out holds 8 + length bytes; returns the payload length, 0 when it does not fit.
uint32_t MpPgAvatarPartEncode(const MpPgAvatarPart* m, uint8_t* out, uint32_t capacity);
// MPWIRE_SHORT below 9 bytes; MPWIRE_MISMATCH when the length field is not the payload's rest or exceeds a part.
int MpPgAvatarPartDecode(const void* data, uint32_t length, MpPgAvatarPart* out);

// The number of parts of a picture of size bytes: ceil(size / 10,000).
uint32_t MpPgAvatarPartsFor(uint32_t size);
// A part fits the announced picture: length 1..10,000, part < parts, part * 10,000 + length <= size, and the
// announced size and part count agree (size <= 2,550,000, parts == ceil(size / 10,000)).
char MpPgAvatarPartFits(uint32_t size, uint32_t parts, uint32_t part, uint32_t length);
// Extensions a picture may have: png, jpg, jpeg (any case).
char MpPgAvatarExtensionOk(const char* ext);
