// ArenaView.h: one seat's whole view of a hand in the arena: what it holds and may play, the trick, the
// earlier tricks, its pass and the scores; the card texts of the outside-player protocol.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "GameServerVars.h"
#include "Rules.h"

class GameHarness;

struct ArenaTrick {
    int leader = -1;
    int winner = -1;
    CardBasic cards[GS_MAX_PLAYERS] = {};  // by seat
};

struct ArenaView {
    int seat = 0;
    int num_players = 4;
    GameRules rules = {};
    int cards_to_pass = 3;
    std::vector<CardBasic> hand;
    std::vector<CardBasic> legal;
    int trick_leader = -1;
    std::vector<int> trick_seats;  // in the order played
    std::vector<CardBasic> trick_cards;
    std::vector<ArenaTrick> tricks;  // earlier tricks of the hand
    int pass_to = -1;                // -1 when the hand has no passing
    int pass_from = -1;
    std::vector<CardBasic> passed;
    std::vector<CardBasic> received;
    int totals[GS_MAX_PLAYERS] = {};
    int hand_points[GS_MAX_PLAYERS] = {};
    int hands_played = 0;
};

// The passes of the hand under way, kept by the arena as the seats choose them.
struct ArenaPasses {
    bool known[GS_MAX_PLAYERS] = {};
    std::vector<CardBasic> cards[GS_MAX_PLAYERS];
    void Clear() {
        for (int s = 0; s < GS_MAX_PLAYERS; s++) {
            known[s] = false;
            cards[s].clear();
        }
    }
};

// The seat's view from the table's state and hand; legal is filled only when legal is given.
ArenaView ArenaMakeView(GameHarness& game, int seat, const ArenaPasses& passes, const std::vector<CardBasic>* legal);

// "2C" ... "TC", "JC", "QS", "AH": rank then suit.
std::string ArenaCardText(const CardBasic& card);
bool ArenaCardFromText(const std::string& text, CardBasic* out);
const char* ArenaDirectionText(int pass_code);

// A card's index 0..51 (suit x 13 + rank - 2) and back.
inline int ArenaCardIndex(const CardBasic& c) { return c.suit * 13 + c.rank - 2; }
inline CardBasic ArenaCardFromIndex(int i) { return CardBasic{(EngInt8)(i / 13), (EngInt8)(i % 13 + 2)}; }

// Where the arena's own messages go (the game's log on standard error is muted while games run).
FILE* ArenaLog();
void ArenaSetLog(FILE* log);

// The moon choice of the C++ players: points to the others when that leaves this seat in front or wins it the
// game, else off its own score.
int ArenaMoonChoice(const ArenaView& view);
