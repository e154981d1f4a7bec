// Stats.cpp: the statistics file: reading and writing its games, loading by type, recording a finished game.
#include "Stats.h"

#include <cstdio>
#include <cstring>

#include "DavaveAwards.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngMiscAnim.h"
#include "Game.h"
#include "Json/EngJson.h"
#include "UserClass.h"

// Keeps a player's finished games in one compressed, encrypted JSON file and, while loaded, in an
// array of fixed-size records. RecordGame is the main path: it checks the file, loads its games
// with room for one more, appends the record, writes everything back and has the awards checked. A
// load reads the file twice, first to count and then to fill the array. m_games, m_num and
// m_capacity describe the loaded set, which may hold just one game type. m_file_unread marks a
// file that could not be read whole, which must be moved aside before anything is written.
const float stats_file_version = 2.2f;

namespace {

// Indexed by the STATS_TYPE_ values 0 to 4, so the order here must follow that enum.
const char* const kGameTypeTexts[STATS_NUM_GAME_TYPES] = {"Games vs. Computer", "Older Network Games",
                                                           "Competitive Network Games", "Casual Network Games",
                                                           "Private Network Games"};

// The rule bytes the text records, in its order; the first leader (byte 6) is not recorded.
const int kRecordedRules[8] = {0, 1, 2, 3, 4, 5, 7, 8};

}  // namespace

// Nothing is read here: the player may not be loaded yet, and the file name depends on the player.
Stats::Stats(Game* game)
    : m_game(game), m_awards(nullptr), m_games(nullptr), m_num(0), m_capacity(0), m_loaded_type(STATS_NOTHING_LOADED),
      m_file_unread(0) {
    DebugAssert(game != nullptr, __PRETTY_FUNCTION__, "No game");
    m_filename[0] = 0;
}

Stats::~Stats() { Free(); }

// Pointers handed out by GetStatsGame are dead after this. m_file_unread is left as it is, so
// LoadGameType can still report an unreadable file after freeing.
void Stats::Free() {
    EngFree(m_games, 0, "Stats");
    m_games = nullptr;
    m_num = 0;
    m_capacity = 0;
    m_loaded_type = STATS_NOTHING_LOADED;
}

const char* Stats::GetGameTypeAsString(int type) {
    return type >= 0 && type < STATS_NUM_GAME_TYPES ? kGameTypeTexts[type] : "?";
}

// Used on both sides, before a record is written and after one is read. Zero players pass here;
// LoadGamesFromFile refuses such a record later, because no local seat can then be valid. The
// upper bound on game_length also catches rule text that decoded to nonsense, as the byte is
// unsigned in effect only up to 2.
char Stats::IsStatsGameOk(const StatsGame* sg) {
    if (!sg) return 0;
    if (sg->year > 1999 && sg->month >= 1 && sg->month <= 12 && sg->day >= 1 && sg->day <= 31 &&
        sg->num_players >= 0 && sg->num_players <= STATS_MAX_SEATS && sg->hands_played >= 0 &&
        sg->rules.game_length <= 2) {
        return 1;
    }
    DebugError(__PRETTY_FUNCTION__, "Invalid sg [%d %d %d] [%d %d %d].", (int)sg->year, (int)sg->month, (int)sg->day,
               (int)sg->num_players, (int)sg->hands_played, (int)sg->rules.game_length);
    return 0;
}

// Low totals win. With totals 26, 40, 103 and 103 the seats get 1, 0, -1 and -1, so tied seats
// share a win or a loss. A return of 0 can also mean a missing record or a seat outside the game.
EngInt8 Stats::DidPlayerWinOrLoseGame(const StatsGame* sg, int seat) {
    if (!sg) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (seat < 0 || seat >= sg->num_players || seat >= STATS_MAX_SEATS) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    int lowest = sg->seats[0].score;
    int highest = sg->seats[0].score;
    for (int i = 1; i < sg->num_players; i++) {
        if (sg->seats[i].score < lowest) lowest = sg->seats[i].score;
        if (sg->seats[i].score > highest) highest = sg->seats[i].score;
    }
    // Tested before the highest, so that a game with all totals equal counts as won.
    if (sg->seats[seat].score == lowest) return 1;
    if (sg->seats[seat].score == highest) return -1;
    return 0;
}

