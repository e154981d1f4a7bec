// EngEncryption.cpp: the process AES key, AES-128 in counter mode over memory blocks, and the digests.
#include "EngEncryption.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>
#include <tomcrypt.h>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

// The key is as long as the IV, and one constant sizes both. There is one key for the whole
// process, so a new EngEncryptionInit changes what later calls can decipher.
unsigned char ee_main_key[ENG_ENCRYPTION_IV_SIZE];
// Encrypting and decrypting refuse to run until EngEncryptionInit has set this.
char ee_setup = 0;
// Kept apart from ee_setup so that a later EngEncryptionInit changes the key without registering
// the cipher again.
char ee_aes_registered = 0;

// Fresh IV bytes from the system's random device; the file format only needs them unpredictable.
char FillRandomIv(unsigned char* iv) {
    size_t got = 0;
    while (got < ENG_ENCRYPTION_IV_SIZE) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on until the IV is full. On any other error errno is left for the caller's message.
        ssize_t n = getrandom(iv + got, ENG_ENCRYPTION_IV_SIZE - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 0;
        }
        got += (size_t)n;
    }
    return 1;
}

// Runs counter mode from iv over len bytes of in into out (they may be the same bytes); the key schedule is
// wiped after. op names the direction in messages.
char RunCounter(const char* signature, const char* op, const unsigned char* iv, const unsigned char* in,
                unsigned char* out, EngUInt32 len) {
    symmetric_CTR ctr;
    // The zero asks the library for its default number of rounds. The counter's byte order is part
    // of the data format: changing it would make existing blocks undecipherable.
    int err = ctr_start(find_cipher("aes"), iv, ee_main_key, ENG_ENCRYPTION_IV_SIZE, 0, CTR_COUNTER_LITTLE_ENDIAN,
                        &ctr);
    if (err != CRYPT_OK) {
        DebugErrorAlt(signature, "ctr_start error: %s", error_to_string(err));
        return 0;
    }
    // Counter mode deciphers by enciphering again.
    err = ctr_encrypt(in, out, len, &ctr);
    if (err != CRYPT_OK) {
        DebugErrorAlt(signature, "%s error: %s", op, error_to_string(err));
        ctr_done(&ctr);
        return 0;
    }
    err = ctr_done(&ctr);
    memset(&ctr, 0, sizeof(ctr));
    if (err != CRYPT_OK) {
        DebugErrorAlt(signature, "ctr_done error: %s", error_to_string(err));
        return 0;
    }
    return 1;
}

// One digest of len bytes with the library's hash; digest has room for the hash's size.
char Digest(const char* signature, const ltc_hash_descriptor& hash, const char* failure, const void* data,
            EngUInt32 len, unsigned char* digest) {
    // A null pointer is accepted when len is 0, and the result is then the digest of an empty
    // message.
    if ((!data && len) || !digest) {
        DebugStandardError(signature, DEBUG_ERR_BAPA);
        return 0;
    }
    // The library refuses a null pointer even for no bytes.
    static const unsigned char none = 0;
    const unsigned char* in = data ? (const unsigned char*)data : &none;
    hash_state state;
    // The chain stops at the first step that fails, and digest is then not to be used.
    if (hash.init(&state) != CRYPT_OK || hash.process(&state, in, len) != CRYPT_OK ||
        hash.done(&state, digest) != CRYPT_OK) {
        DebugErrorAlt(signature, "%s", failure);
        return 0;
    }
    return 1;
}

}  // namespace

char EngEncryptionInit(const char* password) {
    // Checked before the key is touched, so a refused password leaves an earlier key working.
    size_t len = password ? strlen(password) : 0;
    if (len == 0 || len > ENG_ENCRYPTION_MAX_PASSWORD) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid password");
        return 0;
    }
    // The password's bytes are the key, padded with zeros. Clearing first keeps the tail of a
    // longer earlier password out of a shorter one. ENG_ENCRYPTION_MAX_PASSWORD must not exceed
    // the size of the key.
    memset(ee_main_key, 0, sizeof(ee_main_key));
    memcpy(ee_main_key, password, len);
    if (!ee_aes_registered) {
        if (register_cipher(&aes_desc) == -1) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Error registering cipher.");
            return 0;
        }
        ee_aes_registered = 1;
    }
    ee_setup = 1;
    return 1;
}

