// MpPgResume.cpp: resuming a saved network game before the first game of a group: the host asks each seat in turn
// for a saved game, then for agreement, fetches it from its owner and hands it round; every machine's side follows
// the host's turns with the game's saved-game callbacks and two yes/no questions. Without callbacks every seat
// answers that it has none and the check ends in OFF.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "MpPreGameControl.h"

// Runs two cooperating state machines: the server tick walks resume_turn through the seats, and
// the client tick walks resume_state through the steps of one machine. Incoming messages mostly
// just fill resume_* fields, which the next client tick reads, while popup answers come back
// through the two After...PopupCB methods and go to the host as one of these codes. A first round
// looks for a saved game; a seat that wants to resume starts a second round asking the others to
// agree. Then the data is fetched, checked by each machine, reported with code 20 and released by
// a ready message. Both sides stop once resume_state is OFF.
enum {
    RESUME_NO_GAME = -1,
    RESUME_DECLINED = 0,
    RESUME_WANTED = 1,
    RESUME_REFUSES_OTHER = 10,
    RESUME_AGREES_OTHER = 11,
    RESUME_HAS_DATA = 20
};

// The table is copied, so the caller need not keep it, but context is kept as a bare pointer and
// must stay valid while callbacks can run. A null table zeroes every entry; the null tests before
// each call then skip it, and get_saved_game counts as finding nothing.
void MpPreGameControl::SetupSavedGameCallbacks(const MpPgSavedGameCallbacks* cbs, void* context) {
    if (cbs) {
        saved_game = *cbs;
    } else {
        memset(&saved_game, 0, sizeof(saved_game));
    }
    saved_game_context = context;
}

// The full reset leaves the state at NOT_CHECKED, so UNSET has to be written after it.
void MpPreGameControl::ResumeInitVars() {
    FreeResumeData();
    ResumeResetVarsForNewGame(1);
    resume_popup_player = -1;
    resume_popup_up = 0;
    resume_state = MPPG_RESUME_UNSET;
}

// A full reset also clears the host's round: whose turn it is, the pending answer, the game's
// owner and the ready flags. A partial one clears only what this machine's own side has received,
// so a host that stops or restarts its client side keeps its place in the round.
void MpPreGameControl::ResumeResetVarsForNewGame(char full) {
    if (full) {
        resume_turn = -1;
        resume_response_player = -1;
        resume_response = -1;
        resume_game_player = -1;
        resume_wanted = 0;
        resume_next_time = 0;
        memset(resume_ready, 0, sizeof(resume_ready));
        resume_all_ready = 0;
    }
    resume_cancel_player = -1;
    resume_cancel_refused = 0;
    resume_cancel_error = 0;
    resume_state = MPPG_RESUME_NOT_CHECKED;
    resume_turn_received = -1;
    resume_request_player = -1;
    resume_data_wanted = 0;
    resume_ready_received = 0;
}

// The names are indexed by state value, so their order must follow the MPPG_RESUME_ constants. A
// value past the table is logged and gives "?" rather than reading beyond it.
const char* MpPreGameControl::GetResumeGameStateString() const {
    static const char* const names[] = {"UNSET", "NOT_CHECKED", "WAITING_FOR_TURN", "GOT_TURN", "WAITING_FOR_SERVER",
                                        "SHOWING_RESUME_POPUP", "SHOWING_REQUEST_POPUP", "AWAITING_READY_MSG",
                                        "READY_TO_RESUME", "OFF"};
    if (resume_state < sizeof(names) / sizeof(names[0])) return names[resume_state];
    NoteError(__PRETTY_FUNCTION__, "Unknown state %d.", (int)resume_state);
    return "?";
}

void MpPreGameControl::SetResumeGameState(int state) {
    resume_state = (EngUInt8)state;
    Info(debug_resume, "RSG> State is now %s.", GetResumeGameStateString());
    DoUpdateButtons();
}

