// MpSystemLogin.cpp: the lobby login (up to three attempts, the server-address fallback through the web service)
// and the logout in its forms, with the new login after a lost session backing off.
#include <cmath>
#include <cstring>

#include "EngInternet.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "MpBase.h"
#include "MpLobbyWire.h"
#include "MpSystemAddressLink.h"
#include "MpSystemLog.h"
#include "Platform.h"

namespace {

// Logs the user in to the lobby server over ENet and out again, and logs in anew after the server
// ends the session. ControlLoginUser drives up to three runs of LoginAtPlondervikServer, each of
// which creates a host, connects, and exchanges INIT and then LOGIN messages through
// WaitForServerMessage. A failure that tears down the connection goes through LoginFail and
// RemovePeersAfterLogout, leaving no host behind to block the next attempt. The shared state is
// m_info, m_host, the two server peer pointers, m_table_id and m_login_attempts; a table id of 0
// means not logged in. The logout forms differ in whether a LOGOUT is sent and whether the host is
// destroyed, because a started game may have taken the host over.
enum { PHASE_INIT = 0, PHASE_LOGIN = 1 };

const char* const kServerIpPath = "/cgi-bin/mpsystem/V2/GetServerIP.cgi";

const char* DefaultServerAddress() { return EngSettingsGetString(ENG_SETTING_LOBBY_ADDRESS); }

// For MPL_REJECT_TEXT the result is the caller's own buffer, so it has to be copied while that
// buffer still exists; the other results are constant strings. Unknown reasons get the general
// refusal.
const char* RejectionText(EngUInt8 reason, const char* server_text) {
    switch (reason) {
        case MPL_REJECT_GAME_ID: return "Unknown game specified.";
        case MPL_REJECT_VERSION: return "Your version of the game is too old.";
        case MPL_REJECT_TEXT: return server_text;
        case MPL_REJECT_ALREADY: return "You are already logged in.";
        default: return "The server refused your login request.";
    }
}

}  // namespace

// Returns 1 when logged in, also if that was already so, and 0 on failure. It needs m_info set and
// m_state at DISCONNECTED. It blocks for as long as the attempts take, since each one waits for
// the server's answers.
char MpSystem::ControlLoginUser() {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "MPSC is not setup");
        return 0;
    }
    if (m_control_state > MPS_CONTROL_LOGGING_IN) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "The user is already logged in");
        return 1;
    }
    if (m_state != MPS_STATE_DISCONNECTED) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "State is: %d", (int)m_state);
        return 0;
    }
    InterfaceSetMessage("Logging in ...");
    m_control_state = MPS_CONTROL_LOGGING_IN;
    InterfaceSetStatusButtonText("Logging in to server ...");
    // Back at logged out before the attempts begin, so the failure path below has only m_state to
    // restore.
    m_control_state = MPS_CONTROL_LOGGED_OUT;
    m_state = MPS_STATE_LOGGING_IN;
    memset(m_last_error, 0, sizeof(m_last_error));
    EngUInt16 table_id = 0;
    // m_login_attempts goes up once an attempt has its local host, and an answer from the server,
    // accepted or rejected, sets it back to 0. A rejection on the first try therefore ends the
    // loop, while a connection that timed out leaves the count at 1 or more and is tried again.
    for (int attempt = 1; attempt <= 3; attempt++) {
        table_id = LoginAtPlondervikServer();
        m_login_result = table_id;
        if (table_id) break;
        // A rejection or a set-up error made no connection attempt: trying again would change nothing.
        if (m_login_attempts < 1 || !m_info || m_stop_requested) break;
    }
    if (!table_id || !m_info) {
        if (table_id) DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup after login attempt");
        m_state = MPS_STATE_DISCONNECTED;
        InterfaceUpdatePlayersList();
        InterfaceUpdateLobbyGamesList();
        InterfaceSetMessage("Login Failed", m_last_error);
        InterfaceSetStatusButtonText("Login Failed");
        PublishShared();
        return 0;
    }
    PlaySound(MPS_SOUND_LOGIN);
    if (m_cb.logged_in_or_out) m_cb.logged_in_or_out(0, m_cb.logged_in_or_out_context);
    InterfaceSetStatusButtonText("Login Successful.");
    // The variables are reset before the two states are set to idle and logged in, so that the new
    // states are the ones that last.
    ControlResetVars(0, 1);
    m_state = MPS_STATE_IDLE;
    m_control_state = MPS_CONTROL_LOGGED_IN;
    SendPlayersDetails();
    InterfaceUpdatePlayersList();
    InterfaceUpdateLobbyGamesList();
    PublishShared();
    return 1;
}

