// MpSystemPlayers.cpp: the players-online list: the blocking list request, the server's list, arrival,
// departure and details messages, and the look-ups by number and by ids.
#include <cstring>

#include "EngMemory.h"
#include "MpLobbyWire.h"
#include "MpSystemLog.h"
#include "MpSystemText.h"

namespace {

// Keeps online players in a fixed array, m_players, whose first m_num_players slots are in use.
// GetListOfPlayersOnline sends a request and then runs DoMessagesTick until ProcessListResponse
// has filled the array and moved m_state to done. Joined, left and details messages edit the same
// array, and m_state decides whether they are applied, ignored or answered with a reload result.
// Entries shift down when a player leaves, so an index or pointer from the look-ups holds only
// until the list next changes.
void EntryFromWire(const MpLobbyPlayerEntry& w, MpSystemPlayerList* e) {
    // Fields the wire entry does not supply, such as status, in_lobby, details_state and
    // is_ourselves, start at zero because of this.
    memset(e, 0, sizeof(*e));
    e->table_id = w.table_id;
    e->user_id = w.user_id;
    // The array copies take the size of the destination, so the matching wire fields must be at
    // least that large.
    memcpy(e->name, w.name, sizeof(e->name));
    memcpy(e->country, w.country, sizeof(e->country));
    memcpy(e->extra_info, w.extra_info, sizeof(e->extra_info));
    e->level = w.level;
    e->kept_byte = w.kept_byte;
    memcpy(e->kept_text, w.kept_text, sizeof(e->kept_text));
    e->platform = (char)w.platform;
    memcpy(e->net_ip, w.net_ip, MPS_ADDRESS_SIZE);
    e->net_port = w.net_port;
    memcpy(e->external_ip, w.external_ip, MPS_ADDRESS_SIZE);
    memcpy(e->local_ip, w.local_ip, MPS_ADDRESS_SIZE);
    memcpy(e->lan_ip, w.lan_ip, MPS_ADDRESS_SIZE);
    e->game_port = w.game_port;
    memcpy(e->stun_ip, w.stun_ip, MPS_ADDRESS_SIZE);
    e->stun_port = w.stun_port;
    // Has to follow the extra_info copy, since the length is measured from the copied text.
    MpSystem::PlayerListPlayerUserExtraInfoSet(e);
}

}  // namespace

// The length is capped at one less than the field size, so text that fills the field without a
// terminator still gives a bounded result. The text itself is not changed.
void MpSystem::PlayerListPlayerUserExtraInfoSet(MpSystemPlayerList* entry) {
    if (entry) entry->extra_info_length = (EngInt16)strnlen(entry->extra_info, sizeof(entry->extra_info) - 1);
}

// Zeroes the unused slots as well as the used ones, but leaves m_state and m_players_list_loaded
// alone.
void MpSystem::ClearListOfPlayersOnline() {
    m_num_players = 0;
    memset(m_players, 0, sizeof(m_players));
}

// Only records when the next request is due and marks the list as not loaded; nothing is sent
// here. A delay of 0.5 gives Now() + 0.5, while zero or a negative delay falls back to two
// seconds.
void MpSystem::ControlPlayersListChangedCB(double seconds) {
    m_next_list_request = Now() + (seconds > 0 ? seconds : 2.0);
    m_players_list_loaded = 0;
}

