// MpSystem.cpp: the lobby client's life (construction, resets, set-up, exit), its queries and sends, and the
// exchange with the main thread: its requests, drained at the start of each tick, and the copies it reads.
#include "MpSystem.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpSystemLog.h"

namespace {

// Matches the signature of m_clock, which passes a context pointer; the monotonic clock needs none
// and ignores it.
double MonotonicClock(void*) { return EngMainGetMonotonicTime(); }

// Indexed by the value of m_state, so the order here must follow the state enum. GetStateAsString
// checks the range 0 to 5 against these six names; a new state needs both changed.
const char* const kStateNames[] = {"UNSET", "DISCONNECTED", "LOGGING_IN", "IDLE", "GETTING_PLAYERS_LIST",
                                   "DONE_GETTING_PLAYERS_LIST"};

}  // namespace

// The plain fields get their values first because the reset methods called at the end read some of
// them: ResetVars looks at m_old_message_set and, through ControlResetVars, at m_info. The state
// starts as MPS_STATE_UNSET and leaves the constructor as MPS_STATE_DISCONNECTED, set by
// ControlInitVars.
MpSystem::MpSystem(const char* log_name, char old_message_set, char log_level, char lobby_log, char transport_log)
    : m_clock(&MonotonicClock), m_clock_context(nullptr), m_answer_wait_ms(6000), m_stop_requested(0),
      m_logged_in(0), m_host(nullptr),
      m_state(MPS_STATE_UNSET), m_num_players(0), m_control_state(0), m_handed_over(0) {
    memset(m_log_name, 0, sizeof(m_log_name));
    EngSafeStrcpy(m_log_name, log_name ? log_name : "MpS", sizeof(m_log_name));
    // Stays 0 whatever the caller passed, so ResetVars does not log the old-system error for this
    // client.
    m_old_message_set = 0;
    m_log_level = log_level;
    m_lobby_log = lobby_log;
    m_transport_log = transport_log;
    memset(&m_cb, 0, sizeof(m_cb));
    m_table_id = 0;
    m_in_lobby = 0;
    m_last_keep_alive = 0;
    m_login_attempts = 0;
    memset(&m_update, 0, sizeof(m_update));
    m_server_peer = m_server_peer_connected = nullptr;
    m_login_result = 0;
    m_sleeping = 0;
    m_players_list_loaded = 0;
    m_next_list_request = 0;
    m_last_tick_result = 0;
    memset(&m_request, 0, sizeof(m_request));
    m_request_accept = m_request_no_response = 0;
    memset(m_players, 0, sizeof(m_players));
    m_info = nullptr;
    memset(m_last_error, 0, sizeof(m_last_error));
    m_next_details_round = 0;
    m_relogin_due = 0;
    m_relogin_delay = 0;
    memset(&m_lobby_game, 0, sizeof(m_lobby_game));
    memset(m_lobby_join_clients, 0, sizeof(m_lobby_join_clients));
    m_handed_over_host = nullptr;
    memset(&m_requests, 0, sizeof(m_requests));
    memset(&m_lobby_requests, 0, sizeof(m_lobby_requests));
    memset(&m_shared_game, 0, sizeof(m_shared_game));
    memset(&m_shared_request, 0, sizeof(m_shared_request));
    memset(m_shared_error, 0, sizeof(m_shared_error));
    if (old_message_set) {
        // The lobby server speaks only the current message set: the switch is logged and left off.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Mps> Should not use old network system.");
    }
    ClearListOfPlayersOnline();
    ResetVars();
    ControlInitVars();
    LobbyInitVars();
}

// Exit must run before the final ResetVars, because ResetVars only forgets the host and the server
// peer, while Exit closes them. Exit and ResetVars take the client's lock again inside this hold,
// which works because that mutex is recursive.
MpSystem::~MpSystem() {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    LobbyExit(MPS_JOIN_NONE);
    ControlExit(1);
    ControlInitVars();
    Exit();
    ResetVars();
}

