// AccountRecord.cpp: the byte forms of the account record and its rating entries, and the rating entry's checks.
#include "AccountRecord.h"

#include "RecordBytes.h"

namespace {

// Converts account records and rating entries to and from their fixed-size byte forms and checks
// the ranges of a rating entry. Tables of runs, each giving offset, number width, count and
// distance, tell RecordToBytes and RecordFromBytes where the multi-byte numbers lie. Reading ends
// the texts but does not check counts, so AccountRatingIsValid has to be called separately.
const RecordNumberRun kRecordNumbers[] = {
    {offsetof(AccountRecord, version), 4, 1, 4},
};

// The entry's counts, then the four scores of each of the 50 games.
struct RatingNumbers {
    // Three runs for the entry's own numbers and one for each game; kNumRatingRuns has to match
    // this size.
    RecordNumberRun runs[3 + ACCOUNT_MAX_RATING_GAMES];
    RatingNumbers() {
        // Played, won and lost lie next to each other, so one run of three covers them.
        runs[0] = {offsetof(AccountRating, games_played), 4, 3, 4};
        runs[1] = {offsetof(AccountRating, level), 2, 1, 2};
        runs[2] = {offsetof(AccountRating, num_games), 4, 1, 4};
        for (int g = 0; g < ACCOUNT_MAX_RATING_GAMES; g++) {
            // For game 2 the first score is at 88 + 2 * 130 + 2 + 20 = 370, and the other three
            // follow 26 bytes apart.
            runs[3 + g] = {offsetof(AccountRating, games) + (size_t)g * ACCOUNT_RATING_GAME_SIZE +
                               offsetof(AccountRatingGame, players) + offsetof(AccountRatingPlayer, score),
                           2, ACCOUNT_RATING_PLAYERS, ACCOUNT_RATING_PLAYER_SIZE};
        }
    }
};

const RatingNumbers& Rating() {
    static const RatingNumbers numbers;
    return numbers;
}

const int kNumRatingRuns = 3 + ACCOUNT_MAX_RATING_GAMES;

}  // namespace

void AccountRecordWriteBytes(const AccountRecord* record, EngUInt8 out[ACCOUNT_RECORD_SIZE]) {
    RecordToBytes(record, ACCOUNT_RECORD_SIZE, kRecordNumbers, 1, out);
}

void AccountRecordReadBytes(const EngUInt8 in[ACCOUNT_RECORD_SIZE], AccountRecord* record) {
    RecordFromBytes(in, ACCOUNT_RECORD_SIZE, kRecordNumbers, 1, record);
    // The last byte of each text is overwritten, so a field filled to its end loses its last
    // character.
    record->user_name[ACCOUNT_USER_NAME_SIZE - 1] = 0;
    record->password_hash[ACCOUNT_PASSWORD_HASH_SIZE - 1] = 0;
    record->network_id[ACCOUNT_NETWORK_ID_SIZE - 1] = 0;
    record->email[ACCOUNT_EMAIL_SIZE - 1] = 0;
    record->country_code[ACCOUNT_COUNTRY_CODE_SIZE - 1] = 0;
    record->picture_ext[ACCOUNT_PICTURE_EXT_SIZE - 1] = 0;
}

void AccountRatingWriteBytes(const AccountRating* rating, EngUInt8 out[ACCOUNT_RATING_SIZE]) {
    RecordToBytes(rating, ACCOUNT_RATING_SIZE, Rating().runs, kNumRatingRuns, out);
}

void AccountRatingReadBytes(const EngUInt8 in[ACCOUNT_RATING_SIZE], AccountRating* rating) {
    RecordFromBytes(in, ACCOUNT_RATING_SIZE, Rating().runs, kNumRatingRuns, rating);
    rating->room_name[ACCOUNT_ROOM_NAME_SIZE - 1] = 0;
    for (AccountRatingGame& game : rating->games) {
        game.date[ACCOUNT_DATE_SIZE - 1] = 0;
        for (AccountRatingPlayer& player : game.players) player.name[ACCOUNT_PLAYER_NAME_SIZE - 1] = 0;
    }
}

char AccountRatingIsValid(const AccountRating* rating) {
    if (!rating || rating->game_type < 0 || rating->needs_update < 0 || rating->needs_update > 1) return 0;
    if (rating->num_games < 0 || rating->num_games > ACCOUNT_MAX_RATING_GAMES) return 0;
    // num_games has been checked above, which keeps this loop inside the array. Games beyond it
    // are not examined.
    for (int g = 0; g < rating->num_games; g++) {
        const EngInt8 players = rating->games[g].num_players;
        if (players < 0 || players > ACCOUNT_RATING_PLAYERS) return 0;
    }
    return 1;
}
