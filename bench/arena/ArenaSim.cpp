// ArenaSim.cpp: the arena's fast hands: legality, tricks, scoring, the ducker, sampled worlds and play-outs.
#include "ArenaSim.h"

#include <algorithm>

namespace {

// A card's index is suit * 13 + rank, with rank 0 for the two and 12 for the ace. The suits run
// hearts 0, spades 1, diamonds 2, clubs 3, so each suit is a block of 13 bits in an ArenaCards
// set.
const int kTwoOfClubs = 3 * 13 + 0;
const int kQueenOfSpades = 1 * 13 + 10;
const int kAceOfSpades = 1 * 13 + 12;
const int kKingOfSpades = 1 * 13 + 11;
const int kTwoOfDiamonds = 2 * 13 + 0;

// Lowest and Highest go by index, so suit counts before rank in a mixed set. The builtins are
// undefined for zero, so neither may be given an empty set.
int Lowest(ArenaCards c) { return __builtin_ctzll(c); }
int Highest(ArenaCards c) { return 63 - __builtin_clzll(c); }
int Count(ArenaCards c) { return __builtin_popcountll(c); }
int RankOf(int card) { return card % 13; }
int SuitOf(int card) { return card / 13; }

// The highest card by rank (not by suit) of a set; ties go to the suit the hand holds fewest of.
int HighestByRank(ArenaCards set, ArenaCards hand) {
    // Stays -1 for an empty set. The loop visits cards in index order, clearing the lowest bit
    // each time, so a tie in both rank and suit length keeps the lower suit.
    int best = -1;
    for (ArenaCards c = set; c; c &= c - 1) {
        const int card = Lowest(c);
        if (best < 0 || RankOf(card) > RankOf(best) ||
            (RankOf(card) == RankOf(best) && Count(hand & ArenaSuitMask(SuitOf(card))) < Count(hand & ArenaSuitMask(SuitOf(best))))) {
            best = card;
        }
    }
    return best;
}

// The mirror of HighestByRank, also in its tie rule: equal ranks go to the suit the hand holds
// most of.
int LowestByRank(ArenaCards set, ArenaCards hand) {
    int best = -1;
    for (ArenaCards c = set; c; c &= c - 1) {
        const int card = Lowest(c);
        if (best < 0 || RankOf(card) < RankOf(best) ||
            (RankOf(card) == RankOf(best) && Count(hand & ArenaSuitMask(SuitOf(card))) > Count(hand & ArenaSuitMask(SuitOf(best))))) {
            best = card;
        }
    }
    return best;
}

ArenaCards FromList(const std::vector<CardBasic>& cards) {
    ArenaCards bits = 0;
    for (const CardBasic& c : cards) bits |= ArenaBit(ArenaCardIndex(c));
    return bits;
}

}  // namespace

ArenaRules::ArenaRules(const GameRules& rules) : m_rules(rules), m_points(0), m_breaks(0) {
    // Card values and flags are worked out once here, so that the many play-outs look them up
    // instead of asking the rules functions for every card.
    for (int i = 0; i < 52; i++) {
        const CardBasic c = ArenaCardFromIndex(i);
        m_value[i] = RulesCardScoreValue(&rules, &c);
        if (RulesIsPointCard(&c)) m_points |= ArenaBit(i);
        if (RulesDoesCardBreakDavave(&rules, &c)) m_breaks |= ArenaBit(i);
    }
    m_burn = RulesBurnScoreAmount(&rules);
}

