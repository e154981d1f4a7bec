// MpPgVotes.cpp: the two votes held in the chat (ending the game for everyone, letting one player leave), the
// game's end, the sleep notices, and the host's relays of these notices, each taken only from the seat it names.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpPreGameControl.h"

// A vote starts in LocalVoteRequest, which sends the host a three-byte message. The host checks it
// in RelayNoticeFromSeat, writes the chat lines and relays it, and ClientGotNotice hands it to
// RecordVote on each machine that receives it. VotesTick then counts the recorded answers against
// the deadline, and only the host sends a result. Sleep and game-end notices take the same route
// through relay and client handler, ending in GameWasSuspended and GameEnded. The vote, suspend
// and game-end fields are shared state written under the mutex, and VotesInitVars has to set their
// empty values first.
static const double MPPG_VOTE_SECONDS = 40.0;

// A seat that may index the vote tables, or -1 for none.
static bool VoteSeatOk(int seat) { return seat >= -1 && seat < MPPG_MAX_SEATS; }

// Puts both votes, the game-end mark and the sleep flags into their empty state.
void MpPreGameControl::VotesInitVars() {
    ClearVote(&end_vote);
    ClearVote(&leave_vote);
    // Seat 0 is a real player, so -1 has to mean that nobody ended the game; GameEnded ignores
    // further calls once this is 0 or more.
    game_ended_player = -1;
    game_suspended = 0;
    memset(player_suspended, 0, sizeof(player_suspended));
    memset(player_suspend_time, 0, sizeof(player_suspend_time));
}

// Takes no lock itself: RecordVote and VotesTick call it with the mutex already held.
void MpPreGameControl::ClearVote(Vote* vote) {
    vote->active = 0;
    vote->player = -1;
    vote->timeout = 0;
    // Each entry is 0 for no answer yet, 1 for no and 2 for yes, so zeroing the table forgets all
    // answers.
    memset(vote->votes, 0, sizeof(vote->votes));
}

// A result of 0 has two meanings: the player left for some other reason, or has not left at all,
// in which case an error is noted too.
char MpPreGameControl::HasPlayerLeftFromAgreement(char seat) const {
    if (!HasPlayerLeft(seat)) {
        NoteError(__PRETTY_FUNCTION__, "Player %d has not left.", (int)seat);
        return 0;
    }
    return player_left_reason[(int)seat] == MPPG_LEFT_AGREEMENT;
}

// Replaces the reason of a player who has already left; it never marks a player as having left,
// and returns 0 if the seat is still in the game.
char MpPreGameControl::SetPlayerLeftFromAgreement(char seat) {
    if (!HasPlayerLeft(seat)) {
        NoteError(__PRETTY_FUNCTION__, "Player %d has not left.", (int)seat);
        return 0;
    }
    Info(debug_info, "MPPG> Changing player left reason to agreement (was %d) for player %d.",
         (int)player_left_reason[(int)seat], (int)seat);
    EngMutexHold hold(mutex);
    player_left_reason[(int)seat] = MPPG_LEFT_AGREEMENT;
    return 1;
}

