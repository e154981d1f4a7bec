// DavaveDeal.cpp: the table's frame: its client state machine from the deal to the game's end, the animated deal,
// and following the server when a whole new state arrives.
#include <cstring>

#include "Cards.h"
#include "Davave.h"

#include "DavaveMp.h"
#include "Effects2.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngRandom.h"
#include "Game.h"
#include "GameClient.h"
#include "GameServer.h"
#include "Passing.h"
#include "Playing.h"
#include "Scores.h"

namespace {

// Upper limit, in real seconds, on the time FinishAnyAnimations may spend driving moves to their
// end. It is measured with EngMainGetMonotonicTime, so the changed frame rate used there has no
// effect on it.
const double kFinishAnimsSeconds = 5.0;

// Adapter handed to AnimMoveCardsBetweenGroupsBegin with the table as its user pointer. It calls
// DoDealAnims a second time, and by then the dealing stage is no longer NOT_STARTED, so that call
// ends the deal instead of starting another.
void DoDealAnims_Static(int, void* user) {
    ((Davave*)user)->DoDealAnims();
}

}  // namespace

// Changes the state field and logs the reason, nothing more: no Init of passing or playing happens
// here, so a caller must have prepared what the new state's branch in MainTick relies on.
void Davave::MoveToClientState(int state, const char* why) {
    DebugGameInfo(m_game->GetName(), "H> UpdateState: %s", why);
    m_state.client_state = (EngInt8)state;
}

void Davave::Tick() {
    // The flag is cleared before anything else, so the popup comes up once and the next Tick runs
    // the table as usual. This frame skips MainTick altogether.
    if (m_versions_incompatible) {
        m_versions_incompatible = 0;
        m_game->ReturnToMainMenu();
        m_state.game_type = DAVAVE_GAME_COMPUTER;
        m_game->ReturnToMainMenu();
        m_game->ShowPopupMessage(nullptr, "The game was ended as versions are not compatible.");
        return;
    }
    MainTick();
}

