// Mp.cpp: the network facade: construction, the owned objects, the hand-over and the forwarded events.
#include "Mp.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpSystemGetIp.h"
#include "MpSystemStun.h"
#include "PortMapping.h"

// Owns the lobby controller, the record of a started lobby game and the pre-game control, and
// passes the game's ticks, drawing, input and window events on to those that exist. A started game
// moves through CreateConnectedGame, then SetupConnectedGameForMpPreGame, then
// GotToMpPreGameScreen. The lobby controller's end is only flagged by its notice; Tick does the
// removal. What the game itself must do goes through the callbacks in m_link, tested for null
// before use. Construction can stop early, so the creator checks IsOk before using the object.
Mp::Mp(const MpGameLink* link, const MpDetails* details)
    : m_ok(0), m_network_control(nullptr), m_pre_game_control(nullptr), m_connected_game(nullptr),
      m_remove_network_control(0) {
    DebugAssertAlt(link != nullptr, __PRETTY_FUNCTION__, "No game.");
    // Zeroing first means a null link leaves every callback null, which the later tests then treat
    // as not provided.
    memset(&m_link, 0, sizeof(m_link));
    memset(&m_details, 0, sizeof(m_details));
    if (link) m_link = *link;
    if (details) {
        // A plain struct copy: the texts become the facade's own, but server_ip stays a pointer
        // into the caller's storage, which must outlive its use here.
        m_details = *details;
        // Every text ends inside its field whatever the caller gave.
        m_details.game_id[sizeof(m_details.game_id) - 1] = 0;
        m_details.room[sizeof(m_details.room) - 1] = 0;
        m_details.name[sizeof(m_details.name) - 1] = 0;
        m_details.country[sizeof(m_details.country) - 1] = 0;
        m_details.extra_info[sizeof(m_details.extra_info) - 1] = 0;
    }
    MpSystemGetIpSetDebugLevel(m_details.address_debug_level);
    MpSystemSetStunDebugOn(m_details.stun_debug);
    // These two game types replace the caller's user id, name and country with the account's. It
    // happens before the lobby controller is made, so the factory already sees the final details.
    if (m_details.game_type == MPPG_GAME_COMPETITIVE || m_details.game_type == MPPG_GAME_CASUAL) {
        MpAccountInfo account;
        // Both tests are needed: Account can succeed for an account that is not signed in.
        // Returning here leaves m_ok at 0.
        if (!Account(&account) || !account.connected) {
            DebugGameError(m_link.game_name, __PRETTY_FUNCTION__, "Internal error.");
            return;
        }
        m_details.user_id = MP_ACCOUNT_USER_ID;
        EngSafeStrcpy(m_details.name, account.name, sizeof(m_details.name));
        EngSafeStrcpy(m_details.country, account.country, sizeof(m_details.country));
    }
    if (m_link.create_lobby_control) {
        // The factory receives a facade still under construction: during this call
        // m_network_control is null and IsOk gives 0.
        m_network_control = m_link.create_lobby_control(this, m_link.context);
        if (!m_network_control) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return;
        }
    }
    m_ok = 1;
}

Mp::~Mp() { Exit(); }

// The record is cleared first, so a caller sees empty texts and connected 0 when the game gives no
// callback.
char Mp::Account(MpAccountInfo* out) const {
    memset(out, 0, sizeof(*out));
    return m_link.get_account ? m_link.get_account(m_link.context, out) : 0;
}

// The pointer stays set while Exit and FinalExit run, so a thread-ended notice arriving meanwhile
// can still raise the flag. The next Tick then clears it, finds no controller and carries on.
void Mp::RemoveNetworkControl() {
    if (!m_network_control) return;
    m_network_control->Exit();
    m_network_control->FinalExit();
    delete m_network_control;
    m_network_control = nullptr;
}

// Each pointer is null afterwards, so the destructor's call after an explicit Exit does nothing
// more.
void Mp::Exit() {
    // The network game control first: ending it may still answer the lobby controller's hand-over callback.
    delete m_pre_game_control;
    m_pre_game_control = nullptr;
    RemoveNetworkControl();
    DestroyConnectedGame();
}

// null_allowed decides only whether a missing controller is asserted on; the pointer returned is
// the same either way.
MpLobbyControl* Mp::GetNetworkControl(char null_allowed) const {
    DebugAssertAlt(null_allowed || m_network_control, __PRETTY_FUNCTION__, "No network control.");
    return m_network_control;
}