// Records one vote message. The seats index 11-entry tables, so anything outside 0..10 (or -1 for the answering
// seat of a request) is refused before it is used.
char MpPreGameControl::RecordVote(Vote* vote, char end, char asking, char answering, char answer) {
    Info(debug_info, end ? "MPPG> Game end request [%d,%d,%d]." : "MPPG> Player leave request [%d,%d,%d].", (int)asking,
         (int)answering, (int)answer);
    // The asking seat may not be -1, although VoteSeatOk lets that through, because it becomes the
    // vote's owner. The answer must be 0 or 1 since it is stored as answer + 1.
    if (asking < 0 || !VoteSeatOk(asking) || !VoteSeatOk(answering) || (answer != 0 && answer != 1)) {
        NoteError(__PRETTY_FUNCTION__, "Bad vote [%d,%d,%d].", (int)asking, (int)answering, (int)answer);
        return 0;
    }
    char answer_at_once = 0;
    {
        EngMutexHold hold(mutex);
        // The first message opens the vote and fixes its owner and deadline. Later messages,
        // including a second request while the vote runs, neither change the owner nor extend the
        // time.
        if (!vote->active) {
            ClearVote(vote);
            vote->active = 1;
            vote->player = asking;
            vote->timeout = eng_main_current_time + MPPG_VOTE_SECONDS;
            // Only noted here and acted on after the lock is released, because the reply goes out
            // as a network message.
            answer_at_once = !user_message_cb;
        }
        // The asker counts as having voted, and a filled entry is never overwritten, so the first
        // answer stands. For example [3,-1,1] opens a vote and sets votes[3] to 2; then [3,5,0]
        // leaves votes[3] alone and sets votes[5] to 1, a no.
        if (vote->player >= 0 && vote->votes[(int)vote->player] == 0) vote->votes[(int)vote->player] = (EngUInt8)(answer + 1);
        if (answering >= 0 && vote->votes[(int)answering] == 0) vote->votes[(int)answering] = (EngUInt8)(answer + 1);
    }
    if (answer_at_once) {
        // A machine that is not in the game does not hold the others up: it agrees.
        NoteError(__PRETTY_FUNCTION__, end ? "Got game end request when not in game."
                                           : "Got player leave request when not in game.");
        if (end) {
            // The zeros do not mean refusal: with answering at 0, LocalVoteRequest ignores agree
            // and sends a yes. The vote is already active here, so the call answers it and does
            // not start a new one.
            LocalPlayerRequestingGameEnd(0, 0);
        } else {
            LocalPlayerRequestingToLeaveGame(0, 0);
        }
    }
    return 1;
}

char MpPreGameControl::GameEndRequest(char asking, char answering, char answer) {
    return RecordVote(&end_vote, 1, asking, answering, answer);
}

char MpPreGameControl::PlayerLeaveRequest(char asking, char answering, char answer) {
    return RecordVote(&leave_vote, 0, asking, answering, answer);
}

char MpPreGameControl::LocalPlayerRequestingGameEnd(char answering, char agree) { return LocalVoteRequest(1, answering, agree); }

char MpPreGameControl::LocalPlayerRequestingToLeaveGame(char answering, char agree) {
    return LocalVoteRequest(0, answering, agree);
}

// The system chat lines of a vote message; the host writes them, since only it may send system lines, from the
// seats of the message it accepted.
void MpPreGameControl::VoteTexts(char end, int asking, int answering, int answer) {
    char text[128];
    if (answering < 0) {
        // The follow-up lines are meant for those who must decide, so the asking seat is passed as
        // the exception.
        const EngInt8 except = (EngInt8)asking;
        snprintf(text, sizeof(text), end ? "%s wants to end the game." : "%s wants to leave the game.", players[asking].name);
        SendChatTextToAllPlayers(1, -1, -1, text);
        if (!end && host_player == asking) {
            SendChatTextToAllPlayers(1, -1, except, "The game will try to continue but may");
            SendChatTextToAllPlayers(1, -1, except, "not succeed as player leaving is host.");
        } else if (!end) {
            SendChatTextToAllPlayers(1, -1, except, "The game will be able to continue after the player leaves.");
        }
        SendChatTextToAllPlayers(1, -1, except, "Enter  Y  into the chat to agree.");
        return;
    }
    const char* name = players[answering].name;
    if (end) {
        snprintf(text, sizeof(text), answer ? "%s agrees to end the game." : "%s does not want to end the game.", name);
    } else {
        snprintf(text, sizeof(text), answer ? "%s agrees." : "%s does not agree.", name);
    }
    SendChatTextToAllPlayers(1, -1, -1, text);
}

