// GameFrame.cpp: the hub's frame: the tick and the drawing by mode, the table's idle sleep, and the input events
// routed to the table and its corner buttons.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Cards.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngSystem.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "GameMenu.h"
#include "GameTime.h"
#include "GetFileWin.h"
#include "MWin.h"
#include "Misc.h"
#include "Scores.h"
#include "Sets.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

// The table sleeps this long every tick once nothing has moved for the idle time.
const double kIdleAfter = 1.5;
const double kIdleSleep = 0.02;
// The longest wait of an idle menu between its ticks: what a change no input brings (a notice, the network) waits.
const double kIdleWaitMost = 0.1;
// A still table keeps showing its last frame: it draws again when something changes, and at least this often.
const double kStillRedraw = 10.0;
// An idle menu is drawn when its background has drifted this many pixels where the GUI leaves it open, and at least
// this often.
const double kMenuDriftPixels = 4.0;
const double kMenuStillRedraw = 1.0;
// Frames drawn unchanged before drawing stops: every buffer of the swap chain then holds the same picture.
const int kCleanFramesBeforeStill = 3;

enum { KEY_ESCAPE = 27 };

char Inside(const Dimension* d, float x, float y) {
    return x >= d->x && x < d->x + d->width && y >= d->y && y < d->y + d->height;
}

}  // namespace

char Game::Tick() {
    if (MpTick()) return 1;
    // A file chooser over the screens shows its picture preview as the frames go by.
    if (m_file_win && m_file_win->IsOn()) {
        m_file_win->Tick();
        m_redraw_needed = 1;
    }
    if (m_screens && m_screens->GetOptionsScreens() && m_screens->GetOptionsScreens()->TickChooser()) {
        m_redraw_needed = 1;
    }
    // The award notices fade in and out over the menus and the table alike; they wait while the statistics lie
    // under their corner.
    if (m_awards) {
        const char stats_on = m_mwin && m_mwin->AreScreensOn() && m_mwin->GetCurrentScreen() == STATS_SCREEN_ID;
        m_awards->GetAwards()->SetHeld(stats_on);
        if (m_awards->GetAwards()->Tick()) m_redraw_needed = 1;
    }
    if (m_table_pending) {
        // The player screens are left for the table outside their own input handling.
        m_table_pending = 0;
        if (m_mwin) m_mwin->EndScreens(0);
        if (!ContinueOrStartGameAgainstComputer()) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not start a game.");
        return 1;
    }
    if (m_mode == GAME_MODE_PLAYERS || m_mode == GAME_MODE_NOT_STARTED) {
        return 1;
    }
    if (m_mode == GAME_MODE_TABLE || m_mode == GAME_MODE_DECKS) {
        // A screen over the table (pause, help) holds play until it closes; the table's corners and the lobby's box
        // still see the screens come and go, and the table's last movement ages as it does in play, so that the held
        // table is still under a still screen.
        if (m_mwin && m_mwin->AreScreensOn()) {
            HoldClockForPause(m_mode == GAME_MODE_TABLE && m_mwin->GetCurrentScreen() == PAUSE_SCREEN_ID);
            m_misc->Tick(1);
            AgeMovement();
            return 1;
        }
        HoldClockForPause(0);
        TickScreensOff();
        // The hot keys read the keys held, which the chat's entry line takes as text.
        if (m_mode == GAME_MODE_TABLE && m_menu && !MpIsChatModeOn()) m_menu->HandleAccelerators();
        return 1;
    }
    if (m_menu_bg_ready) {
        m_menu_bg.Tick(1);
    }
    m_misc->Tick(1);
    if (m_mode == GAME_MODE_MENUS && m_menu && !MpIsChatModeOn()) m_menu->HandleAccelerators();
    return 1;
}

// The game clock stands while the pause screen shows, and goes on however that screen is left.
void Game::HoldClockForPause(char paused) {
    if (paused == m_clock_held_by_pause || !m_time) return;
    m_clock_held_by_pause = paused;
    if (paused) {
        m_time->PauseGame();
    } else {
        m_time->ResumeGame();
    }
}

char Game::TickScreensOff() {
    m_misc->Tick(0);
    if (m_mode != GAME_MODE_TABLE) {
        return 1;
    }
    m_time->Tick();
    m_davave->Tick();
    m_davave->GetScores()->InGameTick();
    SleepIfNoMovement();
    return 1;
}

void Game::SleepIfNoMovement() {
    if (m_last_movement == 0) {
        EngMiscCallPlatformSleepFunc(kIdleSleep);
    } else {
        AgeMovement();
    }
}