void* EngEncryptionEncrypt(const void* data, EngUInt32 len) {
    if (!ee_setup) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Encryption not setup");
        return nullptr;
    }
    // The upper limit keeps len plus the IV within 32 bits, the type in which
    // EngEncryptionDecryptData takes the block's size.
    if (!data || len == 0 || len > 0xFFFFFFFFU - ENG_ENCRYPTION_IV_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data");
        return nullptr;
    }
    // The result is the IV followed by the enciphered bytes, len + ENG_ENCRYPTION_IV_SIZE in all.
    // The caller owns it and frees it with EngFree.
    unsigned char* block = (unsigned char*)EngMalloc((size_t)len + ENG_ENCRYPTION_IV_SIZE, nullptr, 0);
    if (!block) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return nullptr;
    }
    unsigned char iv[ENG_ENCRYPTION_IV_SIZE];
    // A new IV for each call makes equal data encipher differently. Counter mode needs this, since
    // one IV used twice under the same key repeats the key stream.
    if (!FillRandomIv(iv)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read the random device (%s)", strerror(errno));
        EngFree(block, 0, nullptr);
        return nullptr;
    }
    memcpy(block, iv, ENG_ENCRYPTION_IV_SIZE);
    if (!RunCounter(__PRETTY_FUNCTION__, "ctr_encrypt", iv, (const unsigned char*)data, block + ENG_ENCRYPTION_IV_SIZE,
                    len)) {
        EngFree(block, 0, nullptr);
        return nullptr;
    }
    return block;
}

char EngEncryptionDecrypt(void* block, EngUInt32 len) {
    if (!ee_setup) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Encryption not setup");
        return 0;
    }
    // len counts the data without the IV, so block must hold len + ENG_ENCRYPTION_IV_SIZE bytes.
    if (!block || len == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data");
        return 0;
    }
    unsigned char* bytes = (unsigned char*)block;
    unsigned char iv[ENG_ENCRYPTION_IV_SIZE];
    memcpy(iv, bytes, ENG_ENCRYPTION_IV_SIZE);
    // Deciphered where it lies, then moved down over the IV.
    if (!RunCounter(__PRETTY_FUNCTION__, "ctr_decrypt", iv, bytes + ENG_ENCRYPTION_IV_SIZE,
                    bytes + ENG_ENCRYPTION_IV_SIZE, len)) {
        return 0;
    }
    memmove(bytes, bytes + ENG_ENCRYPTION_IV_SIZE, len);
    // The move has freed the IV's length at the end, so the terminator fits without extra room,
    // and deciphered text can be used as a C string.
    bytes[len] = 0;
    return 1;
}

void* EngEncryptionDecryptData(const void* block, EngUInt32 size, EngUInt32* out_len) {
    if (out_len) {
        *out_len = 0;
    }
    // A block of just the IV passes this test, but EngEncryptionDecrypt then gets a length of 0
    // and refuses it, so the result is still null.
    if (!block || size < ENG_ENCRYPTION_IV_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data");
        return nullptr;
    }
    unsigned char* copy = (unsigned char*)EngMalloc(size, nullptr, 0);
    if (!copy) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return nullptr;
    }
    // Deciphering works in place, so it runs on a copy and the caller's block stays as it was. The
    // caller frees the returned copy with EngFree.
    memcpy(copy, block, size);
    if (!EngEncryptionDecrypt(copy, size - ENG_ENCRYPTION_IV_SIZE)) {
        EngFree(copy, 0, nullptr);
        return nullptr;
    }
    if (out_len) {
        *out_len = size - ENG_ENCRYPTION_IV_SIZE;
    }
    return copy;
}

char EngEncryptionGetSha256(const void* data, EngUInt32 len, unsigned char digest[ENG_SHA256_SIZE]) {
    // The signature is passed down so that an error names this function and not the shared helper.
    // An array parameter is only a pointer, so the caller must provide all ENG_SHA256_SIZE bytes.
    return Digest(__PRETTY_FUNCTION__, sha256_desc, "SHA-256 failed", data, len, digest);
}

char EngEncryptionGetMd5(const void* data, EngUInt32 len, unsigned char digest[ENG_MD5_SIZE]) {
    return Digest(__PRETTY_FUNCTION__, md5_desc, "MD5 failed", data, len, digest);
}