// Stores the text that ControlLoginUser shows to the user. The 0 it returns serves both as the
// failure result of WaitForServerMessage and as the empty table id of LoginAtPlondervikServer.
// Callers pass 0 for remove_connections when this attempt has made nothing that needs removing.
char MpSystem::LoginFail(const char* text, char remove_connections) {
    EngSafeStrcpy(m_last_error, text ? text : "", sizeof(m_last_error));
    if (remove_connections) RemovePeersAfterLogout(1, 1);
    return 0;
}

// One complete login attempt; returns the table id the server gave, or 0. It expects no host or
// server peer to be present, and creates both itself. m_login_attempts is raised here, but the
// loop over attempts is the caller's.
EngUInt16 MpSystem::LoginAtPlondervikServer() {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    EngSafeStrcpy(m_last_error, "Unknown Error", sizeof(m_last_error));
    m_table_id = 0;
    const MpSystemUserInfo* info = m_info;
    // The bounded lengths also catch a text without a terminator: a 32-byte limit with more than
    // 31 characters found means no room for the final zero. The country may have two characters at
    // most, and ports up to 1023 are refused.
    if (!info || !info->set_up || !info->game_type || !info->game_id[0] || strnlen(info->game_id, 32) > 31 ||
        strnlen(info->account_program, 32) > 31 || strnlen(info->name, 64) > 63 || strnlen(info->room, 64) > 63 ||
        strnlen(info->country, 3) > 2 || !info->server_address || !info->user_id || info->port <= 1023) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid Parameters", m_log_name);
        return LoginFail("Internal Error (BP)", 0);
    }
    MPS_INFO("%s:MpS %.2f > Logging in as %s [%u] on port %u", m_log_name, Now(), info->name, (unsigned)info->user_id,
             (unsigned)info->port);
    memset(&m_request, 0, sizeof(m_request));
    // The last byte is forced to zero so the address can be read as a string, and an empty address
    // is filled with the default one. Both write into the user info's own buffer, so the address
    // outlasts this attempt.
    info->server_address[MPS_SERVER_IP_SIZE - 1] = 0;
    if (!info->server_address[0]) EngSafeStrcpy(info->server_address, DefaultServerAddress(), MPS_SERVER_IP_SIZE);
    if (!MpBaseHasBeenInitialised()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) MpBase not init'd", m_log_name);
        return LoginFail("Internal Error (MPB)", 1);
    }
    // Passes 0 to LoginFail because the connection found here belongs to an earlier session and
    // must not be torn down by a refused attempt.
    if (m_host || m_server_peer || m_server_peer_connected) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) MpSystem already setup", m_log_name);
        return LoginFail("Internal Error (AS)", 0);
    }
    const MpSystemAddressLink link = MpSystemGetAddressLink();
    MPS_INFO("%s:MpS %.2f > STUN lookup", m_log_name, Now());
    // Done before the host below binds the same port number.
    link.stun_lookup(info->port);
    ENetAddress any;
    any.host = ENET_HOST_ANY;
    any.port = info->port;
    // The last two zeros leave the incoming and outgoing bandwidth unlimited. Creation is tried a
    // second time after one second before the attempt is given up.
    ENetHost* host = enet_host_create(&any, MPB_HOST_PEERS, 89, 0, 0);
    if (!host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) enet_host_create() failed - retrying ...", m_log_name);
        Sleep(1.0);
        host = enet_host_create(&any, MPB_HOST_PEERS, 89, 0, 0);
    }
    if (!host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) enet_host_create() failed.", m_log_name);
        return LoginFail("Could not create local server.\n\nTry disabling your firewall and/or changing the network "
                         "port number.",
                         1);
    }
    m_host = host;
    // Counted only now that the host exists, so failures before this point do not raise the count.
    // ServerAddressFallback also chooses its step by this number.
    m_login_attempts++;
    MPS_INFO("%s:MpS %.2f > Getting addresses (try %d)", m_log_name, Now(), m_login_attempts);
    GetLocalIPAddress(0);
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No info anymore (1)", m_log_name);
        return 0;
    }
    ENetAddress server;
    memset(&server, 0, sizeof(server));
    server.port = (enet_uint16)EngSettingsGetInt(ENG_SETTING_LOBBY_PORT);
    ENetPeer* peer = nullptr;
    // enet_address_set_host_ip takes a numeric address only and does no name lookup. If it fails,
    // peer stays null and is reported in the same way as a failed connect.
    if (enet_address_set_host_ip(&server, info->server_address) == 0) peer = enet_host_connect(host, &server, 1, 0);
    if (!peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) enet_host_connect() failed.", m_log_name);
        return LoginFail("Could not start connection to the Plondervik Server.", 1);
    }
    MpBaseSetPeerTag(peer, "MPS_PEER");
    m_server_peer = peer;
    MPS_INFO("%s:MpS %.2f > Connecting to %s:%u", m_log_name, Now(), info->server_address, (unsigned)server.port);
    ENetEvent event;
    for (;;) {
        // Zero means that no event came in time and a negative value is an error; both count as no
        // connection. The fallback may change the stored address for the next attempt, and may
        // replace the message set just above.
        if (ServiceHost(host, &event, m_answer_wait_ms) <= 0) {
            MPS_INFO("%s:MpS %.2f > Did not get connection on try %d.", m_log_name, Now(), m_login_attempts);
            EngSafeStrcpy(m_last_error, "No connection to the server.", sizeof(m_last_error));
            ServerAddressFallback();
            return LoginFail(m_last_error, 1);
        }
        // enet_host_connect only starts the handshake; the peer can be used once this event
        // arrives. Other events are dropped, and each one starts the wait again.
        if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == peer) break;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got unexpected event type (C): %d", m_log_name, (int)event.type);
        }
    }
    MpBaseSetPeerTag(event.peer, "MPS_QVS_PEER");
    // The same peer as m_server_peer, kept separately to show that the handshake is complete.
    m_server_peer_connected = event.peer;
    MPS_INFO("%s:MpS %.2f > Connected, sending INIT_REQUEST", m_log_name, Now());
    EngUInt8 init[MPL_INIT_SIZE];
    MpLobbyInitEncode(MPL_INIT_REQUEST, info->user_id, init);
    if (!SendMessageToQVServer(init, sizeof(init))) {
        return LoginFail("Problem communicating with the Plondervik Server (IR).", 1);
    }
    EngUInt16 table_id = 0;
    if (!WaitForServerMessage(PHASE_INIT, &table_id)) return 0;
    char external_ip[MPS_ADDRESS_SIZE], local_ip[MPS_ADDRESS_SIZE], lan_ip[MPS_ADDRESS_SIZE];
    link.get_addresses(external_ip, local_ip, lan_ip);
    // If neither the LAN nor the local address is known, the addresses are refreshed once more.
    // One address of the three is then enough to go on, even the external one alone.
    if (!lan_ip[0] && !local_ip[0]) {
        GetLocalIPAddress(0);
        link.get_addresses(external_ip, local_ip, lan_ip);
    }
    if (!external_ip[0] && !local_ip[0] && !lan_ip[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No local IPs", m_log_name);
        return LoginFail("Your local IP address could not be retrieved.", 1);
    }
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No info anymore (6)", m_log_name);
        return 0;
    }
    MPS_INFO("%s:MpS %.2f > Sending LOGIN", m_log_name, Now());
    EngUInt8 login[MPL_LOGIN_V6_SIZE];
    BuildLoginMessage(login);
    if (!SendMessageToQVServer(login, sizeof(login))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not send LOGIN message", m_log_name);
        return LoginFail("Problem communicating with the Plondervik Server (LI).", 1);
    }
    // On success the accepted branch has already set m_table_id and m_logged_in; table_id carries
    // the same id back to the caller.
    if (!WaitForServerMessage(PHASE_LOGIN, &table_id)) return 0;
    return table_id;
}

