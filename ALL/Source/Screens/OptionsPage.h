// OptionsPage.h: what the game's option pages share: a table-laid page that reaches the game, places its controls
// in the Options screen (their shared Done is the help screen's HelpDoneCB).
#pragma once

#include "ModulePage.h"
#include "ModulesScreens.h"

class Game;
struct _UserOptions;

#define OPTIONS_SCREEN MODULES_SCREEN_OPTIONS
#define OPTIONS_SCREEN_GENERAL ENG_FOURCC('G', 'E', 'N', 'L')
#define OPTIONS_SCREEN_DISPLAY ENG_FOURCC('D', 'I', 'S', 'P')
#define OPTIONS_SCREEN_STARTUP ENG_FOURCC('S', 'T', 'A', 'R')
#define OPTIONS_SCREEN_KEYS ENG_FOURCC('K', 'E', 'Y', 'S')

#define OPTIONS_CONTROL MODULE_PAGE_CONTROL

class OptionsPageCC : public ModulePageCC {
public:
    using ModulePageCC::ModulePageCC;

protected:
    ~OptionsPageCC() = default;
    Game* TheGame() const;
    // The loaded player's options; null (logged) without a game.
    _UserOptions* Options() const;
    // Lets the Options screen place the page's background, title and back controls.
    void MoveButtons(const char* bg, const char* title, const char* back);
};
