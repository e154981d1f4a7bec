// ArenaSim.h: fast hands for the arena's own players: cards as bits, the rules of a play, the ducker's choices,
// worlds sampled from a seat's view and hands played out to the end.
#pragma once

#include <cstdint>
#include <random>

#include "ArenaView.h"

typedef uint64_t ArenaCards;  // bit i = card index i (suit x 13 + rank - 2)

inline ArenaCards ArenaBit(int card) { return (ArenaCards)1 << card; }
inline ArenaCards ArenaSuitMask(int suit) { return (ArenaCards)0x1FFF << (suit * 13); }

// A hand in play: the seats' cards, the trick under way and the points taken.
struct ArenaDeal {
    int np = 4;
    int cards_per_hand = 13;
    ArenaCards hands[GS_MAX_PLAYERS] = {};
    int trick_num = 0;  // tricks completed
    int leader = 0;
    int num_played = 0;  // cards on the current trick
    int trick_card[GS_MAX_PLAYERS] = {};  // in play order from the leader
    int points[GS_MAX_PLAYERS] = {};
    int positive[GS_MAX_PLAYERS] = {};  // points taken without the bonus card, for the moon
    bool broken = false;
};

class ArenaRules {
public:
    explicit ArenaRules(const GameRules& rules);
    int Value(int card) const { return m_value[card]; }
    bool Breaks(int card) const { return (m_breaks >> card) & 1; }
    // The cards the seat to play may play.
    ArenaCards Legal(const ArenaDeal& deal, int seat) const;
    // Plays the card for the seat to play; ends the trick when it is full.
    void Play(ArenaDeal& deal, int card) const;
    int SeatToPlay(const ArenaDeal& deal) const { return (deal.leader + deal.num_played) % deal.np; }
    bool HandOver(const ArenaDeal& deal) const { return deal.trick_num * deal.np >= TotalCards(deal) || deal.hands[SeatToPlay(deal)] == 0; }
    int TotalCards(const ArenaDeal& deal) const { return deal.np * deal.cards_per_hand; }
    // Final points of each seat with a moon scored the old way (a shooter's points go to every other seat).
    void Score(const ArenaDeal& deal, int* out) const;
    const GameRules& Raw() const { return m_rules; }

private:
    GameRules m_rules;
    int m_value[52];
    ArenaCards m_points;  // hearts and the queen of spades
    ArenaCards m_breaks;
    int m_burn;
};

// The ducker: the highest card that loses the trick, else its most dangerous card; leads its lowest card.
int ArenaDuckerPlay(const ArenaRules& rules, const ArenaDeal& deal, ArenaCards legal);
// Its pass: the highest cards, the most dangerous first among equals.
void ArenaDuckerPass(const ArenaView& view, std::vector<CardBasic>* out);

// The would-be shooter: leads its sure winners, else its highest card; takes the trick when it can, else
// follows low; when void throws its lowest card that carries no points, so that no point card goes to another seat.
int ArenaShooterPlay(const ArenaRules& rules, const ArenaDeal& deal, ArenaCards legal);
// Plays the hand out with the shooter's policy at seat shooter (none when -1) and the ducker at the others.
void ArenaPlayOut(const ArenaRules& rules, ArenaDeal& deal, int shooter);
// Whether a hand of 13 or 17 cards has the high cards to go for the moon: enough aces, kings and queens, with the
// top hearts among them.
bool ArenaMoonPlausible(ArenaCards hand);

// The deal as the seat knows it: its hand, the trick, the tricks before; the other hands empty.
ArenaDeal ArenaDealFromView(const ArenaView& view);
// Fills the other hands at random, consistent with the voids the earlier plays show and with the seat's passed
// cards (held by the receiver until played). 1 when every constraint was met.
bool ArenaSampleWorld(const ArenaView& view, const ArenaDeal& known, std::mt19937& rng, ArenaDeal* out);
