// ResolutionRecord.cpp: the display-settings record's byte layout and its serialiser.
#include "ResolutionRecord.h"

#include <cstddef>
#include <cstring>

// The file layout, field by field.
static_assert(sizeof(float) == 4, "floats are stored as 32-bit IEEE numbers");
// Code copies runs up to this size straight from the struct, so a struct of another size must stop
// the build.
static_assert(sizeof(ResolutionRecord) == RESOLUTION_RECORD_SIZE, "the record is 412 bytes");
// The offsets matter because Code copies whole runs of bytes from the struct. A field moved by a
// new member or another alignment would otherwise shift the file's contents unnoticed.
static_assert(offsetof(ResolutionRecord, settings_version) == 0, "layout");
static_assert(offsetof(ResolutionRecord, program_version) == 4, "layout");
static_assert(offsetof(ResolutionRecord, show_dialog) == 8, "layout");
static_assert(offsetof(ResolutionRecord, check_year) == 12, "layout");
static_assert(offsetof(ResolutionRecord, check_month) == 16, "layout");
static_assert(offsetof(ResolutionRecord, check_day) == 17, "layout");
// Bytes 18 and 19 before this are padding, which brings the flag to 20.
static_assert(offsetof(ResolutionRecord, windowed) == 20, "layout");
static_assert(offsetof(ResolutionRecord, window_x) == 24, "layout");
static_assert(offsetof(ResolutionRecord, window_y) == 28, "layout");
static_assert(offsetof(ResolutionRecord, window_width) == 32, "layout");
static_assert(offsetof(ResolutionRecord, window_height) == 36, "layout");
static_assert(offsetof(ResolutionRecord, window_depth) == 40, "layout");
static_assert(offsetof(ResolutionRecord, full_width) == 44, "layout");
static_assert(offsetof(ResolutionRecord, full_height) == 48, "layout");
static_assert(offsetof(ResolutionRecord, full_depth) == 52, "layout");
static_assert(offsetof(ResolutionRecord, full_refresh) == 56, "layout");
static_assert(offsetof(ResolutionRecord, window_aa) == 60, "layout");
static_assert(offsetof(ResolutionRecord, full_aa) == 64, "layout");
static_assert(offsetof(ResolutionRecord, table_texture_quality) == 68, "layout");
static_assert(offsetof(ResolutionRecord, card_texture_quality) == 69, "layout");
static_assert(offsetof(ResolutionRecord, language) == 70, "layout");
// The language text takes 64 bytes from 70, so 70 + 64 = 134.
static_assert(offsetof(ResolutionRecord, language_chosen) == 134, "layout");
static_assert(offsetof(ResolutionRecord, terms_due_other) == 141, "layout");
static_assert(offsetof(ResolutionRecord, terms_due) == 142, "layout");
static_assert(offsetof(ResolutionRecord, sound_on) == 143, "layout");
static_assert(offsetof(ResolutionRecord, unused144) == 144, "layout");
static_assert(offsetof(ResolutionRecord, music_on) == 305, "layout");
static_assert(offsetof(ResolutionRecord, last_player) == 306, "layout");
// The player's name ends at 306 + 32 = 338, and two padding bytes bring this number to a multiple
// of 4.
static_assert(offsetof(ResolutionRecord, unused340) == 340, "layout");
static_assert(offsetof(ResolutionRecord, show_about_once) == 344, "layout");
static_assert(offsetof(ResolutionRecord, unused345) == 345, "layout");
static_assert(offsetof(ResolutionRecord, unused346) == 346, "layout");
static_assert(offsetof(ResolutionRecord, unused347) == 347, "layout");

namespace {

// One direction of the copy: to the bytes or from them, each number little-endian whatever the host.
class Codec {
public:
    // Keeps the pointer without owning it. The buffer must hold RESOLUTION_RECORD_SIZE bytes,
    // since the offsets passed in are not checked.
    Codec(EngUInt8* bytes, bool writing) : m_bytes(bytes), m_writing(writing) {}