void Game::AgeMovement() {
    if (m_last_movement != 0 && eng_main_current_time - m_last_movement > kIdleAfter) m_last_movement = 0;
}

char Game::IsMenuIdle() const {
    return m_menu_activity >= 0 && eng_main_current_time - m_menu_activity > kIdleAfter;
}

double Game::MenuIdleInterval() const {
    if (!m_menu_bg_ready) return kMenuStillRedraw;
    const float speed = m_menu_bg.GetFastestMotion(eng_main_window_width / 640.0f, eng_main_window_height / 480.0f);
    if (speed <= 0) return kMenuStillRedraw;
    // The drift shows only where the GUI leaves the background open: a screen that covers most of it draws the
    // drift that much less often.
    const float open = m_mwin ? m_mwin->GetUncoveredShare() : 1.0f;
    if (open <= 0) return kMenuStillRedraw;
    return std::fmax(1.0 / 60.0, std::fmin(kMenuStillRedraw, kMenuDriftPixels / (speed * open)));
}

char Game::MenuFrameDue(char busy, char once) {
    const double now = eng_main_current_time;
    if (busy || m_redraw_needed || m_menu_activity < 0 || now < m_menu_activity) m_menu_activity = now;
    m_redraw_needed = 0;
    const char idle = IsMenuIdle() && now >= m_last_draw_time && now - m_last_draw_time < MenuIdleInterval();
    if (idle && !once) return GAME_FRAME_STILL;
    m_last_draw_time = now;
    m_user_graphics_menu_drawn = 1;
    return idle ? GAME_FRAME_ONCE : GAME_FRAME_FULL;
}

void Game::NoteGuiOverTable(char busy, char once) {
    const double now = eng_main_current_time;
    if (busy || m_redraw_needed || m_menu_activity < 0 || now < m_menu_activity) m_menu_activity = now;
    if (!IsMenuIdle()) {
        m_redraw_needed = 1;
    } else if (once) {
        m_frame_once = 1;
    }
}

void Game::SleepIfMenuIdle() {
    // A change seen by this tick (a notice fading, the file chooser) is drawn at once, without the sleep; so is a
    // table moving under a screen.
    const char over_table = m_mode == GAME_MODE_TABLE || m_mode == GAME_MODE_DECKS;
    if (!IsMenuIdle() || m_redraw_needed || (over_table && m_last_movement != 0)) return;
    // Input ends the wait at once, so an idle menu waits up to its next drift frame; a text cursor's blink is seen
    // at the old rate.
    double wait = kIdleSleep;
    if (!over_table && m_mwin && m_mwin->GetTextCursorLook() < 0) {
        const double due = m_last_draw_time + MenuIdleInterval() - eng_main_current_time;
        wait = std::fmax(kIdleSleep, std::fmin(kIdleWaitMost, due));
    }
    EngMiscWaitForInput(wait);
}

void Game::RenderMenuBg() {
    EngDevice* device = eng_main_device;
    device->SetClearColour(0, 0, 0);
    device->ClearScreenAndDepthBuffers();
    if (!m_menu_bg_ready) {
        return;
    }
    const char entered = device->PrepareFor2DIfNeeded(1);
    m_menu_bg.Draw();
    if (entered) device->RestoreAfter2D();
}

void Game::RenderGame() {
    EngDevice* device = eng_main_device;
    SetClearColour(0);
    device->ClearScreenAndDepthBuffers();
    device->TurnOffDepthBuffer();
    // A board with a background picture shows it over the whole screen behind the table.
    if (m_sets && m_sets->HasBackgroundPicture()) {
        const char entered = device->PrepareFor2DIfNeeded(1);
        m_sets->GetBackgroundTexture()->DrawWithColour(1, 1, 1, 1);
        if (entered) device->RestoreAfter2D();
    }
    m_misc->RenderPreCards();
    m_cards->PrepareToRender();
    m_davave->RenderCards();
    m_cards->RestoreAfterRendering();
    m_misc->RenderPostCards();
    m_misc->RenderScoreAndTime();
    m_davave->Render();
    m_davave->GetScores()->InGameRender();
    m_davave->RenderStatusText();
}

char Game::FrameDue() {
    const double now = eng_main_current_time;
    const char table = m_mode == GAME_MODE_TABLE || m_mode == GAME_MODE_DECKS;
    const char still = table && m_last_movement == 0 && !m_redraw_needed &&
                       m_clean_frames >= kCleanFramesBeforeStill && now - m_last_draw_time < kStillRedraw &&
                       now >= m_last_draw_time;
    if (still) {
        // A one-frame change (a text cursor's blink over the table) is drawn once and leaves the table still.
        if (m_frame_once) {
            m_frame_once = 0;
            m_last_draw_time = now;
            return GAME_FRAME_ONCE;
        }
        // A corner's text that changed is drawn within its own area.
        if (m_frame_area_due) {
            m_frame_area_due = 0;
            return GAME_FRAME_AREA;
        }
        return GAME_FRAME_STILL;
    }
    m_clean_frames = m_redraw_needed ? 0 : m_clean_frames + 1;
    m_frame_once = 0;
    m_frame_area_due = 0;
    m_redraw_needed = 0;
    m_last_draw_time = now;
    return GAME_FRAME_FULL;
}

