// HelpControl.h: the how-to-play screen 'HELP' (the rules as a scrolling formatted text) and the shared Done of the
// screens the in-game menu opens over the table.
#pragma once

#include "GameScreenCC.h"

class MWinScriptButton;

// The how-to-play text, paragraphs one a line ("<1>" and "<2>" headings).
extern const char help_text[];

class HelpCC final : public GameScreenCC {
public:
    explicit HelpCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

private:
    char AddControls(int layout) override;

    MWinButton* m_bg;
    MWinScriptButton* m_script;
};

// Closes the screens opened over the table and lets play go on; in the menus (mode 2) it does nothing.
void HelpDoneCB(Game* game);
