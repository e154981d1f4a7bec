// Program.h: the game's program object, derived from the engine's application base class: it owns the fonts,
// the one Game, its GUI and screen set, and forwards every callback to them.
#pragma once

#include "EngFont.h"
#include "EngProgram.h"

class DavaveScreens;
class Game;
class MWin;

class Program final : public EngProgram {
public:
    Program();
    ~Program();

    char InitCB(int argc, char** argv) override;
    char PreCreateWindowCB(EngCreateWindowParms* parms) override;
    char PreDeviceInitCB() override;
    char PostDeviceInitCB() override;
    char CreateGraphicsObjectsCB() override;
    void DestroyGraphicsObjectsCB() override;
    char TickCB() override;
    void RenderCB() override;
    char InputCB(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) override;
    void OrientationChangedCB(EngOrientation orientation) override;
    void ComputerSleepingCB(char sleeping) override;
    void WindowActivatedCB(char active) override;
    void WindowWasMinimized(char minimised) override;
    void WindowResizedCB() override;
    void PreDeviceExitCB() override;
    void ExitCB() override;

    Game* GetGame() const { return m_game; }
    MWin* GetMWin() const { return m_mwin; }
    // The table's text: names, status line, scores and buttons.
    EngFont* GetTableFont() { return &m_table_font; }

private:
    char SetupResolution();
    // The game, its GUI with the skin, font and metrics, and its screen set.
    char SetupGame();
    char CreateFonts();
    // The GUI's input and drawing while the table is shown: its popups only.
    char TableShown() const;
    // Whether anything on the menus changes now besides the background's drift.
    char MenusBusy();
    // 0 when the frame is not drawn (a still frame keeps the last one; a blink shows the cursor's kept look).
    char DrawWholeFrame(char due, int cursor);
    // A frame of the game's frame area alone: drawing is kept within it (1), or 0 where the platform cannot show
    // an area alone. ShowArea shows the area drawn and lifts the limit.
    char LimitToFrameArea();
    void ShowArea();
    void RenderScreens();

    Game* m_game;
    MWin* m_mwin;
    DavaveScreens* m_screens;
    EngFont m_font;
    EngFont m_table_font;
    char m_screens_started;
    // The frame area in window pixels while a frame draws it alone.
    int m_area_pixels[4];
};
