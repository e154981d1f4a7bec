// AccountServerData.cpp: what the web service knows about the account, kept current in the program: its details
// and picture, signing a stored account in again, this program on the account, the current rating with its
// games, quitter reports and the activation mail.
#include <cstdio>
#include <cstring>
#include <string>

#include "Account.h"
#include "AccountPhoto.h"
#include "AccountService.h"
#include "DataQuery.h"
#include "EngDebug.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngSettings.h"
#include "EngZlib.h"
#include "PrefFolder.h"
#include "UserClass.h"

namespace {

// Brings the account's stored state in line with the web service and sends it requests on the
// player's behalf. Ratings and games arrive through RatingQuery as tables of text cells, which are
// converted into the current rating entry; account details go into m_record.
// GetUserInfoFromServer, which Connect uses to sign in, raises set_up, and registering the program
// or reporting a quitter is refused without it. Script requests take their arguments from the
// shared account_args_str, filled just before each request. Requests that need a session are tried
// a second time after Account_SessionRefused.
const char kRatingsPath[] = "/cgi-bin/network/GetRatings.cgi";
const char kGamesPath[] = "/cgi-bin/network/GetGames.cgi";
const char kReportPath[] = "/cgi-bin/network/ReportPlayer.cgi";
const int kGameColumns = 11;
const char* const kPictureExts[] = {"png", "jpg", "jpeg", "gif", "bmp", "tga"};

// The extension names a file in "Users": only the picture kinds the service accepts.
bool IsPictureExt(const char* ext) {
    // The comparison is case-sensitive, so "PNG" is not accepted.
    for (const char* e : kPictureExts) {
        if (!strcmp(ext, e)) return true;
    }
    return false;
}

// The caller owns the result and releases it with DataFreeQueryResult; callers treat null as a
// failed query.
DataQueryResult* RatingQuery(const char* path, const char* key_setting, const char* program, const char* room,
                             int game_type, const char* user_name) {
    json::Object q = json::Object::object();
    q["program"] = program;
    q["room_name"] = room;
    q["game_type"] = game_type;
    q["user_name"] = user_name;
    return DataQueryURL(Account_ServiceUrl(path), &q, EngSettingsGetString(key_setting), 0);
}

// Gives null for a cell outside the table or in a missing row, so callers test one pointer instead
// of the table's shape.
const char* Cell(const DataQueryResult* r, euint row, euint col) {
    return row < r->num_rows && col < r->num_cols && r->rows && r->rows[row] ? r->rows[row][col] : nullptr;
}

// Reads the leading number, so "12abc" gives 12. A missing cell or one without a number gives 0,
// which callers cannot tell from a real 0.
int IntCell(const char* cell) {
    int v = 0;
    return cell && sscanf(cell, "%d", &v) == 1 ? v : 0;
}

}  // namespace

char Account_GetRatingsFromServer(const char* program, const char* room, int game_type, const char* user_name,
                                  EngUInt32* played, EngUInt32* won, EngUInt32* lost, EngUInt16* level) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!program || !program[0] || !room || !room[0] || !user_name || !user_name[0] || game_type < 0) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    DataQueryResult* r = RatingQuery(kRatingsPath, ENG_SETTING_ACCOUNT_RATINGS_KEY, program, room, game_type, user_name);
    if (!r) return 0;
    char ok = 1;
    if (r->rc == 0) {
        // No rating there yet: the values stay as they are.
    } else if (r->num_rows != 1) {
        DebugErrorAlt(sig, "Rows: %d.", (int)r->num_rows);
        ok = 0;
    } else if (r->num_cols != 5) {
        DebugErrorAlt(sig, "Cols: %d.", (int)r->num_cols);
        ok = 0;
    } else {
        // Pairs columns 1 to 4 with the outputs; column 0 is not read. Each entry has one target,
        // 32 or 16 bits wide, and an output the caller passed as null is skipped.
        struct Out {
            int col;
            EngUInt32* u32;
            EngUInt16* u16;
        } outs[] = {{1, nullptr, level}, {2, played, nullptr}, {3, won, nullptr}, {4, lost, nullptr}};
        for (const Out& o : outs) {
            if (!o.u32 && !o.u16) continue;
            const char* cell = Cell(r, 0, (euint)o.col);
            unsigned v = 0;
            // Outputs from earlier columns are already written when a later cell fails, so after a
            // 0 the caller must not use them. UpdateCurrentRatingsFromServer zeroes them again for
            // this reason.
            if (!cell || sscanf(cell, "%u", &v) != 1) {
                DebugErrorAlt(sig, "Problem in data");
                ok = 0;
                break;
            }
            if (o.u32) *o.u32 = v;
            if (o.u16) *o.u16 = (EngUInt16)v;
        }
    }
    DataFreeQueryResult(r);
    return ok;
}