// Drops the received data and ends this machine's part, either for good (OFF) or back at
// NOT_CHECKED to wait for another turn message. On the host OFF also silences the server tick,
// which ends the check for the group.
void MpPreGameControl::StopResumingGame(char restart) {
    {
        // The lock covers only the data and the fields; it is released before ClosePopup and
        // SetResumeGameState, which call out to the game's callback and the button update.
        EngMutexHold hold(mutex);
        FreeResumeData();
        ResumeResetVarsForNewGame(0);
    }
    ClosePopup();
    SetResumeGameState(restart ? MPPG_RESUME_NOT_CHECKED : MPPG_RESUME_OFF);
}

void MpPreGameControl::ClosePopup() {
    if (!resume_popup_up) return;
    // Cleared before the callback runs, so a nested call from inside it returns at once.
    resume_popup_up = 0;
    if (saved_game.close_popup) saved_game.close_popup(this, saved_game_context);
}

char MpPreGameControl::ShowPopup(const char* text, char request) {
    // Set before the callback, because a game that answers from inside show_popup clears the flag
    // through the After...PopupCB methods; setting it afterwards would leave a closed popup marked
    // as up.
    resume_popup_up = 1;
    if (saved_game.show_popup) return saved_game.show_popup(this, text, request, saved_game_context);
    return 1;
}

// Only a sent answer moves the state to WAITING_FOR_SERVER. After a failure the old state stays,
// so the next tick tries again: GOT_TURN looks for the saved game once more, and a popup state,
// its flag already cleared, puts the question up again.
char MpPreGameControl::SendTurnResponse(char code) {
    const EngInt8 b[2] = {(EngInt8)local_player, (EngInt8)code};
    if (!MessagesSendMessageToServer(MPPG_RESUME_GAME_TURN_RESPONSE_S, b, 2, 0)) {
        NoteError(__PRETTY_FUNCTION__, "RSG> Could not send resume game turn response message.");
        return 0;
    }
    SetResumeGameState(MPPG_RESUME_WAITING_FOR_SERVER);
    return 1;
}

char MpPreGameControl::SendCancelResumeGameProcessToServer(char seat, char refused, char error) {
    const EngInt8 b[3] = {(EngInt8)seat, (EngInt8)refused, (EngInt8)error};
    return MessagesSendMessageToServer(MPPG_CANCEL_RESUME_GAME_S, b, 3, 0);
}

// Packs the local saved game and sends it to the host. The callback hands over ownership of its
// block, which is released here with EngFree whether or not the sending worked. Returns 1 only
// when the message went out; the caller turns the check OFF otherwise.
char MpPreGameControl::SendSavedGame() {
    if (!saved_game.get_saved_game) {
        NoteError(__PRETTY_FUNCTION__, "No callback.");
        return 0;
    }
    EngUInt32 length = 0;
    // The third argument is 1 here, where the data is to be sent, and 0 in the client tick, which
    // only wants to know whether a game exists.
    void* saved = saved_game.get_saved_game(this, &length, 1, saved_game_context);
    if (!saved) {
        NoteError(__PRETTY_FUNCTION__, "No data.");
        return 0;
    }
    char ok = 0;
    EngUInt32 packed_length = 0;
    char* packed = length ? EngZlibCompressData(saved, length, &packed_length, 0) : nullptr;
    if (!length) {
        NoteError(__PRETTY_FUNCTION__, "No data size.");
    } else if (!packed) {
        NoteError(__PRETTY_FUNCTION__, "Could not compress data.");
    } else {
        // The buffer holds the head plus the packed bytes. The head is given the uncompressed
        // length as well, since packed_length alone does not tell the receiver how large the game
        // is. A failed allocation gives n = 0 and nothing is sent.
        const EngUInt32 capacity = MPPG_RESUME_DATA_HEAD + packed_length;
        EngUInt8* msg = (EngUInt8*)EngMalloc(capacity, __PRETTY_FUNCTION__, 0);
        const EngUInt32 n = msg ? MpPgResumeDataEncode((int8_t)local_player, length, packed, packed_length, msg, capacity) : 0;
        ok = n && MessagesSendMessageToServer(MPPG_RESUME_GAME_DATA_S, msg, n, 0);
        EngFree(msg, 0, nullptr);
    }
    EngFree(packed, 0, nullptr);
    EngFree(saved, 0, nullptr);
    return ok;
}

