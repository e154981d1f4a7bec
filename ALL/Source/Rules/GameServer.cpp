// GameServer.cpp: the game server's seats, new games and hands, the deal, its tick, watchdog and take-over.
#include "GameServer.h"

#include <cstdlib>
#include <cstring>

#include "CardsBasic.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngRandom.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "Rules.h"

namespace {

// The longest a game may show the same progress number before RunWatchdog prods the seats. The
// wait starts afresh after each prod, so a stalled game is prodded again about every 15 seconds.
const double kWatchdogSeconds = 15.0;

// A card belongs before another: lower suit code first, then the higher rank.
char CardGoesBefore(const CardBasic* a, const CardBasic* b) {
    if (a->suit != b->suit) {
        return a->suit < b->suit;
    }
    return a->rank > b->rank;
}

}  // namespace

// Puts a hand in suit order, highest rank first within a suit, so ranks 5, 9, 13 of one suit end
// as 13, 9, 5. Each swap removes one wrongly ordered pair and equal cards are not swapped, which
// is why the loop must end. A hand of no cards or one card passes through unchanged.
void GameServer_SortHand(CardBasic* hand, int num) {
    if (!hand) {
        return;
    }
    // The exchange sort: swap the first neighbours out of order and walk again from the start.
    char swapped = 1;
    // A pass that finds no neighbours out of order leaves swapped at 0 and ends the sort. The
    // break after a swap restarts the walk at the first card, since the card just moved forward
    // may also belong before the one now in front of it.
    while (swapped) {
        swapped = 0;
        for (int i = 0; i + 1 < num; i++) {
            if (CardGoesBefore(&hand[i + 1], &hand[i])) {
                const CardBasic t = hand[i];
                hand[i] = hand[i + 1];
                hand[i + 1] = t;
                swapped = 1;
                break;
            }
        }
    }
}

// Undoes the choice of cards to pass for every seat, not just one. It takes no lock itself;
// TakeOverFromDisconnectedPlayer calls it while holding the server's.
void GameServer_PutAllPassedCardsBackIntoPlayersHands(GameServerVars* vars) {
    if (!vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    for (int s = 0; s < vars->num_players && s < GS_MAX_PLAYERS; s++) {
        GsPileVars* pile = &vars->piles[s];
        for (int i = 0; i < pile->pass_num && i < GS_MAX_PASS; i++) {
            CardsAddCardBasicToCardBasicGroup(&pile->pass[i], pile->hand, &pile->hand_num, GS_MAX_HAND);
        }
        // Both counts have to go to 0 together: pass_num says how many cards lie in the pile,
        // while num_chosen is what Tick and ComputeProgress read. With num_chosen left standing,
        // Tick would take the passing as finished although the cards are back in the hands.
        pile->pass_num = 0;
        vars->pass[s].num_chosen = 0;
    }
}

// Takes back the unfinished trick: the cards on the table return to their hands and the turn goes
// back to the seat that led. The result tells whether the hands then agree in size; on 0 the cards
// have been moved all the same.
char GameServer_PutAllPlayedCardsBackIntoPlayersHands(GameServerVars* vars) {
    if (!vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const int np = vars->num_players < (int)GS_MAX_PLAYERS ? (int)vars->num_players : (int)GS_MAX_PLAYERS;
    for (int s = 0; s < np; s++) {
        GsPileVars* pile = &vars->piles[s];
        for (int i = 0; i < pile->play_num && i < 1; i++) {
            CardsAddCardBasicToCardBasicGroup(&pile->play[i], pile->hand, &pile->hand_num, GS_MAX_HAND);
        }
        pile->play_num = 0;
        vars->play.players[s].played = 0;
    }
    vars->play.cur_player = vars->play.leader;
    // With the trick undone, every seat has played the same number of cards, so from the playing
    // state on the hands must be equally long. Sizes 9, 9, 8, 9 mean a card was lost or doubled.
    // Before that state the sizes are not compared.
    if (vars->main_state >= GS_STATE_PLAYING && np > 1) {
        for (int s = 1; s < np; s++) {
            if (vars->piles[s].hand_num != vars->piles[0].hand_num) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Hands problem [%d != %d]", vars->piles[s].hand_num,
                              vars->piles[0].hand_num);
                return 0;
            }
        }
    }
    return 1;
}