// One frame of the table. The network side and the server run first, then the clients, then
// animations and effects, and the state machine comes last so that it judges the server's state
// after this frame's updates. Server state (main_state) and table state (client_state) move
// separately; the switch below lets the table follow at the pace of its animations.
void Davave::MainTick() {
    const char* name = m_game->GetName();
    if (m_mp) m_mp->Tick();
    // Cleared before the report goes out, so one pending game over leads to at most one call of
    // GameIsOver and GameFinished. Outside a running network game the flag is just dropped.
    if (m_game_over_pending) {
        m_game_over_pending = 0;
        // The pre-game screen hears of the end of a network game once.
        // The host reports a rated result and tallies the winners, and tells everyone.
        if (m_state.game_type == DAVAVE_GAME_NETWORK && m_mp && m_mp->IsGameRunning()) {
            m_mp->GameIsOver();
            m_mp->GameFinished(-1);
        }
    }
    // A failed server tick ends the frame here: clients, animations and the state machine all
    // stand still until the server's Tick succeeds again.
    if (m_server && !m_server->Tick()) {
        DebugNotePeriodically(0, &m_log_timers[1], 2.0, "Game server Tick failed.");
        return;
    }
    if (!AreVarsSetup()) {
        DebugGameInfoPeriodically(name, &m_log_timers[0], 2.0, "Davave> Waiting for vars...");
        if (m_local_player >= 0 && m_clients[m_local_player]) {
            m_clients[m_local_player]->Tick();
        }
    }
    for (GameClient* client : m_clients) {
        if (client) client->Tick();
    }
    m_cards->AnimTick();
    m_effects->Tick();
    if (m_computer.tick) {
        m_computer.tick(m_computer.context);
    }
    // The switch reads m_vars throughout, so it is out of reach until the vars are set up.
    // Animations and effects have already had their tick by then and keep running while the table
    // waits.
    if (!AreVarsSetup()) {
        return;
    }
    const int s = m_vars->main_state;
    // Rearms the single log line of the game-over state, so that a later game's end is logged
    // again.
    if (m_state.client_state != TABLE_CLIENT_GAME_OVER) m_game_over_logged = 0;
    switch (m_state.client_state) {
        case TABLE_CLIENT_UNSET:
            DebugGameInfoPeriodically(name, &m_log_timers[0], 3.0, "Davave> State unset...");
            break;
        case TABLE_CLIENT_WAITING_TO_DEAL: {
            // The server may be ahead of the table, so passing also allows a deal, and so does
            // playing in a hand without a pass as long as nothing has been played. With
            // GS_PASS_NONE, round 0 and num_logged 0 this test passes; once num_logged is 1 it
            // fails. It only opens the way: the seats' clients are still asked below.
            const char may_deal = s == GS_STATE_DEALING || s == GS_STATE_PASSING ||
                                  (m_vars->pass_code == GS_PASS_NONE && s == GS_STATE_PLAYING && m_vars->play.round == 0 &&
                                   m_vars->play.num_logged == 0);
            if (!may_deal) {
                DebugGameInfoPeriodically(name, &m_log_timers[0], 3.0, "Davave> Waiting to deal (%d)...", s);
                break;
            }
            // One client that is not ready holds back the whole deal, and the question is put
            // again next frame. Seats without a client here are skipped, since
            // IsClientReadyForDealing treats a missing client as an error.
            for (int seat = 0; seat < m_vars->num_players; seat++) {
                if (m_clients[seat] && !IsClientReadyForDealing(seat)) {
                    DebugGameInfoPeriodically(name, &m_log_timers[0], 3.0, "Davave> Waiting for clients (%d)...", seat);
                    return;
                }
            }
            // Both helpers are reset before the deal starts, so nothing of the previous hand's
            // pass or tricks is left in them when cards begin to move.
            m_passing->Init();
            m_playing->Init(1);
            StartDealing();
            break;
        }
        case TABLE_CLIENT_DEALING:
            // Zero means that no deal is due. The time is cleared before the call, so the timer
            // starts the animation once; after that the state is left by the animation's callback,
            // through DealAnimsDone.
            if (m_next_deal_time > 0 && eng_main_current_time >= m_next_deal_time) {
                m_next_deal_time = 0;
                DoDealAnims();
            }
            break;
        case TABLE_CLIENT_PASSING:
            if (m_server && !m_server->IsReadyForPassing(nullptr)) {
                DebugGameInfoPeriodically(name, &m_log_timers[0], 1.0,
                                          "Davave> Server not ready for passing yet (%d)...", s);
                break;
            }
            // The server may already be playing while this table is still showing the pass, so
            // both states let the passing run on. A nonzero result from its Tick moves the table
            // to the wait for play.
            if (s == GS_STATE_PASSING || s == GS_STATE_PLAYING) {
                if (m_passing->Tick()) {
                    m_state.client_state = TABLE_CLIENT_WAITING_TO_PLAY;
                }
            } else {
                DebugGameInfoPeriodically(name, &m_log_timers[0], 1.0,
                                          "Davave> Waiting for server to be ready for passing (%d)...", s);
            }
            break;
        case TABLE_CLIENT_WAITING_TO_PLAY:
            // The state alone is not enough: play_setup must be 1 as well before the leader and
            // current player are used. The playing helper is then started afresh for the hand.
            if (m_vars->play_setup == 1 && s == GS_STATE_PLAYING) {
                DebugGameInfo(name, "Davave> Ready to play (lp:%d l:%d cp:%d).", m_local_player, m_vars->play.leader,
                              m_vars->play.cur_player);
                m_state.client_state = TABLE_CLIENT_PLAYING;
                m_playing->Init(1);
            } else {
                DebugGameInfoPeriodically(name, &m_log_timers[0], 3.0, "Davave> Waiting to play...");
            }
            break;
        case TABLE_CLIENT_PLAYING:
            if (!m_playing->Tick()) {
                break;
            }
            // Reached once the playing helper's Tick returns nonzero. A finished game takes
            // precedence over a new hand. A table without a server goes straight to waiting for
            // the deal, while one with a server stays in this state until ReadyToStartNextNewHand
            // agrees.
            if (m_vars->game_over) {
                m_state.client_state = TABLE_CLIENT_GAME_OVER;
            } else if (!m_server || m_server->ReadyToStartNextNewHand(0)) {
                m_state.client_state = TABLE_CLIENT_WAITING_TO_DEAL;
            } else {
                DebugGameInfoPeriodically(name, &m_log_timers[0], 1.0,
                                          "Davave> Waiting for server to be ready for next hand (%d,%d)...", s,
                                          m_state.client_state);
            }
            break;
        case TABLE_CLIENT_GAME_OVER:
            // Said once: the final table stands as long as the person keeps it, and says nothing new meanwhile.
            if (!m_game_over_logged) DebugGameInfo(name, "Davave> Game is over.");
            m_game_over_logged = 1;
            break;
        default:
            break;
    }
}

