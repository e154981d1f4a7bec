// EngEncryption.h: AES-128-CTR under the process key and the encrypted file, Blowfish in ECB mode, digests.
#pragma once

#include "EngTypes.h"

class EngFile;

enum {
    ENG_ENCRYPTION_IV_SIZE = 16,
    ENG_ENCRYPTION_MAX_PASSWORD = 16,
    ENG_SHA256_SIZE = 32,
    ENG_MD5_SIZE = 16
};

// The process-wide AES key: 1 to 16 characters, zero-filled to 16 bytes. A later call replaces it.
char EngEncryptionInit(const char* password);

// A new block of len + 16 bytes: a fresh random IV, then the data enciphered. Null on failure.
void* EngEncryptionEncrypt(const void* data, EngUInt32 len);
// Deciphers an IV and len bytes in place: bytes 0 to len - 1 then hold the data, byte len a zero.
char EngEncryptionDecrypt(void* block, EngUInt32 len);
// size counts the whole block; a new buffer whose first size - 16 bytes are the data, then a zero.
void* EngEncryptionDecryptData(const void* block, EngUInt32 size, EngUInt32* out_len);

char EngEncryptionEncryptAndWriteToFile(const ENG_CHAR* path, const void* data, EngUInt32 len);
char EngEncryptionEncryptAndWriteToOpenFile(EngFile* file, const void* data, EngUInt32 len);
// The file must hold exactly len + 16 bytes; dst receives the len data bytes.
char EngEncryptionReadFromFileAndDecrypt(const ENG_CHAR* path, void* dst, EngUInt32 len);
char EngEncryptionReadFromOpenFileAndDecrypt(EngFile* file, void* dst, EngUInt32 len);
char EngEncryptionCheckOpenEncryptedFileSizeOk(EngFile* file, EngUInt32 len);
char EngEncryptionCheckEncryptedFileSizeOk(const char* path, EngUInt32 len);

// Blowfish, ECB, in place over the whole 8-byte blocks; the last len mod 8 bytes stay in clear.
// The key is a string of at least 8 characters; data must be at least 8 bytes.
char EngEncryptionEncryptDataUsingBlowfishEncryption(const char* key, void* data, EngUInt32 len);
char EngEncryptionDecryptDataUsingBlowfishEncryption(const char* key, void* data, EngUInt32 len);
char EngEncryptionEncryptDataUsingBlowfishEncryptionNew(const char* key, void* data, EngUInt32 len);
char EngEncryptionDecryptDataUsingBlowfishEncryptionNew(const char* key, void* data, EngUInt32 len);

// Digests for other modules: the account password hash and the identity of avatar pictures.
char EngEncryptionGetSha256(const void* data, EngUInt32 len, unsigned char digest[ENG_SHA256_SIZE]);
char EngEncryptionGetMd5(const void* data, EngUInt32 len, unsigned char digest[ENG_MD5_SIZE]);
