// GameClient.cpp: one seat's view of the game: taking the server's messages, its requests and its queue.
#include "GameClient.h"

#include <cstdio>
#include <cstring>

#include "CardsBasic.h"
#include "EngDebug.h"
#include "EngLinkedList.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "GameServer.h"
#include "Rules.h"

namespace {

// Keeps one seat's copy of the server's game state and brings it up to date from server messages.
// Messages enter through IncomingMessageFromGameServer, which handles them at once or, while
// earlier ones wait, appends them to a queue that Tick empties one message per call. Whole states
// pass ReceivedStateOk before they replace m_vars; smaller messages patch parts of it. Writes to
// m_vars from messages happen under m_lock. Setup or JustTakenOverMpPlayer must run before Tick
// does anything, and m_vars.setup stays other than 1 from each request for a state until one is
// accepted.
const double kRecentStateSeconds = 4.0;
// How long Tick waits after the last send before it asks again for a state that has not arrived.
const double kRetrySeconds = 4.0;
// Least time since the last send before a client still showing a finished hand asks for the new
// deal, so that repeated polling does not flood the server.
const double kWaitingForDealSeconds = 2.0;
const int kMaxQueue = 100;
// A queue element is the message id in byte 0, the payload length as a 32-bit integer at byte 4,
// then the payload from byte 8. AddMessageToQueue and TakeMessageOffQueue must agree on this
// layout.
const int kQueueHeader = 8;
// A state that never lists this seat is tried this many times from the queue before it is dropped.
const int kMaxStateRequeues = 300;

}  // namespace

// The table link and the rules are used for the whole life of the client and are not freed by it,
// so they must outlive it. Zeroing m_vars leaves num_players at 0, which makes CheckTrickSeats
// refuse every seat until a first state arrives. The log name is only the seat, such as "C2",
// until a state supplies the player's name.
GameClient::GameClient(const GameRules* rules, const char* game_name, const GameTableLink* table, EngInt8 seat)
    : m_rules(rules),
      m_game_name(game_name),
      m_table(table),
      m_seat(seat),
      m_setup(0),
      m_lock(new EngMutex(GS_LOCK_SECONDS)),
      m_queue(new EngLinkedList()),
      m_update_soon(0),
      m_update_reason(0),
      m_last_send(0),
      m_last_received(0),
      m_state_requeues(0) {
    DebugAssertAlt(rules != nullptr, __PRETTY_FUNCTION__, "No rules");
    DebugAssertAlt(table != nullptr, __PRETTY_FUNCTION__, "No Davave");
    DebugAssertAlt(seat >= 0 && seat < GS_MAX_PLAYERS, __PRETTY_FUNCTION__, "Bad client num.");
    memset(&m_vars, 0, sizeof(m_vars));
    snprintf(m_log_name, sizeof(m_log_name), "C%d", seat);
}

// The elements are released before the list that holds them. Messages still waiting are dropped
// unprocessed.
GameClient::~GameClient() {
    m_queue->ReleaseAll();
    delete m_queue;
    delete m_lock;
}

const char* GameClient::GetMessageID(int id) {
    return GameServer_GetMessageID(id);
}

// A table without the callback gives -1, which matches no seat: no client then counts as the local
// one and the table's state callbacks are not run.
int GameClient::LocalSeat() const {
    return m_table->get_local_player_number ? m_table->get_local_player_number(m_table->context) : -1;
}

// Callers compare the result with < and > as well as ==, so the numeric order of the TABLE_CLIENT_
// values is part of the logic.
int GameClient::ClientState() const {
    return m_table->get_client_state ? m_table->get_client_state(m_table->context) : TABLE_CLIENT_UNSET;
}

int GameClient::GetQueueLength() const {
    return m_queue->GetNumElementsQuick();
}

// Clearing the setup mark does two things: it lets the answer through the recent-state test in
// IncomingMessageFromGameServer, and it makes Tick repeat the request until a state is accepted.
// It is cleared before the send because a server in the same process may answer within the call,
// and clearing afterwards would discard that answer.
void GameClient::RequestVars(EngInt8 reason) {
    m_vars.setup = 0;
    GsMsgClientClientNeedsServerVars msg = {reason};
    SendMessageToGameServer(GS_MSG_CLIENT_NEEDS_SERVER_VARS, &msg, sizeof(msg));
}