void Game::RedrawAreaNeeded(const _Dimension* area) {
    if (!area || area->width <= 0 || area->height <= 0) return;
    if (!m_frame_area_due) {
        m_frame_area = *area;
        m_frame_area_due = 1;
        return;
    }
    // Two changes wait: the area that holds both.
    const float x1 = std::fmax(m_frame_area.x + m_frame_area.width, area->x + area->width);
    const float y1 = std::fmax(m_frame_area.y + m_frame_area.height, area->y + area->height);
    m_frame_area.x = std::fmin(m_frame_area.x, area->x);
    m_frame_area.y = std::fmin(m_frame_area.y, area->y);
    m_frame_area.width = x1 - m_frame_area.x;
    m_frame_area.height = y1 - m_frame_area.y;
}

void Game::Render() {
    EngDevice* device = eng_main_device;
    if (!device || !device->BeginRendering()) {
        return;
    }
    if (m_mode == GAME_MODE_TABLE || m_mode == GAME_MODE_DECKS) {
        RenderGame();
    } else {
        RenderMenuBg();
    }
    device->EndRendering();
}

char Game::DrawKeptLook(int look, const _Dimension* area, char* presented) {
    EngDevice* device = eng_main_device;
    *presented = 0;
    if (look < 0 || look > 1 || !m_kept_look_ok[look] || !device) return 0;
    EngTexture* kept = &m_kept_look[look];
    const int width = eng_main_window_width, height = eng_main_window_height;
    if (kept->GetWidth() < width || kept->GetHeight() < height) return 0;
    // The area on whole pixels, so that each pixel takes its own texel.
    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    const char part = area && device->CanPresentArea();
    if (part) {
        x0 = std::max(0, (int)std::floor(area->x * (float)width / 640.0f));
        y0 = std::max(0, (int)std::floor(area->y * (float)height / 480.0f));
        x1 = std::min(width, (int)std::ceil((area->x + area->width) * (float)width / 640.0f));
        y1 = std::min(height, (int)std::ceil((area->y + area->height) * (float)height / 480.0f));
        if (x1 <= x0 || y1 <= y0) return 0;
    }
    if (!device->BeginRendering()) return 0;
    const char entered = device->PrepareFor2DIfNeeded(1);
    device->DisableBlending();
    // The kept frame's row 0 is the window's bottom row.
    const float tw = (float)kept->GetWidth(), th = (float)kept->GetHeight();
    kept->SetTextureCoordinates((float)x0 / tw, (float)(height - y0) / th, (float)x1 / tw, (float)(height - y1) / th);
    kept->PositionRatioed((float)x0 * 640.0f / (float)width, (float)y0 * 480.0f / (float)height,
                          (float)(x1 - x0) * 640.0f / (float)width, (float)(y1 - y0) * 480.0f / (float)height);
    kept->DrawWithColour(1, 1, 1, 1);
    if (entered) device->RestoreAfter2D();
    device->EndRendering();
    if (!part) return 1;
    // Only the area is shown; where that fails after all, the whole kept frame is drawn for the swap.
    *presented = device->PresentArea(x0, y0, x1 - x0, y1 - y0);
    return *presented ? 1 : DrawKeptLook(look, nullptr, presented);
}

void Game::KeepLook(int look, char once_only) {
    if (look < 0 || look > 1) {
        // No text is edited: the looks are let go.
        if (m_kept_look_ok[0] || m_kept_look_ok[1]) ForgetKeptLooks(1);
        return;
    }
    // Any other change makes the other look out of date.
    if (!once_only) m_kept_look_ok[1 - look] = 0;
    m_kept_look_ok[look] = m_kept_look[look].CopyFromFrame();
}

void Game::ForgetKeptLooks(char release) {
    m_kept_look_ok[0] = m_kept_look_ok[1] = 0;
    if (!release) return;
    m_kept_look[0].Destroy();
    m_kept_look[1].Destroy();
}

void Game::RenderAwards() {
    if (!m_awards) return;
    m_awards->UpdateNoticeLayout();
    m_awards->GetAwards()->Render();
}

