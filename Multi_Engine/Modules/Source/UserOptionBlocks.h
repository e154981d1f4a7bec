// UserOptionBlocks.h: the modules' blocks inside the player's options (cameras, lights, boards, network options,
// deck printing and designer) with their defaults.
#pragma once

#include <cstddef>

#include "EngTypes.h"
#include "MpGameVars.h"

enum {
    CAMERA_NUM_PRESETS = 12,
    CAMERA_PRESET_FLOATS = 8,
    MP_OPTIONS_SERVER_IP_SIZE = 16,
    DECK_GEN_PATH_SIZE = 512,
    DECK_GEN_PUBLISHER_SIZE = 66
};

#pragma pack(push, 1)

// One camera preset: target x, y (stored negated), z; eye offset x, y, z; vertical field of view in degrees;
// aspect factor. A field of view or aspect of 0 marks the preset invalid.
typedef struct _CameraPreset {
    float x, y, z;
    float ox, oy, oz;
    float fov;
    float aspect;
} CameraPreset;

typedef struct _CameraOptionsNew {
    CameraPreset presets[CAMERA_NUM_PRESETS];
} CameraOptionsNew;

typedef struct _LightOptions {
    float ambient;
    EngUInt8 system;        // 0 one directional light, 1 one point light
    EngUInt8 colour_preset; // 0 to 3 the presets, 4 custom
    EngUInt8 pad1[2];
    float red, green, blue;
    EngUInt8 position;      // point-light position preset 0 to 8
    EngUInt8 pad2[3];
    float height;
} LightOptions;

typedef struct _SetOptionsNew {
    EngInt16 cur_set_desktop;
    EngUInt8 edit_part;     // the board editor's part: 0 background, 1 table
    EngUInt8 pad1[3];
    EngInt16 cur_set_phone;
    EngInt16 cur_set_tablet;
    EngUInt8 reserved[26];
} SetOptionsNew;

// The player's network options; the settings of the next network game lie inside at the odd offset 245.
typedef struct _MpOptions {
    char server_ip[MP_OPTIONS_SERVER_IP_SIZE];
    EngUInt16 port;
    EngUInt8 reserved1[227];
    MpGameVars game_vars;
    EngUInt8 show_coming_online;
    EngUInt8 show_going_offline;
    EngUInt8 show_num_online;
    EngUInt8 connection_sounds;  // 0 off, 1 requests, 2 all
    EngUInt8 reserved2;
    EngUInt8 chat_sounds;
    EngUInt8 close_ports_on_exit;
    EngUInt8 chat_size_percent;
    EngUInt8 chat_fade_percent;
    EngUInt8 reserved3[63];
} MpOptions;

typedef struct _PrintCardsOptions {
    EngUInt8 choices[3];
} PrintCardsOptions;

typedef struct _DeckGenOptions {
    char editor_app[DECK_GEN_PATH_SIZE];
    char editor_app_folder[DECK_GEN_PATH_SIZE];
    char publisher[DECK_GEN_PUBLISHER_SIZE];
    char reserved_text1[82];
    char reserved_text2[429];
} DeckGenOptions;

#pragma pack(pop)

static_assert(sizeof(CameraPreset) == 32, "a camera preset is 32 bytes");
static_assert(sizeof(CameraOptionsNew) == 384, "twelve presets");
static_assert(sizeof(LightOptions) == 28, "LightOptions is 28 bytes");
static_assert(offsetof(LightOptions, colour_preset) == 5, "colour preset at 5");
static_assert(offsetof(LightOptions, red) == 8, "light colour at 8");
static_assert(offsetof(LightOptions, position) == 20, "position preset at 20");
static_assert(offsetof(LightOptions, height) == 24, "light height at 24");
static_assert(sizeof(SetOptionsNew) == 36, "SetOptionsNew is 36 bytes");
static_assert(offsetof(SetOptionsNew, edit_part) == 2, "editor part at 2");
static_assert(offsetof(SetOptionsNew, cur_set_phone) == 6, "phone board at 6");
static_assert(offsetof(SetOptionsNew, cur_set_tablet) == 8, "tablet board at 8");
static_assert(sizeof(MpOptions) == 506, "MpOptions is 506 bytes");
static_assert(offsetof(MpOptions, port) == 16, "game port at 16");
static_assert(offsetof(MpOptions, game_vars) == 245, "network game settings at 245");
static_assert(offsetof(MpOptions, show_coming_online) == 434, "option bytes from 434");
static_assert(offsetof(MpOptions, chat_sounds) == 439, "chat sounds at 439");
static_assert(offsetof(MpOptions, chat_fade_percent) == 442, "chat fade at 442");
static_assert(sizeof(PrintCardsOptions) == 3, "three printing choices");
static_assert(sizeof(DeckGenOptions) == 1601, "DeckGenOptions is 1,601 bytes");
static_assert(offsetof(DeckGenOptions, publisher) == 1024, "publisher at 1024");
static_assert(offsetof(DeckGenOptions, reserved_text1) == 1090, "text at 1090");
static_assert(offsetof(DeckGenOptions, reserved_text2) == 1172, "text at 1172");

// Defaults. A null block is left alone (some log it); DeckGenSetDefaultOptions treats null as a fatal check.
// num -1 writes all twelve camera presets, 0 to 11 one; another number logs "Bad num %d." and writes nothing.
// The current camera, which follows the presets in the options, is not touched.
void CamerasSetDefaultOptions(CameraOptionsNew* cameras, int num);
// Writes the named fields; the padding keeps what it holds.
void LightsSetDefaultOptions(LightOptions* lights);
void SetsSetDefaultOptions(SetOptionsNew* sets);
// The address empty, the game port of the settings (43410 built in) and the option bytes; the network game's own
// settings are not touched.
void MpOptionsSetDefaultOptions(MpOptions* options);
// A game port as the options keep it: 1024..65535, and 2998 and 2999 (the lobby server's) become 3000.
EngUInt16 MpOptionsClampPort(EngInt32 port);
void PrintCardsSetDefaultOptions(PrintCardsOptions* options);
// Empties the five texts (first byte 0); the bytes behind each terminator stay.
void DeckGenSetDefaultOptions(DeckGenOptions* options);