// Tells whether a seat can take a new hand: its client agrees, the table and the server are not
// past the stages tested, no card is moving, and the seat's hand, pass, play and win groups are
// empty. It is not a pure query, as it may also ask the client for fresh vars.
char Davave::IsClientReadyForDealing(int seat) {
    if (seat < 0 || seat >= DAVAVE_MAX_SEATS) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad client num %d.", seat);
        return 0;
    }
    if (!m_clients[seat]) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No client %d.", seat);
        return 0;
    }
    DavavePlayerCardGroups* g = &m_groups.players[seat];
    const char piles_empty = g->pass.GetNumCards() == 0 && g->play.GetNumCards() == 0 && g->win.GetNumCards() == 0;
    if (m_clients[seat]->IsReadyForDealing() && m_state.client_state <= TABLE_CLIENT_WAITING_TO_DEAL &&
        m_vars->main_state <= GS_STATE_PASSING && !m_cards->AnimIsOn() && g->hand.GetNumCards() == 0 && piles_empty) {
        return 1;
    }
    // A full hand, an almost empty deck and empty piles mean the cards are already out, so waiting
    // for an empty hand would go on for good. With 13 cards per hand, a seat holding 13 and a deck
    // of 2 or fewer qualifies. The client is told to fetch the state soon, and the answer stays 0
    // for now.
    if (g->hand.GetNumCards() == m_vars->cards_per_hand && m_groups.deck.GetNumCards() <= 2 && piles_empty) {
        DebugGameNote(0, m_game->GetName(), __PRETTY_FUNCTION__, "H> Looks like dealing has already finished.");
        m_clients[seat]->NeedToUpdateVarsFromServerSoon(m_vars->main_state, 0);
    }
    return 0;
}

// Relies on the order of the client states: everything up to and including TABLE_CLIENT_DEALING
// counts as a deal not yet ended, the unset state too. Without a game the answer is 0.
char Davave::IsDealStillToEnd() const {
    return m_state.game_type != DAVAVE_GAME_NONE && m_state.client_state <= TABLE_CLIENT_DEALING;
}

// Puts the table in the waiting state; the deal itself is started by MainTick when server and
// clients allow it. From dealing onwards the request is refused, except during play when no seat
// has a card left in its hand, pass, play or win group.
void Davave::ReadyToStartDealing() {
    const int cs = m_state.client_state;
    if (cs >= TABLE_CLIENT_DEALING) {
        if (cs != TABLE_CLIENT_PLAYING) {
            DebugGameNote(0, m_game->GetName(), __PRETTY_FUNCTION__, "Not starting dealing as main vars state is %d.",
                          cs);
            return;
        }
        if (m_vars) {
            for (int seat = 0; seat < m_vars->num_players; seat++) {
                DavavePlayerCardGroups* g = &m_groups.players[seat];
                if (g->hand.GetNumCards() || g->pass.GetNumCards() || g->play.GetNumCards() || g->win.GetNumCards()) {
                    DebugGameNote(0, m_game->GetName(), __PRETTY_FUNCTION__,
                                  "Not starting dealing as still cards on table for P%d.", seat);
                    return;
                }
            }
        }
    }
    m_state.client_state = TABLE_CLIENT_WAITING_TO_DEAL;
    DebugGameInfo(m_game->GetName(), "H> Ready to start dealing.");
}

