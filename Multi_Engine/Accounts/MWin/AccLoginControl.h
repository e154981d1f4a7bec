// AccLoginControl.h: the sign-in screen 'aLGN' (a user name or e-mail address and a password, walked through
// field by field) and the sign-in sequence every kind of account ends in.
#pragma once

#include "AccountScreensCommon.h"
#include "MWinScreens.h"

class Game;

enum AccLoginStep {
    ACC_LOGIN_IDLE = 0,
    ACC_LOGIN_NAME_WANTED,
    ACC_LOGIN_NAME_EDITING,
    ACC_LOGIN_NAME_CHECK,
    ACC_LOGIN_PASSWORD_WANTED,
    ACC_LOGIN_PASSWORD_EDITING,
    ACC_LOGIN_PASSWORD_CHECK,
    ACC_LOGIN_READY
};

class AccLoginCC final : public MWinCollectionController {
public:
    explicit AccLoginCC(MWinScreens* screens);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    // An e-mail address fills the name-or-e-mail field, any other text names the player being linked; null or
    // empty keeps what an earlier visit left.
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void Cleanup() { m_connecting[0] = 0; }
    char CreateGraphics() { return 1; }
    void DestroyGraphics() {}

    int GetStep() const { return m_step; }
    const char* GetConnectingName() const { return m_connecting; }
    const char* GetNameOrEmail() const { return m_name_or_email; }

private:
    char AddButtons();
    void UpdateButtons();
    void LoginCB();
    void BackCB();
    void ForgotCB();
    void StartEditing(MWinButton* edit, int next_step);

    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_frame;
    MWinButton* m_name_text;
    MWinButton* m_name_edit;
    MWinButton* m_password_text;
    MWinButton* m_password_edit;
    MWinButton* m_login;
    MWinButton* m_forgot;
    int m_step;
    char m_connecting[ACC_NAME_SIZE];
    char m_name_or_email[ACC_EMAIL_SIZE];
    char m_password[ACC_PASSWORD_SIZE];
};

// The shared sign-in: the account's details and picture from the web service, then the local player made or
// loaded for the account (linking the connecting player), which moves on to the main screen. Texts may be null
// where an account kind has none. 1 when the player was set up.
char AccLoginCC_Login(Game* game, MWin* mwin, const char* connecting_name, char account_type,
                      const char* name_or_email, const char* password, const char* network_id,
                      const char* picture_address, char verified, char source);
