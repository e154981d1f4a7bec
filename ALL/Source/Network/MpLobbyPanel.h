// MpLobbyPanel.h: the lobby panel `MpSystemInterface`, the lobby's face on the main thread: it applies the lobby
// client's update block once a frame, fills and enables the lobby screen's lists and buttons, turns the person's
// presses into requests to the lobby client, and draws the indicator box over every screen.
#pragma once

#include <vector>

#include "EngTypes.h"
#include "MWinTypes.h"
#include "MpLobbyBox.h"
#include "MpSystemTypes.h"

class EngFont;
class EngTexture;
class MWin;
class MWinButton;
class MWinTabPanel;
class MpSystem;
class NetworkControl;

// The eleven lobby-screen controls the panel borrows.
enum {
    MPSI_PLAYERS = 0,
    MPSI_GAMES,
    MPSI_CREATE,
    MPSI_JOIN,
    MPSI_STATUS,
    MPSI_INFO,
    MPSI_BACK,
    MPSI_GAME_PLAYERS,
    MPSI_INVITE,
    MPSI_START,
    MPSI_END,
    MPSI_NUM_CONTROLS
};

// Draws a player's award letters into a cell: (cell, extra-info text, its length, context).
typedef void (*MpAwardsDrawCB)(const Dimension* cell, const char* extra_info, int length, void* context);

struct MpSystemInterfaceSettings {
    char show_count;
    float screen_w, screen_h;
    EngFont* font;
    MWin* mwin;
    float text_sx, text_sy, text_y_offset;
    float box_colour[4];
    float max_alpha;
    char fading;
    float min_alpha;
    char texture_file[128];
    MWinButton* controls[MPSI_NUM_CONTROLS];
    MpAwardsDrawCB awards_cb;
    void* awards_context;
};

// What the lobby screen shows, decided from the lobby's state.
struct MpLobbyCase {
    char logged_in, hosting, joined;
    int n;       // participants of the current game
    char ready;  // every participant hosting or connected
    int min, max;
    char others;  // more than one player online
    int games;    // games listed
    int games_rows;
    int games_first_selected;  // -1 without a selection
    char local_ready;          // the local player's own row is in and has its details
};
struct MpLobbyControls {
    const char* info1;
    const char* info2;
    char create, join, games, players, players_multi, game_players, invite, start, end, back;
};
void MpLobbyDecideButtons(const MpLobbyCase* c, MpLobbyControls* out);
// The players list's status text and the current game's status text of a participant.
const char* MpLobbyPlayerStatusText(const MpSystemPlayerList* entry);
const char* MpLobbySeatStatusText(int state, int reason);

class MpSystemInterface {
public:
    MpSystemInterface(MpSystem* mps, NetworkControl* nc, const char* name, char debug);
    ~MpSystemInterface();
    MpSystemInterface(const MpSystemInterface&) = delete;
    MpSystemInterface& operator=(const MpSystemInterface&) = delete;

    MpSystemInterfaceSettings* GetSettings() { return &m_settings; }
    char Setup();
    void InitVars();
    void ResetVars();
    void Exit();
    char CreateGraphics(char force, const char* file);
    void DestroyGraphics();
    void Tick();
    void Render();
    char ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2);
    char IsThereSomethingToRender();
    char IsThereAConnectionRequestPopupBeingShown();

    // The indicator box.
    void UpdateRenderVariables();
    void SetTransparency(float alpha);
    void ShowButton(char show, char immediate);
    void AddListText(const char* name, const char* country, char platform, char kind);
    void SetMessage(const char* line1, const char* line2);
    void TurnOffMessage();
    MpLobbyBox* GetBox() { return &m_box; }
    const char* GetCountText() const { return m_count_text; }

    // The lobby screen.
    void UpdateButtons(char notify, char refresh);
    void UpdatePlayersList();
    void UpdateLobbyGamesList();
    void UpdateLobbyGameDetails();
    void SetStatusButtonText(const char* text);
    void LobbyCreateNewGameCB();
    void LobbyJoinGameCB();
    void LobbyInvitePlayersCB();
    void LobbyStartGameCB();
    void LobbyEndGameCB();
    char LobbyIsLocalPlayerReady();
    // Forgets the borrowed controls (their callbacks removed first when remove is set).
    void ClearControls(char remove);
    void RemoveCallbacks();

    // The copies of the lobby client's data the lists show, refreshed once a frame.
    char IsHosting() const { return m_game.num_players > 0 && m_game.hosted_here; }
    char IsJoined() const { return m_game.num_players > 0 && !m_game.hosted_here; }

    // The lists' callbacks.
    static const char* FillPlayersTabPanelCB_Static(int row, int column, MWinTabPanel* panel);
    static const _ColourRGBA* GetPlayersTabPanelTextColourCB_Static(int row, int column, MWinTabPanel* panel);
    static const float* GetPlayersTabPanelTextScaleCB_Static(int row, int column, MWinTabPanel* panel);
    static void PlayersTabPanelExtraRenderCB_Static(MWinButton* button, _Dimension* area, MWinTextureState state,
                                                    int value, void* context);
    static const char* FillLobbyGamesTabPanelCB_Static(int row, int column, MWinTabPanel* panel);
    static const char* FillLobbyGamePlayersTabPanelCB_Static(int row, int column, MWinTabPanel* panel);
    static const _ColourRGBA* GetLobbyGamePlayersTextColourCB_Static(int row, int column, MWinTabPanel* panel);
    const char* FillPlayersTabPanelCB(int row, int column);
    const _ColourRGBA* GetPlayersTabPanelTextColourCB(int row, int column);
    void PlayersTabPanelExtraRenderCB(MWinTabPanel* panel);
    const char* FillLobbyGamesTabPanelCB(int row, int column);
    const char* FillLobbyGamePlayersTabPanelCB(int row, int column);
    const _ColourRGBA* GetLobbyGamePlayersTextColourCB(int row, int column);

private:
    void Log(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
    void TakeCopies();
    char ControlOk(int which);
    char SetupTabPanel(MWinTabPanel* panel);
    void DoButtonFadeTick(float dt);
    char IsCompetitiveOrCasual() const;
    const MpSystemPlayerList* OwnEntry() const;
    char IsOwnIds(EngUInt16 table_id, EngUInt16 user_id) const;
    const MpSystemPlayerList* FindPlayer(EngUInt16 table_id, EngUInt16 user_id) const;
    MWinTabPanel* Panel(int which) const { return (MWinTabPanel*)m_settings.controls[which]; }
    MWinButton* Control(int which) const { return m_settings.controls[which]; }
    void RenderFrame(const Dimension* d, float alpha);
    void RenderButton(const Dimension* d, char lit, float alpha, const char* label);
    void RenderText(float x, float y, const char* text, const _ColourRGBA* colour, char align);
    float Measure(const char* text);

    MpSystem* m_mps;
    NetworkControl* m_nc;
    char m_name[32];
    char m_debug;
    char m_setup;
    MpSystemInterfaceSettings m_settings;
    MpLobbyBox m_box;
    float m_status_time;
    char m_count_text[32];
    char m_count_switch;
    int m_count_players;
    double m_last_not_setup_note;
    float m_throb_phase;
    std::vector<MpSystemPlayerList> m_players;
    std::vector<MpSystemLobbyGame> m_games;
    MpSystemLobbyGame m_game;
    MpSystemIncomingRequest m_request;
    char m_cell[64];
    _ColourRGBA m_colour;
};
