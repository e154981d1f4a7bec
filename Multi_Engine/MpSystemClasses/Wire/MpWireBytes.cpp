// MpWireBytes.cpp: the big-endian byte writer and the bounds-checked reader.
#include "MpWireBytes.h"

#include <cstring>

// Moves integers, byte blocks and fixed text fields between memory and big-endian message bytes.
// Writes claim space through Reserve and reads through Take; both check the room left, advance the
// position and set ok to 0 on failure. After that, later puts write nothing and later gets yield
// zeros, so a caller can run a whole sequence and test ok once at the end. The load and store
// helpers check no bounds themselves. A null buffer counts as having no room.
void MpWireWriterInit(MpWireWriter* w, void* buffer, uint32_t capacity) {
    w->data = (uint8_t*)buffer;
    w->capacity = buffer ? capacity : 0;
    w->length = 0;
    w->ok = 1;
}

// Room for n more bytes; a writer that overflowed once stays failed.
static uint8_t* Reserve(MpWireWriter* w, uint32_t n) {
    // length stays at or below capacity, so the subtraction cannot wrap, whereas length + n could.
    // With capacity 10 and length 8, n = 3 fails because 3 > 2, and length stays 8.
    if (!w->ok || n > w->capacity - w->length) {
        w->ok = 0;
        return nullptr;
    }
    uint8_t* p = w->data + w->length;
    w->length += n;
    return p;
}

void MpWirePutU8(MpWireWriter* w, uint8_t v) {
    if (uint8_t* p = Reserve(w, 1)) p[0] = v;
}

void MpWirePutI8(MpWireWriter* w, int8_t v) { MpWirePutU8(w, (uint8_t)v); }

void MpWirePutU16(MpWireWriter* w, uint16_t v) {
    if (uint8_t* p = Reserve(w, 2)) MpWireStoreU16(p, v);
}

void MpWirePutI16(MpWireWriter* w, int16_t v) { MpWirePutU16(w, (uint16_t)v); }

void MpWirePutU32(MpWireWriter* w, uint32_t v) {
    if (uint8_t* p = Reserve(w, 4)) MpWireStoreU32(p, v);
}

void MpWirePutBytes(MpWireWriter* w, const void* bytes, uint32_t n) {
    uint8_t* p = Reserve(w, n);
    if (!p) return;
    if (bytes) {
        memcpy(p, bytes, n);
    } else {
        memset(p, 0, n);
    }
}

void MpWirePutZeros(MpWireWriter* w, uint32_t n) { MpWirePutBytes(w, nullptr, n); }

void MpWirePutText(MpWireWriter* w, const char* text, uint32_t size) {
    uint8_t* p = Reserve(w, size);
    // A size of 0 must leave here, or size - 1 below would wrap to a huge limit.
    if (!p || size == 0) return;
    memset(p, 0, size);
    if (text) {
        const size_t n = strnlen(text, size - 1);
        memcpy(p, text, n);
    }
}

void MpWireReaderInit(MpWireReader* r, const void* data, uint32_t length) {
    r->data = (const uint8_t*)data;
    r->length = data ? length : 0;
    r->pos = 0;
    r->ok = 1;
}

static const uint8_t* Take(MpWireReader* r, uint32_t n) {
    // A failed read leaves pos where it was and is not partly served: 4 bytes asked with 3 left
    // gives nothing.
    if (!r->ok || n > r->length - r->pos) {
        r->ok = 0;
        return nullptr;
    }
    const uint8_t* p = r->data + r->pos;
    r->pos += n;
    return p;
}

uint8_t MpWireGetU8(MpWireReader* r) {
    const uint8_t* p = Take(r, 1);
    return p ? p[0] : 0;
}

int8_t MpWireGetI8(MpWireReader* r) { return (int8_t)MpWireGetU8(r); }

uint16_t MpWireGetU16(MpWireReader* r) {
    const uint8_t* p = Take(r, 2);
    return p ? MpWireLoadU16(p) : 0;
}

int16_t MpWireGetI16(MpWireReader* r) { return (int16_t)MpWireGetU16(r); }

uint32_t MpWireGetU32(MpWireReader* r) {
    const uint8_t* p = Take(r, 4);
    return p ? MpWireLoadU32(p) : 0;
}

void MpWireGetBytes(MpWireReader* r, void* out, uint32_t n) {
    const uint8_t* p = Take(r, n);
    if (p) {
        memcpy(out, p, n);
    } else if (out) {
        memset(out, 0, n);
    }
}

void MpWireSkip(MpWireReader* r, uint32_t n) { Take(r, n); }

// After a failed read the field is all zeros and so counts as terminated; the result can be 1
// while r->ok is 0.
char MpWireGetText(MpWireReader* r, char* out, uint32_t size) {
    MpWireGetBytes(r, out, size);
    return MpWireTerminateText(out, size);
}

uint32_t MpWireRemaining(const MpWireReader* r) { return r->ok ? r->length - r->pos : 0; }

uint16_t MpWireLoadU16(const void* p) {
    const uint8_t* b = (const uint8_t*)p;
    return (uint16_t)((b[0] << 8) | b[1]);
}

uint32_t MpWireLoadU32(const void* p) {
    const uint8_t* b = (const uint8_t*)p;
    // The casts come before the shifts because a byte promotes to int, and 0x80 << 24 does not fit
    // a 32-bit int.
    return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | (uint32_t)b[3];
}

void MpWireStoreU16(void* p, uint16_t v) {
    uint8_t* b = (uint8_t*)p;
    b[0] = (uint8_t)(v >> 8);
    b[1] = (uint8_t)v;
}

void MpWireStoreU32(void* p, uint32_t v) {
    uint8_t* b = (uint8_t*)p;
    b[0] = (uint8_t)(v >> 24);
    b[1] = (uint8_t)(v >> 16);
    b[2] = (uint8_t)(v >> 8);
    b[3] = (uint8_t)v;
}

char MpWireTerminateText(char* text, uint32_t size) {
    if (!text || size == 0) return 0;
    if (memchr(text, 0, size)) return 1;
    text[size - 1] = 0;
    return 0;
}