// Leaves a server without a game: the zeroed state has setup at 0, so Tick, SetupPlayer and
// NewGame refuse to work until Setup has run. The rules and the table link are kept as pointers
// and must outlive the server.
GameServer::GameServer(const GameRules* rules, const GameTableLink* table)
    : m_rules(rules),
      m_table(table),
      m_local_player(-1),
      m_lock(GS_LOCK_SECONDS),
      m_last_progress(0),
      m_watchdog_deadline(0),
      m_use_deal_seed(0),
      m_deal_seed(0),
      m_deals_made(0) {
    DebugAssertAlt(rules != nullptr, __PRETTY_FUNCTION__, "No rules");
    DebugAssertAlt(table != nullptr, __PRETTY_FUNCTION__, "No Davave");
    memset(&m_vars, 0, sizeof(m_vars));
    for (GsPlayerVars& p : m_vars.players) {
        p.type = GS_PLAYER_NOT_SETUP;
    }
}

GameServer::~GameServer() {}

const GameRules* GameServer::Rules() const {
    return m_rules;
}

// Makes deals repeatable. The deal counter starts again at 0 and is added to the seed, so seed 100
// gives the next deals the seeds 100, 101, 102 and so on.
void GameServer::SetDealSeed(char use_seed, EngUInt32 seed) {
    m_use_deal_seed = use_seed;
    m_deal_seed = seed;
    m_deals_made = 0;
}

// Has to come first, then SetupPlayer for the seats, then NewGame. Both arguments are checked
// before anything changes, so a refused call leaves the previous state as it was, while an
// accepted one wipes the players, scores and cards.
char GameServer::Setup(EngInt8 num_players, EngInt8 local_player) {
    DebugInfo("S> Setup> np: %d, lpn: %d", num_players, local_player);
    // Only three and four players have a table layout and hands that hold the deal.
    if (num_players < 3 || num_players > 4) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num players %d.", num_players);
        return 0;
    }
    if (local_player < 0 || local_player >= num_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad local player num %d (%d).", local_player, num_players);
        return 0;
    }
    m_local_player = local_player;
    EngMutexHold hold(&m_lock);
    memset(&m_vars, 0, sizeof(m_vars));
    for (GsPlayerVars& p : m_vars.players) {
        p.type = GS_PLAYER_NOT_SETUP;
        p.first_type = GS_PLAYER_NOT_SETUP;
    }
    m_vars.num_players = num_players;
    m_vars.setup = 1;
    m_vars.version = GS_VERSION;
    m_vars.net_version = GS_VERSION;
    return 1;
}

