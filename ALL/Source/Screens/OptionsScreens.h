// OptionsScreens.h: the Options screen, the game's own option pages (General, Display, Startup, Keys) and the
// module screens it shows as pages (cameras, lights, system), owned for the screen set's life and registered with
// its screen stack.
#pragma once

#include "ModulesScreens.h"

#include "MWinScreens.h"

class OptionsCC;
class ModulePageCC;
class ModulesScreens;
class GeneralCC;
class DisplayCC;
class StartupCC;
class KeysCC;
class EngPictureChooser;

class OptionsScreens {
public:
    explicit OptionsScreens(MWinScreens* screens);
    ~OptionsScreens();
    OptionsScreens(const OptionsScreens&) = delete;
    OptionsScreens& operator=(const OptionsScreens&) = delete;

    // Registers every screen; every registration is tried, 1 when all were added.
    char AddScreens();
    // Clears the pages' window pointers (their controls went with the Options window).
    void ResetPageVars();
    // The page's controller for an Options page this set owns, else null.
    ModulePageCC* GetPage(int page) const;
    // What leaving a page inside the Options screen does besides its controls going.
    void FinishPage(int page);
    // 1 for the pages that show the table behind them in the menus.
    char PageDrawsTable(int page) const;

    OptionsCC* GetOptions() const { return m_options; }
    KeysCC* GetKeys() const { return m_keys; }
    ModulesScreens* GetModulesScreens() const { return m_modules; }
    // The board editor's picture chooser: one at a time, a new one replacing the last.
    char ChooseFile(const char* title, const char* folder, ModuleScreensFileCB done, void* context);
    // Advances the open chooser's picture preview; 1 while a chooser is open.
    char TickChooser();

private:
    MWinScreens* m_screens;
    OptionsCC* m_options;
    GeneralCC* m_general;
    DisplayCC* m_display;
    StartupCC* m_startup;
    KeysCC* m_keys;
    static void ChooserFinished_Static(EngPictureChooser* chooser, char chosen, void* options);

    ModulesScreens* m_modules;
    EngPictureChooser* m_chooser;
    ModuleScreensFileCB m_chooser_done;
    void* m_chooser_context;
};