// Prepares the deal but moves no card: it sets the stage to NOT_STARTED and the time at which
// MainTick calls DoDealAnims. If the vars are missing or not set up it returns with the client
// state unchanged, so the table goes on waiting.
void Davave::StartDealing() {
    if (!m_vars) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "No vars.");
        return;
    }
    if (m_vars->setup != 1) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Vars are not setup (%d).", m_vars->setup);
        return;
    }
    // The deck comes with the hand's state; a deal without it takes it from the state now.
    if (m_groups.deck.GetNumCards() < m_vars->cards_per_hand * m_vars->num_players) {
        FillGroupsFromVars();
    }
    StatusBarPrintf("%s is dealing", SeatName(m_vars->dealer));
    m_state.dealing_stage = DAVAVE_DEALING_NOT_STARTED;
    m_state.client_state = TABLE_CLIENT_DEALING;
    // A short random pause of 0.1 to 0.3 seconds before the first card. The value has to be above
    // 0, as MainTick takes 0 for no deal due.
    m_next_deal_time = eng_main_current_time + EngMiscRandRangeDouble(0.1, 0.3, 0);
    SetPlayersActive(-1, DAVAVE_SEAT_INACTIVE);
    // The argument keeps pictures that are already loaded, so a new hand does not load them again.
    LoadPlayerTextures(1);
    DebugGameInfo(m_game->GetName(), "H> Starting dealing.");
}

// Called twice in a normal deal. The timer's call finds NOT_STARTED and queues the moves; the
// animation's callback finds RUNNING and finishes. A short deck or a refused animation goes to
// DealAnimsDone at once, so the table does not sit in the dealing state waiting for a callback.
void Davave::DoDealAnims() {
    if (m_state.dealing_stage != DAVAVE_DEALING_NOT_STARTED) {
        DealAnimsDone();
        return;
    }
    const int n = m_vars->num_players;
    const int total = m_vars->cards_per_hand * n;
    if (m_groups.deck.GetNumCards() < total) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Deck holds %d cards, %d to deal.",
                       m_groups.deck.GetNumCards(), total);
        DealAnimsDone();
        return;
    }
    m_cards->SetAnimationSetupNumber(0);
    m_cards->AnimSetMoveOneByOneTimeSpeedMult(4.0f);
    if (!m_cards->AnimMoveCardsBetweenGroupsBegin(total, 1, 0.5f, DoDealAnims_Static, this)) {
        DealAnimsDone();
        return;
    }
    // Cards are taken from the top of the deck downwards. Counting down keeps the index right
    // whether or not the cards already added have left the deck, because taking the top card does
    // not shift those below it.
    const int top = m_groups.deck.GetNumCards() - 1;
    for (int k = 0; k < total; k++) {
        // The seat after the dealer gets the first card and the dealer the last of each round.
        // With 4 players and dealer 3, k = 0, 1, 2, 3 gives seats 0, 1, 2, 3, and k = 4 starts
        // again at seat 0.
        const int seat = (m_vars->dealer + 1 + k) % n;
        const char face_up = IsHandFaceUp(seat);
        m_cards->AnimMoveCardsBetweenGroupsAddCard(&m_groups.deck, top - k, &m_groups.players[seat].hand, -1,
                                                   face_up, 1);
    }
    m_cards->AnimMoveCardsBetweenGroupsEnd(1);
    AnimSetAnimationSounds(1);
    // This stage is what makes the callback's call of DoDealAnims end the deal rather than queue
    // it again.
    m_state.dealing_stage = DAVAVE_DEALING_RUNNING;
}

