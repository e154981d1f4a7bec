// ResolutionRecord.h: the 412-byte display-settings record stored as "Resolution.dat", with its one serialiser.
#pragma once

#include "EngTypes.h"

enum {
    RESOLUTION_RECORD_SIZE = 412,
    RESOLUTION_LANGUAGE_SIZE = 64,
    RESOLUTION_PLAYER_SIZE = 32
};

// The record as the program uses it; the fields sit at their file offsets (asserted in ResolutionRecord.cpp).
// Bytes the program does not read are kept as they were read, so that files stay whole.
typedef struct _ResolutionRecord {
    float settings_version;   // 0: must equal the module's settings version
    float program_version;    // 4: stamped by every save
    EngUInt8 show_dialog;     // 8: show the display-settings dialog at the next start
    EngUInt8 pad9[3];
    EngInt32 check_year;      // 12: date of the last weekly version check
    EngUInt8 check_month;     // 16
    EngUInt8 check_day;       // 17
    EngUInt8 pad18[2];
    EngUInt8 windowed;        // 20: 1 window, 0 full screen
    EngUInt8 pad21[3];
    EngInt32 window_x;        // 24: negative centres
    EngInt32 window_y;        // 28
    EngInt32 window_width;    // 32
    EngInt32 window_height;   // 36
    EngInt32 window_depth;    // 40
    EngInt32 full_width;      // 44
    EngInt32 full_height;     // 48
    EngInt32 full_depth;      // 52
    EngInt32 full_refresh;    // 56: Hz
    EngInt32 window_aa;       // 60: samples 0, 2, 4 or 8
    EngInt32 full_aa;         // 64
    EngUInt8 table_texture_quality;  // 68: 0 Low, 1 Medium, 2 High
    EngUInt8 card_texture_quality;   // 69: 0 Low, 1 Medium, 2 High, 3 High Blurred
    char language[RESOLUTION_LANGUAGE_SIZE];  // 70: English name of the last chosen language
    EngUInt8 language_chosen;                 // 134
    EngUInt8 unused135[6];
    EngUInt8 terms_due_other;  // 141: the terms text is due (editions other than 0)
    EngUInt8 terms_due;        // 142: the terms text is due (edition 0)
    EngUInt8 sound_on;         // 143
    EngUInt8 unused144[161];   // 144..304; 225 is also not read
    EngUInt8 music_on;         // 305
    char last_player[RESOLUTION_PLAYER_SIZE];  // 306: the last player loaded
    EngUInt8 pad338[2];
    EngInt32 unused340;        // 340
    EngUInt8 show_about_once;  // 344: 1 shows the About screen once after a player is loaded, then 2
    EngUInt8 unused345;        // 345 (1 in a new record)
    EngUInt8 unused346;        // 346
    EngUInt8 unused347[65];    // 347..411
} ResolutionRecord;

// The record's bytes in the file: little-endian, no header.
void ResolutionRecordToBytes(const ResolutionRecord* record, EngUInt8 bytes[RESOLUTION_RECORD_SIZE]);
// Reads the bytes into the record; its texts are ended inside their fields.
void ResolutionRecordFromBytes(const EngUInt8 bytes[RESOLUTION_RECORD_SIZE], ResolutionRecord* record);
// Ends the record's texts inside their fields (a damaged or foreign file may fill them to the end).
void ResolutionRecordTerminateTexts(ResolutionRecord* record);
