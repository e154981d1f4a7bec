// EngUtils.cpp: colour conversions, the insertion sort, byte swapping and network byte order.
#include "EngUtils.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

// Converts colours, sorts and swaps raw memory, and reverses byte order. The network functions all
// go through ToNetwork32 or ToNetwork16, which reverse bytes only on a little-endian host, while
// the EngMiscSwap functions for words and bytes reverse on every host. Sorting and block swapping
// borrow a temporary block from EngMalloc and free it before returning. This buffer is the one
// piece of state kept between calls: EngMiscHexColourToRGB returns a pointer to it, so callers
// must copy the result before the next call and must not share it between threads.
float emu_colour_buffer[3];

// Network order is big-endian; the host's order decides whether a conversion reverses the bytes.
constexpr bool kHostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

EngUInt32 Reverse32(EngUInt32 v) {
    // Each term moves one byte to its mirrored place: 0x11223344 gives 0x11, 0x2200, 0x330000 and
    // 0x44000000, which combine to 0x44332211.
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

EngUInt16 Reverse16(EngUInt16 v) {
    // The shifts work on a promoted int, so the cast has to drop the bits above 16: 0x1234 gives
    // 0x123412 before it and 0x3412 after.
    return (EngUInt16)((v >> 8) | (v << 8));
}

EngUInt32 ToNetwork32(EngUInt32 v) {
    // Reversing twice restores the value, so this one function serves both directions, host to
    // network and back.
    return kHostIsBigEndian ? v : Reverse32(v);
}

EngUInt16 ToNetwork16(EngUInt16 v) {
    return kHostIsBigEndian ? v : Reverse16(v);
}

// Reverses the bytes of the 4-byte value at p through its bit pattern, whatever its type.
void ReverseInPlace32(void* p) {
    EngUInt32 bits;
    // Copying through memcpy avoids reading a float through an integer pointer, which the aliasing
    // rules forbid, and needs no alignment of p.
    memcpy(&bits, p, sizeof(bits));
    bits = Reverse32(bits);
    memcpy(p, &bits, sizeof(bits));
}

// Floats travel as their bit pattern, so signalling NaNs survive the trip.
float FloatToNetwork(float value) {
    EngUInt32 bits;
    memcpy(&bits, &value, sizeof(bits));
    bits = ToNetwork32(bits);
    float out;
    memcpy(&out, &bits, sizeof(out));
    return out;
}

// Returns 1 when the pointer is null, so callers go on only when the result is 0. The caller
// passes its own signature so that the log names the public function and not this helper.
char BadParameter(const void* p, const char* signature) {
    if (p) {
        return 0;
    }
    DebugErrorAlt(signature, "Bad parameter.");
    return 1;
}

}  // namespace

void EngMiscDesaturateColour(ColourRGB* c, float amount) {
    if (!c || amount < 0.0f || amount > 1.0f) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    // The smallest channel m is the grey that the others approach, and it does not change itself.
    // With (0.8, 0.4, 0.2) and amount 0.5, m is 0.2 and the result is (0.5, 0.3, 0.2).
    float m = c->r;
    if (c->g < m) m = c->g;
    if (c->b < m) m = c->b;
    float keep = 1.0f - amount;
    c->r = m + keep * (c->r - m);
    c->g = m + keep * (c->g - m);
    c->b = m + keep * (c->b - m);
}

float* EngMiscHexColourToRGB(unsigned int rgb) {
    // Bits above the low 24 are ignored. 0xFF8000 gives 1.0, about 0.502 and 0.0.
    emu_colour_buffer[0] = (float)((rgb >> 16) & 0xFF) / 255.0f;
    emu_colour_buffer[1] = (float)((rgb >> 8) & 0xFF) / 255.0f;
    emu_colour_buffer[2] = (float)(rgb & 0xFF) / 255.0f;
    return emu_colour_buffer;
}

void EngMiscRGB2HSV(float r, float g, float b, float* h, float* s, float* v) {
    float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    if (v) *v = max;
    // Black has max 0, so the test avoids dividing by zero and gives saturation 0.
    if (s) *s = max > 0.0f ? (max - min) / max : 0.0f;
    if (!h) {
        return;
    }
    // Without a spread between the channels there is no hue, and d below would be a zero divisor.
    if (max == min) {
        *h = 0.5f;
        return;
    }
    float d = max - min;
    float hue;
    if (max == r) {
        // Hue is counted in sixths of the circle, starting at red. Adding 6 keeps the purple side
        // positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, and dividing by 6 gives about 0.917.
        hue = (g - b) / d + (g < b ? 6.0f : 0.0f);
    } else if (max == g) {
        hue = (b - r) / d + 2.0f;
    } else {
        hue = (r - g) / d + 4.0f;
    }
    *h = hue / 6.0f;
}

