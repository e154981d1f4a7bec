// GameHarness.cpp: whole games played headless through the real game server and its clients, with checks.
#include "GameHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CardsBasic.h"
#include "EngMainClock.h"

// Static because the clock hook is a plain function without a context; harnesses that run on their
// own clock therefore share one time.
double GameHarness::s_now = 0;

// Wires the link through which server and clients reach the table. Its context is this object's
// address, so the harness must stay where it is for as long as they live.
GameHarness::GameHarness(const HarnessOptions& options) : m_opt(options), m_rng(options.seed) {
    m_rules = options.rules;
    PlayersSetDefaultSettings(&m_players);
    if (options.persons) m_players = *options.persons;
    // Written after the persons were copied, so the option's number of players holds over the one
    // in the copied settings.
    m_players.num_players = (EngInt8)options.num_players;
    // Link entries that are not assigned below stay null.
    memset(&m_link, 0, sizeof(m_link));
    m_link.context = this;
    m_link.get_ai_player_for_player = &GameHarness::AiPlayerCB;
    m_link.ready_to_start_dealing = &GameHarness::ReadyToStartDealingCB;
    m_link.get_game_client = &GameHarness::GetGameClientCB;
    m_link.game_is_over = [](void* ctx) { ((GameHarness*)ctx)->m_game_over_told++; };
    m_link.send_message_from_game_client_to_game_server = &GameHarness::ClientToServerCB;
    m_link.get_local_player_number = [](void* ctx) -> int { return ((GameHarness*)ctx)->m_opt.local_player; };
    m_link.send_message_to_mp_opp = [](void* ctx, int seat, int id, const void* data, int size) -> char {
        GameHarness* h = (GameHarness*)ctx;
        return h->m_opt.to_remote_seat ? h->m_opt.to_remote_seat(seat, id, data, size) : 0;
    };
    // As the table does: the departed person's seat gets a client here and a computer person of its own.
    m_link.setup_game_client_for_computer_player_replacing_mp_opp = [](void* ctx, int seat) -> char {
        GameHarness* h = (GameHarness*)ctx;
        if (seat < 0 || seat >= 5) return 0;
        // A client already at the seat is kept. If the server then refuses the computer person,
        // the client is dropped, so no seat is left with a client the server did not set up.
        if (!h->m_clients[seat]) h->m_clients[seat].reset(new GameClient(&h->m_rules, "Harness", &h->m_link, (EngInt8)seat));
        if (h->m_server && !h->m_server->SetupPlayer((EngInt8)seat, 0, nullptr, 0, 2)) {
            h->m_clients[seat].reset();
            return 0;
        }
        h->m_clients[seat]->JustTakenOverMpPlayer();
        return 1;
    };
    m_link.get_client_state = [](void* ctx) -> int { return ((GameHarness*)ctx)->m_state; };
    m_link.set_versions_incompatible = [](void* ctx, char) { ((GameHarness*)ctx)->Problem("versions"); };
    m_link.server_vars_about_to_be_updated = [](void*) -> char { return 1; };
    m_link.update_state_from_server_vars = &GameHarness::UpdateStateCB;
    m_link.incoming_need_cards_passed = &GameHarness::NeedCardsPassedCB;
    m_link.incoming_need_card_played = &GameHarness::NeedCardPlayedCB;
    m_link.incoming_need_shoot_type = [](void* ctx, int seat) { ((GameHarness*)ctx)->m_seats[seat].shoot_sent = 0; };
    m_link.should_be_getting_card_played_msg = [](void*, int) -> char { return 1; };
    m_link.is_playing_at_end = [](void*) -> char { return 1; };
    if (m_opt.own_clock) {
        s_now = 100.0;
        EngMainSetClockHook([]() -> double { return s_now; });
    }
    // Comes after the hook is in, so the engine's current time is taken from the harness's clock
    // before a server or client is made.
    EngMainUpdateCurrentTime();
}

GameHarness::~GameHarness() {
    // Taken out just when this harness put it in, so that another clock's hook, such as
    // FakeClock's, stays in force.
    if (m_opt.own_clock) EngMainSetClockHook(nullptr);
}

// Takes ownership of the server and clients passed in and frees those they replace; a null entry
// empties its place. With keep_state the table's stage is kept and the score checks go on from the
// game's present totals.
void GameHarness::Adopt(GameServer* server, GameClient* clients[5], bool keep_state) {
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep its
    // address, so a server or client handed in again is left alone.
    if (m_server.get() != server) m_server.reset(server);
    for (int s = 0; s < 5; s++) {
        if (m_clients[s].get() != clients[s]) m_clients[s].reset(clients[s]);
    }
    if (!keep_state) m_state = 0;
    if (!m_server) return;
    const GameServerVars* v = m_server->GetVars();
    m_last_main_state = v->main_state;
    // A server taken over mid-game: the checks count on from the game as it stands.
    if (keep_state) {
        // CheckHandScore adds each hand to these counts. Taken over after 3 hands with a total of
        // 40, a seat that scores 5 must show hand 4 and a total of 45.
        m_hands = v->hands_played;
        for (int seat = 0; seat < v->num_players && seat < 5; seat++) m_totals[seat] = v->players[seat].total;
    }
}

