// MpPreGameControlStart.cpp: the pre-game tick (details, server variables, settings, avatars) and the Start
// agreement up to the start of the game.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpPreGameControl.h"

// Drives the time before a game, from the first setup of the buttons until the game callback takes
// over. A tick deals with the urgent matters first (a local player who has left, a game that
// ended, a suspended player), then at most twice a second collects details, server variables,
// settings and avatars in that order. The two button callbacks only reset state or send a message
// to the server. The start itself runs on start_state and start_time: idle turns into starting
// when the agreed time comes, and StartGame() runs once the state is MPPG_START_NOW. A failed
// start goes back to idle, so the players can press again.
void MpPreGameControl::OnStartingCB() {
    buttons_shown = 0;
    if (callbacks.setup_buttons) callbacks.setup_buttons(this, callbacks_context);
    buttons_shown = 1;
    memset(start_pressed, 0, sizeof(start_pressed));
    start_time = 0;
    start_state = MPPG_START_IDLE;
    AvatarsFillOurAvatarDetailsIfNeeded();
    if (host_peer && local_player >= 0) {
        const EngInt8 seat = (EngInt8)local_player;
        MessagesSendMessageToServer(MPPG_PLAYER_IN_MENUS_S, &seat, 1, 0);
    }
    DoUpdateButtons();
}

// Only reports the press to the server: start_pressed is not touched here, so a failed send leaves
// nothing to undo and the player can press again.
void MpPreGameControl::OnStartCB() {
    if (HasAPlayerLeft()) {
        DoUpdateButtons();
        return;
    }
    if (local_player < 0) {
        NoteError(__PRETTY_FUNCTION__, "No local player.");
        return;
    }
    const EngInt8 seat = (EngInt8)local_player;
    Info(debug_messages, "MPPG> Sending start button message [p:%d] to server.", (int)seat);
    if (!MessagesSendMessageToServer(MPPG_START_BUTTON_S, &seat, 1, 0)) {
        NoteError(__PRETTY_FUNCTION__, "Could not send start button message to server.");
    }
}

// The result is a 64-byte heap block that the caller must free, or null when the reason needs no
// message or the allocation fails. Each fixed text must fit in 64 characters with its terminator.
char* MpPgLeftReasonText(MpPgPlayerLeftReason reason) {
    const char* fixed = nullptr;
    switch (reason) {
    case MPPG_LEFT_DID_NOT_PLAY: fixed = "The game was quit as you did not play."; break;
    case MPPG_LEFT_DISCONNECTED: fixed = "You got disconnected from the game."; break;
    case MPPG_LEFT_LOST_HOST: fixed = "You got disconnected from the host."; break;
    case MPPG_LEFT_SETUP_ERROR: fixed = "An error occurred setting up the game."; break;
    case MPPG_LEFT_QUIT:
    case MPPG_LEFT_AGREEMENT:
    case MPPG_LEFT_PROGRAM_QUIT:
    case MPPG_LEFT_FROM_PRE_GAME: return nullptr;
    default: break;
    }
    char* text = (char*)EngMalloc(64, __PRETTY_FUNCTION__, 1);
    if (!text) return nullptr;
    if (fixed) {
        EngSafeStrcpy(text, fixed, 64);
    } else {
        snprintf(text, 64, "An unknown error [%d] occurred.", (int)reason);
    }
    return text;
}