// Blocks the caller for about five seconds at most. Returns 1 with m_state back at idle once the
// list has arrived, otherwise 0. The early failures and the timeout leave a text in m_last_error;
// the logged-out exit adds none of its own.
char MpSystem::GetListOfPlayersOnline() {
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No info", m_log_name);
        EngSafeStrcpy(m_last_error, "Internal Error (NI)", sizeof(m_last_error));
        return 0;
    }
    if (!m_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Server not setup", m_log_name);
        EngSafeStrcpy(m_last_error, "Internal Error (NS)", sizeof(m_last_error));
        return 0;
    }
    // The wait below uses m_state to learn that the reply has come, so a request can start only
    // from idle. This also refuses a second call made while one is still waiting.
    if (m_state != MPS_STATE_IDLE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) State is %d", m_log_name, (int)m_state);
        EngSafeStrcpy(m_last_error, "Internal Error (BS)", sizeof(m_last_error));
        return 0;
    }
    MpLobbyListV6 m;
    memset(&m, 0, sizeof(m));
    EngSafeStrcpy(m.game_id, m_info.load()->game_id, sizeof(m.game_id));
    EngSafeStrcpy(m.room, m_info.load()->room, sizeof(m.room));
    m.game_type = m_info.load()->game_type;
    EngUInt8 out[MPL_LIST_V6_SIZE];
    MpLobbyListV6Encode(&m, out);
    // A failed send returns before the state changes or the list is cleared, so the old entries
    // stay usable.
    if (!SendMessageToQVServer(out, sizeof(out))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not send LIST message", m_log_name);
        EngSafeStrcpy(m_last_error, "Error communicating with server", sizeof(m_last_error));
        return 0;
    }
    InterfaceSetStatusButtonText("Getting list of players online...");
    // The state must change before messages are pumped, because ProcessListResponse drops a reply
    // in any other state. The list is emptied here because that method appends to it and never
    // clears it.
    m_state = MPS_STATE_GETTING_PLAYERS_LIST;
    ClearListOfPlayersOnline();
    memset(m_last_error, 0, sizeof(m_last_error));
    const double end = Now() + 5;
    while (m_state != MPS_STATE_DONE_GETTING_PLAYERS_LIST && Now() < end) {
        const int result = DoMessagesTick();
        if (result == MPS_TICK_NOT_LOGGED_IN || result == MPS_TICK_LOGGED_OUT) {
            // The state becomes disconnected only if it is still one of the two list states; a
            // different state set during the tick is kept.
            if (m_state == MPS_STATE_GETTING_PLAYERS_LIST || m_state == MPS_STATE_DONE_GETTING_PLAYERS_LIST) {
                m_state = MPS_STATE_DISCONNECTED;
            }
            InterfaceSetStatusButtonText("");
            return 0;
        }
        // Other results end the wait too. Success is then judged by m_state alone, so a list
        // completed in that same tick still counts.
        if (result != MPS_TICK_NOTHING) break;
        // Pauses between ticks so the wait does not spin, and skips the pause once the list is
        // complete.
        if (m_state != MPS_STATE_DONE_GETTING_PLAYERS_LIST) Sleep(0.001);
    }
    InterfaceSetStatusButtonText("");
    if (m_state == MPS_STATE_DONE_GETTING_PLAYERS_LIST) {
        m_last_keep_alive = Now();
        // Idle is restored before the interface is told, so code reached from that call sees the
        // finished state.
        m_state = MPS_STATE_IDLE;
        MPS_INFO("%s:MpS > Got %d players.", m_log_name, (int)m_num_players);
        InterfaceUpdatePlayersList();
        return 1;
    }
    // Going back to idle lets a later call try again. The general text is used only if nothing
    // more specific was written to m_last_error during the wait.
    m_state = MPS_STATE_IDLE;
    if (!m_last_error[0]) EngSafeStrcpy(m_last_error, "No response from server", sizeof(m_last_error));
    MPS_INFO("%s:MpS > Did not get player list.", m_log_name);
    return 0;
}

// Routes a message by its first byte and its length together. A known number with the wrong length
// ends in the same error log as an unknown number, and the handlers are not called.
int MpSystem::PlayerListProcessIncomingMessage(const EngUInt8* data, EngUInt32 length) {
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup");
        return MPS_TICK_NOTHING;
    }
    // An empty message becomes -1, so no byte is read and no handler matches.
    const int number = length ? data[0] : -1;
    if (number == MPL_LIST_RESPONSE && length > 7) return ProcessListResponse(data, length);
    if (number == MPL_PLAYER_JOINED && length == MPL_PLAYER_ENTRY_SIZE) return ProcessPlayerJoined(data, length);
    if (number == MPL_PLAYER_LEFT && length == MPL_HEAD_SIZE) return ProcessPlayerLeft(data, length);
    // Requests for details and the details themselves share one handler, which tells them apart by
    // the decoded number.
    if ((number == MPL_GET_PLAYER_DETAILS && length == MPL_GET_PLAYER_DETAILS_SIZE) ||
        (number == MPL_PLAYER_DETAILS && length >= MPL_PLAYER_DETAILS_MIN)) {
        return ProcessPlayerDetails(data, length);
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Got unexpected message [%s] [%s]", MpSystemGetQVServerMessageNumberAsString(number),
                  GetStateAsString());
    return MPS_TICK_NOTHING;
}