// One frame for a test that drives the machines itself. Unlike Run it does not move the clock, and
// it works with a server, with clients alone, or with some seats empty.
void GameHarness::Step() {
    if (m_server) {
        m_server->Tick();
        CheckServerState("tick");
    }
    for (auto& c : m_clients) {
        if (c) c->Tick();
    }
    // A machine without the server follows the state its seat's client was sent.
    const GameServerVars* v = TableVars();
    if (!m_server && m_state == 0 && v && v->setup == 1) m_state = TABLE_CLIENT_WAITING_TO_DEAL;
    TableTick();
}

// Builds the piles as this table shows them, which may differ from the server's state: the dealt
// hands less the cards played, the tricks won and the card in front of each seat. Without a state
// the view stays all zero.
void GameHarness::TableView(GsTableView* view) const {
    memset(view, 0, sizeof(*view));
    const GameServerVars* v = TableVars();
    if (!v) return;
    if (m_state < TABLE_CLIENT_PASSING) {
        // Nothing dealt on this table yet: the deck waits.
        memcpy(view->deck, v->deck, sizeof(view->deck));
        view->deck_num = v->deck_num;
        return;
    }
    view->dealt = 1;
    const int np = v->num_players < GS_MAX_PLAYERS ? v->num_players : GS_MAX_PLAYERS;
    const bool playing = v->main_state == GS_STATE_PLAYING && v->play_setup == 1;
    for (int s = 0; s < np; s++) {
        GsPileVars* p = &view->piles[s];
        // A copy, so that taking cards out for the view leaves the table's own hand as it is.
        std::vector<CardBasic> hand = m_seats[s].hand;
        auto take = [&hand](const CardBasic& c) {
            hand.erase(std::remove_if(hand.begin(), hand.end(),
                                      [&](const CardBasic& x) { return x.suit == c.suit && x.rank == c.rank; }),
                       hand.end());
        };
        if (playing) {
            for (int t = 0; t < v->play.num_logged && t < GS_MAX_TRICKS; t++) {
                const GsTrickLog* log = &v->play.log[t];
                // PlayingTick removes the cards this machine plays, but those of a seat played
                // elsewhere are still in its hand here, so the log takes them out. Taking a card
                // already gone does nothing.
                take(log->cards[s]);
                // The winner's place is part of the loop's condition: the seat that won gets one
                // card from every player, and for the other seats the loop does not start.
                for (int w = 0; w < np && log->winner == s; w++) p->win[p->win_num++] = log->cards[w];
            }
            if (v->play.players[s].played) {
                take(v->play.players[s].card);
                p->play[0] = v->play.players[s].card;
                p->play_num = 1;
            } else if (m_seats[s].played_round == v->play.round) {
                // Sent, but the host went before its state showed it: the card lies on the table, as the game's
                // table shows a card it played.
                p->play[0] = m_seats[s].played_card;
                p->play_num = 1;
            }
        }
        for (size_t i = 0; i < hand.size() && i < GS_MAX_HAND; i++) p->hand[p->hand_num++] = hand[i];
        if (m_state == TABLE_CLIENT_PASSING) view->chosen[s] = v->pass[s];
    }
}

bool GameHarness::TakeOverSeat(int seat) {
    return m_server && m_server->TakeOverFromDisconnectedPlayer((EngInt8)seat);
}

// Plays one game from setup to game over and returns true when no check failed. Shuffles, choices
// and the deal all come from the one seed, which Problem writes into its texts, so a failed game
// can be played again.
bool GameHarness::Run() {
    srand(m_opt.seed);
    const int np = m_opt.num_players;
    m_server.reset(new GameServer(&m_rules, &m_link));
    m_server->SetDealSeed(1, m_opt.seed * 7919u);
    if (!m_server->Setup((EngInt8)np, 0)) return Problem("setup");
    for (int s = 0; s < np; s++) {
        m_clients[s].reset(new GameClient(&m_rules, "Harness", &m_link, (EngInt8)s));
        if (!m_server->SetupPlayer((EngInt8)s, 0, s == 0 ? "Host" : nullptr, (EngUInt16)s, 0)) return Problem("seat");
    }
    if (m_opt.set_styles) {
        // Must come before NewGame, so that the first hand is already played with these styles.
        for (int s = 0; s < np; s++) memcpy(m_server->GetVarsForTest()->players[s].styles, m_opt.styles[s], 5);
    }
    m_state = 0;
    if (!m_server->NewGame()) return Problem("new game");
    // Noted before the first check, which would otherwise compare with a stale state and report a
    // move that did not happen.
    m_last_main_state = m_server->GetVars()->main_state;
    for (int s = 0; s < np; s++) m_clients[s]->Setup();
    for (m_frames = 0; m_frames < m_opt.max_frames; m_frames++) {
        // The time moves first and the engine takes it over, so server, clients and table all see
        // the same moment within a frame.
        s_now += m_opt.frame_seconds;
        EngMainUpdateCurrentTime();
        m_server->Tick();
        CheckServerState("tick");
        for (int s = 0; s < np; s++) m_clients[s]->Tick();
        TableTick();
        if (m_state == TABLE_CLIENT_GAME_OVER) break;
    }
    if (m_state != TABLE_CLIENT_GAME_OVER) return Problem("no game over after " + std::to_string(m_frames) + " frames");
    CheckGameOver();
    return m_problems.empty();
}