// Mode 0 fills a seat from scratch. Modes 1 and 2 change a seat that is already in use and keep
// what they don't overwrite, such as its total and first_type; they differ in how a computer seat
// gets its comp_index. The work is split into two locked blocks with the table's callback between
// them, so this method doesn't hold the lock during that call.
char GameServer::SetupPlayer(EngInt8 seat, char network, const char* name, EngUInt16 user_id, char mode) {
    if (m_vars.setup != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Vars are not setup.");
        return 0;
    }
    const int np = m_vars.num_players;
    if (seat < 0 || seat >= np) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad player num %d (%d).", seat, np);
        return 0;
    }
    if (mode < 0 || mode > 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad player type %d for player %d.", mode, seat);
        return 0;
    }
    GsPlayerVars* p = &m_vars.players[seat];
    const AiPlayer* ai = nullptr;
    // The local seat wins over the network flag: a seat equal to m_local_player becomes local
    // whatever the caller passed.
    const int type = seat == m_local_player ? GS_PLAYER_LOCAL : (network ? GS_PLAYER_REMOTE : GS_PLAYER_COMPUTER);
    {
        EngMutexHold hold(&m_lock);
        if (mode == 0) {
            if (p->type != GS_PLAYER_NOT_SETUP) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: Player %d was already setup (t:%d).", seat, p->type);
            }
            memset(p, 0, sizeof(*p));
        } else if (p->type == GS_PLAYER_NOT_SETUP) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: Player %d was not setup.", seat);
        }
        p->type = (EngInt8)type;
        // first_type is written in mode 0 and left alone by later changes, so it still tells what
        // the seat started as after a computer has taken it over.
        if (mode == 0) {
            p->first_type = (EngInt8)type;
        }
        p->comp_index = -1;
        if (type == GS_PLAYER_COMPUTER) {
            // Mode 2 takes the lowest index no other computer seat holds, because counting could
            // give one out twice. Say seats 2 and 3 are computers with indexes 0 and 1, and seat 1
            // becomes one too: counting the computers before seat 1 gives 0, which seat 2 already
            // has, while the search gives 2.
            if (mode == 2) {
                for (int slot = 0; slot < GS_MAX_PLAYERS; slot++) {
                    char used = 0;
                    for (int s = 0; s < np; s++) {
                        if (s != seat && m_vars.players[s].type == GS_PLAYER_COMPUTER &&
                            m_vars.players[s].comp_index == slot) {
                            used = 1;
                        }
                    }
                    if (!used) {
                        p->comp_index = (EngInt8)slot;
                        break;
                    }
                }
            } else {
                // Counting the computer seats before this one numbers them 0, 1, 2 when the seats
                // are set up in ascending order.
                EngInt8 before = 0;
                for (int s = 0; s < seat; s++) {
                    if (m_vars.players[s].type == GS_PLAYER_COMPUTER) before++;
                }
                p->comp_index = before;
            }
        }
        if (name && name[0]) {
            EngSafeStrcpy(p->name, name, sizeof(p->name));
        }
        p->user_id = user_id;
    }
    // The callback receives the whole state, so the seat's type and comp_index must be stored
    // before it is asked for a computer person.
    if (type == GS_PLAYER_COMPUTER && m_table->get_ai_player_for_player) {
        ai = m_table->get_ai_player_for_player(m_table->context, seat, &m_vars);
    }
    {
        EngMutexHold hold(&m_lock);
        if (type == GS_PLAYER_LOCAL) {
            if (!p->name[0]) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Name should be set.");
                EngSafeStrcpy(p->name, "You", sizeof(p->name));
            }
            p->ai_level = 1;
        } else if (type == GS_PLAYER_COMPUTER) {
            // A computer person's own name replaces one passed in by the caller. Without such a
            // person the seat still gets a name, a level and a think factor, so set-up succeeds
            // with a logged error.
            if (ai) {
                EngSafeStrcpy(p->name, ai->first_name, sizeof(p->name));
                p->ai_level = ai->comp_level;
                p->think_factor = ai->think_factor;
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "No computer person for player %d.", seat);
                if (!p->name[0]) {
                    EngSafeStrcpy(p->name, "Computer", sizeof(p->name));
                }
                p->ai_level = 1;
                p->think_factor = 5;
            }
        } else {
            if (!p->name[0]) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Name should be set.");
                EngSafeStrcpy(p->name, "Opponent", sizeof(p->name));
            }
            p->ai_level = 0;
        }
    }
    // Comes after the record has been filled, since mode 0 clears it and would wipe the styles
    // too. They are drawn anew on every successful call, also when a seat merely changes its type.
    SetupPlayersPlayingStyles(seat);
    DebugInfo("S> Player %d>  Name: [%s]  Type: %d  AIL: %d  CPI: %d.", seat, p->name, p->type, p->ai_level,
              p->comp_index);
    return 1;
}

void GameServer::SetupPlayersPlayingStyles(EngInt8 seat) {
    if (seat < 0 || seat >= GS_MAX_PLAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad pnum %d.", seat);
        return;
    }
    // One pair of bounds per style; the row number is the index in the player's styles.
    static const int ranges[5][2] = {{4, 7}, {1, 5}, {7, 11}, {5, 9}, {7, 10}};
    for (int i = 0; i < 5; i++) {
        m_vars.players[seat].styles[i] = (EngUInt8)EngMiscRandRangeInt(ranges[i][0], ranges[i][1], 0);
    }
}