// Gives the saved game's bytes without copying them: the pointer leads into resume_data, past its
// head, and is dead once FreeResumeData runs, as in StopResumingGame. The length must equal
// resume_data_size exactly. On failure *ok is left untouched, so the caller has to clear it first;
// log silences only the "Not resuming" message.
const void* MpPreGameControl::GetResumeGameData(EngUInt32 length, char* ok, char log) const {
    if (!AreWeResumingAGame()) {
        if (log) NoteError(__PRETTY_FUNCTION__, "Not resuming.");
        return nullptr;
    }
    if (!resume_data) {
        NoteError(__PRETTY_FUNCTION__, "No data.");
        return nullptr;
    }
    if (resume_data_size != length) {
        NoteError(__PRETTY_FUNCTION__, "Data size problem (%u != %u)", resume_data_size, length);
        return nullptr;
    }
    if (ok) *ok = 1;
    return resume_data + MPPG_RESUME_DATA_HEAD;
}

// Tells every other seat to stop; the host's own side stops as they do, on its next tick, with the same notice.
void MpPreGameControl::ResumeCancelOthers(char seat, char refused, char error, const char* failure) {
    const EngInt8 b[3] = {(EngInt8)seat, (EngInt8)refused, (EngInt8)error};
    if (!MessagesSendMessageFromServerToOtherPlayers((char)local_player, MPPG_CANCEL_RESUME_GAME_C, b, 3)) {
        NoteError(__PRETTY_FUNCTION__, "%s", failure);
    }
    // The host's own fields are filled in even when the send failed, so its side stops in either
    // case.
    EngMutexHold hold(mutex);
    resume_cancel_player = seat;
    resume_cancel_refused = refused ? 1 : 0;
    resume_cancel_error = (EngUInt8)error;
}

// The host's side runs first, so a cancel it records is picked up by its own client side in the
// same pass. The result is the client side's: 1 while the check is still going on, 0 once it has
// ended.
char MpPreGameControl::ResumeSavedGameTick() {
    if (is_host) ResumeSavedGameServerTick();
    return ResumeSavedGameClientTick();
}

