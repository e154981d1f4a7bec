// MpGameScreens.h: the network screens in the game's screen set (the game-type screen 'mpSL', the network
// options 'mpOL', the lobby screen 'mpNW', the pre-game screen 'PRMP', the paused network game screen 'PSMP' and the two manual connection
// screens 'mpDC' and 'mpDS', registered but led to by no screen of the game) and the game's layer of a network
// game: the screens and a chat bound to the network-game control at a hand-over, the table's network front started
// through the pre-game screen, and the chat and overlay ticked, fed and drawn every frame.
#pragma once

#include "EngTypes.h"

class DirectClientCC;
class DirectServerCC;
class Game;
class MWinScreens;
class MpGameChat;
class MpPreGameControl;
class MpOptionsCC;
class MpSelectCC;
class NetworkCC;
class PreMpGameCC;
class PausedMpGameCC;

class MpGameScreens {
public:
    explicit MpGameScreens(MWinScreens* screens);
    ~MpGameScreens();
    MpGameScreens(const MpGameScreens&) = delete;
    MpGameScreens& operator=(const MpGameScreens&) = delete;

    // Registers the screens; 1 when every one was added.
    char AddScreens();
    PreMpGameCC* GetPreMpGameCC() const { return m_pre; }
    PausedMpGameCC* GetPausedMpGameCC() const { return m_paused; }
    MpSelectCC* GetMpSelectCC() const { return m_select; }
    MpOptionsCC* GetMpOptionsCC() const { return m_options; }
    DirectClientCC* GetDirectClientCC() const { return m_direct_client; }
    DirectServerCC* GetDirectServerCC() const { return m_direct_server; }
    NetworkCC* GetNetworkCC() const { return m_lobby; }
    // The manual host's and client's logging: info lines, their network transport's and the network layer's level.
    void SetDirectServerAndClientSetDebugLevels(char info, char transport, char base);

    // A hand-over: the screens' callbacks go onto the control, with a chat of the local player's. The game
    // installs this with Game::SetMpPreGameSetup (the context is this object).
    static char SetupPreGameCB(Game* game, MpPreGameControl* control, void* context);
    char SetupPreGame(Game* game, MpPreGameControl* control);
    // Network play ends: the chat goes and the screens let go of the control (before the control is deleted).
    void EndNetworkGame();
    MpPreGameControl* GetControl() const { return m_control; }
    MpGameChat* GetChat() const { return m_chat; }

    // Every frame while the control exists.
    void Tick();
    void Render();
    char ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2);
    // any: a chat exists; otherwise: its entry line is open.
    char ChatState(char any) const;
    // How far down the chat may reach over the network screen on show (0: the whole picture).
    float ChatBottom() const;
    // Over the table: the stretch of the screen's height (640 x 480) the chat's lines take, clear of the seats'
    // plates and pictures, the corner buttons and a score table on show across the lines' width; 0 when the table
    // is not shown.
    char TableChatBand(float* top, float* bottom) const;

private:
    MWinScreens* m_screens;
    PreMpGameCC* m_pre;
    PausedMpGameCC* m_paused;
    Game* m_game;
    MpPreGameControl* m_control;
    MpGameChat* m_chat;
    MpSelectCC* m_select;
    MpOptionsCC* m_options;
    DirectClientCC* m_direct_client;
    DirectServerCC* m_direct_server;
    NetworkCC* m_lobby;
};
