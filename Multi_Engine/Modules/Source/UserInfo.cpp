// UserInfo.cpp: the player record's byte form, its text endings, the older layout's conversion, the version text
// and the repairs after a load.
#include "UserInfo.h"

#include <cstdio>
#include <cstring>

#include "Countries.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "EngRandom.h"
#include "RecordBytes.h"

namespace {

// Turns the player record into file bytes and back, and brings records read from older or damaged
// files into a usable state. Both byte conversions run from one table of number fields, so writing
// and reading stay mirror images. The two old-layout converters move a 14-byte name and a country
// name into the current fields and then mark the old ones empty. The version text, stored as a
// whole number, decides whether the repair after a load also renews cameras and picture settings.
const size_t kOpt = offsetof(UserInfo, options);
const size_t kMp = kOpt + offsetof(UserOptions, mp_options);

// Every multi-byte number of the record (floats travel as their 32-bit patterns); all other bytes are bytes and
// texts.
const RecordNumberRun kNumberRuns[] = {
    {offsetof(UserInfo, version), 4, 1, 4},
    {offsetof(UserInfo, user_id), 2, 1, 2},
    {kOpt + offsetof(UserOptions, players) + offsetof(GamePlayers, reserved2), 2, 1, 2},
    {kOpt + offsetof(UserOptions, decks), 2, 4, 2},
    {kOpt + offsetof(UserOptions, cameras), 4, CAMERA_NUM_PRESETS * CAMERA_PRESET_FLOATS, 4},
    {kOpt + offsetof(UserOptions, current_camera), 2, 1, 2},
    {kOpt + offsetof(UserOptions, lights) + offsetof(LightOptions, ambient), 4, 1, 4},
    {kOpt + offsetof(UserOptions, lights) + offsetof(LightOptions, red), 4, 3, 4},
    {kOpt + offsetof(UserOptions, lights) + offsetof(LightOptions, height), 4, 1, 4},
    {kOpt + offsetof(UserOptions, sets) + offsetof(SetOptionsNew, cur_set_desktop), 2, 1, 2},
    {kOpt + offsetof(UserOptions, sets) + offsetof(SetOptionsNew, cur_set_phone), 2, 2, 2},
    {kOpt + offsetof(UserOptions, card_sounds_volume), 4, 1, 4},
    {kOpt + offsetof(UserOptions, game_sounds_volume), 4, 1, 4},
    {kOpt + offsetof(UserOptions, effects), 2, 1, 2},
    {kOpt + offsetof(UserOptions, anim_speed), 4, 2, 4},
    {kOpt + offsetof(UserOptions, corner_alpha), 4, 1, 4},
    {kOpt + offsetof(UserOptions, brightness), 4, 1, 4},
    {kOpt + offsetof(UserOptions, game_ads_counter), 2, 1, 2},
    {kMp + offsetof(MpOptions, port), 2, 1, 2},
    {kMp + offsetof(MpOptions, game_vars) + offsetof(MpGameVars, players) + offsetof(GamePlayers, reserved2), 2, 1,
     2},
    {offsetof(UserInfo, game_seconds), 4, 2, 4},
};
const int kNumRuns = (int)(sizeof(kNumberRuns) / sizeof(kNumberRuns[0]));

// A text field as a terminated copy, whatever the field holds.
void FieldText(const char* field, size_t size, char* out) {
    // Copies the whole field without looking for an end, so out must have room for size + 1 bytes.
    memcpy(out, field, size);
    out[size] = 0;
}

}  // namespace

// The run table tells which bytes form numbers. A new multi-byte field has to be added there, and
// since reading uses the same table, both directions change together.
void UserInfoWriteBytes(const UserInfo* info, EngUInt8 out[USER_INFO_SIZE]) {
    RecordToBytes(info, USER_INFO_SIZE, kNumberRuns, kNumRuns, out);
}

void UserInfoReadBytes(const EngUInt8 in[USER_INFO_SIZE], UserInfo* info) {
    RecordFromBytes(in, USER_INFO_SIZE, kNumberRuns, kNumRuns, info);
}

// Each field's last byte is overwritten, so a text that fills its field loses its final character:
// a name keeps at most 20 of its 21 bytes. The old name and old country fields are not touched
// here; their converters read them through FieldText instead.
void UserInfoTerminateTexts(UserInfo* info) {
    if (!info) return;
    UserOptions* o = &info->options;
    info->name[USER_NAME_SIZE - 1] = 0;
    info->country_code[USER_COUNTRY_CODE_SIZE - 1] = 0;
    info->version_text[USER_VERSION_TEXT_SIZE - 1] = 0;
    o->last_photo_folder[USER_OPTIONS_TEXT_SIZE - 1] = 0;
    o->game_ads_seen[sizeof(o->game_ads_seen) - 1] = 0;
    o->reserved_9408[USER_OPTIONS_TEXT_SIZE - 1] = 0;
    o->reserved_9946[USER_OPTIONS_TEXT_SIZE - 1] = 0;
    o->reserved_10458[sizeof(o->reserved_10458) - 1] = 0;
    for (int i = 0; i < DECKS_NUM_CUSTOM_BACKS; i++) o->decks.custom_backs[i][DECKS_CUSTOM_BACK_PATH_SIZE - 1] = 0;
    o->mp_options.server_ip[MP_OPTIONS_SERVER_IP_SIZE - 1] = 0;
    o->deck_gen.editor_app[DECK_GEN_PATH_SIZE - 1] = 0;
    o->deck_gen.editor_app_folder[DECK_GEN_PATH_SIZE - 1] = 0;
    o->deck_gen.publisher[DECK_GEN_PUBLISHER_SIZE - 1] = 0;
    o->deck_gen.reserved_text1[sizeof(o->deck_gen.reserved_text1) - 1] = 0;
    o->deck_gen.reserved_text2[sizeof(o->deck_gen.reserved_text2) - 1] = 0;
}

