// MpPgSupervision.cpp: the per-frame watch over a running network game's connections: the host's pings and
// missed-ping counts, a player's deadline for the host, reconnection and giving up, the Internet test, the
// program's own long pauses and the local player's play time-out.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpPreGameControl.h"

namespace {
const double PING_INTERVAL = 10.0;
const double PING_INTERVAL_LOST = 1.0;
const double MISS_CHECK_INTERVAL = 2.0;
const double SILENCE_MISS = 25.0;
const double SILENCE_MISS_LOST = 6.0;
const int HOST_MISSES = 3;
const int PLAYER_MISSES = 2;
const double PLAYER_DEADLINE = 25.0;
const double ESTABLISHED_AFTER = 4.0;
const double ACTIVITY_INTERVAL = 5.0;
const double INACTIVE_GAP = 10.0;
// A machine that takes itself to be offline reads the test page every second, and a player's machine knocks at
// its host as often: a returning link is seen within about a second, before the host gives the seat up.
const double INTERNET_RETRY = 1.0;
const double OFFLINE_KNOCK = 1.0;
const double INTERNET_GIVE_UP = 60.0;
const double INTERNET_SHORT_LOSS = 16.0;
const double RECENT_INTERNET_LOSS = 150.0;
const double PLAY_CHECK_INTERVAL = 1.0;
const double PLAY_TIME_OUT = 20.0;
const double LAST_LEFT_EXPIRY = 4.0;
// A present machine answers a ping every 10 s: one heard from within this is there. A seat is missed after 25 s of
// silence, at most 10 s after another seat cut off with it last answered: this stays short of those 15 s.
const double HEARD_WITHIN = 12.0;
}  // namespace

void MpPreGameControl::SupervisionInitVars() {
    memset(player_reconnect_time, 0, sizeof(player_reconnect_time));
    ping_deadline = 0;
    missed_pings = 0;
    next_miss_check = 0;
    memset(player_next_ping, 0, sizeof(player_next_ping));
    memset(player_last_message, 0, sizeof(player_last_message));
    memset(player_missed_pings, 0, sizeof(player_missed_pings));
    last_activity_check = 0;
    next_activity_check = 0;
    no_internet = 0;
    internet_lost_time = 0;
    last_internet_loss = 0;
    next_internet_check = 0;
    play_warning = 0;
    play_warning_since = 0;
    next_play_check = 0;
    memset(player_heard, 0, sizeof(player_heard));
    memset(loss_pending, 0, sizeof(loss_pending));
    local_loss_pending = 0;
    local_loss_service_error = 0;
}

void MpPreGameControl::SetInternetTest(MpPgInternetTestCB cb, void* context) {
    internet_test = cb;
    internet_test_context = context;
}

int MpPreGameControl::InternetAvailable() {
    if (!internet_test) return 1;
    const int answer = internet_test(internet_test_context);
    if (answer == MPPG_INTERNET_ASKED) return answer;
    if (answer > 0) {
        Info(debug_messages, "Connected to the internet.");
        return 1;
    }
    Info(1, "MPPG> Could not connect to internet [0].");
    return 0;
}

// A valid message from a seat's machine: this machine is online, whatever its Internet test said.
void MpPreGameControl::HeardFrom(int seat, double now) {
    if (!SeatOk(seat) || seat == local_player) return;
    EngMutexHold hold(mutex);
    player_heard[seat] = now;
    loss_pending[seat] = 0;
    gave_up_host_alone = 0;
    if (no_internet) {
        Info(debug_messages, "MPPG> Heard from player %d.", seat);
        Info(debug_messages, "MPPG> Have internet access again.");
        BackOnline(now);
    }
}

// This machine reaches the others again (the caller holds the mutex): the time it was offline does not count
// against the seats it had lost, whose misses and reconnect time start again.
void MpPreGameControl::BackOnline(double now) {
    no_internet = 0;
    internet_lost_time = 0;
    next_internet_check = 0;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (player_disconnect_time[i] <= 0 || player_left[i]) continue;
        player_disconnect_time[i] = now;
        player_missed_pings[i] = 0;
    }
    // A player's machine that lost its host meanwhile reconnects at once, its time offline not counted.
    if (!is_host && local_disconnected) {
        local_disconnect_time = now;
        next_reconnect_attempt = now;
    }
}