const AiPlayer* GameHarness::AiPlayerCB(void* ctx, int seat, const GameServerVars* vars) {
    GameHarness* h = (GameHarness*)ctx;
    // The seat's vars name one of the five computer persons in the settings; an index outside 0 to
    // 4 gives no player.
    const int slot = vars->players[seat].comp_index;
    if (slot < 0 || slot > 4) return nullptr;
    return PlayersGetAiPlayer(h->m_players.comp_persons[slot]);
}

void GameHarness::ReadyToStartDealingCB(void* ctx) {
    GameHarness* h = (GameHarness*)ctx;
    // Compares by the order of the stages: a table at the deal or past it ignores the call, so a
    // late one cannot undo a hand under way. From playing it is accepted, since the next deal
    // follows there.
    if (h->m_state >= TABLE_CLIENT_DEALING && h->m_state != TABLE_CLIENT_PLAYING) return;
    h->m_state = TABLE_CLIENT_WAITING_TO_DEAL;
}

GameClient* GameHarness::GetGameClientCB(void* ctx, int seat) {
    GameHarness* h = (GameHarness*)ctx;
    // The server asks for a client when it has something for it, so checking here also catches a
    // bad state in the middle of a tick. The result is null for a seat without a client.
    h->CheckServerState("server message");
    return h->m_clients[seat].get();
}

char GameHarness::ClientToServerCB(void* ctx, int seat, int id, const void* data, int size) {
    GameHarness* h = (GameHarness*)ctx;
    // The mask keeps the index within 0 to 31, so ids 32 apart share a count: 33 counts with 1.
    h->m_client_msgs[id & 31]++;
    // Loses one chosen message. With drop_nth 2 the first of that id arrives, the second vanishes
    // and the third arrives again. The sender is told 1, as if it had gone through, so recovery
    // depends on the reminders.
    if (id == h->m_opt.drop_id && h->m_client_msgs[id & 31] == h->m_opt.drop_nth) {
        h->m_dropped++;
        return 1;
    }
    // On a machine without the server the message goes out through the test's to_server, or fails
    // with 0 when none is set.
    if (!h->m_server) return h->m_opt.to_server ? h->m_opt.to_server(seat, id, data, size) : 0;
    const char r = h->m_server->IncomingMessageFromGameClient(seat, id, data, size);
    h->CheckServerState("client message");
    return r;
}

// Brings the table into line with a state received whole: first the hands, passes and plays, then
// the stage. It must cope with a state that is behind the table as well as ahead of it.
char GameHarness::UpdateStateCB(void* ctx, char) {
    GameHarness* h = (GameHarness*)ctx;
    const GameServerVars* v = h->TableVars();
    const int s = v->main_state;
    // A table past this hand's pass, no trick of it taken yet, that gets a state still in the pass (a new host's,
    // rebuilt without a pass it never heard) goes back to the pass, as the table does.
    bool trick_taken = false;
    // Rounds count from 0, so a seat whose last card went to round 1 or later shows that the first
    // trick is over. A card sent in round 0 does not stop a return to the pass.
    for (const SeatTable& t : h->m_seats) trick_taken = trick_taken || t.played_round > 0;
    const bool back_to_pass = s == GS_STATE_PASSING && !trick_taken &&
                              (h->m_state == TABLE_CLIENT_WAITING_TO_PLAY || h->m_state == TABLE_CLIENT_PLAYING);
    // A whole state mid-hand: the table takes every hand from it, as the table controller rebuilds its groups; a
    // pass the state does not hold whole is sent again, a card it does not show played is played again.
    if (s == GS_STATE_PASSING || s == GS_STATE_PLAYING) {
        for (int seat = 0; seat < h->m_opt.num_players; seat++) {
            SeatTable& t = h->m_seats[seat];
            t.hand.assign(v->piles[seat].hand, v->piles[seat].hand + v->piles[seat].hand_num);
            if (s == GS_STATE_PASSING) {
                const GsPassVars& pass = v->pass[seat];
                // A whole pass in the state replaces the table's choice; a partial one leaves the
                // choice alone. With 3 cards to pass and 2 in the state, pass_sent falls to 0 and
                // the same 3 cards are sent again.
                if (pass.num_chosen == v->cards_to_pass) t.chosen.assign(pass.cards, pass.cards + pass.num_chosen);
                // The hand may have changed with the state, so a choice that no longer fits it is
                // dropped and PassingTick picks a new one.
                if (!IsPassFromHand(t.hand, t.chosen, v->cards_to_pass)) t.chosen.clear();
                t.pass_sent = pass.num_chosen == v->cards_to_pass ? pass.num_chosen : 0;
            } else if (!v->play.players[seat].played) {
                // Makes PlayingTick play for this seat again even if it had already sent a card
                // this round.
                t.played_round = -1;
            }
        }
    }
    // Then it goes on to the stage of the state, as the table does.
    const int was = h->m_state;
    // Just the moves listed here change the stage; with other pairs the table stays where it is,
    // having taken the new hands. A table still waiting to deal may go straight to playing, since
    // its hands were filled above.
    if (back_to_pass) {
        h->m_state = TABLE_CLIENT_PASSING;
        for (SeatTable& t : h->m_seats) t.played_round = -1;
    } else if ((was == TABLE_CLIENT_WAITING_TO_DEAL && s == GS_STATE_PASSING) ||
        (was == TABLE_CLIENT_PASSING && s == GS_STATE_DEALING)) {
        h->m_state = s == GS_STATE_PASSING ? TABLE_CLIENT_PASSING : TABLE_CLIENT_WAITING_TO_DEAL;
    } else if (was >= TABLE_CLIENT_WAITING_TO_DEAL && was <= TABLE_CLIENT_WAITING_TO_PLAY && s == GS_STATE_PLAYING &&
               v->play_setup == 1) {
        h->m_state = TABLE_CLIENT_PLAYING;
    } else if (was == TABLE_CLIENT_PLAYING && s == GS_STATE_DEALING) {
        h->m_state = TABLE_CLIENT_WAITING_TO_DEAL;
        for (SeatTable& t : h->m_seats) t = SeatTable();
    }
    return 1;
}

