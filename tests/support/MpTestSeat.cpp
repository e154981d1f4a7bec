// MpTestSeat.cpp: a network game seat driven headless, with its event log.
#include "MpTestSeat.h"

#include <cstring>

#include "EngMemory.h"
#include "MpWireBytes.h"
#include "Players.h"
#include "Rules.h"

// Gives the seat a full set of default settings. A host sends these to the others; another seat's
// are replaced when the host's record arrives in ServerVars.
MpTestSeat::MpTestSeat(const char* name) : control(name), m_name(name) {
    memset(&vars, 0, sizeof(vars));
    vars.dealer = -1;
    RulesSetDefaultRules((GameRules*)vars.game_vars);
    const EngInt8 counts[5] = {3, 2, 1, 0, 0};
    // The five counts sit directly behind the GameRules at the start of game_vars, so their place
    // moves with the size of that struct.
    memcpy(vars.game_vars + sizeof(GameRules), counts, sizeof(counts));
    PlayersSetDefaultSettings((GamePlayers*)vars.players);
}

MpTestSeat::~MpTestSeat() { control.Exit(); }

void MpTestSeat::Log(const std::string& kind, nlohmann::json value) {
    events.push_back({{"event", kind}, {"value", value}});
}

// Details, settings and avatar may each be missing for a seat. The entry is still written, with
// neutral values and -1 for the settings, so the array always has one entry per player and the
// index equals the seat.
nlohmann::json MpTestSeat::Seats() {
    nlohmann::json seats = nlohmann::json::array();
    for (int s = 0; s < control.GetNumPlayers(); s++) {
        const MpPgPlayerDetails* d = control.GetPlayerDetails((char)s);
        const MpPgPlayerSettings* st = control.GetPlayerSettings((char)s);
        const char* avatar = control.GetPlayerAvatarFile((char)s);
        seats.push_back({{"seat", s},
                         {"status", d ? d->status : 0},
                         {"name", d ? d->name : ""},
                         {"user_id", d ? d->user_id : 0},
                         {"pid", d ? d->pid : 0},
                         {"country", d ? d->country : ""},
                         {"avatar_flag", d ? d->avatar_flag : 0},
                         {"settings", st && st->size ? (int)st->data[0] : -1},
                         {"avatar", avatar ? avatar : ""}});
    }
    return seats;
}

bool MpTestSeat::Setup(MpSystemConnectedGame* record, int game_type) {
    MpPgScreenCallbacks cbs;
    // Callbacks not assigned below stay null.
    memset(&cbs, 0, sizeof(cbs));
    cbs.init_and_start_screen = &MpTestSeat::InitScreen;
    cbs.get_or_fill_server_vars = &MpTestSeat::ServerVars;
    cbs.fill_player_settings = &MpTestSeat::FillSettings;
    cbs.start_game = &MpTestSeat::StartGame;
    cbs.take_over_player = &MpTestSeat::TakeOver;
    cbs.play_timed_out = &MpTestSeat::PlayTimedOut;
    cbs.disconnected_from_game = &MpTestSeat::Disconnected;
    cbs.return_to_screen = &MpTestSeat::ReturnToScreen;
    // Callbacks and identity are in place before SetupFromConnectedGame, so the control has them
    // from the start of the set-up.
    control.SetupCallbacks(&cbs, this);
    control.SetChatLineCallback(&MpTestSeat::ChatLine, this);
    MpPgLocalIdentity id;
    memset(&id, 0, sizeof(id));
    id.profile_user_id = record->user_id;
    EngSafeStrcpy(id.profile_name, record->name, sizeof(id.profile_name));
    EngSafeStrcpy(id.profile_country, record->country, sizeof(id.profile_country));
    id.has_account = has_account;
    EngSafeStrcpy(id.account_name, record->name, sizeof(id.account_name));
    EngSafeStrcpy(id.account_country, record->country, sizeof(id.account_country));
    id.platform = 'L';
    id.avatar_path = avatar_path;
    control.SetLocalIdentity(&id);
    control.SetDebugLevels(1, 1, 0, 1);
    // Only the host's settings are marked as set up and carry its name, as they are the ones the
    // others will receive.
    if (record->is_host) {
        vars.set_up = 1;
        EngSafeStrcpy(vars.host_name, record->name, sizeof(vars.host_name));
    }
    const bool ok = control.SetupFromConnectedGame((char)game_type, record, &MpTestSeat::SetupDone, this, 1, 0);
    Log("setup", {{"ok", ok}, {"seat", record->local_player_num}, {"host", record->is_host != 0}});
    return ok;
}

