// UsersControl.h: the start screen 'uUSR': continue with the last player (or load that player by itself), load
// another, set up a new one, or exit, under the title and the splash.
#pragma once

#include "UserInfo.h"
#include "UserScreens.h"

class UsersCC final : public UserScreenCC {
public:
    // The status control that shows a player's loading progress.
    MWinButton* GetLoadProgressButton() const { return m_progress; }
    UsersCC(MWinScreens* screens, UserScreens* user_screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage stage) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void AutoLoadUser(char on);
    // The answer to the notice about lost player files: 0 opens the forum page of the module settings.
    static void AfterLostUserFilesPopupCB(MWin* mwin, char answer, void* context);
    // The list of installed languages, each row in its own language with its flag; choosing one makes it current.
    void LangCB();

private:
    char AddControls(int layout) override;
    void ContinueCB();
    void UpdateFlag();
    void ShowChoices();
    void PlaceSplash();
    void NoticeLostFiles();
    static const char* LangPanelTextCB(int index, MWinButton* button, void* context);
    static void LangPanelSelCB(MWin* mwin, int entry, void* context);
    static void LangPanelItemRenderCB(MWinButton* button, _Dimension* area, MWinTextureState state, int value,
                                      void* context);
    static void ContinueExtraRenderCB(MWinButton* button, _Dimension* area, MWinTextureState state, int value,
                                      void* context);

    UserScreens* m_user_screens;
    MWinButton* m_continue;
    MWinButton* m_new;
    MWinButton* m_manage;
    MWinButton* m_device;
    MWinButton* m_exit;
    MWinButton* m_title;
    MWinButton* m_progress;
    MWinButton* m_always;
    MWinButton* m_lang;
    char m_country[USER_COUNTRY_CODE_SIZE];
    // The row of m_country in the country table, looked up when the last player is read; -1 when unknown.
    int m_country_num;
    double m_auto_time;
    // The row of the language list, bound to the popup while it is open.
    int m_language;
    int* m_language_binding;
    char m_lost_files_told;
};
