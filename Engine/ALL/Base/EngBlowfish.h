// EngBlowfish.h: the Blowfish block cipher (the engine's own), its state and its initial tables.
#pragma once

#include "EngTypes.h"

enum {
    BLOWFISH_P_WORDS = 18,
    BLOWFISH_ROUNDS = 16
};

// The cipher's whole state for one key: the P-array and four S-boxes.
typedef struct _BlowFishCtx {
    EngUInt32 P[BLOWFISH_P_WORDS];
    EngUInt32 S[4][256];
} BlowFishCtx;

extern const EngUInt32 ORIG_P[BLOWFISH_P_WORDS];
extern const EngUInt32 ORIG_S[4][256];

// The standard key schedule; the key's bytes are taken cyclically, so only its first 72 count.
void BlowFishInit(BlowFishCtx* ctx, const unsigned char* key, int key_len);
// One 64-bit block held as its big-endian left and right halves.
void BlowFishEncrypt(const BlowFishCtx* ctx, EngUInt32* left, EngUInt32* right);
void BlowFishDecrypt(const BlowFishCtx* ctx, EngUInt32* left, EngUInt32* right);