// ProcessListResponse calls this on finding our own entry, so the m_own_ fields hold the addresses
// and ports as the server lists them.
void MpSystem::FillOwnAddresses(const MpSystemPlayerList* e) {
    memcpy(m_own_external_ip, e->external_ip, MPS_ADDRESS_SIZE);
    memcpy(m_own_local_ip, e->local_ip, MPS_ADDRESS_SIZE);
    memcpy(m_own_lan_ip, e->lan_ip, MPS_ADDRESS_SIZE);
    m_own_game_port = e->game_port;
    memcpy(m_own_net_ip, e->net_ip, MPS_ADDRESS_SIZE);
    m_own_net_port = e->net_port;
    memcpy(m_own_stun_ip, e->stun_ip, MPS_ADDRESS_SIZE);
    m_own_stun_port = e->stun_port;
}

// Relies on the caller having checked m_info. Completion is signalled through m_state, not through
// the return value, which is the same for an ignored reply and a processed one.
int MpSystem::ProcessListResponse(const EngUInt8* data, EngUInt32 length) {
    if (m_state != MPS_STATE_GETTING_PLAYERS_LIST) {
        MPS_INFO("%s:MpS > Ignoring LIST_RESPONSE Message (%s).", m_log_name, GetStateAsString());
        return MPS_TICK_NOTHING;
    }
    // Only whole entries are read: a count larger than the bytes carry yields what they carry.
    const EngUInt32 n = MpLobbyListResponseEntries(data, length);
    char listed_self[64];
    // MpSytemFormatName can return a buffer that its next call overwrites, so the formatted name
    // is copied before the loop.
    EngSafeStrcpy(listed_self, MpSytemFormatName(m_info.load()->name), sizeof(listed_self));
    for (EngUInt32 i = 0; i < n; i++) {
        MpLobbyPlayerEntry w;
        // Entry i starts i whole entries after the response head. One that fails to decode is
        // skipped and the rest are still read.
        if (!MpLobbyPlayerEntryDecode(data + MPL_LIST_RESPONSE_HEAD + i * MPL_PLAYER_ENTRY_SIZE, MPL_PLAYER_ENTRY_SIZE, &w)) {
            continue;
        }
        MpSystemPlayerList e;
        EntryFromWire(w, &e);
        // Here we are recognised by formatted name and user id, without the table id. The look-ups
        // further down compare table id and user id instead, and do not read is_ourselves.
        if (!strcmp(e.name, listed_self) && e.user_id == m_info.load()->user_id) {
            e.is_ourselves = 1;
            FillOwnAddresses(&e);
        }
        // A zero platform is logged as '?', since a zero character would cut the text short.
        MPS_INFO("%s:MpS >        Player %lu: [%s %u>%u from %s] [%c] [%s] [%u] [%d] [%s]", m_log_name, (unsigned long)i,
                 e.name, (unsigned)e.table_id, (unsigned)e.user_id, e.country, e.platform ? e.platform : '?',
                 e.extra_info, (unsigned)e.level, (int)e.kept_byte, e.kept_text);
        MPS_INFO("IPS: N=[%s:%u], EP=[%s], LP=[%s], LL=[%s:%u], ST=[%s:%u]", e.net_ip, (unsigned)e.net_port,
                 e.external_ip, e.local_ip, e.lan_ip, (unsigned)e.game_port, e.stun_ip, (unsigned)e.stun_port);
        // Continues instead of breaking when the array is full, so later entries are still logged
        // and our own addresses are still picked up if we come late in the list.
        if (m_num_players >= MPS_MAX_PLAYERS) continue;
        bool same_table = false;
        // The first entry for a table id wins: table ids 4, 7, 4 store two players.
        for (int k = 0; k < m_num_players; k++) same_table = same_table || m_players[k].table_id == e.table_id;
        if (same_table) continue;
        m_players[m_num_players] = e;
        m_num_players++;
    }
    // Reached even when no entry was stored, so an empty list ends the wait as a success.
    m_state = MPS_STATE_DONE_GETTING_PLAYERS_LIST;
    return MPS_TICK_NOTHING;
}