// Besides the regular tick, ResumeMessage calls this for each accepted turn response, so the next
// question goes out without waiting for a frame. One pass takes in a pending answer, then either
// asks the seat whose turn it is or, with resume_turn at num_players, fetches the game and waits
// for the ready reports.
void MpPreGameControl::ResumeSavedGameServerTick() {
    // Once the host's own side is OFF the check is over for the group.
    if (!is_host || !net_host || num_players <= 0 || resume_state == MPPG_RESUME_OFF) return;
    const double now = eng_main_current_time;
    if (resume_turn < 0) {
        Info(debug_resume, "RSG> Server> Switching to turn 0.");
        resume_turn = 0;
    } else if (resume_turn < num_players && player_left[(int)resume_turn]) {
        Info(debug_resume, "RSG> Server> Player %d has left.", (int)resume_turn);
        // A turn equal to num_players means the asking is over. A seat that has left cannot
        // answer, so the round ends here; if no game has been offered, the cancel further down
        // follows.
        resume_turn = (EngInt8)num_players;
    }
    if (SeatOk(resume_response_player)) {
        const int from = resume_response_player, code = resume_response;
        // Taken out of the fields before it is handled, so that one answer is not counted again on
        // the next pass.
        resume_response_player = -1;
        resume_response = -1;
        if (from == resume_turn) {
            Info(debug_resume, "RSG> Server> Got turn response %d from  player %d.", code, from);
            switch (code) {
            case RESUME_WANTED:
                resume_wanted = 1;
                resume_game_player = (EngInt8)from;
                // The increment below turns -1 into 0, so the second round starts at the first
                // seat. With four seats and seat 2 wanting to resume, the turns run 0, 1, 3: seat
                // 2 is passed over and the turn reaches 4, which ends the round.
                resume_turn = -1;
                break;
            case RESUME_DECLINED:
                // The value -2 is no valid seat, so the code below finds no game to resume and
                // sends the cancel. One seat declining its own game therefore ends the check
                // without asking later seats.
                resume_game_player = -2;
                resume_wanted = 0;
                resume_turn = (EngInt8)num_players;
                break;
            case RESUME_REFUSES_OTHER:
                resume_game_player = (EngInt8)from;
                resume_wanted = 0;
                resume_turn = (EngInt8)num_players;
                // The refusing seat is named so that the other machines can show who declined; the
                // refuser recognises its own seat and shows nothing.
                ResumeCancelOthers((char)from, 1, 0, "RSG> Server> Could not send cancel resume game message.");
                return;
            case RESUME_AGREES_OTHER:
            case RESUME_NO_GAME:
                break;
            default:
                NoteError(__PRETTY_FUNCTION__, "RSG> Server> Bad turn response %d from player %d.", code, from);
                break;
            }
            if (resume_turn < num_players) {
                resume_turn++;
                // A zero time makes the next question due in this same pass instead of after the
                // 20 seconds set for the last one.
                resume_next_time = 0;
                Info(debug_resume, "RSG> Server> Going on to next player %d.", (int)resume_turn);
            } else {
                Info(debug_resume, "RSG> Server> All players done.");
            }
        } else if (resume_turn >= num_players && code == RESUME_HAS_DATA) {
            Info(debug_resume, "RSG> Server> Player %d is ready to resume.", from);
            resume_ready[from] = 1;
            // Assumed true and then disproved by the first seats still missing, so the last report
            // is the one that leaves it at 1.
            resume_all_ready = 1;
            for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
                if (!resume_ready[i]) resume_all_ready = 0;
            }
            resume_next_time = now + 1;
        } else {
            NoteError(__PRETTY_FUNCTION__, "RSG> Server> Got turn response %d from player %d but turn player is %d.", code,
                      from, (int)resume_turn);
        }
    }
    if (resume_turn >= 0 && resume_turn < num_players) {
        if (resume_wanted && resume_turn == resume_game_player) {
            Info(debug_resume, "RSG> Server> Not asking player %d as he/she wants to resume.", (int)resume_turn);
            resume_turn++;
            resume_next_time = 0;
        }
    }
    if (resume_turn >= 0 && resume_turn < num_players) {
        if (now < resume_next_time) return;
        if (players[(int)resume_turn].status) {
            Info(debug_resume, "RSG> Server> Sending turn message to player %d.", (int)resume_turn);
            // The second byte tells the rounds apart: -1 asks the seat about a saved game of its
            // own, a seat number asks whether it agrees to resume that seat's game.
            const EngInt8 b[2] = {resume_turn, (EngInt8)(resume_wanted && SeatOk(resume_game_player) ? resume_game_player : -1)};
            if (!MessagesSendMessageFromServerToPlayer(resume_turn, MPPG_RESUME_GAME_TURN_C, b, 2)) {
                NoteError(__PRETTY_FUNCTION__, "RSG> Server> Could not send resume game turn message.");
            }
        }
        // An unanswered question is sent again after 20 seconds. A seat whose status is zero gets
        // no message, but its turn is kept and tried again after the same wait.
        resume_next_time = now + 20;
        return;
    }
    if (resume_turn < num_players) return;
    if (!SeatOk(resume_game_player)) {
        // The cancel sets resume_cancel_player to 0, so this test sends it only once until the
        // host's client side has acted on it and gone OFF.
        if (resume_state != MPPG_RESUME_OFF && resume_cancel_player < 0) {
            Info(debug_resume, "RSG> Server> No saved games to resume - telling others to stop resuming.");
            ResumeCancelOthers(0, 0, 0, "RSG> Server> Could not send cancel resume game message to other clients.");
            resume_next_time = now + 1;
        }
        return;
    }
    if (now < resume_next_time) return;
    if (!resume_wanted) {
        Info(debug_resume, "RSG> Server> Player %d does not want to resume.", (int)resume_game_player);
        resume_next_time = now + 1;
    } else if (!resume_data) {
        if (players[(int)resume_game_player].status >= MPPG_STATUS_READY) {
            Info(debug_resume, "RSG> Server> Getting resuming game data from player %d (%s).", (int)resume_game_player,
                 players[(int)resume_game_player].name);
            if (!MessagesSendMessageFromServerToPlayer(resume_game_player, MPPG_WANT_RESUME_GAME_DATA_C, nullptr, 0)) {
                NoteError(__PRETTY_FUNCTION__, "RSG> Server> Could not send want resume game data message.");
            }
            // Reports made for an earlier copy do not count for the one now requested. The request
            // is repeated after 120 seconds if no data has come.
            memset(resume_ready, 0, sizeof(resume_ready));
            resume_next_time = now + 120;
        }
    } else if (!resume_all_ready) {
        Info(debug_resume, "RSG> Server> Waiting for players to get game data.");
        resume_next_time = now + 1;
    } else {
        Info(debug_resume, "RSG> Server> All players ready to resume.");
        if (!MessagesSendMessageFromServerToAllPlayers(MPPG_RESUME_GAME_READY_C, nullptr, 0)) {
            NoteError(__PRETTY_FUNCTION__, "RSG> Server> Could not send resume game ready message.");
        }
        // The ready message is repeated every 10 seconds for as long as this tick is called, which
        // also reaches a machine that missed the first one.
        resume_next_time = now + 10;
    }
}