// Resets what lasts for a whole game, then leaves the cards to SetupForNewHand. The seats keep
// their names and types, so a second game needs no new set-up.
char GameServer::NewGame() {
    DebugInfo("S> New game.");
    if (m_vars.setup != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Vars are noy setup.");
        return 0;
    }
    const int np = m_vars.num_players;
    if (np < 3 || np > 4) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num players %d.", np);
        return 0;
    }
    {
        EngMutexHold hold(&m_lock);
        // SetupForNewHand moves the dealer on by one before the first deal, so the first hand is
        // dealt by the seat after the one drawn here.
        m_vars.dealer = (EngInt8)(rand() % np);
        switch (Rules()->passing) {
            case RULES_PASSING_LEFT:
                m_vars.pass_code = GS_PASS_LEFT;
                break;
            case RULES_PASSING_RIGHT:
                m_vars.pass_code = GS_PASS_RIGHT;
                break;
            // Under alternating rules the game starts from "none", which SetupForNewHand turns
            // into ALT_LEFT before the first deal. The first hand therefore passes left.
            default:
                m_vars.pass_code = GS_PASS_NONE;
                break;
        }
        // Four hands of 13 use all 52 cards; three hands of 17 use 51, which is why
        // SetupForNewDeal takes one card out for three players.
        m_vars.cards_per_hand = np == 4 ? 13 : 17;
        m_vars.cards_to_pass = GS_MAX_PASS;
        for (EngInt8& shooter : m_vars.shooters) {
            shooter = -1;
        }
        for (GsPlayerVars& p : m_vars.players) {
            p.total = 0;
            memset(p.hand_scores, 0, sizeof(p.hand_scores));
        }
        m_vars.history_num = 0;
        m_vars.hands_played = 0;
        m_vars.game_over = 0;
        m_vars.num_winners = m_vars.num_losers = 0;
    }
    SetupForNewHand();
    DebugInfo("S> New game done.");
    return 1;
}

// Starts a hand from NewGame or ReadyToStartNextNewHand. It resets the seats' progress and passes,
// moves dealer and pass direction on, lays out the deck, and then sends the new state. The cards
// stay in the deck here; FillHandsFromDeal moves them to the hands once the seats report the
// dealing done.
void GameServer::SetupForNewHand() {
    DebugInfo("S> SetupForNewHand.");
    const int np = m_vars.num_players;
    {
        EngMutexHold hold(&m_lock);
        for (int s = 0; s < GS_MAX_PLAYERS; s++) {
            m_vars.players[s].progress = 0;
            memset(&m_vars.pass[s], 0, sizeof(m_vars.pass[s]));
        }
        m_vars.play_setup = 0;
        m_vars.dealer = (EngInt8)((m_vars.dealer + 1) % np);
        // Fixed left or right passing stays the same for the whole game. The alternating codes
        // advance by one per hand, so their numeric order is the order of play. Three players go
        // from ALT_RIGHT straight to a hand without passing, and after such a hand the round
        // begins again at ALT_LEFT.
        if (m_vars.pass_code != GS_PASS_LEFT && m_vars.pass_code != GS_PASS_RIGHT) {
            if (m_vars.pass_code == GS_PASS_NONE) {
                m_vars.pass_code = GS_PASS_ALT_LEFT;
            } else if (m_vars.pass_code == GS_PASS_ALT_RIGHT && np == 3) {
                m_vars.pass_code = GS_PASS_NONE;
            } else {
                m_vars.pass_code++;
            }
        }
        for (int s = 0; s < GS_MAX_PLAYERS; s++) {
            // Must follow the memset above, which would leave seat 0 as everyone's target. Seats
            // beyond the number of players get -1.
            m_vars.pass[s].to_player = (EngInt8)(s < np ? GameServerVarsPassTarget(m_vars.pass_code, s, np) : -1);
        }
        m_vars.main_state = GS_STATE_NOT_STARTED;
        // The deck is rebuilt for each hand because FillHandsFromDeal leaves it with a count of 0.
        CardGroup_FillAFullDeckOrDecks(m_vars.deck, GS_DECK_CARDS, 1);
        m_vars.deck_num = GS_DECK_CARDS;
        SetupForNewDeal();
        // Set after the deck is shuffled and sorted, so a state that says dealing comes with a
        // complete deal.
        m_vars.main_state = GS_STATE_DEALING;
    }
    // SendVarsCopy takes the lock itself, so it is called after the block above has released it.
    // The clients are sent the deal before the table is told that dealing can start.
    SendVarsCopy(-1, GS_MSG_SERVER_VARS);
    if (m_table->ready_to_start_dealing) {
        m_table->ready_to_start_dealing(m_table->context);
    }
}

