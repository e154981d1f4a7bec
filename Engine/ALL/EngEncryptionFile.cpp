// EngEncryptionFile.cpp: the encrypted file: a 16-byte IV, then the data in AES-128-CTR, nothing else.
#include <cstring>

#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngMemory.h"

namespace {

// The largest data length whose block, and the reader's work buffer, still fit in 32 bits.
const EngUInt32 MAX_DATA_LEN = 0xFFFFFFFFU - ENG_ENCRYPTION_IV_SIZE - 1;

}  // namespace

char EngEncryptionEncryptAndWriteToFile(const ENG_CHAR* path, const void* data, EngUInt32 len) {
    if (!path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    void* block = EngEncryptionEncrypt(data, len);
    // Nothing has been written at this point, so a failed encryption leaves an existing file as it
    // was.
    if (!block) {
        return 0;
    }
    // Replaced in one step, so that a crash never leaves a player's file half written.
    char ok = EngFileWriteAtomically(path, block, len + ENG_ENCRYPTION_IV_SIZE);
    EngFree(block, 0, nullptr);
    return ok;
}

char EngEncryptionEncryptAndWriteToOpenFile(EngFile* file, const void* data, EngUInt32 len) {
    if (!file) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    void* block = EngEncryptionEncrypt(data, len);
    if (!block) {
        return 0;
    }
    // The file stays open and remains the caller's, whether or not the write succeeds.
    char ok = file->Write(block, len + ENG_ENCRYPTION_IV_SIZE);
    EngFree(block, 0, nullptr);
    return ok;
}

char EngEncryptionReadFromFileAndDecrypt(const ENG_CHAR* path, void* dst, EngUInt32 len) {
    // The limit keeps the sums below from wrapping: the largest len, 0xFFFFFFEE, gives 0xFFFFFFFE
    // with the IV and 0xFFFFFFFF with the spare byte, while 0xFFFFFFF0 plus 16 would become 0.
    if (!path || !path[0] || !dst || len == 0 || len > MAX_DATA_LEN) {
        return 0;
    }
    // The size must match exactly, as CTR mode does not change the data's length: 100 bytes of
    // data need a file of 116.
    if (EngFileGetFileSize(path, 0) != len + ENG_ENCRYPTION_IV_SIZE) {
        DebugError("EERFD", "Bad size in file <%s>", path);
        return 0;
    }
    unsigned char* work = (unsigned char*)EngMalloc((size_t)len + ENG_ENCRYPTION_IV_SIZE + 1, nullptr, 0);
    if (!work) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    // Decryption runs in place in the work buffer, and only after a full read. dst is filled
    // afterwards, so a failure leaves the caller's data unchanged.
    char ok = EngFileOpenReadAndClose(path, 0, work, len + ENG_ENCRYPTION_IV_SIZE) && EngEncryptionDecrypt(work, len);
    if (ok) {
        memcpy(dst, work, len);
    }
    memset(work, 0, (size_t)len + ENG_ENCRYPTION_IV_SIZE + 1);
    EngFree(work, 0, nullptr);
    return ok;
}

char EngEncryptionReadFromOpenFileAndDecrypt(EngFile* file, void* dst, EngUInt32 len) {
    if (!file || !dst || len == 0 || len > MAX_DATA_LEN) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    unsigned char* work = (unsigned char*)EngMalloc((size_t)len + ENG_ENCRYPTION_IV_SIZE + 1, nullptr, 0);
    if (!work) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    // The file's total size is not compared here, unlike in the version that takes a path;
    // EngEncryptionCheckOpenEncryptedFileSizeOk does that for an open file.
    char ok = file->Read(work, len + ENG_ENCRYPTION_IV_SIZE, 1) && EngEncryptionDecrypt(work, len);
    if (ok) {
        memcpy(dst, work, len);
    }
    memset(work, 0, (size_t)len + ENG_ENCRYPTION_IV_SIZE + 1);
    EngFree(work, 0, nullptr);
    return ok;
}

char EngEncryptionCheckOpenEncryptedFileSizeOk(EngFile* file, EngUInt32 len) {
    if (!file || len > MAX_DATA_LEN) {
        return 0;
    }
    // A len of 0 is allowed here and matches a file holding just the IV, although the reading
    // functions refuse it.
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
    char ok = file.GetSize() == len + ENG_ENCRYPTION_IV_SIZE ? 1 : 0;
    file.Close();
    return ok;
}
