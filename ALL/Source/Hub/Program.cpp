// Program.cpp: the game's program callbacks: the start-up steps around the one Game, its GUI and screen set, the
// fonts, and every frame, input and device event passed on to the screens or the table.
#include "Program.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AccountScreens.h"
#include "Countries.h"
#include "CurlInterface.h"
#include "DavaveMWinMain.h"
#include "DavaveScreens.h"
#include "DesktopCommon.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLanguages.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMiscDate.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "MWin.h"
#include "MainHooks.h"
#include "Platform.h"
#include "ProgramModules.h"
#include "Resolution.h"
#include "Sound.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserScreens.h"
#include "Various.h"

namespace {

// The GUI's font "Main" and the table's text, from one file.
const char kGuiFont[] = "VeraBd.ttf";
const int kTableFontSize = 32;
// The version the shared modules were written for, third in the log's banner.
const float kModulesVersion = 2.0f;
const char kSeparator[] = "------------------------------------------------------";

// The start of a run in the log: the program, the drawing device, now, and the versions.
void LogBanner() {
    EngMiscDateAndTime now;
    EngMiscGetCurrentDateAndTime(&now);
    DebugPlainText("%s", kSeparator);
    DebugPlainText("Program:  %s", MainGetGameName());
    DebugPlainText("Arch:     %s", EngWhichDeviceGetDeviceName(1));
    DebugPlainText("Date:     %d/%02d/%04d %d:%02d", now.date.day, now.date.month, now.date.year, now.hour, now.minute);
    DebugPlainText("Versions: %0.3f, %.3f, %.3f", MainGetGameVersion(), MainGetGameVersion(), kModulesVersion);
    DebugPlainText("%s", kSeparator);
}

}  // namespace

Program::Program() : m_game(nullptr), m_mwin(nullptr), m_screens(nullptr), m_screens_started(0), m_area_pixels{0, 0, 0, 0} {}

Program::~Program() {
    // The file chooser lies on the GUI, which goes first.
    if (m_game) m_game->CloseFileChooser();
    delete m_screens;
    delete m_mwin;
    delete m_game;
    m_font.Destroy();
    m_table_font.Destroy();
}

char Program::InitCB(int, char**) {
    CurlInterface_InitCurl();
    // English at every start; without language files the game runs on with empty texts, as the log says.
    EngLanguagesInit("./Languages", nullptr, 0);
    ProgramSetupModules(this);
    SetMainDeviceType(ENG_DEVICE_TYPE_GL);
    // A declined terms text or a closed dialog ends the start quietly (below 0).
    char result = SetupResolution();
    if (result <= 0) return result;
    // The language chosen on the start screen, while its file is still installed.
    if (EngLanguagesIsSetup() && resolution.language_chosen && resolution.language[0]) {
        EngLanguagesSetCurrentLanguage(resolution.language);
    }
    return SetupGame();
}

// Before any graphics exist: the game hub, the skin, the font "Main" (created with the device) and the metrics;
// then the screens, which start once the window stands.
char Program::SetupGame() {
    m_game = new (std::nothrow) Game("Davave", this);
    m_mwin = m_game ? new (std::nothrow) MWin(m_game) : nullptr;
    if (!m_mwin) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    m_game->InitVars();
    m_game->SetSavesDisplaySettings(1);
    DavaveMWinSetupTexturesAndTexButs(m_mwin);
    m_mwin->GetFonts()->AddUserFontPointer("Main", &m_font);
    DavaveMWinSetMWinSettings(m_mwin);
    DavaveMWinSetPopupLook(m_mwin);
    VariousSetPopupOkCancel(MWin::PopupOkCancelFor);
    m_screens = new (std::nothrow) DavaveScreens(m_mwin);
    if (!m_screens || !m_screens->SetupAllScreens()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set up the screens");
        return 0;
    }
    m_game->SetGui(m_mwin, m_screens);
    return m_mwin->Startup();
}