// Shuffles and, for three players, removes one card. It takes no lock and relies on
// SetupForNewHand holding it.
void GameServer::SetupForNewDeal() {
    DebugInfo("S> SetupForNewDeal.");
    const EngUInt32 seed = m_deal_seed + m_deals_made;
    m_deals_made++;
    CardGroup_Shuffle(m_vars.deck, m_vars.deck_num, m_use_deal_seed, seed, 0);
    if (m_vars.num_players == 3) {
        if (m_vars.deck_num == GS_DECK_CARDS) {
            int found = -1;
            for (int i = 0; i < m_vars.deck_num; i++) {
                if (m_vars.deck[i].suit == CARDS_SUIT_DIAMONDS && m_vars.deck[i].rank == 2) {
                    found = i;
                }
            }
            if (found < 0) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Card not found");
            } else {
                // The two of diamonds changes places with the last card and the count drops by
                // one, which leaves the rest of the shuffle alone. Found at index 10 of 52, it
                // goes to index 51, the card from there moves to 10, and 51 cards remain for three
                // hands of 17.
                const int last = m_vars.deck_num - 1;
                if (found != last) {
                    const CardBasic t = m_vars.deck[found];
                    m_vars.deck[found] = m_vars.deck[last];
                    m_vars.deck[last] = t;
                }
                m_vars.deck_num--;
            }
        } else if (m_vars.deck_num != 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Card in deal: %d", m_vars.deck_num);
        }
    }
    SortHandsInDeck();
}

// Sorts each seat's cards while they still lie in the deck. A seat's cards are written back to the
// same positions they came from, so nobody's hand changes, just its order. FillHandsFromDeal reads
// through the same index function and so gets the hands already sorted.
void GameServer::SortHandsInDeck() {
    DebugInfo("S> SortHands.");
    const int n = m_vars.num_players;
    const int c = m_vars.cards_per_hand;
    const int t = c * n;
    // Guards the local hand array and the deck indexes below: a hand must fit GS_MAX_HAND, and the
    // deck must hold enough cards for all seats.
    if (n < 1 || c < 1 || c > GS_MAX_HAND || t > m_vars.deck_num) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Cannot sort a deal of %d cards from %d.", t, m_vars.deck_num);
        return;
    }
    for (int s = 0; s < n; s++) {
        CardBasic hand[GS_MAX_HAND];
        for (int k = 0; k < c; k++) {
            hand[k] = m_vars.deck[GameServerVarsDealtCardIndex(&m_vars, s, k)];
        }
        GameServer_SortHand(hand, c);
        for (int k = 0; k < c; k++) {
            m_vars.deck[GameServerVarsDealtCardIndex(&m_vars, s, k)] = hand[k];
        }
    }
}

// Moves the deal from the deck into the hands. A deck of 51 or 52 cards means this is still to be
// done; with another count the hands must already be full, and the call succeeds without changing
// anything. A failure can leave some hands partly filled, and Tick then stops the game.
char GameServer::FillHandsFromDeal() {
    const int np = m_vars.num_players;
    const int c = m_vars.cards_per_hand;
    if (m_vars.deck_num == 51 || m_vars.deck_num == 52) {
        if (!CheckHandsAndEmptyPiles(0, __PRETTY_FUNCTION__)) {
            return 0;
        }
        // Every card of the deck goes to a hand, so the deck must hold exactly the hands' cards.
        if (m_vars.deck_num != c * np) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%d card(s) in deck for %d hands of %d.", m_vars.deck_num, np, c);
            return 0;
        }
        for (int s = 0; s < np; s++) {
            GsPileVars* pile = &m_vars.piles[s];
            for (int k = 0; k < c; k++) {
                const CardBasic* card = &m_vars.deck[GameServerVarsDealtCardIndex(&m_vars, s, k)];
                if (!CardsAddCardBasicToCardBasicGroup(card, pile->hand, &pile->hand_num, c)) {
                    return 0;
                }
            }
        }
        for (int s = 0; s < np; s++) {
            if (m_vars.piles[s].hand_num != c) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num cards (%d) in hand of player %d.",
                              m_vars.piles[s].hand_num, s);
                return 0;
            }
        }
        // Marks the deal as handed out, so a repeated call takes the "filled already" path instead
        // of adding the cards twice.
        m_vars.deck_num = 0;
        return 1;
    }
    for (int s = 0; s < np; s++) {
        if (m_vars.piles[s].hand_num != c) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%d card(s) in deck.", m_vars.deck_num);
            return 0;
        }
    }
    DebugNote(0, "S> Hands filled already.");
    return 1;
}