MpPreGameControl* Mp::GetMpPreGameControl(char null_allowed) const {
    DebugAssertAlt(null_allowed || m_pre_game_control, __PRETTY_FUNCTION__, "No pre-game control.");
    return m_pre_game_control;
}

void Mp::NetworkControlThreadHasBeenDestroyed() {
    if (!m_network_control) return;
    if (m_details.debug) DebugGameInfo(m_link.game_name, "%s: .", __PRETTY_FUNCTION__);
    // Only a flag is set here, because the controller must not be deleted from under the thread
    // that is reporting its own end.
    m_remove_network_control = 1;
}

MpSystemConnectedGame* Mp::CreateConnectedGame() {
    if (m_details.debug) DebugGameInfo(m_link.game_name, "MP> Creating m_connected_game.");
    // A record left from an earlier hand-over is reported and released first; overwriting the
    // pointer would leak it and its connections.
    if (m_connected_game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_ALSU);
        DestroyConnectedGame();
    }
    m_connected_game = (MpSystemConnectedGame*)EngMalloc(sizeof(MpSystemConnectedGame), __PRETTY_FUNCTION__, 1);
    return m_connected_game;
}

void Mp::DestroyConnectedGame() {
    if (!m_connected_game) return;
    // Connections that no network game control took end with the record.
    MpSystemConnectedGameRelease(m_connected_game);
    EngFree(m_connected_game, 0, nullptr);
    m_connected_game = nullptr;
}

// Returns 1 with the pre-game control in place and the record kept, or 0 with the record
// destroyed. A failed hand-over therefore has to start again from CreateConnectedGame.
char Mp::SetupConnectedGameForMpPreGame(void (*done)(char ok, void*), void* context, char debug) {
    if (m_details.debug) DebugGameInfo(m_link.game_name, "%s: .", __PRETTY_FUNCTION__);
    if (!m_connected_game || !m_link.setup_pre_game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        DestroyConnectedGame();
        return 0;
    }
    if (m_pre_game_control) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_ALSU);
        delete m_pre_game_control;
        m_pre_game_control = nullptr;
    }
    m_pre_game_control = new (std::nothrow) MpPreGameControl(m_link.game_name ? m_link.game_name : "Davave");
    if (!m_pre_game_control) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        DestroyConnectedGame();
        return 0;
    }
    // The control is already stored in m_pre_game_control, so the game's callback can fetch it
    // through GetMpPreGameControl. Its callback must succeed before the control is given the
    // connections.
    if (m_link.setup_pre_game(this, m_link.context) &&
        m_pre_game_control->SetupFromConnectedGame(m_details.game_type, m_connected_game, done, context, debug,
                                                   m_details.network_control_debug[5])) {
        // One test is made at the first hand-over and reused by later ones. If it cannot be
        // allocated, the hand-over still succeeds without it.
        if (!m_internet_test) m_internet_test.reset(new (std::nothrow) MpInternetTest());
        if (m_internet_test) m_internet_test->InstallOn(m_pre_game_control);
        return 1;
    }
    // A control that took the connections ends them as it goes; the record ends those it still names.
    delete m_pre_game_control;
    m_pre_game_control = nullptr;
    DestroyConnectedGame();
    return 0;
}

char Mp::GotToMpPreGameScreen() {
    if (!m_link.go_to_pre_game_screen) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (m_details.debug) DebugGameInfo(m_link.game_name, "%s: .", __PRETTY_FUNCTION__);
    if (!m_link.go_to_pre_game_screen(this, m_link.context)) return 0;
    // The sound is optional and follows only a screen that was really shown; the result is 1 with
    // or without it.
    if (m_link.play_sound) m_link.play_sound(m_link.context, MP_SOUND_GAME_STARTED);
    return 1;
}

char Mp::Tick() {
    // Reading and clearing in one atomic step keeps a notice raised in between from being lost.
    if (m_remove_network_control.exchange(0)) {
        if (m_network_control) {
            if (m_details.debug) DebugGameInfo(m_link.game_name, "Removing network control");
            RemoveNetworkControl();
            if (m_link.network_control_destroyed) {
                m_link.network_control_destroyed(m_link.context);
            } else {
                DebugGameError(m_link.game_name, __PRETTY_FUNCTION__, "Warning: no callback setup (ncd).");
            }
            // The pre-game control misses this tick and gets its next one on the following call.
            return 0;
        }
    } else if (m_network_control && m_network_control->Tick()) {
        // A sleeping lobby ends the tick here, so the pre-game control is not ticked either.
        return 1;
    }
    if (m_pre_game_control) m_pre_game_control->TickExternal();
    return 0;
}