void GameClient::Setup() {
    DebugGameInfo(m_game_name, "%s> Setup.", m_log_name);
    m_setup = 1;
    if (m_vars.setup != 1) {
        RequestVars(GS_STATE_DEALING);
    }
    // Backdating by 3 seconds, after RequestVars has stamped the current time, makes the first
    // retry in Tick due about 1 second from now instead of 4. Done before the request, it would be
    // overwritten.
    m_last_send = eng_main_current_time - 3.0;
}

// Unlike Setup, this asks for a state even when one is already held, and passes its own reason to
// the server.
void GameClient::JustTakenOverMpPlayer() {
    DebugGameInfo(m_game_name, "%s> JustTakenOverMpPlayer.", m_log_name);
    m_setup = 1;
    RequestVars(GS_NEED_VARS_TAKEN_OVER);
    m_last_send = eng_main_current_time - 3.0;
}

// Uses the server object directly when the table has one, otherwise the table's network send. The
// send time is stamped first, even for a send that fails, so retries stay spaced out. With a
// direct server the result is 1 however the server treats the message; otherwise it is what the
// table's send returns.
char GameClient::SendMessageToGameServer(int id, const void* data, int size) {
    m_last_send = eng_main_current_time;
    GameServer* server = m_table->get_game_server ? m_table->get_game_server(m_table->context) : nullptr;
    if (server) {
        server->IncomingMessageFromGameClient(m_seat, id, data, size);
        return 1;
    }
    if (m_table->send_message_from_game_client_to_game_server) {
        return m_table->send_message_from_game_client_to_game_server(m_table->context, m_seat, id, data, size);
    }
    DebugGameError(m_game_name, __PRETTY_FUNCTION__, "%s> No way to the server for %s.", m_log_name,
                   GetMessageID(id));
    return 0;
}

char GameClient::DealingDone() {
    DebugGameInfo(m_game_name, "%s> Dealing done.", m_log_name);
    return SendMessageToGameServer(GS_MSG_CLIENT_DEALING_DONE, nullptr, 0);
}

// Polled for permission to deal. Before passing, the answer is yes once the queue is empty, so
// that waiting messages are applied first. When passing has already begun on the server, it is yes
// at once, as this client is behind. After a finished hand it is no, but the call may itself
// request the new state.
char GameClient::IsReadyForDealing() {
    if (m_vars.setup != 1) {
        return 0;
    }
    const int state = m_vars.main_state;
    if (state < GS_STATE_PASSING) {
        return m_queue->IsEmpty();
    }
    if (state == GS_STATE_HAND_OVER) {
        // RequestVars clears the setup mark, so later calls stop at the first test until the new
        // state is accepted; Tick does any repeating.
        if (eng_main_current_time - m_last_send >= kWaitingForDealSeconds) {
            DebugGameInfo(m_game_name, "%s> Requesting vars from server as waiting for deal.", m_log_name);
            RequestVars(GS_STATE_DEALING);
        }
        return 0;
    }
    if (state == GS_STATE_PASSING) {
        DebugGameNote(0, m_game_name, nullptr, "%s> Server is already passing.", m_log_name);
        return 1;
    }
    return 0;
}

// Only sets a flag; Tick sends the request once the queue is empty and a state is held. Several
// calls before that give one request, with the reason of the last call. With only_if_unset,
// nothing happens when a state is already held.
void GameClient::NeedToUpdateVarsFromServerSoon(EngInt8 reason, char only_if_unset) {
    if (only_if_unset && m_vars.setup == 1) {
        return;
    }
    m_update_soon = 1;
    m_update_reason = reason;
}

// A received state can mark another machine's person as local, so the types are rewritten for this
// table. If seat 2 is local here and seat 0 arrives as GS_PLAYER_LOCAL, seat 0 becomes remote and
// seat 2 local; other types are kept for the seats that are not local. It takes no lock itself:
// both callers already hold m_lock.
void GameClient::UpdatePlayerTypesInServerVars() {
    const int local = LocalSeat();
    for (int s = 0; s < m_vars.num_players && s < GS_MAX_PLAYERS; s++) {
        if (s == local) {
            m_vars.players[s].type = GS_PLAYER_LOCAL;
        } else if (m_vars.players[s].type == GS_PLAYER_LOCAL) {
            m_vars.players[s].type = GS_PLAYER_REMOTE;
        }
    }
}

