// EngWindow.cpp: the main window's creation and destruction, its device life cycle, window variables and the program link.
#include "EngWindow.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "EngWindowGlobals.h"
#include "EngWindowLink.h"

// Runs the life of the main window and its graphics device, calling the program's callbacks around
// each stage. Create() makes the platform window and publishes it in eng_main_window,
// CreateGraphicsDevice() adds the device and the program's graphics objects, and Destroy() takes
// the device down before the window. GetWindowEvents() is the regular tick, which carries out a
// pending device or resolution change before reading events. UpdateWindowVariables() keeps the
// global size and ratios that the cursor conversions use. The functions at the end form the table
// through which the engine core reaches all this.
EngWindow::EngWindow(EngProgram* program, const char* title)
    : m_program(program),
      m_title(),
      m_active(1),
      m_recreating_device(0),
      m_recreate_on_next_tick(0),
      m_changing_mode(0),
      m_toggle_targets{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      m_cursor_visible(1),
      m_shown(0),
      m_appear_pending(0),
      m_shown_time(0),
      m_double_click_messages(0),
      m_restrict_resizing(0),
      m_restrict_limits(),
      m_pending_change(),
      m_change_pending(0),
      m_after_change_cb(nullptr),
      m_after_change_context(nullptr),
      m_device(nullptr),
      m_minimised(0),
      m_parms() {
    // The platform fields first: SetTitle reads them.
    OnCreate_LINUX();
    SetTitle(title);
    // The key table is global, so constructing a window clears the key state for the whole
    // program.
    memset(eng_key_down, 0, sizeof(eng_key_down));
}

EngWindow::~EngWindow() {
    Destroy();
}

void EngWindow::SetTitle(const char* title) {
    // A null title is stored as an empty one. The text is kept even before the platform side is
    // ready; only the visible update is skipped.
    EngSafeStrcpy(m_title, title ? title : "", sizeof(m_title));
    if (m_platform_ready) UpdateTitle_LINUX();
}

char EngWindow::Create(EngCreateWindowParms* parms) {
    if (!m_program || !parms) {
        return 0;
    }
    // A positive answer goes on, 0 is a failure and is logged, and a negative answer stops quietly
    // and is handed back to the caller as it is.
    char rc = m_program->PreCreateWindowCB(parms);
    if (rc == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "PreCreateWindowCB() failed");
    }
    if (rc <= 0) {
        return rc;
    }
    if (!Create_LINUX(parms)) {
        return 0;
    }
    // While the window still waits to appear, its shown time stays 0 and is stamped later by
    // Show() or AppearWithFrame().
    m_shown = m_appear_pending ? 0 : 1;
    if (m_shown) m_shown_time = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    // These lines run only once the platform window exists, so a failed creation does not publish
    // this window. The copy is taken after PreCreateWindowCB(), which was given the same structure
    // and may have changed it.
    m_parms = *parms;
    eng_main_window_aa = parms->anti_aliasing;
    eng_main_window_ms_type = parms->multisample_type;
    eng_main_window_ms_quality = parms->multisample_quality;
    eng_main_window = this;
    m_double_click_messages = parms->double_click_messages;
    return 1;
}

void EngWindow::Destroy() {
    // The device goes first, while the platform window it was created for still exists.
    DestroyGraphicsDevice();
    OnDestroy_LINUX();
    // Another window may have become the main one since, and its pointer must survive this.
    if (eng_main_window == this) {
        eng_main_window = nullptr;
    }
}

char EngWindow::CreateGraphicsDevice() {
    if (!m_program) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // During a mode change the init callbacks are skipped here and the exit callbacks in
    // DestroyGraphicsDevice(), so the program does not see the change as a new start.
    if (!m_changing_mode) {
        char rc = m_program->PreDeviceInitCB();
        if (rc == 0) DebugErrorAlt(__PRETTY_FUNCTION__, "PreDeviceInitCB() failed");
        if (rc <= 0) return 0;
    }
    // A device object left from an earlier failed attempt is used again, since the failure paths
    // below do not delete it.
    if (!m_device) {
        m_device = new (std::nothrow) EngDevice(this);
        if (!m_device) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return 0;
        }
    }
    if (!DoCreateGraphicsDevice(1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "DoCreateGraphicsDevice() failed");
        return 0;
    }
    if (m_changing_mode) {
        return 1;
    }
    char rc = m_program->PostDeviceInitCB();
    if (rc == 0) DebugErrorAlt(__PRETTY_FUNCTION__, "PostDeviceInitCB() failed");
    // Any answer of 0 or less becomes 0, but the device and graphics objects made above stay in
    // place until they are destroyed separately.
    return rc > 0 ? 1 : 0;
}

