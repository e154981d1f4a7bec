// ModulesScreens.h: the shared modules' screens (cameras 'mCAM', system 'mSYS', lights 'mLIG', log 'mLOG', features
// 'mFET', boards 'mSET', the board editor 'mSED'), registered with the game's screen stack, and what they need of the
// game, handed over as a function table.
#pragma once

#include "EngTypes.h"
#include "MWinScreens.h"

class CamerasCC;
class SystemCC;
class LightsCC;
class LogCC;
class FeaturesCC;
class SetsCC;
class SetsEditCC;
class Sets;
class MWin;
struct _UserOptions;

#define MODULES_SCREEN_CAMERAS ENG_FOURCC('m', 'C', 'A', 'M')
#define MODULES_SCREEN_SYSTEM ENG_FOURCC('m', 'S', 'Y', 'S')
#define MODULES_SCREEN_LIGHTS ENG_FOURCC('m', 'L', 'I', 'G')
#define MODULES_SCREEN_LOG ENG_FOURCC('m', 'L', 'O', 'G')
#define MODULES_SCREEN_FEATURES ENG_FOURCC('m', 'F', 'E', 'T')
#define MODULES_SCREEN_SETS ENG_FOURCC('m', 'S', 'E', 'T')
#define MODULES_SCREEN_SETS_EDIT ENG_FOURCC('m', 'S', 'E', 'D')
// The Options screen, whose pages 5 (cameras) and 6 (lights) show a preview of the table.
#define MODULES_SCREEN_OPTIONS ENG_FOURCC('O', 'P', 'T', 'N')
enum { MODULES_OPTIONS_PAGE_BOARDS = 3, MODULES_OPTIONS_PAGE_CAMERAS = 5, MODULES_OPTIONS_PAGE_LIGHTS = 6 };

// A chosen file's path (null when the chooser was cancelled) and the folder the chooser showed last.
typedef void (*ModuleScreensFileCB)(void* context, const char* path, const char* folder);

// The game's side, each taking the game; the screens sit below the game, which fills this table.
typedef struct _ModuleScreensLink {
    void* game;
    struct _UserOptions* (*options)(void* game);
    // 1 while the menus show (no table behind the screens).
    char (*in_menus)(void* game);
    void (*update_lights)(void* game);
    // Applies the current camera preset; with changed set the game also takes the new view over.
    void (*apply_camera)(void* game, char changed);
    void (*restore_camera)(void* game, int num);
    // Draws the table's layers without cards (the cameras' and lights' preview).
    void (*render_preview)(void* game);
    // The Options screen places a page's background, title and back controls.
    void (*move_buttons)(void* game, MWinButton* bg, MWinButton* title, MWinButton* back);
    // The option pages' shared Done.
    void (*done)(void* game);
    // The game's name and version, for the log screen's copies.
    const char* game_name;
    float game_version;
    // The game's boards.
    Sets* (*sets)(void* game);
    // Loads the current board and builds its pictures (the table's build result).
    char (*update_board)(void* game);
    // The clear colour: black with force set, else the board's plain colour during play.
    void (*clear_colour)(void* game, char force);
    // The menus' view of the table for a preview: the lights and the menu camera.
    void (*menu_view)(void* game);
    // Opens a picture chooser over the GUI; done is called once, when it ends. Null: no chooser.
    char (*choose_file)(MWin* mwin, const char* title, const char* folder, ModuleScreensFileCB done, void* context);
} ModuleScreensLink;

class ModulesScreens {
public:
    ModulesScreens(MWinScreens* screens, const ModuleScreensLink* link);
    ~ModulesScreens();
    ModulesScreens(const ModulesScreens&) = delete;
    ModulesScreens& operator=(const ModulesScreens&) = delete;

    // Registers every screen; every registration is tried, 1 when all were added.
    char AddScreens();
    void ResetAllVars();

    const ModuleScreensLink* GetLink() const { return &m_link; }
    // The loaded player's options, null without a game.
    struct _UserOptions* Options() const { return m_link.options ? m_link.options(m_link.game) : nullptr; }
    MWinScreens* GetScreens() const { return m_screens; }
    CamerasCC* GetCamerasCC() const;
    SystemCC* GetSystemCC() const { return m_system; }
    LightsCC* GetLightsCC() const;
    LogCC* GetLogCC() const { return m_log; }
    FeaturesCC* GetFeaturesCC() const { return m_features; }
    // The features screen's picture, made and freed with the device's graphics while it is the current screen.
    char CreateGraphics();
    void DestroyGraphics();
    SetsCC* GetSetsCC() const;
    SetsEditCC* GetSetsEditCC() const;
    // The game's boards, null without a game.
    Sets* GetSets() const { return m_link.sets ? m_link.sets(m_link.game) : nullptr; }
    char InMenus() const { return m_link.in_menus && m_link.in_menus(m_link.game); }

private:
    MWinScreens* m_screens;
    ModuleScreensLink m_link;
    CamerasCC* m_cameras;
    SystemCC* m_system;
    LightsCC* m_lights;
    LogCC* m_log;
    FeaturesCC* m_features;
    SetsCC* m_sets;
    SetsEditCC* m_sets_edit;
};