char Account::UpdateCurrentRatingsFromServer() {
    AccountRating* rating = GetCurrentRating(1);
    if (!rating) return 0;
    // Emptied and marked before the request, so a failure leaves an entry without values that is
    // still due for an update. The zeros are also the result for a player without a rating, since
    // the request then succeeds without writing anything.
    rating->games_played = rating->games_won = rating->games_lost = 0;
    rating->level = 0;
    rating->needs_update = 1;
    rating->num_games = 0;
    const char* user = GetUserName();
    if (!Account_GetRatingsFromServer(m_program_name, rating->room_name, rating->game_type, user,
                                      &rating->games_played, &rating->games_won, &rating->games_lost,
                                      &rating->level)) {
        rating->games_played = rating->games_won = rating->games_lost = 0;
        rating->level = 0;
        return 0;
    }
    // A failed games query does not fail the update: the counts just read are kept and num_games
    // stays 0.
    UpdateCurrentNetGamesFromServer(rating);
    rating->needs_update = 0;
    return 1;
}

char Account::UpdateCurrentNetGamesFromServer(AccountRating* rating) {
    if (!rating) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    DataQueryResult* r = RatingQuery(kGamesPath, ENG_SETTING_ACCOUNT_GAMES_KEY, m_program_name, rating->room_name,
                                     rating->game_type, m_record.user_name);
    if (!r) return 0;
    rating->num_games = 0;
    for (euint row = 0; row < r->num_rows && rating->num_games < ACCOUNT_MAX_RATING_GAMES; row++) {
        // num_games is also the index being written and grows only at the end of the loop. A
        // skipped row therefore leaves its place to the next one, and the clearing below removes
        // what was there.
        AccountRatingGame* game = &rating->games[rating->num_games];
        memset(game, 0, sizeof(*game));
        // A row without every column counts as a game without players.
        int players = 0;
        // Columns 0 to 3 hold the names and 4 to 7 the matching scores. Counting stops at the
        // first missing name or score, so a row with names in columns 0, 1 and 3 has two players.
        while (r->num_cols >= (euint)kGameColumns && players < ACCOUNT_RATING_PLAYERS) {
            const char* name = Cell(r, row, (euint)players);
            const char* score = Cell(r, row, (euint)(4 + players));
            if (!name || !name[0] || !score || !score[0]) break;
            players++;
        }
        if (players == 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Game has no players.");
            continue;
        }
        game->num_players = (EngInt8)players;
        const char* when = Cell(r, row, 8);
        if (when) {
            // Keeps the text before the first blank, at most 23 bytes; the clearing of the game
            // above supplies the terminating NUL.
            const char* blank = strchr(when, ' ');
            size_t n = blank ? (size_t)(blank - when) : strlen(when);
            if (n > ACCOUNT_DATE_SIZE - 1) n = ACCOUNT_DATE_SIZE - 1;
            memcpy(game->date, when, n);
        }
        const int flags = IntCell(Cell(r, row, 10));
        for (int j = 0; j < players; j++) {
            AccountRatingPlayer* p = &game->players[j];
            EngSafeStrcpy(p->name, Cell(r, row, (euint)j), ACCOUNT_PLAYER_NAME_SIZE);
            p->score = (EngInt16)IntCell(Cell(r, row, (euint)(4 + j)));
            // Bit j belongs to player j: a value of 5, binary 101, flags players 0 and 2.
            p->flagged = (flags >> j) & 1;
        }
        // The first and last scores are those of the first and last players who were not flagged.
        int first = 0, last = 0;
        bool found = false;
        // With scores 90, 70 and 40 and the third player flagged, first is 90 and last is 70. If
        // all players are flagged, both stay 0.
        for (int j = 0; j < players; j++) {
            if (game->players[j].flagged) continue;
            if (!found) first = game->players[j].score;
            last = game->players[j].score;
            found = true;
        }
        for (int j = 0; j < players; j++) {
            AccountRatingPlayer* p = &game->players[j];
            p->is_own_player = strcmp(p->name, m_record.user_name) == 0;
            // Compared by score and not by place, so players with equal scores share the mark, a
            // flagged one included.
            p->has_first_score = p->score == first;
            p->has_last_score = p->score == last;
        }
        rating->num_games++;
    }
    DataFreeQueryResult(r);
    return 1;
}