// Turns the state into one number whose hundreds tell the phase and whose rest tells how far it
// has got. RunWatchdog compares it with the last one, and TryToUnfreezeGame splits it up again, so
// the ranges here and there must match.
int GameServer::ComputeProgress() {
    const int np = m_vars.num_players;
    int progress = 0;
    switch (m_vars.main_state) {
        case GS_STATE_DEALING:
            progress = 100;
            for (int s = 0; s < np; s++) {
                if (m_vars.players[s].progress == 1) progress++;
            }
            break;
        case GS_STATE_PASSING:
            progress = 200;
            for (int s = 0; s < np; s++) {
                progress += m_vars.pass[s].num_chosen;
            }
            break;
        case GS_STATE_PLAYING:
            progress = 300;
            for (int s = 0; s < np; s++) {
                // A played card adds 3, two for leaving the hand and one for lying on the table,
                // and clearing the trick takes the ones away. With four players the first trick
                // runs 303, 306, 309, 312 and then 308. The highest possible sum, 300 + 4 * (2 *
                // 13 + 1) = 408, stays well below the 600 of the next phase.
                progress += 2 * (m_vars.cards_per_hand - m_vars.piles[s].hand_num) + m_vars.piles[s].play_num;
            }
            break;
        case GS_STATE_HAND_OVER:
            progress = 600;
            break;
        case GS_STATE_GAME_OVER:
            progress = 700;
            break;
        default:
            break;
    }
    return progress;
}

// Moves the game from dealing to passing and from passing to playing once all seats are done, at
// most one phase per call. During play and after a hand it just runs the watchdog. The result is 1
// while the game runs, and 0 before set-up, when stopped or in an unusable state.
char GameServer::Tick() {
    if (m_vars.setup != 1) {
        return 0;
    }
    const int np = m_vars.num_players;
    // Taken before the switch, so a call that changes the phase still hands the watchdog the old
    // number; the new phase shows on the next tick.
    const int progress = ComputeProgress();
    switch (m_vars.main_state) {
        case GS_STATE_DEALING: {
            char all = 1;
            for (int s = 0; s < np; s++) {
                if (m_vars.players[s].progress != 1) all = 0;
            }
            if (!all) {
                break;
            }
            DebugInfo("S> Dealing finished.");
            GsMsgReadyForPassing msg;
            {
                // The hands, the seats' progress, the new state and the message contents are
                // handled under one lock, so they belong together. The message goes out after the
                // lock is released.
                EngMutexHold hold(&m_lock);
                const char filled = FillHandsFromDeal();
                if (!filled) {
                    m_vars.main_state = GS_STATE_STOPPED;
                    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not fill hands from deal.");
                    return 0;
                }
                for (int s = 0; s < np; s++) {
                    // Progress 2 sets seats whose deal has been processed apart from those that
                    // have just reported with 1. IsReadyForPassing makes use of the difference.
                    m_vars.players[s].progress = 2;
                }
                m_vars.main_state = GS_STATE_PASSING;
                msg.main_state = GS_STATE_PASSING;
                memcpy(msg.pass, m_vars.pass, sizeof(msg.pass));
                msg.pass_code = m_vars.pass_code;
            }
            SendMessageToAllGameClients(GS_MSG_READY_FOR_PASSING, &msg, sizeof(msg));
            break;
        }
        case GS_STATE_PASSING: {
            // A hand without passing still enters the passing state and its message is sent; the
            // next tick then goes on to play from here.
            if (m_vars.pass_code == GS_PASS_NONE) {
                DebugInfo("S> No passing needed.");
                m_vars.main_state = GS_STATE_PLAYING;
                InitPlayingVars();
                break;
            }
            char all = 1;
            for (int s = 0; s < np; s++) {
                if (m_vars.pass[s].num_chosen < m_vars.cards_to_pass) all = 0;
            }
            if (!all) {
                break;
            }
            DebugInfo("S> Passing finished.");
            if (!MovePassedCardsAround()) {
                m_vars.main_state = GS_STATE_STOPPED;
                DebugErrorAlt(__PRETTY_FUNCTION__, "Could not move passed cards.");
                return 0;
            }
            m_vars.main_state = GS_STATE_PLAYING;
            InitPlayingVars();
            break;
        }
        case GS_STATE_PLAYING:
        case GS_STATE_HAND_OVER:
        case GS_STATE_GAME_OVER:
            break;
        // Returns before the watchdog, so a stopped game sends no reminders.
        case GS_STATE_STOPPED:
            return 0;
        case GS_STATE_NOT_STARTED:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup");
            return 0;
        default:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad main state %d.", m_vars.main_state);
            return 0;
    }
    RunWatchdog(progress);
    return 1;
}