ArenaCards ArenaRules::Legal(const ArenaDeal& deal, int seat) const {
    const ArenaCards hand = deal.hands[seat];
    const bool first = deal.trick_num == 0;
    const bool points_held_back = first && !m_rules.points_in_first_trick;
    // Holding the two of clubs is enough under this rule: neither the trick number nor the turn is
    // looked at, and no other card is legal.
    if (m_rules.first_leader == 0 && (hand & ArenaBit(kTwoOfClubs))) return ArenaBit(kTwoOfClubs);
    if (deal.num_played > 0) {
        const ArenaCards suit = hand & ArenaSuitMask(SuitOf(deal.trick_card[0]));
        // A seat that cannot follow suit may play from its whole hand, subject to the first-trick
        // rule below. That rule gives way when the pool holds nothing but point cards.
        const ArenaCards pool = suit ? suit : hand;
        if (points_held_back && (pool & ~m_points)) return pool & ~m_points;
        return pool;
    }
    ArenaCards legal = hand;
    if (points_held_back && (hand & ~m_points)) legal &= ~m_points;
    if (m_rules.must_break_hearts && !deal.broken && (hand & ~m_breaks)) legal &= ~m_breaks;
    // Each filter above applies only if it leaves a card by itself, but the two together can still
    // remove everything. The whole hand is then legal, so a seat with cards is not left without a
    // move.
    return legal ? legal : hand;
}

// Does not check legality; callers choose from Legal. The deal changes in place, and only the card
// that completes the trick moves points and the lead.
void ArenaRules::Play(ArenaDeal& deal, int card) const {
    const int seat = SeatToPlay(deal);
    deal.hands[seat] &= ~ArenaBit(card);
    deal.trick_card[deal.num_played++] = card;
    if (deal.num_played < deal.np) return;
    const int led = SuitOf(deal.trick_card[0]);
    int best = 0, points = 0, positive = 0;
    for (int i = 0; i < deal.np; i++) {
        const int c = deal.trick_card[i];
        // The leader's card starts as best and only higher cards of the led suit replace it, so a
        // discard cannot win.
        if (SuitOf(c) == led && RankOf(c) > RankOf(deal.trick_card[best])) best = i;
        points += m_value[c];
        // Kept apart from points because a rule set may give a card a negative value, which would
        // hide from Score that a seat took every positive point.
        if (m_value[c] > 0) positive += m_value[c];
        if (Breaks(c)) deal.broken = true;
    }
    // trick_card is in playing order, so the winning position is counted on from the leader.
    // Leader 2 and position 3 at a table of four give seat 5 % 4 = 1.
    const int winner = (deal.leader + best) % deal.np;
    deal.points[winner] += points;
    deal.positive[winner] += positive;
    deal.leader = winner;
    deal.num_played = 0;
    deal.trick_num++;
}

void ArenaRules::Score(const ArenaDeal& deal, int* out) const {
    int takers = 0, shooter = -1;
    for (int s = 0; s < deal.np; s++) {
        out[s] = deal.points[s];
        if (deal.positive[s] > 0) {
            takers++;
            shooter = s;
        }
    }
    // A moon needs one seat to be the sole taker of positive points and to hold exactly m_burn of
    // them.
    if (takers != 1 || deal.positive[shooter] != m_burn) return;
    // The adjustment is added to the points taken, so negative cards keep their effect. If m_burn
    // is 26, a shooter with 26 goes to 0 and a seat with 0 goes to 26.
    for (int s = 0; s < deal.np; s++) out[s] += s == shooter ? -m_burn : m_burn;
}

