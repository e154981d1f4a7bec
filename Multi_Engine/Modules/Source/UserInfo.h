// UserInfo.h: the player record (12,824 bytes, the options block at 88), its byte form, the conversion of older
// records, the version text and the repairs made after a load.
#pragma once

#include <cstddef>

#include "EngTypes.h"
#include "UserOptions.h"

enum {
    USER_INFO_SIZE = 12824,
    USER_INFO_OPTIONS_OFFSET = 88,
    // A name has 1 to 19 characters; file names accept up to 20.
    USER_NAME_SIZE = 21,
    USER_MAX_NAME_LENGTH = 19,
    USER_MAX_FILE_NAME_LENGTH = 20,
    USER_COUNTRY_CODE_SIZE = 3,
    USER_VERSION_TEXT_SIZE = 10,
    USER_OLD_NAME_SIZE = 14,
    USER_OLD_COUNTRY_NAME_SIZE = 68,
    USER_MAX_USER_ID = 30000
};

// The layout version: a record holding any other value is refused.
#define USER_INFO_VERSION 2.0f
// The program version that saves the record, as "%d" of the version times 1000.
#define USER_INFO_VERSION_TEXT "2700"

#pragma pack(push, 1)
typedef struct _UserInfo {
    float version;
    EngInt16 user_id;
    char old_name[USER_OLD_NAME_SIZE];
    char old_country_name[USER_OLD_COUNTRY_NAME_SIZE];
    UserOptions options;
    EngInt32 game_seconds;
    EngInt32 times_loaded;
    char country_code[USER_COUNTRY_CODE_SIZE];
    char name[USER_NAME_SIZE];
    EngUInt8 unused_12720;
    char version_text[USER_VERSION_TEXT_SIZE];
    EngUInt8 unused_12731[93];
} UserInfo;
#pragma pack(pop)

static_assert(sizeof(UserInfo) == USER_INFO_SIZE, "UserInfo is 12,824 bytes");
static_assert(offsetof(UserInfo, user_id) == 4, "player number at 4");
static_assert(offsetof(UserInfo, old_name) == 6, "old name at 6");
static_assert(offsetof(UserInfo, old_country_name) == 20, "old country name at 20");
static_assert(offsetof(UserInfo, options) == USER_INFO_OPTIONS_OFFSET, "options at 88");
static_assert(offsetof(UserInfo, game_seconds) == 12688, "game seconds at 12688");
static_assert(offsetof(UserInfo, times_loaded) == 12692, "times loaded at 12692");
static_assert(offsetof(UserInfo, country_code) == 12696, "country code at 12696");
static_assert(offsetof(UserInfo, name) == 12699, "name at 12699");
static_assert(offsetof(UserInfo, version_text) == 12721, "version text at 12721");
static_assert(offsetof(UserInfo, options) + offsetof(UserOptions, mp_options) + offsetof(MpOptions, game_vars) ==
                  10823,
              "the network game's settings at the odd record offset 10823");

// The record's byte form: little-endian integers and floats. Nothing else reads or writes the record's bytes.
void UserInfoWriteBytes(const UserInfo* info, EngUInt8 out[USER_INFO_SIZE]);
void UserInfoReadBytes(const EngUInt8 in[USER_INFO_SIZE], UserInfo* info);

// Ends every text of a record read from a file inside its field, so that no reader runs past it.
void UserInfoTerminateTexts(UserInfo* info);
// The older layout's name: copied into name (asked_name is for the note only) and its first byte cleared.
void UserInfoConvertOldName(UserInfo* info, const char* asked_name);
// The older layout's country name: its code from the country table ("??" when unknown), first byte cleared.
void UserInfoConvertOldCountry(UserInfo* info);
// The program version that last saved the record: version_text / 1000, 0 when empty or not above 0.
float UserInfoGetGameVersion(const UserInfo* info);
void UserInfoStampVersionText(UserInfo* info);
// A new player number, 1 to 30,000.
EngInt16 UserInfoNewUserId();

// The repairs the game makes after every completed load: the other-games marker, battery options out of range, the
// network game port (as the options screen clamps it),
// and for records saved before 2.6 the camera presets and pictures. Gives 1 when the record was older than 2.6
// (the caller then refreshes the photo).
char UserInfoRepairAfterLoad(UserInfo* info);
// The options block is always the record's address plus 88.
inline UserOptions* UserInfoGetOptions(UserInfo* info) {
    return info ? &info->options : nullptr;
}