int MpSystem::ProcessPlayerDetails(const EngUInt8* data, EngUInt32 length) {
    MpLobbyDetails m;
    if (!MpLobbyDetailsDecode(data, length, &m)) return MPS_TICK_NOTHING;
    if (m.number == MPL_GET_PLAYER_DETAILS) {
        // A request for our details is answered only when idle, and only if both ids in it are
        // ours.
        if (m_state != MPS_STATE_IDLE) {
            MPS_INFO("%s:MpS > Ignoring GET_PLAYER_DETAILS message (%s).", m_log_name, GetStateAsString());
        } else if (m.about_table == m_table_id && m.about_user == m_info.load()->user_id) {
            MPS_INFO("%s:MpS > Received GET_PLAYER_DETAILS message.", m_log_name);
            SendPlayersDetails();
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Incoming GET_PLAYER_DETAILS message for player %u>%u", m_log_name,
                          (unsigned)m.about_table, (unsigned)m.about_user);
        }
        return MPS_TICK_NOTHING;
    }
    if (m.data_length == 0) {
        MPS_INFO("%s:MpS > Ignoring empty PLAYER_DETAILS message.", m_log_name);
        return MPS_TICK_NOTHING;
    }
    // The status and in_lobby values used below are taken only from a payload of exactly two
    // bytes.
    if (m.data_length != 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid size in PLAYER_DETAILS message (%lu not %lu)", m_log_name,
                      (unsigned long)m.data_length, 2ul);
        return MPS_TICK_NOTHING;
    }
    // The array is being rebuilt in these states, so an index found now might refer to an
    // incomplete list.
    if (m_state == MPS_STATE_GETTING_PLAYERS_LIST || m_state == MPS_STATE_DONE_GETTING_PLAYERS_LIST) {
        MPS_INFO("%s:MpS > Ignoring PLAYER_DETAILS message (%s).", m_log_name, GetStateAsString());
        return MPS_TICK_NOTHING;
    }
    // Passing 1 accepts any player, ourselves included, and 0 keeps a missing player out of the
    // error log. Our own absence from the list is not logged either.
    const int n = GetPlayerNumberFromIDs(m.about_table, m.about_user, 1, 0);
    if (n < 0) {
        if (!IsPlayerOurself(m.about_table, m.about_user)) {
            MPS_INFO("Lobby (%s) > Ignoring PLAYERS_DETAILS for unknown player %u:%u.", m_log_name,
                     (unsigned)m.about_table, (unsigned)m.about_user);
        }
        return MPS_TICK_NOTHING;
    }
    MpSystemPlayerList& e = m_players[n];
    // Idle stores the values and sets details_state to 2. In the remaining states the values are
    // dropped and the mark goes back to 0, so the entry does not count as having details.
    if (m_state == MPS_STATE_IDLE) {
        e.status = m.status;
        e.in_lobby = m.in_lobby;
        e.details_state = 2;
        MPS_INFO("%s:MpS > Received PLAYER_DETAILS for player %d [%u:%u  st:%d].", m_log_name, n, (unsigned)e.table_id,
                 (unsigned)e.user_id, (int)e.status);
        InterfaceUpdatePlayersList();
    } else {
        e.details_state = 0;
    }
    return MPS_TICK_NOTHING;
}

