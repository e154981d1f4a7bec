// AccNewSelControl.h: the account kind choice 'aNSL': create a network account, sign in with a name or e-mail,
// with Facebook or Google, or make an offline player; the player being linked is handed on unchanged.
#pragma once

#include "AccountScreensCommon.h"
#include "MWinScreens.h"

class AccNewSelCC final : public MWinCollectionController {
public:
    explicit AccNewSelCC(MWinScreens* screens);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    // A text names the player being linked (empty: a new player); null keeps the name of the earlier visit.
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    const char* GetConnectingName() const { return m_connecting; }

private:
    char AddButtons();
    void BackCB();

    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_title;
    MWinButton* m_create;
    MWinButton* m_login;
    MWinButton* m_facebook;
    MWinButton* m_google;
    MWinButton* m_local;
    MWinButton* m_back;
    char m_connecting[ACC_NAME_SIZE];
};
