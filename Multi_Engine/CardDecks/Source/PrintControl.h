// PrintControl.h: the print screen 'cPRT': the three print options of the player and Create Files, which writes
// the current deck's seven sheets into the Downloads folder.
#pragma once

#include "DeckScreensLink.h"
#include "MWinScreens.h"

class MWin;
class MWinWindow;

class PrintCC final : public MWinCollectionController {
public:
    PrintCC(MWinScreens* screens, const DeckScreensLink* link);

    void SetLink(const DeckScreensLink* link);
    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    MWinButton* Button(const char* id) const;
    // Runs the job and shows how it ended; 1 when the sheets were written. A test may name the output folder.
    char DoCreateFiles(const char* output_folder = nullptr);

private:
    DeckScreensLink m_link;
    MWin* m_mwin;
    MWinWindow* m_window;
};
