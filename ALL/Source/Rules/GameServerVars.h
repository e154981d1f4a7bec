// GameServerVars.h: the whole state of one game, as the server keeps it, sends it and saves it.
#pragma once

#include "CardsTypes.h"

typedef struct _GameRules GameRules;

enum {
    GS_VERSION = 2700,
    GS_MAX_PLAYERS = 5,
    GS_MAX_HAND = 17,
    GS_MAX_PASS = 3,
    GS_MAX_WIN = 52,
    GS_DECK_CARDS = 52,
    GS_MAX_TRICKS = 17,
    GS_MAX_HISTORY = 50,
    GS_NAME_SIZE = 20,
    GS_VARS_BYTES = 2340,
    GS_PLAYING_VARS_BYTES = 236
};

// What a seat's game total can reach. A game runs while every total is below its length (500 at most), and one
// hand gives a seat at most every heart at its rank and the queen at 25 (129); a seat that shoots the moon under
// the new scoring loses as much, and the bonus card 10 more, in every hand the record can count (32767).
enum {
    GS_HAND_POINTS_MAX = 129,
    GS_TOTAL_MAX = 500 + GS_HAND_POINTS_MAX,
    GS_TOTAL_MIN = -(GS_HAND_POINTS_MAX + 10) * 32767
};

// Seat types, as seen from the machine that holds the copy.
enum {
    GS_PLAYER_NOT_SETUP = -1,
    GS_PLAYER_LOCAL = 0,
    GS_PLAYER_COMPUTER = 1,
    GS_PLAYER_REMOTE = 2
};

// Main states of the server.
enum {
    GS_STATE_NOT_STARTED = 0,
    GS_STATE_DEALING = 1,
    GS_STATE_PASSING = 2,
    GS_STATE_PLAYING = 3,
    GS_STATE_HAND_OVER = 4,
    GS_STATE_GAME_OVER = 5,
    GS_STATE_STOPPED = 7
};

// Pass codes of a hand: 0 and 1 the fixed left and right systems, 2 to 5 the steps of alternate.
enum {
    GS_PASS_LEFT = 0,
    GS_PASS_RIGHT = 1,
    GS_PASS_ALT_LEFT = 2,
    GS_PASS_ALT_RIGHT = 3,
    GS_PASS_ALT_ACROSS = 4,
    GS_PASS_NONE = 5
};

#pragma pack(push, 1)

typedef struct _GsPlayerVars {
    EngInt8 type;
    EngInt8 first_type;
    EngInt8 comp_index;  // slot in the seat settings' computer persons; -1 for people
    EngUInt8 ai_level;
    EngUInt8 think_factor;
    char name[GS_NAME_SIZE];
    EngUInt8 reserved1;
    EngUInt16 user_id;  // travels as stored
    EngUInt8 styles[5];
    EngUInt8 reserved2[3];
    EngInt32 total;
    EngInt16 hand_scores[GS_MAX_HISTORY];
    EngUInt8 progress;  // 0 deal not watched, 1 deal watched, 2 passing or playing
    EngUInt8 reserved3[35];
} GsPlayerVars;

typedef struct _GsPileVars {
    CardBasic hand[GS_MAX_HAND];
    EngInt8 hand_num;
    CardBasic pass[GS_MAX_PASS];
    EngInt8 pass_num;
    CardBasic play[1];
    EngInt8 play_num;
    CardBasic win[GS_MAX_WIN];
    EngInt8 win_num;
} GsPileVars;

typedef struct _GsPassVars {
    EngInt8 to_player;  // -1 when the hand has no passing
    EngInt8 num_chosen;
    CardBasic cards[GS_MAX_PASS];
} GsPassVars;

typedef struct _GsTrickPlayer {
    EngInt8 played;
    CardBasic card;
    EngInt8 may_claim;   // the leader may claim all remaining tricks
    EngInt8 shoot_type;  // -1 none, 0 old moon, 1 new moon
} GsTrickPlayer;

typedef struct _GsTrickLog {
    EngInt8 leader;
    EngInt8 winner;
    CardBasic cards[GS_MAX_PLAYERS];
} GsTrickLog;

