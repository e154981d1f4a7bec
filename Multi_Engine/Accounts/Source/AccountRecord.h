// AccountRecord.h: the account's stored record (336 bytes, the ".acc" file) and its rating entries (6,652 bytes
// each, the ".acr" file), with their byte forms.
#pragma once

#include <cstddef>

#include "EngTypes.h"

enum {
    ACCOUNT_RECORD_SIZE = 336,
    ACCOUNT_RECORD_VERSION = 100,
    ACCOUNT_USER_NAME_SIZE = 20,
    ACCOUNT_PASSWORD_HASH_SIZE = 49,
    ACCOUNT_NETWORK_ID_SIZE = 22,
    ACCOUNT_EMAIL_SIZE = 100,
    ACCOUNT_COUNTRY_CODE_SIZE = 3,
    ACCOUNT_PICTURE_EXT_SIZE = 5,
    ACCOUNT_RATING_SIZE = 6652,
    ACCOUNT_RATINGS_VERSION = 1000,
    ACCOUNT_ROOM_NAME_SIZE = 64,
    ACCOUNT_MAX_RATING_GAMES = 50,
    ACCOUNT_RATING_GAME_SIZE = 130,
    ACCOUNT_RATING_PLAYERS = 4,
    ACCOUNT_RATING_PLAYER_SIZE = 26,
    ACCOUNT_PLAYER_NAME_SIZE = 20,
    ACCOUNT_DATE_SIZE = 24,
    // One entry per room and game type: far more than the rooms of any lobby, and it bounds the ratings file.
    ACCOUNT_MAX_RATINGS = 64
};

typedef enum _AccountType {
    ACCOUNT_TYPE_OWN = 1,
    ACCOUNT_TYPE_FACEBOOK = 2,
    ACCOUNT_TYPE_GOOGLE_PLUS = 3
} AccountType;

#pragma pack(push, 1)
typedef struct _AccountRecord {
    EngInt32 version;
    char user_name[ACCOUNT_USER_NAME_SIZE];
    char password_hash[ACCOUNT_PASSWORD_HASH_SIZE];
    // "F_" (Facebook) or "G_" (Google+) and the service's id from byte 2; empty when there is none.
    char network_id[ACCOUNT_NETWORK_ID_SIZE];
    EngUInt8 verified;
    EngUInt8 set_up;
    char email[ACCOUNT_EMAIL_SIZE];
    char country_code[ACCOUNT_COUNTRY_CODE_SIZE];
    char picture_ext[ACCOUNT_PICTURE_EXT_SIZE];
    EngUInt8 avatar_blend_type;
    EngUInt8 unused_206[64];
    EngUInt8 account_type;
    EngUInt8 program_added;
    EngUInt8 unused_272[64];
} AccountRecord;

typedef struct _AccountRatingPlayer {
    char name[ACCOUNT_PLAYER_NAME_SIZE];
    EngInt16 score;
    EngUInt8 flagged;
    EngUInt8 is_own_player;
    EngUInt8 has_first_score;
    EngUInt8 has_last_score;
} AccountRatingPlayer;

typedef struct _AccountRatingGame {
    EngInt8 num_players;
    EngUInt8 unused_1;
    AccountRatingPlayer players[ACCOUNT_RATING_PLAYERS];
    char date[ACCOUNT_DATE_SIZE];
} AccountRatingGame;

typedef struct _AccountRating {
    char room_name[ACCOUNT_ROOM_NAME_SIZE];
    EngInt8 game_type;  // negative: an invalid entry
    EngUInt8 unused_65[3];
    EngUInt32 games_played;
    EngUInt32 games_won;
    EngUInt32 games_lost;
    EngUInt16 level;
    EngInt8 needs_update;
    EngUInt8 unused_83;
    EngInt32 num_games;
    AccountRatingGame games[ACCOUNT_MAX_RATING_GAMES];
    EngUInt8 unused_6588[64];
} AccountRating;
#pragma pack(pop)

static_assert(sizeof(AccountRecord) == ACCOUNT_RECORD_SIZE, "AccountRecord is 336 bytes");
static_assert(offsetof(AccountRecord, user_name) == 4, "user name at 4");
static_assert(offsetof(AccountRecord, password_hash) == 24, "password hash at 24");
static_assert(offsetof(AccountRecord, network_id) == 73, "network id at 73");
static_assert(offsetof(AccountRecord, verified) == 95, "verified at 95");
static_assert(offsetof(AccountRecord, set_up) == 96, "set up at 96");
static_assert(offsetof(AccountRecord, email) == 97, "e-mail at 97");
static_assert(offsetof(AccountRecord, country_code) == 197, "country code at 197");
static_assert(offsetof(AccountRecord, picture_ext) == 200, "picture extension at 200");
static_assert(offsetof(AccountRecord, avatar_blend_type) == 205, "blend type at 205");
static_assert(offsetof(AccountRecord, account_type) == 270, "account type at 270");
static_assert(offsetof(AccountRecord, program_added) == 271, "program added at 271");
static_assert(sizeof(AccountRatingPlayer) == ACCOUNT_RATING_PLAYER_SIZE, "a rating player is 26 bytes");
static_assert(offsetof(AccountRatingPlayer, score) == 20, "score at 20");
static_assert(offsetof(AccountRatingPlayer, has_last_score) == 25, "last-score flag at 25");
static_assert(sizeof(AccountRatingGame) == ACCOUNT_RATING_GAME_SIZE, "a rating game is 130 bytes");
static_assert(offsetof(AccountRatingGame, players) == 2, "players at 2");
static_assert(offsetof(AccountRatingGame, date) == 106, "date at 106");
static_assert(sizeof(AccountRating) == ACCOUNT_RATING_SIZE, "AccountRating is 6,652 bytes");
static_assert(offsetof(AccountRating, game_type) == 64, "game type at 64");
static_assert(offsetof(AccountRating, games_played) == 68, "games played at 68");
static_assert(offsetof(AccountRating, level) == 80, "level at 80");
static_assert(offsetof(AccountRating, needs_update) == 82, "needs update at 82");
static_assert(offsetof(AccountRating, num_games) == 84, "number of games at 84");
static_assert(offsetof(AccountRating, games) == 88, "games at 88");
static_assert(offsetof(AccountRating, unused_6588) == 6588, "unused tail at 6588");

// Byte forms: little-endian numbers. Reading ends every text inside its field.
void AccountRecordWriteBytes(const AccountRecord* record, EngUInt8 out[ACCOUNT_RECORD_SIZE]);
void AccountRecordReadBytes(const EngUInt8 in[ACCOUNT_RECORD_SIZE], AccountRecord* record);
void AccountRatingWriteBytes(const AccountRating* rating, EngUInt8 out[ACCOUNT_RATING_SIZE]);
void AccountRatingReadBytes(const EngUInt8 in[ACCOUNT_RATING_SIZE], AccountRating* rating);
// A rating entry as a reader may trust it: a game type of 0 or more, needs-update 0 or 1, 0 to 50 games of 0 to
// 4 players each.
char AccountRatingIsValid(const AccountRating* rating);
