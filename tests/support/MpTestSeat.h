// MpTestSeat.h: one seat of a network game driven headless: a network game control with the screen's callbacks
// answered as the pre-game screen would (settings, the settings record, the start), and an event log of
// everything that happened (seats, statuses, details, settings, avatars, chat, start, totals).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MpPreGameControl.h"
#include "PreMpGameVarsWire.h"

// The game message that carries the final totals from the host to the players.
enum { MP_TEST_TOTALS_MSG = 60 };

class MpTestSeat {
public:
    explicit MpTestSeat(const char* name);
    ~MpTestSeat();
    MpTestSeat(const MpTestSeat&) = delete;
    MpTestSeat& operator=(const MpTestSeat&) = delete;

    // Sets the control up from the record and shows the pre-game screen; false when the control refuses.
    bool Setup(MpSystemConnectedGame* record, int game_type);
    // One frame: the control's external tick and, while the pre-game screen is up, its tick.
    void Tick();
    void PressStart() { control.OnStartCB(); }
    // Records the final totals (host: sends them to every player as a game message).
    void FinishGame(const std::vector<int>& totals);

    MpPreGameControl control;
    PreMpGameVars vars;
    // The host's settings records taken (the host's own counts none).
    int vars_received = 0;
    EngUInt8 settings_byte = 0;
    const char* avatar_path = nullptr;
    bool has_account = false;
    bool started = false;
    bool disconnected = false;
    // When set, a game's end (or the seat's leaving) takes the seat back to its pre-game screen, as the game's does,
    // ready for another game of the same players; games_ended counts those returns. When not, a seat sent back stays
    // out of the game, its screen showing why.
    bool returns_to_screen = false;
    // While set, the machine reads its messages but its pre-game screen does not tick (a screen held up a moment).
    bool screen_held = false;
    int games_ended = 0;
    // Called at each return, after the seat's control was reset for the next game.
    std::function<void()> on_return;
    int take_overs = 0;
    // Play starts through the game's own glue when set: it registers the game's message callback itself.
    std::function<char(MpPreGameControl*)> on_start;
    // A departed player's seat taken over during play through the game's glue when set.
    std::function<char(char seat, MpPgPlayerLeftReason reason)> on_take_over;
    // Told when the set-up ended (ok) or was given up, as the game's lobby controller is told, when set.
    std::function<void(char ok)> on_setup_done;
    bool timed_out = false;  // what the game answers when asked whether the local player's turn timed out
    int timer_resets = 0;
    std::vector<std::string> chat;
    std::vector<int> totals;
    nlohmann::json events = nlohmann::json::array();

    void Log(const std::string& kind, nlohmann::json value);
    // A summary of the seats as this machine sees them, for the log and the tests.
    nlohmann::json Seats();

private:
    static void InitScreen(MpPreGameControl*, void*);
    static void* ServerVars(MpPreGameControl*, char fill, const void* data, EngUInt32* size, void*);
    static void FillSettings(MpPreGameControl*, void* buffer, EngUInt32* size, void*);
    static char StartGame(MpPreGameControl*, void*);
    static char PlayTimedOut(MpPreGameControl*, char reset, void*);
    static char TakeOver(MpPreGameControl*, char seat, MpPgPlayerLeftReason reason, void*);
    static void Disconnected(MpPreGameControl*, MpPgPlayerLeftReason reason, const char* text, void*);
    static void ReturnToScreen(MpPreGameControl*, void*);
    static void ChatLine(MpPreGameControl*, int sender, const char* text, void*);
    static char GameMessage(char for_server, MpPgMessageType, const MpPgMessageInfo* info, void*);
    static void SetupDone(char ok, void*);
    std::string m_name;
    bool m_screen = false;
    // Back at the pre-game screen, as a player out of the game is: its tick reports why.
    bool m_returned = false;
    std::string m_last_status;
};
