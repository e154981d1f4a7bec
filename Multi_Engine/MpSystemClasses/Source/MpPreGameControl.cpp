// MpPreGameControl.cpp: the network game control's object, its status line and Start button, settings, server
// variables, ratings, host change and take-over.
#include "MpPreGameControl.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngIndexedList.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpWireBytes.h"

// Keeps one seat's view of a network game before and during play: who is present, which settings
// each seat holds, who hosts, and whether Start may be pressed. Setters and incoming messages
// change flags, and DoUpdateButtons turns those flags into the status text, the Start button's
// state and the start time. Host changes and take-overs are only queued when reported;
// TickExternal carries them out one at a time, ahead of reading messages. The screen's side
// supplies callbacks for variables, settings, graphics and take-overs, and these are wiped by
// InitVars, so they must be set again after Exit. Buffers for settings are owned here and replaced
// under the mutex.
MpPreGameControl::MpPreGameControl(const char* name) {
    memset(game_name, 0, sizeof(game_name));
    EngSafeStrcpy(game_name, name && name[0] ? name : "(no game)", sizeof(game_name));
    chat_texts = new EngIndexedList();
    mutex = new EngMutex(2.0);
    memset(avatars, 0, sizeof(avatars));
    // Must be zeroed before InitVars runs below, because InitVars frees each seat's data pointer
    // and would otherwise free an uninitialised one.
    memset(player_settings, 0, sizeof(player_settings));
    memset(&identity, 0, sizeof(identity));
    memset(identity_avatar_path, 0, sizeof(identity_avatar_path));
    internet_test = nullptr;
    internet_test_context = nullptr;
    resume_data = nullptr;
    memset(&saved_game, 0, sizeof(saved_game));
    saved_game_context = nullptr;
    resume_data_size = 0;
    resume_max_size = MPPG_RESUME_MAX_SIZE;
    InitVars(0);
}

// Free still empties chat_texts, so the list may be deleted only after it. The mutex goes last.
MpPreGameControl::~MpPreGameControl() {
    Free();
    MessagesExit();
    delete chat_texts;
    delete mutex;
}

void MpPreGameControl::Info(char on, const char* fmt, ...) const {
    if (!on) return;
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    // The finished text is passed through "%s", so a percent sign inside a player's name is not
    // read as a format again. Text beyond 511 characters is cut off by vsnprintf.
    DebugGameInfo(game_name, "%s", text);
}

void MpPreGameControl::NoteError(const char* signature, const char* fmt, ...) const {
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    DebugGameError(game_name, signature, "%s", text);
}

// Runs both from the constructor and from Exit, so it has to cope with a fresh object and a used
// one. It releases the settings buffers itself, but leaves the avatars, the local identity and the
// saved-game fields alone; on the way out, Free has to run first for the avatars' memory.
void MpPreGameControl::InitVars(char exiting) {
    memset(&callbacks, 0, sizeof(callbacks));
    callbacks_context = nullptr;
    chat_line_cb = nullptr;
    chat_line_context = nullptr;
    chat_resized_cb = nullptr;
    chat_resized_context = nullptr;
    setup_done_cb = nullptr;
    setup_done_context = nullptr;
    memset(status_text, 0, sizeof(status_text));
    start_enabled = 0;
    buttons_shown = 0;
    have_all_details = graphics_request = have_server_vars = 0;
    next_server_vars_request = 0;
    memset(server_vars_held, 0, sizeof(server_vars_held));
    buttons_update_requested = all_pressed_start = 0;
    next_details_check = 0;
    memset(details_timeout, 0, sizeof(details_timeout));
    memset(settings_timeout, 0, sizeof(settings_timeout));
    memset(start_pressed, 0, sizeof(start_pressed));
    start_time = 0;
    start_state = MPPG_START_IDLE;
    memset(message_name, 0, sizeof(message_name));
    memset(players, 0, sizeof(players));
    memset(player_extra, 0, sizeof(player_extra));
    for (int i = 0; i < MPPG_MAX_SEATS; i++) {
        EngFree(player_settings[i].data, 0, nullptr);
        player_settings[i].data = nullptr;
        player_settings[i].size = 0;
        player_settings[i].status = 0;
    }
    // Filling with 0xFF bytes makes each entry -1, the mark for a seat with no peer. The same
    // trick below marks the take-over slots as empty.
    memset(player_peer, 0xFF, sizeof(player_peer));
    pending_new_host = -1;
    memset(pending_take_over, 0xFF, sizeof(pending_take_over));
    for (int i = 0; i < MPPG_MAX_SEATS; i++) pending_take_over_reason[i] = MPPG_LEFT_NONE;
    num_pending_take_overs = 0;
    game_port = 0;
    resume_state = MPPG_RESUME_OFF;
    debug_info = debug_messages = debug_resume = debug_avatars = 0;
    memset(periodic_log, 0, sizeof(periodic_log));
    MessagesInitVars(exiting);
    AvatarsInitVars();
    ResumeInitVars();
}

