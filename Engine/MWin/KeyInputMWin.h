// KeyInputMWin.h: the full-screen text entry of phones and tablets: a window of keys that stands in for the text
// edit of the text-entry popup. The desktop never opens it.
#pragma once

#include "MWinScreens.h"
#include "MWinTypes.h"

class KeyInputCollectionController : public MWinCollectionController {
public:
    explicit KeyInputCollectionController(MWinScreens* screens);
    virtual ~KeyInputCollectionController() = default;

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void*) override {}
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton*, MWinButtonCallbackInfo*) override { return 0; }

    // Adds the window "MainWin" with its keys for the layout in force to the collection; null on failure.
    MWinWindow* AddWindow(MWin* mwin, MWinCollection* collection, MWinButtonTextEditType type, const char* title,
                          const char* message, const char* text);
    MWinWindow* GetWindow() const { return m_window; }
    MWinButton* GetTextButton() const { return m_text; }

private:
    MWinWindow* m_window;
    MWinButton* m_text;
};
