// PublishControl.h: the publish screen 'cPUB': the publisher name, the country, the two confirmations and Send,
// which hands the current deck to DeckPublish and shows how it ended.
#pragma once

#include "DeckPackage.h"
#include "DeckScreensLink.h"
#include "MWinScreens.h"

class MWin;
class MWinWindow;

class PublishCC final : public MWinCollectionController {
public:
    PublishCC(MWinScreens* screens, const DeckScreensLink* link);

    void SetLink(const DeckScreensLink* link);
    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    MWinButton* Button(const char* id) const;
    // The send's outcome: DECK_PUBLISH_SENT, _FAILED or _QUIET, and the popup it showed.
    int SendCB();
    const DeckPublishPopup* LastPopup() const { return &m_popup; }

private:
    static void Status(void* user, const char* token);
    static void SentDoneCB(MWin* mwin, char result, void* context);
    void ShowPopup(int result);

    DeckScreensLink m_link;
    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_buttons[16];
    int m_num_buttons;
    int m_country;
    char m_copy;
    char m_allow;
    DeckPublishPopup m_popup;
};