// With create_device 0 only the program's graphics objects are built, on a device that is already
// there.
char EngWindow::DoCreateGraphicsDevice(char create_device) {
    if (!m_device) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No device");
        return 0;
    }
    if (create_device) {
        // An existing device counts as success and returns before the callbacks, so the graphics
        // objects are not created twice.
        if (m_device->IsCreated()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Device already created");
            return 1;
        }
        if (!m_device->Create(eng_main_window_windowed, eng_main_window_width, eng_main_window_height,
                              eng_main_window_bitdepth, eng_main_window_frequency)) {
            return 0;
        }
    } else if (!eng_main_device) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No device.");
        return 0;
    }
    if (!m_program) return 0;
    char rc = m_program->PreCreateGraphicsObjectsCB();
    if (rc == 0) DebugErrorAlt(__PRETTY_FUNCTION__, "PreCreateGraphicsObjectsCB() failed");
    if (rc <= 0) return 0;
    // Only 0 stops here; the callbacks before and after it also stop on a negative answer, without
    // logging it.
    if (m_program->CreateGraphicsObjectsCB() == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CreateGraphicsObjectsCB() failed");
        return 0;
    }
    rc = m_program->PostCreateGraphicsObjectsCB();
    if (rc == 0) DebugErrorAlt(__PRETTY_FUNCTION__, "PostCreateGraphicsObjectsCB() failed");
    if (rc <= 0) return 0;
    if (create_device) m_program->DeviceJustBeenCreated();
    return 1;
}

void EngWindow::DoDestroyGraphicsDevice(char destroy_device) {
    if (!m_program) return;
    if (!m_device) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No device");
        return;
    }
    // The device and the program are told first, then the graphics objects are released while the
    // device still exists. These notices go out even when destroy_device is 0.
    m_device->GoingToBeDestroyed();
    m_program->DeviceAboutToBeDestroyed();
    m_program->PreDestroyGraphicsDeviceCB();
    m_program->DestroyGraphicsObjectsCB();
    if (destroy_device) {
        m_device->Destroy();
    }
    // With destroy_device set the device is already gone at this point, so this callback must not
    // rely on it.
    m_program->PostDestroyGraphicsObjectsCB();
}

void EngWindow::DestroyGraphicsDevice() {
    // A second call finds m_device null and does nothing, which lets the destructor repeat an
    // explicit Destroy().
    if (!m_program || !m_device) return;
    if (!m_changing_mode) m_program->PreDeviceExitCB();
    DoDestroyGraphicsDevice(1);
    delete m_device;
    m_device = nullptr;
    if (!m_changing_mode) m_program->PostDeviceExitCB();
}

void EngWindow::UpdateWindowVariables(char windowed, int width, int height, int bit_depth, int refresh_rate) {
    // A value outside its range means "keep the current one", so callers can change a single
    // setting and pass -1 for the rest.
    if (windowed == 0 || windowed == 1) eng_main_window_windowed = windowed;
    if (width > 0) eng_main_window_width = width;
    if (height > 0) eng_main_window_height = height;
    if (bit_depth > 0) eng_main_window_bitdepth = bit_depth;
    if (refresh_rate > 0) eng_main_window_frequency = refresh_rate;
    // The sizes are held at 1 or more because both are divisors below.
    if (eng_main_window_width < 1) eng_main_window_width = 1;
    if (eng_main_window_height < 1) eng_main_window_height = 1;

    float w = (float)eng_main_window_width;
    float h = (float)eng_main_window_height;
    // Scales between the 640x480 virtual screen and real pixels: at 1280x720 the ratios are 2 and
    // 1.5, and the inverses 0.5 and about 0.667.
    eng_main_window_x_ratio = w / 640.0f;
    eng_main_window_y_ratio = h / 480.0f;
    eng_main_window_x_ratio_inv = 640.0f / w;
    eng_main_window_y_ratio_inv = 480.0f / h;
    eng_main_window_width_over_height = w / h;
    eng_main_window_height_over_width = h / w;
    eng_main_window_portraited = w < h ? 1 : 0;
    // The share of the width that a 4:3 picture of full height takes up: 0.75 at 1280x720 and 1 at
    // 800x600. Narrower windows are capped at 1.
    eng_main_window_x_widescreen_ratio = h / w * (4.0f / 3.0f);
    if (eng_main_window_x_widescreen_ratio > 1.0f) eng_main_window_x_widescreen_ratio = 1.0f;

    // A square window counts as landscape, in step with the portrait flag above, which needs the
    // width to be strictly smaller.
    EngMainSetOrientation(w >= h ? ENG_ORIENTATION_LANDSCAPE_LEFT : ENG_ORIENTATION_PORTRAIT);

    // Width over height, capped at 1, so it drops below 1 only in portrait: 720x1280 gives 0.5625.
    eng_main_window_y_narrowscreen_ratio = w / h;
    if (eng_main_window_y_narrowscreen_ratio > 1.0f) eng_main_window_y_narrowscreen_ratio = 1.0f;
    eng_main_window_y_narrowscreen_ratio_actual = eng_main_window_y_narrowscreen_ratio;

    // Comes last so that the size globals are already up to date, and is skipped while there is no
    // device.
    if (m_device) m_device->SetFullViewportSize();
}