    // Shifts make the order independent of the host: 0x12345678 is written as 78 56 34 12 and put
    // together again in the same order.
    void U32(size_t at, EngUInt32* v) {
        if (m_writing) {
            for (int i = 0; i < 4; i++) m_bytes[at + i] = (EngUInt8)(*v >> (8 * i));
        } else {
            *v = 0;
            for (int i = 0; i < 4; i++) *v |= (EngUInt32)m_bytes[at + i] << (8 * i);
        }
    }
    void I32(size_t at, EngInt32* v) {
        // Goes through the unsigned type so that the shifts work on plain bits: -1 becomes FF FF
        // FF FF. When reading, this first value is simply replaced.
        EngUInt32 u = (EngUInt32)*v;
        U32(at, &u);
        *v = (EngInt32)u;
    }
    void F32(size_t at, float* v) {
        EngUInt32 u;
        // memcpy moves the bits without converting the number: 1.0 is 0x3F800000 and is stored as
        // 00 00 80 3F.
        memcpy(&u, v, 4);
        U32(at, &u);
        memcpy(v, &u, 4);
    }
    // Copies without regard to byte order, so a run given to it must not contain a number of
    // several bytes.
    void Bytes(size_t at, void* v, size_t n) {
        if (m_writing) {
            memcpy(m_bytes + at, v, n);
        } else {
            memcpy(v, m_bytes + at, n);
        }
    }

private:
    EngUInt8* m_bytes;
    bool m_writing;
};

// The numbers one by one, and the single bytes and texts between them in runs.
void Code(Codec& c, ResolutionRecord* r) {
    // One list of fields serves both directions, so writing and reading cannot drift apart.
    c.F32(0, &r->settings_version);
    c.F32(4, &r->program_version);
    // Written as end minus start: the four bytes 8 to 11, show_dialog and its padding. The copy
    // runs on past the named field, which the asserted layout allows.
    c.Bytes(8, &r->show_dialog, 12 - 8);
    c.I32(12, &r->check_year);
    c.Bytes(16, &r->check_month, 24 - 16);
    // In file order, because the index gives the offset: window_depth at index 4 lies at 24 + 16 =
    // 40, and full_aa at index 10 at 64.
    EngInt32* ints[] = {&r->window_x,     &r->window_y,   &r->window_width, &r->window_height,
                        &r->window_depth, &r->full_width, &r->full_height,  &r->full_depth,
                        &r->full_refresh, &r->window_aa,  &r->full_aa};
    for (size_t i = 0; i < sizeof(ints) / sizeof(ints[0]); i++) {
        c.I32(24 + 4 * i, ints[i]);
    }
    // 272 bytes, from the texture qualities through both texts to the padding before 340.
    c.Bytes(68, &r->table_texture_quality, 340 - 68);
    c.I32(340, &r->unused340);
    c.Bytes(344, &r->show_about_once, RESOLUTION_RECORD_SIZE - 344);
}

}  // namespace

// The runs copied whole hold only single bytes and texts, laid out as in the file (asserted above).
static_assert(offsetof(ResolutionRecord, pad9) == 9 && offsetof(ResolutionRecord, pad21) == 21 &&
                  offsetof(ResolutionRecord, pad338) == 338,
              "the padding stands where the file has it");

void ResolutionRecordToBytes(const ResolutionRecord* record, EngUInt8 bytes[RESOLUTION_RECORD_SIZE]) {
    // Code takes a record it may write to, so the caller's const record is copied first.
    ResolutionRecord copy = *record;
    Codec c(bytes, true);
    Code(c, &copy);
}

void ResolutionRecordFromBytes(const EngUInt8 bytes[RESOLUTION_RECORD_SIZE], ResolutionRecord* record) {
    // The cast is sound because a Codec made with false only reads its bytes.
    Codec c(const_cast<EngUInt8*>(bytes), false);
    Code(c, record);
    ResolutionRecordTerminateTexts(record);
}

void ResolutionRecordTerminateTexts(ResolutionRecord* record) {
    // A text that fills its field loses its last character; a shorter one is unchanged.
    record->language[RESOLUTION_LANGUAGE_SIZE - 1] = 0;
    record->last_player[RESOLUTION_PLAYER_SIZE - 1] = 0;
}
