// LobbyGames.cpp: the lobby server's games: the list per room, create, update and end (only by the game's host),
// join requests and results relayed between players of one room, join forwards answered with addresses, and
// the web service told of each rated game that starts, once its players, each seen joining it, have left the lobby
// with it.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "LobbyServer.h"

namespace {
// One player of the lobby: a table id is never given twice at once, and with the user id not soon again either.
uint32_t SeatKey(uint16_t table_id, uint16_t user_id) { return (uint32_t)table_id << 16 | user_id; }
// The status a player's own details give while it has joined (or is joining) a lobby game.
const uint8_t kJoiningStatus = 3;
// A seat's status in a listed game once its player has joined.
const uint8_t kJoinedSeat = 8;
}  // namespace

LobbyGame* LobbyServer::GameOf(ENetPeer* host) {
    for (LobbyGame& g : m_games) {
        if (g.host == host) return &g;
    }
    return nullptr;
}

void LobbyServer::GamesChanged(const std::string& room) {
    const uint8_t updated = MPL_GAMES_UPDATED;
    SendToRoom(room, &updated, 1, nullptr);
}

void LobbyServer::DropGamesOf(ENetPeer* host) {
    for (size_t i = 0; i < m_games.size();) {
        if (m_games[i].host != host) {
            i++;
            continue;
        }
        const std::string room = m_games[i].room;
        m_games.erase(m_games.begin() + (long)i);
        GamesChanged(room);
    }
}

void LobbyServer::OnGetGames(LobbySession* s, const uint8_t* data, uint32_t length) {
    MpLobbyHead h;
    if (length != MPL_HEAD_SIZE || !MpLobbyHeadDecode(data, length, &h)) return Refuse(s->peer, "bad games request", data[0], length);
    std::vector<MpLobbyGameEntry> games;
    for (const LobbyGame& g : m_games) {
        if (g.room == s->room_key) games.push_back(g.entry);
    }
    const std::vector<uint8_t> out = MpLobbyGamesListEncode(games);
    Send(s->peer, out.data(), (uint32_t)out.size());
}

void LobbyServer::OnCreateGame(LobbySession* s, const uint8_t* data, uint32_t length) {
    uint16_t user_id = 0, table_id = 0;
    char name[MPL_GAME_NAME];
    if (!MpLobbyGameRequestDecode(data, length, MPL_CREATE_GAME, &user_id, &table_id, name)) {
        return Refuse(s->peer, "bad create", data[0], length);
    }
    if (user_id != s->login.user_id || table_id != s->table_id) return Refuse(s->peer, "create for another player", data[0], length);
    int hosted = 0;
    for (const LobbyGame& g : m_games) hosted += g.host == s->peer;
    uint8_t result[2] = {MPL_CREATE_GAME_RESULT, MPL_CREATED};
    if (hosted >= m_config.max_games_per_host) {
        result[1] = MPL_CREATE_REFUSED;
    } else {
        LobbyGame g;
        g.room = s->room_key;
        g.host = s->peer;
        memset(g.entry.name, 0, sizeof(g.entry.name));
        snprintf(g.entry.name, sizeof(g.entry.name), "%s", name[0] ? name : "Standard");
        g.entry.marker = m_next_marker++;
        g.entry.seats.push_back({s->table_id, s->login.user_id, 1});
        m_games.push_back(g);
        NoteSeatAccounts(&m_games.back());
    }
    Send(s->peer, result, sizeof(result));
    if (result[1] == MPL_CREATED) GamesChanged(s->room_key);
}

void LobbyServer::OnUpdateGame(LobbySession* s, const uint8_t* data, uint32_t length) {
    MpLobbyGameEntry e;
    if (!MpLobbyUpdateGameDecode(data, length, &e)) return Refuse(s->peer, "bad update", data[0], length);
    LobbyGame* g = GameOf(s->peer);
    if (!g) return Refuse(s->peer, "update from a player who hosts no game", data[0], length);
    if (e.seats[0].table_id != s->table_id || e.seats[0].user_id != s->login.user_id) {
        return Refuse(s->peer, "seat 0 is not the host", data[0], length);
    }
    // The listed seats are the host's to say; the name and marker stay as created.
    g->entry.seats = e.seats;
    NoteSeatAccounts(g);
    GamesChanged(g->room);
}

