// NetworkCC.h: the lobby screen 'mpNW': its layout `NetworkCollectionController` (the window "MainWin" with its
// twenty-two controls) and its controller `NetworkCC`, which hands everything to the lobby controller.
#pragma once

#include "MpLobbyLayouts.h"

class NetworkCollectionController : public GameScreenCC {
public:
    explicit NetworkCollectionController(MWinScreens* screens);
    void RemoveVars() override;
    const MpLobbyButtons* GetButtons() const { return &m_b; }
    MWinWindow* GetWindow() const { return m_window; }
    MWin* GetMWin() const { return m_mwin; }

protected:
    ~NetworkCollectionController() = default;
    char AddControls(int layout) override;

    MpLobbyButtons m_b;
};

class NetworkCC final : public NetworkCollectionController {
public:
    explicit NetworkCC(MWinScreens* screens) : NetworkCollectionController(screens) {}
    // The screen stack leaves the screen: the lobby controller lets go of its controls first.
    void RemoveVars() override;
    // Both go to the game's lobby controller; without one, the standard internal error.
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
};