void MpPreGameControl::OnTickCB() {
    MessagesTick();
    if (graphics_request) {
        EngMutexHold hold(mutex);
        // The request number carries the argument shifted by two, so that 0 can mean no request: 1
        // passes -1, 2 passes 0 and 5 passes 3.
        CreateGraphics(graphics_request == 1 ? -1 : (char)(graphics_request - 2));
        graphics_request = 0;
    }
    if (buttons_update_requested) {
        // Cleared before the update, so a request made while the buttons are being updated
        // survives to the next tick.
        buttons_update_requested = 0;
        DoUpdateButtons();
    }
    const double now = eng_main_current_time;
    if (local_player < 0) {
        if (debug_info) {
            DebugGameInfoPeriodically(game_name, &periodic_log[0], 3.0, "%s: OnTickCB() > No local player yet.", game_name);
        }
        return;
    }
    // Leaving takes one state per tick and shuts out everything below. If state 2 is handled at
    // 100.0 s, the callback comes on the first tick at or after 102.0 s.
    if (local_left_state >= 1) {
        if (local_left_state == 1) {
            Info(debug_info, "MPPG> Local player left [reason:%d].", (int)local_left_reason);
            local_left_state = 2;
        } else if (local_left_state == 2) {
            Info(debug_info, "MPPG> Waiting a bit before leaving.");
            local_left_time = now + 2;
            local_left_state = 3;
        } else if (local_left_state == 3 && now >= local_left_time) {
            char* text = MpPgLeftReasonText(local_left_reason);
            // Moved on before the callback, since the control may no longer exist when it returns;
            // from here on only locals are used. The text is freed right after the call, so a
            // callback that needs it longer has to copy it.
            local_left_state = 4;
            Info(debug_info, "MPPG> Calling disconnected from game cb [r:%d].", (int)local_left_reason);
            // The game ends network play here and deletes this control: nothing of it is touched afterwards.
            if (callbacks.disconnected_from_game) {
                callbacks.disconnected_from_game(this, local_left_reason, text, callbacks_context);
            } else {
                NoteError(__PRETTY_FUNCTION__, "Disconnected from game CB not setup.");
            }
            EngFree(text, 0, nullptr);
        }
        return;
    }
    if (game_ended_state >= 1) {
        Info(debug_info, "MPPG> Ending the game.");
        if (is_host) SendChatTextToAllPlayers(1, -1, -1, "Ending the game.");
        // Done with this end: the next game of the same players may be ended in its turn.
        game_ended_state = 0;
        game_ended_player = -1;
        return;
    }
    // A player's computer is asleep: nothing is asked of the others until it wakes.
    if (game_suspended) {
        if (debug_info) {
            DebugGameInfoPeriodically(game_name, &periodic_log[4], 3.0, "%s: OnTickCB() > A player has suspended.",
                                      game_name);
        }
        return;
    }
    // Everything below runs at most every 0.5 s, the start states included, so an agreed start
    // time can be acted on up to about half a second late.
    if (now < next_details_check) return;
    next_details_check = now + 0.5;

    if (!have_all_details && num_players > 0) {
        // Assumed complete until a seat proves otherwise. A seat that becomes ready in this pass
        // still counts as missing, so completion is noticed on the next pass at the earliest.
        have_all_details = 1;
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            MpPgPlayerDetails& d = players[i];
            if (d.status >= MPPG_STATUS_READY && d.name[0]) continue;
            have_all_details = 0;
            if (d.status == MPPG_STATUS_NONE) {
                if (player_left[i]) {
                    Info(debug_messages, "MPPG> Not getting player details for player that has left (%d).", i);
                    d.status = MPPG_STATUS_READY;
                    DoUpdateButtons();
                    continue;
                }
                Info(debug_messages, "MPPG> Sending WANT_PLAYER_DETAILS_S for player %d to server", i);
                const EngInt8 seat = (EngInt8)i;
                // The status is looked at again after the send: if it changed during the call, it
                // must not be set back to asked.
                if (MessagesSendMessageToServer(MPPG_WANT_PLAYER_DETAILS_S, &seat, 1, 0) && d.status == 0) {
                    details_timeout[i] = now + 5;
                    d.status = MPPG_STATUS_ASKED;
                }
            } else if (d.status == MPPG_STATUS_ASKED) {
                if (now > details_timeout[i]) {
                    Info(debug_messages, "MPPG> Did not get details for player %d yet.", i);
                    // Back to none rather than asking at once: the next pass sends the request
                    // again, so an unanswered seat is asked roughly every 5.5 to 6 s.
                    d.status = MPPG_STATUS_NONE;
                }
            } else if (d.status == MPPG_STATUS_RECEIVED) {
                d.status = MPPG_STATUS_READY;
                DoUpdateButtons();
            }
        }
        if (!have_all_details) return;
        Info(debug_info, "MPPG> Got all players details.");
        DoUpdateButtons();
        // The host now sends the variables it held back for seats while details were missing.
        // Clearing the flag first makes this happen once per held request, and seats that have
        // left keep theirs unsent.
        for (int i = 0; is_host && i < num_players && i < MPPG_MAX_SEATS; i++) {
            if (!server_vars_held[i] || player_left[i]) continue;
            server_vars_held[i] = 0;
            SendServerVarsToPlayer((char)i);
        }
    }
    // Nothing more is asked before every seat's details are here: a player's machine that does not know the seats
    // yet would ask the host for the variables it refuses until then, and ask again only after the request's 3 s.
    if (!have_all_details) return;
    if (!have_server_vars) {
        // The 3 s wait begins only after a successful send; a failed one is tried again on the
        // next pass.
        if (now >= next_server_vars_request && MessagesSendMessageToServer(MPPG_WANT_SERVER_VARS_S, nullptr, 0, 0)) {
            next_server_vars_request = now + 3;
        }
        return;
    }
    // The same ask, wait and ready steps as for the details, but without a return at the end:
    // settings still on their way do not hold up the avatars or the start.
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        MpPgPlayerSettings& s = player_settings[i];
        if (s.status == MPPG_STATUS_NONE) {
            if (player_left[i]) {
                Info(debug_info, "MPPG> Not getting settings for player that has left (%d).", i);
                s.status = MPPG_STATUS_READY;
                DoUpdateButtons();
                continue;
            }
            const EngInt8 want[2] = {(EngInt8)i, 0};
            if (MessagesSendMessageToServer(MPPG_WANT_PLAYER_SETTINGS_S, want, 2, 0) && s.status == 0) {
                settings_timeout[i] = now + 5;
                s.status = MPPG_STATUS_ASKED;
            }
        } else if (s.status == MPPG_STATUS_ASKED) {
            if (now > settings_timeout[i]) {
                Info(debug_info, "MPPG> No player settings received for player %d.", i);
                s.status = MPPG_STATUS_NONE;
            }
        } else if (s.status == MPPG_STATUS_RECEIVED) {
            s.status = MPPG_STATUS_READY;
            DoUpdateButtons();
        }
    }
    // A true result from either of these two steps ends the pass, which also holds back the start
    // states below.
    if (AvatarsTick()) return;
    if (ResumeSavedGameTick()) return;
    // Once set, this is not worked out again here. Players who have left count as agreeing, so of
    // three seats with one gone, two presses are enough. It only refreshes the buttons; the start
    // goes by start_state and start_time.
    if (!all_pressed_start) {
        all_pressed_start = 1;
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            if (!player_left[i] && !start_pressed[i]) all_pressed_start = 0;
        }
        if (all_pressed_start) DoUpdateButtons();
    }
    switch (start_state) {
    case MPPG_START_STARTING:
        // start_time still holds the agreed moment, so a start agreed for 100 s is given up after
        // 120 s.
        if (now > start_time + 20) {
            NoteError(__PRETTY_FUNCTION__, "Did not start game.");
            start_state = MPPG_START_IDLE;
            // Without this the idle case would find the old time already passed and start again on
            // the next pass.
            start_time = 0;
            start_pressed[local_player] = 0;
            DoUpdateButtons();
        }
        break;
    case MPPG_START_NOW:
        StartGame();
        break;
    case MPPG_START_IDLE:
        // A start_time of 0 means that no start is agreed. Every machine moves to starting by its
        // own clock, but only the host tells the players to start.
        if (start_time > 0 && now >= start_time) {
            start_state = MPPG_START_STARTING;
            DoUpdateButtons();
            if (is_host) {
                Info(debug_messages, "MPPG> Sending start game message to all players.");
                if (!MessagesSendMessageFromServerToAllPlayers(MPPG_START_GAME_C, nullptr, 0)) {
                    NoteError(__PRETTY_FUNCTION__, "Could not send start game message all players.");
                }
            } else {
                Info(debug_messages, "May need updating.");
            }
        }
        break;
    default:
        break;
    }
}