// Fills the login structure from the user info and the address link, then encodes it into out,
// which must hold MPL_LOGIN_V6_SIZE bytes. It reads m_info without a check, so the caller tests
// that first.
void MpSystem::BuildLoginMessage(EngUInt8* out) {
    const MpSystemUserInfo* info = m_info;
    const MpSystemAddressLink link = MpSystemGetAddressLink();
    MpLobbyLoginV6 m;
    // Cleared first so that the space behind short strings holds zeros rather than leftovers from
    // the stack.
    memset(&m, 0, sizeof(m));
    m.game_type = info->game_type;
    EngSafeStrcpy(m.game_id, info->game_id, sizeof(m.game_id));
    EngSafeStrcpy(m.program, info->account_program, sizeof(m.program));
    m.platform = (EngUInt8)PlatformGetCurrentPlatform(0);
    // Rounded, not cut off: if the version is a float, 2.3 is stored slightly low and gives about
    // 2299.99995, which rounds to 2300 where a plain cast would give 2299.
    m.version_x1000 = (EngUInt16)lround((double)info->version * 1000.0);
    m.user_id = info->user_id;
    EngSafeStrcpy(m.name, info->name, sizeof(m.name));
    m.account_named = info->game_type == MPS_GAME_COMPETITIVE || info->game_type == MPS_GAME_CASUAL;
    EngSafeStrcpy(m.room, info->room, sizeof(m.room));
    EngSafeStrcpy(m.country, info->country, sizeof(m.country));
    m.game_port = info->port;
    link.get_addresses(m.external_ip, m.local_ip, m.lan_ip);
    link.get_stun_address(m.stun_ip, &m.stun_port);
    EngSafeStrcpy(m.extra_info, info->extra_info, sizeof(m.extra_info));
    m.verified = info->verified;
    // Copied as raw bytes because the session may contain zeros, which would end a string copy
    // early.
    memcpy(m.session, info->session, sizeof(m.session));
    MpLobbyLoginV6Encode(&m, out);
}