// Starts a vote of the kind, or answers the one another seat started.
char MpPreGameControl::LocalVoteRequest(char end, char answering, char agree) {
    if (!SeatOk(local_player) || !players[local_player].name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    const Vote& vote = end ? end_vote : leave_vote;
    const EngInt8 me = (EngInt8)local_player;
    // The bytes are asking seat, answering seat and answer. Seat 2 starting a vote sends {2,-1,1};
    // seat 4 refusing it sends {2,4,0}.
    EngInt8 msg[3] = {me, -1, 1};
    // The asker's own yes was recorded when the vote opened, so asking again sends nothing and
    // still reports success.
    if (vote.active && vote.player == local_player) {
        Info(debug_messages,
             end ? "MPPG> Ignoring game end request from p:%d as already active."
                 : "MPPG> Ignoring player leave request from p:%d as already active.",
             (int)local_player);
        return 1;
    }
    if (vote.active) {
        // Without the answering flag, a player who makes the same request while another seat's
        // vote is running is taken to agree with it.
        const char yes = answering ? (agree != 0) : 1;
        msg[0] = vote.player;
        msg[1] = me;
        msg[2] = yes;
    }
    if (end) {
        Info(debug_messages, "MPPG> Sending game end request [p:%d, a:%d] to server.", (int)msg[0], (int)msg[1]);
    } else {
        Info(debug_messages, "MPPG> Sending player leave request [p:%d] to server.", (int)msg[0]);
    }
    // Nothing is recorded locally at this point; this machine's vote changes only when the relayed
    // message reaches RecordVote.
    return MessagesSendMessageToServer(end ? MPPG_GAME_END_REQUEST_S : MPPG_PLAYER_LEAVE_REQUEST_S, msg, 3, 0);
}

// Counts both votes, on every machine; only the host sends the result. 1 when the local player left by it and the
// frame's work should end here.
char MpPreGameControl::VotesTick() {
    if (!end_vote.active && !leave_vote.active) return 0;
    const double now = eng_main_current_time;
    int counted = 0, end_yes = 0, leave_yes = 0;
    char end_passed = 0, end_denied = 0, leave_passed = 0, leave_denied = 0;
    EngInt8 end_player = -1, leave_player = -1;
    {
        EngMutexHold hold(mutex);
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            // Players who have left drop out of both the total and the yes count, so a departure
            // can decide a vote. With four players and two yes, 4 > 4 fails; if one of the others
            // leaves, 4 > 3 passes.
            if (player_left[i]) continue;
            counted++;
            if (end_vote.votes[i] == 2) end_yes++;
            if (leave_vote.votes[i] == 2) leave_yes++;
        }
        if (end_vote.active) {
            // The owner is copied before ClearVote resets it to -1, because the result is sent
            // after the lock is released.
            end_player = end_vote.player;
            // Ending the game needs more than half: three yes out of four or out of five.
            end_passed = end_yes * 2 > counted;
            // A no does not close the vote early; it is denied only once the deadline passes.
            // Success is tested first, so a majority found on the first tick after the deadline
            // still wins.
            end_denied = !end_passed && now > end_vote.timeout;
            if (end_passed || end_denied) ClearVote(&end_vote);
        }
        if (leave_vote.active) {
            leave_player = leave_vote.player;
            // Leaving needs a yes from everyone still present, the asker included. The counted > 0
            // test stops an empty table from passing as 0 == 0.
            leave_passed = counted > 0 && leave_yes == counted;
            leave_denied = !leave_passed && now > leave_vote.timeout;
            if (leave_passed || leave_denied) ClearVote(&leave_vote);
        }
    }
    if (end_passed) {
        Info(debug_info, "MPPG> Most players have agreed to end the game.");
        if (is_host) {
            Info(debug_messages, "MPPG> Sending game ended message.");
            // The end is not marked here; GameEnded does that when the relayed notice comes in.
            // The seat sent is the player who asked, not the host.
            MessagesSendMessageToServer(MPPG_GAME_ENDED_S, &end_player, 1, 0);
        }
    } else if (end_denied) {
        Info(debug_info, "MPPG> End game request timeout.");
        if (chat_line_cb) chat_line_cb(this, MPPG_SYSTEM_CHAT_SEAT, "End game request denied.", chat_line_context);
    }
    if (leave_passed) {
        Info(debug_info, "MPPG> All players have agreed to let player leave.");
        if (is_host) {
            Info(debug_messages, "MPPG> Sending player left message.");
            // Seat first, then the reason. This is sent before the local departure below, so a
            // host that is itself the leaving player still sends the result first.
            const EngInt8 b[2] = {leave_player, (EngInt8)MPPG_LEFT_AGREEMENT};
            MessagesSendMessageToServer(MPPG_PLAYER_LEFT_S, b, 2, 0);
        }
        if (leave_player == local_player) {
            LocalPlayerLeft(MPPG_LEFT_AGREEMENT);
            if (callbacks.play_timed_out) callbacks.play_timed_out(this, 1, callbacks_context);
            return 1;
        }
    } else if (leave_denied) {
        Info(debug_info, "MPPG> Leave request timeout.");
        if (chat_line_cb) chat_line_cb(this, MPPG_SYSTEM_CHAT_SEAT, "Leave request denied.", chat_line_context);
    }
    return 0;
}