void GameHarness::NeedCardsPassedCB(void* ctx, const GsMsgNeedCardsPassed* msg) {
    GameHarness* h = (GameHarness*)ctx;
    h->m_server_msgs[GS_MSG_NEED_CARDS_PASSED]++;
    SeatTable& t = h->m_seats[msg->player];
    // The hand comes anew from the request, while the choice in t.chosen is kept, so PassingTick
    // sends the same cards again from the first one.
    t.hand.assign(msg->hand, msg->hand + msg->hand_num);
    t.pass_sent = 0;
}

void GameHarness::NeedCardPlayedCB(void* ctx, const GsMsgNeedCardPlayed* msg) {
    GameHarness* h = (GameHarness*)ctx;
    h->m_server_msgs[GS_MSG_NEED_CARD_PLAYED]++;
    SeatTable& t = h->m_seats[msg->player];
    t.hand.assign(msg->hand, msg->hand + msg->hand_num);
    // Forgets the card sent before, so the seat answers the request even within the same round.
    t.played_round = -1;
}

// Always returns false, so a caller can report and fail in one statement. The limit of 20 keeps a
// fault that repeats every frame from filling the list.
bool GameHarness::Problem(const std::string& what) {
    if (m_problems.size() < 20) {
        m_problems.push_back("seed " + std::to_string(m_opt.seed) + ", frame " + std::to_string(m_frames) + ": " +
                             what);
    }
    return false;
}

void GameHarness::DealHands() {
    const GameServerVars* v = TableVars();
    const int n = v->num_players, c = v->cards_per_hand;
    for (int s = 0; s < n; s++) {
        SeatTable& t = m_seats[s];
        // Clears what the last hand left, such as the chosen pass and the last round played,
        // before the new cards come in.
        t = SeatTable();
        // A full deck means the state was taken before the deal, so the table deals it itself;
        // otherwise the hands are already in the piles and are copied.
        if (v->deck_num == c * n) {
            for (int j = 0; j < c * n; j++) {
                // Deals from the deck's end, starting left of the dealer. With 4 players, 13 cards
                // and dealer 0, deck[51] goes to seat 1, deck[48] to seat 0 and deck[47] to seat 1
                // again.
                if ((v->dealer + 1 + j) % n == s) t.hand.push_back(v->deck[c * n - 1 - j]);
            }
        } else {
            t.hand.assign(v->piles[s].hand, v->piles[s].hand + v->piles[s].hand_num);
        }
    }
}

