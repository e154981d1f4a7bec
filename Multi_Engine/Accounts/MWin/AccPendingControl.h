// AccPendingControl.h: the account screens whose services this game does not offer (the Facebook and Google
// sign-ins): a titled window with a message and "Back".
#pragma once

#include "MWinScreens.h"

class AccPendingCC final : public MWinCollectionController {
public:
    AccPendingCC(MWinScreens* screens, const char* collection_id, const char* title_token, const char* title,
                 const char* message_token, const char* message);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void*) override {}
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

private:
    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_message;
    const char* m_collection_id;
    const char* m_title_token;
    const char* m_title;
    const char* m_message_token;
    const char* m_message_text;
};