void MpSystem::SetCallbacks(const MpSystemCallbacks& callbacks) { m_cb = callbacks; }

void MpSystem::SetCreatorIdAndDebugLevels(const char* log_name, char log_level, char lobby_log, char transport_log) {
    memset(m_log_name, 0, sizeof(m_log_name));
    EngSafeStrcpy(m_log_name, log_name ? log_name : "MpS", sizeof(m_log_name));
    m_log_level = log_level;
    m_lobby_log = lobby_log;
    m_transport_log = transport_log;
}

// A null clock restores the monotonic default and drops the context with it, so a context never
// stays behind with a clock it was not meant for.
void MpSystem::SetClock(double (*clock)(void*), void* context) {
    m_clock = clock ? clock : &MonotonicClock;
    m_clock_context = clock ? context : nullptr;
}

double MpSystem::Now() const { return m_clock(m_clock_context); }

void MpSystem::Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Waits in slices of at most 20 ms so that a stop request is noticed soon. For ms = 50 the slices
// are 20, 20 and 10; for ms = 0 the host is polled once without waiting. A nonzero result of ENet
// (an event, or a negative failure) ends the wait at once and is passed on; 0 means that time ran
// out or a stop was requested.
int MpSystem::ServiceHost(ENetHost* host, ENetEvent* event, EngUInt32 ms) {
    EngUInt32 waited = 0;
    for (;;) {
        const EngUInt32 step = ms - waited < 20 ? ms - waited : 20;
        const int got = enet_host_service(host, event, step);
        if (got != 0) return got;
        waited += step;
        if (waited >= ms || m_stop_requested) return 0;
    }
}

// Returns 1 only when the record is complete and its player range is usable. The client keeps the
// caller's pointer and does not free it, so the record must outlive its use here, until
// ControlExit or ControlInitVars drops the pointer.
char MpSystem::ControlSetup(MpSystemUserInfo** info_pp) {
    if (!info_pp || !*info_pp) return 0;
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    MpSystemUserInfo* info = *info_pp;
    if (!info->game_id[0] || info->version <= 0 || !info->account_program[0] || !info->name[0] || !info->user_id ||
        !info->country[0] || !info->port) {
        return 0;
    }
    m_info = info;
    // Both limits at 0 mean unspecified and become a two-player game. Otherwise the minimum must
    // be 1 to 10, the maximum 2 to 10, and the minimum no larger than the maximum: [1,4] passes,
    // while [0,4] and [1,1] are refused.
    if (!info->min_players && !info->max_players) {
        info->min_players = info->max_players = 2;
    } else if (info->min_players < 1 || info->min_players > 10 || info->max_players < 2 || info->max_players > 10 ||
               info->min_players > info->max_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num players specified: [%d,%d]", (int)info->min_players,
                      (int)info->max_players);
        return 0;
    }
    info->set_up = 1;
    // The share lock is taken inside the client's lock. Keep that order: taking the client's lock
    // while holding m_share could deadlock against this path. m_share is not recursive either, so
    // nothing that locks it may be called from here on.
    std::lock_guard<std::mutex> lock(m_share);
    m_update.set_up = 1;
    m_update.changed = 1;
    return 1;
}

void MpSystem::ControlCopyInfo(MpSystemUserInfo* target, const MpSystemUserInfo* source) {
    if (!target || !source || target == source) return;
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    // The mark belongs to the target, since ControlSetup raises it there; the copy below
    // overwrites the whole record, so it is saved and put back.
    const EngUInt8 set_up = target->set_up;
    memcpy(target, source, sizeof(*target));
    target->set_up = set_up;
}

