// OptionsPage.h: what the option pages share: a page laid out from one control table, shown as a screen of its
// own or lent to the Options screen's window, and the shared Done that returns from the screens to the table.
#pragma once

#include "MWinScreens.h"
#include "UserScreens.h"

class Game;
class MWin;
class MWinWindow;
struct _UserOptions;

#define OPTIONS_SCREEN ENG_FOURCC('O', 'P', 'T', 'N')
#define OPTIONS_SCREEN_GENERAL ENG_FOURCC('G', 'E', 'N', 'L')
#define OPTIONS_SCREEN_DISPLAY ENG_FOURCC('D', 'I', 'S', 'P')
#define OPTIONS_SCREEN_STARTUP ENG_FOURCC('S', 'T', 'A', 'R')
#define OPTIONS_SCREEN_KEYS ENG_FOURCC('K', 'E', 'Y', 'S')

// One Normal-layout control of a page, for the tables below.
#define OPTIONS_CONTROL(id, type, texbut, text, token, x, y, w, h, sx, sy, align) \
    { nullptr, id, type, texbut, text, token, {{x, y, w, h}}, sx, sy, align }

class OptionsPageCC : public MWinCollectionController {
public:
    // The table lives as long as the page; bg, title and back name the controls the Options screen places.
    OptionsPageCC(MWinScreens* screens, const char* collection_id, const UserScreensControl* controls, int count);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}

    // Adds the page's controls to a window (its own, or the Options screen's) and makes it the page's window.
    char AddMainWinWindowButtonsToWindowNormal(MWinWindow* window);
    // The page's control of that id in the page's window, else null.
    MWinButton* Button(const char* id) const;
    MWinWindow* GetPageWindow() const { return m_window; }

protected:
    ~OptionsPageCC() = default;
    Game* TheGame() const;
    // The loaded player's options; null (logged) without a game.
    _UserOptions* Options() const;
    // Lets the Options screen place the page's background, title and back controls.
    void MoveButtons(const char* bg, const char* title, const char* back);
    // Binds a choice to a byte of the options with its items (a language token, or the literal items).
    void BindChoice(const char* id, void* byte, const char* token, int count, const char* const* items);
    void EnableIf(const char* id, char on);

    MWin* m_mwin;
    MWinWindow* m_window;

private:
    const char* m_collection_id;
    const UserScreensControl* m_controls;
    int m_count;
};

// The shared Done of the screens opened over the table: in the menus nothing; otherwise the Escape key is
// cleared, the screens end and play goes on.
void OptionsPageDone(Game* game);