void LobbyServer::NoteSeatAccounts(LobbyGame* game) {
    // Players leave the lobby as their game starts, so their accounts are noted while they are still here.
    for (const MpLobbySeat& seat : game->entry.seats) {
        LobbySession* p = FindInRoom(game->room, seat.table_id, seat.user_id);
        if (!p) continue;
        if (!p->account.empty()) game->accounts[seat.table_id] = p->account;
        if (seat.status == kJoinedSeat) NoteListedJoin(game, p);
    }
}

void LobbyServer::NoteListedJoin(LobbyGame* game, LobbySession* player) {
    const LobbySession* host = SessionOf(game->host);
    if (!player->join.number || !host || host == player) return;
    game->joins[SeatKey(player->table_id, player->login.user_id)] = player->join.number;
    player->join.listed_by.insert(SeatKey(host->table_id, host->login.user_id));
}

void LobbyServer::NoteJoinStatus(LobbySession* s, uint8_t was) {
    if (s->status == kJoiningStatus && was == kJoiningStatus) return;
    s->join = LobbyJoin();
    if (s->status != kJoiningStatus) return;
    s->join.number = ++m_joins_begun;
    // A host that invited the player lists its seat as joined before the player's details say it joins.
    for (LobbyGame& g : m_games) {
        if (g.room != s->room_key) continue;
        for (const MpLobbySeat& seat : g.entry.seats) {
            if (seat.table_id == s->table_id && seat.user_id == s->login.user_id && seat.status == kJoinedSeat) {
                NoteListedJoin(&g, s);
            }
        }
    }
}

void LobbyServer::NoteForward(LobbySession* s, const LobbySession* to) {
    // A joining player's forwards go to the host of the game it joins; a handful is plenty.
    if (s->status != kJoiningStatus || !GameOf(to->peer) || s->join.forwarded_to.size() >= 8) return;
    s->join.forwarded_to.insert(SeatKey(to->table_id, to->login.user_id));
}

void LobbyServer::RatedGameStarted(LobbySession* host, const LobbyGame& game, double now) {
    if (host->login.game_type != 2 && host->login.game_type != 3) return;
    LobbyStartingGame starting;
    starting.host = SeatKey(host->table_id, host->login.user_id);
    starting.until = now + m_config.start_seconds;
    for (const MpLobbySeat& seat : game.entry.seats) {
        // The host's seat and the seats that joined play; the rest never came.
        if (seat.status != 1 && seat.status != kJoinedSeat) continue;
        auto it = game.accounts.find(seat.table_id);
        if (it == game.accounts.end()) {
            DebugInfo("LOBBY> A rated game started with a seat of no known account; the web service is not told.");
            return;
        }
        starting.accounts.push_back(it->second);
        if (seat.table_id == host->table_id) continue;
        // The seats are the host's to state: only a player who has told the lobby itself that it joined a game, was
        // listed by this game while it joined, and leaves the lobby as this one starts, played in it.
        const uint32_t key = SeatKey(seat.table_id, seat.user_id);
        auto listed = game.joins.find(key);
        const uint64_t join = listed == game.joins.end() ? 0 : listed->second;
        starting.joins[key] = join;
        auto left = m_departures.find(key);
        if (left != m_departures.end() && now - left->second.at <= m_config.start_seconds) {
            if (!left->second.join.number) {
                DebugInfo("LOBBY> A rated game named a player who left the lobby without joining a game; the web "
                          "service is not told.");
                return;
            }
            if (left->second.join.number == join) continue;
            DebugInfo("LOBBY> A rated game named a player whom it had not listed while the player joined; the web "
                      "service is not told.");
            return;
        }
        const LobbySession* player = nullptr;
        for (const auto& it : m_sessions) {
            const LobbySession& s = it.second;
            if (s.logged_in && SeatKey(s.table_id, s.login.user_id) == key) player = &s;
        }
        if (!player) {
            DebugInfo("LOBBY> A rated game named a player who left the lobby long before it; the web service is not told.");
            return;
        }
        if (player->status != kJoiningStatus) {
            DebugInfo("LOBBY> A rated game named a player who has not joined a game; the web service is not told.");
            return;
        }
        if (player->join.number != join) {
            DebugInfo("LOBBY> A rated game named a player whom it had not listed while the player joined; the web "
                      "service is not told.");
            return;
        }
        starting.waiting.insert(key);
    }
    if (starting.accounts.size() < 2) return;
    if (starting.waiting.empty()) return DecideRatedGame(starting);
    m_starting.push_back(starting);
}

