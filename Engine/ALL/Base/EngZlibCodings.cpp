// EngZlibCodings.cpp: the codings built on zlib: URL-friendly Base64, Blowfish copies and the request coding.
#include <cstring>
#include <memory>

#include "EngBase64.h"
#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngMemory.h"
#include "EngZlib.h"

namespace {

// Base64 counts in int; larger buffers are refused before any length is computed.
const EngUInt32 MAX_CODED_SIZE = 0x3FFFFFFF;

// Copies size bytes and adds a zero, so the result can be handed to functions that take a string
// without a length. The sum is done in size_t, so adding one cannot wrap a 32-bit size. Returns
// null when the allocation fails; otherwise the caller owns the copy.
char* CopyWithZero(const void* data, EngUInt32 size) {
    char* copy = (char*)EngMalloc((size_t)size + 1, nullptr, 0);
    if (copy) {
        memcpy(copy, data, size);
        copy[size] = 0;
    }
    return copy;
}

// URL-friendly Base64 of size bytes; null (after a message under signature) on failure.
char* EncodeUrlFriendly(const char* signature, const void* data, EngUInt32 size) {
    // The pointer owns the coder, so the early returns below release it too.
    std::unique_ptr<Base64> coder(Base64::getInstance());
    if (!coder) {
        DebugErrorAlt(signature, "No base64.");
        return nullptr;
    }
    // The length is computed in int. The public functions refuse raw input above MAX_CODED_SIZE
    // before they get here, which keeps the cast of size from turning negative.
    int len = Base64::getEncodeLength((int)size);
    if (len <= 0) {
        DebugErrorAlt(signature, "No encoded data.");
        return nullptr;
    }
    char* text = (char*)EngMalloc((size_t)len + 1, nullptr, 0);
    if (!text) {
        return nullptr;
    }
    coder->Encode((const char*)data, (int)size, text);
    text[len] = 0;
    // The swap works in place and is given no length, so the text must already end in its zero
    // here.
    EngZlibConvertBase64CharsToUrlFriendlyChars(text);
    return text;
}

// Undoes the swap on a copy of size characters and decodes them; null with count 0, without a message,
// when no byte decodes.
char* DecodeUrlFriendly(const char* signature, const char* text, EngUInt32 size, EngUInt32* count) {
    *count = 0;
    // The count is cleared before this first step that can fail, so a null result comes with a
    // count of 0.
    std::unique_ptr<Base64> coder(Base64::getInstance());
    if (!coder) {
        DebugErrorAlt(signature, "No base64.");
        return nullptr;
    }
    // The swap below writes into its text, while the caller's text is const and need not end in a
    // zero; hence the copy.
    char* copy = CopyWithZero(text, size);
    if (!copy) {
        return nullptr;
    }
    EngZlibConvertUrlFriendlyCharsToBase64Chars(copy);
    // This is only the room to reserve. The real number of bytes comes back from Decode in decoded
    // and may be smaller.
    int room = Base64::getDecodeLength((int)size);
    if (room <= 0) {
        DebugErrorAlt(signature, "No decoded data.");
        EngFree(copy, 0, nullptr);
        return nullptr;
    }
    char* out = (char*)EngMalloc((size_t)room + 1, nullptr, 1);
    if (!out) {
        EngFree(copy, 0, nullptr);
        return nullptr;
    }
    int decoded = 0;
    coder->Decode(copy, (int)size, out, decoded);
    EngFree(copy, 0, nullptr);
    if (decoded <= 0) {
        EngFree(out, 0, nullptr);
        return nullptr;
    }
    // The zero goes after the bytes really decoded, not at the end of the room, so decoded text
    // can be used as a string at once.
    out[decoded] = 0;
    *count = (EngUInt32)decoded;
    return out;
}

// Deflates size bytes into a buffer of 2 * size bytes, as the coded forms have always done.
char* DeflateIntoTwiceTheSize(const char* signature, const void* data, EngUInt32 size, EngUInt32* stream_len) {
    // The product cannot wrap: the callers have limited size to 0x3FFFFFFF, which doubles to
    // 0x7FFFFFFE.
    return EngZlibDeflateIntoNewBuffer(signature, data, size, 2 * size, stream_len);
}

// The result's size: required, and cleared first.
char OutSizeGiven(const char* signature, EngUInt32* out_size) {
    // Clearing the size here means that a caller whose later step fails before producing anything
    // reports 0 and not a stale number.
    if (!out_size) {
        DebugStandardError(signature, DEBUG_ERR_BAPA);
        return 0;
    }
    *out_size = 0;
    return 1;
}

// The checks of the decoders that take a sized input and report the result's size: out_size is cleared
// first and required, and the input must hold 1 to MAX_CODED_SIZE bytes.
char SizedInputOk(const char* signature, const void* data, EngUInt32 size, EngUInt32* out_size) {
    // This check comes before the one on the data, so that the size is cleared even when the data
    // is missing.
    if (!OutSizeGiven(signature, out_size)) {
        return 0;
    }
    if (!data || size == 0 || size > MAX_CODED_SIZE) {
        DebugErrorAlt(signature, "No data.");
        return 0;
    }
    return 1;
}

// Deflates size bytes into 2 * size bytes, then codes the stream in URL-friendly Base64.
char* DeflateAndEncode(const char* signature, const void* data, EngUInt32 size) {
    EngUInt32 stream_len = 0;
    char* stream = DeflateIntoTwiceTheSize(signature, data, size, &stream_len);
    if (!stream) {
        return nullptr;
    }
    // The stream is binary and may hold zero bytes, so its length has to travel with it; strlen
    // would cut it short.
    char* text = EncodeUrlFriendly(signature, stream, stream_len);
    // The text is a separate buffer, so the stream is released whether or not the coding worked.
    EngFree(stream, 0, nullptr);
    return text;
}

// URL-friendly Base64 of 1 to MAX_CODED_SIZE bytes.
char* EncodeChecked(const char* signature, const void* data, EngUInt32 size) {
    if (!data || size == 0 || size > MAX_CODED_SIZE) {
        DebugErrorAlt(signature, "No data.");
        return nullptr;
    }
    return EncodeUrlFriendly(signature, data, size);
}

// Inflates a stream of size bytes and deciphers the result with Blowfish; out_size (optional) receives its
// length.
char* InflateAndDecipher(const char* signature, const char* key, const void* stream, EngUInt32 size,
                         EngUInt32* out_size, EngUInt32 max_out) {
    // The length is kept in a local first: deciphering needs it even when the caller passed no
    // out_size.
    EngUInt32 count = 0;
    char* plain = EngZlibInflateData(stream, size, &count, max_out);
    if (!plain) {
        DebugErrorAlt(signature, "Could not inflate data.");
        return nullptr;
    }
    // Deciphers in place over the inflated bytes, so plain is both input and result, and the
    // length stays count.
    if (!EngEncryptionDecryptDataUsingBlowfishEncryption(key, plain, count)) {
        DebugErrorAlt(signature, "Could not decrpyt data.");
        EngFree(plain, 0, nullptr);
        return nullptr;
    }
    // Reached only on success. After a failure out_size keeps the 0 that the public functions
    // stored there.
    if (out_size) {
        *out_size = count;
    }
    return plain;
}

// Enciphers a copy of the data when encrypt is set and deciphers it otherwise; the caller's data
// is not changed. The result holds size bytes plus a zero, which is why no length is reported.
// Enciphered bytes may contain zeros, so callers must keep size and not measure the result.
char* BlowfishCopy(const char* signature, const char* key, const void* data, EngUInt32 size, char encrypt) {
    if (!key) {
        DebugErrorAlt(signature, "No cipher");
        return nullptr;
    }
    if (!data || size == 0 || size > MAX_CODED_SIZE) {
        DebugErrorAlt(signature, "No data.");
        return nullptr;
    }
    char* copy = CopyWithZero(data, size);
    if (!copy) {
        return nullptr;
    }
    // Both calls work in place on the copy, and after a failure the copy is released and not
    // returned half done.
    char ok = encrypt ? EngEncryptionEncryptDataUsingBlowfishEncryption(key, copy, size)
                      : EngEncryptionDecryptDataUsingBlowfishEncryption(key, copy, size);
    if (!ok) {
        DebugErrorAlt(signature, encrypt ? "Could not encrpyt data." : "Could not decrpyt data.");
        EngFree(copy, 0, nullptr);
        return nullptr;
    }
    return copy;
}

}  // namespace

