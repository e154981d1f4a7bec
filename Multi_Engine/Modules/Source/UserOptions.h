// UserOptions.h: the player's options block (12,600 bytes): every module's options as plain bytes, 16-bit values
// and floats, stored with the profile and edited in place by the option screens.
#pragma once

#include <cstddef>

#include "Decks.h"
#include "EngTypes.h"
#include "MpGameVars.h"
#include "UserOptionBlocks.h"

// Lays out one player's options as a single packed block that can be stored and edited without
// conversion. The blocks of the other modules are embedded whole, with single bytes, 16-bit
// values, floats and fixed texts between them. Since packing removes the compiler's own padding,
// the gaps are spelled out as fields, and the number in a gap's name is its offset. The asserts
// after the struct stop the build when a change in this struct or in an embedded block moves a
// checked field.
enum {
    USER_OPTIONS_SIZE = 12600,
    USER_OPTIONS_TEXT_SIZE = 512,
    USER_OPTIONS_PAGE_GENERAL = 0,
    USER_OPTIONS_NUM_PAGES = 9
};

#pragma pack(push, 1)
// Offsets are file format and the option screens bind controls to these addresses: the asserts below fix them.
// Fields named reserved_* are written only with the defaults; unused_* are never read and keep what they hold.
typedef struct _UserOptions {
    // Rules fill bytes 0 to 16 and the seats 17 to 54, so a change of size in either type moves
    // everything behind it.
    GameRules rules;
    GamePlayers players;
    // One byte that brings the deck options to offset 56. Without it each later field would move
    // down by one.
    EngUInt8 unused_55;
    DeckOptionsNew decks;
    EngUInt8 unused_8290[2];
    CameraOptionsNew cameras;
    // Lies directly behind the twelve presets (8292 + 384 = 8676). CamerasSetDefaultOptions writes
    // only the presets, so this value needs its own default.
    EngInt16 current_camera;
    // A new field can take bytes from a gap like this if the gap shrinks by the same amount: a
    // 2-byte field here leaves 64 unused bytes, and lights stays at 8744. Blocks stored earlier
    // hold whatever those bytes held.
    EngUInt8 unused_8678[66];
    LightOptions lights;
    SetOptionsNew sets;
    EngUInt8 card_texture_quality;
    EngUInt8 card_sounds;
    EngUInt8 unused_8810[2];
    // The two unused bytes before it put this float at 8812, a multiple of four. The other floats
    // declared directly in this struct are aligned in the same way.
    float card_sounds_volume;
    EngUInt8 game_sounds;
    EngUInt8 unused_8817[3];
    float game_sounds_volume;
    EngInt16 effects;
    EngUInt8 unused_8826[2];
    float anim_speed;
    float reserved_8832;
    EngUInt8 show_game_time;
    EngUInt8 time_format;
    EngUInt8 show_clock;
    EngUInt8 auto_hide_corner_buttons;
    EngUInt8 scores_always_shown;
    EngUInt8 unused_8841[3];
    float corner_alpha;
    EngInt8 battery_mode;
    EngInt8 battery_position;
    EngInt8 battery_flash_percent;
    EngInt8 battery_alpha_percent;
    EngUInt8 player_pictures;
    EngUInt8 always_load;
    EngUInt8 unused_8854[2];
    float brightness;
    // The text size includes the terminator, so a path has at most 511 bytes. The field ends at
    // 9372, where the counter begins.
    char last_photo_folder[USER_OPTIONS_TEXT_SIZE];
    EngInt16 game_ads_counter;
    char game_ads_seen[2];
    EngUInt8 own_picture_position;
    EngUInt8 confirm_card_selection;
    EngUInt8 orientation;
    EngUInt8 unused_9379[29];
    char reserved_9408[USER_OPTIONS_TEXT_SIZE];
    EngUInt8 reserved_9920;
    EngUInt8 unused_9921;
    EngUInt8 reserved_9922;
    EngUInt8 reserved_9923;
    EngUInt8 reserved_9924;
    EngUInt8 options_page;
    EngUInt8 decks_view;
    EngUInt8 deck_gen_page;
    EngUInt8 board_photo;
    EngUInt8 rules_variation;
    EngUInt8 stats_row;
    EngUInt8 stats_range;
    EngUInt8 reserved_9932;
    EngInt8 sc_last_game_type;
    EngUInt8 unused_9934[12];
    char reserved_9946[USER_OPTIONS_TEXT_SIZE];
    char reserved_10458[32];
    // Starts at 10490, and its game settings start at the odd offset 245 inside it. Wider values
    // in there can be unaligned, so reach them through the packed struct or copy them with memcpy,
    // not through a plain pointer.
    MpOptions mp_options;
    PrintCardsOptions print_cards;
    // Starts at the odd offset 10999, which does no harm because the block holds only char arrays.
    // Its 1,601 bytes end the struct at exactly 12,600.
    DeckGenOptions deck_gen;
} UserOptions;
#pragma pack(pop)