void Davave::DealAnimsDone() {
    m_cards->AnimSetMoveOneByOneTimeSpeedMult(2.5f);
    SetStatusBarText(nullptr);
    m_state.dealing_stage = DAVAVE_DEALING_DONE;
    SetPlayersActive(-1, DAVAVE_SEAT_INACTIVE);
    m_groups.deck.RemoveAllCards();
    m_state.client_state = TABLE_CLIENT_PASSING;
    m_passing->Init();
    for (GameClient* client : m_clients) {
        if (client) client->DealingDone();
    }
}

// Runs the animation ticks in a tight loop until nothing moves, and returns 0 if the time limit
// passes first. An animation's done callback can run in here, so a caller should read client_state
// afterwards: a deal under way may have gone on to the pass.
char Davave::FinishAnyAnimations() {
    if (!m_cards->AnimIsOn()) {
        return 1;
    }
    DebugGameInfo(m_game->GetName(), "H> Finishing anims as updating state...");
    const double end = EngMainGetMonotonicTime() + kFinishAnimsSeconds;
    const float saved = eng_main_frames_per_second;
    // Whole-second steps finish any move at once; the real clock only bounds the loop.
    eng_main_frames_per_second = 1.0f;
    while (m_cards->AnimIsOn() && EngMainGetMonotonicTime() < end) {
        m_cards->AnimTick();
    }
    // The frame rate is a global that other code reads too, so it is put back before either way
    // out of the function.
    eng_main_frames_per_second = saved;
    if (m_cards->AnimIsOn()) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Animations still on.");
        return 0;
    }
    DebugGameInfo(m_game->GetName(), "H> Done finishing anims.");
    return 1;
}

// Finishes moves rather than cutting them off, so the cards end where they were going.
// m_stopping_animations is up just for the length of that work and comes down even when the time
// limit was hit.
void Davave::StopAllAnimations() {
    m_stopping_animations = 1;
    if (!FinishAnyAnimations()) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Could not stop animations");
    }
    m_stopping_animations = 0;
}

// The deck, hands and piles as the state gives them.
void Davave::FillGroupsFromVars() {
    // Expects m_vars to be there already. The groups are set up first and filled after, and their
    // old contents are replaced, not added to.
    const GameServerVars* v = m_vars;
    SetupDeckGroup();
    SetupCardGroups();
    Davave_FillCardGroupFromBasicCards(&m_groups.deck, v->deck, v->deck_num, 0);
    for (int seat = 0; seat < v->num_players; seat++) {
        DavavePlayerCardGroups* g = &m_groups.players[seat];
        const GsPileVars* p = &v->piles[seat];
        // The last argument follows IsHandFaceUp for a hand, is 1 for the cards played to the
        // trick, and is 0 for the deck, the passed cards and the won cards.
        Davave_FillCardGroupFromBasicCards(&g->hand, p->hand, p->hand_num, IsHandFaceUp(seat));
        Davave_FillCardGroupFromBasicCards(&g->pass, p->pass, p->pass_num, 0);
        // The preview and score groups get nothing from the state here, so they are emptied;
        // otherwise cards from before the update would stay on the table.
        Davave_FillCardGroupFromBasicCards(&g->prec, nullptr, 0, 0);
        Davave_FillCardGroupFromBasicCards(&g->play, p->play, p->play_num, 1);
        Davave_FillCardGroupFromBasicCards(&g->win, p->win, p->win_num, 0);
        g->score.RemoveAllCards();
    }
}