// Any change of the number, even a lower one, counts as progress and sets a new deadline. If 203
// first shows at second 40, the first tick from second 55 on prods the seats, and with no change
// another follows from second 70 on.
void GameServer::RunWatchdog(int progress) {
    const double now = eng_main_current_time;
    if ((EngUInt32)progress == m_last_progress) {
        if (now >= m_watchdog_deadline) {
            TryToUnfreezeGame(progress);
            m_watchdog_deadline = now + kWatchdogSeconds;
        }
        return;
    }
    m_last_progress = (EngUInt32)progress;
    m_watchdog_deadline = now + kWatchdogSeconds;
}

// Picks the reminder by phase and passes on the part within it, so 309 becomes PlayUnfreeze(9).
// From 700 on the game is over and nothing is sent.
void GameServer::TryToUnfreezeGame(int progress) {
    if (progress < 100) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unset (%d).", progress);
    } else if (progress < 200) {
        DealingUnfreeze(progress - 100);
    } else if (progress < 300) {
        PassUnfreeze(progress - 200);
    } else if (progress < 600) {
        PlayUnfreeze(progress - 300);
    } else if (progress < 700) {
        NextHandUnfreeze(progress - 600);
    }
}

void GameServer::DealingUnfreeze(int progress) {
    DebugNote(0, "S> (DealingUnfreeze) Frozen while dealing (%d).", progress);
    for (int s = 0; s < m_vars.num_players; s++) {
        // Seats that have reported already stand at 1, so the reminder goes to those still at 0.
        if (m_vars.players[s].progress == 0) {
            SendMessageToGameClient(s, GS_MSG_NEED_DEALING_DONE, nullptr, 0);
        }
    }
}

// Sends the whole state to all seats once more as a hand's end, for the case that a seat is still
// waiting for it.
void GameServer::NextHandUnfreeze(int progress) {
    DebugNote(0, "S> (NextHandUnfreeze) Frozen while waiting for next hand (%d).", progress);
    SendVarsCopy(-1, GS_MSG_HAND_DONE);
}

// Copies the state under the lock and sends the copy after releasing it, so what goes out belongs
// to one moment even if the game moves on meanwhile. Seat -1 addresses all seats.
char GameServer::SendVarsCopy(int seat, int id) {
    GameServerVars copy;
    {
        EngMutexHold hold(&m_lock);
        copy = m_vars;
    }
    return SendTakenVarsCopy(seat, id, &copy);
}

char GameServer::SendTakenVarsCopy(int seat, int id, const GameServerVars* copy) {
    EngUInt8 bytes[GS_VARS_BYTES];
    GameServerVarsToWire(copy, bytes);
    return SendToOneOrAll(seat, id, bytes, sizeof(bytes));
}

// Without a counter, seats at 1 or 2 both count as ready. With one, it adds the seats at exactly 1
// to the caller's value, which is not reset here, and a seat at 2 makes the answer 0. Progress 1,
// 1, 2, 1 gives 1 without a counter, and 0 with 3 added to it.
char GameServer::IsReadyForPassing(int* counter) {
    const int np = m_vars.num_players;
    if (np <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No players.");
        return 0;
    }
    char ready = 1;
    for (int s = 0; s < np; s++) {
        const int progress = m_vars.players[s].progress;
        if (counter) {
            if (progress == 1) {
                (*counter)++;
            } else {
                ready = 0;
            }
        } else if (progress != 1 && progress != 2) {
            ready = 0;
        }
    }
    return ready;
}

// Doesn't just ask but starts the next hand. That moves the state on to dealing, so a second
// request finds another state and gets 0, and one hand's end can't start two hands. Set complain
// to 0 where such repeats are expected.
char GameServer::ReadyToStartNextNewHand(char complain) {
    if (m_vars.main_state != GS_STATE_HAND_OVER) {
        if (complain) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Main state is %d.", m_vars.main_state);
        }
        return 0;
    }
    {
        EngMutexHold hold(&m_lock);
        for (int s = 0; s < GS_MAX_PLAYERS; s++) {
            m_vars.piles[s].win_num = 0;
            memset(&m_vars.pass[s], 0, sizeof(m_vars.pass[s]));
        }
    }
    SetupForNewHand();
    return 1;
}

