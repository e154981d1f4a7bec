// AboutControl.h: the about screen 'ABOT': the game's name and version, its maker, the credits of the card designs
// and the art, the copyright line, and the ways to the maker's home page, its forum and the log screen.
#pragma once

#include "GameScreenCC.h"

class AboutCC final : public GameScreenCC {
public:
    explicit AboutCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // The version line: the language's "Version", a blank and the version with two decimals in six places.
    static void FormatVersion(float version, char* out, int size);

private:
    char AddControls(int layout) override;

    MWinButton* m_frame;
    MWinButton* m_title;
    MWinButton* m_version;
    MWinButton* m_box_created;
    MWinButton* m_created1;
    MWinButton* m_created2;
    MWinButton* m_box_rest;
    MWinButton* m_copyright;
    MWinButton* m_card1;
    MWinButton* m_card2;
    MWinButton* m_decks1;
    MWinButton* m_decks2;
    MWinButton* m_home;
    MWinButton* m_logs;
    MWinButton* m_forums;
};
