// UserNewControl.h: the new-player screen 'uNEW' and the rule for player names.
#pragma once

#include "UserScreens.h"

enum {
    USER_NEW_NAME_BUFFER = 22,
    // Names are checked against this limit: a player name has 1 to 19 characters.
    USER_NEW_NAME_LIMIT = 20
};

class UserNewCC final : public UserScreenCC {
public:
    UserNewCC(MWinScreens* screens, UserScreens* user_screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Re-creates a player that was just reset under the same name and loads it.
    char ResetAndLoadUser(const char* name);
    void BackCB();
    const char* GetName() const { return m_name; }

private:
    char AddControls(int layout) override;
    void NameCB();
    void ContinueCB(char reset);
    static void AfterNamePopupCB(MWin* mwin, char result, void* context);
    static void CountryExtraRenderCB(MWinButton* button, _Dimension* area, MWinTextureState state, int value,
                                     void* context);

    [[maybe_unused]] UserScreens* m_user_screens;
    MWinButton* m_name_button;
    MWinButton* m_back;
    MWinButton* m_name_text;
    MWinButton* m_country;
    MWinButton* m_country_text;
    MWinButton* m_continue;
    MWinButton* m_title;
    char m_name[USER_NEW_NAME_BUFFER];
    char m_previous[USER_NEW_NAME_BUFFER];
    char m_started;
    int m_country_num;
    char m_check_countdown;
    char m_name_popup_due;
};

// 1 when the name may be a player's name: not empty, shorter than the limit, no blank at either end, none of the
// refused characters or reserved words, at most two dots, two blanks and two hyphens. too_long (optional) is set
// when the length alone refused it.
char UserNewIsNameOk(const char* name, int limit, char* too_long);