// Packs the message into one block and appends it. The id is stored in a single byte, so it must
// fit in 0 to 255. An empty message is allowed with null data. Returns 0 when the queue is over
// its limit, the arguments are bad or memory runs out.
char GameClient::AddMessageToQueue(int id, const void* data, int size) {
    if (m_queue->GetNumElementsQuick() > kMaxQueue) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Messages queue too big.");
        return 0;
    }
    if (size < 0 || (size > 0 && !data)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    EngUInt8* element = (EngUInt8*)EngMalloc((size_t)(kQueueHeader + size), __PRETTY_FUNCTION__, 1);
    if (!element) {
        return 0;
    }
    element[0] = (EngUInt8)id;
    const EngInt32 length = size;
    memcpy(element + 4, &length, sizeof(length));
    if (size > 0) {
        memcpy(element + kQueueHeader, data, (size_t)size);
    }
    int index;
    {
        EngMutexHold hold(m_lock);
        index = m_queue->Add(element, kQueueHeader + size, 0);
    }
    EngFree(element, 0, __PRETTY_FUNCTION__);
    return index >= 0 ? 1 : 0;
}

// Removes the oldest message and returns its payload, which the caller must free with EngFree. A
// null result alone does not mean failure, since a message without payload also gives null; *id
// staying 0 is the sign that nothing usable was taken.
void* GameClient::TakeMessageOffQueue(int* id, int* size) {
    if (id) *id = 0;
    if (size) *size = 0;
    if (m_queue->IsEmpty()) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "No messages in queue.");
        return nullptr;
    }
    EngMutexHold hold(m_lock);
    EngLinkedListElement* first = m_queue->GetElement(0);
    if (!first || !first->data || first->size < kQueueHeader) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Messages queue not ok.");
        return nullptr;
    }
    const EngUInt8* element = (const EngUInt8*)first->data;
    EngInt32 length;
    memcpy(&length, element + 4, sizeof(length));
    const int msg_id = element[0];
    const int element_size = first->size;
    void* payload = nullptr;
    // The stored length must account for the whole element: a 12-byte payload needs an element of
    // 20 bytes.
    const char sizes_ok = length >= 0 && element_size == length + kQueueHeader;
    if (sizes_ok && length > 0) {
        payload = EngMalloc((size_t)length, __PRETTY_FUNCTION__, 0);
        if (payload) {
            memcpy(payload, element + kQueueHeader, (size_t)length);
        }
    }
    // The payload is copied out before this, because the element's data belongs to the queue.
    // Removal comes before the size error is reported, so an element with a wrong length cannot
    // block those behind it.
    m_queue->RemoveElement(first);
    if (!sizes_ok) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Data sizes not ok (%d != %d + %d).", element_size, length,
                       kQueueHeader);
        return nullptr;
    }
    if (length > 0 && !payload) {
        return nullptr;
    }
    if (id) *id = msg_id;
    if (size) *size = length;
    return payload;
}

// Returns 0 before Setup or while waiting for a state, 2 when it spent the call on the queue, and
// 1 when a state is held and the queue was empty. Requests to the server wait until the queue is
// empty, because a queued message may already hold the state that is wanted.
int GameClient::Tick() {
    if (!m_setup) {
        return 0;
    }
    if (!m_queue->IsEmpty()) {
        int id = 0, size = 0;
        void* payload = TakeMessageOffQueue(&id, &size);
        if (id != 0) {
            DebugGameInfo(m_game_name, "%s> Processing queued message %s...", m_log_name, GetMessageID(id));
            // The last argument, forced, is needed: with other messages still waiting, the message
            // would otherwise go back to the end of the queue instead of being processed.
            IncomingMessageFromGameServer(id, payload, size, 1);
            DebugGameInfo(m_game_name, "%s> Done processing queued message %s.", m_log_name, GetMessageID(id));
        }
        if (payload) {
            EngFree(payload, 0, __PRETTY_FUNCTION__);
        }
        return 2;
    }
    if (m_vars.setup != 1) {
        if (eng_main_current_time - m_last_send >= kRetrySeconds) {
            RequestVars(GS_STATE_DEALING);
        }
        return 0;
    }
    // Reached only with a state in hand, so a flag raised while none was held stays up until one
    // has arrived.
    if (m_update_soon) {
        m_update_soon = 0;
        RequestVars(m_update_reason);
        m_update_reason = 0;
    }
    return 1;
}