void MpSystem::ControlInitVars() {
    m_info = nullptr;
    m_state = MPS_STATE_DISCONNECTED;
    m_control_state = MPS_CONTROL_LOGGED_OUT;
    memset(&m_request, 0, sizeof(m_request));
    memset(m_last_error, 0, sizeof(m_last_error));
    m_login_result = 0;
    m_sleeping = 0;
    m_players_list_loaded = 0;
    m_next_list_request = 0;
    m_last_tick_result = 0;
    std::lock_guard<std::mutex> lock(m_share);
    memset(&m_update, 0, sizeof(m_update));
    // Raised after the block is cleared, so the next InterfaceTakeUpdates sees a fresh block that
    // has changed.
    m_update.first_use = 1;
    m_update.changed = 1;
}

// Without a login record this does nothing. reset_control takes the client back to logged out and
// drops the incoming request; clear_players empties the list and makes it count as not loaded.
void MpSystem::ControlResetVars(char reset_control, char clear_players) {
    if (!m_info) return;
    if (reset_control) {
        m_control_state = MPS_CONTROL_LOGGED_OUT;
        m_state = MPS_STATE_DISCONNECTED;
    }
    if (clear_players) {
        ClearListOfPlayersOnline();
        m_players_list_loaded = 0;
        m_next_list_request = 0;
    }
    // A client past logging in returns to plain logged in and idle, whatever it was busy with. The
    // block above has already lowered the state when reset_control is set, so this concerns resets
    // that keep the login.
    if (m_control_state > MPS_CONTROL_LOGGING_IN) {
        m_control_state = MPS_CONTROL_LOGGED_IN;
        m_state = MPS_STATE_IDLE;
    }
    InterfaceResetVars();
    if (reset_control) {
        memset(&m_request, 0, sizeof(m_request));
        m_next_list_request = 0;
    }
}

// Forgets the session without closing anything: the host and peers are set to null, not
// disconnected or destroyed. Whoever still owns a live host must call Exit first, or the host is
// lost.
void MpSystem::ResetVars() {
    if (m_old_message_set) DebugErrorAlt(__PRETTY_FUNCTION__, "Mps> Should not use old network system.");
    ClearListOfPlayersOnline();
    memset(&m_request, 0, sizeof(m_request));
    m_table_id = 0;
    m_logged_in = 0;
    m_in_lobby = 0;
    m_last_keep_alive = 0;
    m_login_attempts = 0;
    memset(m_own_external_ip, 0, sizeof(m_own_external_ip));
    memset(m_own_local_ip, 0, sizeof(m_own_local_ip));
    memset(m_own_lan_ip, 0, sizeof(m_own_lan_ip));
    memset(m_own_net_ip, 0, sizeof(m_own_net_ip));
    memset(m_own_stun_ip, 0, sizeof(m_own_stun_ip));
    m_own_game_port = m_own_net_port = m_own_stun_port = 0;
    {
        // The host and both peer pointers change together under the client's lock, so another
        // holder of that lock does not find a peer whose host is already gone.
        MpSystemHold hold(this, __PRETTY_FUNCTION__);
        m_host = nullptr;
        m_server_peer = nullptr;
        m_server_peer_connected = nullptr;
    }
    ControlResetVars(0, 1);
    LobbyInitVars();
    MPS_INFO("%s:MpS > Reset vars", m_log_name);
}

void MpSystem::ControlExit(char tell_panel) {
    // Must come before m_info is cleared, because ControlIsUserLoggedIn needs the record. A
    // repeated call finds no record and skips the logout, which lets the destructor and Exit both
    // call this method.
    if (ControlIsUserLoggedIn()) ControlLogoutUser();
    m_info = nullptr;
    ControlResetVars(1, 1);
    if (tell_panel) InterfaceExit();
    MPS_INFO("%s:MpS > Exit() Done.", m_log_name);
}

