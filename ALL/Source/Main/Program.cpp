// Program.cpp: the game's program callbacks.
#include "Program.h"

#include <new>

#include "Countries.h"
#include "DavaveMWinMain.h"
#include "DavaveScreens.h"
#include "Game.h"
#include "MWin.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserScreens.h"
#include "Various.h"
#include "CurlInterface.h"
#include "DesktopCommon.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "MainHooks.h"
#include "ProgramModules.h"
#include "Resolution.h"

namespace {

const char kGuiFont[] = "VeraBd.ttf";

}  // namespace

Program::Program() : m_game(nullptr), m_mwin(nullptr), m_screens(nullptr), m_screens_started(0) {}

Program::~Program() {
    delete m_screens;
    delete m_mwin;
    delete m_game;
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
    return SetupGame();
}

// Before any graphics exist: the skin, the font "Main" (created with the device) and the metrics; then the
// screens, which start once the window stands.
char Program::SetupGame() {
    m_game = new (std::nothrow) Game("Davave");
    m_mwin = m_game ? new (std::nothrow) MWin(m_game) : nullptr;
    if (!m_mwin) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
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

char Program::CreateFont() {
    if (m_font.IsCreated()) return 1;
    if (!DavaveMWinCreateFontApart(0, kGuiFont, &m_font)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Program::CreateFontApart() failed");
        return 0;
    }
    return 1;
}

// The display settings before the window: the start-up dialog when there is no usable record, when the record
// asks for it or when it was written by another version; then the record is saved asking for the dialog, so
// that a run ending before a later save shows the dialog at the next start.
char Program::SetupResolution() {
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
    return 1;
}

char Program::PreDeviceInitCB() {
    return 1;
}

char Program::PostDeviceInitCB() {
    // The window and the drawing device stand; the main loop follows.
    CommonAddResolutionToLogfile(-1);
    // The game starts on the player screens.
    if (m_screens && !m_screens_started) {
        m_screens_started = 1;
        m_screens->StartScreen(USER_SCREEN_START, -1);
    }
    DebugInfo("Main window and graphics device are ready.");
    return 1;
}

char Program::CreateGraphicsObjectsCB() {
    // A missing flag atlas or corner mark is logged; the game goes on without them.
    CountryCreateGraphics();
    CommonCreateMacWindowCornerTex();
    CreateFont();
    if (m_mwin) m_mwin->CreateGraphicsObjects();
    if (m_screens_started) {
        UsersControlCreateGraphics();
        if (m_mwin) m_mwin->ReloadCurrentScreen();
    }
    return 1;
}

void Program::DestroyGraphicsObjectsCB() {
    UsersControlDestroyGraphics();
    if (m_mwin) m_mwin->DestroyGraphicsObjects();
    m_font.Destroy();
    CommonDestroyMacWindowCornerTex();
    CountryDestroyGraphics();
}

char Program::TickCB() {
    if (!eng_main_device) return 0;
    if (m_mwin) m_mwin->Tick2();
    if (m_screens) m_screens->Tick();
    return 1;
}

void Program::RenderCB() {
    EngProgram::RenderCB();
    if (m_mwin && m_screens) {
        m_screens->Render(MWIN_RENDER_BEFORE_GUI);
        m_mwin->RenderMain();
        m_screens->Render(MWIN_RENDER_BEFORE_POPUP);
        m_mwin->RenderPopups();
        m_screens->Render(MWIN_RENDER_AFTER_ALL);
    }
    CommonRenderMacWindowCorner();
}

char Program::InputCB(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) {
    return m_mwin ? m_mwin->ProcessInput(type, parm1, parm2) : 0;
}

void Program::OrientationChangedCB(EngOrientation) {}

void Program::ComputerSleepingCB(char) {}

void Program::WindowActivatedCB(char) {}

void Program::WindowWasMinimized(char) {}

void Program::WindowResizedCB() {}

void Program::PreDeviceExitCB() {}

void Program::ExitCB() {
    // A loaded player is saved as the game ends, which also names it the last player again.
    if (m_game && m_game->GetUser() && m_game->GetUser()->IsLoaded()) m_game->UserIsBeingUnloaded();
    VariousSetPopupOkCancel(nullptr);
    if (m_screens) m_screens->End(0);
    SplashExit();
    CurlInterface_ExitCurl();
    EngLanguagesExit();
}