// A null peer never matches, even while both stored pointers are null.
char MpSystem::ServerPeerIs(ENetPeer* peer) const {
    return peer && (peer == m_server_peer || peer == m_server_peer_connected);
}

// Waits for INIT_RESPONSE (phase 0) or the login's answer (phase 1); each event starts the wait anew. Only the
// lobby server's peer is heard.
char MpSystem::WaitForServerMessage(int phase, EngUInt16* table_id) {
    const char* tag = phase == PHASE_INIT ? "IR" : "LI";
    const EngUInt16 user_id = m_info.load()->user_id;
    ENetEvent event;
    for (;;) {
        if (ServiceHost(m_host, &event, m_answer_wait_ms) <= 0) {
            if (phase == PHASE_INIT) return LoginFail("No reponse received from the server.", 1);
            MPS_INFO("%s:MpS %.2f > LOGIN time-out", m_log_name, Now());
            return LoginFail("No login reponse received from the server.", 1);
        }
        // Only the lobby server's disconnect ends the wait; one from another peer is logged as
        // unexpected below.
        if (event.type == ENET_EVENT_TYPE_DISCONNECT && ServerPeerIs(event.peer)) {
            return LoginFail(phase == PHASE_INIT
                                 ? "Disconnected from the Plondervik Server during communication (IR)."
                                 : "Disconnected from the Plondervik Server during communication (LI).",
                             1);
        }
        // Only receive events carry a packet, so nothing has to be destroyed before going on.
        if (event.type != ENET_EVENT_TYPE_RECEIVE) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got unexpected event type (%s): %d", m_log_name, tag,
                          (int)event.type);
            continue;
        }
        const EngUInt8* data = event.packet->data;
        const EngUInt32 length = (EngUInt32)event.packet->dataLength;
        // -1 stands for an empty packet, which has no first byte to read and cannot match a
        // message number.
        const int number = length ? data[0] : -1;
        char done = 0, failed = 0;
        MpLobbyHead head;
        EngUInt16 uid = 0;
        EngUInt8 reason = 0;
        char text[128];
        if (!ServerPeerIs(event.peer)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got unexpected messeage (%s): %d [%lu]", m_log_name, tag, number,
                          (unsigned long)length);
        } else if (phase == PHASE_INIT && MpLobbyInitDecode(data, length, MPL_INIT_RESPONSE, &uid)) {
            if (uid == user_id) {
                done = 1;
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Received unexpected INIT_RESPONSE to %u", m_log_name, (unsigned)uid);
            }
        } else if (phase == PHASE_LOGIN && number == MPL_LOGIN_ACCEPTED && length == MPL_HEAD_SIZE &&
                   MpLobbyHeadDecode(data, length, &head)) {
            if (head.id2 == user_id) {
                // Cleared on any answer from the server. If the acceptance then fails on a zero
                // table id, the 0 also stops ControlLoginUser from trying again.
                m_login_attempts = 0;
                m_logged_in = 1;
                m_last_keep_alive = Now();
                m_table_id = head.id1;
                *table_id = head.id1;
                done = 1;
                // Zero is the value for not logged in, so an acceptance carrying it cannot be used
                // and is turned into a failure.
                if (!head.id1) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got a zero table id", m_log_name);
                    failed = 1;
                    EngSafeStrcpy(m_last_error, "Invalid result returned from the server", sizeof(m_last_error));
                }
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Received unexpected LOGIN_ACCEPTED to %d", m_log_name, (int)head.id2);
            }
        } else if (phase == PHASE_LOGIN && MpLobbyLoginRejectedDecode(data, length, &uid, &reason, text)) {
            if (uid == user_id) {
                m_login_attempts = 0;
                // Both flags are set: the wait is over, and the result is a failure. The reason is
                // copied into m_last_error at once because text lasts only for this pass of the
                // loop.
                done = failed = 1;
                EngSafeStrcpy(m_last_error, RejectionText(reason, text), sizeof(m_last_error));
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Received unexpected LOGIN_REJECTED to %u", m_log_name, (unsigned)uid);
            }
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got unexpected messeage (%s): %d [%lu]", m_log_name, tag, number,
                          (unsigned long)length);
        }
        // One place destroys the packet for all branches, before either return. Nothing after it
        // may use data, which points into the packet.
        enet_packet_destroy(event.packet);
        if (failed) {
            m_logged_in = 0;
            return LoginFail(m_last_error, 1);
        }
        if (done) return 1;
    }
}