// Only the first end counts. A machine that ends the game itself records it and tells the host,
// and the relayed copy that comes back is then dropped by the first test.
void MpPreGameControl::GameEnded(char seat, char from_message) {
    if (game_ended_player >= 0) {
        Info(debug_info, "MPPG> Ignoring game ended (p:%d, im:%d) as have already (p:%d).", (int)seat, (int)from_message,
             (int)game_ended_player);
        return;
    }
    if (seat < 0 || seat >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d.", (int)seat);
        return;
    }
    Info(debug_info, "MPPG> Game ended (p:%d, im:%d).", (int)seat, (int)from_message);
    {
        // The seat and the state are written under one lock, so code that takes the mutex never
        // sees one without the other.
        EngMutexHold hold(mutex);
        game_ended_player = seat;
        game_ended_state = 1;
    }
    if (!from_message) {
        Info(debug_messages, "MPPG> Sending game ended (p:%d) message.", (int)seat);
        const EngInt8 b = (EngInt8)seat;
        MessagesSendMessageToServer(MPPG_GAME_ENDED_S, &b, 1, 0);
    }
}

// Going to sleep is announced each time, but waking is announced from here only when no other
// player is present.
void MpPreGameControl::LocalPlayerSuspendedGame(char asleep, char wait, MpPgDelayTickCB tick, void* tick_context) {
    if (asleep) {
        Info(debug_info, "MPPG> Local player suspended");
        GameWasSuspended((char)local_player, 1, 0, wait, tick, tick_context);
        return;
    }
    if (IsAnotherPlayerPresent()) {
        // The next message exchanged clears the flag on both sides.
        Info(debug_info, "MPPG> Ignoring local player resumed");
        return;
    }
    Info(debug_info, "MPPG> Local player resumed");
    GameWasSuspended((char)local_player, 0, 0, wait, tick, tick_context);
}

// Clearing a flag that is not set does no harm. It takes the mutex itself, which is why
// GameWasSuspended calls it outside its own locked block.
void MpPreGameControl::ClearPlayerSuspendedFlagIfSet(char seat) {
    if (seat < 0 || seat >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d [%d]", (int)seat, (int)num_players);
        return;
    }
    EngMutexHold hold(mutex);
    player_suspended[(int)seat] = 0;
    player_suspend_time[(int)seat] = 0;
    // The game-wide flag is rebuilt from the remaining seats: with seats 2 and 5 asleep, clearing
    // 2 leaves the game suspended because of 5.
    game_suspended = 0;
    for (int i = 0; i < MPPG_MAX_SEATS; i++) {
        if (player_suspended[i]) game_suspended = 1;
    }
}