// The struct is copied, so the caller need not keep its own. Passing null clears the callbacks,
// and the code here tests each one before calling it.
void MpPreGameControl::SetupCallbacks(const MpPgScreenCallbacks* cbs, void* context) {
    if (cbs) {
        callbacks = *cbs;
    } else {
        memset(&callbacks, 0, sizeof(callbacks));
    }
    callbacks_context = context;
}

void MpPreGameControl::SetLocalIdentity(const MpPgLocalIdentity* id) {
    memset(&identity, 0, sizeof(identity));
    memset(identity_avatar_path, 0, sizeof(identity_avatar_path));
    if (!id) return;
    identity = *id;
    // The texts come from a plain struct copy, so a terminator is forced into each fixed-size
    // field before it is used as a string.
    MpWireTerminateText(identity.profile_name, sizeof(identity.profile_name));
    MpWireTerminateText(identity.profile_country, sizeof(identity.profile_country));
    MpWireTerminateText(identity.account_name, sizeof(identity.account_name));
    MpWireTerminateText(identity.account_country, sizeof(identity.account_country));
    if (id->avatar_path) EngSafeStrcpy(identity_avatar_path, id->avatar_path, sizeof(identity_avatar_path));
    // The struct copy also brought over the caller's path pointer. It is redirected to the
    // object's own buffer, so the identity does not depend on how long the caller's string lives;
    // an empty path becomes null.
    identity.avatar_path = identity_avatar_path[0] ? identity_avatar_path : nullptr;
}

void MpPreGameControl::SetChatLineCallback(MpPgChatLineCB cb, void* context) {
    chat_line_cb = cb;
    chat_line_context = context;
}

void MpPreGameControl::SetChatResizedCallback(MpPgChatResizedCB cb, void* context) {
    chat_resized_cb = cb;
    chat_resized_context = context;
}

void MpPreGameControl::SetDebugLevels(char info, char messages, char resume, char avatars_on) {
    debug_info = info;
    debug_messages = messages;
    debug_resume = resume;
    debug_avatars = avatars_on;
}

void MpPreGameControl::SetupUserMessageCallbacks(MpPgUserMessageCB cb, MpPgMessageNameCB name_cb, void* context) {
    // Setting a callback is refused until start_state has reached MPPG_START_NOW, but a null cb
    // passes at any time, so the callbacks can be removed in every state.
    if (cb && start_state < MPPG_START_NOW) {
        NoteError(__PRETTY_FUNCTION__, "Game not started.");
        return;
    }
    user_message_cb = cb;
    message_name_cb = name_cb;
    user_message_context = context;
}

// A local seat of -1, or no host, no peer and no players, is the normal state before setup and
// gives a quiet 0. Values outside their ranges also give 0, but are reported as an internal error.
char MpPreGameControl::IsSetup() const {
    if (local_player == -1) return 0;
    if (!net_host && !host_peer && num_players == 0) return 0;
    if (num_players > MPPG_MAX_SEATS || local_player < 0 || local_player >= MPPG_MAX_SEATS || is_host > 1) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return 1;
}

// Checks ranges only, and unlike IsSetup accepts -1 for both num_players and local_player, so it
// also holds for an object that is not set up yet.
char MpPreGameControl::IsOk() const {
    if (num_players < -1 || num_players > MPPG_MAX_SEATS || local_player < -1 || local_player >= MPPG_MAX_SEATS ||
        is_host > 1) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return 1;
}