void LobbyServer::DecideRatedGame(const LobbyStartingGame& game) {
    for (const auto& p : game.joins) {
        // Every player has left, with this join, within start_seconds (or the game was not started).
        const auto left = m_departures.find(p.first);
        if (left == m_departures.end() || left->second.join.number != p.second) {
            DebugInfo("LOBBY> A rated game named a player who did not leave the lobby with it; the web service is not "
                      "told.");
            return;
        }
        const LobbyJoin& join = left->second.join;
        if (join.counted_in && join.counted_in != game.host) {
            DebugInfo("LOBBY> A rated game named a player who counts in another host's game; the web service is not "
                      "told.");
            return;
        }
        // The player's own forwards name the host of the game it joins. Without them (a join that connected at
        // once sends none) only one game may have listed it.
        const bool seen = join.forwarded_to.empty()
                              ? join.listed_by == std::set<uint32_t>{game.host}
                              : join.forwarded_to.count(game.host) > 0;
        if (!seen) {
            DebugInfo("LOBBY> A rated game named a player who was not seen joining it (%s); the web service is not "
                      "told.", join.forwarded_to.empty() ? "another host's game listed the player too"
                                                         : "the player joined another host's game");
            return;
        }
    }
    // One join counts in one game.
    for (const auto& p : game.joins) m_departures[p.first].join.counted_in = game.host;
    TellRatedGame(game.accounts);
}

void LobbyServer::NoteDeparture(const LobbySession* s, double now) {
    const uint32_t key = SeatKey(s->table_id, s->login.user_id);
    Departure& left = m_departures[key];
    left.at = now;
    left.join = s->join;
    for (size_t i = 0; i < m_starting.size();) {
        LobbyStartingGame& g = m_starting[i];
        // Its own join of this game, not an earlier or a later one.
        const bool joined = s->join.number && s->join.number == g.joins[key];
        if (!g.waiting.erase(key) || (joined && !g.waiting.empty())) {
            i++;
            continue;
        }
        const LobbyStartingGame decided = g;
        m_starting.erase(m_starting.begin() + (long)i);
        if (joined) {
            DecideRatedGame(decided);
        } else {
            // Its game had ended for it before it left: it left for something else.
            DebugInfo("LOBBY> A rated game named a player who left the lobby without joining a game; the web "
                      "service is not told.");
        }
    }
}

void LobbyServer::ExpireStartingGames(double now) {
    for (size_t i = 0; i < m_starting.size();) {
        if (now < m_starting[i].until) {
            i++;
            continue;
        }
        DebugInfo("LOBBY> A rated game named players who stayed in the lobby; the web service is not told.");
        m_starting.erase(m_starting.begin() + (long)i);
    }
    // A player may leave start_seconds before its host, and the game's last player start_seconds after it: the
    // game is decided then, with the first one's join.
    for (auto it = m_departures.begin(); it != m_departures.end();) {
        it = now - it->second.at > 2 * m_config.start_seconds ? m_departures.erase(it) : std::next(it);
    }
}

