// UserSelectControl.h: the select-player screen 'uSEL': the stored players as one list where a click loads the
// player, with set-up, delete and exit, and the automatic load of the last player when it asked for one.
#pragma once

#include "UserInfo.h"
#include "UserScreens.h"

#define USER_SCREEN_SELECT ENG_FOURCC('u', 'S', 'E', 'L')

enum { USER_SELECT_IDLE = 0, USER_SELECT_WAITING = 1, USER_SELECT_LOADING = 2 };

class UserSelectCC final : public UserScreenCC {
public:
    // The status text, which shows a player's loading progress.
    MWinButton* GetLoadProgressButton() const { return m_sel_text; }
    UserSelectCC(MWinScreens* screens, UserScreens* user_screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Sets the automatic-load state and, where the checkbox exists, its tick.
    void AutoLoadUser(char state);
    char GetAutoLoadState() const { return m_auto_load; }
    UserScreens* GetUserScreens() const { return m_user_screens; }

    // The buttons' actions and the delete list's answers.
    static char UserSelectNewCB(MWin* mwin, MWinButtonCallbackInfo* info, UserSelectCC* cc);
    static char UserSelectDeleteCB(MWin* mwin, MWinButtonCallbackInfo* info, UserSelectCC* cc);
    static char UserSelectPanelCB(MWin* mwin, MWinButtonCallbackInfo* info, UserSelectCC* cc);
    static char UserSelectExitCB(MWin* mwin, MWinButtonCallbackInfo* info, UserSelectCC* cc);
    static void UserSelectAfterDeletePanelCB(MWin* mwin, int entry, void* context);
    static void UserSelectAfterDeletePopupCB(MWin* mwin, char answer, void* context);

private:
    char AddControls(int layout) override;
    void Idle();
    static char Ready(MWin* mwin, UserSelectCC* cc, const char* signature);
    // Loads the player of that name for real; 1 when the player is loaded and the screens leave.
    char LoadPlayer(const char* name, char always);
    void AutoLoadFailed();
    // The list, Delete, Setup Player and the caption as they stand while the person chooses.
    void EnableChoices(int count);
    const char* ChosenName(int row);

    UserScreens* m_user_screens;
    char m_auto_load;
    double m_wait_until;
    int m_delete_row;
    int* m_delete_binding;
    char m_last_name[USER_NAME_SIZE];
    MWinButton* m_new;
    MWinButton* m_title;
    MWinButton* m_sel_text;
    MWinButton* m_panel;
    MWinButton* m_delete;
    MWinButton* m_exit;
    MWinButton* m_always;
    MWinButton* m_device;
};

// The panel's rows: the listed player's name (context: the controller).
const char* UserSelectFillPanelCB(int index, MWinButton* button, void* context);