void EngMiscInsertionSort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
    if (!base || count < 2 || size == 0 || !compare) {
        return;
    }
    char* records = (char*)base;
    // One spare record is enough for the whole sort. It is allocated before anything moves, so a
    // failure here leaves the array in its original order.
    char* moving = (char*)EngMalloc(size, __PRETTY_FUNCTION__, 0);
    if (!moving) {
        return;
    }
    for (size_t i = 1; i < count; i++) {
        size_t j = i;
        // Only a strictly greater record moves up, so equal records keep their order.
        while (j > 0 && compare(records + (j - 1) * size, records + i * size) > 0) {
            j--;
        }
        if (j == i) {
            continue;
        }
        // The record has to be saved first, because the shift below overwrites its slot.
        memcpy(moving, records + i * size, size);
        // Source and destination overlap, hence memmove. For keys 2, 5, 3 with i = 2 the search
        // ends at j = 1, so 5 moves from slot 1 to slot 2 and 3 goes into slot 1.
        memmove(records + (j + 1) * size, records + j * size, (i - j) * size);
        memcpy(records + j * size, moving, size);
    }
    EngFree(moving, 0, __PRETTY_FUNCTION__);
}

void EngMiscSwapWords(EngUInt32* value) {
    if (value) *value = Reverse32(*value);
}

void EngMiscSwapWords(int* value) {
    if (value) ReverseInPlace32(value);
}

void EngMiscSwapWords(float* value) {
    if (value) ReverseInPlace32(value);
}

void EngMiscSwapBytes(unsigned short* value) {
    if (value) *value = Reverse16(*value);
}

void EngMiscSwapBytes(short* value) {
    if (!value) return;
    // The shifts run on an unsigned copy, so a negative value does not drag its sign bit into the
    // result.
    EngUInt16 bits;
    memcpy(&bits, value, sizeof(bits));
    bits = Reverse16(bits);
    memcpy(value, &bits, sizeof(bits));
}

char EngMiscSwapMemory(void* a, void* b, size_t n) {
    if (!a || !b || n == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // Allocated before either block is written, so when it fails both keep their contents.
    void* temp = EngMalloc(n, __PRETTY_FUNCTION__, 0);
    if (!temp) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    memcpy(temp, a, n);
    memmove(a, b, n);
    memcpy(b, temp, n);
    EngFree(temp, 0, __PRETTY_FUNCTION__);
    return 1;
}

EngInt16 NetworkConvertInt16HToN(EngInt16 value) {
    return (EngInt16)ToNetwork16((EngUInt16)value);
}

EngInt16 NetworkConvertInt16NToH(EngInt16 value) {
    return (EngInt16)ToNetwork16((EngUInt16)value);
}

EngInt32 NetworkConvertInt32HToN(EngInt32 value) {
    return (EngInt32)ToNetwork32((EngUInt32)value);
}

EngInt32 NetworkConvertInt32NToH(EngInt32 value) {
    return (EngInt32)ToNetwork32((EngUInt32)value);
}

EngUInt32 NetworkConvertUInt32HToN(EngUInt32 value) {
    return ToNetwork32(value);
}

EngUInt32 NetworkConvertUInt32NToH(EngUInt32 value) {
    return ToNetwork32(value);
}

float NetworkConvertFloatHToN(float value) {
    return FloatToNetwork(value);
}

float NetworkConvertFloatNToH(float value) {
    return FloatToNetwork(value);
}

void NetworkConvertInt16HToN(EngInt16* value) {
    // Dereferencing selects the by-value overload, so this is not a recursive call. The other
    // integer pointer forms work the same way.
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = NetworkConvertInt16HToN(*value);
}

void NetworkConvertInt16NToH(EngInt16* value) {
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = NetworkConvertInt16NToH(*value);
}

void NetworkConvertInt32HToN(EngInt32* value) {
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = NetworkConvertInt32HToN(*value);
}

void NetworkConvertInt32NToH(EngInt32* value) {
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = NetworkConvertInt32NToH(*value);
}

void NetworkConvertUInt32HToN(EngUInt32* value) {
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = NetworkConvertUInt32HToN(*value);
}

void NetworkConvertUInt32NToH(EngUInt32* value) {
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = NetworkConvertUInt32NToH(*value);
}

void NetworkConvertFloatHToN(float* value) {
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = FloatToNetwork(*value);
}

void NetworkConvertFloatNToH(float* value) {
    if (!BadParameter(value, __PRETTY_FUNCTION__)) *value = FloatToNetwork(*value);
}

void NetworkConvertVector3dHToN(Vector3d* v) {
    if (BadParameter(v, __PRETTY_FUNCTION__)) return;
    // Each member is reversed on its own, so x, y and z keep their order in the record and only
    // the bytes inside each float change.
    v->x = FloatToNetwork(v->x);
    v->y = FloatToNetwork(v->y);
    v->z = FloatToNetwork(v->z);
}

void NetworkConvertVector3dNToH(Vector3d* v) {
    if (BadParameter(v, __PRETTY_FUNCTION__)) return;
    v->x = FloatToNetwork(v->x);
    v->y = FloatToNetwork(v->y);
    v->z = FloatToNetwork(v->z);
}
