// EngSoundWav.cpp: walking a WAV file's chunks with every stated size checked against the bytes there.
#include "EngSoundWav.h"

#include <cstring>

#include "EngDebug.h"

namespace {

// Builds the value byte by byte, low byte first, so neither the host's byte order nor the
// pointer's alignment matters: 0x44 0xAC gives 0xAC44, which is 44100.
EngUInt16 U16(const unsigned char* p) { return (EngUInt16)(p[0] | (p[1] << 8)); }
EngUInt32 U32(const unsigned char* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 as a signed
    // int would not fit.
    return (EngUInt32)p[0] | ((EngUInt32)p[1] << 8) | ((EngUInt32)p[2] << 16) | ((EngUInt32)p[3] << 24);
}

const EngUInt16 kFormatExtensible = 0xFFFE;

// Reads the "fmt " chunk's body into the record; 0 with the reason logged when it holds what we cannot play.
char ReadFormat(const unsigned char* p, EngUInt32 size, _EngSoundWavInfo* out) {
    // The fields read below end at byte 16, so this check must come before them.
    if (size < 16) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Format chunk too small (%u)", size);
        return 0;
    }
    EngUInt16 tag = U16(p);
    out->channels = U16(p + 2);
    out->rate = U32(p + 4);
    const EngUInt32 byte_rate = U32(p + 8);
    out->block_align = U16(p + 12);
    out->bits = U16(p + 14);
    if (tag == kFormatExtensible) {
        // The extensible form carries the real sample type in the first two bytes of its sub-format.
        if (size < 40 || U16(p + 16) < 22) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Extensible format chunk too small (%u)", size);
            return 0;
        }
        // Replaces the wrapper tag, so the checks below treat an extensible file like a plain one
        // of the same type.
        tag = U16(p + 24);
    }
    if (tag != ENG_SOUND_WAV_PCM && tag != ENG_SOUND_WAV_FLOAT) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Sample format %u not supported", tag);
        return 0;
    }
    out->sample_type = tag;
    const bool bits_ok = tag == ENG_SOUND_WAV_PCM ? (out->bits == 8 || out->bits == 16) : out->bits == 32;
    if (out->channels < 1 || out->channels > 2 || !bits_ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%u channels of %u bits not supported", out->channels, out->bits);
        return 0;
    }
    // With at most 2 channels of 32 bits a frame is 8 bytes, so this ceiling keeps the product
    // below at 1,536,000 or less, far from overflowing 32 bits.
    if (out->rate < 1000 || out->rate > 192000) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Sample rate %u not supported", out->rate);
        return 0;
    }
    // Stereo 16-bit at 44100 must state a block of 4 and 176400 bytes per second. Passing also
    // proves block_align is at least 1, which the data check divides by.
    if (out->block_align != out->channels * out->bits / 8 || byte_rate != out->rate * out->block_align) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Header sizes disagree (block %u, bytes per second %u)", out->block_align,
                      byte_rate);
        return 0;
    }
    return 1;
}

}  // namespace

char EngSoundWavCheck(const unsigned char* bytes, size_t size, _EngSoundWavInfo* info) {
    // The length test comes first, so the comparisons read only bytes that exist.
    if (!bytes || size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not a WAV file");
        return 0;
    }
    if (size > ENG_SOUND_WAV_MAX_FILE_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "WAV file too large (%zu bytes)", size);
        return 0;
    }
    // The RIFF size may leave bytes after it unread, never claim more than there are.
    const EngUInt32 riff_size = U32(bytes + 4);
    // The RIFF size counts from byte 8 and includes the 4 bytes of "WAVE": a 1044-byte file states
    // at most 1036. Since size is at least 12 here, the subtraction cannot wrap.
    if (riff_size < 4 || (size_t)riff_size > size - 8) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "RIFF size %u does not fit the file (%zu bytes)", riff_size, size);
        return 0;
    }
    const size_t end = (size_t)riff_size + 8;
    // Filled locally and copied out at the end, so a refused file leaves the caller's record
    // untouched.
    _EngSoundWavInfo found = {};
    char have_format = 0, have_data = 0;
    size_t pos = 12;
    // Goes on only while a whole 8-byte chunk header fits, and ends at the first data chunk.
    while (pos + 8 <= end && !have_data) {
        const unsigned char* chunk = bytes + pos;
        const EngUInt32 chunk_size = U32(chunk + 4);
        // Compared by subtraction, which the loop condition keeps from wrapping.
        if ((size_t)chunk_size > end - pos - 8) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Chunk '%.4s' of %u bytes runs past the file", (const char*)chunk,
                          chunk_size);
            return 0;
        }
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (have_format) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Two format chunks");
                return 0;
            }
            if (!ReadFormat(chunk + 8, chunk_size, &found)) return 0;
            have_format = 1;
        } else if (memcmp(chunk, "data", 4) == 0) {
            // The size check below divides by the format's block_align, still 0 until a format
            // chunk has been read.
            if (!have_format) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Data before the format");
                return 0;
            }
            // With 4-byte frames, 1000 bytes pass and 1002 are refused for the 2 left over.
            if (chunk_size == 0 || chunk_size % found.block_align != 0) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Data size %u is not whole sample frames of %u bytes", chunk_size,
                              found.block_align);
                return 0;
            }
            found.data_offset = (EngUInt32)(pos + 8);
            found.data_size = chunk_size;
            have_data = 1;
        }
        // Chunks are padded to even sizes.
        pos += 8 + (size_t)chunk_size + (chunk_size & 1);
    }
    if (!have_data) {
        DebugErrorAlt(__PRETTY_FUNCTION__, have_format ? "No data chunk" : "No format chunk");
        return 0;
    }
    if (info) *info = found;
    return 1;
}

EngUInt32 EngSoundWavNumValues(const _EngSoundWavInfo* info) {
    // Counts single values, not frames: 1000 bytes of 16-bit stereo give 500 values, or 250
    // frames.
    return info && info->bits ? info->data_size / (info->bits / 8) : 0;
}

float EngSoundWavSample(const unsigned char* bytes, const _EngSoundWavInfo* info, EngUInt32 n) {
    // Past the end the answer is silence. The length of bytes is not known here, so the record
    // must come from checking these same bytes.
    if (!bytes || !info || n >= EngSoundWavNumValues(info)) return 0.0f;
    const unsigned char* p = bytes + info->data_offset + (size_t)n * (info->bits / 8);
    if (info->sample_type == ENG_SOUND_WAV_FLOAT) {
        EngUInt32 raw = U32(p);
        float v;
        // Copying the bits avoids the undefined behaviour of reading an integer through a float
        // pointer.
        memcpy(&v, &raw, sizeof v);
        return v;
    }
    // 8-bit samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives about 0.992.
    if (info->bits == 8) return ((float)p[0] - 128.0f) / 128.0f;
    // The signed cast matters: 0x8000 must become -32768, hence -1.0, and not +1.0.
    return (float)(EngInt16)U16(p) / 32768.0f;
}