// Passes its own signature down, so that a failure in the shared helper is logged under the
// function the caller used.
char* EngZlibEncryptData(const char* key, const void* data, EngUInt32 size) {
    return BlowfishCopy(__PRETTY_FUNCTION__, key, data, size, 1);
}

char* EngZlibDecryptData(const char* key, const void* data, EngUInt32 size) {
    return BlowfishCopy(__PRETTY_FUNCTION__, key, data, size, 0);
}

// Enciphers first and deflates second; EngZlibUncompressDataAndDecrpytIt undoes the steps in the
// opposite order. The enciphered copy is as long as the input, so size serves for both steps.
char* EngZlibEncryptAndCompressData(const char* key, const void* data, EngUInt32 size, EngUInt32* out_size) {
    if (!OutSizeGiven(__PRETTY_FUNCTION__, out_size)) {
        return nullptr;
    }
    char* enciphered = BlowfishCopy(__PRETTY_FUNCTION__, key, data, size, 1);
    if (!enciphered) {
        return nullptr;
    }
    char* stream = DeflateIntoTwiceTheSize(__PRETTY_FUNCTION__, enciphered, size, out_size);
    EngFree(enciphered, 0, nullptr);
    return stream;
}

// Inflates, then deciphers. Here out_size is required, although the shared helper could do without
// it. The input is not held to MAX_CODED_SIZE, because no Base64 length is computed on this path;
// max_out bounds the result.
char* EngZlibUncompressDataAndDecrpytIt(const char* key, const void* data, EngUInt32 size, EngUInt32* out_size,
                                        EngUInt32 max_out) {
    if (!OutSizeGiven(__PRETTY_FUNCTION__, out_size)) {
        return nullptr;
    }
    if (!key) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cipher");
        return nullptr;
    }
    if (!data || size == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data.");
        return nullptr;
    }
    return InflateAndDecipher(__PRETTY_FUNCTION__, key, data, size, out_size, max_out);
}