// Logs out first, while the peer and host still exist, then disconnects the server peer, then
// destroys the host.
void MpSystem::Exit() {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    ControlExit(1);
    LobbyExit(MPS_JOIN_NONE);
    m_logged_in = 0;
    // A host handed over to a game is the game's: neither it nor the session's peer on it is touched.
    const char handed_over = m_handed_over_host && m_host.load() == m_handed_over_host;
    // The peer lives in memory that belongs to its host, so it has to be disconnected before the
    // host is destroyed.
    if (m_server_peer && !handed_over) SafeDisconnectPeerNow(m_server_peer, 0);
    m_server_peer = nullptr;
    m_server_peer_connected = nullptr;
    ENetHost* host = m_host;
    if (host && !handed_over) MpBaseSafelyDestroyHost(host, MPB_HOST_PEERS);
    m_host = nullptr;
}

// report only decides whether a missing record is logged; the result is null either way.
MpSystemUserInfo* MpSystem::GetUserInfo(char report) {
    if (!m_info && report) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
    return m_info;
}

// 0 stands both for another game type and for a missing record; only the missing record is logged.
char MpSystem::IsGameTypeCompetitiveOrCasual() {
    if (!m_info) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    return m_info.load()->game_type == MPS_GAME_COMPETITIVE || m_info.load()->game_type == MPS_GAME_CASUAL;
}

// The flag alone is not enough: without an enet host there is no session to use.
char MpSystem::IsUserLoggedIn() const { return m_logged_in && m_host.load() != nullptr; }

// Stricter than IsUserLoggedIn: it also needs the login record and a control state past logging
// in.
char MpSystem::ControlIsUserLoggedIn() const {
    return m_info && m_control_state > MPS_CONTROL_LOGGING_IN && IsUserLoggedIn();
}

const char* MpSystem::GetStateAsString() const {
    // Each thread has its own buffer, so callers on different threads do not disturb each other,
    // but a second call on the same thread overwrites the text returned by the first.
    static thread_local char text[64];
    // Read once, so the range check and the index use the same value even if another thread
    // changes the state. State 3 gives "State: IDLE", and a value outside the table gives "State:
    // ?".
    const int s = m_state;
    snprintf(text, sizeof(text), "State: %s", s >= 0 && s <= 5 ? kStateNames[s] : "?");
    return text;
}

void MpSystem::UpdateKeepAliveTime() {
    m_last_keep_alive = Now();
    MPS_INFO("%s:MpS > Updated last keep alive time (%.1f)", m_log_name, m_last_keep_alive);
}

// Returns 1 only when it replaced the port, not when the port was fine. With default 5000, port 80
// becomes 5000 and the result is 1; port 6000 stays and the result is 0. Bad arguments also give
// 0, but are logged.
char MpSystem::CheckPortNumOk(EngUInt16* port, EngUInt16 default_port) {
    if (default_port <= 1023) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Default port num not ok: %u", m_log_name, (unsigned)default_port);
        return 0;
    }
    if (!port) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Parameters Error", m_log_name);
        return 0;
    }
    if (*port > 1023) return 0;
    *port = default_port;
    return 1;
}

void MpSystem::PlaySound(int sound) {
    if (m_cb.play_sound) m_cb.play_sound(sound, m_cb.play_sound_context);
}

// Queues a reliable message on channel 0. ENet copies the data into the packet, so the caller may
// reuse its buffer at once. A result of 1 means queued, not delivered: the packet leaves when the
// host is next serviced or flushed.
char MpSystem::SendMessageToPeer(ENetPeer* peer, const void* data, EngUInt32 length) {
    if (!peer) return 0;
    ENetPacket* packet = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) enet_packet_create() failed", m_log_name);
        return 0;
    }
    if (enet_peer_send(peer, 0, packet) < 0) {
        // ENet takes over the packet only when the send succeeds; after a failure it is still ours
        // and would leak.
        enet_packet_destroy(packet);
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not send message", m_log_name);
        return 0;
    }
    return 1;
}

// Without a server session the peer is null, and the result is 0 with nothing logged.
char MpSystem::SendMessageToQVServer(const void* data, EngUInt32 length) {
    return SendMessageToPeer(m_server_peer, data, length);
}