void EngWindow::UpdateWindowVariables() {
    // Cast to char, 255 is neither 0 nor 1, so the windowed flag is kept like the four sizes; only
    // the derived values are worked out again.
    UpdateWindowVariables((char)255, -1, -1, -1, -1);
}

char EngWindow::GetWindowEvents() {
    // Recreating the device goes first; a resolution change pending at the same time waits for the
    // next call. Each flag is cleared before its work starts, so a request made during that work
    // is not lost.
    if (m_recreate_on_next_tick) {
        m_recreate_on_next_tick = 0;
        DoRecreateDevice(eng_main_device_type);
    } else if (m_change_pending) {
        m_change_pending = 0;
        DoChangeResolution();
        // The callback is copied and cleared before it is called, so it runs once and can register
        // a new one for a further change without having it wiped afterwards.
        void (*callback)(void*) = m_after_change_cb;
        void* context = m_after_change_context;
        m_after_change_cb = nullptr;
        m_after_change_context = nullptr;
        if (callback) callback(context);
    }
    return EventsRunLoop_LINUX();
}

char EngWindow::ProcessMessages() {
    return m_platform_ready ? ProcessMessages_LINUX() : 0;
}

void EngWindow::SetCursorPos(int x, int y) {
    if (m_platform_ready) SetCursorPos_LINUX(x, y);
}

void EngWindow::SetCursorPosRatioed(float x, float y) {
    if (m_platform_ready) {
        // The casts cut off fractions: at 1280x720, (100.3, 50) becomes pixel (200, 75).
        SetCursorPos_LINUX((int)(x * (float)eng_main_window_width / 640.0f),
                           (int)(y * (float)eng_main_window_height / 480.0f));
    }
}

void EngWindow::GetCursorPos(int* x, int* y) {
    if (m_platform_ready) GetCursorPos_LINUX(x, y);
}

void EngWindow::GetCursorPosRatioed(float* x, float* y) {
    // Before the platform is ready the outputs are left as they were, so callers should initialise
    // them. Either pointer may be null.
    if (!m_platform_ready) return;
    int cx = 0, cy = 0;
    GetCursorPos_LINUX(&cx, &cy);
    if (x) *x = (float)cx * eng_main_window_x_ratio_inv;
    if (y) *y = (float)cy * eng_main_window_y_ratio_inv;
}

void EngWindow::GetCursorPosRatioedForOrientation(float* x, float* y) {
    if (!m_platform_ready) return;
    int cx = 0, cy = 0;
    GetCursorPos_LINUX(&cx, &cy);
    float rx = 0.0f, ry = 0.0f;
    // This conversion is given raw window pixels, not coordinates already scaled to 640x480.
    EngMainChangeMousePosRatioedForOrientation((float)cx, (float)cy, &rx, &ry);
    if (x) *x = rx;
    if (y) *y = ry;
}

void EngWindow::TurnOffCursor() {
    if (m_platform_ready) TurnOffCursor_LINUX();
}

void EngWindow::TurnOnCursor() {
    if (m_platform_ready) TurnOnCursor_LINUX();
}

void EngWindow::Show(char show) {
    // Cleared even when hiding or when the platform is not ready, so an explicit Show() cancels
    // the wait and a later frame will not bring the window up by itself.
    m_appear_pending = 0;
    if (!m_platform_ready) return;
    Show_LINUX(show);
    // Zero means not shown yet, so only the first showing is timed and later ones keep that time.
    if (show && m_shown_time == 0) m_shown_time = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
}

void EngWindow::AppearWithFrame(EngDevice* frame) {
    // Only the first frame after a pending creation gets through, as the flag is cleared at once.
    if (!m_appear_pending) return;
    m_appear_pending = 0;
    if (!m_platform_ready) return;
    Show_LINUX(1, frame);
    if (m_shown_time == 0) m_shown_time = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
}