void LobbyServer::TellRatedGame(const std::vector<std::string>& accounts) {
    if (m_config.server_key.empty()) {
        DebugInfo("LOBBY> A rated game started, but no ServerKey is set to tell the web service.");
        return;
    }
    char id[40];
    snprintf(id, sizeof(id), "%s-%u", m_process_id.c_str(), ++m_games_started);
    if (!m_web->RatedGameStarted(id, accounts)) DebugInfo("LOBBY> Rated game %s: the web queue is full.", id);
}

void LobbyServer::OnEndGame(LobbySession* s, const uint8_t* data, uint32_t length) {
    uint16_t user_id = 0, table_id = 0;
    char name[MPL_GAME_NAME];
    if (!MpLobbyGameRequestDecode(data, length, MPL_END_GAME, &user_id, &table_id, name)) {
        return Refuse(s->peer, "bad end", data[0], length);
    }
    if (user_id != s->login.user_id || table_id != s->table_id || !GameOf(s->peer)) {
        return Refuse(s->peer, "end from a player who hosts no game", data[0], length);
    }
    DropGamesOf(s->peer);
}

void LobbyServer::OnJoin(LobbySession* s, const uint8_t* data, uint32_t length) {
    MpLobbyJoin m;
    if (!MpLobbyJoinDecode(data, length, &m)) return Refuse(s->peer, "bad join message", data[0], length);
    LobbySession* to = nullptr;
    if (m.number == MPL_JOIN_REQUEST) {
        // Requests through the server are invitations: only from a host, about itself.
        if (!m.from_host || !GameOf(s->peer) || m.requester_user != s->login.user_id || m.requester_table != s->table_id) {
            return Refuse(s->peer, "join request not from a host", data[0], length);
        }
        to = FindInRoom(s->room_key, m.other_table, m.other_user);
    } else {
        // A result comes from the responder and goes to the requester.
        if (m.other_user != s->login.user_id || m.other_table != s->table_id) {
            return Refuse(s->peer, "join result from another player", data[0], length);
        }
        to = FindInRoom(s->room_key, m.requester_table, m.requester_user);
    }
    if (!to || to == s) return Refuse(s->peer, "join message to nobody in the room", data[0], length);
    uint8_t out[MPL_JOIN_RESULT_SIZE];
    Send(to->peer, out, MpLobbyJoinEncode(&m, out));
}

void LobbyServer::OnForward(LobbySession* s, const uint8_t* data, uint32_t length, double now) {
    MpLobbyForward f;
    if (!MpLobbyForwardDecode(data, length, &f)) return Refuse(s->peer, "bad forward", data[0], length);
    if (f.table_id != s->table_id || f.user_id != s->login.user_id) return Refuse(s->peer, "forward from another player", data[0], length);
    LobbySession* to = FindInRoom(s->room_key, f.other_table, f.other_user);
    if (!to || to == s) return Refuse(s->peer, "forward to nobody in the room", data[0], length);
    std::pair<double, int>& rate = m_forward_rate[std::make_pair(s->peer, to->peer)];
    if (now - rate.first >= 1.0) rate = std::make_pair(now, 0);
    if (++rate.second > m_config.max_forwards_per_second) return Refuse(s->peer, "too many forwards", data[0], length);
    NoteForward(s, to);
    MpLobbyPeerJoin p;
    memset(&p, 0, sizeof(p));
    const MpLobbyPlayerEntry& e = s->entry;
    p.table_id = e.table_id;
    p.user_id = e.user_id;
    memcpy(p.net_ip, e.net_ip, 16);
    p.net_port = e.net_port;
    memcpy(p.external_ip, e.external_ip, 16);
    memcpy(p.local_ip, e.local_ip, 16);
    memcpy(p.lan_ip, e.lan_ip, 16);
    p.game_port = e.game_port;
    memcpy(p.stun_ip, e.stun_ip, 16);
    p.stun_port = e.stun_port;
    uint8_t out[MPL_PEER_JOIN_SIZE];
    MpLobbyPeerJoinEncode(&p, out);
    Send(to->peer, out, sizeof(out));
}