// An empty old name means there is nothing to convert. Clearing its first byte at the end makes a
// second call harmless, so a later change of name is not overwritten by the old one.
void UserInfoConvertOldName(UserInfo* info, const char* asked_name) {
    if (!info || !info->old_name[0]) return;
    // The old field need not end inside itself: only its first 14 bytes are read.
    char old_name[USER_OLD_NAME_SIZE + 1];
    FieldText(info->old_name, USER_OLD_NAME_SIZE, old_name);
    DebugNoteAlt(0, __PRETTY_FUNCTION__, "Old name in file [%s] (%s).", old_name, asked_name ? asked_name : "");
    EngSafeStrcpy(info->name, old_name, USER_MAX_NAME_LENGTH + 1);
    info->old_name[0] = 0;
}

void UserInfoConvertOldCountry(UserInfo* info) {
    if (!info || !info->old_country_name[0]) return;
    char old_country[USER_OLD_COUNTRY_NAME_SIZE + 1];
    FieldText(info->old_country_name, USER_OLD_COUNTRY_NAME_SIZE, old_country);
    EngSafeStrcpy(info->country_code, CountryGetCountryCodeFromName(old_country), USER_COUNTRY_CODE_SIZE);
    info->old_country_name[0] = 0;
}

// The text "2700" gives 2700 / 1000 = 2.7. Callers can't tell a missing text from an unreadable
// one, as both give 0 and so count as older than any real version.
float UserInfoGetGameVersion(const UserInfo* info) {
    if (!info) return 0.0f;
    char text[USER_VERSION_TEXT_SIZE + 1];
    FieldText(info->version_text, USER_VERSION_TEXT_SIZE, text);
    if (!text[0]) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "No game version set.");
        return 0.0f;
    }
    int number = 0;
    if (sscanf(text, "%d", &number) != 1 || number <= 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OPFA);
        return 0.0f;
    }
    return (float)number / 1000.0f;
}

void UserInfoStampVersionText(UserInfo* info) {
    if (!info) return;
    // Clears the whole field first, so that no remains of a longer earlier text are left behind
    // the new one.
    memset(info->version_text, 0, sizeof(info->version_text));
    EngSafeStrcpy(info->version_text, USER_INFO_VERSION_TEXT, sizeof(info->version_text));
}

EngInt16 UserInfoNewUserId() {
    // A remainder of 0 gives 1 and 29,999 gives 30,000, which still fits the signed 16-bit field;
    // 0 is not handed out.
    return (EngInt16)(EngRandom() % USER_MAX_USER_ID + 1);
}

char UserInfoRepairAfterLoad(UserInfo* info) {
    if (!info) return 0;
    UserOptions* o = &info->options;
    // Only "." means the other-games browser was seen; anything else makes the main menu's button flash again.
    if (!(o->game_ads_seen[0] == '.' && o->game_ads_seen[1] == 0)) o->game_ads_seen[0] = 0;
    // The flash percentage must be 1 to 99 and the alpha 0 to 100. One value out of range resets
    // all four battery fields together.
    if (o->battery_flash_percent <= 0 || o->battery_flash_percent > 99 || o->battery_alpha_percent < 0 ||
        o->battery_alpha_percent > 100) {
        o->battery_mode = 0;
        o->battery_position = 0;
        o->battery_flash_percent = 15;
        o->battery_alpha_percent = 75;
    }
    // A port that the options screen would not accept is taken as that screen would take it.
    o->mp_options.port = MpOptionsClampPort(o->mp_options.port);
    const float version = UserInfoGetGameVersion(info);
    // A text of "2600" divides to the same float as 2.6f and is left alone; "2599" or no text goes
    // on to the repairs. The version text isn't changed here, so they run again at the next load
    // until the record has been stamped and saved.
    if (version >= 2.6f) return 0;
    DebugNoteAlt(0, __PRETTY_FUNCTION__, "Updating cameras [V%.2f]", version);
    CamerasSetDefaultOptions(&o->cameras, -1);
    o->current_camera = 1;
    o->player_pictures = 1;
    o->own_picture_position = 0;
    return 1;
}