// After a connection that never came: the default address, then (on the second attempt) the address the web
// service names.
void MpSystem::ServerAddressFallback() {
    char* address = m_info.load()->server_address;
    const char* fallback = DefaultServerAddress();
    if (m_login_attempts != 2) {
        EngSafeStrcpy(address, fallback, MPS_SERVER_IP_SIZE);
        return;
    }
    // The web service is asked only if the default address itself has just failed. With another
    // address still in place, nothing is changed.
    if (strcmp(address, fallback) != 0) return;
    char url[512];
    snprintf(url, sizeof(url), "%s%s", EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE), kServerIpPath);
    char reply[1024];
    EngUInt32 received = 0;
    memset(reply, 0, sizeof(reply));
    if (EngInternetConnectAndReadURL(url, reply, sizeof(reply), &received, nullptr, nullptr, 5, 0) != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not connect to get IP script", m_log_name);
        EngSafeStrcpy(m_last_error, "Could not get server's address", sizeof(m_last_error));
        return;
    }
    size_t n = strnlen(reply, sizeof(reply) - 1);
    if (n < 7 || n > 16) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Unexpected error returned from get IP script: [%lu] [%s]", m_log_name,
                      (unsigned long)n, reply);
        EngSafeStrcpy(m_last_error, "Unexpected error trying to get server's address.", sizeof(m_last_error));
        return;
    }
    // The line feed has to go first, since the loop below accepts only digits and dots.
    if (reply[n - 1] == '\n') reply[--n] = 0;
    // Checks the characters, not the form of the address; enet_address_set_host_ip judges that
    // when the next attempt connects.
    for (size_t i = 0; i < n; i++) {
        if ((reply[i] < '0' || reply[i] > '9') && reply[i] != '.') {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid server address returned: [%lu] [%s]", m_log_name,
                          (unsigned long)n, reply);
            EngSafeStrcpy(m_last_error, "Invalid server address recieved.", sizeof(m_last_error));
            return;
        }
    }
    reply[MPS_SERVER_IP_SIZE - 1] = 0;
    EngSafeStrcpy(address, reply, MPS_SERVER_IP_SIZE);
    MPS_INFO("%s:MpS %.2f > The web service names the lobby server %s", m_log_name, Now(), address);
}

// With lan_only set, it just tells whether a LAN address is already known and refreshes nothing.
// Otherwise it refreshes the link's addresses and returns 1 if an external or local one is found.
// The addresses themselves are not returned; callers read them from the link.
char MpSystem::GetLocalIPAddress(char lan_only) {
    const MpSystemAddressLink link = MpSystemGetAddressLink();
    char external_ip[MPS_ADDRESS_SIZE], local_ip[MPS_ADDRESS_SIZE], lan_ip[MPS_ADDRESS_SIZE];
    if (lan_only) return link.get_addresses(nullptr, nullptr, lan_ip) && lan_ip[0];
    const MpSystemUserInfo* info = m_info;
    ENetPeer* peer = m_server_peer;
    link.refresh_addresses();
    // The refresh can take time, so the user info and server peer are compared with their values
    // from before it. A difference means the session changed meanwhile, and the result is given
    // up.
    if (info != m_info || peer != m_server_peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Possible exit during getting IP address.");
        return 0;
    }
    link.get_addresses(external_ip, local_ip, lan_ip);
    if (external_ip[0] || local_ip[0]) return 1;
    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get local IPs");
    return 0;
}

