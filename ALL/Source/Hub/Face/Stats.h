// Stats.h: the player's finished games: the statistics file (compressed and encrypted JSON in the players' folder),
// its records, loading by game type, recording a finished game and the win or loss of a seat.
#pragma once

#include "EngMiscDate.h"
#include "EngTypes.h"
#include "GameServerVars.h"
#include "Rules.h"

class Game;
class DavaveAwards;

enum {
    STATS_NUM_GAME_TYPES = 5,
    STATS_TYPE_COMPUTER = 0,
    STATS_TYPE_OLD_NETWORK = 1,
    STATS_TYPE_COMPETITIVE = 2,
    STATS_TYPE_CASUAL = 3,
    STATS_TYPE_PRIVATE = 4,
    STATS_ALL_TYPES = -1,
    STATS_NOTHING_LOADED = 255,
    STATS_MAX_SEATS = 5,
    STATS_NAME_SIZE = 20,
    STATS_RULES_TEXT_SIZE = 17,
    STATS_FILENAME_SIZE = 1025
};

#define STATS_FILE_EXTENSION ".sta"
// A statistics file that could not be read whole is kept under this ending before a new one is begun; a later one
// under the ending with a number behind it (".stabad2" ...), so that none is written over.
#define STATS_ASIDE_EXTENSION ".stabad"
const int STATS_MAX_ASIDE_FILES = 999;
// The largest statistics text read back, inflated: a game's entry is well under 1 KB of text, so this holds over
// 65,000 games, while a forged file that inflates without end is refused.
const EngUInt32 STATS_MAX_TEXT_SIZE = 64u * 1024u * 1024u;
extern const float stats_file_version;

#pragma pack(push, 1)
typedef struct _StatsSeat {
    EngInt8 comp_index;  // the computer-person slot; -1 for people
    EngInt8 ai_level;
    char name[STATS_NAME_SIZE];
    EngUInt16 user_id;
    EngInt16 score;  // the final total
    EngUInt8 moons;
    EngUInt8 reserved[9];
} StatsSeat;

typedef struct _StatsGame {
    EngInt32 year;
    EngInt8 month;
    EngInt8 day;
    EngUInt8 reserved1[2];
    EngInt8 game_type;
    EngInt8 num_players;
    EngInt8 local_seat;
    EngUInt8 reserved2;
    StatsSeat seats[STATS_MAX_SEATS];
    GameRules rules;
    EngUInt8 reserved3;
    EngInt16 hands_played;
    EngUInt8 reserved4[64];
} StatsGame;
#pragma pack(pop)

static_assert(sizeof(StatsSeat) == 36, "a seat entry is 36 bytes");
static_assert(offsetof(StatsSeat, user_id) == 22, "seat user id at 22");
static_assert(offsetof(StatsSeat, moons) == 26, "seat moons at 26");
static_assert(sizeof(StatsGame) == 276, "a game record is 276 bytes");
static_assert(offsetof(StatsGame, game_type) == 8, "game type at 8");
static_assert(offsetof(StatsGame, seats) == 12, "seats at 12");
static_assert(offsetof(StatsGame, rules) == 192, "rules at 192");
static_assert(offsetof(StatsGame, hands_played) == 210, "hands played at 210");

class Stats {
public:
    explicit Stats(Game* game);
    ~Stats();
    Stats(const Stats&) = delete;
    Stats& operator=(const Stats&) = delete;

    void Exit() { Free(); }
    void Free();
    // The award glue told of each recorded game; may stay null.
    void SetAwards(DavaveAwards* awards) { m_awards = awards; }

    static int GetNumGameTypes() { return STATS_NUM_GAME_TYPES; }
    static const char* GetGameTypeAsString(int type);
    static char IsStatsGameOk(const StatsGame* sg);
    // 1 when the seat's total is the lowest of the game (also when all are equal), -1 the highest, else 0.
    static EngInt8 DidPlayerWinOrLoseGame(const StatsGame* sg, int seat);
    // The stored forms of the date and of the rules.
    static EngInt32 EncodeDate(EngInt32 year, int month, int day) { return year * 416 + month * 32 + day; }
    static void EncodeRules(const GameRules* rules, char text[STATS_RULES_TEXT_SIZE + 1]);
    static void DecodeRules(const char* text, GameRules* rules);
    // A record of a finished game from its final state; the moons count the shooters of the kept history.
    static void MakeStatsGame(const GameServerVars* vars, int local_seat, int game_type, const GameRules* rules,
                              const EngMiscDate* date, StatsGame* out);
    // The statistics type of a network game's kind: competitive, casual and private; -1 for any other.
    static int GameTypeForNetworkKind(int kind);

    const char* GetFilename();
    char LoadGameType(int type, int extra);
    char LoadGamesFromFile(int type, char count_only);
    char SaveGamesToFile();
    char CheckFileOk();
    char DeleteAll();
    // Appends a finished game to the file and checks the awards; *recorded (the table's flag) stops a second entry.
    char RecordGame(const StatsGame* sg, EngUInt8* recorded);

    StatsGame* GetStatsGame(int index, char must_exist);
    int GetNumGames() const { return m_num; }
    int GetLoadedType() const { return m_loaded_type; }

private:
    char IsPlayerLoaded();
    char KeepUnreadFileAside();

    Game* m_game;
    DavaveAwards* m_awards;
    StatsGame* m_games;
    int m_num;
    int m_capacity;
    char m_filename[STATS_FILENAME_SIZE];
    int m_loaded_type;
    // The last LoadGameType found a file it could not read whole: its games are not among those loaded.
    char m_file_unread;
};