char MpPreGameControl::IsAnotherPlayerPresent() const {
    // With the local seat or the player count unknown the answer is 1, so that a caller such as
    // DoChangeServer does not conclude that this machine is alone.
    if (local_player < 0 || num_players <= 0) return 1;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (i != local_player && !player_left[i]) return 1;
    }
    return 0;
}

MpPgPlayerDetails* MpPreGameControl::GetPlayerDetails(char seat) {
    if (!SeatOk(seat)) {
        NoteError(__PRETTY_FUNCTION__, "Bad player num %d.", (int)seat);
        return nullptr;
    }
    return &players[(int)seat];
}

const MpPgPlayerSettings* MpPreGameControl::GetPlayerSettings(char seat) const {
    return SeatOk(seat) ? &player_settings[(int)seat] : nullptr;
}

const char* MpPreGameControl::GetLocalPlayerName() const {
    if (local_player < 0 || local_player >= MPPG_MAX_SEATS || !players[local_player].name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    return players[local_player].name;
}

char MpPreGameControl::HasPlayerLeft(char seat) const {
    // The seat is tested against the size of the array, not num_players, so a valid but unoccupied
    // seat simply reads its flag. A bad seat is reported and counts as not having left.
    if (seat < 0 || seat >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d (%d)", (int)seat, (int)num_players);
        return 0;
    }
    return player_left[(int)seat];
}

char MpPreGameControl::HasAPlayerLeft() const {
    for (int i = 0; i < MPPG_MAX_SEATS; i++) {
        if (player_left[i]) return 1;
    }
    return 0;
}

// With buttons_shown at 0, DoUpdateButtons returns at once, so neither the status text nor the
// start time changes until the buttons are shown again. Pressed marks and request timers go too,
// so old ones do not carry over to the next showing.
void MpPreGameControl::ClearButtons() {
    buttons_shown = 0;
    memset(start_pressed, 0, sizeof(start_pressed));
    memset(details_timeout, 0, sizeof(details_timeout));
    memset(settings_timeout, 0, sizeof(settings_timeout));
    next_server_vars_request = 0;
    if (callbacks.clear_buttons) callbacks.clear_buttons(this, callbacks_context);
}

void MpPreGameControl::UpdateButtons(char now) {
    if (now) {
        DoUpdateButtons();
    } else {
        buttons_update_requested = 1;
    }
}

// Returns 0 while settings are missing or not comparable, 1 when they differ, and 2 when they
// agree. Every present seat is compared with the host's. For instance, with 8 bytes at the host, a
// seat holding 8 bytes with one changed gives 1, while a seat holding 6 bytes gives 0, whatever
// was found before it. With nobody else present the result is 2.
char MpPreGameControl::SettingsAgreement() const {
    if (host_player < 0 || host_player >= MPPG_MAX_SEATS) return 0;
    const MpPgPlayerSettings& ref = player_settings[host_player];
    char different = 0;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (i == host_player || player_left[i]) continue;
        const MpPgPlayerSettings& s = player_settings[i];
        if (ref.status < MPPG_STATUS_READY || ref.status != s.status || ref.size != s.size) return 0;
        // A difference is remembered rather than returned, because a later seat whose settings are
        // not ready must still turn the answer into 0.
        if (ref.size && memcmp(ref.data, s.data, ref.size) != 0) different = 1;
    }
    return different ? 1 : 2;
}