// mode 1: learnt from a message (recorded only); 0: the local machine; 2: cleared because a message came.
void MpPreGameControl::GameWasSuspended(char seat, char asleep, char mode, char wait, MpPgDelayTickCB tick,
                                        void* tick_context) {
    if (!IsSetup()) return;
    if (seat < 0 || seat >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d.", (int)seat);
        return;
    }
    // Reduced to 0 or 1 so that it can be compared with the stored flag; another nonzero value
    // would look like a change each time.
    asleep = asleep ? 1 : 0;
    // This also drops the relayed copy of a notice this machine sent itself, since its flag was
    // set before sending.
    if (player_suspended[(int)seat] == asleep) {
        Info(debug_info, "MPPG> Ignoring game suspended (p:%d, s:%d, im:%d) as have already.", (int)seat, (int)asleep,
             (int)mode);
        return;
    }
    Info(debug_info, "MPPG> Player suspended (p:%d, s:%d, m:%d).", (int)seat, (int)asleep, (int)mode);
    if (asleep) {
        EngMutexHold hold(mutex);
        player_suspended[(int)seat] = 1;
        game_suspended = 1;
        player_suspend_time[(int)seat] = eng_main_current_time;
    } else {
        ClearPlayerSuspendedFlagIfSet(seat);
    }
    // A notice learnt from a message must not be sent on, or each relayed copy would cause another
    // message. Modes 0 and 2 continue and tell the others.
    if (mode == 1) return;
    Info(debug_messages, "MPPG> Sending game was suspended (p:%d, s:%d) message (hosting:%d).", (int)seat, (int)asleep,
         (int)is_host);
    const EngInt8 b[2] = {(EngInt8)seat, (EngInt8)asleep};
    // The host has no need of the relay step, so it sends the client form of the message directly;
    // other machines send the server form for the host to relay.
    if (is_host) {
        MessagesSendMessageFromServerToOtherPlayers(seat, MPPG_GAME_SUSPENDED_C, b, 2);
    } else if (!MessagesSendMessageToServer(MPPG_GAME_SUSPENDED_S, b, 2, 0)) {
        NoteError(__PRETTY_FUNCTION__, "Client could not send suspended message to server. Doing suspend locally.");
        IncomingMessageForClient(nullptr, (char)local_player, MPPG_GAME_SUSPENDED_C, b, 2);
        return;
    }
    // Sent packets may still sit in ENet's queue when the machine goes to sleep, so a caller that
    // asks to wait gives them up to 200 passes to get out.
    if (wait && IsAnotherPlayerPresent()) KeepRunningForNotice(2.0, tick, tick_context);
}

// Keeps the machine's own network work going while a notice gets out, bounded by passes of 10 ms.
void MpPreGameControl::KeepRunningForNotice(double seconds, MpPgDelayTickCB tick, void* tick_context) {
    // 2.0 seconds gives 200 passes. The limit is on passes, not on the clock, so slow tick work
    // makes the real wait longer.
    const int passes = (int)(seconds * 100);
    for (int pass = 0; pass < passes && net_host; pass++) {
        OnTickCB();
        if (tick) tick(this, tick_context);
        // Tested again because the tick work or the callback may have closed the host since the
        // loop condition was checked. The flush sends queued packets now instead of at the next
        // service call.
        if (net_host) enet_host_flush(net_host);
        EngMiscCallPlatformSleepFunc(0.01);
    }
}

// A notice or vote about a seat is taken from that seat's own connection, or from the host's own side, which
// speaks for the seats it gave up and for the vote results.
char MpPreGameControl::SenderSpeaksFor(ENetPeer* peer, char sender, int seat, const char* what) const {
    if (seat == sender) return 1;
    if (!peer && sender == local_player) return 1;
    NoteError(__PRETTY_FUNCTION__, "%s for player %d from player %d refused.", what, seat, (int)sender);
    return 0;
}

