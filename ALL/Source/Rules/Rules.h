// Rules.h: the game's rule options, the rule questions of the server and the tables, and card legality.
#pragma once

#include "CardsTypes.h"

typedef struct _GameServerVars GameServerVars;


#pragma pack(push, 1)
// Stored in the player's options (a file) and in the network game's settings: every byte counts.
typedef struct _GameRules {
    EngUInt8 game_length;           // index into the game-length tables
    EngUInt8 pip_values;            // hearts count their rank, the queen of spades 25
    EngUInt8 must_break_hearts;     // hearts must be broken before one may be led
    EngUInt8 qs_breaks_hearts;      // the queen of spades breaks hearts
    EngUInt8 bonus_card;            // 0 none, 1 jack of diamonds, 2 ten of diamonds
    EngUInt8 points_in_first_trick;
    EngUInt8 first_leader;          // 0 the two of clubs, 1 the player on the dealer's left
    EngUInt8 passing;               // 0 alternate, 1 left, 2 right
    EngUInt8 shoot_scoring;         // 0 old moon, 1 new moon, 2 ask
    EngUInt8 reserved[8];
} GameRules;
#pragma pack(pop)

static_assert(sizeof(GameRules) == 17, "GameRules is 17 bytes");
static_assert(offsetof(GameRules, shoot_scoring) == 8, "moon scoring at byte 8");

enum {
    RULES_PASSING_ALTERNATE = 0,
    RULES_PASSING_LEFT = 1,
    RULES_PASSING_RIGHT = 2,
    RULES_SHOOT_OLD_MOON = 0,
    RULES_SHOOT_NEW_MOON = 1,
    RULES_SHOOT_ASK = 2,
    RULES_BONUS_NONE = 0,
    RULES_BONUS_JACK_OF_DIAMONDS = 1,
    RULES_BONUS_TEN_OF_DIAMONDS = 2,
    RULES_BONUS_CARD_VALUE = -10
};

extern const EngInt32 rules_norm_game_lengths[3];
extern const EngInt32 rules_pip_game_lengths[3];
extern const char* const rules_norm_game_length_strs[3];
extern const char* const rules_pip_game_length_strs[3];

void RulesSetDefaultRules(GameRules* rules);
char RulesAreRulesOk(const GameRules* rules);

// The rule questions answered from a rules record (the hub's forms taking the game: RulesOfGame.h).
char RulesIsBonusCard(const GameRules* rules, const CardBasic* card);
int RulesGameLength(const GameRules* rules);
int RulesBurnScoreAmount(const GameRules* rules);
// A card's value in a win pile: the bonus card -10, hearts 1 or their rank, the queen of spades 13 or 25.
int RulesCardScoreValue(const GameRules* rules, const CardBasic* card);
// A heart, or the queen of spades when the queen breaks hearts.
char RulesDoesCardBreakDavave(const GameRules* rules, const CardBasic* card);
// A heart or the queen of spades: the cards held back on the first trick.
char RulesIsPointCard(const CardBasic* card);

// What the legality test needs to know of the trick: the hand is the player's before the play.
typedef struct _RulesPlayCheck {
    const CardBasic* hand;
    int hand_num;
    char is_leader;
    CardBasic led_card;    // the leader's card on the table; suit -1 when none
    int trick_num;         // 0 for the first trick of the hand
    char hearts_broken;    // a card that breaks hearts already lies in a win pile
} RulesPlayCheck;

// The legality test's view of the trick for a seat holding hand, from a state record: whether it leads, the led
// card and the trick number from the trick record, and hearts broken once a breaking card has been taken in a
// trick (in a win pile, or in the hand's trick log, which a client's copy may hold before its piles). The server
// and every client ask through it, so they cannot disagree.
RulesPlayCheck RulesGetPlayCheck(const GameServerVars* vars, const GameRules* rules, int seat, const CardBasic* hand,
                                 int hand_num);

// Whether the card may be played; on a refusal *reason (when given) gets the table's text. The first
// trick's point rule gives way when the hand has no other card that could be played, so a hand can
// always go on.
char RulesCanPlayCard(const GameRules* rules, const RulesPlayCheck* check, const CardBasic* card,
                      const char** reason);