// Hands over to the game, trying a saved game first when one is ready to resume.
void MpPreGameControl::StartGame() {
    if (!callbacks.start_game) {
        NoteError(__PRETTY_FUNCTION__, "No callback.");
        return;
    }
    Info(debug_info, "MPPG> Starting game.");
    ClearButtons();
    if (resume_state == MPPG_RESUME_READY_TO_RESUME) {
        const char ok = saved_game.start_saved_game && resume_data &&
                        saved_game.start_saved_game(this, resume_data + MPPG_RESUME_DATA_HEAD, resume_data_size, 1,
                                                    saved_game_context);
        // Called only after the saved game has read resume_data, and on failure too, so the
        // ordinary start below does not find a resume still pending.
        StopResumingGame(0);
        if (ok) {
            Info(debug_info, "MPPG> Started saved game.");
            start_state = MPPG_START_STARTED;
            AvatarsFreeData();
            return;
        }
        NoteError(__PRETTY_FUNCTION__, "Could not start the saved game.");
    }
    if (callbacks.start_game(this, callbacks_context)) {
        Info(debug_info, "MPPG> Started game.");
        start_state = MPPG_START_STARTED;
        AvatarsFreeData();
        if (callbacks.play_timed_out) callbacks.play_timed_out(this, 1, callbacks_context);
        if ((net_host || host_peer) && !user_message_cb) {
            NoteError(__PRETTY_FUNCTION__, "MpPreGameControl is still processing user messages.");
        }
        return;
    }
    NoteError(__PRETTY_FUNCTION__, "Did not start the game  properly.");
    // Everything the attempt changed is taken back: the time, this player's press and the state.
    // The buttons are set up anew because ClearButtons() removed them before the attempt.
    start_time = 0;
    if (local_player >= 0) start_pressed[local_player] = 0;
    start_state = MPPG_START_IDLE;
    if (callbacks.setup_buttons) callbacks.setup_buttons(this, callbacks_context);
    buttons_shown = 1;
    DoUpdateButtons();
}
