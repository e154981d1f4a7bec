// EngZlib.cpp: deflate and inflate of whole buffers over zlib, with the version check and the output limits.
#include "EngZlib.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <zlib.h>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

const char* EXPECTED_ZLIB_VERSION = "1.2.5";
// The first buffer of an inflate; it doubles as the text needs.
const EngUInt32 INFLATE_STEP = 1024;
std::once_flag version_warned;
std::atomic<bool> system_version_taken{false};

// Refuses a zlib of another major version; another minor version is noted once per run, as information: the
// system's zlib is newer than the one the coding was made with and reads and writes the same streams, so it is no
// fault for the log to warn of at every start.
char CheckZlibVersion(const char* signature, const char* short_name, const char* refusal) {
    const char* version = zlibVersion();
    if (!version || version[0] != EXPECTED_ZLIB_VERSION[0]) {
        DebugErrorAlt(signature, refusal, version ? version : "", EXPECTED_ZLIB_VERSION);
        return 0;
    }
    if (strcmp(version, EXPECTED_ZLIB_VERSION) != 0 && !system_version_taken.load()) {
        std::call_once(version_warned, [&] {
            DebugInfoAlt(short_name, "warning: different zlib version (%s vs %s)", version, EXPECTED_ZLIB_VERSION);
        });
    }
    return 1;
}

}  // namespace

void EngZlibTakeSystemVersion() {
    system_version_taken.store(true);
}

char EngZlibDeflateData(const void* in, EngUInt32 in_size, void* out, EngUInt32* io_size, int level) {
    if (!in || !out || !io_size) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!CheckZlibVersion(__PRETTY_FUNCTION__, "EngZlibDeflateData", "incopatible zlib versions (%s vs %s)")) {
        return 0;
    }
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    int err = deflateInit(&stream, level < 0 ? 9 : level);
    if (err != Z_OK) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "deflateInit() error %d", err);
        return 0;
    }
    stream.next_in = (Bytef*)in;
    stream.avail_in = in_size;
    stream.next_out = (Bytef*)out;
    stream.avail_out = *io_size;
    err = deflate(&stream, Z_FINISH);
    const char* problem = nullptr;
    if (err == Z_OK || err == Z_BUF_ERROR) {
        problem = "out buffer not big enough";
    } else if (err != Z_STREAM_END) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "deflate() error %d", err);
        deflateEnd(&stream);
        return 0;
    } else if (stream.avail_in != 0) {
        problem = "deflate() internal error 1";
    }
    if (problem) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s", problem);
        deflateEnd(&stream);
        return 0;
    }
    err = deflateEnd(&stream);
    if (err != Z_OK) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "deflateEnd() error: %d", err);
        return 0;
    }
    if (stream.total_out > *io_size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "deflate() internal error 2");
        return 0;
    }
    *io_size = (EngUInt32)stream.total_out;
    return 1;
}