// Sends one raw datagram past ENet's protocol: no peer, no acknowledgement and no resend. It
// leaves through the host's own socket, so the receiver sees the same source port as for the ENet
// traffic. A result of 1 says only that the socket call did not fail.
char MpSystem::SendMessageToIP(const void* data, EngUInt32 length, const char* address, int port) {
    ENetHost* host = m_host;
    if (!host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No server");
        return 0;
    }
    if (host->socket == ENET_SOCKET_NULL) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No server socket");
        return 0;
    }
    ENetAddress to;
    memset(&to, 0, sizeof(to));
    // Accepts a numeric address only; a host name fails here instead of starting a name lookup
    // that could block.
    if (!address || enet_address_set_host_ip(&to, address) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_socket_send() to [%s:%d] failed (%s)", address ? address : "", port,
                      "bad address");
        return 0;
    }
    to.port = (enet_uint16)port;
    ENetBuffer buffer;
    // ENetBuffer has no const pointer; the send only reads the data.
    buffer.data = (void*)data;
    buffer.dataLength = length;
    if (enet_socket_send(host->socket, &to, &buffer, 1) < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_socket_send() to [%s:%d] failed (%s)", address, port, strerror(errno));
        return 0;
    }
    return 1;
}

// The second argument is ignored, and the other side receives 0 as the disconnect data.
void MpSystem::SafeDisconnectPeerNow(ENetPeer* peer, EngUInt32) {
    if (!peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No peer", m_log_name);
        return;
    }
    // ENET_PEER_STATE_ZOMBIE is ENet's last state, so a higher value cannot come from a live peer.
    // Such a pointer, or one with more than two channels, is logged and left alone.
    if ((int)peer->state > (int)ENET_PEER_STATE_ZOMBIE || peer->channelCount > 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) peer in invalid state (%d,%lu)\n", m_log_name, (int)peer->state,
                      (unsigned long)peer->channelCount);
        return;
    }
    const char* tag = MpBasePeerTag(peer);
    if (tag) {
        MPS_INFO("%s:MpS > Disconnecting peer <%s>.", m_log_name, tag);
    } else {
        MPS_INFO("%s:MpS > Disconnecting unknown peer.", m_log_name);
    }
    // Notifies the other side once and resets the peer immediately, with no disconnect event on
    // this side. Callers must therefore clear their own pointers, as Exit does.
    enet_peer_disconnect_now(peer, 0);
}

// --- The main thread's side ---

void MpSystem::SetPlayerIsInLobbyVar(char in_lobby) {
    std::lock_guard<std::mutex> lock(m_share);
    // The separate mark tells a request for 0 apart from no request at all. Several calls before a
    // tick leave only the last value.
    m_requests.in_lobby_set = 1;
    m_requests.in_lobby = in_lobby ? 1 : 0;
}

void MpSystem::PlayerIsSleeping(char sleeping) {
    std::lock_guard<std::mutex> lock(m_share);
    m_requests.sleeping_set = 1;
    m_requests.sleeping = sleeping ? 1 : 0;
}

// Only raises a flag, so repeated calls before the next tick ask for one game.
void MpSystem::LobbyRequestCreate() {
    std::lock_guard<std::mutex> lock(m_share);
    m_requests.create = 1;
}

// The index is stored unchecked, and a later call before the tick replaces it.
void MpSystem::LobbyRequestJoin(int games_list_index) {
    std::lock_guard<std::mutex> lock(m_share);
    m_requests.join_index = games_list_index;
    m_requests.join = 1;
}

void MpSystem::LobbyRequestInvite(const int* rows, int count) {
    std::lock_guard<std::mutex> lock(m_share);
    // Missing rows or a negative count become an invitation of nobody, which is still raised as a
    // request.
    if (!rows || count < 0) count = 0;
    if (count > MPS_MAX_PLAYERS) count = MPS_MAX_PLAYERS;
    // A row outside the players list becomes -1 and keeps its place, so it also fits the 8-bit
    // storage: rows 3, -5, 2 are stored as 3, -1, 2.
    for (int i = 0; i < count; i++) m_requests.invite_rows[i] = (EngInt8)(rows[i] >= 0 && rows[i] < MPS_MAX_PLAYERS ? rows[i] : -1);
    m_requests.invite_count = count;
    m_requests.invite = 1;
}