void GameHarness::TableTick() {
    const GameServerVars* v = TableVars();
    if (!v || v->setup != 1) return;
    const int np = m_opt.num_players;
    const int s = v->main_state;
    switch (m_state) {
        case TABLE_CLIENT_WAITING_TO_DEAL: {
            // The state may have moved on before this table dealt: to the pass, or in a hand
            // without one to the first round of play. In a later round it is too late to deal.
            const bool may_deal = s == GS_STATE_DEALING || s == GS_STATE_PASSING ||
                                  (v->pass_code == GS_PASS_NONE && s == GS_STATE_PLAYING && v->play.round == 0);
            if (!may_deal) {
                // A machine on its own clock has its clients ask again for the new deal's state while the server's
                // last one, sent right after the hand's end, was taken as too recent; on the harness's clock the
                // server's own reminder comes soon enough.
                if (!m_opt.own_clock) {
                    for (auto& c : m_clients) {
                        if (c) c->IsReadyForDealing();
                    }
                    // A host that took the server over after a hand's end starts the next hand, as the table does.
                    if (m_server && s == GS_STATE_HAND_OVER) m_server->ReadyToStartNextNewHand(0);
                }
                return;
            }
            for (int seat = 0; seat < np; seat++) {
                // One client that is not ready holds up the whole table; all are asked again in
                // the next frame.
                if (m_clients[seat] && !m_clients[seat]->IsReadyForDealing()) return;
            }
            DealHands();
            // Hands and stage are in place before the clients are told, so a message set off by
            // DealingDone finds the table already passing.
            m_state = TABLE_CLIENT_PASSING;
            for (int seat = 0; seat < np; seat++) {
                if (m_clients[seat]) m_clients[seat]->DealingDone();
            }
            return;
        }
        case TABLE_CLIENT_PASSING:
            PassingTick();
            return;
        case TABLE_CLIENT_WAITING_TO_PLAY:
            if (v->play_setup == 1 && s == GS_STATE_PLAYING) m_state = TABLE_CLIENT_PLAYING;
            return;
        case TABLE_CLIENT_PLAYING:
            PlayingTick();
            return;
        default:
            return;
    }
}

// Runs once a frame while the table passes. Each seat here sends its cards bit by bit, and the
// cards change hands when the state shows a whole pass for every seat, those at other machines
// included.
void GameHarness::PassingTick() {
    const GameServerVars* v = TableVars();
    const int np = m_opt.num_players;
    if (m_server && !m_server->IsReadyForPassing(nullptr)) return;
    if (v->main_state != GS_STATE_PASSING && v->main_state != GS_STATE_PLAYING) return;
    if (v->pass_code == GS_PASS_NONE) {
        m_state = TABLE_CLIENT_WAITING_TO_PLAY;
        return;
    }
    bool all_known = true;
    for (int seat = 0; seat < np; seat++) {
        SeatTable& t = m_seats[seat];
        // A seat played at another machine passes there.
        if (!m_clients[seat]) {
            if (v->pass[seat].num_chosen < v->cards_to_pass) all_known = false;
            continue;
        }
        if (t.chosen.empty()) {
            if (HarnessPlayer* player = m_opt.players[seat]) {
                // A wrong choice is reported and cleared, so the player is asked again in the next
                // frame and no bad pass is sent.
                if (!player->ChoosePass(*this, seat, &t.chosen) || !IsPassFromHand(t.hand, t.chosen, v->cards_to_pass)) {
                    Problem("seat " + std::to_string(seat) + " chose no pass from its hand");
                    t.chosen.clear();
                    return;
                }
            } else {
                // Shuffles a copy, so the hand keeps its order, and takes the first cards from it.
                std::vector<CardBasic> pool = t.hand;
                std::shuffle(pool.begin(), pool.end(), m_rng);
                t.chosen.assign(pool.begin(), pool.begin() + v->cards_to_pass);
            }
        }
        // One more card a frame, as a person picks them.
        if (t.pass_sent < v->cards_to_pass) {
            // Each message holds all the cards picked so far, not just the new one: a pass of 3
            // goes out as messages of 1, 2 and 3 cards over three frames.
            t.pass_sent++;
            GsMsgClientsCardsToPass msg;
            memset(&msg, 0, sizeof(msg));
            msg.player = (EngInt8)seat;
            msg.num = (EngInt8)t.pass_sent;
            for (int i = 0; i < t.pass_sent; i++) msg.cards[i] = t.chosen[i];
            m_clients[seat]->SendMessageToGameServer(GS_MSG_CLIENT_CARDS_TO_PASS, &msg, sizeof(msg));
        }
        // Goes by the state and not by what was sent, so a message that got lost keeps the table
        // waiting.
        if (v->pass[seat].num_chosen < v->cards_to_pass) all_known = false;
    }
    if (!all_known) return;
    // Moves the cards that the state names. Seats can be done one after another because every card
    // exists once: one just received cannot be among those the receiver gives away.
    for (int seat = 0; seat < np; seat++) {
        for (int i = 0; i < v->cards_to_pass; i++) {
            const CardBasic c = v->pass[seat].cards[i];
            std::vector<CardBasic>& from = m_seats[seat].hand;
            from.erase(std::remove_if(from.begin(), from.end(),
                                      [&](const CardBasic& x) { return x.suit == c.suit && x.rank == c.rank; }),
                       from.end());
            m_seats[v->pass[seat].to_player].hand.push_back(c);
        }
    }
    m_state = TABLE_CLIENT_WAITING_TO_PLAY;
}

