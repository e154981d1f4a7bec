// EngWindowDisplay.cpp: the window following the display: device re-creation, resizes, mode changes, full screen,
// activation and minimising.
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngResModes.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"

// Rebuilds the window's drawing device and, for mode changes, the window itself, then brings the
// eng_main globals and the program up to date. Device-only paths go through DoRecreateDevice,
// while DoChangeResolution and ToggleFullscreenMode destroy the window, edit m_parms and share
// RecreateWindowForMode. The flags m_recreating_device and m_changing_mode are raised around this
// work so that GotActiveMsg and GotMinimizedMsg ignore messages arriving meanwhile. The program is
// told last, once the globals hold the new state.
char EngWindow::RecreateDevice() {
    return DoRecreateDevice(eng_main_device_type);
}

char EngWindow::ChangeDeviceType(_EngDeviceType type) {
    if (type == eng_main_device_type) return 1;
    return DoRecreateDevice(type);
}

char EngWindow::DoRecreateDevice(_EngDeviceType type) {
    if (!m_device) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No device");
        return 0;
    }
    // Only a created device is torn down. The flag goes up first, so activation or minimise
    // messages set off by the teardown are dropped.
    if (m_device->IsCreated()) {
        m_recreating_device = 1;
        DoDestroyGraphicsDevice(1);
        RestoreDisplayAfterFullscreenOrWindowed(0);
    }
    eng_main_device_type = type;
    // A failure here is logged and creation is still tried; only a failed DoCreateGraphicsDevice
    // makes the method return 0.
    if (!PrepareDisplayForFullscreenOrWindowed(eng_main_window_windowed, eng_main_window_width, eng_main_window_height,
                                               eng_main_window_bitdepth, eng_main_window_frequency, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not prepare mode");
    }
    if (!DoCreateGraphicsDevice(1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not re-create graphics device and/or objects");
        m_recreating_device = 0;
        return 0;
    }
    m_recreating_device = 0;
    UpdateWindowVariables();
    return 1;
}

// Stores the request without acting on it. The settings are copied, so the caller's struct may go
// away, but context is kept as a bare pointer. A second call before the change is made replaces
// the first, callback included.
void EngWindow::ChangeDeviceResolutionOnNextTick(const _EngWindowResChangeSettings* settings, void (*callback)(void*),
                                                 void* context) {
    if (!settings || !settings->valid) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameter");
        return;
    }
    m_after_change_cb = callback;
    m_after_change_context = context;
    m_pending_change = *settings;
    m_change_pending = 1;
}

// The shared second half of a display change and a full-screen toggle: fit the kept creation record to the
// display's modes, then make the window and its device again.
char EngWindow::RecreateWindowForMode(const char* caller) {
    // Both callers have already destroyed the window when they get here. Each failure exit clears
    // m_changing_mode; on success it stays set, and the caller must clear it.
    EngResModes* modes = new (std::nothrow) EngResModes();
    if (!modes) {
        DebugStandardError(caller, DEBUG_ERR_OMEM);
        m_changing_mode = 0;
        return 0;
    }
    if (!modes->IsSetup()) {
        DebugErrorAlt(caller, "No modes.");
        delete modes;
        m_changing_mode = 0;
        return 0;
    }
    // A window keeps its requested size, hence the two null pointers, and takes only depth and
    // refresh rate from the desktop. Full screen may have all four values replaced by those of the
    // closest mode.
    if (m_parms.windowed) {
        modes->GetWindowedModeDetails(nullptr, nullptr, &m_parms.bit_depth, &m_parms.refresh_rate);
    } else {
        modes->GetClosestFullScreenModeToMode(&m_parms.width, &m_parms.height, &m_parms.bit_depth,
                                              &m_parms.refresh_rate);
    }
    delete modes;

    // Create takes a non-const pointer, so it is handed a copy and not the kept record itself.
    EngCreateWindowParms parms = m_parms;
    if (Create(&parms) <= 0) {
        DebugErrorAlt(caller, "Could not re-create window");
        m_changing_mode = 0;
        return 0;
    }
    if (!CreateGraphicsDevice()) {
        DebugErrorAlt(caller, "Could not re-create graphics device and/or objects");
        m_changing_mode = 0;
        return 0;
    }
    return 1;
}