// Returns how many cards were written to out, which needs room for GS_MAX_HAND; seat must be a
// valid index into piles. If the pile holds no usable hand, the cards are worked out from the
// dealt deck.
int GameClient::GetSeatsCards(int seat, CardBasic* out) const {
    const GsPileVars* pile = &m_vars.piles[seat];
    if (pile->hand_num > 0 && pile->hand_num <= GS_MAX_HAND) {
        memcpy(out, pile->hand, sizeof(CardBasic) * (size_t)pile->hand_num);
        return pile->hand_num;
    }
    const int n = m_vars.num_players;
    const int c = m_vars.cards_per_hand;
    // The deck is used only if it divides exactly among the players: with 4 players and 13 cards
    // each, deck_num must be 52. Otherwise the result is 0 cards.
    if (n < 1 || c < 1 || c > GS_MAX_HAND || m_vars.deck_num != c * n) {
        return 0;
    }
    for (int k = 0; k < c; k++) {
        const int index = GameServerVarsDealtCardIndex(&m_vars, seat, k);
        if (index < 0) {
            return 0;
        }
        out[k] = m_vars.deck[index];
    }
    return c;
}

// Both seats are checked against the player count of the held state, not of the message. Handlers
// that call this need no separate setup test for the time before the first state, when that count
// is 0.
char GameClient::CheckTrickSeats(const GameServerPlayingVars* play) {
    const int np = m_vars.num_players;
    if (play->cur_player < 0 || play->cur_player >= np) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Bad cur_player %d (%d).", play->cur_player, np);
        return 0;
    }
    if (play->leader < 0 || play->leader >= np) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Bad leader %d (%d).", play->leader, np);
        return 0;
    }
    return GameServerPlayingVarsCheck(play, np, m_log_name);
}

