// MpSelectControl.h: the game-type screen 'mpSL': Competitive, Casual or a Private room, chosen before the lobby
// opens; each choice sets network play up afresh.
#pragma once

#include "MpMenuLayouts.h"

enum { MP_SELECT_ROOM_SIZE = 64 };

class MpSelectCC final : public GameScreenCC {
public:
    explicit MpSelectCC(MWinScreens* screens);

    void RemoveVars() override;
    // Makes "Back" the window's escape button.
    void StartingCB(void* param) override;
    // 1 when the button was one of this screen's.
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void CompetitiveCB();
    void CasualCB();
    // With a name the private set-up runs at once; without one the person is asked for it.
    void PrivateCB(const char* name);
    // A null or empty name is refused ('BAPA'); otherwise network play is set up in that private room.
    void DoPrivateCB(const char* name);
    // 1 when the player's account is connected; otherwise a popup says an account is needed.
    char IsConnectedCheck();
    // The room popup's answer: only OK goes on, through the room-name rules.
    void AfterGetPrivateRoomNameCB(char result);
    static void AfterGetPrivateRoomNameCB_Static(MWin* mwin, char result, void* context);

    const MpSelectButtons* GetButtons() const { return &m_b; }

private:
    char AddControls(int layout) override;
    void SetupNetworkPlay(char game_type, const char* room);

    MpSelectButtons m_b;
    char m_room[MP_SELECT_ROOM_SIZE];
};

// The room-name rules in their order: null when the name may be used, else the text of the error popup.
const char* MpSelectRoomNameError(const char* name);
