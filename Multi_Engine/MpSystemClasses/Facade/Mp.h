// Mp.h: the one object through which the game reaches network play: the player's online details, the lobby
// controller, the hand-over record of a started lobby game and the network game's control; the game's ticks and
// events passed on in a fixed order; the reports of a finished game and its chat to the web service.
#pragma once

#include <atomic>
#include <memory>

#include "EngTypes.h"
#include "MpInternetTest.h"
#include "MpPreGameControl.h"
#include "MpSystemConnectedGame.h"

class Mp;

typedef EngUInt16 MpUserID;

// In Competitive and Casual games every player is known by this user id and told apart by the account name.
enum { MP_ACCOUNT_USER_ID = 30090 };

// The lobby controller (the lobby thread, its screen and chat): what the facade passes on to it. The game makes
// one through its link; the facade owns it.
class MpLobbyControl {
public:
    virtual ~MpLobbyControl() {}
    // 1 while the lobby sleeps: the game skips the rest of its tick.
    virtual char Tick() = 0;
    virtual void Render() {}
    virtual char ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) { return 0; }
    virtual char CreateGraphics() { return 1; }
    virtual void DestroyGraphics() {}
    virtual void HandleWindowWasMinimized(char minimised) {}
    virtual void ResolutionChanged() {}
    virtual char InChatArea(char any) { return 0; }
    virtual char IsChatsChatModeOn() { return 0; }
    virtual void Exit() {}
    virtual void FinalExit() {}
};

// The account behind Competitive and Casual games and the reports.
struct MpAccountInfo {
    char connected;
    char name[64];
    char country[3];
    char program[32];
};

// What the facade asks of the game.
struct MpGameLink {
    void* context;
    const char* game_name;
    // 0 without an account; otherwise fills the record (connected set when it is signed in).
    char (*get_account)(void* context, MpAccountInfo* out);
    char (*network_game_has_been_finished)(void* context, const char* room, int game_type);
    // Opens the account's session with the web service when none is live (the reports need one); may be null.
    char (*ensure_session)(void* context);
    // Lobby sounds by their MpSystemSoundType.
    void (*play_sound)(void* context, int type);
    MpLobbyControl* (*create_lobby_control)(Mp* mp, void* context);
    void (*network_control_destroyed)(void* context);
    // The game prepares the pre-game screen for a hand-over (registers its callbacks on the control).
    char (*setup_pre_game)(Mp* mp, void* context);
    // The game shows the pre-game screen.
    char (*go_to_pre_game_screen)(Mp* mp, void* context);
    // The network game's own layer, which lives in the game while the network-game control exists: its chat and
    // overlay drawn over everything, input offered to its chat (1 when taken), and its chat's state (any: a chat
    // exists; otherwise: the chat is in entry mode).
    void (*render_external)(Mp* mp, void* context);
    char (*process_input_external)(Mp* mp, void* context, EngDesktopInputType type, EngInputParm1 parm1,
                                   EngInputParm2 parm2);
    char (*chat_state)(Mp* mp, void* context, char any);
};

// The player's online details for the time of network play.
struct MpDetails {
    char game_type;
    char game_id[32];
    float version;
    char room[64];
    MpUserID user_id;
    char name[64];
    char country[3];
    char extra_info[64];
    char verified;
    char* server_ip;  // the lobby-server address field of the player's network options
    EngInt16 min_players;
    EngInt16 max_players;
    char notify_online;
    char notify_offline;
    // debug, the lobby controller's ten switches, the address-lookup level and the STUN switch
    char debug;
    char network_control_debug[10];
    char address_debug_level;
    char stun_debug;
    // The account's session id that a Competitive or Casual login carries (zeros: none).
    EngUInt8 session[16];
};

// The game's sound when a lobby game has started.
enum { MP_SOUND_GAME_STARTED = 7 };

class Mp {
public:
    Mp(const MpGameLink* link, const MpDetails* details);
    ~Mp();
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;

    void Exit();
    // 1 once the lobby controller was made (a facade without one is deleted by its creator).
    char IsOk() const { return m_ok; }

    MpLobbyControl* GetNetworkControl(char null_allowed) const;
    MpPreGameControl* GetMpPreGameControl(char null_allowed) const;
    MpSystemConnectedGame* GetConnectedGame() const { return m_connected_game; }
    // From the lobby thread: the next tick removes the lobby controller.
    void NetworkControlThreadHasBeenDestroyed();

    // The hand-over of a started lobby game.
    MpSystemConnectedGame* CreateConnectedGame();
    void DestroyConnectedGame();
    char SetupConnectedGameForMpPreGame(void (*done)(char ok, void*), void* context, char debug);
    char GotToMpPreGameScreen();

    // Game events, passed on: the lobby controller first, then the network game's layer of the game.
    char Tick();
    void Render();
    char ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2);
    // Whether the table may act on a mouse press now: not while the network game's connections are in trouble.
    char CanGameProcessInput() const;
    char CreateGraphics();
    void DestroyGraphics();
    void WindowWasMinimized(char minimised);
    void WindowWasResized();
    char AreWeInChatArea(char any);
    char IsChatModeOn();

    // Online details (each pointer only when non-null).
    void GetDetails(char* game_type, char game_id[32], float* version, char program[32], char room[64],
                    MpUserID* user_id, char name[64], char country[3], char extra_info[64], char* verified,
                    char** server_ip, EngInt16* min_players, EngInt16* max_players, char* notify_online,
                    char* notify_offline) const;
    const MpDetails* Details() const { return &m_details; }
    char NetworkGameHasBeenFinished();
    // The game report of a finished rated game: one score per seat, the seats sorted best first (lower scores
    // first when lower_first is set); the service's new ratings go to the network game's seats. 1 when the service
    // stored it (with or without ratings), 0 when it refused or could not be reached (nothing changes then).
    char SubmitGameToServer(const char* rules, const EngInt16* scores, char lower_first);
    // The chat report of the network game: 1 when there was nothing to report (fewer than min_texts player texts)
    // or the service stored it (the chat texts are cleared then).
    char SubmitGameChatTextsToServer(EngUInt32 min_texts);

private:
    char Account(MpAccountInfo* out) const;
    void RemoveNetworkControl();
    char ExternalChatState(char any);

    MpGameLink m_link;
    MpDetails m_details;
    char m_ok;
    MpLobbyControl* m_network_control;
    MpPreGameControl* m_pre_game_control;
    // The Internet test the network game's control asks; it outlives every control of this facade.
    std::unique_ptr<MpInternetTest> m_internet_test;
    MpSystemConnectedGame* m_connected_game;
    std::atomic<char> m_remove_network_control;
};

// Ends network play for the run: the transport, then the port-mapping thread (removing the mappings it opened
// when close_ports is set).
void MpShutdown(char close_ports);