// Returns 1 for a message that was applied, queued or deliberately ignored, and 0 for one that was
// refused. The recent-state test comes before the queue test and also applies to forced messages,
// so a queued GS_MSG_SERVER_VARS is dropped if another state was accepted less than 4 seconds
// before. GS_MSG_SERVER_VARS_NEED is exempt from it.
char GameClient::IncomingMessageFromGameServer(int id, const void* data, int size, char forced) {
    // A state soon after the last one is skipped, unless it answers this client's own request (which cleared its
    // state's set-up mark): that answer is what the client waits for.
    if (id == GS_MSG_SERVER_VARS && m_last_received != 0 && m_vars.setup == 1 &&
        eng_main_current_time - m_last_received < kRecentStateSeconds) {
        DebugGameNote(0, m_game_name, nullptr, "%s> Recieved server vars recently, ignoring message.", m_log_name);
        return 1;
    }
    // Once something waits, later messages must wait too, or they would be applied ahead of older
    // ones. Their size and type are checked only when Tick hands them back here.
    if (!forced && !m_queue->IsEmpty()) {
        DebugGameInfo(m_game_name, "%s> Queuing message %s (%d).", m_log_name, GetMessageID(id),
                      m_queue->GetNumElementsQuick());
        AddMessageToQueue(id, data, size);
        return 1;
    }
    const int expected = GameServer_GetMessagePayloadSize(id);
    if (!GameServer_IsMessageFor(id, GS_MSG_TO_CLIENT)) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Unexpected message %s from server.", GetMessageID(id));
        return 0;
    }
    // The handlers below cast data straight to a message struct, so the exact size has to be
    // established first.
    if (size != expected || (expected > 0 && !data)) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "%s> Problem in msg %s from server.", m_log_name,
                       GetMessageID(id));
        return 0;
    }
    const int np = m_vars.num_players;
    switch (id) {
        case GS_MSG_SERVER_VARS:
        case GS_MSG_SERVER_VARS_NEED:
            return IncomingServerVars(id, data, size);
        case GS_MSG_READY_FOR_PASSING: {
            const GsMsgReadyForPassing* msg = (const GsMsgReadyForPassing*)data;
            // A late message must not set main_state back to passing when the table has already
            // moved on. It counts as handled, not as an error.
            if (ClientState() > TABLE_CLIENT_PASSING) {
                DebugGameInfo(m_game_name, "Ignorning READY_TO_PASS message from server as main state is %d.",
                              ClientState());
                return 1;
            }
            if (m_vars.setup != 1) {
                DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
                return 0;
            }
            if (!GameServer_VerifyReadyForPassingMessageOk(msg, np)) {
                return 0;
            }
            {
                EngMutexHold hold(m_lock);
                m_vars.main_state = msg->main_state;
                memcpy(m_vars.pass, msg->pass, sizeof(m_vars.pass));
                m_vars.pass_code = msg->pass_code;
            }
            DebugGameInfo(m_game_name, "%s> Got READY_TO_PASS.", m_log_name);
            return 1;
        }
        case GS_MSG_CARDS_TO_PASS: {
            const GsMsgClientsCardsToPass* msg = (const GsMsgClientsCardsToPass*)data;
            if (m_vars.setup != 1) {
                DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
                return 0;
            }
            if (!GameServer_VerifyCardsToPassMessageOk(msg, np)) {
                DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Msg not ok.");
                return 0;
            }
            CardBasic cards[GS_MAX_HAND];
            // All cards are looked up in the sender's hand before anything is stored, so a refused
            // message leaves the earlier choice untouched.
            const int num = GetSeatsCards(msg->player, cards);
            for (int i = 0; i < msg->num; i++) {
                if (!CardsIsCardBasicInCardBasicGroup(cards, (EngInt8)num, &msg->cards[i])) {
                    DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Pass card %d (%s) is not in P%d's hand.", i,
                                   CardsGetCardBasicAsString(&msg->cards[i]), msg->player);
                    return 0;
                }
            }
            {
                EngMutexHold hold(m_lock);
                m_vars.pass[msg->player].num_chosen = msg->num;
                memcpy(m_vars.pass[msg->player].cards, msg->cards, sizeof(msg->cards));
            }
            DebugGameInfo(m_game_name, "%s> Got %d pass cards for player %d from server.", m_log_name, msg->num,
                          msg->player);
            return 1;
        }
        case GS_MSG_READY_TO_PLAY: {
            const GsMsgReadyToPlay* msg = (const GsMsgReadyToPlay*)data;
            if (!CheckTrickSeats(&msg->play)) {
                return 0;
            }
            if (!GameServerIsMainStateValid(msg->main_state)) {
                DebugGameError(m_game_name, __PRETTY_FUNCTION__, "%s> Bad main state %d in READY_TO_PLAY.", m_log_name,
                               msg->main_state);
                return 0;
            }
            // During play only the current round or the next is taken: at round 5, messages for 5
            // and 6 are applied, while 4 or 7 is ignored. In other table states the round is not
            // compared, so a new hand can start its count afresh.
            if (ClientState() == TABLE_CLIENT_PLAYING && msg->play.round != m_vars.play.round &&
                msg->play.round != m_vars.play.round + 1) {
                DebugGameInfo(m_game_name, "Ignorning READY_TO_PLAY message from server for round %d (%d).",
                              msg->play.round, m_vars.play.round);
                return 1;
            }
            {
                EngMutexHold hold(m_lock);
                m_vars.play_setup = 1;
                m_vars.main_state = msg->main_state;
                m_vars.play = msg->play;
            }
            DebugGameInfo(m_game_name, "%s> Got READY_TO_PLAY (leader:%d cur:%d).", m_log_name, msg->play.leader,
                          msg->play.cur_player);
            return 1;
        }
        case GS_MSG_CARD_PLAYED: {
            const GsMsgCardPlayed* msg = (const GsMsgCardPlayed*)data;
            if (!CheckTrickSeats(&msg->play) || !GameServerPlayingVarsCheck(&msg->prev_play, np, m_log_name)) {
                return 0;
            }
            // The table decides whether the card is wanted. If it says no, or has no such
            // callback, the message still counts as handled but m_vars stays as it was. The
            // current and previous trick are replaced under one lock so that they always belong
            // together.
            if (m_table->should_be_getting_card_played_msg &&
                m_table->should_be_getting_card_played_msg(m_table->context, m_seat)) {
                {
                    EngMutexHold hold(m_lock);
                    m_vars.play = msg->play;
                    m_vars.prev_play = msg->prev_play;
                }
            }
            return 1;
        }
        case GS_MSG_HAND_DONE:
            return TakeHandDone(id, data, size);
        case GS_MSG_CLIENT_SHOOT_TYPE:
            return TakeShootType((const GsMsgClientShootType*)data);
        case GS_MSG_NEED_DEALING_DONE:
            // The table has not finished dealing, so no confirmation is sent yet. If the held
            // state is still the finished hand, the new deal never reached this client, and the
            // state is requested instead.
            if (ClientState() < TABLE_CLIENT_PASSING) {
                DebugGameNote(0, m_game_name, nullptr, "%s> Dealing is not done yet (hs:%d svs:%d).", m_log_name,
                              ClientState(), m_vars.main_state);
                if (m_vars.main_state == GS_STATE_HAND_OVER &&
                    eng_main_current_time - m_last_send >= kWaitingForDealSeconds) {
                    DebugGameInfo(m_game_name, "%s> Requesting vars from server as server wants dealing done.",
                                  m_log_name);
                    RequestVars(GS_STATE_DEALING);
                }
                return 1;
            }
            DebugGameInfo(m_game_name, "%s> Sending DEALING_DONE as requested.", m_log_name);
            SendMessageToGameServer(GS_MSG_CLIENT_DEALING_DONE, nullptr, 0);
            return 1;
        case GS_MSG_NEED_CARDS_PASSED: {
            const GsMsgNeedCardsPassed* msg = (const GsMsgNeedCardsPassed*)data;
            // Requests for an action name the seat that must act; one meant for another seat is
            // refused before it reaches the table.
            if (msg->player != m_seat) {
                DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Got NCsP msg for player %d (%d).", msg->player, m_seat);
                return 0;
            }
            if (!GameServer_VerifyNeedCardsPassedMessageOk(msg, np)) {
                return 0;
            }
            if (m_table->incoming_need_cards_passed) {
                m_table->incoming_need_cards_passed(m_table->context, msg);
            }
            return 1;
        }
        case GS_MSG_NEED_CARD_PLAYED: {
            const GsMsgNeedCardPlayed* msg = (const GsMsgNeedCardPlayed*)data;
            if (msg->player != m_seat) {
                DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Got NCP msg for player %d (%d).", msg->player, m_seat);
                return 0;
            }
            if (!GameServer_VerifyNeedCardPlayedMessageOk(msg, np)) {
                return 0;
            }
            if (m_table->incoming_need_card_played) {
                m_table->incoming_need_card_played(m_table->context, msg);
            }
            return 1;
        }
        case GS_MSG_NEED_TOOK_ALL_TRICKS: {
            const int state = ClientState();
            const char at_end = m_table->is_playing_at_end && m_table->is_playing_at_end(m_table->context);
            // The answer is held back while the table is still passing or playing, unless it
            // reports being at the end of play. A table without is_playing_at_end counts as not
            // being at the end.
            if (state == TABLE_CLIENT_PASSING || state == TABLE_CLIENT_WAITING_TO_PLAY ||
                (state == TABLE_CLIENT_PLAYING && !at_end)) {
                DebugGameInfo(m_game_name, "%s> Not sending took all tricks as still passing/playing (%d).",
                              m_log_name, state);
                return 1;
            }
            SendMessageToGameServer(GS_MSG_CLIENT_TOOK_ALL_TRICKS, nullptr, 0);
            return 1;
        }
        case GS_MSG_NEED_SHOOT_TYPE:
            if (m_table->incoming_need_shoot_type) {
                m_table->incoming_need_shoot_type(m_table->context, m_seat);
            }
            return 1;
        default:
            return 0;
    }
}

