// LobbyServer.cpp: the lobby server's sessions, rooms, list, chat, details and keep-alives.
#include "LobbyServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/file.h>
#include <unistd.h>

#include "EngDebug.h"

namespace {
// The largest lobby message a player sends is 354 bytes; anything much longer is not ours and is never put
// together. (What the server sends is larger: a room's list is 244 bytes a player.)
const size_t kMaxPacketBytes = 1024;
// What one peer may keep waiting in enet's buffers.
const size_t kMaxWaitingBytes = 16 * 1024;
// What all peers together may send the server each second; enet throttles honest peers to their share.
const enet_uint32 kIncomingBandwidthPerSession = 8 * 1024;
const double kSweepSeconds = 0.25;
const int kSocketBufferBytes = 4 << 20;
// A peer this far behind is not reading and is dropped.
const size_t kMaxBacklog = 8192;
// What enet takes of one peer's messages at a time: this much, or what this rate moves over the peer's round
// trip (bytes per millisecond), whichever is more, within enet's own window.
const enet_uint32 kMinBatchBytes = 4096;
const enet_uint32 kBatchBytesPerMs = 64;

// The peer's address and port for the log.
std::string PeerText(const ENetPeer* peer) {
    char ip[64] = "";
    enet_address_get_host_ip(&peer->address, ip, sizeof(ip));
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

// enet holds one packet limit for what a host takes and what it sends: the server's limit is for what it takes,
// so it is lifted while the server hands enet a message of its own.
int SendToEnet(ENetPeer* peer, ENetPacket* p) {
    ENetHost* host = peer->host;
    const size_t taken = host->maximumPacketSize;
    host->maximumPacketSize = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE;
    const int sent = enet_peer_send(peer, 0, p);
    host->maximumPacketSize = taken;
    return sent;
}

// Gives enet a packet from a backlog, whose reference passes to enet (or ends the packet when enet refuses it).
void HandToEnet(ENetPeer* peer, ENetPacket* p) {
    p->referenceCount--;
    SendToEnet(peer, p);
    if (p->referenceCount == 0) enet_packet_destroy(p);
}
}  // namespace

namespace {
// Every key of the configuration file and the field it sets. Numbers of seconds may have a fraction.
struct LobbyConfigKey {
    const char* name;
    int LobbyConfig::*number;
    double LobbyConfig::*seconds;
    std::string LobbyConfig::*text;
    bool LobbyConfig::*flag;
    std::vector<std::string> LobbyConfig::*texts;
};
LobbyConfigKey Number(const char* name, int LobbyConfig::*f) { return {name, f, nullptr, nullptr, nullptr, nullptr}; }
LobbyConfigKey Seconds(const char* name, double LobbyConfig::*f) {
    return {name, nullptr, f, nullptr, nullptr, nullptr};
}
LobbyConfigKey Text(const char* name, std::string LobbyConfig::*f) {
    return {name, nullptr, nullptr, f, nullptr, nullptr};
}
const LobbyConfigKey kConfigKeys[] = {
    Text("bind", &LobbyConfig::bind),
    Number("port", &LobbyConfig::port),
    {"game_ids", nullptr, nullptr, nullptr, nullptr, &LobbyConfig::game_ids},
    Number("min_version", &LobbyConfig::min_version_x1000),
    Text("motd", &LobbyConfig::motd),
    Number("max_sessions", &LobbyConfig::max_sessions),
    Number("max_sessions_per_address", &LobbyConfig::max_sessions_per_address),
    Number("max_messages_per_second", &LobbyConfig::max_messages_per_second),
    Seconds("keep_alive_seconds", &LobbyConfig::keep_alive_seconds),
    Number("max_games_per_host", &LobbyConfig::max_games_per_host),
    Number("max_forwards_per_second", &LobbyConfig::max_forwards_per_second),
    {"check_account_sessions", nullptr, nullptr, nullptr, &LobbyConfig::check_account_sessions, nullptr},
    Text("web_service_address", &LobbyConfig::web_service_address),
    Text("ServerKey", &LobbyConfig::server_key),
    Text("web_service_ca_file", &LobbyConfig::web_service_ca_file),
    Text("notices_file", &LobbyConfig::notices_file),
    Seconds("login_seconds", &LobbyConfig::login_seconds),
    Number("max_logins_per_connection", &LobbyConfig::max_logins_per_connection),
    Number("max_logins_per_address_per_minute", &LobbyConfig::max_logins_per_address_per_minute),
    Number("max_checks_per_address", &LobbyConfig::max_checks_per_address),
    Seconds("session_cache_seconds", &LobbyConfig::session_cache_seconds),
    Seconds("start_seconds", &LobbyConfig::start_seconds),
    Seconds("summary_seconds", &LobbyConfig::summary_seconds),
};

// The range of each key that has one: whole numbers from least to most, seconds above (or from) least.
struct LobbyConfigRange {
    const char* name;
    int LobbyConfig::*number;
    double LobbyConfig::*seconds;
    double least, most;
    bool least_allowed;
    bool Holds(const LobbyConfig& c) const {
        const double v = number ? c.*number : c.*seconds;
        return (least_allowed ? v >= least : v > least) && v <= most;
    }
    std::string Refusal(const LobbyConfig& c) const {
        char text[160];
        if (number && most < kNoMost) {
            snprintf(text, sizeof(text), "%s must be %.0f to %.0f (it is %d)", name, least, most, c.*number);
        } else if (number) {
            snprintf(text, sizeof(text), "%s must be at least %.0f (it is %d)", name, least, c.*number);
        } else {
            snprintf(text, sizeof(text), "%s must be %s %g seconds (it is %g)", name,
                     least_allowed ? "at least" : "more than", least, c.*seconds);
        }
        return text;
    }
    static constexpr double kNoMost = 1e300;
};
LobbyConfigRange Whole(const char* name, int LobbyConfig::*f, int least, double most = LobbyConfigRange::kNoMost) {
    return {name, f, nullptr, (double)least, most, true};
}
LobbyConfigRange Above(const char* name, double LobbyConfig::*f, double least) {
    return {name, nullptr, f, least, LobbyConfigRange::kNoMost, false};
}
const LobbyConfigRange kConfigRanges[] = {
    Whole("port", &LobbyConfig::port, 1, 65535),
    Whole("max_sessions", &LobbyConfig::max_sessions, 1, 4095),
    Above("keep_alive_seconds", &LobbyConfig::keep_alive_seconds, 0),
    Above("login_seconds", &LobbyConfig::login_seconds, 0),
    {"session_cache_seconds", nullptr, &LobbyConfig::session_cache_seconds, 0, LobbyConfigRange::kNoMost, true},
    Above("start_seconds", &LobbyConfig::start_seconds, 0),
    Above("summary_seconds", &LobbyConfig::summary_seconds, 0),
    Whole("max_logins_per_connection", &LobbyConfig::max_logins_per_connection, 1),
    Whole("max_logins_per_address_per_minute", &LobbyConfig::max_logins_per_address_per_minute, 1),
    Whole("max_checks_per_address", &LobbyConfig::max_checks_per_address, 1),
};

// The web service's base address as the worker's client takes it: a scheme, a host and perhaps a port, nothing
// more (the client reaches nothing at any other).
bool LobbyWebAddressOk(const std::string& address) {
    size_t at = 0;
    if (address.compare(0, 7, "http://") == 0) {
        at = 7;
    } else if (address.compare(0, 8, "https://") == 0) {
        at = 8;
    } else {
        return false;
    }
    size_t end = at;
    if (end < address.size() && address[end] == '[') {
        end = address.find(']', end);
        if (end == std::string::npos || end == at + 1) return false;
        for (size_t i = at + 1; i < end; i++) {
            if (!isxdigit((unsigned char)address[i]) && address[i] != ':') return false;
        }
        end++;
    } else {
        while (end < address.size() && address[end] != ':') {
            const unsigned char c = (unsigned char)address[end];
            if (!isalnum(c) && c != '.' && c != '-') return false;
            end++;
        }
        if (end == at) return false;
    }
    if (end == address.size()) return true;
    if (address[end] != ':' || end + 1 == address.size() || address.size() - end - 1 > 5) return false;
    int port = 0;
    for (size_t i = end + 1; i < address.size(); i++) {
        if (!isdigit((unsigned char)address[i])) return false;
        port = port * 10 + (address[i] - '0');
    }
    return port >= 1 && port <= 65535;
}
}  // namespace

bool LobbyConfigRead(const std::string& path, LobbyConfig* out, std::string* why) {
    std::ifstream in(path);
    if (!in) {
        *why = "cannot read " + path;
        return false;
    }
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        *why = "not a JSON object";
        return false;
    }
    LobbyConfig c;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const LobbyConfigKey* key = nullptr;
        for (const LobbyConfigKey& k : kConfigKeys) {
            if (it.key() == k.name) key = &k;
        }
        const nlohmann::json& v = it.value();
        if (key && key->number && v.is_number_integer()) {
            c.*key->number = v.get<int>();
        } else if (key && key->seconds && v.is_number()) {
            c.*key->seconds = v.get<double>();
        } else if (key && key->text && v.is_string()) {
            c.*key->text = v.get<std::string>();
        } else if (key && key->flag && v.is_boolean()) {
            c.*key->flag = v.get<bool>();
        } else if (key && key->texts && v.is_array()) {
            (c.*key->texts).clear();
            for (const auto& g : v) {
                if (!g.is_string()) {
                    *why = std::string(key->name) + " holds texts";
                    return false;
                }
                (c.*key->texts).push_back(g.get<std::string>());
            }
        } else {
            *why = "bad or unknown key " + it.key();
            return false;
        }
    }
    for (const LobbyConfigRange& r : kConfigRanges) {
        if (!r.Holds(c)) {
            *why = r.Refusal(c);
            return false;
        }
    }
    if (!LobbyWebAddressOk(c.web_service_address)) {
        *why = "web_service_address must be http://HOST or https://HOST, with :PORT if any (it is \"" +
               c.web_service_address + "\")";
        return false;
    }
    if (!c.web_service_ca_file.empty() && !std::ifstream(c.web_service_ca_file)) {
        *why = "cannot read web_service_ca_file " + c.web_service_ca_file;
        return false;
    }
    *out = c;
    return true;
}