void MpPreGameControl::DoUpdateButtons() {
    if (!buttons_shown) {
        Info(debug_info, "MPPG> No buttons to update.");
        return;
    }
    const char resume_ok = resume_state == MPPG_RESUME_READY_TO_RESUME || resume_state == MPPG_RESUME_OFF;
    const char local_pressed = local_player >= 0 && local_player < MPPG_MAX_SEATS && start_pressed[local_player];
    // This is the first verdict on the button; the settings check further down can still withdraw
    // it. A local player who has already pressed gets the button disabled.
    start_enabled = have_server_vars && have_all_details && !HasAPlayerLeft() && resume_ok && !local_pressed;
    const char* text = "";
    // The tests run from the earliest stage of setup to the latest, and the first one not yet met
    // picks the text. Moving a branch changes which wait the player is told about.
    if (local_player < 0) {
        text = "";
    } else if (!have_all_details) {
        text = "Communicating with other players...";
    } else if (!have_server_vars) {
        text = "Communicating with host...";
    } else if (!server_got_avatars) {
        text = is_host ? "Getting players' avatars..." : "Waiting for host to get avatars...";
    } else if (!have_all_avatars) {
        text = "Getting avatars...";
    } else if (is_host && !all_clients_got_avatars) {
        text = "Waiting for players to get avatars...";
    } else if (HasAPlayerLeft()) {
        text = "A player has left.";
    } else if (!resume_ok) {
        // The saved-game check: a popup stands over the screen in states 5 and 6.
        static const char* const kResumeTexts[] = {"Initializing...",
                                                   "Checking...",
                                                   "Waiting for other players...",
                                                   "Checking if a previous game exists...",
                                                   "Communicating...",
                                                   "",
                                                   "",
                                                   "Waiting to resume game..."};
        // The table has eight texts, for states 0 to 7. The bound check gives "..." for a state
        // past its end instead of reading outside the table.
        text = resume_state < sizeof(kResumeTexts) / sizeof(kResumeTexts[0]) ? kResumeTexts[resume_state] : "...";
    } else if (resume_state == MPPG_RESUME_READY_TO_RESUME) {
        if (!local_pressed) {
            text = "Press the \"Resume\" button to resume the game.";
        } else if (!all_pressed_start) {
            text = "Waiting for other players to resume...";
        } else {
            text = "Resuming the game...";
        }
    } else {
        // Reached only when details, server variables and avatars are complete, nobody has left
        // and no saved game is involved. A result of 0 or 1 disables Start again, even though the
        // general conditions above allowed it.
        const char agreement = SettingsAgreement();
        if (agreement == 0) {
            text = "Waiting for players' settings...";
            start_enabled = 0;
        } else if (agreement == 1) {
            text = "Please agree on the game settings.";
            start_enabled = 0;
        } else if (!local_pressed) {
            text = "Press the \"Start\" button to play.";
        } else if (!all_pressed_start) {
            text = "Waiting for other players to start...";
        } else {
            text = "Starting the game...";
        }
    }
    EngSafeStrcpy(status_text, text, sizeof(status_text));
    if (callbacks.update_buttons) callbacks.update_buttons(this, callbacks_context);
    // Start is scheduled half a second ahead, so at clock 120.0 the start time becomes 120.5. A
    // start_time of 0 means not scheduled, and testing it keeps repeated button updates from
    // pushing the moment further away.
    if (all_pressed_start && start_time == 0 && start_state == MPPG_START_IDLE) {
        start_time = eng_main_current_time + 0.5;
    }
}

// Pointers are cleared along with the memory they held, which lets this run again: the destructor
// calls it after Exit may already have done so, and InitVars frees the settings once more.
void MpPreGameControl::Free() {
    for (int i = 0; i < MPPG_MAX_SEATS; i++) {
        EngFree(avatars[i].file_name, 0, nullptr);
        EngFree(avatars[i].data, 0, nullptr);
        memset(&avatars[i], 0, sizeof(avatars[i]));
        EngFree(player_settings[i].data, 0, nullptr);
        player_settings[i].data = nullptr;
        player_settings[i].size = 0;
        player_settings[i].status = 0;
    }
    RemoveGameChatTexts();
    FreeResumeData();
}

// The avatars' textures and the chat belong to the screen's side, which makes or drops them in its graphics
// callback.
char MpPreGameControl::CreateGraphics(char seat) {
    Info(debug_avatars, "MPPG> Creating graphics [%d].", (int)seat);
    // The callback is told 1 for creating and 0 for destroying. The seat is only logged, so the
    // screen's side does not learn which seat was meant.
    if (callbacks.graphics_created_or_destroyed) callbacks.graphics_created_or_destroyed(this, 1, callbacks_context);
    return 1;
}

void MpPreGameControl::DestroyGraphics(char seat) {
    Info(debug_avatars, "MPPG> Destroying graphics [%d].", (int)seat);
    if (callbacks.graphics_created_or_destroyed) callbacks.graphics_created_or_destroyed(this, 0, callbacks_context);
}

void MpPreGameControl::WindowWasResized() {
    if (chat_resized_cb) chat_resized_cb(this, chat_resized_context);
}