char MpPreGameControl::HearsAnotherSeat(int except) const {
    const double now = eng_main_current_time;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (i == local_player || i == except || player_left[i] || player_disconnect_time[i] > 0 || loss_pending[i]) {
            continue;
        }
        if (player_heard[i] > 0 && now >= player_heard[i] && now - player_heard[i] <= HEARD_WITHIN) return 1;
    }
    return 0;
}

char MpPreGameControl::LossPending() const {
    if (local_loss_pending) return 1;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (loss_pending[i] && !player_left[i]) return 1;
    }
    return 0;
}

// The host's lost seats that wait for the verdict: once another seat is heard or the Internet test answers, they
// are marked lost, or this machine is the one offline and gives none of them up.
void MpPreGameControl::SupervisionLostSeats(double now) {
    int first = -1;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (!loss_pending[i]) continue;
        if (player_left[i] || i == host_player) {
            loss_pending[i] = 0;
        } else if (first < 0) {
            first = i;
        }
    }
    if (first < 0 || no_internet) return;
    const int online = HearsAnotherSeat(-1) ? 1 : InternetAvailable();
    if (online == MPPG_INTERNET_ASKED) return;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (!loss_pending[i]) continue;
        if (online) {
            MarkPlayerDisconnected(i, now);
        } else {
            Info(1, "MPPG> Server: Ignoring disconnect of player %d as have no internet access.", i);
        }
    }
    if (online) return;
    EngMutexHold hold(mutex);
    no_internet = 1;
    internet_lost_time = now;
    next_internet_check = now + INTERNET_RETRY;
}

// A player's machine whose lost host waits for the verdict: it reconnects, or it is the one offline.
void MpPreGameControl::SupervisionLocalLoss(double now) {
    if (!local_loss_pending) return;
    const int online = InternetAvailable();
    if (online == MPPG_INTERNET_ASKED) return;
    local_loss_pending = 0;
    if (!online) {
        Info(debug_messages, "MPPG> Client: No internet access.");
        EngMutexHold hold(mutex);
        no_internet = 1;
        internet_lost_time = now;
        last_internet_loss = now;
        next_internet_check = now + INTERNET_RETRY;
    }
    // Offline or not, the host is lost: an offline machine knocks at it meanwhile (its give-up time does not run
    // while it is offline), so that the link's return is seen at the host's first answer.
    LocalPlayerLostTheHost(now);
}

double MpPreGameControl::GiveUpSeconds() const {
    if (user_message_cb) return 60.0;
    return HasAPlayerLeft() ? 15.0 : 30.0;
}

// The old host's leave may reach one machine and not another (it quit with the notice still queued, or that link
// failed). A player's machine that missed it knocks at the next seat while it reconnects, and finds the new host
// there at once. The new host itself, had it missed the leave, finds the host gone only by itself: its deadline
// passes, it reconnects for the give-up time, then it hosts. A player's machine that moved to it waits that long
// (and three attempts more), or it would take the game on to the next seat and two machines would play apart.
double MpPreGameControl::HostChangeGiveUpSeconds() const {
    return PLAYER_DEADLINE + GiveUpSeconds() + 3 * MPPG_RECONNECT_SECONDS;
}

void MpPreGameControl::MessagesGetMessagesTick() {
    const double now = eng_main_current_time;
    // A long gap between passes means the program stood still (the computer slept): count it as a loss.
    if (last_activity_check <= 0) {
        last_activity_check = now;
        next_activity_check = now + ACTIVITY_INTERVAL;
    } else if (now >= next_activity_check) {
        if (now - last_activity_check > INACTIVE_GAP) {
            Info(debug_messages, "MPPG> Local player has been inactive for some time.");
            last_internet_loss = now;
        }
        last_activity_check = now;
        next_activity_check = now + ACTIVITY_INTERVAL;
    }
    // The local player is out of the game: nothing more is watched, given up or left.
    if (local_left_state) return;
    if (no_internet) {
        // The players that still answer show that this machine is online after all; a player's machine knocks at
        // its host, whose answer shows it too.
        if (is_host) {
            SupervisionHostPings(now);
        } else if (local_disconnected && now >= next_reconnect_attempt) {
            next_reconnect_attempt = now + OFFLINE_KNOCK;
            KnockAtHost(0);
        }
        SupervisionInternetTick(now);
        return;
    }
    if (VotesTick()) return;
    if (is_host) {
        SupervisionHostPings(now);
        SupervisionHostMisses(now);
        SupervisionLostSeats(now);
    } else if (local_loss_pending) {
        SupervisionLocalLoss(now);
    } else if (!local_disconnected) {
        if (SupervisionPlayerDeadline(now)) return;
    } else if (SupervisionPlayerReconnect(now)) {
        return;
    }
    if (is_host && players_disconnected) SupervisionHostReconnectWatch(now);
    SupervisionPlayTimeOut(now);
}