// Moves this machine one step at most per call. The order matters: a cancel beats everything, then
// a turn message, then two checks that wanted or received data fits the state, and only then the
// ordinary work of the state. READY_TO_RESUME and OFF are the ends.
char MpPreGameControl::ResumeSavedGameClientTick() {
    if (resume_state == MPPG_RESUME_READY_TO_RESUME || resume_state == MPPG_RESUME_OFF) return 0;
    if (resume_cancel_player >= 0) {
        ClosePopup();
        const int seat = resume_cancel_player;
        const char* name = SeatOk(seat) ? players[seat].name : "?";
        char text[256];
        // Text stays empty when there is nothing to show: for this machine's own seat, and for the
        // plain cancel sent when no game is resumed.
        text[0] = 0;
        if (seat == local_player) {
            // Our own refusal or error: this machine has said so already.
        } else if (resume_cancel_refused) {
            snprintf(text, sizeof(text), "%s does not want to resume the game.", name);
        } else if (resume_cancel_error) {
            snprintf(text, sizeof(text), "An error (%s:%d) occurred while trying to resume the game.", name,
                     (int)resume_cancel_error);
        } else {
            Info(debug_resume, "RSG> Got cancel message.");
        }
        if (text[0] && saved_game.notice) saved_game.notice(this, text, saved_game_context);
        // Also puts resume_cancel_player back to -1, so the notice appears once.
        StopResumingGame(0);
        return 0;
    }
    if (resume_turn_received >= 0) {
        switch (resume_state) {
        case MPPG_RESUME_NOT_CHECKED:
        case MPPG_RESUME_WAITING_FOR_TURN:
            Info(debug_resume, "RSG> Got our turn.");
            SetResumeGameState(MPPG_RESUME_GOT_TURN);
            UpdateButtons(1);
            break;
        case MPPG_RESUME_SHOWING_RESUME_POPUP:
            Info(debug_resume, "RSG> Got our turn but still showing popup.");
            // The host has asked again while the question is up. The state is kept and only the
            // popup flag drops, so the next tick shows the question afresh.
            ClosePopup();
            break;
        case MPPG_RESUME_WAITING_FOR_SERVER:
            // This seat answered in the first round and is now asked about another's game. For
            // example, seat 0 reported no game, seat 2 wants to resume, and seat 0 gets a second
            // turn naming seat 2.
            if (SeatOk(resume_request_player)) {
                Info(debug_resume, "RSG> Got our turn while waiting for server, request from %d.", (int)resume_request_player);
                resume_popup_player = resume_request_player;
                SetResumeGameState(MPPG_RESUME_SHOWING_REQUEST_POPUP);
            } else {
                NoteError(__PRETTY_FUNCTION__, "Got turn in state %s with no game request.", GetResumeGameStateString());
            }
            break;
        case MPPG_RESUME_SHOWING_REQUEST_POPUP:
            ClosePopup();
            break;
        default:
            NoteError(__PRETTY_FUNCTION__, "Got turn in state %s.", GetResumeGameStateString());
            break;
        }
        EngMutexHold hold(mutex);
        // Only the turn is used up; resume_request_player stays, since GOT_TURN reads it on the
        // next tick.
        resume_turn_received = -1;
        return 1;
    }
    if (resume_data_wanted && resume_state != MPPG_RESUME_WAITING_FOR_SERVER) {
        NoteError(__PRETTY_FUNCTION__, "Resetting as got want data and state is %s.", GetResumeGameStateString());
        StopResumingGame(1);
        return 1;
    }
    // Data may lie here in AWAITING_READY_MSG too, because it is kept after the check for
    // GetResumeGameData to hand out.
    if (resume_data && resume_state != MPPG_RESUME_WAITING_FOR_SERVER && resume_state != MPPG_RESUME_AWAITING_READY_MSG) {
        NoteError(__PRETTY_FUNCTION__, "Resetting as got incoming resume game as state is %s.", GetResumeGameStateString());
        StopResumingGame(1);
        return 1;
    }
    switch (resume_state) {
    case MPPG_RESUME_NOT_CHECKED:
        SetResumeGameState(MPPG_RESUME_WAITING_FOR_TURN);
        return 1;
    case MPPG_RESUME_WAITING_FOR_TURN:
        return 1;
    case MPPG_RESUME_GOT_TURN:
        // A seat can get its very first turn in the second round: if seat 1 wanted to resume, seat
        // 2 was not asked before. It then goes straight to the request, and its own saved game is
        // not looked for.
        if (SeatOk(resume_request_player)) {
            Info(debug_resume, "RSG> Got resume request from player %d.", (int)resume_request_player);
            resume_popup_player = resume_request_player;
            SetResumeGameState(MPPG_RESUME_SHOWING_REQUEST_POPUP);
            return 1;
        }
        {
            EngUInt32 length = 0;
            void* saved = saved_game.get_saved_game ? saved_game.get_saved_game(this, &length, 0, saved_game_context) : nullptr;
            if (saved) {
                Info(debug_resume, "RSG> Saved game found, asking if wish to resume.");
                // Only the existence of the game mattered; the callback is asked for it again when
                // the host wants the data.
                EngFree(saved, 0, nullptr);
                SetResumeGameState(MPPG_RESUME_SHOWING_RESUME_POPUP);
            } else {
                Info(debug_resume, "RSG> No saved game found.");
                SendTurnResponse(RESUME_NO_GAME);
            }
        }
        return 1;
    case MPPG_RESUME_WAITING_FOR_SERVER:
        if (resume_data_wanted) {
            if (!SendSavedGame()) {
                NoteError(__PRETTY_FUNCTION__, "RSG> No saved game data exists.");
                StopResumingGame(0);
            } else {
                Info(debug_resume, "RSG> Sent game data to server.");
                // The state stays WAITING_FOR_SERVER: the owner, like the others, goes on only
                // when resume_data arrives.
                resume_data_wanted = 0;
            }
        } else if (resume_data) {
            if (saved_game.check_saved_game &&
                !saved_game.check_saved_game(this, resume_data + MPPG_RESUME_DATA_HEAD, resume_data_size, 1,
                                             saved_game_context)) {
                NoteError(__PRETTY_FUNCTION__, "Resume game received not ok.");
                // The data is freed and the state is OFF before the host hears of the error, so a
                // cancel that comes back finds nothing left to do here. The other machines show
                // this seat's name with error 1.
                StopResumingGame(0);
                SendCancelResumeGameProcessToServer((char)local_player, 0, 1);
                if (saved_game.notice) saved_game.notice(this, "There was a problem receiving the saved game", saved_game_context);
            } else {
                // Sent directly rather than through SendTurnResponse, which would set
                // WAITING_FOR_SERVER again; with resume_data still present, the check and the
                // report would then repeat on every tick.
                const EngInt8 b[2] = {(EngInt8)local_player, (EngInt8)RESUME_HAS_DATA};
                if (!MessagesSendMessageToServer(MPPG_RESUME_GAME_TURN_RESPONSE_S, b, 2, 0)) {
                    NoteError(__PRETTY_FUNCTION__, "RSG> Could not send resume game turn response message.");
                }
                SetResumeGameState(MPPG_RESUME_AWAITING_READY_MSG);
            }
        }
        return 1;
    case MPPG_RESUME_SHOWING_RESUME_POPUP:
        if (!resume_popup_up) ShowPopup("Do you wish to continue a previous game you were playing?", 0);
        return 1;
    case MPPG_RESUME_SHOWING_REQUEST_POPUP:
        // The question waits until the game's owner has reached READY status; each tick tries
        // again.
        if (!SeatOk(resume_popup_player) || players[(int)resume_popup_player].status < MPPG_STATUS_READY) {
            NoteError(__PRETTY_FUNCTION__, "Cannot show request popup now - waiting [%d].", (int)resume_popup_player);
        } else if (!resume_popup_up) {
            char text[256];
            start_pressed[local_player] = 0;
            snprintf(text, sizeof(text), "%s wishes to resume a previous game.\n\nDo you want to resume it?",
                     players[(int)resume_popup_player].name);
            ShowPopup(text, 1);
        }
        return 1;
    case MPPG_RESUME_AWAITING_READY_MSG:
        if (resume_ready_received) {
            Info(debug_resume, "RSG> Ready to resume.");
            SetResumeGameState(MPPG_RESUME_READY_TO_RESUME);
        }
        return 1;
    default:
        NoteError(__PRETTY_FUNCTION__, "Unexpected state %s.", GetResumeGameStateString());
        return 0;
    }
}