char Program::CreateFonts() {
    if (!m_font.IsCreated() && !DavaveMWinCreateFontApart(0, kGuiFont, &m_font)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Program::CreateFontApart() failed");
        return 0;
    }
    if (!m_table_font.IsCreated() && !m_table_font.CreateFromFontFile(kGuiFont, 0, 0, kTableFontSize, 32, 255, nullptr,
                                                                      0, 1, 1, 0, 0, 0, 0, 0, 0, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create the table's font");
        return 0;
    }
    return 1;
}

// The display settings before the window: the start-up dialog when there is no usable record, when the record
// asks for it or when it was written by another version; then the record is saved asking for the dialog, so
// that a run ending before a later save shows the dialog at the next start.
char Program::SetupResolution() {
    LogBanner();
    resolution.show_dialog = 1;
    char loaded = ResolutionLoadSettings();
    if (!loaded || resolution.show_dialog || resolution.program_version != MainGetGameVersion()) {
        char result = ResolutionDoDialog();
        if (result <= 0) {
            return result;
        }
    }
    EngUInt8 ask = resolution.show_dialog;
    resolution.show_dialog = 1;
    ResolutionUpdateSettingsFromCurrent();
    ResolutionSaveSettings();
    resolution.show_dialog = ask;
    return 1;
}

char Program::PreCreateWindowCB(EngCreateWindowParms*) {
    return m_game ? m_game->PreCreateWindow() : 1;
}

char Program::PreDeviceInitCB() {
    SoundInit();
    return m_game ? m_game->Pre3dInit() : 1;
}

char Program::PostDeviceInitCB() {
    CommonAddResolutionToLogfile(-1);
    DebugInfo("Main window and graphics device are ready.");
    // The window keeps its smallest size through every later change of display mode.
    ResolutionRestrictWindowToMinimum();
    if (m_game && !m_game->Post3dInit()) return 0;
    // The game starts on the player screens.
    if (m_screens && !m_screens_started) {
        m_screens_started = 1;
        m_screens->StartScreen(USER_SCREEN_START, -1);
    }
    return 1;
}

char Program::CreateGraphicsObjectsCB() {
    // A missing flag atlas, icon sheet or corner mark is logged; the game goes on without them.
    CountryCreateGraphics();
    // The lobby's lists show each player's platform by its icon.
    PlatformCreateGraphics();
    CommonCreateMacWindowCornerTex();
    if (!CreateFonts()) return 0;
    if (m_mwin) m_mwin->CreateGraphicsObjects();
    if (m_screens_started) {
        UsersControlCreateGraphics();
        if (m_screens && m_screens->GetAccountScreens()) m_screens->GetAccountScreens()->CreateGraphics();
        if (m_mwin && m_mwin->AreScreensOn()) m_mwin->ReloadCurrentScreen();
    }
    return m_game ? m_game->CreateGraphics() : 1;
}

void Program::DestroyGraphicsObjectsCB() {
    if (m_game) m_game->DeleteGraphics();
    if (m_screens) m_screens->DestroyGraphics();
    UsersControlDestroyGraphics();
    if (m_screens && m_screens->GetAccountScreens()) m_screens->GetAccountScreens()->DestroyGraphics();
    if (m_mwin) m_mwin->DestroyGraphicsObjects();
    m_font.Destroy();
    m_table_font.Destroy();
    CommonDestroyMacWindowCornerTex();
    CountryDestroyGraphics();
    PlatformDestroyGraphics();
}

char Program::TableShown() const {
    if (!m_game) return 0;
    const int mode = m_game->GetMode();
    return mode == GAME_MODE_TABLE || mode == GAME_MODE_DECKS;
}

char Program::MenusBusy() {
    char busy = m_mwin->TakeChange();
    // Network play shows what its thread learns: the lobby's box, the chat, the players.
    if (m_game && m_game->GetMp()) busy = 1;
    return busy;
}

char Program::TickCB() {
    if (!eng_main_device) return 0;
    // While the lobby sleeps only its slow tick runs (inside the game's).
    if (m_game && m_game->MpIsAsleep()) {
        m_game->Tick();
        return 1;
    }
    if (m_game) m_game->StepUserGraphics();
    if (m_mwin) m_mwin->Tick2();
    if (m_screens && m_screens->AreScreensOn()) m_screens->Tick();
    if (eng_main_window && m_game) m_game->Tick();
    // The table under screens is held: they sleep as the menus do.
    if (m_game && m_screens && m_screens->AreScreensOn()) m_game->SleepIfMenuIdle();
    return 1;
}

void Program::RenderCB() {
    if (m_game && m_game->MpIsAsleep()) {
        SkipThisFramesSwap();
        return;
    }
    const int cursor = m_mwin ? m_mwin->GetTextCursorLook() : -1;
    char due = GAME_FRAME_FULL;
    if (TableShown()) {
        // A popup or a screen over the table is drawn while it changes; a still table under a still GUI keeps its
        // last frame.
        const char popup = m_mwin && m_mwin->PopupIsOn();
        const char screens = m_mwin && m_screens && m_screens->AreScreensOn();
        if (popup || screens) m_game->NoteGuiOverTable(MenusBusy(), m_mwin->TakeOnceChange());
        due = m_game->FrameDue();
        if (due == GAME_FRAME_AREA && !LimitToFrameArea()) due = GAME_FRAME_FULL;
        if (!DrawWholeFrame(due, cursor)) return;
        m_game->Render();
        if (screens) {
            RenderScreens();
        } else {
            // At the table network play (the chat, the overlay, the lobby) lies under a popup.
            m_game->MpRender();
            if (popup) m_mwin->RenderPopups();
        }
        m_game->RenderAwards();
    } else if (m_mwin && m_screens && m_screens->AreScreensOn()) {
        // A still menu keeps its last frame until something changes or the background has drifted.
        if (m_game) due = m_game->MenuFrameDue(MenusBusy(), m_mwin->TakeOnceChange());
        if (!DrawWholeFrame(due, cursor)) return;
        EngProgram::RenderCB();
        RenderScreens();
        if (m_game) m_game->RenderAwards();
    } else if (m_game) {
        due = m_game->FrameDue();
        m_game->Render();
        m_game->MpRender();
        if (m_mwin) m_mwin->RenderPopups();
        m_game->RenderAwards();
    } else {
        EngProgram::RenderCB();
    }
    // The award notices are over everything, only the window's corner mark over them.
    CommonRenderMacWindowCorner();
    if (due == GAME_FRAME_AREA) {
        ShowArea();
        // The frame outside the area was not drawn: no look of it is kept.
        m_game->ForgetKeptLooks(0);
        return;
    }
    if (m_game) m_game->KeepLook(cursor, due == GAME_FRAME_ONCE);
}

char Program::LimitToFrameArea() {
    EngDevice* device = eng_main_device;
    if (!device || !device->CanPresentArea()) return 0;
    const _Dimension* area = m_game->GetFrameArea();
    const int width = eng_main_window_width, height = eng_main_window_height;
    // Whole pixels that hold the area.
    const int x0 = std::max(0, (int)std::floor(area->x * (float)width / 640.0f));
    const int y0 = std::max(0, (int)std::floor(area->y * (float)height / 480.0f));
    const int x1 = std::min(width, (int)std::ceil((area->x + area->width) * (float)width / 640.0f));
    const int y1 = std::min(height, (int)std::ceil((area->y + area->height) * (float)height / 480.0f));
    if (x1 <= x0 || y1 <= y0) return 0;
    m_area_pixels[0] = x0;
    m_area_pixels[1] = y0;
    m_area_pixels[2] = x1 - x0;
    m_area_pixels[3] = y1 - y0;
    device->LimitDrawingToArea(x0, y0, x1 - x0, y1 - y0);
    return 1;
}

void Program::ShowArea() {
    EngDevice* device = eng_main_device;
    SkipThisFramesSwap();
    if (!device) return;
    if (!device->PresentArea(m_area_pixels[0], m_area_pixels[1], m_area_pixels[2], m_area_pixels[3])) {
        // Shown nowhere after all: the next frame is drawn whole.
        m_game->RedrawNeeded();
    }
    device->EndDrawingLimit();
}

// The screens' stages around the GUI; over it a popup, or network play while no popup is up.
void Program::RenderScreens() {
    m_screens->Render(MWIN_RENDER_BEFORE_GUI);
    m_mwin->RenderMain();
    m_screens->Render(MWIN_RENDER_BEFORE_POPUP);
    if (m_mwin->PopupIsOn()) {
        m_mwin->RenderPopups();
    } else if (m_game) {
        m_game->MpRender();
    }
    m_screens->Render(MWIN_RENDER_AFTER_ALL);
}

char Program::DrawWholeFrame(char due, int cursor) {
    if (due == GAME_FRAME_STILL) {
        SkipThisFramesSwap();
        return 0;
    }
    if (due != GAME_FRAME_ONCE || !m_game || !m_mwin) return 1;
    // Only the text cursor blinked: its kept look is drawn, and shown within its area alone where the platform can.
    _Dimension area;
    char presented = 0;
    const char have_area = m_mwin->GetTextCursorArea(&area);
    if (!m_game->DrawKeptLook(cursor, have_area ? &area : nullptr, &presented)) return 1;
    if (presented) SkipThisFramesSwap();
    return 0;
}

char Program::InputCB(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) {
    // Network play sees every input first (its chat); then a popup takes every input; the screens take it while
    // they are shown (over the table too), the table otherwise.
    if (m_game && m_game->MpIsAsleep()) return 1;
    // Any input wakes a still menu or table at once.
    if (m_game) m_game->RedrawNeeded();
    // A press an earlier input left for the next tick (Back, a popup's OK, Escape) runs before another input is
    // taken: that input meets the screen the press led to, and is not dropped by the GUI's full one-message queue.
    if (m_mwin && type != ENG_INPUT_MOUSE_MOVE && m_mwin->GetQueueCount() > 0) m_mwin->Tick2();
    if (m_game && m_game->MpProcessInput(type, parm1, parm2)) return 1;
    if (m_mwin && (m_mwin->PopupIsOn() || m_mwin->AreScreensOn())) {
        if (m_mwin->ProcessInput(type, parm1, parm2)) return 1;
        // A key no screen took: Escape on the main menu offers to leave.
        return type == ENG_INPUT_KEY_DOWN && m_game && m_game->KeyDown(parm1);
    }
    return m_game ? m_game->InputCB(type, parm1, parm2) : 0;
}

void Program::OrientationChangedCB(EngOrientation) {}

void Program::ComputerSleepingCB(char sleeping) {
    if (m_game) m_game->ComputerSleepingCB(sleeping);
}

void Program::WindowActivatedCB(char) {}

void Program::WindowWasMinimized(char minimised) {
    if (m_game) m_game->WindowWasMinimized(minimised);
}

void Program::WindowResizedCB() {
    if (m_game) m_game->WindowResizedCB();
}

void Program::PreDeviceExitCB() {
    if (m_game) m_game->Pre3dExit();
}

void Program::ExitCB() {
    // A loaded player is saved as the game ends, which also names it the last player again.
    if (m_game && m_game->GetUser() && m_game->GetUser()->IsLoaded()) m_game->UserIsBeingUnloaded();
    VariousSetPopupOkCancel(nullptr);
    // The file chooser lies on the GUI: it lets go of its controls before the screens take the collections down.
    if (m_game) m_game->CloseFileChooser();
    // Network play ends while its screens and chat still exist: they let go of the control first.
    if (m_game) m_game->MpDestroyAll();
    if (m_screens) m_screens->End(0);
    SplashExit();
    // The game's sounds go before the sound system.
    if (m_game) m_game->Post3dExit();
    delete m_screens;
    m_screens = nullptr;
    delete m_mwin;
    m_mwin = nullptr;
    delete m_game;
    m_game = nullptr;
    CurlInterface_ExitCurl();
    SoundExit();
    EngLanguagesExit();
}