void MpPreGameControl::Exit() {
    if (setup_done_cb) {
        NoteError(__PRETTY_FUNCTION__, "Game did not start correctly.");
        // The callback is taken out of the field before it is called, so if it leads back into
        // Exit the failure is not reported a second time.
        void (*cb)(char, void*) = setup_done_cb;
        setup_done_cb = nullptr;
        cb(0, setup_done_context);
    }
    // Has to come before InitVars, which clears the callbacks: afterwards the screen's side could
    // no longer be told to drop its graphics.
    DestroyGraphics(-1);
    Free();
    MessagesExit();
    AvatarsExit();
    InitVars(1);
}

// Returns the start sequence to its beginning for the same group. Settings, timers, pressed marks
// and server variables are dropped, while names, callbacks, the host and the connections stay.
// Each seat's status falls to 0, so SettingsAgreement cannot match old settings.
void MpPreGameControl::ResetForRestartingAfterGameEnd() {
    EngMutexHold hold(mutex);
    if (debug_info) DebugGameFuncInfo(game_name, __PRETTY_FUNCTION__, ".");
    next_details_check = 0;
    start_state = MPPG_START_IDLE;
    start_time = 0;
    for (int i = 0; i < MPPG_MAX_SEATS; i++) {
        EngFree(player_settings[i].data, 0, nullptr);
        player_settings[i].data = nullptr;
        player_settings[i].size = 0;
        player_settings[i].status = 0;
        players[i].status = 0;
    }
    memset(details_timeout, 0, sizeof(details_timeout));
    memset(settings_timeout, 0, sizeof(settings_timeout));
    memset(start_pressed, 0, sizeof(start_pressed));
    have_all_details = graphics_request = have_server_vars = all_pressed_start = 0;
    next_server_vars_request = 0;
    memset(server_vars_held, 0, sizeof(server_vars_held));
    resume_state = MPPG_RESUME_OFF;
}

void MpPreGameControl::ControlResetVarsForNewGame() {
    for (int i = 0; i < MPPG_MAX_SEATS; i++) player_settings[i].status = 0;
    ResetForRestartingAfterGameEnd();
    // A new group checks for a saved game to resume; after a game the check stays off.
    {
        EngMutexHold hold(mutex);
        FreeResumeData();
        // Must follow the reset above, which switches resume_state off. The mutex is taken afresh
        // here, since the reset released its own hold on returning.
        ResumeResetVarsForNewGame(1);
    }
}

// Copies the rating and address kept in player_extra into the seat's details. DoChangeServer later
// reads the address from those details to find a new host, so it has to be there before a host
// change.
void MpPreGameControl::UpdateExtraPlayerDetailsOnServer(char seat) {
    if (seat < 0 || seat >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "Bad pn %d (%d)", (int)seat, (int)num_players);
        return;
    }
    MpPgPlayerDetails& d = players[(int)seat];
    d.rating = player_extra[(int)seat].rating;
    d.prev_rating = player_extra[(int)seat].prev_rating;
    d.address_host = player_extra[(int)seat].address.host;
    d.address_port = player_extra[(int)seat].address.port;
}

void MpPreGameControl::RemoveGameChatTexts() {
    if (chat_texts) chat_texts->RemoveAllEntries();
}

char MpPreGameControl::UpdatePlayersRatings(EngInt16 count, const EngUInt16* ratings) {
    // The count must match exactly; otherwise no rating is touched, because the values are matched
    // to seats purely by position.
    if (count != num_players) {
        NoteError(__PRETTY_FUNCTION__, "Bad num players (%d != %d)", (int)count, (int)num_players);
        return 0;
    }
    if (!ratings) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        // The old rating is saved before being overwritten: 1500 followed by 1520 leaves 1520 with
        // a previous rating of 1500. Sending the same result twice would make both 1520. Both
        // records are written so that UpdateExtraPlayerDetailsOnServer does not bring an old value
        // back.
        player_extra[i].prev_rating = player_extra[i].rating;
        player_extra[i].rating = ratings[i];
        players[i].prev_rating = player_extra[i].prev_rating;
        players[i].rating = ratings[i];
        Info(debug_info, "MPPG> Ratings for %s: %u (%u)", players[i].name, (unsigned)ratings[i],
             (unsigned)players[i].prev_rating);
    }
    Info(debug_info, "MPPG> Updated all players ratings.");
    return 1;
}

