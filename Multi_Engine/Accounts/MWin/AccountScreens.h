// AccountScreens.h: the account screen set: the seven account screens, registered under their screen ids and
// owned for the set's life, with the graphics they re-create when the drawing device is made again.
#pragma once

#include "AccLoginControl.h"
#include "AccNewSelControl.h"
#include "AccOutsideControl.h"
#include "AccProfileControl.h"
#include "AccRankingsControl.h"
#include "AccRegControl.h"
#include "EngTypes.h"

class MWinScreens;

#define ACC_SCREEN_NEW_SEL ENG_FOURCC('a', 'N', 'S', 'L')
#define ACC_SCREEN_REGISTER ENG_FOURCC('a', 'A', 'R', 'G')
#define ACC_SCREEN_LOGIN ENG_FOURCC('a', 'L', 'G', 'N')
#define ACC_SCREEN_FACEBOOK ENG_FOURCC('a', 'F', 'B', 'K')
#define ACC_SCREEN_GOOGLE ENG_FOURCC('a', 'G', 'O', 'G')
#define ACC_SCREEN_PROFILE ENG_FOURCC('a', 'P', 'R', 'O')
#define ACC_SCREEN_RANKINGS ENG_FOURCC('a', 'R', 'N', 'K')

class AccountScreens {
public:
    // Asserts "No screens" without a screen stack. Installs the popups the account requests lend.
    explicit AccountScreens(MWinScreens* screens);
    ~AccountScreens();
    AccountScreens(const AccountScreens&) = delete;
    AccountScreens& operator=(const AccountScreens&) = delete;

    // Registers the seven screens; every one is tried, 1 only when all were added.
    char AddScreens();
    // The registration screen reloads its photo when it is showing; the sign-in screen has nothing to make.
    void CreateGraphics();
    void DestroyGraphics();

    AccNewSelCC* GetNewSelCC() { return &m_new_sel; }
    AccRegCC* GetRegCC() { return &m_reg; }
    AccLoginCC* GetLoginCC() { return &m_login; }
    AccRankingsCC* GetRankingsCC() { return &m_rankings; }
    AccProfileCC* GetProfileCC() { return &m_profile; }
    AccFacebookCC* GetFacebookCC() { return &m_facebook; }
    AccGoogleCC* GetGoogleCC() { return &m_google; }

private:
    MWinScreens* m_screens;
    AccNewSelCC m_new_sel;
    AccRegCC m_reg;
    AccLoginCC m_login;
    AccFacebookCC m_facebook;
    AccGoogleCC m_google;
    AccProfileCC m_profile;
    AccRankingsCC m_rankings;
};