char MpPreGameControl::SupervisionInternetTick(double now) {
    if (now > internet_lost_time + INTERNET_GIVE_UP) {
        Info(debug_messages, "MPPG> Disconnecting due to no internet access.");
        last_internet_loss = now;
        LocalPlayerLeft(MPPG_LEFT_DISCONNECTED);
        return 1;
    }
    // The answer may come on a later frame: the check stays due until it does.
    const int online = now >= next_internet_check ? InternetAvailable() : MPPG_INTERNET_ASKED;
    if (online != MPPG_INTERNET_ASKED) {
        if (online) {
            Info(debug_messages, "MPPG> Have internet access again.");
            EngMutexHold hold(mutex);
            if (now - internet_lost_time < INTERNET_SHORT_LOSS) {
                Info(debug_messages, "MPPG> Clearing last lost access time flag.");
                last_internet_loss = 0;
            }
            BackOnline(now);
        } else {
            Info(debug_messages, "MPPG> Still no internet access.");
            EngMutexHold hold(mutex);
            next_internet_check = now + INTERNET_RETRY;
            last_internet_loss = now;
        }
    }
    if (callbacks.play_timed_out) callbacks.play_timed_out(this, 1, callbacks_context);
    return 1;
}

void MpPreGameControl::SupervisionHostPings(double now) {
    char sent = 0;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (i == host_player || now < player_next_ping[i]) continue;
        Info(debug_messages >= 2, "MPPG> Sending ping to player %d...", i);
        {
            EngMutexHold hold(mutex);
            player_next_ping[i] = now + (player_disconnect_time[i] > 0 ? PING_INTERVAL_LOST : PING_INTERVAL);
            if (player_last_message[i] <= 0) player_last_message[i] = now;
        }
        // A lost seat with no connection yet has nothing to carry a ping: its misses count all the same.
        if (!player_left[i] && SeatHasConnection(i)) {
            const EngInt8 seat = (EngInt8)i;
            Info(debug_messages >= 2, "MPPG> Sending ping to player %d.", i);
            MessagesSendMessageFromServerToPlayer((char)i, MPPG_PING_C, &seat, 1);
            sent = 1;
        }
        if (sent) MessagesUpdatePeerToPlayerMaps();
    }
}

void MpPreGameControl::SupervisionHostMisses(double now) {
    if (next_miss_check <= 0) {
        next_miss_check = now + MISS_CHECK_INTERVAL;
        return;
    }
    if (now < next_miss_check) return;
    next_miss_check = 0;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        // A seat not heard since the host changed may be on its way: the reconnect watch alone waits for it.
        if (i == host_player || player_left[i] || player_last_message[i] <= 0 || player_lost_in_host_change[i]) {
            continue;
        }
        const double silence = player_disconnect_time[i] > 0 ? SILENCE_MISS_LOST : SILENCE_MISS;
        if (now <= player_last_message[i] + silence) continue;
        player_missed_pings[i]++;
        if (player_missed_pings[i] > HOST_MISSES) {
            Info(debug_messages, "MPPG> (%.1f) Server: No pings received for player %d.", now, i);
            MessagesAPlayerHasBeenDisconnected((char)i, nullptr);
            PlayerLeft((char)i, MPPG_LEFT_DISCONNECTED, 0);
        } else {
            Info(1, "MPPG> (%.1f) No ping response from player %d [%d].", now, i,
                          (int)player_missed_pings[i]);
            MessagesAPlayerHasBeenDisconnected((char)i, nullptr);
        }
    }
}

char MpPreGameControl::SupervisionPlayerDeadline(double now) {
    if (ping_deadline <= 0 || now <= ping_deadline) return 0;
    missed_pings++;
    ping_deadline = now + PLAYER_DEADLINE;
    if (missed_pings > PLAYER_MISSES) {
        Info(debug_messages, "MPPG> (%.1f) Client: No pings received.", now);
        MessagesLocalPlayerWasDisconnected(0);
        LocalPlayerLeft(MPPG_LEFT_LOST_HOST);
        return 1;
    }
    Info(debug_messages, "MPPG> (%.1f) Client: No ping received in a while [%d].", now, (int)missed_pings);
    MessagesLocalPlayerWasDisconnected(0);
    return 0;
}