// A state in the pass keeps each seat's chosen cards in its hand: they go to the seat's pass pile at once, so that
// the pile holds the cards passed. 0 (and the groups as they were) when a chosen card is not in the hand.
char Davave::PutChosenCardsInPassPile(int seat, const CardBasic* chosen, int count) {
    const GsPileVars* pile = &m_vars->piles[seat];
    // These checks come before anything is changed. The upper bound on hand_num also protects the
    // local array below, which has room for GS_MAX_HAND cards.
    if (count <= 0 || count > GS_MAX_PASS || pile->hand_num < count || pile->hand_num > GS_MAX_HAND) return 0;
    CardBasic hand[GS_MAX_HAND];
    int left = 0;
    for (int i = 0; i < pile->hand_num; i++) {
        char is_chosen = 0;
        for (int c = 0; c < count; c++) {
            if (chosen[c].suit == pile->hand[i].suit && chosen[c].rank == pile->hand[i].rank) is_chosen = 1;
        }
        if (!is_chosen) hand[left++] = pile->hand[i];
    }
    // Proves that every chosen card was found. With 13 cards in hand and 3 chosen, 10 must be
    // left; if one of the three is not in the hand, 11 are left and the groups stay untouched. The
    // same card chosen twice fails in the same way.
    if (left != pile->hand_num - count) return 0;
    DavavePlayerCardGroups* g = &m_groups.players[seat];
    Davave_FillCardGroupFromBasicCards(&g->hand, hand, left, IsHandFaceUp(seat));
    Davave_FillCardGroupFromBasicCards(&g->pass, chosen, count, 0);
    return 1;
}

// The passes of a state in the pass laid out; a seat played here whose pass the state lacks, though its hand still
// holds every card the seat sent, keeps that pass and sends it again so that the server hears it.
void Davave::LayOutPassesFromVars(const PassingState* before, char keep_sent) {
    for (int seat = 0; seat < m_vars->num_players; seat++) {
        PassingPlayerState* p = &m_state.passing.players[seat];
        const PassingPlayerState* sent = &before->players[seat];
        // A pass pile that FillGroupsFromVars has already filled needs nothing more; moving the
        // chosen cards again would replace it.
        if (m_groups.players[seat].pass.GetNumCards() > 0) continue;
        // PutChosenCardsInPassPile stands last because it changes the groups, so it must run only
        // when the other conditions hold. If this table sent 3 cards and the state knows of 0, the
        // three are laid out again and resent. If they no longer fit the hand, the state's own
        // choice is tried below.
        if (keep_sent && HasGameClient(seat) && sent->cards_passed > p->cards_passed &&
            PutChosenCardsInPassPile(seat, sent->chosen, sent->cards_passed)) {
            // The caller has overwritten the passing state with the server's figures, so the count
            // and the cards are restored before SendPass is called.
            p->cards_passed = sent->cards_passed;
            memcpy(p->chosen, sent->chosen, sizeof(p->chosen));
            DebugGameInfo(m_game->GetName(), "H> UpdateState: Sending P%d's pass of %d card(s) again.", seat,
                          p->cards_passed);
            m_passing->SendPass(seat, p->cards_passed);
        } else if (p->cards_passed > 0 && !PutChosenCardsInPassPile(seat, p->chosen, p->cards_passed)) {
            DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "P%d's chosen cards are not in its hand.", seat);
        }
    }
}