namespace {

// ratio_guard adds the limit of 100 times the input to the caller's max_out.
char* Inflate(const void* in, EngUInt32 in_size, EngUInt32* out_size, EngUInt32 max_out, char ratio_guard) {
    if (out_size) {
        *out_size = 0;
    }
    if (!in || in_size == 0 || max_out == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    if (!CheckZlibVersion(__PRETTY_FUNCTION__, "EngZlibInflateData", "innormalatible zlib versions (%s vs %s)")) {
        return nullptr;
    }
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    int err = inflateInit(&stream);
    if (err != Z_OK) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "inflateInit() error %d", err);
        return nullptr;
    }
    // The spare byte past the capacity takes the terminating zero.
    EngUInt32 capacity = INFLATE_STEP;
    unsigned char* buf = (unsigned char*)EngMalloc(capacity + 1, nullptr, 0);
    if (!buf) {
        inflateEnd(&stream);
        return nullptr;
    }
    const unsigned long long ratio_limit = ratio_guard ? 100ULL * in_size : 0xFFFFFFFFULL;
    stream.next_in = (Bytef*)in;
    stream.avail_in = in_size;
    const char* failure = nullptr;
    for (;;) {
        stream.next_out = buf + stream.total_out;
        stream.avail_out = capacity - (EngUInt32)stream.total_out;
        err = inflate(&stream, Z_FINISH);
        if (err == Z_STREAM_END) {
            break;
        }
        if ((err == Z_BUF_ERROR || err == Z_OK) && stream.avail_out == 0) {
            if ((unsigned long long)capacity > ratio_limit) {
                failure = "buffer overrun";
                break;
            }
            if (capacity >= max_out || capacity >= 0xFFFFFFFFU - 1) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Inflated data larger than %u bytes.", max_out);
                failure = "";
                break;
            }
            // Doubling keeps a large text to a few copies of it (a bomb capped at max_out took a thousand steps of
            // 1 KiB each); the last step stops at the cap.
            unsigned long long next = 2ULL * capacity;
            next = next < max_out ? next : max_out;
            next = next < 0xFFFFFFFFULL - 1 ? next : 0xFFFFFFFFULL - 1;
            unsigned char* grown = (unsigned char*)EngRealloc(buf, (size_t)next + 1, nullptr);
            if (!grown) {
                failure = "";
                break;
            }
            buf = grown;
            capacity = (EngUInt32)next;
            continue;
        }
        if (err == Z_OK) {
            failure = "out buffer not big enough";
        } else {
            // A stream cut short ends here too: the input ran out before the end of the stream.
            DebugErrorAlt(__PRETTY_FUNCTION__, "inflate() error %d [%s]", err,
                          stream.msg ? stream.msg : (err == Z_BUF_ERROR ? "incomplete stream" : ""));
            failure = "";
        }
        break;
    }
    if (!failure && stream.avail_in != 0) {
        failure = "inflate() internal error 1";
    }
    if (!failure && stream.total_out > max_out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Inflated data larger than %u bytes.", max_out);
        failure = "";
    }
    EngUInt32 total = (EngUInt32)stream.total_out;
    int end_err = inflateEnd(&stream);
    if (!failure && end_err != Z_OK) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "inflateEnd() error: %d", end_err);
        failure = "";
    }
    if (failure) {
        if (failure[0]) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%s", failure);
        }
        EngFree(buf, 0, nullptr);
        return nullptr;
    }
    buf[total] = 0;
    if (out_size) {
        *out_size = total;
    }
    return (char*)buf;
}

char* Uncompress(const char* signature, const void* data, EngUInt32 size, EngUInt32* out_size, EngUInt32 max_out,
                 char ratio_guard) {
    if (out_size) {
        *out_size = 0;
    }
    if (!out_size) {
        DebugStandardError(signature, DEBUG_ERR_BAPA);
        return nullptr;
    }
    if (!data || size == 0) {
        DebugErrorAlt(signature, "No data.");
        return nullptr;
    }
    char* out = Inflate(data, size, out_size, max_out, ratio_guard);
    if (!out) {
        DebugErrorAlt(signature, "Could not inflate data.");
    }
    return out;
}

}  // namespace

char* EngZlibInflateData(const void* in, EngUInt32 in_size, EngUInt32* out_size, EngUInt32 max_out) {
    return Inflate(in, in_size, out_size, max_out, 1);
}

char* EngZlibDeflateIntoNewBuffer(const char* signature, const void* data, EngUInt32 size, EngUInt32 capacity,
                                  EngUInt32* stream_len) {
    *stream_len = 0;
    char* stream = (char*)EngMalloc((size_t)capacity + 1, nullptr, 0);
    if (!stream) {
        return nullptr;
    }
    if (!EngZlibDeflateData(data, size, stream, &capacity, 9)) {
        DebugErrorAlt(signature, "Could not delfate data.");
        EngFree(stream, 0, nullptr);
        return nullptr;
    }
    stream[capacity] = 0;
    *stream_len = capacity;
    return stream;
}

char* EngZlibCompressData(const void* data, EngUInt32 size, EngUInt32* out_size, char flag) {
    if (out_size) {
        *out_size = 0;
    }
    if (!out_size) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    if (!data || size == 0 || size > (0xFFFFFFFFU - 101) / 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data.");
        return nullptr;
    }
    return EngZlibDeflateIntoNewBuffer(__PRETTY_FUNCTION__, data, size, 2 * size + 100, out_size);
}

char* EngZlibUncompressData(const void* data, EngUInt32 size, EngUInt32* out_size, EngUInt32 max_out) {
    return Uncompress(__PRETTY_FUNCTION__, data, size, out_size, max_out, 1);
}

char* EngZlibUncompressDataUpTo(const void* data, EngUInt32 size, EngUInt32* out_size, EngUInt32 max_out) {
    if (max_out == 0xFFFFFFFFU) {
        // Without the ratio limit only an absolute cap stands between a bomb and the memory.
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    return Uncompress(__PRETTY_FUNCTION__, data, size, out_size, max_out, 0);
}