// Each recorded byte becomes one letter counted from 'A', so a value of 2 is stored as 'C'. Byte 6
// is passed over, which puts byte 7 at text position 6 and byte 8 at position 7. The rest is
// filled with 'X' up to the fixed 17 characters.
void Stats::EncodeRules(const GameRules* rules, char text[STATS_RULES_TEXT_SIZE + 1]) {
    const EngUInt8* bytes = (const EngUInt8*)rules;
    for (int i = 0; i < 8; i++) text[i] = (char)('A' + bytes[kRecordedRules[i]]);
    for (int i = 8; i < STATS_RULES_TEXT_SIZE; i++) text[i] = 'X';
    text[STATS_RULES_TEXT_SIZE] = 0;
}

// Reverses EncodeRules for the first eight letters and ignores the filling. The rules are cleared
// first, so byte 6 and the bytes of a text that is too short come out as 0.
void Stats::DecodeRules(const char* text, GameRules* rules) {
    memset(rules, 0, sizeof(*rules));
    EngUInt8* bytes = (EngUInt8*)rules;
    const size_t n = strlen(text);
    for (size_t i = 0; i < 8 && i < n; i++) bytes[kRecordedRules[i]] = (EngUInt8)(text[i] - 'A');
}

// The whole record is zeroed first, so unused seats and the reserved bytes have known values. The
// caller gives the seat, type and date; nothing is checked here, as RecordGame puts the record
// through IsStatsGameOk.
void Stats::MakeStatsGame(const GameServerVars* vars, int local_seat, int game_type, const GameRules* rules,
                          const EngMiscDate* date, StatsGame* out) {
    memset(out, 0, sizeof(*out));
    out->year = date->year;
    out->month = (EngInt8)date->month;
    out->day = (EngInt8)date->day;
    out->game_type = (EngInt8)game_type;
    // The player count is forced into 0 to STATS_MAX_SEATS because it bounds the writes to
    // out->seats below.
    int players = vars->num_players < 0 ? 0 : vars->num_players;
    if (players > STATS_MAX_SEATS) players = STATS_MAX_SEATS;
    out->num_players = (EngInt8)players;
    out->local_seat = (EngInt8)local_seat;
    if (rules) out->rules = *rules;
    for (int s = 0; s < players; s++) {
        const GsPlayerVars* p = &vars->players[s];
        StatsSeat* seat = &out->seats[s];
        seat->comp_index = p->comp_index;
        seat->ai_level = (EngInt8)p->ai_level;
        // Copies at most 19 bytes and ends the text itself, so a longer name is cut rather than
        // left without an end.
        memcpy(seat->name, p->name, STATS_NAME_SIZE - 1);
        seat->name[STATS_NAME_SIZE - 1] = 0;
        seat->user_id = p->user_id;
        seat->score = (EngInt16)p->total;
    }
    out->hands_played = vars->hands_played;
    int history = vars->history_num < 0 ? 0 : vars->history_num;
    if (history > GS_MAX_HISTORY) history = GS_MAX_HISTORY;
    for (int h = 0; h < history; h++) {
        const int shooter = vars->shooters[h];
        // Entries that name no seat of this game are passed over, which also keeps the index
        // inside the seats array.
        if (shooter >= 0 && shooter < players) out->seats[shooter].moons++;
    }
}