// --- Logout ---

void MpSystem::RemovePeersAfterLogout(char disconnect_now, char forget_host) {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    LobbyRemovePeers(MPS_JOIN_NONE);
    // A host handed over to a game is the game's, which may have ended it already: neither the host nor the
    // session's peer on it is touched, only forgotten.
    const char handed_over = m_handed_over_host && m_host.load() == m_handed_over_host;
    if (m_server_peer && disconnect_now && !handed_over) SafeDisconnectPeerNow(m_server_peer, 0);
    m_server_peer = nullptr;
    m_server_peer_connected = nullptr;
    if (forget_host) {
        ENetHost* host = m_host;
        if (host && disconnect_now && !handed_over) MpBaseSafelyDestroyHost(host, MPB_HOST_PEERS);
        m_host = nullptr;
    }
}

// Ends the session and always finishes with RemovePeersAfterLogout, also when it returns 0 for
// missing data or a failed send. A LOGOUT is sent unless both arguments are set; then the
// disconnection alone has to tell the server.
char MpSystem::LogoutAtPlondervikServer(char disconnect_now, char destroy_host) {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    memset(&m_request, 0, sizeof(m_request));
    m_logged_in = 0;
    m_login_attempts = 0;
    if (!m_info || !m_table_id || !m_info.load()->user_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid Parameters [%d]", m_log_name, (int)m_table_id);
        m_table_id = 0;
        RemovePeersAfterLogout(disconnect_now, destroy_host);
        return 0;
    }
    ENetHost* host = m_host;
    if (!host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Server not created", m_log_name);
        RemovePeersAfterLogout(disconnect_now, destroy_host);
        return 0;
    }
    if (disconnect_now && destroy_host) {
        MPS_INFO("%s:MpS %.2f > Not sending LOGOUT as disconnecting.", m_log_name, Now());
    } else {
        // Takes the table id into the message before the lines below clear it.
        MpLobbyHead h = {MPL_LOGOUT_V3, 0, m_table_id, m_info.load()->user_id};
        EngUInt8 out[MPL_HEAD_SIZE];
        MpLobbyHeadEncode(&h, out);
        m_table_id = 0;
        if (!SendMessageToQVServer(out, sizeof(out))) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not send LOGOUT message (S)", m_log_name);
            RemovePeersAfterLogout(disconnect_now, destroy_host);
            return 0;
        }
        // Out before the disconnection that follows, which would drop what is still queued.
        enet_host_flush(host);
        MPS_INFO("%s:MpS %.2f > LOGOUT sent", m_log_name, Now());
    }
    RemovePeersAfterLogout(disconnect_now, destroy_host);
    return 1;
}

// The full form: disconnects and destroys the host. Being logged out already counts as success, so
// it can be called twice.
char MpSystem::LogoutAtPlondervikServer() {
    if (!m_info || !m_table_id) {
        MPS_INFO("%s:MpS %.2f > Logout(): Already logged out.", m_log_name, Now());
        return 1;
    }
    if (!m_info.load()->user_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid used ID");
        return 0;
    }
    return LogoutAtPlondervikServer(1, 1);
}

// Logs the user out for good: m_info is forgotten, and ControlLoginUser refuses until it is set
// again. If the user is already logged out, only the reset and the forgetting are done, without
// sound or callback.
void MpSystem::ControlLogoutUser() {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    if (m_info && m_control_state != MPS_CONTROL_LOGGED_OUT) {
        m_control_state = MPS_CONTROL_LOGGED_OUT;
        LogoutAtPlondervikServer(1, 1);
        m_state = MPS_STATE_DISCONNECTED;
        PlaySound(MPS_SOUND_LOGOUT);
        if (m_cb.logged_in_or_out) m_cb.logged_in_or_out(1, m_cb.logged_in_or_out_context);
    }
    ControlResetVars(1, 1);
    // Cleared last because LogoutAtPlondervikServer needs the user info to carry out the logout.
    m_info = nullptr;
    PublishShared();
}