typedef struct _GameServerPlayingVars {
    GsTrickPlayer players[GS_MAX_PLAYERS];
    EngInt8 round;
    EngInt8 leader;
    EngInt8 cur_player;
    EngInt8 num_logged;
    GsTrickLog log[GS_MAX_TRICKS];
    EngInt8 winner;
    EngUInt8 waiting_shoot;  // seat + 1 of the shooter whose choice is awaited; 0 when not waiting
    EngInt8 ended_early;
} GameServerPlayingVars;

typedef struct _GameServerVars {
    EngUInt8 setup;
    EngUInt8 reserved1[3];
    EngInt32 version;
    EngInt32 net_version;
    EngInt8 num_players;
    EngUInt8 reserved2[3];
    GsPlayerVars players[GS_MAX_PLAYERS];
    EngInt8 cards_per_hand;
    EngInt8 cards_to_pass;
    CardBasic deck[GS_DECK_CARDS];
    EngInt8 deck_num;
    GsPileVars piles[GS_MAX_PLAYERS];
    EngInt8 dealer;
    EngInt8 main_state;
    GsPassVars pass[GS_MAX_PLAYERS];
    EngUInt8 pass_code;
    EngUInt8 play_setup;
    GameServerPlayingVars play;
    GameServerPlayingVars prev_play;
    EngUInt8 game_over;
    EngUInt8 num_winners;
    EngUInt8 num_losers;
    EngInt8 winners[GS_MAX_PLAYERS];
    EngInt8 losers[GS_MAX_PLAYERS];
    EngInt16 history_num;
    EngInt8 shooters[GS_MAX_HISTORY];
    EngInt16 hands_played;
    EngUInt8 reserved3[4];
} GameServerVars;

#pragma pack(pop)

static_assert(sizeof(GsPlayerVars) == 176, "seat record is 176 bytes");
static_assert(offsetof(GsPlayerVars, name) == 5, "seat name at 5");
static_assert(offsetof(GsPlayerVars, user_id) == 26, "seat user id at 26");
static_assert(offsetof(GsPlayerVars, styles) == 28, "seat styles at 28");
static_assert(offsetof(GsPlayerVars, total) == 36, "seat total at 36");
static_assert(offsetof(GsPlayerVars, hand_scores) == 40, "seat hand scores at 40");
static_assert(offsetof(GsPlayerVars, progress) == 140, "seat progress at 140");
static_assert(sizeof(GsPileVars) == 150, "pile record is 150 bytes");
static_assert(offsetof(GsPileVars, hand_num) == 34, "hand count at 34");
static_assert(offsetof(GsPileVars, pass) == 35, "pass pile at 35");
static_assert(offsetof(GsPileVars, pass_num) == 41, "pass pile count at 41");
static_assert(offsetof(GsPileVars, play) == 42, "play pile at 42");
static_assert(offsetof(GsPileVars, play_num) == 44, "play pile count at 44");
static_assert(offsetof(GsPileVars, win) == 45, "win pile at 45");
static_assert(offsetof(GsPileVars, win_num) == 149, "win pile count at 149");
static_assert(sizeof(GsPassVars) == 8, "pass record is 8 bytes");
static_assert(sizeof(GsTrickPlayer) == 5, "trick seat entry is 5 bytes");
static_assert(sizeof(GsTrickLog) == 12, "trick log entry is 12 bytes");
static_assert(sizeof(GameServerPlayingVars) == GS_PLAYING_VARS_BYTES, "trick record is 236 bytes");
static_assert(offsetof(GameServerPlayingVars, round) == 25, "trick number at 25");
static_assert(offsetof(GameServerPlayingVars, num_logged) == 28, "tricks logged at 28");
static_assert(offsetof(GameServerPlayingVars, log) == 29, "trick log at 29");
static_assert(offsetof(GameServerPlayingVars, winner) == 233, "trick winner at 233");
static_assert(offsetof(GameServerPlayingVars, ended_early) == 235, "ended-early flag at 235");
static_assert(sizeof(GameServerVars) == GS_VARS_BYTES, "GameServerVars is 2,340 bytes");
static_assert(offsetof(GameServerVars, version) == 4, "version at 4");
static_assert(offsetof(GameServerVars, net_version) == 8, "network version at 8");
static_assert(offsetof(GameServerVars, num_players) == 12, "player count at 12");
static_assert(offsetof(GameServerVars, players) == 16, "seat records at 16");
static_assert(offsetof(GameServerVars, cards_per_hand) == 896, "cards per hand at 896");
static_assert(offsetof(GameServerVars, deck) == 898, "deck at 898");
static_assert(offsetof(GameServerVars, deck_num) == 1002, "deck count at 1002");
static_assert(offsetof(GameServerVars, piles) == 1003, "piles at 1003");
static_assert(offsetof(GameServerVars, dealer) == 1753, "dealer at 1753");
static_assert(offsetof(GameServerVars, main_state) == 1754, "main state at 1754");
static_assert(offsetof(GameServerVars, pass) == 1755, "pass records at 1755");
static_assert(offsetof(GameServerVars, pass_code) == 1795, "pass code at 1795");
static_assert(offsetof(GameServerVars, play_setup) == 1796, "play set-up flag at 1796");
static_assert(offsetof(GameServerVars, play) == 1797, "trick record at 1797");
static_assert(offsetof(GameServerVars, prev_play) == 2033, "previous trick record at 2033");
static_assert(offsetof(GameServerVars, game_over) == 2269, "game-over flag at 2269");
static_assert(offsetof(GameServerVars, winners) == 2272, "winners at 2272");
static_assert(offsetof(GameServerVars, losers) == 2277, "losers at 2277");
static_assert(offsetof(GameServerVars, history_num) == 2282, "history count at 2282");
static_assert(offsetof(GameServerVars, shooters) == 2284, "shooters at 2284");
static_assert(offsetof(GameServerVars, hands_played) == 2334, "hands played at 2334");
static_assert(offsetof(GameServerVars, reserved3) == 2336, "reserved tail at 2336");