void MpTestSeat::Tick() {
    control.TickExternal();
    // A seat sent back after leaving a game has started still set, so this second condition lets
    // its pre-game screen tick again.
    const bool out = m_returned && control.GetLocalLeftState() > 0;
    // The screen ticks once it was shown and is not held, before the start or after being sent
    // back, and no longer once disconnected. TickExternal above runs in every case, so messages
    // are still read.
    if (m_screen && !screen_held && (!started || out) && !disconnected) control.OnTickCB();
    const char* status = control.GetStatusText();
    // Compares the text, not the pointer, so a status that stays up for many frames is logged
    // once.
    if (status && m_last_status != status) {
        m_last_status = status;
        Log("status", status);
    }
}

// Runs on both sides: the host calls it to end the game, and the players reach it through
// GameMessage when the host's message arrives. The IsHost test keeps the players from sending the
// totals on.
void MpTestSeat::FinishGame(const std::vector<int>& t) {
    totals = t;
    Log("totals", totals);
    if (!control.IsHost()) return;
    std::vector<EngUInt8> msg(4 * t.size());
    // Four bytes per seat, so three totals make 12 bytes. The cast keeps negative totals: -5
    // travels as 0xFFFFFFFB and is turned back into -5 by GameMessage.
    for (size_t i = 0; i < t.size(); i++) MpWireStoreU32(&msg[4 * i], (EngUInt32)t[i]);
    control.MessagesSendMessageFromServerToOtherPlayers((char)control.GetLocalPlayer(), MP_TEST_TOTALS_MSG, msg.data(),
                                                        (EngUInt32)msg.size());
}

void MpTestSeat::InitScreen(MpPreGameControl* c, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    // From here on Tick may run the pre-game screen's tick.
    s->m_screen = true;
    c->OnStartingCB();
}

// Works in two directions. With fill set it returns this seat's settings encoded in a new
// EngMalloc block, which it neither keeps nor frees; without it, data holds the host's record to
// be taken over, and the result is null whether it was accepted or not.
void* MpTestSeat::ServerVars(MpPreGameControl*, char fill, const void* data, EngUInt32* size, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    if (fill) {
        EngUInt8* out = (EngUInt8*)EngMalloc(PRE_MP_GAME_VARS_SIZE, __PRETTY_FUNCTION__, 0);
        if (!out) return nullptr;
        PreMpGameVarsEncode(&s->vars, out);
        *size = PRE_MP_GAME_VARS_SIZE;
        return out;
    }
    PreMpGameVars v;
    const char* reason = nullptr;
    // Decoded into a local copy first, so a refused record leaves vars and vars_received
    // unchanged. When the decoding worked but the rules are not valid, reason may still be null
    // and "rules" is logged instead.
    if (!PreMpGameVarsDecode(data, *size, &v, &reason) || !RulesAreRulesOk((const GameRules*)v.game_vars)) {
        s->Log("server_vars_refused", reason ? reason : "rules");
        return nullptr;
    }
    s->vars = v;
    s->vars_received++;
    s->Log("server_vars", {{"host_name", v.host_name}, {"length", (int)v.game_vars[0]}, {"seats", (int)v.players[0]}});
    return nullptr;
}

// Answers two kinds of call: a null buffer asks for the size, which is one byte, and a real buffer
// receives that byte.
void MpTestSeat::FillSettings(MpPreGameControl*, void* buffer, EngUInt32* size, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    if (!buffer) {
        *size = 1;
        return;
    }
    ((EngUInt8*)buffer)[0] = s->settings_byte;
}

char MpTestSeat::StartGame(MpPreGameControl* c, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    s->started = true;
    // Logged before on_start gets a turn, so the log shows the seats as they were at the start.
    s->Log("details", s->Seats());
    s->Log("start", {{"host", c->GetHostPlayer()}, {"seats", c->GetNumPlayers()}, {"length", (int)s->vars.game_vars[0]}});
    // The glue registers its own message callback, so returning here keeps GameMessage from
    // replacing it. Its answer becomes the answer to the control.
    if (s->on_start) return s->on_start(c);
    c->SetupUserMessageCallbacks(&MpTestSeat::GameMessage, nullptr, s);
    return 1;
}