char MpPreGameControl::SupervisionPlayerReconnect(double now) {
    const double give_up = local_lost_in_host_change ? HostChangeGiveUpSeconds() : GiveUpSeconds();
    if (now > local_disconnect_time + give_up) {
        Info(debug_messages, "MPPG> Giving up trying to reconnect local player.");
        if (last_internet_loss > 0 && now - last_internet_loss < RECENT_INTERNET_LOSS) {
            Info(debug_info, "MPPG> Local player lost internet recently so making local quit.");
            LocalPlayerLeft(MPPG_LEFT_LOST_HOST);
        } else if (gave_up_host_alone) {
            // It gave a host up by itself before, and has reached no machine since: the others are together
            // without it. It leaves as a seat given up does, rather than host a game of its own.
            Info(debug_info, "MPPG> Reached no other player: this machine is the one cut off.");
            LocalPlayerLeft(MPPG_LEFT_DISCONNECTED);
        } else {
            Info(debug_messages, "MPPG> Assuming server disconnected, moving on to next server.");
            const int old_host = host_player;
            {
                EngMutexHold hold(mutex);
                gave_up_host_alone = 1;
                local_disconnected = 0;
                local_disconnect_time = 0;
                next_reconnect_attempt = 0;
                if (SeatOk(old_host)) {
                    player_left[old_host] = 1;
                    player_left_reason[old_host] = MPPG_LEFT_DISCONNECTED;
                }
            }
            if (SeatOk(old_host)) {
                ClearPlayerSuspendedFlagIfSet((char)old_host);
                RecoverFromPlayerLeft((char)old_host, MPPG_LEFT_DISCONNECTED);
            }
        }
        if (callbacks.play_timed_out) callbacks.play_timed_out(this, 1, callbacks_context);
        return 1;
    }
    if (now >= next_reconnect_attempt) {
        next_reconnect_attempt = now + MPPG_RECONNECT_SECONDS;
        KnockAtHost(1);
    }
    return 0;
}

// The seat that hosts once the host has gone: the first after the host's that has not left (-1 none).
int MpPreGameControl::NextHostCandidate() const {
    for (int seat = host_player + 1; seat < num_players && seat < MPPG_MAX_SEATS; seat++) {
        if (!player_left[seat]) return seat;
    }
    return -1;
}

// One connection attempt to the host, naming this machine's seat, the unanswered one before it dropped. A second
// goes to the seat that would host were the host gone: should that seat host already, the host has gone and this
// machine missed its leave (its link was down), and it finds the new host at once instead of first giving the old
// one up. Where that seat's address and port are the host's own (one machine, one outside address) there is
// nothing to knock at. say: the attempt is logged (an offline machine's knock every second is not).
void MpPreGameControl::KnockAtHost(char say) {
    Info(debug_messages && say, "MPPG> Local player trying to reconnect.");
    if (!net_host) {
        if (say) NoteError(__PRETTY_FUNCTION__, "No host.");
        return;
    }
    DropUnansweredReconnects(say);
    const enet_uint32 data = (enet_uint32)(MPPG_CONNECT_RECONNECT + local_player);
    ENetPeer* peer = enet_host_connect(net_host, &host_address, 2, data);
    if (peer) {
        EngSafeStrcpy(host_peer_tag, "$C$", sizeof(host_peer_tag));
        MpBaseSetPeerTag(peer, host_peer_tag);
    }
    const int next = NextHostCandidate();
    ENetAddress at;
    at.host = next >= 0 && next != local_player ? players[next].address_host : 0;
    at.port = game_port;
    if (at.host && (at.host != host_address.host || at.port != host_address.port)) {
        ENetPeer* probe = enet_host_connect(net_host, &at, 2, data);
        if (probe) {
            Info(debug_messages >= 2, "MPPG> Knocking at player %d, who would host next.", next);
            MpBaseSetPeerTag(probe, probe_peer_tag);
            probe_seat = (EngInt8)next;
        }
    }
    enet_host_flush(net_host);
    Info(debug_messages && say, "MPPG> Local player is disconnected.");
}

// Whether the host holds a live connection of the seat's (one a message can go out on).
char MpPreGameControl::SeatHasConnection(int seat) const {
    const int index = SeatOk(seat) ? player_peer[seat] : -1;
    return net_host && index >= 0 && index < (int)net_host->peerCount &&
           net_host->peers[index].state == ENET_PEER_STATE_CONNECTED;
}