// The record's bytes as a file stores them: little-endian, as the record is on this host.
void GameServerVarsToBytes(const GameServerVars* vars, EngUInt8* out);
void GameServerVarsFromBytes(GameServerVars* vars, const EngUInt8* in);
// The record's bytes as the state messages carry them: the versions, the history and hand counts and each
// seat's total and hand scores big-endian, every other field as stored. The record itself is always in host
// order; only these bytes are swapped.
void GameServerVarsToWire(const GameServerVars* vars, EngUInt8* out);
void GameServerVarsFromWire(GameServerVars* vars, const EngUInt8* in);

// The receiving seat of seat s among n players for a pass code; -1 when that hand has no passing.
int GameServerVarsPassTarget(int pass_code, int seat, int num_players);
// Where the deal's k-th card for a seat lies in the deck: the deal of cards_per_hand cards to each seat goes out
// from the end of its part of the deck, one card to each seat in turn from the dealer's left. -1 for a seat or k
// outside the deal.
int GameServerVarsDealtCardIndex(const GameServerVars* vars, int seat, int k);

// Checks a state record in host order before anyone takes it (a received state, a saved game, a new
// host's state): every count, index, seat, pile, trick log, history and name against its capacity, every
// card value, and no card held twice; the scores and the game's end against the rules the receiver holds (its
// length, point scale, bonus card and moon scoring). A bad record is refused with a logged reason; nothing is
// changed.
char GameServerVarsCheck(const GameServerVars* vars, const GameRules* rules, const char* who);
// The trick record alone, for the trick messages.
char GameServerPlayingVarsCheck(const GameServerPlayingVars* play, int num_players, const char* who);
// One seat's pass record.
char GameServerPassVarsCheck(const GsPassVars* pass, int num_players, const char* who);
// A card in a list: suit 0..3 and rank 2..14 (aces count 14).
char GameServerIsCardValid(const CardBasic* card);
// A list of num cards within its capacity, every one of them valid.
char GameServerIsCardListValid(const CardBasic* cards, int num, int capacity);
// One of the server's main states (0 to 5, or 7 stopped).
char GameServerIsMainStateValid(int state);