// Does at most one thing a frame: ends the hand, answers the moon question, claims the remaining
// tricks or plays one card for the seat whose turn it is.
void GameHarness::PlayingTick() {
    const GameServerVars* v = TableVars();
    const int np = m_opt.num_players;
    if (v->main_state == GS_STATE_HAND_OVER || v->main_state == GS_STATE_GAME_OVER) {
        if (v->game_over) {
            m_state = TABLE_CLIENT_GAME_OVER;
            return;
        }
        // The host asks the server each frame until it agrees to a new hand; a machine without the
        // server just waits for the next deal's state.
        if (!m_server || m_server->ReadyToStartNextNewHand(0)) {
            m_state = TABLE_CLIENT_WAITING_TO_DEAL;
            for (SeatTable& t : m_seats) t = SeatTable();
        }
        return;
    }
    const GameServerPlayingVars* play = &v->play;
    if (play->waiting_shoot) {
        // The field holds the seat plus one, with 0 for no question: 3 means seat 2.
        const int shooter = play->waiting_shoot - 1;
        SeatTable& t = m_seats[shooter];
        if (!t.shoot_sent && m_clients[shooter]) {
            // Asks once; a new request from the server clears the mark and brings another answer.
            t.shoot_sent = 1;
            const int choice = m_opt.players[shooter] ? m_opt.players[shooter]->ChooseShoot(*this, shooter) : (int)(m_rng() & 1);
            if (choice != 0 && choice != 1) Problem("moon choice " + std::to_string(choice));
            GsMsgClientShootType msg = {play->round, (EngInt8)shooter, (EngInt8)choice};
            m_clients[shooter]->SendMessageToGameServer(GS_MSG_CLIENT_SHOOT_TYPE, &msg, sizeof(msg));
        }
        return;
    }
    const int cur = play->cur_player;
    // Nothing to do when no valid seat is to play, when all rounds are done, or when the seat is
    // played at another machine.
    if (cur < 0 || cur >= np || play->round >= v->cards_per_hand || !m_clients[cur]) return;
    SeatTable& t = m_seats[cur];
    bool any_down = false;
    for (int seat = 0; seat < np; seat++) any_down = any_down || play->players[seat].played;
    // A claim is made between tricks: the leader is to play, no card is down and the state allows
    // it. After sending it the seat plays no card and waits for the server's answer.
    if (m_opt.claim_when_possible && cur == play->leader && !any_down && play->players[cur].may_claim == 1) {
        if (!t.claim_sent) {
            t.claim_sent = 1;
            m_claims++;
            m_clients[cur]->SendMessageToGameServer(GS_MSG_CLIENT_TOOK_ALL_TRICKS, nullptr, 0);
        }
        return;
    }
    // The first test covers a card that was sent but is not yet in the state, which would
    // otherwise be played twice.
    if (t.played_round == play->round || play->players[cur].played) return;
    // Must come before the card leaves the table's hand below, while both sides should still hold
    // the same cards.
    if (m_server) CheckSameHand(cur);
    // The client's check and the server's check must agree on every card of the hand.
    std::vector<CardBasic> legal;
    for (const CardBasic& c : t.hand) {
        const char by_client = m_clients[cur]->CanPlayCard(t.hand.data(), (int)t.hand.size(), &c, nullptr);
        // Without a server here the client's answer stands for both, so the comparison cannot
        // fail.
        const char by_server = m_server ? m_server->IsCardLegalForPlayer(cur, &c, nullptr) : by_client;
        m_cards_checked++;
        if (by_client != by_server) {
            Problem(std::string("client and server disagree on ") + CardsGetCardBasicAsString(&c));
        }
        if (by_client) legal.push_back(c);
    }
    if (legal.empty()) {
        Problem("no legal card for seat " + std::to_string(cur));
        return;
    }
    // Drawn even when a HarnessPlayer decides, so the random sequence moves on alike either way
    // and the card has a legal value beforehand.
    CardBasic card = legal[m_rng() % legal.size()];
    if (HarnessPlayer* player = m_opt.players[cur]) {
        if (!player->ChoosePlay(*this, cur, legal, &card) || !Holds(legal, card)) {
            Problem("seat " + std::to_string(cur) + " chose a card that is not legal");
            card = legal[0];
        }
    }
    // The card is known to be in the hand, because legal was filled from it and the choice was
    // checked against legal; erasing the end iterator would be undefined.
    t.hand.erase(std::find_if(t.hand.begin(), t.hand.end(),
                              [&](const CardBasic& x) { return x.suit == card.suit && x.rank == card.rank; }));
    // Noted before the message goes out: the server may answer with callbacks that change this
    // seat before the send returns, and writing afterwards would overwrite them.
    t.played_round = play->round;
    t.played_card = card;
    GsMsgClientPlayCard msg = {play->round, (EngInt8)cur, card};
    m_clients[cur]->SendMessageToGameServer(GS_MSG_CLIENT_PLAY_CARD, &msg, sizeof(msg));
}

bool GameHarness::Holds(const std::vector<CardBasic>& cards, const CardBasic& c) {
    return std::any_of(cards.begin(), cards.end(), [&](const CardBasic& x) { return x.suit == c.suit && x.rank == c.rank; });
}

