// MpWireBytes.h: the big-endian byte writer and the bounds-checked reader that every message coding uses.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes into a caller's buffer; a write past the capacity clears ok and writes nothing more.
struct MpWireWriter {
    uint8_t* data;
    uint32_t capacity;
    uint32_t length;
    char ok;
};

void MpWireWriterInit(MpWireWriter* w, void* buffer, uint32_t capacity);
void MpWirePutU8(MpWireWriter* w, uint8_t v);
void MpWirePutI8(MpWireWriter* w, int8_t v);
void MpWirePutU16(MpWireWriter* w, uint16_t v);
void MpWirePutI16(MpWireWriter* w, int16_t v);
void MpWirePutU32(MpWireWriter* w, uint32_t v);
void MpWirePutBytes(MpWireWriter* w, const void* bytes, uint32_t n);
void MpWirePutZeros(MpWireWriter* w, uint32_t n);
// A fixed text field of size bytes: the text cut to size - 1 characters, the rest zero.
void MpWirePutText(MpWireWriter* w, const char* text, uint32_t size);

// Reads from received bytes; a read past the end clears ok and yields zeros.
struct MpWireReader {
    const uint8_t* data;
    uint32_t length;
    uint32_t pos;
    char ok;
};

void MpWireReaderInit(MpWireReader* r, const void* data, uint32_t length);
uint8_t MpWireGetU8(MpWireReader* r);
int8_t MpWireGetI8(MpWireReader* r);
uint16_t MpWireGetU16(MpWireReader* r);
int16_t MpWireGetI16(MpWireReader* r);
uint32_t MpWireGetU32(MpWireReader* r);
void MpWireGetBytes(MpWireReader* r, void* out, uint32_t n);
void MpWireSkip(MpWireReader* r, uint32_t n);
// A fixed text field of size bytes; the copy always ends inside the field (the last byte is forced to 0).
// Returns 1 when the sender had terminated it itself.
char MpWireGetText(MpWireReader* r, char* out, uint32_t size);
uint32_t MpWireRemaining(const MpWireReader* r);

// Big-endian loads and stores at a fixed place, for records coded in place.
uint16_t MpWireLoadU16(const void* p);
uint32_t MpWireLoadU32(const void* p);
void MpWireStoreU16(void* p, uint16_t v);
void MpWireStoreU32(void* p, uint32_t v);

// Forces a fixed text field to end inside itself; 1 when it already did.
char MpWireTerminateText(char* text, uint32_t size);