// The host's relays of GAME_SUSPENDED_S, GAME_END_REQUEST_S, GAME_ENDED_S and PLAYER_LEAVE_REQUEST_S.
char MpPreGameControl::RelayNoticeFromSeat(ENetPeer* peer, char sender, EngUInt8 id, const void* data, EngUInt32 length) {
    // Returns 0 for a notice that is malformed or refused, and then nothing is relayed. The
    // decoded bytes are signed, so -1 can stand for no answering seat.
    int8_t b[3] = {0, 0, 0};
    switch (id) {
    case MPPG_GAME_SUSPENDED_S:
        if (!MpPgSmallDecode(data, length, 2, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (gs).");
            return 0;
        }
        if (!SeatOk(b[0]) || !SenderSpeaksFor(peer, sender, b[0], "Suspend notice")) return 0;
        Info(debug_messages, "Server> Sending game suspended message [p:%d, s:%d] to all players...", (int)b[0], (int)b[1]);
        return MessagesSendMessageFromServerToAllPlayers(MPPG_GAME_SUSPENDED_C, b, 2);
    case MPPG_GAME_ENDED_S:
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (ge).");
            return 0;
        }
        if (!SeatOk(b[0]) || !SenderSpeaksFor(peer, sender, b[0], "Game end")) return 0;
        Info(debug_messages, "Server> Sending game ended message [p:%d] to all players...", (int)b[0]);
        return MessagesSendMessageFromServerToAllPlayers(MPPG_GAME_ENDED_C, b, 1);
    case MPPG_GAME_END_REQUEST_S:
    case MPPG_PLAYER_LEAVE_REQUEST_S: {
        const char end = id == MPPG_GAME_END_REQUEST_S;
        if (!MpPgSmallDecode(data, length, 3, b)) {
            NoteError(__PRETTY_FUNCTION__, end ? "Bad length (ger)." : "Bad length (plr).");
            return 0;
        }
        // Only the answering seat may be -1. These checks must come before VoteTexts, which uses
        // both seats as indexes.
        if (!SeatOk(b[0]) || (b[1] != -1 && !SeatOk(b[1])) || (b[2] != 0 && b[2] != 1)) {
            NoteError(__PRETTY_FUNCTION__, "Bad vote [%d,%d,%d] from player %d.", (int)b[0], (int)b[1], (int)b[2],
                      (int)sender);
            return 0;
        }
        // A request speaks for its asking seat, an answer for its answering seat, and answers only the vote that
        // runs: otherwise an answer could open a vote in another seat's name.
        const Vote& vote = end ? end_vote : leave_vote;
        // [2,-1,1] has to come from seat 2, while [2,4,1] has to come from seat 4, even though
        // both concern the vote of seat 2.
        if (!SenderSpeaksFor(peer, sender, b[1] < 0 ? b[0] : b[1], end ? "End vote" : "Leave vote")) return 0;
        if (b[1] >= 0 && (!vote.active || vote.player != b[0])) {
            NoteError(__PRETTY_FUNCTION__, "Answer to a vote by player %d that is not running.", (int)b[0]);
            return 0;
        }
        Info(debug_messages,
             end ? "Server> Sending game end request message [p:%d] to all players..."
                 : "Server> Sending player leave request message [p:%d] to all players...",
             (int)b[0]);
        VoteTexts(end, b[0], b[1], b[2]);
        return MessagesSendMessageFromServerToAllPlayers(end ? MPPG_GAME_END_REQUEST_C : MPPG_PLAYER_LEAVE_REQUEST_C, b, 3);
    }
    default:
        break;
    }
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    return 0;
}

// The same notices as the host relayed them, on every machine.
char MpPreGameControl::ClientGotNotice(EngUInt8 id, const void* data, EngUInt32 length) {
    int8_t b[3] = {0, 0, 0};
    switch (id) {
    case MPPG_GAME_SUSPENDED_C:
        if (!MpPgSmallDecode(data, length, 2, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (gs).");
            return 0;
        }
        Info(debug_messages, "Client> Got game suspended message [p:%d, s:%d].", (int)b[0], (int)b[1]);
        // Mode 1 records the change without sending it again, and wait is 0 because there is no
        // outgoing notice to wait for.
        GameWasSuspended(b[0], b[1], 1, 0);
        return 1;
    case MPPG_GAME_ENDED_C:
        if (!MpPgSmallDecode(data, length, 1, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (ge).");
            return 0;
        }
        // The 1 marks the end as learnt from a message, so GameEnded records it without reporting
        // it back to the host.
        GameEnded(b[0], 1);
        return 1;
    case MPPG_GAME_END_REQUEST_C:
        if (!MpPgSmallDecode(data, length, 3, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (ger).");
            return 0;
        }
        // Only the length is checked here; RecordVote checks the seats and the answer, and its
        // result is passed back.
        return GameEndRequest(b[0], b[1], b[2]);
    case MPPG_PLAYER_LEAVE_REQUEST_C:
        if (!MpPgSmallDecode(data, length, 3, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (plr).");
            return 0;
        }
        return PlayerLeaveRequest(b[0], b[1], b[2]);
    default:
        break;
    }
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    return 0;
}