bool GameHarness::IsPassFromHand(const std::vector<CardBasic>& hand, const std::vector<CardBasic>& chosen, int num) {
    if ((int)chosen.size() != num) return false;
    for (size_t i = 0; i < chosen.size(); i++) {
        // Each card must be in the hand and not among those before it in the choice, so the same
        // card named twice is refused at its second place.
        if (!Holds(hand, chosen[i]) || Holds(std::vector<CardBasic>(chosen.begin(), chosen.begin() + i), chosen[i])) return false;
    }
    return true;
}

void GameHarness::CheckSameHand(int seat) {
    const GsPileVars* pile = &m_server->GetVars()->piles[seat];
    std::vector<int> a, b;
    // Gives each card its own number, since ranks stay below 15: suit 1, rank 2 is 17. Both lists
    // are sorted because the order of cards in a hand may differ.
    for (const CardBasic& c : m_seats[seat].hand) a.push_back(c.suit * 15 + c.rank);
    for (int i = 0; i < pile->hand_num; i++) b.push_back(pile->hand[i].suit * 15 + pile->hand[i].rank);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) Problem("table and server hands differ for seat " + std::to_string(seat));
}

// Checks the state after each tick and message: it must pass the game's own check, hold every card
// exactly once and have moved along an allowed path. Before the first deal there are no cards to
// count.
void GameHarness::CheckServerState(const char* when) {
    if (!m_server) return;
    const GameServerVars* v = m_server->GetVars();
    if (v->main_state < GS_STATE_DEALING) return;
    if (!GameServerVarsCheck(v, &m_rules, "harness")) Problem(std::string("server state refused by its check after ") + when);
    const int np = v->num_players;
    int seen[4][15] = {};
    int total = 0;
    auto count = [&](const CardBasic* cards, int num) {
        for (int i = 0; i < num; i++) {
            // The mask and the remainder keep a bad card inside the table; it is then counted in a
            // wrong place and shows up as a wrong count below.
            seen[cards[i].suit & 3][cards[i].rank % 15]++;
            total++;
        }
    };
    count(v->deck, v->deck_num);
    for (int s = 0; s < np; s++) {
        count(v->piles[s].hand, v->piles[s].hand_num);
        count(v->piles[s].pass, v->piles[s].pass_num);
        count(v->piles[s].play, v->piles[s].play_num);
        count(v->piles[s].win, v->piles[s].win_num);
    }
    // Three players leave out one card, suit 2 rank 2, so that 51 cards make 17 each.
    const int expected = np == 3 ? 51 : 52;
    if (total != expected) Problem(std::string("cards not conserved after ") + when + ": " + std::to_string(total));
    for (int suit = 0; suit < 4; suit++) {
        for (int rank = 2; rank <= 14; rank++) {
            const int want = (np == 3 && suit == 2 && rank == 2) ? 0 : 1;
            if (seen[suit][rank] != want) Problem(std::string("card count wrong after ") + when);
        }
    }
    const int state = v->main_state;
    // Acts on a change alone, so each hand is scored once however often the state is checked. A
    // step skipped between two checks is reported as well.
    if (state != m_last_main_state) {
        const int from = m_last_main_state;
        const bool allowed = (from == 0 && state == 1) || (from == 1 && state == 2) || (from == 2 && state == 3) || (from == 3 && state == 4) ||
                             (from == 3 && state == 5) || (from == 4 && state == 1);
        if (!allowed) Problem("main state moved from " + std::to_string(from) + " to " + std::to_string(state));
        m_last_main_state = state;
        if (state == GS_STATE_HAND_OVER || state == GS_STATE_GAME_OVER) {
            CheckHandScore();
            if (m_hand_done) m_hand_done(v);
        }
    }
}