std::string LobbyConfigText(const LobbyConfig& c) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const LobbyConfigKey& k : kConfigKeys) {
        if (k.number) j[k.name] = c.*k.number;
        if (k.seconds) j[k.name] = c.*k.seconds;
        if (k.text) j[k.name] = c.*k.text;
        if (k.flag) j[k.name] = c.*k.flag;
        if (k.texts) j[k.name] = c.*k.texts;
    }
    return j.dump(2) + "\n";
}

LobbyServer::LobbyServer(const LobbyConfig& config) : m_config(config) {}

LobbyServer::~LobbyServer() {
    for (auto& it : m_sessions) {
        for (ENetPacket* p : it.second.backlog) {
            if (--p->referenceCount == 0) enet_packet_destroy(p);
        }
        ForgetList(&it.second);
    }
    if (m_host) enet_host_destroy(m_host);
    // The worker writes the notices it still keeps before the lock (and its file) goes.
    m_web.reset();
    if (m_notices_lock >= 0) {
        unlink((m_config.notices_file + ".lock").c_str());
        close(m_notices_lock);
    }
}

bool LobbyServer::Open(std::string* why) {
    ENetAddress address;
    if (enet_address_set_host_ip(&address, m_config.bind.c_str()) != 0) {
        *why = "bind must be an IPv4 address (it is \"" + m_config.bind + "\")";
        return false;
    }
    // Two lobbies writing one notices file would each replace the other's notices.
    if (!m_config.notices_file.empty()) {
        const std::string lock = m_config.notices_file + ".lock";
        m_notices_lock = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_notices_lock < 0 || flock(m_notices_lock, LOCK_EX | LOCK_NB) != 0) {
            *why = "another lobby keeps its notices in " + m_config.notices_file +
                   ": give each lobby its own working folder (or notices_file)";
            return false;
        }
    }
    address.port = (enet_uint16)m_config.port;
    m_host = enet_host_create(&address, (size_t)m_config.max_sessions, 1,
                              kIncomingBandwidthPerSession * (enet_uint32)m_config.max_sessions, 0);
    if (!m_host) {
        // The game reaches every lobby at one port (its LobbyServerPort): lobbies on one machine differ by address.
        *why = "cannot bind " + m_config.bind + ":" + std::to_string(m_config.port) + " (" + strerror(errno) +
               "); lobbies on one machine need an address each (bind), all on the game's LobbyServerPort";
        return false;
    }
    // A thousand players' acknowledgements can arrive between two reads; enet's own buffers hold a few hundred.
    enet_socket_set_option(m_host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(m_host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    m_host->maximumPacketSize = kMaxPacketBytes;
    m_host->maximumWaitingData = kMaxWaitingBytes;
    std::random_device random;
    char id[17];
    snprintf(id, sizeof(id), "%08x%08x", (unsigned)random(), (unsigned)random());
    m_process_id = id;
    LobbyWebSettings web;
    web.address = m_config.web_service_address;
    web.server_key = m_config.server_key;
    web.ca_file = m_config.web_service_ca_file;
    web.notices_file = m_config.notices_file;
    web.max_queued = (size_t)m_config.max_sessions;
    m_web.reset(new LobbyWeb(web));
    return true;
}

uint16_t LobbyServer::NextTableId() {
    for (int tries = 0; tries < 65536; tries++) {
        const uint16_t id = m_next_table_id++;
        if (m_next_table_id == 0) m_next_table_id = 1;
        // A high byte of 10 or 11 would make a start message read as a network-game message.
        if (id == 0 || (id >> 8) == 10 || (id >> 8) == 11 || m_table_ids.count(id)) continue;
        return id;
    }
    return 0;
}

// A peer's data is its session while it has one (set at the connection, cleared as the session ends).
LobbySession* LobbyServer::SessionOf(ENetPeer* peer) { return peer ? (LobbySession*)peer->data : nullptr; }

void LobbyServer::Send(ENetPeer* peer, const void* data, uint32_t length) {
    ENetPacket* p = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
    if (!p) return;
    SendPacket(peer, p);
    if (p->referenceCount == 0) enet_packet_destroy(p);
}

// What one peer gets from enet at a time: one batch, which enet packs into as few datagrams as it can, and the
// next only once the peer has acknowledged it. What comes for the peer meanwhile waits in its backlog, in order,
// with one shared copy of each message for the whole room, and goes out together: a peer that is behind (or far
// away) gets full datagrams, each acknowledged once, instead of one datagram and one acknowledgement per message,
// and a stall resends one batch per peer, not a window's worth. Enet also walks a peer's whole queue on every
// pass, which the backlog spares it.
bool LobbyServer::RoomInEnet(const LobbySession* s) const {
    const ENetPeer* p = s->peer;
    const enet_uint32 handed = s->handed_tick == m_ticks ? s->handed_bytes : 0;
    // A batch begins only once enet has sent the last one and the peer has acknowledged it.
    if (!handed && (!enet_list_empty(&p->outgoingCommands) || p->reliableDataInTransit > 0)) return false;
    // The window enet keeps for a peer (its throttle scales it, down to one datagram).
    const enet_uint32 window = std::max(p->packetThrottle * p->windowSize / ENET_PEER_PACKET_THROTTLE_SCALE, p->mtu);
    const enet_uint32 batch = std::min(window, std::max(kMinBatchBytes, p->roundTripTime * kBatchBytesPerMs));
    return handed < batch;
}

void LobbyServer::NoteHanded(LobbySession* s, const ENetPacket* packet) {
    if (s->handed_tick != m_ticks) {
        s->handed_tick = m_ticks;
        s->handed_bytes = 0;
    }
    s->handed_bytes += (enet_uint32)packet->dataLength;
}

void LobbyServer::SendPacket(ENetPeer* peer, ENetPacket* packet) {
    LobbySession* s = SessionOf(peer);
    if (!s || (s->backlog.empty() && RoomInEnet(s))) {
        if (s) NoteHanded(s, packet);
        SendToEnet(peer, packet);
        return;
    }
    if (s->overflowed) return;
    if (s->backlog.size() >= kMaxBacklog) {
        s->overflowed = true;
        return;
    }
    packet->referenceCount++;
    // A peer is in m_backlogged while its backlog holds anything.
    if (s->backlog.empty()) m_backlogged.insert(peer);
    s->backlog.push_back(packet);
}

void LobbyServer::SendToRoom(const std::string& room, const void* data, uint32_t length, const LobbySession* except) {
    auto members = m_rooms.find(room);
    if (members == m_rooms.end()) return;
    ENetPacket* p = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
    if (!p) return;
    for (ENetPeer* peer : members->second) {
        if (SessionOf(peer) != except) SendPacket(peer, p);
    }
    if (p->referenceCount == 0) enet_packet_destroy(p);
}

void LobbyServer::ReleaseBacklog(LobbySession* s) {
    // Handed on, not thrown away: a peer that is let go later still gets what was sent before (a LOGOUT_V3).
    for (ENetPacket* p : s->backlog) HandToEnet(s->peer, p);
    s->backlog.clear();
    m_backlogged.erase(s->peer);
}

void LobbyServer::DrainBacklogs() {
    std::vector<ENetPeer*> behind;
    for (auto it = m_backlogged.begin(); it != m_backlogged.end();) {
        LobbySession* s = SessionOf(*it);
        if (!s) {
            it = m_backlogged.erase(it);
            continue;
        }
        if (s->overflowed) behind.push_back(*it);
        while (!s->overflowed && !s->backlog.empty() && RoomInEnet(s)) {
            ENetPacket* p = s->backlog.front();
            s->backlog.pop_front();
            NoteHanded(s, p);
            HandToEnet(s->peer, p);
        }
        it = s->backlog.empty() ? m_backlogged.erase(it) : std::next(it);
    }
    for (ENetPeer* p : behind) {
        DebugInfo("LOBBY> A player who did not take the messages sent was dropped.");
        Drop(p, true);
        enet_peer_disconnect_now(p, 0);
    }
}

void LobbyServer::Refuse(ENetPeer* peer, const char* why, uint8_t number, uint32_t length) {
    LobbySession* s = SessionOf(peer);
    if (!s || !s->logged_in) {
        char line[256];
        snprintf(line, sizeof(line), "Dropped message %u (%u bytes) from %s: %s.", number, length, PeerText(peer).c_str(), why);
        return NoteUnlogged(UNLOGGED_MESSAGE, peer, line);
    }
    // The first drop of a peer is told at once; the rest go into a summary at most every few seconds.
    if (s->dropped_since) {
        s->dropped++;
        s->dropped_why = why;
        return;
    }
    DebugInfo("LOBBY> Dropped message %u (%u bytes) from %s: %s.", number, length, PeerText(peer).c_str(), why);
    s->dropped_since = m_now > 0 ? m_now : 1e-9;
}

// A crowd of connections that never log in would otherwise write lines for each of them.
void LobbyServer::NoteUnlogged(UnloggedKind kind, const ENetPeer* peer, const std::string& line) {
    Unlogged& u = m_unlogged;
    if (!u.since) {
        DebugInfo("LOBBY> %s", line.c_str());
        u.since = m_now > 0 ? m_now : 1e-9;
        return;
    }
    u.counts[kind]++;
    // The set only counts addresses for the line; past a few thousand the count says enough.
    if (u.addresses.size() < 4096) u.addresses.insert(peer->address.host);
    u.last = line;
}

void LobbyServer::SummariseUnlogged(double now) {
    Unlogged& u = m_unlogged;
    if (!u.since || now - u.since < m_config.summary_seconds) return;
    int any = 0;
    for (int n : u.counts) any += n;
    if (any) {
        DebugInfo("LOBBY> In %.0f s before a login: %d connections dropped late, %d refused, %d messages dropped, "
                  "%d logins refused, from %zu%s addresses (the last: %s)",
                  now - u.since, u.counts[UNLOGGED_LATE], u.counts[UNLOGGED_REFUSED], u.counts[UNLOGGED_MESSAGE],
                  u.counts[UNLOGGED_LOGIN], u.addresses.size(), u.addresses.size() >= 4096 ? " or more" : "",
                  u.last.c_str());
    }
    // A period with anything in it opens the next; a quiet one lets the next be told at once.
    u = Unlogged();
    if (any) u.since = now;
}

void LobbyServer::SummariseDrops(LobbySession* s, double now, bool last) {
    if (!s->dropped_since || (!last && now - s->dropped_since < m_config.summary_seconds)) return;
    if (s->dropped) {
        DebugInfo("LOBBY> Dropped %d more messages from %s in %.0f s (the last: %s).", s->dropped,
                  PeerText(s->peer).c_str(), now - s->dropped_since, s->dropped_why.c_str());
    }
    // A peer that goes on dropping gets one line a period: the summary opens the next one.
    s->dropped_since = s->dropped && !last ? now : 0;
    s->dropped = 0;
}

void LobbyServer::Connect(ENetPeer* peer, double now) {
    int same_address = 0;
    for (const auto& it : m_sessions) same_address += it.first->address.host == peer->address.host;
    if (same_address >= m_config.max_sessions_per_address) {
        NoteUnlogged(UNLOGGED_REFUSED, peer, "Too many sessions from " + PeerText(peer) + "'s address.");
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    LobbySession s;
    s.peer = peer;
    s.serial = m_next_serial++;
    s.connected_at = now;
    s.last_heard = now;
    s.rate_window = now;
    m_sessions[peer] = s;
    peer->data = &m_sessions[peer];
}

void LobbyServer::Drop(ENetPeer* peer, bool tell_room) {
    LobbySession* s = SessionOf(peer);
    if (!s) return;
    SummariseDrops(s, m_now, true);
    if (s->logged_in) NoteDeparture(s, m_now);
    // A host's logout can be lost behind its disconnection, which follows it at once: a host leaving the lobby
    // with its game may be starting it either way.
    LobbyGame* game = s->logged_in ? GameOf(peer) : nullptr;
    if (game) {
        NoteSeatAccounts(game);
        RatedGameStarted(s, *game, m_now);
    }
    if (s->logged_in && tell_room) {
        MpLobbyHead h = {MPL_PLAYER_LEFT, 0, s->table_id, s->login.user_id};
        uint8_t out[MPL_HEAD_SIZE];
        MpLobbyHeadEncode(&h, out);
        SendToRoom(s->room_key, out, sizeof(out), s);
    }
    DropGamesOf(peer);
    for (auto it = m_forward_rate.begin(); it != m_forward_rate.end();) {
        it = (it->first.first == peer || it->first.second == peer) ? m_forward_rate.erase(it) : std::next(it);
    }
    m_table_ids.erase(s->table_id);
    ReleaseBacklog(s);
    ForgetList(s);
    if (s->logged_in) {
        auto members = m_rooms.find(s->room_key);
        if (members != m_rooms.end()) {
            members->second.erase(std::remove(members->second.begin(), members->second.end(), peer), members->second.end());
            if (members->second.empty()) m_rooms.erase(members);
        }
    }
    peer->data = nullptr;
    m_sessions.erase(peer);
}

bool LobbyServer::RateOk(LobbySession* s, double now) {
    if (now - s->rate_window >= 1.0) {
        s->rate_window = now;
        s->rate_count = 0;
    }
    return ++s->rate_count <= m_config.max_messages_per_second;
}

LobbySession* LobbyServer::FindInRoom(const std::string& room, uint16_t table_id, uint16_t user_id) {
    for (auto& it : m_sessions) {
        LobbySession& s = it.second;
        if (s.logged_in && s.room_key == room && s.table_id == table_id && s.login.user_id == user_id) return &s;
    }
    return nullptr;
}

void LobbyServer::Reject(LobbySession* s, uint8_t reason, const char* text) {
    uint8_t out[MPL_LOGIN_REJECTED_SIZE];
    MpLobbyLoginRejectedEncode(s->init_user_id, reason, text, out);
    Send(s->peer, out, sizeof(out));
    NoteUnlogged(UNLOGGED_LOGIN, s->peer, "Login refused (" + std::to_string(reason) + ").");
}

void LobbyServer::OnInit(LobbySession* s, const uint8_t* data, uint32_t length) {
    uint16_t user_id = 0;
    if (!MpLobbyInitDecode(data, length, MPL_INIT_REQUEST, &user_id)) return Refuse(s->peer, "bad init", data[0], length);
    s->initialised = true;
    s->init_user_id = user_id;
    uint8_t out[MPL_INIT_SIZE];
    MpLobbyInitEncode(MPL_INIT_RESPONSE, user_id, out);
    Send(s->peer, out, sizeof(out));
}

void LobbyServer::ForgetList(LobbySession* s) {
    if (s->last_list && --s->last_list->referenceCount == 0) enet_packet_destroy(s->last_list);
    s->last_list = nullptr;
}

void LobbyServer::OnList(LobbySession* s, const uint8_t* data, uint32_t length) {
    MpLobbyListV6 m;
    if (!MpLobbyListV6Decode(data, length, &m)) return Refuse(s->peer, "bad list request", data[0], length);
    // A room's list is 244 bytes a player: one is on its way to a player at a time (enet or the backlog holds
    // a reference to it until the player has it all), so that asking again and again sends no more.
    if (s->last_list && s->last_list->referenceCount > 1) {
        return Refuse(s->peer, "list asked again before the last arrived", data[0], length);
    }
    ForgetList(s);
    const std::vector<ENetPeer*>& members = m_rooms[s->room_key];
    std::vector<uint8_t> out(MPL_LIST_RESPONSE_HEAD + MPL_PLAYER_ENTRY_SIZE * members.size());
    uint8_t* at = out.data() + MPL_LIST_RESPONSE_HEAD;
    // The requester first (a client keeps the first hundred), then the room in the order it came.
    MpLobbyPlayerEntryEncode(0, &s->entry, at);
    uint32_t count = 1;
    for (ENetPeer* peer : members) {
        const LobbySession* member = SessionOf(peer);
        if (!member || member == s) continue;
        MpLobbyPlayerEntryEncode(0, &member->entry, at + MPL_PLAYER_ENTRY_SIZE * count++);
    }
    MpLobbyListResponseHeadEncode(count, out.data());
    ENetPacket* p = enet_packet_create(out.data(), MPL_LIST_RESPONSE_HEAD + MPL_PLAYER_ENTRY_SIZE * count,
                                       ENET_PACKET_FLAG_RELIABLE);
    if (!p) return;
    p->referenceCount++;
    s->last_list = p;
    SendPacket(s->peer, p);
}

void LobbyServer::OnChat(LobbySession* s, const uint8_t* data, uint32_t length) {
    uint16_t table_id = 0, user_id = 0;
    char text[MPL_CHAT_TEXT_CHARS];
    if (!MpLobbyChatDecode(data, length, &table_id, &user_id, text)) return Refuse(s->peer, "bad chat", data[0], length);
    // The true sender's ids are written in, whatever the message claimed.
    uint8_t out[MPL_CHAT_TEXT_SIZE];
    MpLobbyChatEncode(s->table_id, s->login.user_id, text, out);
    SendToRoom(s->room_key, out, sizeof(out), nullptr);
}

void LobbyServer::OnDetails(LobbySession* s, const uint8_t* data, uint32_t length) {
    MpLobbyDetails m;
    if (!MpLobbyDetailsDecode(data, length, &m)) return Refuse(s->peer, "bad details", data[0], length);
    if (m.from_table != s->table_id || m.from_user != s->login.user_id) {
        return Refuse(s->peer, "details from another player", data[0], length);
    }
    if (m.number == MPL_PLAYER_DETAILS && (m.about_table != s->table_id || m.about_user != s->login.user_id)) {
        // Details are taken only about the sender; they go to everyone in the room.
        return Refuse(s->peer, "details about another player", data[0], length);
    }
    uint8_t out[MPL_PLAYER_DETAILS_SIZE];
    const uint32_t n = MpLobbyDetailsEncode(&m, out);
    if (m.number == MPL_PLAYER_DETAILS) {
        const uint8_t was = s->status;
        s->status = m.status;
        NoteJoinStatus(s, was);
        SendToRoom(s->room_key, out, n, s);
        return;
    }
    LobbySession* to = FindInRoom(s->room_key, m.about_table, m.about_user);
    if (!to) return Refuse(s->peer, "details asked of nobody", data[0], length);
    Send(to->peer, out, n);
}

void LobbyServer::OnLogout(LobbySession* s, const uint8_t* data, uint32_t length) {
    MpLobbyHead h;
    if (length != MPL_HEAD_SIZE || !MpLobbyHeadDecode(data, length, &h)) return Refuse(s->peer, "bad logout", data[0], length);
    // A host logs out with LOGOUT_V3 only when its game starts (its players leave by disconnecting); Drop sees
    // to the game.
    ENetPeer* peer = s->peer;
    Drop(peer, true);
    enet_peer_disconnect_later(peer, 0);
}

void LobbyServer::HandleMessage(ENetPeer* peer, const uint8_t* data, uint32_t length, double now) {
    m_now = now;
    LobbySession* s = SessionOf(peer);
    if (!s) return;
    if (!data || length == 0) return Refuse(peer, "empty", 0, length);
    if (!RateOk(s, now)) return Refuse(peer, "too many messages", data[0], length);
    const uint8_t number = data[0];
    if (number == MPL_INIT_REQUEST) return OnInit(s, data, length);
    if (number == MPL_LOGIN_V6) return OnLogin(s, data, length, now);
    // Only a logged-in player's messages keep its connection; before the login the login time runs regardless.
    if (!s->logged_in) return Refuse(peer, "not logged in", number, length);
    s->last_heard = now;
    switch (number) {
    case MPL_KEEP_ALIVE:
        if (length != MPL_HEAD_SIZE) return Refuse(peer, "bad keep-alive", number, length);
        return;
    case MPL_LIST_V6:
        return OnList(s, data, length);
    case MPL_CHAT_TEXT:
        return OnChat(s, data, length);
    case MPL_GET_PLAYER_DETAILS:
    case MPL_PLAYER_DETAILS:
        return OnDetails(s, data, length);
    case MPL_LOGOUT_V3:
        return OnLogout(s, data, length);
    case MPL_GET_GAMES_LIST:
        return OnGetGames(s, data, length);
    case MPL_CREATE_GAME:
        return OnCreateGame(s, data, length);
    case MPL_UPDATE_GAME:
        return OnUpdateGame(s, data, length);
    case MPL_END_GAME:
        return OnEndGame(s, data, length);
    case MPL_JOIN_REQUEST:
    case MPL_JOIN_RESULT:
        return OnJoin(s, data, length);
    case MPL_JOIN_FORWARD_V6:
        return OnForward(s, data, length, now);
    default:
        // 98 (messages between players) and everything unknown never go through the server.
        return Refuse(peer, "unknown message", number, length);
    }
}

void LobbyServer::Tick(double now, int wait_ms) {
    m_now = now;
    TakeWebAnswers(now);
    ENetEvent event;
    int handled = 0;
    while (handled++ < 10000 && enet_host_service(m_host, &event, handled == 1 ? (enet_uint32)wait_ms : 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            Connect(event.peer, now);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            Drop(event.peer, true);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            HandleMessage(event.peer, event.packet->data, (uint32_t)event.packet->dataLength, now);
            enet_packet_destroy(event.packet);
            break;
        default:
            break;
        }
    }
    DrainBacklogs();
    if (now >= m_next_sweep) {
        m_next_sweep = now + kSweepSeconds;
        Sweep(now);
    }
    if (now >= m_next_keep_alive) {
        m_next_keep_alive = now + m_config.keep_alive_seconds;
        std::vector<ENetPeer*> silent;
        for (auto& it : m_sessions) {
            LobbySession& s = it.second;
            if (s.logged_in && now - s.last_heard > m_config.silence_seconds) {
                silent.push_back(it.first);
                continue;
            }
            if (!s.logged_in) continue;
            MpLobbyHead h = {MPL_KEEP_ALIVE, 0, s.table_id, s.login.user_id};
            uint8_t out[MPL_HEAD_SIZE];
            MpLobbyHeadEncode(&h, out);
            Send(it.first, out, sizeof(out));
        }
        for (ENetPeer* p : silent) {
            Drop(p, true);
            enet_peer_disconnect_now(p, 0);
        }
    }
    enet_host_flush(m_host);
    m_ticks++;
}

void LobbyServer::Sweep(double now) {
    ExpireStartingGames(now);
    SummariseUnlogged(now);
    std::vector<ENetPeer*> late;
    for (auto& it : m_sessions) {
        LobbySession& s = it.second;
        SummariseDrops(&s, now, false);
        // A login waiting for the web service has the worker's own time-outs besides.
        const double allowed = m_config.login_seconds * (s.checking ? 4 : 1);
        if (!s.logged_in && now - s.connected_at > allowed) late.push_back(it.first);
    }
    for (ENetPeer* p : late) {
        NoteUnlogged(UNLOGGED_LATE, p, "Dropped a connection from " + PeerText(p) + " that did not log in in time.");
        Drop(p, false);
        enet_peer_disconnect_now(p, 0);
    }
}