int ArenaDuckerPlay(const ArenaRules& rules, const ArenaDeal& deal, ArenaCards legal) {
    const int seat = rules.SeatToPlay(deal);
    const ArenaCards hand = deal.hands[seat];
    if (deal.num_played == 0) return LowestByRank(legal, hand);
    const int led = SuitOf(deal.trick_card[0]);
    if (legal & ArenaSuitMask(led)) {
        int win = -1;
        for (int i = 0; i < deal.num_played; i++) {
            if (SuitOf(deal.trick_card[i]) == led) win = std::max(win, RankOf(deal.trick_card[i]));
        }
        // The mask keeps the led suit's cards below the one now winning, and the highest of those
        // is the biggest card that still ducks. Against a spade queen (index 23), a hand with king
        // and jack plays the jack. With none below, the highest legal card goes.
        const ArenaCards below = legal & ArenaSuitMask(led) & (ArenaBit(led * 13 + win) - 1);
        return below ? Highest(below) : Highest(legal);
    }
    // Void: the most dangerous card first.
    if (legal & ArenaBit(kQueenOfSpades)) return kQueenOfSpades;
    bool queen_out = false;
    for (int s = 0; s < deal.np; s++) queen_out = queen_out || (deal.hands[s] & ArenaBit(kQueenOfSpades));
    // While the queen is still in a hand, the ace and king of spades can end up taking it, so they
    // are thrown before hearts.
    if (queen_out && (legal & ArenaBit(kAceOfSpades))) return kAceOfSpades;
    if (queen_out && (legal & ArenaBit(kKingOfSpades))) return kKingOfSpades;
    if (legal & ArenaSuitMask(0)) return Highest(legal & ArenaSuitMask(0));
    return HighestByRank(legal, hand);
}

void ArenaDuckerPass(const ArenaView& view, std::vector<CardBasic>* out) {
    std::vector<CardBasic> cards = view.hand;
    // Only breaks ties between equal ranks. Rank sorts first, so the queen of spades is passed
    // after any ace or king.
    auto danger = [](const CardBasic& c) {
        if (c.suit == CARDS_SUIT_SPADES && c.rank == CARDS_RANK_QUEEN) return 3;
        if (c.suit == CARDS_SUIT_HEARTS) return 2;
        return c.suit == CARDS_SUIT_SPADES ? 1 : 0;
    };
    std::stable_sort(cards.begin(), cards.end(), [&](const CardBasic& a, const CardBasic& b) {
        return a.rank != b.rank ? a.rank > b.rank : danger(a) > danger(b);
    });
    cards.resize(std::min<size_t>(cards.size(), (size_t)view.cards_to_pass));
    *out = cards;
}

int ArenaShooterPlay(const ArenaRules& rules, const ArenaDeal& deal, ArenaCards legal) {
    const int seat = rules.SeatToPlay(deal);
    const ArenaCards hand = deal.hands[seat];
    if (deal.num_played == 0) {
        // A sure winner first: a card above every card of its suit the other seats hold.
        ArenaCards others = 0;
        // Reads the other seats' cards, so the result depends on their hands being filled in, as
        // they are in a world from ArenaSampleWorld.
        for (int s = 0; s < deal.np; s++) others |= s == seat ? 0 : deal.hands[s];
        ArenaCards sure = 0;
        for (int suit = 0; suit < 4; suit++) {
            const ArenaCards mine = legal & ArenaSuitMask(suit);
            // The suit's two is added to the others' cards so that Highest has a nonempty set when
            // they hold none of the suit; any card above the two then counts as sure.
            if (mine && Highest(mine) > Highest((others & ArenaSuitMask(suit)) | ArenaBit(suit * 13))) sure |= ArenaBit(Highest(mine));
        }
        return HighestByRank(sure ? sure : legal, hand);
    }
    const int led = SuitOf(deal.trick_card[0]);
    if (legal & ArenaSuitMask(led)) {
        int win = -1;
        for (int i = 0; i < deal.num_played; i++) {
            if (SuitOf(deal.trick_card[i]) == led) win = std::max(win, RankOf(deal.trick_card[i]));
        }
        // Keeps the led suit's cards above the one now winning. If an ace is winning, the mask
        // starts at the next suit and nothing is left, so the seat gives up its lowest card of the
        // suit.
        const ArenaCards above = legal & ArenaSuitMask(led) & ~(ArenaBit(led * 13 + win + 1) - 1);
        return above ? Highest(above) : Lowest(legal & ArenaSuitMask(led));
    }
    // A discard cannot win the trick, so a point card thrown here would go to another seat and
    // spoil the moon. Cards worth nothing or less go first, lowest rank first.
    ArenaCards safe = 0;
    for (ArenaCards c = legal; c; c &= c - 1) {
        if (rules.Value(Lowest(c)) <= 0) safe |= ArenaBit(Lowest(c));
    }
    return LowestByRank(safe ? safe : legal, hand);
}