// The game calls this with the answer to "continue a previous game". An answer that comes after
// the state has moved on, say after a cancel, is logged and dropped.
void MpPreGameControl::AfterSaveGameResumePopupCB(char yes) {
    if (resume_state != MPPG_RESUME_SHOWING_RESUME_POPUP) {
        NoteError(__PRETTY_FUNCTION__, "Not showing popup.");
        return;
    }
    resume_popup_up = 0;
    if (!yes && saved_game.declined) saved_game.declined(this, saved_game_context);
    SendTurnResponse(yes ? RESUME_WANTED : RESUME_DECLINED);
}

// Answer to another seat's request. Unlike the first question, an answer in the wrong state or
// about an unusable seat stops this machine's side altogether.
void MpPreGameControl::AfterSaveGameRequestPopupCB(char yes) {
    if (resume_state != MPPG_RESUME_SHOWING_REQUEST_POPUP) {
        NoteError(__PRETTY_FUNCTION__, "Not showing popup.");
        StopResumingGame(0);
        return;
    }
    resume_popup_up = 0;
    const int seat = resume_popup_player;
    // The host passes over the owner in the second round, so a request naming this machine's own
    // seat cannot be a proper one.
    if (!SeatOk(seat) || seat == local_player) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        StopResumingGame(0);
        return;
    }
    if (players[seat].status < MPPG_STATUS_READY || players[seat].pid == 0) {
        NoteError(__PRETTY_FUNCTION__, "Internal error (no pd).");
        StopResumingGame(0);
        return;
    }
    SendTurnResponse(yes ? RESUME_AGREES_OTHER : RESUME_REFUSES_OTHER);
    if (!yes && saved_game.declined) saved_game.declined(this, saved_game_context);
}