void MpPreGameControl::ServerChanged(char seat) {
    if (!SeatOk(seat)) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d.", (int)seat);
        return;
    }
    Info(debug_info, "MPPG> Going to change server to player %d.", (int)seat);
    // Only noted here; TickExternal makes the change. A second call before that replaces the first
    // seat.
    pending_new_host = seat;
}

// A negative seat stands for all players. The result is 1 when the message was sent and also when
// it was put off for lack of details, so 1 does not prove that anything has gone out.
char MpPreGameControl::SendServerVarsToPlayer(char seat) {
    if (!callbacks.get_or_fill_server_vars) {
        NoteError(__PRETTY_FUNCTION__, "No callback setup.");
        return 0;
    }
    if (!is_host || !net_host) {
        NoteError(__PRETTY_FUNCTION__, "Not server.");
        return 0;
    }
    // The flag is checked against the actual seats. If one has no name or is not ready, the flag
    // is withdrawn and the request takes the held path below instead of being sent.
    if (have_all_details) {
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            if (players[i].status < MPPG_STATUS_READY || !players[i].name[0]) {
                NoteError(__PRETTY_FUNCTION__, "Have all details but player not filled.");
                have_all_details = 0;
                all_pressed_start = 0;
                break;
            }
        }
    }
    if (!have_all_details) {
        Info(debug_messages, "Not sending server vars as do not have all players' details.");
        // The asker would ask again only after its 3 s: it gets them as soon as the details are complete.
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            // Seat 2 marks just entry 2, while -1 marks every seat below num_players.
            if (seat < 0 || seat == i) server_vars_held[i] = 1;
        }
        return 1;
    }
    Info(debug_messages, "MPPG> Sending server vars to player %d.", (int)seat);
    EngUInt32 size = 0;
    // The value 1 asks the callback to hand over a buffer and its size. That buffer then belongs
    // to this method, which frees it below even when allocating the message fails.
    void* vars = callbacks.get_or_fill_server_vars(this, 1, nullptr, &size, callbacks_context);
    if (!vars) return 0;
    EngUInt8* msg = (EngUInt8*)EngMalloc(MPPG_SERVER_VARS_HEAD + size, __PRETTY_FUNCTION__, 0);
    char ok = 0;
    if (msg) {
        const EngUInt32 n = MpPgServerVarsMsgEncode(vars, size, msg, MPPG_SERVER_VARS_HEAD + size);
        ok = MessagesSendMessageFromServerToPlayer(seat, MPPG_SERVER_VARS_C, msg, n);
        if (!ok) NoteError(__PRETTY_FUNCTION__, "Could not send server vars message to player %d.", (int)seat);
    }
    EngFree(msg, 0, nullptr);
    EngFree(vars, 0, nullptr);
    return ok;
}

void MpPreGameControl::ServerVarsUpdated() {
    if (!is_host) {
        NoteError(__PRETTY_FUNCTION__, "Not server.");
        return;
    }
    // Cleared for the host too, so Start is disabled at the next button update and stays so until
    // IncomingServerVars sets the flag again.
    have_server_vars = 0;
    SendServerVarsToPlayer(-1);
}

void MpPreGameControl::IncomingServerVars(const void* data, EngUInt32 size) {
    if (!callbacks.get_or_fill_server_vars) {
        NoteError(__PRETTY_FUNCTION__, "No callback setup.");
        return;
    }
    {
        EngMutexHold hold(mutex);
        EngUInt32 n = size;
        // Here the 0 tells the callback to take in the data, the opposite direction to
        // SendServerVarsToPlayer. The size goes in as a local copy, because the parameter is a
        // pointer the callback may write through.
        callbacks.get_or_fill_server_vars(this, 0, data, &n, callbacks_context);
    }
    have_server_vars = 1;
    buttons_update_requested = 1;
    Info(debug_messages, "MPPG> Incoming server vars.");
}