void MpSystem::LobbyRequestStart() {
    std::lock_guard<std::mutex> lock(m_share);
    m_requests.start = 1;
}

void MpSystem::LobbyRequestEnd() {
    std::lock_guard<std::mutex> lock(m_share);
    m_requests.end = 1;
}

void MpSystem::LobbyAcceptOrRejectCurrentConnectionRequest(char accept, char no_response) {
    std::lock_guard<std::mutex> lock(m_share);
    m_requests.answer_accept = accept ? 1 : 0;
    m_requests.answer_no_response = no_response ? 1 : 0;
    m_requests.answer = 1;
}

// Called once the outcome of a handed-over game is known. A started game logs the client out here;
// a failed start either forgets the session, when the game took over this client's host, or ends
// the lobby game through a normal request.
void MpSystem::LobbyGameHasStarted(char started) {
    if (!started) {
        // The game did not start. Its connections stay with the game, which ends them (it may have already).
        MPS_LOBBY_INFO("%s:Lobby > Game has started [%d].", m_log_name, 0);
        {
            // The hold ends before LobbyRequestEnd is called, which needs only the share lock.
            MpSystemHold hold(this, __PRETTY_FUNCTION__);
            // This path leaves m_handed_over set, so HasHandedOverGame still keeps the lobby
            // thread away from the enet hosts.
            if (m_handed_over_host && m_host.load() == m_handed_over_host) {
                // The host's session with the lobby server ran on the game's enet host: the client forgets the
                // host and the session without touching either, and has nothing left to tick.
                m_server_peer = nullptr;
                m_server_peer_connected = nullptr;
                m_host = nullptr;
                m_handed_over_host = nullptr;
                m_logged_in = 0;
                m_table_id = 0;
                m_control_state = MPS_CONTROL_LOGGED_OUT;
                m_state = MPS_STATE_DISCONNECTED;
                // No later tick will refresh the main thread's copies, so they are published now.
                PublishShared();
                return;
            }
            // A player's session has its own host: the client is in the lobby again and leaves the game there.
            m_handed_over = 0;
            m_handed_over_host = nullptr;
        }
        // m_handed_over was cleared first, so the lobby thread works with its host again and can
        // carry out this request.
        LobbyRequestEnd();
        return;
    }
    // The lobby thread leaves every enet host alone once the game is handed over, so the logout runs here, on
    // the thread that now owns the game's host.
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    // The first argument is 1 for a player who joined and 0 for the one who created the game; the
    // second keeps the logout silent.
    ControlLogoutUserForMpGameStart(m_lobby_created ? 0 : 1, 1);
    MPS_LOBBY_INFO("%s:Lobby > Game has started [%d].", m_log_name, 1);
}

// Null and empty texts are ignored, and a line that arrives while 16 are waiting is dropped
// without a message. The text is copied, so the caller's buffer need not live on.
void MpSystem::RequestChatText(const char* text) {
    std::lock_guard<std::mutex> lock(m_share);
    if (text && text[0] && m_chat_out.size() < 16) m_chat_out.emplace_back(text);
}