// Catches a change in the total, but two changes that cancel out would pass; the offset asserts
// below find those.
static_assert(sizeof(UserOptions) == USER_OPTIONS_SIZE, "UserOptions is 12,600 bytes");
static_assert(offsetof(UserOptions, players) == 17, "seats at 17");
static_assert(offsetof(UserOptions, decks) == 56, "deck options at 56");
static_assert(offsetof(UserOptions, cameras) == 8292, "camera presets at 8292");
static_assert(offsetof(UserOptions, current_camera) == 8676, "current camera at 8676");
static_assert(offsetof(UserOptions, lights) == 8744, "lights at 8744");
static_assert(offsetof(UserOptions, sets) == 8772, "boards at 8772");
static_assert(offsetof(UserOptions, card_texture_quality) == 8808, "card quality at 8808");
static_assert(offsetof(UserOptions, card_sounds) == 8809, "card sounds at 8809");
static_assert(offsetof(UserOptions, card_sounds_volume) == 8812, "card volume at 8812");
static_assert(offsetof(UserOptions, game_sounds) == 8816, "game sounds at 8816");
static_assert(offsetof(UserOptions, game_sounds_volume) == 8820, "game volume at 8820");
static_assert(offsetof(UserOptions, effects) == 8824, "effects at 8824");
static_assert(offsetof(UserOptions, anim_speed) == 8828, "animation speed at 8828");
static_assert(offsetof(UserOptions, reserved_8832) == 8832, "reserved float at 8832");
static_assert(offsetof(UserOptions, show_game_time) == 8836, "game time at 8836");
static_assert(offsetof(UserOptions, scores_always_shown) == 8840, "scores shown at 8840");
static_assert(offsetof(UserOptions, corner_alpha) == 8844, "corner alpha at 8844");
static_assert(offsetof(UserOptions, battery_mode) == 8848, "battery options at 8848");
static_assert(offsetof(UserOptions, battery_alpha_percent) == 8851, "battery alpha at 8851");
static_assert(offsetof(UserOptions, player_pictures) == 8852, "player pictures at 8852");
static_assert(offsetof(UserOptions, always_load) == 8853, "always load at 8853");
static_assert(offsetof(UserOptions, brightness) == 8856, "brightness at 8856");
static_assert(offsetof(UserOptions, last_photo_folder) == 8860, "photo folder at 8860");
static_assert(offsetof(UserOptions, game_ads_counter) == 9372, "other-games counter at 9372");
static_assert(offsetof(UserOptions, game_ads_seen) == 9374, "other-games marker at 9374");
static_assert(offsetof(UserOptions, own_picture_position) == 9376, "own picture at 9376");
static_assert(offsetof(UserOptions, orientation) == 9378, "orientation at 9378");
static_assert(offsetof(UserOptions, reserved_9408) == 9408, "reserved text at 9408");
static_assert(offsetof(UserOptions, reserved_9920) == 9920, "reserved bytes at 9920");
static_assert(offsetof(UserOptions, reserved_9922) == 9922, "reserved byte at 9922");
static_assert(offsetof(UserOptions, options_page) == 9925, "options page at 9925");
static_assert(offsetof(UserOptions, rules_variation) == 9929, "rules variation at 9929");
static_assert(offsetof(UserOptions, sc_last_game_type) == 9933, "statistics game type at 9933");
static_assert(offsetof(UserOptions, reserved_9946) == 9946, "reserved text at 9946");
static_assert(offsetof(UserOptions, reserved_10458) == 10458, "reserved text at 10458");
static_assert(offsetof(UserOptions, mp_options) == 10490, "network options at 10490");
// Adds the offsets of the nested blocks: 10490 + 245 = 10735. It therefore fails if either the
// options block or the network block shifts.
static_assert(offsetof(UserOptions, mp_options) + offsetof(MpOptions, game_vars) == 10735,
              "the network game's settings at 10735");
// Goes one level deeper: the seats lie 150 bytes into the game settings, 10735 + 150 = 10885.
static_assert(offsetof(UserOptions, mp_options) + offsetof(MpOptions, game_vars) + offsetof(MpGameVars, players) ==
                  10885,
              "the network game's seats at 10885");
static_assert(offsetof(UserOptions, print_cards) == 10996, "printing at 10996");
static_assert(offsetof(UserOptions, deck_gen) == 10999, "deck designer at 10999");