// Returns 1 when the state may be stored. On 0, *result is what the caller must return: 0 for a
// refused state, 1 for one that was dealt with here, either by reporting incompatible versions or
// by putting it back in the queue.
char GameClient::ReceivedStateOk(int id, const void* data, int size, const GameServerVars* incoming, char* result) {
    *result = 0;
    if (incoming->setup != 1) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Vars not setup (%d).", incoming->setup);
        return 0;
    }
    // Compared before the detailed check, since a state from another network version need not
    // satisfy this version's rules and should be reported as a version mismatch.
    if (incoming->net_version != GS_VERSION) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Network versions not the same [%f,%f].",
                       incoming->net_version / 1000.0, GS_VERSION / 1000.0);
        if (m_table->set_versions_incompatible) {
            m_table->set_versions_incompatible(m_table->context, 2);
        }
        *result = 1;
        return 0;
    }
    if (!GameServerVarsCheck(incoming, m_rules, m_log_name)) {
        return 0;
    }
    const GsPlayerVars* mine = &incoming->players[m_seat];
    const char listed = m_seat < incoming->num_players;
    if (!listed || mine->type == GS_PLAYER_NOT_SETUP || !mine->name[0]) {
        if (!listed) {
            DebugGameInfo(m_game_name, "Ignoring as we (%d) are not in players (%d).", m_seat, incoming->num_players);
        } else {
            DebugGameInfo(m_game_name, "Ignoring as our client not setup yet.");
        }
        // The count grows with each try and goes back to 0 when a state is accepted. The 300th try
        // is still queued again; the 301st is dropped.
        if (++m_state_requeues > kMaxStateRequeues) {
            DebugGameError(m_game_name, __PRETTY_FUNCTION__, "%s> Dropping a state that does not list us (%d tries).",
                           m_log_name, m_state_requeues - 1);
            m_state_requeues = 0;
            return 0;
        }
        // The message is queued again in its received form, at the end, so others waiting are
        // processed before the next try.
        AddMessageToQueue(id, data, size);
        *result = 1;
        return 0;
    }
    m_state_requeues = 0;
    return 1;
}