// One callback for two purposes: a reset is only counted, and otherwise the test's timed_out is
// the answer.
char MpTestSeat::PlayTimedOut(MpPreGameControl*, char reset, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    if (reset) {
        s->timer_resets++;
        return 0;
    }
    return s->timed_out;
}

char MpTestSeat::TakeOver(MpPreGameControl* c, char seat, MpPgPlayerLeftReason reason, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    s->take_overs++;
    s->Log("take_over", {{"seat", (int)seat}, {"reason", (int)reason}, {"host", c->GetHostPlayer()}});
    // Without a glue function the take-over is simply accepted.
    return s->on_take_over ? s->on_take_over(seat, reason) : 1;
}

void MpTestSeat::Disconnected(MpPreGameControl*, MpPgPlayerLeftReason reason, const char* text, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    s->disconnected = true;
    s->Log("disconnected", {{"reason", (int)reason}, {"text", text ? text : ""}});
}

void MpTestSeat::ReturnToScreen(MpPreGameControl* c, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    // A seat that does not return keeps started set; Tick then relies on m_returned and the left
    // state to run its screen.
    if (!s->returns_to_screen) {
        // Back at the pre-game screen as a player out of the game is: its tick reports why.
        s->m_returned = true;
        s->Log("return_to_screen", true);
        return;
    }
    s->games_ended++;
    s->started = false;
    s->Log("returned", s->games_ended);
    // The finished game's message callback is removed before the control is reset, and on_return
    // comes last, when the pre-game screen is running again and a test may start the next game.
    c->SetupUserMessageCallbacks(nullptr, nullptr, nullptr);
    c->ResetForRestartingAfterGameEnd();
    // The pre-game screen starts again.
    c->OnStartingCB();
    if (s->on_return) s->on_return();
}

void MpTestSeat::ChatLine(MpPreGameControl*, int sender, const char* text, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    // The same "sender:text" form that GameMessage uses for chat during play, such as "2:hello",
    // so a test reads both from one list.
    s->chat.push_back(std::to_string(sender) + ":" + text);
    s->Log("chat", {{"sender", sender}, {"text", text}});
}

char MpTestSeat::GameMessage(char for_server, MpPgMessageType, const MpPgMessageInfo* info, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    // Ids from MPPG_FIRST_CONTROL_ID up are the control's own messages and not the game's. Chat is
    // handled here and the rest is passed to the control, whose answer is returned.
    if (info->id >= MPPG_FIRST_CONTROL_ID) {
        if (info->id == MPPG_CHAT_C) {
            MpPgChat chat;
            const int me = s->control.GetLocalPlayer();
            // A negative to or except means no limit. With to at 2 only seat 2 records the line;
            // with except at 2 everyone but seat 2 does.
            if (MpPgChatDecode(info->data, info->length, &chat) && (chat.to < 0 || chat.to == me) &&
                (chat.except < 0 || chat.except != me)) {
                s->chat.push_back(std::to_string(chat.sender) + ":" + chat.text);
                s->Log("chat", {{"sender", (int)chat.sender}, {"text", chat.text}});
            }
            return 1;
        }
        if (info->id == MPPG_CHAT_S) return 1;
        return s->control.ProcessIncomingMessageWhilePlaying(for_server, info->player, info->id, info->data, info->length);
    }
    // Takes totals only on the player's side, in whole 4-byte values and for no more than
    // MPPG_MAX_SEATS seats. A message of another length is dropped but still counts as handled.
    if (info->id == MP_TEST_TOTALS_MSG && !for_server && info->length % 4 == 0 && info->length <= 4 * MPPG_MAX_SEATS) {
        std::vector<int> t;
        for (EngUInt32 i = 0; i < info->length; i += 4) t.push_back((int)MpWireLoadU32((const EngUInt8*)info->data + i));
        s->FinishGame(t);
    }
    return 1;
}

// Logged before the test's own function runs, so whatever that function logs comes after it.
void MpTestSeat::SetupDone(char ok, void* ctx) {
    MpTestSeat* s = (MpTestSeat*)ctx;
    s->Log("setup_done", ok != 0);
    if (s->on_setup_done) s->on_setup_done(ok);
}