// The logout that follows a game start. A joining player drops the lobby session completely, while
// the host has to keep its ENet host running for the game. silent suppresses only the sound; the
// callback is still told.
void MpSystem::ControlLogoutUserForMpGameStart(char joining_player, char silent) {
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    if (m_info && m_control_state != MPS_CONTROL_LOGGED_OUT) {
        m_control_state = MPS_CONTROL_LOGGED_OUT;
        if (joining_player) {
            LogoutAtPlondervikServer(1, 1);
        } else {
            // The host's enet host carries the game now, which tells of its start from its own tick, so the host is
            // there: the LOGOUT goes out on it, the session's peer is closed, and the client forgets the host.
            m_handed_over_host = nullptr;
            // The 0 keeps the host and causes a LOGOUT to be sent. With m_handed_over_host cleared
            // just before, RemovePeersAfterLogout no longer takes the host for handed over and
            // does close the server's peer.
            LogoutAtPlondervikServer(1, 0);
            m_host = nullptr;
        }
        m_state = MPS_STATE_DISCONNECTED;
        if (m_cb.logged_in_or_out) m_cb.logged_in_or_out(1, m_cb.logged_in_or_out_context);
        if (!silent) PlaySound(MPS_SOUND_LOGOUT);
    }
    ControlResetVars(1, 1);
    m_info = nullptr;
    PublishShared();
}

// Handles a LOGOUT sent by the server. It is acted on only if its length, number and user id all
// fit; otherwise the session stays as it is. MPS_TICK_LOGGED_OUT is returned even if the new login
// made in ControlUserLoggedOutCB succeeded.
int MpSystem::ProcessLogoutMessage(char allow_logout, const EngUInt8* data, EngUInt32 length) {
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup");
        return MPS_TICK_NOTHING;
    }
    MpLobbyHead h;
    if (length != MPL_HEAD_SIZE || !MpLobbyHeadDecode(data, length, &h) || h.number != MPL_LOGOUT_V3) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Got bad message [%d]", length ? (int)data[0] : -1);
        return MPS_TICK_NOTHING;
    }
    MPS_INFO("%s:MpS > Received LOGOUT from QvServer", m_log_name);
    if (h.id2 != m_info.load()->user_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got LOGOUT for Player %u>%u", m_log_name, (unsigned)h.id1, (unsigned)h.id2);
        return MPS_TICK_NOTHING;
    }
    // The old session is closed before the callback below, because a new login is refused while
    // the old host or server peer is still set.
    if (allow_logout) LogoutAtPlondervikServer();
    ControlUserLoggedOutCB();
    return MPS_TICK_LOGGED_OUT;
}

// Clears away the lost session and tries once to log in again. m_info is kept, unlike in
// ControlLogoutUser, since the new login uses the same user. After a failure, calls made before
// m_relogin_due return at once.
void MpSystem::ControlUserLoggedOutCB() {
    if (!m_info) return;
    // While backing off after a failed new login nothing is done again: the lists and games are already gone.
    const double now = Now();
    if (now < m_relogin_due) return;
    LobbyExit(MPS_JOIN_NONE);
    InterfaceUpdatePlayersList();
    InterfaceUpdateLobbyGamesList();
    // Has to come before ControlLoginUser, which refuses unless m_state is DISCONNECTED and
    // returns 1 without logging in if the control state still says logged in.
    ControlResetVars(1, 1);
    InterfaceSetMessage("Reconnecting", " to server ...");
    if (ControlLoginUser()) {
        // A success clears the delay, so the next lost session is answered at once and a later
        // failure starts again from 2 s.
        m_relogin_delay = 0;
        m_relogin_due = 0;
        return;
    }
    InterfaceSetMessage("Reconnect", "failed.");
    // Each failed new login doubles the wait before the next, from 2 s up to a minute.
    m_relogin_delay = m_relogin_delay > 0 ? (m_relogin_delay * 2 > 60 ? 60 : m_relogin_delay * 2) : 2;
    // Repeated failures wait 2, 4, 8, 16, 32 and then 60 s, as 64 is cut to 60. The time is read
    // again because the failed login may itself have taken long, and the wait should count from
    // its end.
    m_relogin_due = Now() + m_relogin_delay;
    MPS_INFO("%s:MpS > Logging in again in %.0f s", m_log_name, m_relogin_delay);
}