char Account::GetUserInfoFromServer() {
    const char* sig = __PRETTY_FUNCTION__;
    if (!m_record.user_name[0]) {
        DebugErrorAlt(sig, "No user name");
        return 0;
    }
    // Bytes 96 to 268 are cleared, but the player's chosen blend type stays.
    const EngUInt8 blend_type = m_record.avatar_blend_type;
    // Dropped before the request and raised for good only at the end, so a failed refresh leaves
    // the account not set up.
    m_record.set_up = 0;
    memset(m_record.email, 0, sizeof(m_record.email));
    memset(m_record.country_code, 0, sizeof(m_record.country_code));
    memset(m_record.picture_ext, 0, sizeof(m_record.picture_ext));
    memset(m_record.unused_206, 0, sizeof(m_record.unused_206));
    m_record.avatar_blend_type = blend_type;
    // The address is given only to the account's own session.
    Account_EnsureSession(m_record.user_name);
    if (!Account_GetUserInfoFromServer(m_record.user_name, nullptr, m_record.email, m_record.country_code,
                                       m_record.picture_ext)) {
        return 0;
    }
    // An unknown extension is erased but is no failure: the account goes on without a picture.
    if (m_record.picture_ext[0] && !IsPictureExt(m_record.picture_ext)) {
        DebugErrorAlt(sig, "Unexpected picture extension.");
        memset(m_record.picture_ext, 0, sizeof(m_record.picture_ext));
    }
    if (m_record.picture_ext[0]) {
        m_record.set_up = 1;
        const char* name = GetAvatarFilename();
        char service_name[ACCOUNT_AVATAR_FILENAME_SIZE];
        // The name, and the path below, are copied into local buffers, so the calls that follow do
        // not depend on the returned pointers staying valid.
        EngSafeStrcpy(service_name, name ? name : "", sizeof(service_name));
        PrefFolderGetSubFolder(USER_FOLDER, 1);
        const char* path = name ? PrefFolderGetSubFolderWithFileAppended(USER_FOLDER, service_name, 0) : nullptr;
        char local[1024];
        EngSafeStrcpy(local, path ? path : "", sizeof(local));
        // An empty local stands for a missing name or path, because the copies above turn null
        // into an empty text. Without its picture the whole refresh fails, and the extension is
        // cleared so that the record names no file that was not stored.
        if (!local[0] || !Account_DownloadAvatarToFile(service_name, local)) {
            memset(m_record.picture_ext, 0, sizeof(m_record.picture_ext));
            m_record.set_up = 0;
            DebugErrorAlt(sig, "Problem downloading avatar.");
            return 0;
        }
    }
    m_record.set_up = 1;
    FillExtraUserInfo();
    return 1;
}

char Account::Connect(MWin* win) {
    const AccountPopups popups(__PRETTY_FUNCTION__, win, win != nullptr);
    // Being signed in already shows a message but still gives 1, since the wanted state is
    // reached.
    if (m_record.set_up) {
        popups.Error("You are already logged in.");
        return 1;
    }
    const char* failure = nullptr;
    if (!m_record.user_name[0] || !m_record.password_hash[0]) {
        failure = "Username or Password is not ok.";
    } else if (!m_record.verified) {
        failure = "This account is not verified.";
    } else {
        popups.Notice("Connecting...");
        if (GetUserInfoFromServer()) {
            m_next_refresh_time = 0;
            return 1;
        }
        failure = "Could not connect.";
    }
    popups.Error(failure);
    return 0;
}