// The resume messages that only store what arrived; a turn response runs the host's side at once.
char MpPreGameControl::ResumeMessage(ENetPeer* peer, char sender, EngUInt8 id, const void* data, EngUInt32 length) {
    int8_t b[3] = {0, 0, 0};
    switch (id) {
    case MPPG_RESUME_GAME_TURN_RESPONSE_S:
        if (!MpPgSmallDecode(data, length, 2, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (rtr).");
            return 0;
        }
        // The seat named in the message must belong to the sender, so one player cannot answer for
        // another.
        if (!SeatOk(b[0]) || !SenderSpeaksFor(peer, sender, b[0], "Resume answer")) return 0;
        resume_response_player = b[0];
        resume_response = b[1];
        ResumeSavedGameServerTick();
        return 1;
    case MPPG_CANCEL_RESUME_GAME_S:
        if (!MpPgSmallDecode(data, length, 3, b)) {
            NoteError(__PRETTY_FUNCTION__, "Bad length (crg).");
            return 0;
        }
        if (!SeatOk(b[0]) || !SenderSpeaksFor(peer, sender, b[0], "Resume cancel")) return 0;
        // The host passes the cancel on and records it for itself; a player's machine does not
        // stop the others directly.
        ResumeCancelOthers(b[0], b[1], b[2], "RSG> Server> Could not send cancel resume game message.");
        return 1;
    case MPPG_RESUME_GAME_TURN_C:
        // The first byte must be this machine's own seat, the second -1 or a valid seat. On seat
        // 3, {3, -1} and {3, 1} pass, while {2, -1} is turned down.
        if (!MpPgSmallDecode(data, length, 2, b) || b[0] != local_player || (b[1] != -1 && !SeatOk(b[1]))) {
            NoteError(__PRETTY_FUNCTION__, "Bad player num in turn message %d (%d).", (int)b[0], (int)local_player);
            return 0;
        }
        resume_turn_received = b[0];
        resume_request_player = b[1];
        return 1;
    case MPPG_WANT_RESUME_GAME_DATA_C:
        // Only noted here; the client tick sends the data, and restarts its side instead if it is
        // not waiting for the server.
        resume_data_wanted = 1;
        return 1;
    case MPPG_RESUME_GAME_READY_C:
        resume_ready_received = 1;
        return 1;
    case MPPG_CANCEL_RESUME_GAME_C:
        if (!MpPgSmallDecode(data, length, 3, b) || (b[0] != -1 && !SeatOk(b[0]))) {
            NoteError(__PRETTY_FUNCTION__, "Bad cancel message.");
            return 0;
        }
        // A negative resume_cancel_player means that no cancel is pending, so a message with seat
        // -1 is stored as seat 0 or it would go unnoticed.
        resume_cancel_player = b[0] < 0 ? 0 : b[0];
        resume_cancel_refused = b[1] ? 1 : 0;
        resume_cancel_error = (EngUInt8)b[2];
        return 1;
    default:
        break;
    }
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    return 0;
}