// Copies and clears the main thread's requests in one locked step, so a request raised meanwhile
// waits for the next tick instead of being lost.
void MpSystem::DrainMainThreadQueue() {
    Requests taken;
    std::vector<std::string> chat;
    {
        std::lock_guard<std::mutex> lock(m_share);
        taken = m_requests;
        memset(&m_requests, 0, sizeof(m_requests));
        chat.swap(m_chat_out);
    }
    // Sent after the share lock is released, so network work does not hold up the main thread.
    for (const std::string& line : chat) SendChatText(line.c_str());
    // New requests are merged into the pending ones, not assigned over them: a create still
    // waiting from an earlier tick survives when only a start arrives now.
    Requests& r = m_lobby_requests;
    if (taken.create) r.create = 1;
    if (taken.join) {
        r.join = 1;
        r.join_index = taken.join_index;
    }
    if (taken.invite) {
        r.invite = 1;
        r.invite_count = taken.invite_count;
        memcpy(r.invite_rows, taken.invite_rows, sizeof(r.invite_rows));
    }
    if (taken.start) r.start = 1;
    if (taken.end) r.end = 1;
    if (taken.answer) {
        r.answer = 1;
        r.answer_accept = taken.answer_accept;
        r.answer_no_response = taken.answer_no_response;
    }
    const char logged_in = m_info && m_login_result && m_info.load()->user_id;
    // The lobby mark is stored and sent only when it differs and the login is complete. The
    // sleeping mark below is stored in either case, but sent only while logged in.
    if (taken.in_lobby_set && m_in_lobby != taken.in_lobby && logged_in) {
        m_in_lobby = taken.in_lobby;
        SendPlayersDetails();
    }
    if (taken.sleeping_set) {
        m_sleeping = taken.sleeping;
        if (IsUserLoggedIn()) SendPlayersDetails();
    }
}

// Refreshes all of the main thread's copies under one lock. The main thread sees the lobby as it
// was at the last call, and since each Copy method locks separately, two of them in a row may come
// from different publications. Must not be called with m_share held.
void MpSystem::PublishShared() {
    std::lock_guard<std::mutex> lock(m_share);
    const int n = m_num_players;
    m_shared_players.assign(m_players, m_players + (n > 0 ? n : 0));
    m_shared_games = m_lobby_games;
    m_shared_game = m_lobby_game;
    m_shared_request = m_request;
    memcpy(m_shared_error, m_last_error, sizeof(m_shared_error));
}

// Copies and clears under one lock, so a flag raised in between is not lost. The flags suit a
// single reader: a second one would find them already cleared. A null out discards them.
void MpSystem::InterfaceTakeUpdates(MpSystemUpdateBlock* out) {
    std::lock_guard<std::mutex> lock(m_share);
    if (out) *out = m_update;
    // The reader clears every raised flag; the texts stay for the next reader.
    m_update.changed = m_update.first_use = m_update.reset_request = m_update.set_up = 0;
    m_update.turn_off_message = m_update.update_buttons = m_update.status_text_changed = 0;
    m_update.players_list_changed = m_update.games_list_changed = m_update.game_details_changed = 0;
    m_update.show_button = m_update.message_set = m_update.exit_request = 0;
    // The list lines went out with the copy; a count of 0 keeps the next reader from getting them
    // again.
    m_update.num_list_texts = 0;
}

void MpSystem::CopyPlayersList(std::vector<MpSystemPlayerList>* out) {
    std::lock_guard<std::mutex> lock(m_share);
    if (out) *out = m_shared_players;
}

void MpSystem::LobbyCopyGamesList(std::vector<MpSystemLobbyGame>* out) {
    std::lock_guard<std::mutex> lock(m_share);
    if (out) *out = m_shared_games;
}

void MpSystem::LobbyCopyCurrentGame(MpSystemLobbyGame* out) {
    std::lock_guard<std::mutex> lock(m_share);
    if (out) *out = m_shared_game;
}

void MpSystem::CopyIncomingRequest(MpSystemIncomingRequest* out) {
    std::lock_guard<std::mutex> lock(m_share);
    if (out) *out = m_shared_request;
}

// Copies the whole fixed-size buffer, so out must have room for MPS_ERROR_TEXT_SIZE bytes however
// short the text is.
void MpSystem::CopyLastErrorText(char out[MPS_ERROR_TEXT_SIZE]) {
    std::lock_guard<std::mutex> lock(m_share);
    memcpy(out, m_shared_error, MPS_ERROR_TEXT_SIZE);
}
