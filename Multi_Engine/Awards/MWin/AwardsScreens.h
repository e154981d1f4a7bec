// AwardsScreens.h: the awards screen set: the awards screen 'mTRO', registered with the game's screen stack.
#pragma once

#include "AwardsControl.h"
#include "EngTypes.h"
#include "MWinScreens.h"

#define AWARDS_SCREEN ENG_FOURCC('m', 'T', 'R', 'O')

class AwardsScreens {
public:
    // get_awards hands the screen the loaded player's awards at every start.
    AwardsScreens(MWinScreens* screens, AwardsScreensGetAwards get_awards, void* context);
    ~AwardsScreens();
    AwardsScreens(const AwardsScreens&) = delete;
    AwardsScreens& operator=(const AwardsScreens&) = delete;

    char AddScreens();
    void ResetAllVars();
    char CreateGraphics();
    void DestroyGraphics();

private:
    MWinScreens* m_screens;
    AwardsCC* m_awards;
};
