// UserLoadControl.h: the load-player screen 'uLOD' and the list of stored players the player screens share.
#pragma once

#include <vector>

#include "EngIndexedList.h"
#include "UserInfo.h"
#include "UserScreens.h"

enum {
    USER_LOAD_NAME_SIZE = 25,
    // One listed player: the name (at most 24 characters) and its two-letter country code.
    USER_LOAD_ENTRY_SIZE = 28
};

typedef struct _UserLoadEntry {
    char name[USER_LOAD_NAME_SIZE];
    char country_code[USER_COUNTRY_CODE_SIZE];
} UserLoadEntry;
static_assert(sizeof(UserLoadEntry) == USER_LOAD_ENTRY_SIZE, "a listed player is 28 bytes");

class UserLoadCC final : public UserScreenCC {
public:
    // The status control that shows a player's loading progress.
    MWinButton* GetLoadProgressButton() const { return m_progress; }
    UserLoadCC(MWinScreens* screens, UserScreens* user_screens);
    ~UserLoadCC();

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // The players in the "Users" folder, in the folder's order, each test-read for its country.
    void SetupUserNameList();
    int GetNumUsers();
    const char* GetUsersLocalName(int index);
    const char* GetUsersDisplayName(int index) { return GetUsersLocalName(index); }
    const char* GetUsersCountryCode(int index);
    // The listed player's row in the country table (-1 when unknown), looked up at the first asking after the list
    // was read: the rows' flags are drawn every frame.
    int GetUsersCountryNum(int index);
    int UpdateListAndGetNumUsers();
    char AreUsersAvailableToLoad() { return UpdateListAndGetNumUsers() > 0; }
    // Test-reads the display settings' last player: 1 when that file loads, with its always-load byte and country.
    char IsLastUserLoadedOk(char* always_load, char* country_code);
    void Cleanup();

private:
    char AddControls(int layout) override;
    void LoadSelected();
    void DoUserDeleteOrReset(char reset);
    static void DeleteAnswerCB(MWin* mwin, char result, void* context);
    static void LoadFailedAnswerCB(MWin* mwin, char result, void* context);

    EngIndexedList m_list;
    // Per listed player: its country's row, -2 until asked for.
    std::vector<int> m_country_nums;
    UserScreens* m_user_screens;
    MWinButton* m_panel;
    MWinButton* m_load;
    MWinButton* m_back;
    MWinButton* m_title;
    MWinButton* m_progress;
    MWinButton* m_settings;
    MWinButton* m_delete;
};

// The directory filter: a name longer than four characters ending exactly in ".usr".
char UserLoadFilenameMatchCB(int index, const char* name, const char* path, void* context);
// Deletes (or, with reset, resets) a stored player, telling the game first.
void UserLoadDeletePlayer(Game* game, const char* name, char reset);
// The panel's rows: the listed player's name.
const char* UserLoadFillPanelCB(int index, MWinButton* button, void* context);
// Draws a listed player's flag at the right of its row (context: the player screen set).
void UserSelectPanelExtraRenderCB(MWinButton* button, _Dimension* area, MWinTextureState state, int value,
                                  void* context);