void MpPreGameControl::LocalPlayerSettingsUpdated(char send) {
    if (local_player < 0 || local_player >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "No local player.");
        return;
    }
    if (!callbacks.fill_player_settings) {
        NoteError(__PRETTY_FUNCTION__, "No callback.");
        return;
    }
    {
        EngMutexHold hold(mutex);
        MpPgPlayerSettings& s = player_settings[local_player];
        EngFree(s.data, 0, nullptr);
        s.data = nullptr;
        s.size = 0;
        EngUInt32 size = 0;
        // The callback is asked twice: first without a buffer to learn the size, then with one to
        // fill it. The second call passes no size, so the callback must write no more than it
        // announced. A size of 0 leaves the seat with no data.
        callbacks.fill_player_settings(this, nullptr, &size, callbacks_context);
        if (size) {
            s.data = (EngUInt8*)EngMalloc(size, "LocalPlayerSettingsUpdated", 1);
            // Leaves with data null and size 0, which still match each other. The hold releases
            // the mutex, and nothing is sent.
            if (!s.data) return;
            s.size = size;
            callbacks.fill_player_settings(this, s.data, nullptr, callbacks_context);
        }
    }
    if (send) SendLocalPlayerSettingsToServer();
    buttons_update_requested = 1;
}

// One step per call, in strict order: a local player who has left cancels pending work, then comes
// a host change, then one take-over, and then messages. A completed take-over ends the call, but
// one that must wait falls through to the messages, since the connection it waits for may come
// back through them.
void MpPreGameControl::TickExternal() {
    if (local_left_state) {
        // The local player is out of the game: no host change and no take-over is this machine's any more.
        if (pending_new_host >= 0) {
            Info(debug_info, "MPPG> Not changing server to player %d as we have left.", (int)pending_new_host);
            pending_new_host = -1;
        }
        DropTakeOvers("we have left");
    }
    if (pending_new_host >= 0) {
        // Until the change has its enet host nothing else can run.
        if (DoChangeServer(pending_new_host)) pending_new_host = -1;
        return;
    }
    if (num_pending_take_overs > 0) {
        // The oldest leave first: a departed host's seat brings the game server along before the seats after it.
        const int done = GetExternalToTakeOverPlayer(pending_take_over[0], pending_take_over_reason[0]);
        if (done < 0) {
            DropTakeOvers("a take-over failed");
        } else if (done > 0) {
            num_pending_take_overs--;
            // With seats 2, 0, 3 queued and 2 done, the count is already 2 and the queue becomes
            // 0, 3, -1. The seats are moved by a plain byte count, which holds only while an entry
            // is one byte; the reasons are scaled by their element size.
            memmove(pending_take_over, pending_take_over + 1, (size_t)num_pending_take_overs);
            memmove(pending_take_over_reason, pending_take_over_reason + 1,
                    sizeof(pending_take_over_reason[0]) * (size_t)num_pending_take_overs);
            pending_take_over[num_pending_take_overs] = -1;
            return;
        }
    }
    MessagesGetMessages();
}

void MpPreGameControl::QueueTakeOver(char seat, MpPgPlayerLeftReason reason) {
    for (int i = 0; i < num_pending_take_overs; i++) {
        // A seat already waiting keeps its place and its first reason; the later reason is
        // dropped.
        if (pending_take_over[i] == seat) return;
    }
    if (num_pending_take_overs >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "Too many take-overs (%d).", (int)seat);
        return;
    }
    pending_take_over[num_pending_take_overs] = seat;
    pending_take_over_reason[num_pending_take_overs] = reason;
    num_pending_take_overs++;
}

void MpPreGameControl::DropTakeOvers(const char* why) {
    for (int i = 0; i < num_pending_take_overs; i++) {
        Info(debug_info, "MPPG> Not taking over player %d as %s.", (int)pending_take_over[i], why);
        pending_take_over[i] = -1;
    }
    num_pending_take_overs = 0;
}