// Rebuilds the table from the server's state in a fixed order: finish moves, note where the table
// was, refill the groups, reset the helpers, choose the new client state, then restore pass or
// trick details. It returns 0 only when the vars are not set up; a mismatch of states is logged
// and still returns 1.
char Davave::UpdateStateFromServerVars(char reload_pictures) {
    if (!AreVarsSetup()) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Vars not ok.");
        return 0;
    }
    // Moves have to end before the groups are refilled, since an animation still under way would
    // be shifting cards between groups that have just been replaced.
    if (m_cards->AnimIsOn()) {
        DebugGameNote(0, m_game->GetName(), __PRETTY_FUNCTION__, "Animations should not be on.");
        FinishAnyAnimations();
    }
    const int s = m_vars->main_state;
    const int cs = m_state.client_state;
    // A table already past this hand's pass (its first trick not yet taken) that gets a state still in the pass:
    // a new host rebuilt the hand without some pass it never heard, so the table goes back to the pass.
    const char first_trick = cs == TABLE_CLIENT_PLAYING && m_state.playing.round == 0;
    const char back_to_pass = s == GS_STATE_PASSING && (cs == TABLE_CLIENT_WAITING_TO_PLAY || first_trick);
    // A copy, because the loop below overwrites the counts and chosen cards that
    // LayOutPassesFromVars needs. The trick round behind back_to_pass is likewise read before the
    // playing helper is reset.
    const PassingState before = m_state.passing;
    FillGroupsFromVars();
    m_passing->Init();
    m_playing->Init(1);
    for (int seat = 0; seat < m_vars->num_players; seat++) {
        PassingPlayerState* p = &m_state.passing.players[seat];
        p->cards_passed = m_vars->pass[seat].num_chosen;
        memcpy(p->chosen, m_vars->pass[seat].cards, sizeof(p->chosen));
    }
    // Set when the table knowingly stays out of step with the server, to keep the mismatch note at
    // the end quiet.
    char stayed = 0;
    if (back_to_pass) {
        MoveToClientState(TABLE_CLIENT_PASSING, "Going back to passing as server is passing and we have passed");
    } else if (cs == TABLE_CLIENT_UNSET) {
        ReadyToStartDealing();
    } else if (cs == TABLE_CLIENT_PASSING && s == GS_STATE_DEALING) {
        // The deck was refilled from the state just above, so its size shows how far the server
        // is. With 52 cards the deal has yet to happen and the table goes back for it; with 4 it
        // is nearly over and the table stays in the pass.
        if (m_groups.deck.GetNumCards() >= 50) {
            MoveToClientState(TABLE_CLIENT_WAITING_TO_DEAL,
                              "Re-dealing as server is dealing and we are passing");
        } else {
            DebugGameInfo(m_game->GetName(),
                          "H> UpdateState: Not re-dealing as looks like server is about to finish dealing");
            stayed = 1;
        }
    } else if (cs == TABLE_CLIENT_WAITING_TO_DEAL) {
        if (s == GS_STATE_PASSING) {
            MoveToClientState(TABLE_CLIENT_PASSING, "Starting passing as server is passing and we are waiting for deal");
        } else if (s == GS_STATE_PLAYING) {
            // Although the server is already playing, the table goes by way of the pass: the
            // passing branch of MainTick accepts a playing server and leads on to play from there.
            MoveToClientState(TABLE_CLIENT_PASSING, "Going back to passing as server is passing and we are waiting for deal");
        } else if (s == GS_STATE_HAND_OVER && m_server) {
            DebugGameInfo(m_game->GetName(), "H> UpdateState: Telling server that we are ready to start hand.");
            m_server->ReadyToStartNextNewHand(0);
        }
    } else if (cs == TABLE_CLIENT_DEALING) {
        StatusBarPrintf("%s is dealing", SeatName(m_vars->dealer));
        // A deal still due is dropped: the state's hands are dealt already.
        m_next_deal_time = 0;
        m_state.dealing_stage = DAVAVE_DEALING_DONE;
        // A server still dealing sends the table back to wait, and StartDealing will then set a
        // new time and stage. For a later server state the deal is skipped and the table joins the
        // pass or the play directly.
        if (s == GS_STATE_DEALING) {
            MoveToClientState(TABLE_CLIENT_WAITING_TO_DEAL, "Going back to waiting to deal");
        } else if (s == GS_STATE_PASSING) {
            MoveToClientState(TABLE_CLIENT_PASSING, "Going on to passing from dealing");
        } else if (s == GS_STATE_PLAYING) {
            MoveToClientState(TABLE_CLIENT_PLAYING, "Going on to playing from dealing");
        }
    } else if ((cs == TABLE_CLIENT_PASSING || cs == TABLE_CLIENT_WAITING_TO_PLAY) && s == GS_STATE_PLAYING) {
        MoveToClientState(TABLE_CLIENT_PLAYING, "Starting playing as server is playing");
    } else if (cs == TABLE_CLIENT_PLAYING && (s == GS_STATE_HAND_OVER || s == GS_STATE_DEALING)) {
        if (m_vars->game_over) {
            MoveToClientState(TABLE_CLIENT_GAME_OVER, "Going to game over from playing");
        } else {
            // The refill above may have put won cards back in the piles. IsClientReadyForDealing
            // returns 0 while a win pile holds cards, so they are cleared before the table waits
            // for the next deal.
            for (int seat = 0; seat < m_vars->num_players; seat++) m_groups.players[seat].win.RemoveAllCards();
            if (m_server) m_server->ReadyToStartNextNewHand(0);
            MoveToClientState(TABLE_CLIENT_WAITING_TO_DEAL, "Going on to next hand");
        }
    } else if (cs == TABLE_CLIENT_PLAYING && s == GS_STATE_GAME_OVER) {
        MoveToClientState(TABLE_CLIENT_GAME_OVER, "Going from playing to game over");
    }
    const int now = m_state.client_state;
    if (now == TABLE_CLIENT_PASSING && s == GS_STATE_PASSING) LayOutPassesFromVars(&before, back_to_pass);
    // Indexed by client_state, so the entries must stay in the order of those states. The range
    // test stands before the lookup to keep the index within the seven entries, and a mismatch is
    // only noted, not corrected.
    const int expected[] = {-1, GS_STATE_DEALING, -1, GS_STATE_PASSING, -1, GS_STATE_PLAYING, GS_STATE_GAME_OVER};
    if (now == TABLE_CLIENT_PLAYING && s == GS_STATE_PLAYING) {
        // The playing helper was reset above, so the trick's place is copied in from the server:
        // round, leader, player to move and winner.
        PlayingState* ps = &m_state.playing;
        const GameServerPlayingVars* pv = &m_vars->play;
        ps->num_players = m_vars->num_players;
        ps->round = pv->round;
        ps->cur_player = pv->cur_player;
        ps->leader = pv->leader;
        ps->winner = pv->winner;
        // If the player to move already has a card in the trick, no further card is due and the
        // round goes to its finishing wait. If that pile is empty, the states left by Init stand.
        // The range test comes first because cur_player is used as an index.
        if (pv->cur_player >= 0 && pv->cur_player < m_vars->num_players &&
            m_groups.players[pv->cur_player].play.GetNumCards() > 0) {
            if (ps->state <= PLAY_STATE_WAITING_TO_START_ROUND) {
                m_playing->SetState(PLAY_STATE_DOING_ROUND);
            }
            // The state is read again here because SetState may just have changed it. The
            // comparison with WAITING_TO_FINISH keeps a round that is already further on from
            // being set back.
            if (ps->state == PLAY_STATE_DOING_ROUND && ps->round_state <= PLAY_ROUND_WAITING_TO_FINISH) {
                m_playing->SetRoundState(PLAY_ROUND_WAITING_TO_FINISH);
            } else if (ps->state != PLAY_STATE_DOING_ROUND) {
                DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Our play state is %d:%d", ps->state,
                               ps->round_state);
            }
        }
    } else if (!stayed && (now < 0 || now > 6 || expected[now] != s)) {
        DebugGameNote(0, m_game->GetName(), __PRETTY_FUNCTION__, "Our state is %d but server state is %d.", now, s);
    }
    for (int seat = 0; seat < m_vars->num_players; seat++) {
        m_groups.players[seat].hand.RefreshAlignment(-1, 0, 0, 0, 0, 0);
    }
    m_scores->UpdateScores();
    // Passing 0 throws away the loaded pictures and fetches them anew, which is wanted when the
    // people in the seats may have changed.
    if (reload_pictures) {
        LoadPlayerTextures(0);
    }
    return 1;
}
