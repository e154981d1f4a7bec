// MpOptionsControl.h: the network options screen 'mpOL': the game port, closing the router ports at exit, what the
// lobby panel announces and the network sounds, every control bound to the player's network options.
#pragma once

#include "EngTypes.h"
#include "MpMenuLayouts.h"

struct _MpOptions;

// What the screen asks of the lobby controller while one runs. The game installs it when it makes the lobby
// controller and removes it with the controller; without it the screen edits the options alone.
struct MpOptionsLobby {
    void* context;
    // 1 while the lobby client reports the user logged in.
    char (*is_user_logged_in)(void* context);
    // Requests, answered by the lobby thread.
    void (*logout)(void* context);
    void (*login)(void* context);
    // The new game port, for the port opening before the next login.
    void (*port_changed_from_options)(void* context, EngUInt16 port);
    // Done: the controller leaves the screen (back one screen).
    void (*online_options_done)(void* context);
    // The lobby panel reads the options again.
    void (*update_mp_system_variables)(void* context);
};

class MpOptionsCC final : public GameScreenCC {
public:
    // Installs UpdateButtons as the game's refresh of this screen, which the lobby controller calls after a log-in
    // or log-out; the destructor takes it out again.
    explicit MpOptionsCC(MWinScreens* screens);
    ~MpOptionsCC();
    MpOptionsCC(const MpOptionsCC&) = delete;
    MpOptionsCC& operator=(const MpOptionsCC&) = delete;

    void RemoveVars() override;
    void StartingCB(void* param) override;
    // 1 when handled.
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // The lobby controller's side (null: none runs). The screen keeps a copy.
    void SetLobby(const MpOptionsLobby* lobby);
    // Binds and refreshes the controls while the screen shows; with quiet 1 it says nothing when it does not (the
    // lobby controller calls it after a log-in or log-out).
    void UpdateButtons(char quiet);
    // With take_new 1 the "Port" entry becomes the options' port (clamped) and the lobby logs out, and in again
    // when it was logged in; in every case the entry and the ports line show the stored port.
    void PortCB(char take_new);
    void DoneCB();

    const MpOptionsButtons* GetButtons() const { return &m_b; }

private:
    char AddControls(int layout) override;
    _MpOptions* Options() const;
    char HasLobby() const { return m_lobby.context != nullptr; }
    char IsShowing() const;
    void UpdateLobbyPanel();
    static void RefreshCB(Game* game, char quiet, void* context);

    MpOptionsButtons m_b;
    MpOptionsLobby m_lobby;
    Game* m_refresh_game;
};

// The ports line's text for a game port: "P and P+1.".
void MpOptionsPortsText(EngUInt16 port, char* out, int size);