void MpPreGameControl::SupervisionHostReconnectWatch(double now) {
    EngMutexHold hold(mutex);
    players_disconnected = 0;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (player_reconnect_time[i] > 0 && now > player_reconnect_time[i] + ESTABLISHED_AFTER) {
            player_reconnect_time[i] = 0;
            Info(debug_messages, "MPPG> Player %d's connection has been established.", i);
        }
        if (player_disconnect_time[i] <= 0 || player_left[i]) continue;
        players_disconnected = 1;
        // A seat lost in a host change is waited for as long as any lost seat: its machine, which may have missed
        // the old host's leave, knocks at this one as soon as its link is back.
        if (now > player_disconnect_time[i] + GiveUpSeconds()) {
            Info(debug_messages, "MPPG> Giving up trying to reconnect to player %d.", i);
            if (gave_up_host_alone) {
                // This machine hosts since it gave its host up by itself, and no machine has come: it reached no
                // other seat at all, and leaves as a seat given up does rather than play a game of its own.
                Info(debug_info, "MPPG> Reached no other player: this machine is the one cut off.");
                EngMutexUnlock(mutex);
                LocalPlayerLeft(MPPG_LEFT_DISCONNECTED);
                EngMutexLock(mutex);
                return;
            }
            player_disconnect_time[i] = 0;
            EngMutexUnlock(mutex);
            PlayerLeft((char)i, MPPG_LEFT_DISCONNECTED, 0);
            EngMutexLock(mutex);
            continue;
        }
        if (now < player_reconnect_check[i]) continue;
        player_reconnect_check[i] = now + MPPG_RECONNECT_SECONDS;
        const int index = player_peer[i];
        // No connection yet (a new host's lost seats have none): nothing to look at.
        if (index < 0) continue;
        if (!net_host || index >= (int)net_host->peerCount) {
            if (i != host_player) Info(1, "Player %d has bad peer map num %d (tick).", i, index);
            continue;
        }
        ENetPeer* peer = &net_host->peers[index];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
            if (MpBasePeerTag(peer)) {
                Info(debug_messages, "MPPG> Player %d is disconnected...", i);
                MpBaseSetPeerTag(peer, nullptr);
            }
        } else if (peer->state == ENET_PEER_STATE_CONNECTED) {
            // The seat is lost but enet still holds its old connection: drop it so the player comes back cleanly.
            Info(debug_messages, "MPPG> Player %d (peer:%d) state is connected. Disconnecting...", i, index);
            MpBaseSetPeerTag(peer, nullptr);
            enet_peer_disconnect(peer, (enet_uint32)(MPPG_DISCONNECT_STALE + i));
        }
    }
}

void MpPreGameControl::SupervisionPlayTimeOut(double now) {
    if (!callbacks.play_timed_out || local_player < 0 || now < next_play_check) return;
    next_play_check = now + PLAY_CHECK_INTERVAL;
    if (!CanGameProcessInput()) {
        play_warning = 0;
        callbacks.play_timed_out(this, 1, callbacks_context);
        return;
    }
    if (!callbacks.play_timed_out(this, 0, callbacks_context)) {
        play_warning = 0;
        return;
    }
    if (!play_warning) {
        play_warning = 1;
        play_warning_since = now;
    } else if (now >= play_warning_since + PLAY_TIME_OUT) {
        Info(debug_messages, "MPPG> Local player has not played for some time.");
        LocalPlayerLeft(MPPG_LEFT_DID_NOT_PLAY);
    } else {
        play_warning = 2;
    }
    if (play_warning) Info(debug_messages, "MPPG> Local player timed out [%d].", (int)play_warning);
}

void MpPreGameControl::ExpireLastLeft(double now, const char* text) {
    if (last_left_time > 0 && pending_new_host < 0 && num_pending_take_overs == 0 &&
        now >= last_left_time + LAST_LEFT_EXPIRY) {
        Info(debug_messages, "%s", text);
        last_left_time = 0;
    }
}

