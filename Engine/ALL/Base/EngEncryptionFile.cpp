// EngEncryptionFile.cpp: the encrypted file: a 16-byte IV, then the data in AES-128-CTR, nothing else.
#include <cstring>

#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngMemory.h"

namespace {

// The largest data length whose block, and the reader's work buffer, still fit in 32 bits.
const EngUInt32 MAX_DATA_LEN = 0xFFFFFFFFU - ENG_ENCRYPTION_IV_SIZE - 1;

// Enciphers len bytes and hands the IV and the enciphered bytes to write.
template <typename Write>
char EncryptAndWrite(const void* data, EngUInt32 len, Write write) {
    void* block = EngEncryptionEncrypt(data, len);
    if (!block) {
        return 0;
    }
    char ok = write(block, len + ENG_ENCRYPTION_IV_SIZE);
    EngFree(block, 0, nullptr);
    return ok;
}

// Reads an IV and len bytes through read into a work buffer, deciphers them there and copies the data to dst;
// the buffer is wiped before it is freed.
template <typename Read>
char ReadAndDecrypt(const char* signature, Read read, void* dst, EngUInt32 len) {
    const size_t work_size = (size_t)len + ENG_ENCRYPTION_IV_SIZE + 1;
    unsigned char* work = (unsigned char*)EngMalloc(work_size, nullptr, 0);
    if (!work) {
        DebugStandardError(signature, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = read(work, len + ENG_ENCRYPTION_IV_SIZE) && EngEncryptionDecrypt(work, len);
    if (ok) {
        memcpy(dst, work, len);
    }
    memset(work, 0, work_size);
    EngFree(work, 0, nullptr);
    return ok;
}

}  // namespace

char EngEncryptionEncryptAndWriteToFile(const ENG_CHAR* path, const void* data, EngUInt32 len) {
    if (!path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // Replaced in one step, so that a crash never leaves a player's file half written.
    return EncryptAndWrite(
        data, len, [path](const void* block, EngUInt32 size) { return EngFileWriteAtomically(path, block, size); });
}

char EngEncryptionEncryptAndWriteToOpenFile(EngFile* file, const void* data, EngUInt32 len) {
    if (!file) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    return EncryptAndWrite(data, len, [file](const void* block, EngUInt32 size) { return file->Write(block, size); });
}

char EngEncryptionReadFromFileAndDecrypt(const ENG_CHAR* path, void* dst, EngUInt32 len) {
    if (!path || !path[0] || !dst || len == 0 || len > MAX_DATA_LEN) {
        return 0;
    }
    if (EngFileGetFileSize(path, 0) != len + ENG_ENCRYPTION_IV_SIZE) {
        DebugError("EERFD", "Bad size in file <%s>", path);
        return 0;
    }
    return ReadAndDecrypt(
        __PRETTY_FUNCTION__,
        [path](unsigned char* work, EngUInt32 size) { return EngFileOpenReadAndClose(path, 0, work, size); }, dst, len);
}

char EngEncryptionReadFromOpenFileAndDecrypt(EngFile* file, void* dst, EngUInt32 len) {
    if (!file || !dst || len == 0 || len > MAX_DATA_LEN) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    return ReadAndDecrypt(
        __PRETTY_FUNCTION__, [file](unsigned char* work, EngUInt32 size) { return file->Read(work, size, 1); }, dst,
        len);
}

char EngEncryptionCheckOpenEncryptedFileSizeOk(EngFile* file, EngUInt32 len) {
    if (!file || len > MAX_DATA_LEN) {
        return 0;
    }
    return file->GetSize() == len + ENG_ENCRYPTION_IV_SIZE ? 1 : 0;
}

char EngEncryptionCheckEncryptedFileSizeOk(const char* path, EngUInt32 len) {
    if (!path || !path[0] || len > MAX_DATA_LEN) {
        return 0;
    }
    EngFile file;
    if (!file.OpenForReading(path, 0, 0)) {
        return 0;
    }
    char ok = EngEncryptionCheckOpenEncryptedFileSizeOk(&file, len);
    file.Close();
    return ok;
}