// Carries out the request stored by ChangeDeviceResolutionOnNextTick. It neither clears
// m_change_pending nor runs the stored callback.
char EngWindow::DoChangeResolution() {
    if (!m_device || !m_device->IsCreated()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Device not created");
        return 0;
    }
    if (!m_pending_change.valid) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    // Must be set before Destroy, or the messages caused by the closing window would reach the
    // program as real activation changes.
    m_changing_mode = 1;
    Destroy();
    if (m_program) m_program->ClearExitingFlag();

    const _EngWindowResChangeSettings& c = m_pending_change;
    m_parms.windowed = c.windowed;
    m_parms.width = c.width;
    m_parms.height = c.height;
    m_parms.bit_depth = c.bit_depth;
    m_parms.refresh_rate = c.refresh_rate;
    m_parms.x = c.x;
    m_parms.y = c.y;
    m_parms.anti_aliasing = c.anti_aliasing;
    m_parms.multisample_type = c.multisample_type;
    m_parms.multisample_quality = c.multisample_quality;

    if (!RecreateWindowForMode(__PRETTY_FUNCTION__)) return 0;
    m_changing_mode = 0;
    UpdateWindowVariables();
    // Zeroing also clears valid, so another call is refused until a new request is stored.
    memset(&m_pending_change, 0, sizeof(m_pending_change));
    return 1;
}

void EngWindow::SetVarsForFullscreenModeToggle(int windowed_width, int windowed_height, int windowed_bit_depth,
                                               int windowed_refresh, int windowed_x, int windowed_y, int full_width,
                                               int full_height, int full_bit_depth, int full_refresh) {
    // The order is a contract with ToggleFullscreenMode, which reads the slots by number: 0 to 5
    // for the window, 6 to 9 for full screen.
    const int targets[10] = {windowed_width, windowed_height, windowed_bit_depth, windowed_refresh, windowed_x,
                             windowed_y,     full_width,      full_height,        full_bit_depth,   full_refresh};
    memcpy(m_toggle_targets, targets, sizeof(m_toggle_targets));
}

char EngWindow::ToggleFullscreenMode() {
    if (!m_device || !m_device->IsCreated()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Device not created");
        return 0;
    }
    // Read before anything changes, to be compared with the new orientation at the end.
    int orientation = eng_main_orientation;
    m_changing_mode = 1;
    Destroy();
    if (m_program) m_program->ClearExitingFlag();

    const int* t = m_toggle_targets;
    char to_window = eng_main_window_windowed ? 0 : 1;
    m_parms.windowed = to_window;
    // A target that is not positive leaves the value in m_parms as it is. Refresh rate differs: 0
    // is accepted and only a negative value is skipped. A negative position becomes 0.
    if (to_window) {
        if (t[0] > 0) m_parms.width = t[0];
        if (t[1] > 0) m_parms.height = t[1];
        if (t[2] > 0) m_parms.bit_depth = t[2];
        if (t[3] >= 0) m_parms.refresh_rate = t[3];
        m_parms.x = t[4] > 0 ? t[4] : 0;
        m_parms.y = t[5] > 0 ? t[5] : 0;
    } else {
        if (t[6] > 0) m_parms.width = t[6];
        if (t[7] > 0) m_parms.height = t[7];
        if (t[8] > 0) m_parms.bit_depth = t[8];
        if (t[9] >= 0) m_parms.refresh_rate = t[9];
    }
    // Sizes, depths and refresh rates serve for one toggle: slots 0 to 3 and 6 to 9 become -1,
    // which the tests above skip. Slots 4 and 5, the window position, are kept for a later return
    // to a window.
    for (int i = 0; i < 4; i++) {
        m_toggle_targets[i] = -1;
        m_toggle_targets[6 + i] = -1;
    }

    if (!RecreateWindowForMode(__PRETTY_FUNCTION__)) return 0;
    m_changing_mode = 0;
    UpdateWindowVariables();
    if (m_program) {
        m_program->WindowResizedCB();
        if (eng_main_orientation != orientation) {
            m_program->OrientationChangedCB((EngOrientation)eng_main_orientation);
        }
    }
    return 1;
}