// Works out the hand's scores again from the trick log and the rules, then compares them with what
// the server stored. It must run once for each hand, since it adds to m_hands and m_totals.
void GameHarness::CheckHandScore() {
    const GameServerVars* v = m_server->GetVars();
    const GameRules* rules = &m_rules;
    const int np = v->num_players;
    m_hands++;
    std::vector<std::vector<CardBasic>> won(np);
    int logged = 0;
    for (int t = 0; t < v->play.num_logged; t++) {
        const GsTrickLog* log = &v->play.log[t];
        for (int s = 0; s < np; s++) won[log->winner].push_back(log->cards[s]);
        logged += np;
    }
    // A hand may end before all cards are played. The leftover cards then lie in the win piles
    // without being in the log, and none of them may have a value.
    if (logged != (np == 3 ? 51 : 52)) {
        m_early_ends++;
        // Cards left when no point card remained: none of them may count.
        for (int s = 0; s < np; s++) {
            for (int i = 0; i < v->piles[s].win_num; i++) {
                const CardBasic* c = &v->piles[s].win[i];
                const bool in_log = std::any_of(won[s].begin(), won[s].end(), [&](const CardBasic& x) {
                    return x.suit == c->suit && x.rank == c->rank;
                });
                if (!in_log && RulesCardScoreValue(rules, c) != 0) Problem("an unlogged card counts");
            }
        }
    }
    for (int s = 0; s < np; s++) {
        if ((int)won[s].size() > v->piles[s].win_num) Problem("the log gives more cards than the win pile holds");
    }
    int positive = 0, shooter = -1;
    for (int s = 0; s < np; s++) {
        for (const CardBasic& c : won[s]) {
            // Counts the seats that won at least one card worth more than 0. Exactly one such seat
            // means a moon; bonus cards with a negative value do not spoil it.
            if (RulesCardScoreValue(rules, &c) > 0) {
                positive++;
                shooter = s;
                break;
            }
        }
    }
    std::vector<int> score(np, 0);
    if (positive != 1) {
        for (int s = 0; s < np; s++) {
            for (const CardBasic& c : won[s]) score[s] += RulesCardScoreValue(rules, &c);
        }
    } else {
        m_moons++;
        int type = rules->shoot_scoring;
        // When the rules leave the choice to the shooter, the type stored with the shooter's play
        // decides.
        if (type == RULES_SHOOT_ASK) type = v->play.players[shooter].shoot_type;
        int sum = 0;
        for (const CardBasic& c : won[shooter]) {
            // Bonus cards stay out of the moon's sum and are added below to whoever won them.
            if (!RulesIsBonusCard(rules, &c)) sum += RulesCardScoreValue(rules, &c);
        }
        for (int s = 0; s < np; s++) {
            // With a sum of 26, the old moon gives each other seat 26 and the shooter none; the
            // other kind takes 26 from the shooter and leaves the rest alone.
            if (type == RULES_SHOOT_OLD_MOON && s != shooter) score[s] += sum;
            if (type != RULES_SHOOT_OLD_MOON && s == shooter) score[s] -= sum;
            for (const CardBasic& c : won[s]) {
                if (RulesIsBonusCard(rules, &c)) score[s] += RULES_BONUS_CARD_VALUE;
            }
        }
        if (sum != RulesBurnScoreAmount(rules)) Problem("a moon without every point card");
    }
    // The latest hand is the last entry. The history stops growing at 50, so after hand 51 it is
    // still found at index 49.
    const int h = v->history_num - 1;
    bool over = false;
    int lowest = 1 << 30, highest = -(1 << 30);
    for (int s = 0; s < np; s++) {
        m_totals[s] += score[s];
        if (v->players[s].hand_scores[h] != score[s]) Problem("hand score differs from the trick log");
        if (v->players[s].total != m_totals[s]) Problem("total differs from the recomputation");
        // One seat reaching the game's length is enough to end the game for all.
        over = over || m_totals[s] >= RulesGameLength(rules);
        lowest = std::min(lowest, m_totals[s]);
        highest = std::max(highest, m_totals[s]);
    }
    if (v->hands_played != m_hands) Problem("hands played");
    if (v->history_num != std::min(m_hands, 50)) Problem("history count");
    if (over != (v->main_state == GS_STATE_GAME_OVER)) Problem("game over at the wrong time");
    if (over) {
        int winners = 0, losers = 0;
        for (int s = 0; s < np; s++) {
            // Ties share the place: totals of 100, 40, 40 and 75 must give two winners and one
            // loser.
            winners += m_totals[s] == lowest;
            losers += m_totals[s] == highest;
        }
        if (winners != v->num_winners || losers != v->num_losers) Problem("winners or losers");
        for (int i = 0; i < v->num_winners; i++) {
            if (m_totals[v->winners[i]] != lowest) Problem("a winner without the lowest total");
        }
    }
}

void GameHarness::CheckGameOver() {
    const GameServerVars* v = m_server->GetVars();
    if (v->main_state != GS_STATE_GAME_OVER || !v->game_over) Problem("server not at game over");
    // The end must be told exactly once; both silence and a repeat are problems.
    if (m_game_over_told != 1) Problem("the table was told of the game's end " + std::to_string(m_game_over_told));
    for (int s = 0; s < m_opt.num_players; s++) {
        // Needs a client at every seat, as Run sets them up, and shows that the final scores
        // reached each of them.
        if (m_clients[s]->GetVars()->players[s].total != v->players[s].total) Problem("a client's total differs");
    }
}

// Keeps the state as it is at the moment of the choice, then passes the first cards of the hand,
// so the same deal gives the same pass. It needs a game with its server here.
bool StateRecorder::ChoosePass(GameHarness& game, int seat, std::vector<CardBasic>* out) {
    Record(game);
    const std::vector<CardBasic>& hand = game.TableHand(seat);
    const size_t n = (size_t)game.Server()->GetVars()->cards_to_pass;
    if (hand.size() < n) return false;
    out->assign(hand.begin(), hand.begin() + (long)n);
    return true;
}

// Takes the first legal card, with no chance involved; PlayingTick calls this with at least one
// card in legal.
bool StateRecorder::ChoosePlay(GameHarness& game, int, const std::vector<CardBasic>& legal, CardBasic* out) {
    Record(game);
    *out = legal.front();
    return true;
}

int StateRecorder::ChooseShoot(GameHarness& game, int) {
    Record(game);
    return 1;
}

void StateRecorder::Record(GameHarness& game) {
    // Stores a full copy, because the server goes on changing its own state as the game is played.
    states.push_back(*game.Server()->GetVars());
}