// Accepts arrivals when idle or during a list request. In other states it empties the list and
// returns the reload result, leaving the caller to fetch a new one.
int MpSystem::ProcessPlayerJoined(const EngUInt8* data, EngUInt32 length) {
    if (m_state != MPS_STATE_IDLE && m_state != MPS_STATE_GETTING_PLAYERS_LIST &&
        m_state != MPS_STATE_DONE_GETTING_PLAYERS_LIST) {
        MPS_INFO("%s:MpS > Ignoring PLAYER_JOINED as state is %d.", m_log_name, (int)m_state);
        ClearListOfPlayersOnline();
        return MPS_TICK_RELOAD_LIST;
    }
    MpLobbyPlayerEntry w;
    if (!MpLobbyPlayerEntryDecode(data, length, &w)) return MPS_TICK_NOTHING;
    if (w.table_id == m_table_id) return MPS_TICK_NOTHING;
    MpSystemPlayerList e;
    EntryFromWire(w, &e);
    MPS_INFO("%s:MpS > Received PLAYER_JOINED from QvServer : %u>%u %s from %s", m_log_name, (unsigned)e.table_id,
             (unsigned)e.user_id, e.name, e.country);
    int same_person = -1;
    for (int i = 0; i < m_num_players; i++) {
        const MpSystemPlayerList& o = m_players[i];
        // A new session keeps user id, name and country but has another table id. With 5>12
        // stored, an arrival of 9>12 with the same name and country takes over that slot.
        if (o.user_id == e.user_id && !strcmp(o.name, e.name) && !strcmp(o.country, e.country) && o.table_id != e.table_id) {
            same_person = i;
        }
    }
    if (same_person >= 0) {
        // The same person logged in again: the entry takes the new session in place.
        MpSystemPlayerList& o = m_players[same_person];
        // These values are saved because the new entry has zeros for them. details_state is reset,
        // so the details are no longer marked as received for the new session.
        const EngUInt8 status = o.status, in_lobby = o.in_lobby;
        const char self = o.is_ourselves;
        o = e;
        o.status = status;
        o.in_lobby = in_lobby;
        o.is_ourselves = self;
        o.details_state = 0;
        InterfaceUpdatePlayersList();
        return MPS_TICK_NOTHING;
    }
    // Both ids are already listed, so the caller is told to reload instead of a second copy being
    // added.
    if (GetPlayerNumberFromIDs(e.table_id, e.user_id, 1, 0) >= 0) {
        MPS_INFO("%s:MpS >      PLAYER_JOINED was for existing player - updating list", m_log_name);
        return MPS_TICK_RELOAD_LIST;
    }
    // The limit is tested after the two cases above, so a returning player is still handled when
    // the list is full.
    if (m_num_players >= MPS_MAX_PLAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Got unexpected message [%s] [%s]", "PLAYER_JOINED", GetStateAsString());
        return MPS_TICK_NOTHING;
    }
    m_players[m_num_players] = e;
    m_num_players++;
    InterfaceUpdatePlayersList();
    if (m_info.load()->notify_online) {
        InterfaceAddListText(e.name, e.country, e.platform, 1);
        PlaySound(MPS_SOUND_PLAYER_ONLINE);
    }
    return MPS_TICK_PLAYER_ONLINE;
}

