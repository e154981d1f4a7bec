// RecordBytes.h: the byte form of a fixed stored record: its bytes as they are, with every multi-byte number in
// little-endian order whatever the machine's.
#pragma once

#include <cstddef>

#include "EngTypes.h"

// count numbers of width bytes (2 or 4; floats travel as their 32-bit patterns), stride bytes apart, from offset.
typedef struct _RecordNumberRun {
    size_t offset;
    int width;
    int count;
    size_t stride;
} RecordNumberRun;

void RecordToBytes(const void* record, size_t size, const RecordNumberRun* runs, int num_runs, EngUInt8* out);
void RecordFromBytes(const EngUInt8* in, size_t size, const RecordNumberRun* runs, int num_runs, void* record);