void ArenaPlayOut(const ArenaRules& rules, ArenaDeal& deal, int shooter) {
    // Plays on from any point, even mid-trick, and leaves the finished deal for Score. With
    // shooter -1 no seat matches and all of them duck.
    while (!rules.HandOver(deal)) {
        const int seat = rules.SeatToPlay(deal);
        const ArenaCards legal = rules.Legal(deal, seat);
        rules.Play(deal, seat == shooter ? ArenaShooterPlay(rules, deal, legal) : ArenaDuckerPlay(rules, deal, legal));
    }
}

bool ArenaMoonPlausible(ArenaCards hand) {
    int strength = 0;
    for (ArenaCards c = hand; c; c &= c - 1) strength += std::max(0, RankOf(Lowest(c)) - 8);  // J 1 .. A 4
    const ArenaCards hearts = hand & ArenaSuitMask(0);
    // Asks for the ace of hearts with the king or queen, or for the ace among at least five
    // hearts.
    const bool top_hearts = (hearts & ArenaBit(12)) && (Count(hearts & (ArenaBit(11) | ArenaBit(10))) > 0 || Count(hearts) >= 5);
    // Ace and king of hearts (7), two more aces (8) and a jack (1) just reach 16.
    return top_hearts && strength >= 16;
}

ArenaDeal ArenaDealFromView(const ArenaView& view) {
    ArenaDeal deal;
    ArenaRules rules(view.rules);
    deal.np = view.num_players;
    // Three hands of 17 use 51 cards, which is why ArenaSampleWorld takes the two of diamonds out
    // of a three-player deck.
    deal.cards_per_hand = deal.np == 4 ? 13 : 17;
    // Only the viewing seat's cards are entered; ArenaSampleWorld deals the other hands.
    deal.hands[view.seat] = FromList(view.hand);
    deal.trick_num = (int)view.tricks.size();
    // Rebuilds the sums Play would have left after the finished tricks. Cards of the trick in
    // progress are not counted, because Play books them when the trick is complete.
    for (const ArenaTrick& t : view.tricks) {
        for (int s = 0; s < deal.np; s++) {
            const int c = ArenaCardIndex(t.cards[s]);
            deal.points[t.winner] += rules.Value(c);
            if (rules.Value(c) > 0) deal.positive[t.winner] += rules.Value(c);
            if (rules.Breaks(c)) deal.broken = true;
        }
    }
    deal.leader = view.trick_leader >= 0 ? view.trick_leader : view.seat;
    deal.num_played = (int)view.trick_cards.size();
    for (int i = 0; i < deal.num_played; i++) deal.trick_card[i] = ArenaCardIndex(view.trick_cards[i]);
    return deal;
}