// Returns 1 when the seat was taken over, 0 when it must wait and stay queued, and -1 on failure,
// upon which TickExternal drops the whole queue.
int MpPreGameControl::GetExternalToTakeOverPlayer(char seat, MpPgPlayerLeftReason reason) {
    if (!SeatOk(seat)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return -1;
    }
    // The fault may be this machine's own: nobody is replaced until it reaches the Internet again. Nor while a
    // connection is lost: the seat on its way would find its game changed. Each wait is said once.
    EngUInt8 wait = 0;
    const char* why = nullptr;
    if (no_internet || LossPending()) {
        wait = 1;
        why = "No internet access.";
    } else if (is_host && players_disconnected) {
        wait = 2;
        why = "Clients are disconnected still.";
    } else if (!is_host && local_disconnected) {
        wait = 3;
        why = "Local player still disconnected.";
    }
    if (wait) {
        // take_over_wait remembers the last reason logged, so a wait lasting many ticks gives one
        // line and a change of reason gives a new one. It returns to 0 once nothing blocks.
        if (debug_info && wait != take_over_wait) DebugGameInfo(game_name, "%s: ExtTakeOver(%d) > %s", game_name, (int)seat, why);
        take_over_wait = wait;
        return 0;
    }
    take_over_wait = 0;
    Info(debug_info, "MPPG> Player %d needs to be taken over.", (int)seat);
    if (callbacks.take_over_player && callbacks.take_over_player(this, seat, reason, callbacks_context)) return 1;
    // Once: the local player leaves, and nothing is tried again.
    NoteError(__PRETTY_FUNCTION__, "Player leaving %d could not be taken over.", (int)seat);
    LocalPlayerLeft(MPPG_LEFT_SETUP_ERROR);
    return -1;
}

// Returns 0 only when this machine should host but could not open its socket; TickExternal then
// calls again. On such a retry the old peer and host are already null, so the teardown is skipped.
char MpPreGameControl::DoChangeServer(char seat) {
    Info(debug_info, "MPPG> Server now is player %d.", (int)seat);
    host_player = seat;
    // In ENet a peer belongs to its host, so the peer is untagged and forgotten before the host
    // holding it is destroyed.
    if (host_peer) {
        MpBaseSetPeerTag(host_peer, nullptr);
        host_peer = nullptr;
    }
    if (net_host) MpBaseSafelyDestroyHost(net_host, MPB_HOST_PEERS);
    net_host = nullptr;
    if (seat == local_player) {
        Info(debug_info, "MPPG> We are now hosting.");
        MessagesInitPlayerDatas();
        // The old peer links mean nothing to the new host, so each seat starts without one until
        // its player connects again.
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) player_peer[i] = -1;
        memset(&host_address, 0, sizeof(host_address));
        // The new host binds the port the old host used, so the others can find it again. That works on one
        // machine or a LAN once the old host is gone; behind a NAT (no forwarded port) or with the port still in use
        // it cannot: a limit of the protocol, not retried beyond the next frames.
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = game_port;
        net_host = enet_host_create(&address, MPB_HOST_PEERS, 89, 0, 0);
        if (!net_host) {
            // The port may still be held by the machine that hosted: the change is tried again next frame.
            DebugGameInfoPeriodically(game_name, &periodic_log[3], 1.0, "Could not create host.");
            return 0;
        } else {
            is_host = 1;
            for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
                if (i == local_player || player_left[i]) continue;
                // Nobody is connected to the new host yet, so each remaining seat goes through the
                // normal disconnection handling. The mark is set before the call, to tell this
                // loss from an ordinary one.
                player_lost_in_host_change[i] = 1;
                MessagesAPlayerHasBeenDisconnected((char)i, nullptr);
            }
            if (gave_up_host_alone && !IsAnotherPlayerPresent()) {
                // It hosts because it gave its host up by itself, and nobody else is left to come: it reached no
                // other seat at all, and leaves as a seat given up does rather than play a game of its own.
                Info(debug_info, "MPPG> Reached no other player: this machine is the one cut off.");
                LocalPlayerLeft(MPPG_LEFT_DISCONNECTED);
            }
        }
    } else {
        Info(debug_info, "MPPG> Player %d is now the host.", (int)seat);
        is_host = 0;
        // A null address makes an ENet host that others cannot connect to, which is enough for a
        // client that only connects outwards.
        net_host = enet_host_create(nullptr, MPB_HOST_PEERS, 1, 0, 0);
        if (!net_host) NoteError(__PRETTY_FUNCTION__, "Could not create host");
        // The address comes from the seat's stored details, and the port is the game's own,
        // because the new host binds that same port.
        host_address.host = SeatOk(seat) ? players[(int)seat].address_host : 0;
        host_address.port = game_port;
        // Cleared before the handler runs, so that a loss recorded against the old host does not
        // stand in for the one now beginning with the new host.
        local_disconnected = 0;
        local_lost_in_host_change = 1;
        MessagesLocalPlayerWasDisconnected(0);
    }
    DoUpdateButtons();
    return 1;
}