// Replaces the whole state with one from outside, after the check against this server's rules. The
// local seat, the deal seed and the watchdog are not part of that record and keep their values. A
// refused state changes nothing and sends nothing.
char GameServer::UpdateFromVars(const GameServerVars* vars) {
    if (!vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (vars->setup != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Vars are not setup.");
        return 0;
    }
    if (!GameServerVarsCheck(vars, Rules(), "S> New host's state")) {
        return 0;
    }
    {
        EngMutexHold hold(&m_lock);
        m_vars = *vars;
    }
    TellAllClientsToUpdateTheirServerVars();
    return 1;
}

// Applies the same checks as UpdateFromVars but tells no client about the new state.
char GameServer::RestoreSavedVars(const GameServerVars* vars) {
    if (!vars || vars->setup != 1 || !GameServerVarsCheck(vars, Rules(), "S> Saved game")) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Saved state refused.");
        return 0;
    }
    m_lock.Lock();
    m_vars = *vars;
    m_lock.Unlock();
    return 1;
}

void GameServer::TellAllClientsToUpdateTheirServerVars() {
    for (int s = 0; s < m_vars.num_players; s++) {
        SendVarsCopy(s, GS_MSG_SERVER_VARS_NEED);
    }
}

// Turns a remote seat into a computer seat in the middle of a game. The state is changed first,
// then the table sets up a client for the seat, and last all clients get the new state. If the
// table can't do its part the result is 0, with the seat's type already changed.
char GameServer::TakeOverFromDisconnectedPlayer(EngInt8 seat) {
    if (m_vars.setup != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Vars are not setup.");
        return 0;
    }
    if (seat < 0 || seat >= m_vars.num_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad player num %d (%d).", seat, m_vars.num_players);
        return 0;
    }
    if (m_vars.players[seat].type != GS_PLAYER_REMOTE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Player %d has type %d.", seat, m_vars.players[seat].type);
        return 0;
    }
    {
        EngMutexHold hold(&m_lock);
        m_vars.players[seat].type = GS_PLAYER_COMPUTER;
        switch (m_vars.main_state) {
            // During passing, the chosen cards of all seats go back, so every seat has to choose
            // again. Dealing, playing and a finished game need nothing undone.
            case GS_STATE_PASSING:
                GameServer_PutAllPassedCardsBackIntoPlayersHands(&m_vars);
                break;
            case GS_STATE_DEALING:
            case GS_STATE_PLAYING:
            case GS_STATE_GAME_OVER:
                break;
            default:
                DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM);
                break;
        }
    }
    // Cards returned from a pass may be out of order. SortPlayersHand takes the lock itself, so
    // this loop stands after the locked block.
    for (int s = 0; s < m_vars.num_players; s++) {
        SortPlayersHand((EngInt8)s);
    }
    if (!m_table->setup_game_client_for_computer_player_replacing_mp_opp ||
        !m_table->setup_game_client_for_computer_player_replacing_mp_opp(m_table->context, seat)) {
        return 0;
    }
    TellAllClientsToUpdateTheirServerVars();
    DebugInfo("S> Player %d is now a computer player.", seat);
    return 1;
}

// The lowest total leads, and a tie counts for everyone in it: with totals 20, 35, 20, 60, seats 0
// and 2 are winning. A bad seat gives 0.
char GameServer::IsPlayerWinning(EngInt8 seat) const {
    if (seat < 0 || seat >= m_vars.num_players) {
        return 0;
    }
    for (int s = 0; s < m_vars.num_players; s++) {
        if (m_vars.players[s].total < m_vars.players[seat].total) return 0;
    }
    return 1;
}

// The mirror of IsPlayerWinning, with the highest total losing. While all totals are equal, as at
// the start, both answer 1 for every seat.
char GameServer::IsPlayerLosing(EngInt8 seat) const {
    if (seat < 0 || seat >= m_vars.num_players) {
        return 0;
    }
    for (int s = 0; s < m_vars.num_players; s++) {
        if (m_vars.players[s].total > m_vars.players[seat].total) return 0;
    }
    return 1;
}

void GameServer::SortPlayersHand(EngInt8 seat) {
    if (seat < 0 || seat >= m_vars.num_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad player num %d (%d).", seat, m_vars.num_players);
        return;
    }
    {
        EngMutexHold hold(&m_lock);
        GameServer_SortHand(m_vars.piles[seat].hand, m_vars.piles[seat].hand_num);
    }
}