void Mp::Render() {
    if (m_network_control) m_network_control->Render();
    if (m_pre_game_control && m_link.render_external) m_link.render_external(this, m_link.context);
}

char Mp::ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) {
    if (m_network_control && m_network_control->ProcessInput(type, parm1, parm2)) return 1;
    return m_pre_game_control && m_link.process_input_external &&
           m_link.process_input_external(this, m_link.context, type, parm1, parm2);
}

char Mp::CanGameProcessInput() const {
    return !m_pre_game_control || m_pre_game_control->CanGameProcessInput();
}

char Mp::CreateGraphics() {
    // Both parts are tried even when the first fails; one failure is enough to make the result 0.
    char ok = 1;
    if (m_network_control && !m_network_control->CreateGraphics()) ok = 0;
    if (m_pre_game_control && !m_pre_game_control->CreateGraphics((char)255)) ok = 0;
    return ok;
}

void Mp::DestroyGraphics() {
    if (m_network_control) m_network_control->DestroyGraphics();
    if (m_pre_game_control) m_pre_game_control->DestroyGraphics((char)255);
}

void Mp::WindowWasMinimized(char minimised) {
    if (m_network_control) m_network_control->HandleWindowWasMinimized(minimised);
}

void Mp::WindowWasResized() {
    if (m_network_control) m_network_control->ResolutionChanged();
    if (m_pre_game_control) m_pre_game_control->WindowWasResized();
}

char Mp::ExternalChatState(char any) {
    return m_pre_game_control && m_link.chat_state && m_link.chat_state(this, m_link.context, any);
}

char Mp::AreWeInChatArea(char any) {
    // The caller's any reaches only the lobby controller; the game's layer is asked with 1 here
    // and with 0 in IsChatModeOn.
    return (m_network_control && m_network_control->InChatArea(any)) || ExternalChatState(1);
}

char Mp::IsChatModeOn() {
    return (m_network_control && m_network_control->IsChatsChatModeOn()) || ExternalChatState(0);
}

// The text buffers must have at least the sizes shown, since these are the limits given to the
// copies: country, for example, holds two characters and the ending zero.
void Mp::GetDetails(char* game_type, char game_id[32], float* version, char program[32], char room[64],
                    MpUserID* user_id, char name[64], char country[3], char extra_info[64], char* verified,
                    char** server_ip, EngInt16* min_players, EngInt16* max_players, char* notify_online,
                    char* notify_offline) const {
    if (game_type) *game_type = m_details.game_type;
    if (game_id) EngSafeStrcpy(game_id, m_details.game_id, 32);
    if (version) *version = m_details.version;
    if (program) {
        MpAccountInfo account;
        // program comes from the account, not from m_details. Without an account it becomes an
        // empty text, an error is reported and the remaining fields are still filled.
        if (Account(&account)) {
            EngSafeStrcpy(program, account.program, 32);
        } else {
            program[0] = 0;
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        }
    }
    if (room) EngSafeStrcpy(room, m_details.room, 64);
    if (user_id) *user_id = m_details.user_id;
    if (name) EngSafeStrcpy(name, m_details.name, 64);
    if (country) EngSafeStrcpy(country, m_details.country, 3);
    if (extra_info) EngSafeStrcpy(extra_info, m_details.extra_info, 64);
    if (verified) *verified = m_details.verified;
    if (server_ip) *server_ip = m_details.server_ip;
    if (min_players) *min_players = m_details.min_players;
    if (max_players) *max_players = m_details.max_players;
    if (notify_online) *notify_online = m_details.notify_online;
    if (notify_offline) *notify_offline = m_details.notify_offline;
}

char Mp::NetworkGameHasBeenFinished() {
    MpAccountInfo account;
    // The account's contents are not used; having one is just the condition for passing the room
    // and game type on.
    if (!Account(&account) || !m_link.network_game_has_been_finished) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    return m_link.network_game_has_been_finished(m_link.context, m_details.room, m_details.game_type);
}

// Works without any Mp object; close_ports matters only to the last step.
void MpShutdown(char close_ports) {
    MpBaseExit();
    PortMappingThreadedExit();
    PortMappingThreadedFinalExit(close_ports);
}