// Stricter than ProcessPlayerJoined: a departure in any state but idle, a list request included,
// empties the list and returns the reload result.
int MpSystem::ProcessPlayerLeft(const EngUInt8* data, EngUInt32 length) {
    if (m_state != MPS_STATE_IDLE) {
        MPS_INFO("%s:MpS > Ignoring PLAYER_LEFT as state is %d.", m_log_name, (int)m_state);
        ClearListOfPlayersOnline();
        return MPS_TICK_RELOAD_LIST;
    }
    MpLobbyHead h;
    if (!MpLobbyHeadDecode(data, length, &h)) return MPS_TICK_NOTHING;
    if (h.id1 == m_table_id) return MPS_TICK_NOTHING;
    MPS_INFO("%s:MpS > Received PLAYER_LEFT from QvServer : %u", m_log_name, (unsigned)h.id1);
    for (int i = 0; i < m_num_players; i++) {
        // Departures are matched by table id alone, and the first match is the one removed.
        if (m_players[i].table_id != h.id1) continue;
        // The notice must come before the removal, which overwrites the name, country and platform
        // it shows.
        if (m_info.load()->notify_offline) {
            InterfaceAddListText(m_players[i].name, m_players[i].country, m_players[i].platform, 0);
            PlaySound(MPS_SOUND_PLAYER_OFFLINE);
        }
        // Closes the gap so the used slots stay contiguous. With five players and i = 1, three
        // entries move down, the count becomes 4 and slot 4 is zeroed. For the last player nothing
        // is moved.
        memmove(&m_players[i], &m_players[i + 1], sizeof(m_players[0]) * (size_t)(m_num_players - i - 1));
        m_num_players--;
        memset(&m_players[m_num_players], 0, sizeof(m_players[0]));
        InterfaceUpdatePlayersList();
        MPS_INFO("%s:MpS > Removed player %u from list", m_log_name, (unsigned)h.id1);
        return MPS_TICK_PLAYER_OFFLINE;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not find player %u for PLAYER_LEFT", m_log_name, (unsigned)h.id1);
    return MPS_TICK_NOTHING;
}

// With which at 0 our own entry is refused, with 2 everyone else's is, and other values such as 1
// accept both. The result points into m_players, so it must not be freed, and a later removal can
// put another player behind it.
MpSystemPlayerList* MpSystem::GetPlayersListEntry(int n, char which) {
    if (n < 0 || n >= m_num_players || n >= MPS_MAX_PLAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid num %d (%d)", m_log_name, n, (int)m_num_players);
        return nullptr;
    }
    MpSystemPlayerList* e = &m_players[n];
    // Without m_info no entry counts as ours, so 0 lets it through and 2 refuses it.
    const char ours = m_info && e->table_id == m_table_id && e->user_id == m_info.load()->user_id;
    if (which == 0 && ours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Our player.");
        return nullptr;
    }
    if (which == 2 && !ours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not our player.");
        return nullptr;
    }
    return e;
}

// Applies the same which rule as GetPlayersListEntry, but returns a bracketed text on failure
// instead of null, so the result can be displayed directly. A real name points into the list
// entry.
const char* MpSystem::GetPlayerName(int n, char which) {
    if (n < 0) return "(invalid player number)";
    if (!m_info || !m_logged_in) return "(logged out)";
    if (n >= m_num_players) return "(bad player number)";
    const MpSystemPlayerList* e = &m_players[n];
    const char ours = e->table_id == m_table_id && e->user_id == m_info.load()->user_id;
    if (which == 2 && !ours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not our player.");
        return "(error-nop)";
    }
    if (which == 0 && ours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Our player.");
        return "(error-op)";
    }
    return e->name;
}

// Returns -1 both when the ids are not listed and when which refuses the match. The report flag
// silences only the not-found messages; a zero user id or a refused match is logged regardless.
int MpSystem::GetPlayerNumberFromIDs(EngUInt16 table_id, EngUInt16 user_id, char which, char report) {
    if (!user_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad user id");
        return -1;
    }
    for (int i = 0; i < m_num_players; i++) {
        if (m_players[i].table_id != table_id || m_players[i].user_id != user_id) continue;
        const char ours = m_info && table_id == m_table_id && user_id == m_info.load()->user_id;
        if (which == 0 && ours) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Our player.");
            return -1;
        }
        if (which == 2 && !ours) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Not our player.");
            return -1;
        }
        return i;
    }
    if (report) {
        if (m_num_players == 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Player [%u:%u] not found as no player in list.", (unsigned)table_id,
                          (unsigned)user_id);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Player [%u:%u] not found in players list.", (unsigned)table_id,
                          (unsigned)user_id);
        }
    }
    return -1;
}

// The pointer form of GetPlayerNumberFromIDs, with null in place of -1.
MpSystemPlayerList* MpSystem::GetPlayerFromIDs(EngUInt16 table_id, EngUInt16 user_id, char which, char report) {
    const int n = GetPlayerNumberFromIDs(table_id, user_id, which, report);
    return n >= 0 ? &m_players[n] : nullptr;
}

// Compares against our own session ids without searching the list, so it answers even when the
// list is empty or does not contain us.
char MpSystem::IsPlayerOurself(EngUInt16 table_id, EngUInt16 user_id) {
    if (!user_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad user id");
        return 0;
    }
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No info.");
        return 0;
    }
    return table_id == m_table_id && user_id == m_info.load()->user_id;
}