// Returns text without a length: Base64 holds no zero byte, so strlen gives it. The enciphered
// copy is only an intermediate and is released here on both outcomes.
char* EngZlibEncryptCompressAndEncodeToBase64Data(const char* key, const void* data, EngUInt32 size, char flag) {
    char* enciphered = BlowfishCopy(__PRETTY_FUNCTION__, key, data, size, 1);
    if (!enciphered) {
        return nullptr;
    }
    char* text = DeflateAndEncode(__PRETTY_FUNCTION__, enciphered, size);
    EngFree(enciphered, 0, nullptr);
    return text;
}

// Takes zero-terminated text and undoes the three steps in reverse: Base64, inflate, decipher.
// Here out_size may be null; if given, it is 0 after a failure.
char* EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt(const char* key, const char* text, EngUInt32* out_size,
                                                          EngUInt32 max_out) {
    if (out_size) {
        *out_size = 0;
    }
    if (!key) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cipher");
        return nullptr;
    }
    // A null text counts as length 0 and fails with the empty one. The length stays in size_t
    // until it has passed the limit, so the later cast to 32 bits loses nothing.
    size_t len = text ? strlen(text) : 0;
    if (len == 0 || len > MAX_CODED_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data.");
        return nullptr;
    }
    EngUInt32 count = 0;
    char* stream = DecodeUrlFriendly(__PRETTY_FUNCTION__, text, (EngUInt32)len, &count);
    if (!stream) {
        return nullptr;
    }
    // The size of the stream is count, the decoded bytes, not len, the characters of the text:
    // four characters carry at most three bytes.
    char* plain = InflateAndDecipher(__PRETTY_FUNCTION__, key, stream, count, out_size, max_out);
    EngFree(stream, 0, nullptr);
    return plain;
}

char* EngZlibCompressAndEncodeToBase64Data(const void* data, EngUInt32 size, char flag) {
    if (!data || size == 0 || size > MAX_CODED_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data.");
        return nullptr;
    }
    return DeflateAndEncode(__PRETTY_FUNCTION__, data, size);
}

// The counterpart of EngZlibCompressAndEncodeToBase64Data. The text comes with its size and need
// not end in a zero. When nothing decodes, it returns null without a message; when inflating
// fails, it logs one.
char* EngZlibDecodeDataFromBase64AndUncompressIt(const char* data, EngUInt32 size, EngUInt32* out_size,
                                                 EngUInt32 max_out) {
    if (!SizedInputOk(__PRETTY_FUNCTION__, data, size, out_size)) {
        return nullptr;
    }
    EngUInt32 count = 0;
    char* stream = DecodeUrlFriendly(__PRETTY_FUNCTION__, data, size, &count);
    if (!stream) {
        return nullptr;
    }
    char* plain = EngZlibInflateData(stream, count, out_size, max_out);
    EngFree(stream, 0, nullptr);
    if (!plain) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not inflate data.");
    }
    return plain;
}

// Gives the same text as EngZlibGetBase64StringForData; the two differ only in the signature
// logged on failure.
char* EngZlibEncodeDataToBase64(const void* data, EngUInt32 size) {
    return EncodeChecked(__PRETTY_FUNCTION__, data, size);
}

char* EngZlibGetBase64StringForData(const void* data, EngUInt32 size) {
    return EncodeChecked(__PRETTY_FUNCTION__, data, size);
}

// Codes the characters without the terminating zero, so "abc" is coded as 3 bytes. An empty string
// is refused like missing data.
char* EngZlibGetBase64StringForString(const char* string) {
    if (!string) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string.");
        return nullptr;
    }
    size_t len = strlen(string);
    if (len == 0 || len > MAX_CODED_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data.");
        return nullptr;
    }
    return EncodeUrlFriendly(__PRETTY_FUNCTION__, string, (EngUInt32)len);
}

// Only the Base64 is undone; the result may be binary, so use out_size and not strlen for its
// length.
char* EngZlibDecodeDataFromBase64(const char* data, EngUInt32 size, EngUInt32* out_size) {
    if (!SizedInputOk(__PRETTY_FUNCTION__, data, size, out_size)) {
        return nullptr;
    }
    return DecodeUrlFriendly(__PRETTY_FUNCTION__, data, size, out_size);
}