bool ArenaSampleWorld(const ArenaView& view, const ArenaDeal& known, std::mt19937& rng, ArenaDeal* out) {
    const int np = view.num_players;
    ArenaCards seen = known.hands[view.seat];
    ArenaCards void_in[GS_MAX_PLAYERS] = {};
    auto note_trick = [&](int leader, const CardBasic* by_seat_or_order, const int* seats, int n) {
        const int led = by_seat_or_order[0].suit;
        for (int i = 0; i < n; i++) {
            const CardBasic& c = by_seat_or_order[i];
            seen |= ArenaBit(ArenaCardIndex(c));
            // Failing to follow suit shows the seat has none of that suit left, so the whole suit
            // is barred to it.
            if (c.suit != led) void_in[seats[i]] |= ArenaSuitMask(led);
        }
        (void)leader;
    };
    for (const ArenaTrick& t : view.tricks) {
        CardBasic order[GS_MAX_PLAYERS];
        int seats[GS_MAX_PLAYERS];
        // A finished trick stores its cards by seat. They are put back in playing order so that
        // the first one is the led card.
        for (int i = 0; i < np; i++) {
            seats[i] = (t.leader + i) % np;
            order[i] = t.cards[seats[i]];
        }
        note_trick(t.leader, order, seats, np);
    }
    if (!view.trick_cards.empty()) note_trick(view.trick_leader, view.trick_cards.data(), view.trick_seats.data(), (int)view.trick_cards.size());
    // Shifting twelve bits out of 64 leaves the low 52, one for each card.
    ArenaCards all = ~(ArenaCards)0 >> 12;
    if (np == 3) all &= ~ArenaBit(kTwoOfDiamonds);
    int need[GS_MAX_PLAYERS] = {};
    const int per_hand = np == 4 ? 13 : 17;
    for (int s = 0; s < np; s++) {
        if (s == view.seat) continue;
        // Cards the seat still holds: one fewer for each finished trick and one fewer if it has
        // played to this one. From 13, after five tricks and a card in the sixth, 7 remain.
        need[s] = per_hand - (int)view.tricks.size();
        for (int seat : view.trick_seats) need[s] -= seat == s;
    }
    ArenaDeal base = known;
    ArenaCards placed = 0;
    // A card this seat passed that has not been seen since must still be with its receiver, so it
    // is placed there in every attempt and takes up one of its places.
    if (view.pass_to >= 0 && view.pass_to != view.seat) {
        for (const CardBasic& c : view.passed) {
            const ArenaCards bit = ArenaBit(ArenaCardIndex(c));
            if (!(seen & bit) && need[view.pass_to] > 0) {
                base.hands[view.pass_to] |= bit;
                placed |= bit;
                need[view.pass_to]--;
            }
        }
    }
    std::vector<int> unknown;
    for (ArenaCards c = all & ~seen & ~placed; c; c &= c - 1) unknown.push_back(Lowest(c));
    for (int attempt = 0; attempt < 40; attempt++) {
        // The first 39 attempts respect the voids. The last ignores them, so that a world can
        // still be dealt when the constraints keep leading to dead ends.
        const bool use_voids = attempt < 39;
        std::shuffle(unknown.begin(), unknown.end(), rng);
        // The cards with fewest possible holders go first.
        auto holders = [&](int card) {
            int n = 0;
            for (int s = 0; s < np; s++) n += s != view.seat && !(use_voids && (void_in[s] & ArenaBit(card)));
            return n;
        };
        // The sort is stable, so cards with equally many possible holders keep their shuffled
        // order and the deal stays random.
        std::stable_sort(unknown.begin(), unknown.end(), [&](int a, int b) { return holders(a) < holders(b); });
        ArenaDeal deal = base;
        int left[GS_MAX_PLAYERS];
        std::copy(need, need + GS_MAX_PLAYERS, left);
        bool ok = true;
        for (int card : unknown) {
            int total = 0;
            for (int s = 0; s < np; s++) {
                // Seats are weighted by their free places. With 3 and 1 left the total is 4: picks
                // 0 to 2 go to the first seat and 3 to the second.
                if (s != view.seat && left[s] > 0 && !(use_voids && (void_in[s] & ArenaBit(card)))) total += left[s];
            }
            // No seat can take this card, so the attempt is dropped and the next one starts again
            // from base with a new shuffle.
            if (total == 0) {
                ok = false;
                break;
            }
            int pick = (int)(rng() % (unsigned)total);
            for (int s = 0; s < np; s++) {
                if (s == view.seat || left[s] <= 0 || (use_voids && (void_in[s] & ArenaBit(card)))) continue;
                if (pick < left[s]) {
                    deal.hands[s] |= ArenaBit(card);
                    left[s]--;
                    break;
                }
                pick -= left[s];
            }
        }
        if (ok) {
            *out = deal;
            // True means the world fits the voids; false means it came from the last attempt. If
            // that fails too, the function also returns false and leaves out as it was.
            return use_voids;
        }
    }
    return false;
}