// The table's callbacks run only for the local seat, one before and one after the replacement, and
// both outside the lock. Clients of other seats just renew their own copy.
char GameClient::IncomingServerVars(int id, const void* data, int size) {
    GameServerVars incoming;
    GameServerVarsFromWire(&incoming, (const EngUInt8*)data);
    char result = 0;
    if (!ReceivedStateOk(id, data, size, &incoming, &result)) {
        return result;
    }
    const char local = m_seat == LocalSeat();
    if (local && m_table->server_vars_about_to_be_updated) {
        m_table->server_vars_about_to_be_updated(m_table->context);
    }
    {
        EngMutexHold hold(m_lock);
        m_last_received = eng_main_current_time;
        m_vars = incoming;
        snprintf(m_log_name, sizeof(m_log_name), "C%d %s", m_seat, m_vars.players[m_seat].name);
        // Has to follow the copy, which brought in the player types as the server sees them.
        UpdatePlayerTypesInServerVars();
    }
    DebugGameInfo(m_game_name, "%s> Got vars from server.", m_log_name);
    if (local && m_table->update_state_from_server_vars) {
        // The flag tells the table whether the state came as GS_MSG_SERVER_VARS_NEED.
        m_table->update_state_from_server_vars(m_table->context, id == GS_MSG_SERVER_VARS_NEED);
    }
    return 1;
}

// Replaces the whole state at the end of a hand. Unlike IncomingServerVars, it neither calls the
// table nor sets m_last_received, so it does not cause a following GS_MSG_SERVER_VARS to be
// skipped as too recent.
char GameClient::TakeHandDone(int id, const void* data, int size) {
    GameServerVars incoming;
    GameServerVarsFromWire(&incoming, (const EngUInt8*)data);
    if (incoming.main_state != GS_STATE_HAND_OVER && incoming.main_state != GS_STATE_GAME_OVER) {
        DebugGameError(m_game_name, __PRETTY_FUNCTION__, "Bad msg (ms:%d).", incoming.main_state);
        return 0;
    }
    // A hand played to its end leaves no cards in any pile. Only one that ended early may still
    // have some.
    if (!incoming.play.ended_early) {
        for (int s = 0; s < incoming.num_players && s < GS_MAX_PLAYERS; s++) {
            if (incoming.piles[s].hand_num != 0) {
                DebugGameError(m_game_name, __PRETTY_FUNCTION__, "P%d num cards in hand is %d.", s,
                               incoming.piles[s].hand_num);
                return 0;
            }
        }
    }
    char result = 0;
    if (!ReceivedStateOk(id, data, size, &incoming, &result)) {
        return result;
    }
    EngMutexHold hold(m_lock);
    m_vars = incoming;
    UpdatePlayerTypesInServerVars();
    return 1;
}