// The old orientation is saved before UpdateWindowVariables takes in the new size. The device is
// rebuilt through DoRecreateDevice because ChangeDeviceType returns at once when the type is
// unchanged. Device and program are told even if the rebuild failed.
void EngWindow::WindowResized(int width, int height) {
    int orientation = eng_main_orientation;
    UpdateWindowVariables((char)255, width, height, -1, -1);
    DoRecreateDevice(eng_main_device_type);
    if (m_device) m_device->WindowResized();
    if (m_program) {
        m_program->WindowResized();
        if (eng_main_orientation != orientation) {
            m_program->OrientationChangedCB((EngOrientation)eng_main_orientation);
        }
    }
}

// A repeat of the current state is dropped, as is a message during exit or re-creation; a dropped
// message does not alter m_active. In full screen the device is given up on deactivation and made
// again on activation, while in a window it is left alone.
void EngWindow::GotActiveMsg(char active) {
    if (!m_program || m_program->IsExiting() || m_recreating_device || m_changing_mode || active == m_active) {
        return;
    }
    m_active = active;
    if (!eng_main_window_windowed && m_device) {
        if (!active) {
            if (m_device->IsCreated()) {
                DoDestroyGraphicsDevice(1);
                RestoreDisplayAfterFullscreenOrWindowed(0);
            }
        } else if (!m_device->IsCreated()) {
            if (!PrepareDisplayForFullscreenOrWindowed(eng_main_window_windowed, eng_main_window_width,
                                                       eng_main_window_height, eng_main_window_bitdepth,
                                                       eng_main_window_frequency, 0)) {
                // Without a device full screen cannot go on, so the program is ended and
                // WindowActivated is not called.
                m_program->ForceExitNow("ERROR", "Could not prepare for fullscreen mode");
                EngMainCallExit(-1);
                return;
            }
            if (!DoCreateGraphicsDevice(1)) {
                m_program->ForceExitNow("ERROR", "Could not re-create graphics device and/or objects");
                EngMainCallExit(-1);
                return;
            }
        }
    }
    m_program->WindowActivated(active);
}

// Unlike GotActiveMsg there is no test for a repeated state, so each accepted message reaches the
// program.
void EngWindow::GotMinimizedMsg(char minimised) {
    if (!m_program || m_program->IsExiting() || m_recreating_device || m_changing_mode) {
        return;
    }
    m_minimised = minimised;
    m_program->WindowWasMinimized(minimised);
}

// Needs no preparation here and reports success, so the failure branches of its callers are not
// taken.
char EngWindow::PrepareDisplayForFullscreenOrWindowed(char, int, int, int, int, char) {
    return 1;
}

void EngWindow::RestoreDisplayAfterFullscreenOrWindowed(char) {}

// Given limits are stored even when on is 0. With none given, switching on sets a 500 by 400
// minimum and shapes from square to 2.5 times as wide as high; switching off clears them. Before
// the platform window is ready the values are only stored.
void EngWindow::RestrictResizing(char on, const _EngWindowRestrictResizingInfo* limits) {
    m_restrict_resizing = on;
    if (limits) {
        m_restrict_limits = *limits;
    } else if (on) {
        m_restrict_limits.min_width = 500;
        m_restrict_limits.min_height = 400;
        m_restrict_limits.min_ratio = 1.0f;
        m_restrict_limits.max_ratio = 2.5f;
    } else {
        memset(&m_restrict_limits, 0, sizeof(m_restrict_limits));
    }
    if (m_platform_ready) RestrictResizing_LINUX();
}