void EngWindow::Minimize(char minimise) {
    if (m_platform_ready) Minimize_LINUX(minimise);
}

char EngWindow::GetWindowPos(int* x, int* y) {
    // Outside windowed mode the outputs are set to 0, but when the platform is not ready they are
    // left untouched; the return value is 0 in both cases.
    if (!eng_main_window_windowed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not running in windowed mode");
        if (x) *x = 0;
        if (y) *y = 0;
        return 0;
    }
    if (!m_platform_ready) return 0;
    return GetWindowPos_LINUX(x, y);
}

char SetWindowClientSize(int, int) {
    if (eng_main_window_windowed) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM);
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not windowed.");
    }
    return 0;
}

// The program object's link: how the engine core reaches this window without including it.

namespace {

EngWindow* LinkCreateWindow(EngProgram* program, const char* title, EngCreateWindowParms* parms, char* result) {
    EngWindow* window = new (std::nothrow) EngWindow(program, title);
    if (!window) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        *result = 0;
        return nullptr;
    }
    *result = window->Create(parms);
    // Null is returned for both failure and a quiet refusal; *result tells them apart, 0 for the
    // first and negative for the second. The delete runs Destroy() on a window that may be only
    // partly created.
    if (*result <= 0) {
        delete window;
        return nullptr;
    }
    return window;
}

char LinkCreateGraphicsDevice(EngWindow* w) {
    return w->CreateGraphicsDevice();
}

void LinkDestroyWindow(EngWindow* w) {
    delete w;
}

void LinkDestroyDeviceAndDelete(EngWindow* w) {
    // The destructor calls Destroy() again. By then the device and the main window pointer are
    // cleared, but OnDestroy_LINUX() runs both times and has to accept that.
    w->Destroy();
    delete w;
}

char LinkGetWindowEvents(EngWindow* w) {
    return w->GetWindowEvents();
}

char LinkIsMinimized(EngWindow* w) {
    return w->IsMinimized();
}

char LinkCreateGraphicsObjects(EngWindow* w) {
    // The 0 keeps the device and rebuilds only the graphics objects, as its counterpart below
    // releases only them.
    return w->DoCreateGraphicsDevice(0);
}

void LinkDestroyGraphicsObjects(EngWindow* w) {
    w->DoDestroyGraphicsDevice(0);
}

EngDevice* LinkGetDevice(EngWindow* w) {
    return w->GetDevice();
}

char LinkDeviceIsCreated(EngDevice* d) {
    return d->IsCreated();
}

// A drawn frame of the program: the window waiting for its first one appears with it, once the frame is drawn
// through, so that the window does not stand empty on the screen while the frame is still being made; the window
// presents the frame itself as it appears.
void LinkSwapBuffers(EngDevice* d) {
    if (eng_main_window && eng_main_window->IsAppearPending()) {
        d->FinishDrawing();
        eng_main_window->AppearWithFrame(d);
        return;
    }
    d->SwapBuffers();
}

void LinkClear(EngDevice* d, float r, float g, float b) {
    d->SetClearColour(r, g, b);
    d->ClearScreen();
}

void LinkTurnOnCursor(EngWindow* w) {
    w->TurnOnCursor();
}

void LinkPumpPlatformEvents() {
    EngWindow_EventsRunLoop_LINUX();
}

void LinkUpdateWindowVariables() {
    // The callback is installed apart from any window, so it can be called when there is none.
    if (eng_main_window) eng_main_window->UpdateWindowVariables();
}

// Entries are matched to the fields of EngWindowLink by position. Several share a signature, such
// as LinkGetWindowEvents and LinkIsMinimized, so swapping them would still compile and call the
// wrong function.
const EngWindowLink window_link = {
    LinkCreateWindow,       LinkCreateGraphicsDevice,  LinkDestroyWindow,          LinkDestroyDeviceAndDelete,
    LinkGetWindowEvents,    LinkIsMinimized,           LinkCreateGraphicsObjects,  LinkDestroyGraphicsObjects,
    LinkGetDevice,          LinkDeviceIsCreated,       LinkSwapBuffers,            LinkClear,
    LinkTurnOnCursor,       LinkPumpPlatformEvents,
};

}  // namespace

void EngWindowInstallProgramLink() {
    // The table is handed over by address, which works because it has static storage and lasts for
    // the whole run.
    EngProgramSetWindowLink(&window_link);
    EngWhichDeviceSetWindowVariablesCallback(LinkUpdateWindowVariables);
}
