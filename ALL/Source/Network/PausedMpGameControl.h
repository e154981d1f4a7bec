// PausedMpGameControl.h: the paused network game screen 'PSMP': back to the table, options, logs, the chat's size
// and transparency, and End / Leave / Quit.
#pragma once

#include "MpGameLayouts.h"

class MpGameChat;
class MpPreGameControl;

class PausedMpGameCC final : public GameScreenCC {
public:
    explicit PausedMpGameCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // The network game the screen serves; without one End / Quit is greyed out.
    void SetGame(MpPreGameControl* control, MpGameChat* chat) {
        m_control = control;
        m_chat = chat;
    }
    void UpdateButtons();
    void ResumeCB();
    void EndOrQuitGameCB();
    void AfterEndOrQuitGameMsgCB();
    void UpdateChatTextsCB();
    const PausedMpGameButtons* GetButtons() const { return &m_b; }

private:
    char AddControls(int layout) override;

    PausedMpGameButtons m_b;
    MpPreGameControl* m_control;
    MpGameChat* m_chat;
};
