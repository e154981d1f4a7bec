// OptionsControl.h: the Options screen 'OPTN': a choice of nine pages at the top, and the chosen page's controls
// lent to this screen's window and run by the page's own controller.
#pragma once

#include "MWinScreens.h"
#include "ModulesScreens.h"

class Game;
class MWin;
class MWinWindow;
class OptionsScreens;

enum {
    OPTIONS_PAGE_GENERAL = 0,
    OPTIONS_PAGE_DISPLAY = 1,
    OPTIONS_PAGE_DECKS = 2,
    OPTIONS_PAGE_BOARDS = 3,
    OPTIONS_PAGE_STARTUP = 4,
    OPTIONS_PAGE_CAMERAS = MODULES_OPTIONS_PAGE_CAMERAS,
    OPTIONS_PAGE_LIGHTS = MODULES_OPTIONS_PAGE_LIGHTS,
    OPTIONS_PAGE_SYSTEM = 7,
    OPTIONS_PAGE_KEYS = 8,
    OPTIONS_NUM_PAGES = 9,
    OPTIONS_ID_SIZE = 32
};

class OptionsCC final : public MWinCollectionController {
public:
    OptionsCC(MWinScreens* screens, OptionsScreens* set);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage stage) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Places the current page's controls under the choice; null buttons use the ids remembered from the last call.
    void MoveButtons(MWinButton* bg, MWinButton* title, MWinButton* back);
    // Shows the page chosen in the choice; a null info rebuilds the page without leaving the old one first.
    void TypeCB(MWinButtonCallbackInfo* info);
    // Finishes the current page; with an info it also leaves the screen.
    void BackCB(MWinButtonCallbackInfo* info);
    // Switches a shown Options screen to the Display or the Boards page.
    void OpenDisplayOptions();
    void OpenSetsOptions();

    MWinWindow* GetWindow() const { return m_window; }
    int CurrentPage() const;
    // The page's title as the choice names it.
    static const char* PageTitle(int page);

private:
    void OpenPage(int page);
    MWinCollectionController* PageController(int page) const;
    char AddPageButtons(int page);
    char InMenus() const;
    Game* TheGame() const;

    OptionsScreens* m_set;
    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_title;
    MWinButton* m_type_bg;
    MWinButton* m_type;
    MWinButton* m_back;
    char m_bg_id[OPTIONS_ID_SIZE];
    char m_title_id[OPTIONS_ID_SIZE];
    char m_back_id[OPTIONS_ID_SIZE];
};

// For code that holds only the game: MoveButtons of the game's Options screen.
void OptionsControlMoveButtons(Game* game, MWinButton* bg, MWinButton* title, MWinButton* back);