// Gives 1 when the program is on the account, 0 when the account is not ready or the service
// refuses, and -1 when the request fails or the reply is empty. Callers must compare the value,
// since a plain truth test would take -1 for success.
char Account::AddGameToNetUsersDbIfNeeded() {
    if (!m_record.user_name[0] || !m_record.set_up || !m_record.email[0]) return 0;
    if (m_record.program_added) return 1;
    char reply[ACCOUNT_REPLY_MAX_BYTES];
    EngUInt32 size = 0;
    char ok = 0;
    // Only the reply "X AUTH" leads to a second round, with the session given up in between; a
    // second "X AUTH" ends below as unexpected data. The arguments are written anew each time,
    // after the session call, because their buffer is shared.
    for (int attempt = 0; attempt < 2; attempt++) {
        if (!Account_EnsureSession(m_record.user_name)) return 0;
        char* coded = EngZlibGetBase64StringForString(m_record.email);
        snprintf(account_args_str, sizeof(account_args_str), "ac=7&pr=%s&em=%s", m_program_name, coded ? coded : "");
        EngFree(coded, 0, nullptr);
        ok = Account_ScriptRequest("Accounts", reply, &size);
        if (!ok || strcmp(reply, "X AUTH") != 0) break;
        Account_SessionRefused();
    }
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem connecting to server.");
        return -1;
    }
    if (!reply[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data received from server.");
        return -1;
    }
    if (strcmp(reply, "Y") != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "unexpected data: [%s].", reply);
        return 0;
    }
    // Remembered in the record, so later calls return 1 without a request.
    m_record.program_added = 1;
    return 1;
}

char Account::ReportQuitter(const char* name) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!m_record.user_name[0] || !m_record.set_up) {
        DebugErrorAlt(sig, "Not setup.");
        return 0;
    }
    if (!name || !name[0]) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    json::Object report = json::Object::object();
    report["program"] = m_program_name;
    report["reporter"] = m_record.user_name;
    report["quitter"] = name;
    report["version"] = 1.0;
    char* text = EngJsonWriteObjectToString(report);
    if (!text) {
        DebugErrorAlt(sig, "json::Exception <%s>", "the report could not be written");
        return 0;
    }
    // The length includes the terminating NUL, which is coded along with the text.
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(EngSettingsGetString(ENG_SETTING_ACCOUNT_QUITTER_KEY),
                                                              text, (EngUInt32)strlen(text) + 1, 0);
    EngFree(text, 0, nullptr);
    if (!coded) return 0;
    char ok = 0;
    // The post's result does not say why it failed, so any failure is treated as a refused session
    // before the second try. Both tries send the same coded text, which is released only after the
    // loop.
    for (int attempt = 0; attempt < 2 && !ok; attempt++) {
        if (attempt) Account_SessionRefused();
        // The coded text travels with its terminating NUL.
        ok = Account_EnsureSession(m_record.user_name) &&
             Account_PostUpload("AccRep", kReportPath, coded, (EngUInt32)strlen(coded) + 1);
    }
    EngFree(coded, 0, nullptr);
    if (!ok) DebugErrorAlt(sig, "Problem reporting.");
    return ok;
}

char Account::ReSendActivationEmail(MWin* win, char show_popups) {
    const char* sig = __PRETTY_FUNCTION__;
    const AccountPopups popups(sig, win, show_popups);
    if (!m_record.user_name[0]) {
        DebugErrorAlt(sig, "No user name");
        popups.Error("Internal Error (NUN).");
        return 0;
    }
    char* coded = EngZlibGetBase64StringForString(m_record.user_name);
    snprintf(account_args_str, sizeof(account_args_str), "ac=3&un=%s", coded ? coded : "");
    EngFree(coded, 0, nullptr);
    char reply[ACCOUNT_REPLY_MAX_BYTES];
    EngUInt32 size = 0;
    const char ok = Account_ScriptRequest("AccRSAE", reply, &size);
    // The reply buffer starts out unset, so ok is tested before its text is looked at, here and in
    // the chain below.
    if (ok && !strcmp(reply, "Y")) return 1;
    const char* text;
    if (!ok) {
        text = "Could not connect to the server.";
    } else if (!reply[0]) {
        text = "No data was recieved from the server.";
    } else if (!strcmp(reply, "X NODB")) {
        text = "Server could not connect to the database.";
    } else if (!strcmp(reply, "X UNUN")) {
        DebugErrorAlt(sig, "%s", reply);
        text = "Internal Error (NU).";
    } else {
        // An unknown reply is logged in full, while the player sees only a short code.
        DebugErrorAlt(sig, "Read %lu bytes: [ %s ]", (unsigned long)size, reply);
        text = "Internal Error (BD).";
    }
    popups.Error(text);
    return 0;
}