// Finds the trick that the choice belongs to by comparing round numbers, then stores it there.
// Rounds that fit neither case are ignored with result 1, and a choice already stored changes
// nothing.
char GameClient::TakeShootType(const GsMsgClientShootType* msg) {
    if (!GameServer_VerifyShootTypeMessageOk(msg, m_vars.num_players)) {
        return 0;
    }
    const int t = m_vars.play.round;
    GameServerPlayingVars* target;
    char prev = 0;
    if (msg->round == t) {
        target = &m_vars.play;
    } else if (msg->round == t + 1) {
        // waiting_shoot is compared as seat plus one. With round 4 held and a message for round 5
        // from burner 2, the current trick is used if waiting_shoot is 3, otherwise the previous
        // one.
        if (m_vars.play.waiting_shoot == msg->burner + 1) {
            target = &m_vars.play;
        } else {
            target = &m_vars.prev_play;
            prev = 1;
        }
    } else {
        DebugGameInfo(m_game_name, "%s> Ignoring shoot type for round %d (%d).", m_log_name, msg->round, t);
        return 1;
    }
    if (target->players[msg->burner].shoot_type == msg->type) {
        return 1;
    }
    {
        EngMutexHold hold(m_lock);
        target->players[msg->burner].shoot_type = msg->type;
    }
    if (prev) {
        DebugGameInfo(m_game_name, "%s> Updated SHOOT_TYPE for P%d to %d (prev).", m_log_name, msg->burner, msg->type);
    } else {
        DebugGameInfo(m_game_name, "%s> Updated SHOOT_TYPE for P%d to %d.", m_log_name, msg->burner, msg->type);
    }
    return 1;
}

// The hand comes from the caller, while the trick and the rest of the situation come from this
// client's m_vars. The rules code fills in reason.
char GameClient::CanPlayCard(const CardBasic* hand, int hand_num, const CardBasic* card, const char** reason) const {
    const RulesPlayCheck check = RulesGetPlayCheck(&m_vars, m_rules, m_seat, hand, hand_num);
    return RulesCanPlayCard(m_rules, &check, card, reason);
}

// Writes the result line as seen from local_seat; a seat that is not among the winners, such as
// -1, gets the wording for an onlooker. Returns 0 with an empty text when the number of winners is
// out of range.
char GameClientGetGameOverText(const GameServerVars* vars, int local_seat, char* out, int size) {
    if (!vars || !out || size <= 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    out[0] = 0;
    const int w = vars->num_winners;
    if (w < 1 || w > GS_MAX_PLAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No game winners [B:%d].", w);
        return 0;
    }
    const char* names[GS_MAX_PLAYERS];
    int local_index = -1;
    for (int i = 0; i < w; i++) {
        const int seat = vars->winners[i];
        // A winner's seat outside the table is shown as "?" instead of being used as an index.
        names[i] = (seat >= 0 && seat < GS_MAX_PLAYERS) ? vars->players[seat].name : "?";
        if (seat == local_seat) local_index = i;
    }
    switch (w) {
        case 1:
            if (local_index == 0) {
                snprintf(out, (size_t)size, "You have won the game!");
            } else {
                snprintf(out, (size_t)size, "%s has won the game", names[0]);
            }
            break;
        case 2:
            if (local_index >= 0) {
                // With two winners, 1 - local_index picks the other one: index 0 gives names[1],
                // and index 1 gives names[0].
                snprintf(out, (size_t)size, "You and %s have won the game!", names[1 - local_index]);
            } else {
                snprintf(out, (size_t)size, "%s and %s have won the game", names[0], names[1]);
            }
            break;
        case 3:
            snprintf(out, (size_t)size, "%s, %s and %s have won the game", names[0], names[1], names[2]);
            break;
        default:
            // Every seat tied at the lowest total: everyone won, the person here included.
            snprintf(out, (size_t)size, "%s, %s, %s and %s have won the game", names[0], names[1], names[2], names[3]);
            break;
    }
    return 1;
}
