// RecordBytes.cpp: copying a stored record to and from its byte form, numbers in little-endian order.
#include "RecordBytes.h"

#include <cstring>

namespace {

// The whole record is copied first, then each number named by a run is rewritten in place, so text
// and single bytes need no run. Both directions walk the same runs. Numbers go through memcpy
// because a record offset need not be aligned for its type.
EngUInt32 NativeAt(const EngUInt8* p, int width) {
    if (width == 2) {
        EngUInt16 v;
        memcpy(&v, p, 2);
        return v;
    }
    EngUInt32 v;
    memcpy(&v, p, 4);
    return v;
}

void SetNativeAt(EngUInt8* p, int width, EngUInt32 v) {
    if (width == 2) {
        const EngUInt16 w = (EngUInt16)v;
        memcpy(p, &w, 2);
    } else {
        memcpy(p, &v, 4);
    }
}

}  // namespace

void RecordToBytes(const void* record, size_t size, const RecordNumberRun* runs, int num_runs, EngUInt8* out) {
    const EngUInt8* in = (const EngUInt8*)record;
    memcpy(out, in, size);
    for (int r = 0; r < num_runs; r++) {
        for (int i = 0; i < runs[r].count; i++) {
            const size_t at = runs[r].offset + (size_t)i * runs[r].stride;
            const EngUInt32 v = NativeAt(in + at, runs[r].width);
            // Shifts work on the value and not on its layout in memory, so the lowest byte comes
            // first on every machine: 0x1234 with width 2 becomes 34 12.
            for (int b = 0; b < runs[r].width; b++) out[at + b] = (EngUInt8)(v >> (8 * b));
        }
    }
}

void RecordFromBytes(const EngUInt8* in, size_t size, const RecordNumberRun* runs, int num_runs, void* record) {
    EngUInt8* out = (EngUInt8*)record;
    memcpy(out, in, size);
    for (int r = 0; r < num_runs; r++) {
        for (int i = 0; i < runs[r].count; i++) {
            const size_t at = runs[r].offset + (size_t)i * runs[r].stride;
            EngUInt32 v = 0;
            for (int b = 0; b < runs[r].width; b++) v |= (EngUInt32)in[at + b] << (8 * b);
            SetNativeAt(out + at, runs[r].width, v);
        }
    }
}