// The network kinds and the statistics types are numbered separately, so a kind must be translated
// here and never stored as the type.
int Stats::GameTypeForNetworkKind(int kind) {
    switch (kind) {
    case 2:
        return STATS_TYPE_COMPETITIVE;
    case 3:
        return STATS_TYPE_CASUAL;
    case 10:
        return STATS_TYPE_PRIVATE;
    default:
        return -1;
    }
}

// A loaded record with an empty name does not count, since the file name is built from the
// player's name.
char Stats::IsPlayerLoaded() {
    UserClass* user = m_game->GetUser();
    return user && user->IsLoaded() && m_game->GetUserInfo()->name[0] ? 1 : 0;
}

// The result points to m_filename, which each successful call fills again for the player loaded at
// that moment. Callers must allow for null.
const char* Stats::GetFilename() {
    if (!IsPlayerLoaded()) {
        DebugError(__PRETTY_FUNCTION__, "User not loaded");
        return nullptr;
    }
    // The name goes through the players' folder's safe-name check before it becomes a path.
    if (!UserGetUserFileName(m_game->GetUserInfo()->name, m_filename, STATS_FILE_EXTENSION) || !m_filename[0]) {
        return nullptr;
    }
    return m_filename;
}

// One set of filters serves both passes: with count_only set, just m_num advances, otherwise each
// game is also stored at that index. Both passes must skip the same entries, or the count would
// not fit the array. A readable file without a matching game gives 1; a missing or unreadable one
// gives 0.
char Stats::LoadGamesFromFile(int type, char count_only) {
    if (type < STATS_ALL_TYPES || type >= STATS_NUM_GAME_TYPES) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const char* path = GetFilename();
    if (!path || !EngFileExists(path)) return 0;
    m_num = 0;
    json::Object doc;
    if (!EngJsonReadCompressedAndEncryptedObjectFromFile(&doc, path, STATS_MAX_TEXT_SIZE)) return 0;
    try {
        float version = 0;
        EngJsonGetFloatFromObjectElement(&doc, "Version", &version, 1);
        // The version passes through JSON as a number, so an exact comparison of floats could
        // refuse a good file.
        if (!EngMiscFloatsAreNearlyEqual(version, stats_file_version)) {
            DebugNoteAlt(2, __PRETTY_FUNCTION__, "Bad version %f (not %f).", version, stats_file_version);
            return 0;
        }
        if (!doc.contains("SGames") || !doc["SGames"].is_array()) {
            DebugError(__PRETTY_FUNCTION__, "No games in file.");
            return 0;
        }
        for (const json::Value& entry : doc["SGames"]) {
            StatsGame sg;
            memset(&sg, 0, sizeof(sg));
            eint date = 0;
            EngJsonGetEIntFromObjectElement(&entry, "Date", &date, 1);
            // EncodeDate in reverse. 416 is 13 * 32, which leaves room for months up to 12 and
            // days up to 31. 15 March 2024 is 2024 * 416 + 3 * 32 + 15 = 842095; dividing by 416
            // gives 2024 with 111 left, 111 / 32 gives month 3, and 842095 % 32 gives day 15.
            sg.year = date / 416;
            sg.month = (EngInt8)((date % 416) / 32);
            sg.day = (EngInt8)(date % 32);
            EngJsonGetEInt8FromObjectElement(&entry, "GT", &sg.game_type, 1);
            EngJsonGetEInt8FromObjectElement(&entry, "NP", &sg.num_players, 1);
            EngJsonGetEInt8FromObjectElement(&entry, "LP", &sg.local_seat, 1);
            EngJsonGetEInt16FromObjectElement(&entry, "NHP", &sg.hands_played, 1);
            char rules[STATS_RULES_TEXT_SIZE + 1];
            EngJsonGetStringFromObjectElement(&entry, "GR", rules, sizeof(rules), 1);
            DecodeRules(rules, &sg.rules);
            if (entry.is_object() && entry.contains("Players") && entry["Players"].is_array()) {
                const json::Array& players = entry["Players"];
                const int n = (int)EngJsonGetArraySize(players);
                // Skipped as a bad date or seat is: one bad game never costs the others.
                if (n > STATS_MAX_SEATS) {
                    DebugError(__PRETTY_FUNCTION__, "Bad num players %d.", n);
                    continue;
                }
                // The length of the Players array replaces the NP value, so the count agrees with
                // the seats filled below.
                sg.num_players = (EngInt8)n;
                for (int s = 0; s < n; s++) {
                    const json::Object& p = players[(size_t)s];
                    StatsSeat* seat = &sg.seats[s];
                    EngJsonGetEInt8FromObjectElement(&p, "CPI", &seat->comp_index, 1);
                    EngJsonGetEInt8FromObjectElement(&p, "AIL", &seat->ai_level, 1);
                    EngJsonGetStringFromObjectElement(&p, "UN", seat->name, sizeof(seat->name), 1);
                    EngJsonGetEUInt16FromObjectElement(&p, "UID", &seat->user_id, 1);
                    EngJsonGetEInt16FromObjectElement(&p, "SC", &seat->score, 1);
                    EngJsonGetEUInt8FromObjectElement(&p, "SM", &seat->moons, 1);
                }
            }
            // The seats beyond those in the file must not decide the record's fate; the local seat must be one.
            if (!IsStatsGameOk(&sg)) continue;
            if (sg.local_seat < 0 || sg.local_seat >= sg.num_players) {
                DebugError(__PRETTY_FUNCTION__, "Bad local seat %d of %d.", (int)sg.local_seat, (int)sg.num_players);
                continue;
            }
            // Filtered after the checks, so a damaged game is logged whichever type was asked for.
            if (type != STATS_ALL_TYPES && sg.game_type != type) continue;
            if (!count_only) {
                // Reached only if this pass finds more games than the counting pass did. It gives
                // up instead of writing past the array.
                if (m_num >= m_capacity) {
                    DebugError(__PRETTY_FUNCTION__, "More games than room (%d).", m_capacity);
                    return 0;
                }
                m_games[m_num] = sg;
            }
            m_num++;
        }
    } catch (const json::Exception& e) {
        DebugError(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
    return 1;
}

// Replaces the loaded set with the games of one type, or of all types for STATS_ALL_TYPES. With
// extra at 1 there is room for one more record, and the call succeeds even when no file exists or
// it cannot be read; the caller must then look at m_file_unread. Without extra, a missing or
// unreadable file gives 0.
char Stats::LoadGameType(int type, int extra) {
    Free();
    m_loaded_type = type;
    const char counted = LoadGamesFromFile(type, 1);
    const char* path = !counted && IsPlayerLoaded() ? GetFilename() : nullptr;
    // A missing file is normal for a new player and leaves the flag at 0; only a file that exists
    // but failed the count sets it.
    m_file_unread = path && EngFileExists(path) ? 1 : 0;
    const int count = counted ? m_num : 0;
    m_num = 0;
    if (count > 0 || extra == 1) {
        // With 10 games in the file and extra at 1, there is room for 11 records, while the second
        // read may fill only 10.
        const int capacity = count + (extra == 1 ? 1 : 0);
        m_games = (StatsGame*)EngMalloc((EngUInt32)(capacity * sizeof(StatsGame)), "Stats", 0);
        if (!m_games) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            Free();
            return 0;
        }
        memset(m_games, 0, capacity * sizeof(StatsGame));
        m_capacity = capacity;
        // Room for the extra record is kept back from the second read.
        m_capacity = count;
        const char read = count > 0 ? LoadGamesFromFile(type, 0) : 0;
        m_capacity = capacity;
        if (read) return 1;
        // The count succeeded but the fill did not, so the file still holds games that are not in
        // memory.
        if (count > 0) m_file_unread = 1;
        // A failed read may have stored some games already; a partial set must not pass for the
        // whole.
        m_num = 0;
        if (extra == 1) return 1;
    }
    // No games of this type is a success, with m_games left null and the loaded type kept.
    if (counted && count == 0) return 1;
    Free();
    return 0;
}

// Writes the loaded set as the complete new file, so it must follow a load of STATS_ALL_TYPES;
// after a load of one type the other types' games would be lost. With nothing loaded it reports
// success and leaves the file untouched.
char Stats::SaveGamesToFile() {
    if (!m_games || m_num <= 0) return 1;
    const char* path = GetFilename();
    if (!path) return 0;
    try {
        json::Object doc = json::Object::object();
        EngJsonAddFloatToObject(&doc, "Version", stats_file_version);
        json::Array games = json::Array::array();
        for (int i = 0; i < m_num; i++) {
            const StatsGame* sg = &m_games[i];
            if (!IsStatsGameOk(sg)) continue;
            json::Object g = json::Object::object();
            EngJsonAddInt32ToObject(&g, "Date", EncodeDate(sg->year, sg->month, sg->day));
            EngJsonAddInt32ToObject(&g, "GT", sg->game_type);
            EngJsonAddInt32ToObject(&g, "NP", sg->num_players);
            EngJsonAddInt32ToObject(&g, "LP", sg->local_seat);
            EngJsonAddInt32ToObject(&g, "NHP", sg->hands_played);
            char rules[STATS_RULES_TEXT_SIZE + 1];
            EncodeRules(&sg->rules, rules);
            EngJsonAddStringToObject(&g, "GR", rules);
            json::Array players = json::Array::array();
            for (int s = 0; s < sg->num_players; s++) {
                const StatsSeat* seat = &sg->seats[s];
                char name[STATS_NAME_SIZE];
                // The name is copied and ended by hand, because the record's own field might fill
                // all its bytes without an end.
                memcpy(name, seat->name, sizeof(name));
                name[STATS_NAME_SIZE - 1] = 0;
                json::Object p = json::Object::object();
                EngJsonAddInt32ToObject(&p, "CPI", seat->comp_index);
                EngJsonAddInt32ToObject(&p, "AIL", seat->ai_level);
                EngJsonAddStringToObject(&p, "UN", name);
                EngJsonAddInt32ToObject(&p, "UID", seat->user_id);
                EngJsonAddInt32ToObject(&p, "SC", seat->score);
                EngJsonAddInt32ToObject(&p, "SM", seat->moons);
                players.push_back(p);
            }
            g["Players"] = players;
            games.push_back(g);
        }
        doc["SGames"] = games;
        // The writer replaces the file in one step: a failed write keeps the games recorded so far.
        return EngJsonWriteCompressedAndEncryptedObjectToFile(doc, path);
    } catch (const json::Exception& e) {
        DebugError(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
}

// Returns 0 for a missing file as well as for one it tried to move aside. It looks only at whether
// the text can be read and at the version; damage inside the games shows up later, in
// LoadGameType.
char Stats::CheckFileOk() {
    const char* path = GetFilename();
    if (!path || !EngFileExists(path)) return 0;
    json::Object doc;
    float version = 0;
    char ok = EngJsonReadCompressedAndEncryptedObjectFromFile(&doc, path, STATS_MAX_TEXT_SIZE);
    if (ok) {
        EngJsonGetFloatFromObjectElement(&doc, "Version", &version, 1);
        if (!EngMiscFloatsAreNearlyEqual(version, stats_file_version)) {
            DebugError(__PRETTY_FUNCTION__, "Got version %f not %f", version, stats_file_version);
            ok = 0;
        }
    }
    // A file cut short, spoiled or of another version still holds the player's games: it is kept aside whole,
    // never deleted, and the next game begins a new file.
    if (!ok) KeepUnreadFileAside();
    return ok;
}

// Only the current statistics file goes. Files kept aside under STATS_ASIDE_EXTENSION stay.
char Stats::DeleteAll() {
    Free();
    const char* path = GetFilename();
    if (!path) return 0;
    return EngFileDeleteIfExists(path, 1);
}

// The flag is set before the record is checked or saved, so a game that fails further on is not
// tried again. The return value tells whether the file was written.
char Stats::RecordGame(const StatsGame* sg, EngUInt8* recorded) {
    if (!sg || !recorded) {
        DebugError(__PRETTY_FUNCTION__, "No vars.");
        return 0;
    }
    if (!IsPlayerLoaded()) {
        DebugError(__PRETTY_FUNCTION__, "User not loaded");
        return 0;
    }
    if (*recorded) {
        DebugError(__PRETTY_FUNCTION__, "Game already added to stats.");
        return 0;
    }
    *recorded = 1;
    if (!IsStatsGameOk(sg)) return 0;
    // The result is not needed: a missing file and one moved aside both lead to a new file, and a
    // failed move is caught through m_file_unread below.
    CheckFileOk();
    if (!LoadGameType(STATS_ALL_TYPES, 1) || !m_games || m_num >= m_capacity) {
        DebugError(__PRETTY_FUNCTION__, "Could not load the games; the new one is dropped.");
        return 0;
    }
    // Saving now would replace a file whose games were not loaded. If it cannot be moved away, the
    // new game is given up and the old ones are kept.
    if (m_file_unread && !KeepUnreadFileAside()) {
        DebugError(__PRETTY_FUNCTION__, "The games could not be read whole; the new one is dropped.");
        return 0;
    }
    m_games[m_num++] = *sg;
    const char saved = SaveGamesToFile();
    // Run even when the save failed, as the new game is already in the loaded set.
    if (m_awards) m_awards->CheckForNewAwards();
    return saved;
}

// A file with games the reader could not take is never written over: it is moved to an aside file of the player's
// that does not exist yet (".stabad", then ".stabad2", ".stabad3" ...), and the new game begins a new file.
char Stats::KeepUnreadFileAside() {
    const char* path = GetFilename();
    if (!path) return 0;
    // A separate buffer, because path points into m_filename and must stay intact until the move.
    char aside[STATS_FILENAME_SIZE];
    aside[0] = 0;
    for (int n = 1; n <= STATS_MAX_ASIDE_FILES; n++) {
        char extension[32];
        if (n == 1) {
            snprintf(extension, sizeof(extension), "%s", STATS_ASIDE_EXTENSION);
        } else {
            snprintf(extension, sizeof(extension), "%s%d", STATS_ASIDE_EXTENSION, n);
        }
        if (!UserGetUserFileName(m_game->GetUserInfo()->name, aside, extension) || !aside[0]) return 0;
        if (!EngFileExists(aside)) break;
        // Marks the name as taken. If all STATS_MAX_ASIDE_FILES names are in use, the loop ends
        // with an empty aside and nothing is moved.
        aside[0] = 0;
    }
    if (!aside[0] || !EngFileMoveFile(path, aside)) {
        DebugError(__PRETTY_FUNCTION__, "Could not keep <%s> aside (%s).", path,
                   aside[0] ? aside : "every aside name is taken");
        return 0;
    }
    DebugNoteAlt(2, __PRETTY_FUNCTION__, "Kept the unreadable stats file aside as <%s>.", aside);
    // The path is free now, so RecordGame may write a new file there.
    m_file_unread = 0;
    return 1;
}

// The pointer leads into the loaded array and lasts until the next Free, LoadGameType, RecordGame
// or DeleteAll. With must_exist set, a bad index also raises an assertion.
StatsGame* Stats::GetStatsGame(int index, char must_exist) {
    if (index < 0 || index >= m_num || !m_games) {
        if (must_exist) DebugAssert(0, __PRETTY_FUNCTION__, "No stats game %d of %d.", index, m_num);
        return nullptr;
    }
    return &m_games[index];
}