char Game::InputCB(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) {
    if (!eng_main_window) {
        return 0;
    }
    // A moved mouse may light a button or lift a card without counting as movement: the frame is drawn again.
    m_redraw_needed = 1;
    switch (type) {
        case ENG_INPUT_MOUSE_MOVE:
            MoveMouse(parm1, parm2);
            return 0;
        case ENG_INPUT_MOUSE_BUTTON:
            return MouseButtonPressed(parm1, (char)parm2);
        case ENG_INPUT_KEY_DOWN:
            return KeyDown(parm1);
        default:
            return 0;
    }
}

char Game::MoveMouse(int x, int y) {
    m_mouse = {x, y};
    m_mouse_ratioed = {x * 640.0f / (float)eng_main_window_width, y * 480.0f / (float)eng_main_window_height};
    if (m_mode != GAME_MODE_TABLE) {
        return 0;
    }
    m_davave->MoveMouse(x, y);
    const float rx = m_mouse_ratioed.x, ry = m_mouse_ratioed.y;
    if (GetUserOptions()->auto_hide_corner_buttons) {
        const char corner = (rx < 85 || rx > 555) && (ry < 35 || ry >= 445);
        if (corner) {
            m_misc->TurnOnMenuButton(0);
        } else {
            m_misc->TurnOffMenuButton(0);
        }
    }
    ScoresClass* scores = m_davave->GetScores();
    if (Inside(m_misc->GetScoresBox(), rx, ry)) {
        if (!scores->InGameAreShown()) scores->InGameShow();
    } else if (scores->InGameAreShown()) {
        scores->InGameHide();
    }
    m_misc->MouseMoved(rx, ry);
    return 0;
}

char Game::MouseButtonPressed(int button, char pressed) {
    if (m_mode != GAME_MODE_TABLE || !eng_main_window) {
        return 0;
    }
    const float rx = m_mouse_ratioed.x, ry = m_mouse_ratioed.y;
    if (m_misc->IsMenuButtonOn()) {
        if (Inside(m_misc->GetMenuBox(), rx, ry)) {
            if (!pressed && m_menu) m_menu->ReturnToMainMenu();
            return 1;
        }
        if (Inside(m_misc->GetScoresBox(), rx, ry)) {
            if (!pressed) m_davave->GetScores()->ToggeleInGameScoresShownAlways(-1);
            return 1;
        }
    }
    m_davave->MouseButtonPressed(button, pressed);
    return 0;
}

// Escape on the main menu offers to leave: in a window only Exit, in full screen Exit or a window instead.
void Game::EscapeOnMainMenu() {
    const char* exit = EngLanguagesGetString("Main_ExitOrWindowedButtons", 0);
    if (eng_main_window_windowed) {
        m_mwin->PopupChangeButtonTextsForNextPopup(exit, nullptr);
        m_mwin->PopupOkCancel(nullptr, EngLanguagesGetString("Main_ExitMsg"), AfterEscapePressedWindowedCB, this);
        return;
    }
    m_mwin->PopupMakeButtonsWide();
    m_mwin->PopupChangeButtonTextsForNextPopup(exit, EngLanguagesGetString("Main_ExitOrWindowedButtons", 1), nullptr);
    m_mwin->PopupYesNoCancel(nullptr, EngLanguagesGetString("Main_ExitOrWindowedMsg"), AfterEscapePressedFullscreenCB,
                             this);
    m_mwin->PopupRestoreButtonWidths();
}

void Game::AfterEscapePressedWindowedCB(MWin*, char result, void*) {
    if (result == 1) EngMiscCloseProgram();
}

void Game::AfterEscapePressedFullscreenCB(MWin*, char result, void*) {
    if (result == 1) {
        EngMiscCloseProgram();
    } else if (result == 2 && eng_main_window) {
        eng_main_window->ToggleFullscreenMode();
    }
}

char Game::KeyDown(int key) {
    const char screens = m_mwin && m_mwin->AreScreensOn();
    if (key == KEY_ESCAPE && screens && !m_mwin->PopupIsOn() && m_mwin->GetCurrentScreen() == USER_SCREEN_MAIN_MENU) {
        EscapeOnMainMenu();
        return 1;
    }
    // A screen over the table keeps its keys.
    if (screens) return 0;
    // Escape leaves the table, as the hot keys do; with Command held it is not a hot key.
    if (key == KEY_ESCAPE && m_mode == GAME_MODE_TABLE && m_menu && eng_key_down[ENG_KEY_COMMAND] < 2) {
        eng_key_down[KEY_ESCAPE] = 0;
        m_menu->ReturnToMainMenu();
        return 1;
    }
    return m_davave->KeyDown(key);
}
