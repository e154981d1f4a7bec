// AccPendingControl.h: the account screens whose services this game does not offer yet (the Facebook and Google
// sign-ins, the rankings) and the least of the account profile: a titled window with a message and "Back";
// the profile also shows the connected account and opens the change of its details.
#pragma once

#include "MWinScreens.h"

class AccPendingCC final : public MWinCollectionController {
public:
    AccPendingCC(MWinScreens* screens, const char* collection_id, const char* title_token, const char* title,
                 const char* message_token, const char* message, char profile);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

private:
    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_message;
    MWinButton* m_change;
    const char* m_collection_id;
    const char* m_title_token;
    const char* m_title;
    const char* m_message_token;
    const char* m_message_text;
    char m_profile;
};