void MpPreGameControl::MessagesServerGotAValidMessageFromClient(char seat) {
    if (!is_host || !SeatOk(seat)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    const double now = eng_main_current_time;
    Info(debug_messages >= 2, "MPPG> Server got a valid message from client %d.", (int)seat);
    {
        EngMutexHold hold(mutex);
        player_missed_pings[(int)seat] = 0;
        player_last_message[(int)seat] = now;
    }
    HeardFrom(seat, now);
    if (game_suspended) {
        GameWasSuspended(seat, 0, 2, 0);
        if (seat != local_player) GameWasSuspended((char)local_player, 0, 2, 0);
    }
    ExpireLastLeft(now, "MPPG> Server got a valid message to reseting last player left flag.");
}

void MpPreGameControl::MessagesClientGotAValidMessage() {
    const double now = eng_main_current_time;
    missed_pings = 0;
    ping_deadline = now + PLAYER_DEADLINE;
    Info(debug_messages >= 2, "MPPG> Client got a valid message.");
    HeardFrom(host_player, now);
    if (game_suspended) {
        GameWasSuspended((char)local_player, 0, 2, 0);
        if (local_player != 0) GameWasSuspended(0, 0, 2, 0);
    }
    ExpireLastLeft(now, "MPPG> Client got a valid message to reseting last player left flag.");
}

char MpPreGameControl::ServerGotPing(ENetPeer* peer, char sender, const void* data, EngUInt32 length) {
    int8_t b[1];
    if (!MpPgSmallDecode(data, length, 1, b)) {
        NoteError(__PRETTY_FUNCTION__, "Bad length (ping).");
        return 0;
    }
    if (b[0] == MPPG_SYSTEM_CHAT_SEAT) {
        Info(debug_messages, "Server> Got incorrect ping response from player %d.", (int)sender);
        const int index = SeatOk(sender) ? player_peer[(int)sender] : -1;
        if (net_host && index >= 0 && index < (int)net_host->peerCount) {
            ENetPeer* mapped = &net_host->peers[index];
            Info(debug_messages, "Server> Disconnecting player %d (peer:%d)", (int)sender, index);
            if (peer && peer != mapped) NoteError(__PRETTY_FUNCTION__, "Peer problem.");
            MpBaseSetPeerTag(mapped, nullptr);
            enet_peer_disconnect(mapped, (enet_uint32)(MPPG_DISCONNECT_WRONG_PEER + sender));
        }
        return 1;
    }
    // A ping answer speaks for the seat it names: only that seat's own connection may give it.
    if (!SeatOk(b[0]) || !SenderSpeaksFor(peer, sender, b[0], "Ping")) {
        NoteError(__PRETTY_FUNCTION__, "Bad player num %d (%d) in ping.", (int)b[0], (int)num_players);
        return 0;
    }
    MessagesServerGotAValidMessageFromClient(b[0]);
    if (b[0] != local_player) {
        // A player answered: the host is online, and a loss it may have recorded is forgotten.
        EngMutexHold hold(mutex);
        last_internet_loss = 0;
    }
    if (player_disconnect_time[(int)b[0]] > 0) MessagesPlayerHasBeenReconnected(b[0]);
    Info(debug_messages >= 2, "Server> Got ping for player %d.", (int)b[0]);
    return 1;
}

char MpPreGameControl::ClientGotPing(const void* data, EngUInt32 length) {
    int8_t b[1];
    if (!MpPgSmallDecode(data, length, 1, b)) {
        NoteError(__PRETTY_FUNCTION__, "Bad length (ping).");
        return 0;
    }
    if (local_player < 0) {
        Info(debug_messages, "Client> Ignoring ping.");
        return 1;
    }
    if (b[0] != local_player) {
        NoteError(__PRETTY_FUNCTION__, "Got ping but local player num %d not %d.", (int)local_player, (int)b[0]);
        const EngInt8 wrong = (EngInt8)MPPG_SYSTEM_CHAT_SEAT;
        MessagesSendMessageToServer(MPPG_PING_S, &wrong, 1, 0);
        return 1;
    }
    Info(debug_messages >= 2, "Client> Got ping.");
    MessagesClientGotAValidMessage();
    MessagesSendMessageToServer(MPPG_PING_S, b, 1, 0);
    char was_disconnected = 0;
    {
        EngMutexHold hold(mutex);
        if (local_player != host_player) last_internet_loss = 0;
        if (local_disconnected) {
            Info(debug_messages, "Client> Local player not disconnected anymore.");
            local_disconnected = 0;
            local_disconnect_time = 0;
            next_reconnect_attempt = 0;
            local_lost_in_host_change = 0;
            was_disconnected = 1;
        }
    }
    if (was_disconnected) MessagesUpdatePeerToPlayerMaps();
    return 1;
}
