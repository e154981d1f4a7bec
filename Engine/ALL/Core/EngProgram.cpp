// EngProgram.cpp: the program object's construction, window creation, orderly and forced exits.
#include "EngProgram.h"

#include <cstdlib>
#include <cstring>
#include <sys/time.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngPower.h"
#include "EngWindowLink.h"

// The constructor sets the loop defaults, resets the engine clock and makes the resource folder
// the working directory. It publishes the object as eng_main_program only at the end, once the
// folder change has worked.
EngProgram::EngProgram()
    : m_exiting(0),
      m_computer_sleeping(0),
      m_show_popup_after_exit(0),
      m_main_window(nullptr),
      m_sleep_when_minimized(1),
      m_after_exit_cb(nullptr),
      m_constant_frame_rate(60.0f),
      m_min_sleep_steps(0),
      m_long_sleep_steps(0),
      m_immediate_response(1),
      m_adjust_frame_rate(0),
      m_input_arrived(0),
      m_fixed_sleep_us(0),
      m_idle_sleep_us(3000),
      m_pending_timer_actions(1),
      m_run_timer_actions_until(0),
      m_tick_on_events(1),
      m_render_on_events(1),
      m_mouse_moves_count(1),
      m_full_frame_rate(60.0f),
      m_sleeping_cb(nullptr),
      m_sleep_after_render_us(0),
      m_render_idle_sleep_us(3000),
      m_tick_when_not_rendering(1),
      m_render_needed(1),
      m_skip_swap(0),
      m_not_rendering_cb(nullptr),
      m_loop_type(ENG_LOOP_CONSTANT_FRAME_RATE),
      m_sleep_history{0, 0, 0},
      m_next_rate_adjust(0),
      m_last_sleep_steps(0),
      m_resources_path() {
    eng_main_device_type = ENG_DEVICE_TYPE_GL;
    eng_main_frame_rate = 60.0f;
    eng_main_frames_per_second = 1.0f / 60.0f;
    eng_main_current_time = 0;
    // The link goes in before the folder change, so that a failure there is already reported with
    // it in place.
    DebugSetProgramLink(EngMainGetDebugLink());

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    srand((unsigned int)tv.tv_usec);

    GetResourcesPath_LINUX();
    if (chdir(m_resources_path) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "chdir to <%s> failed", m_resources_path);
        ForceExitNow("Error", "Fatal Internal Error 0x01 [chdir] - LINUX");
        // A constructor cannot return a failure, so the process ends here if ForceExitNow comes
        // back.
        exit(-1);
    }
    eng_main_program = this;
}

EngProgram::~EngProgram() {
    Exit();
    // Exit only defers while a callback is running and then leaves the pointer set, so it is
    // cleared here to keep it from outliving the object.
    if (eng_main_program == this) {
        eng_main_program = nullptr;
    }
}

// The default answer of 1 means carry on. Init passes a result of 0 or below to its caller
// unchanged and turns any positive one into 1.
char EngProgram::InitCB(int, char**) { return 1; }
char EngProgram::PreCreateWindowCB(EngCreateWindowParms*) { return 1; }
char EngProgram::PostCreateWindowCB() { return 1; }
char EngProgram::PreDeviceInitCB() { return 1; }
char EngProgram::PostDeviceInitCB() { return 1; }
char EngProgram::PreCreateGraphicsObjectsCB() { return 1; }
char EngProgram::CreateGraphicsObjectsCB() { return 1; }
char EngProgram::PostCreateGraphicsObjectsCB() { return 1; }
void EngProgram::PreDestroyGraphicsDeviceCB() {}
void EngProgram::DestroyGraphicsObjectsCB() {}
void EngProgram::PostDestroyGraphicsObjectsCB() {}
char EngProgram::TickCB() { return 1; }

void EngProgram::RenderCB() {
    const EngWindowLink* link = EngProgramGetWindowLink();
    if (eng_main_device && link && link->clear) {
        link->clear(eng_main_device, 0.2f, 0.4f, 0.3f);
    }
}

char EngProgram::InputCB(EngDesktopInputType, EngInputParm1, EngInputParm2) { return 0; }
void EngProgram::OrientationChangedCB(EngOrientation) {}
void EngProgram::ComputerSleepingCB(char) {}
void EngProgram::WindowActivatedCB(char) {}
void EngProgram::WindowWasMinimized(char) {}
void EngProgram::WindowResizedCB() {}
void EngProgram::PreDeviceExitCB() {}
void EngProgram::PostDeviceExitCB() {}
void EngProgram::ExitCB() {}

char EngProgram::Init(void*, int argc, char** argv) {
    EngMainCheckInternals();
    m_main_window = nullptr;
    char result = InitCB(argc, argv);
    return result <= 0 ? result : 1;
}

char EngProgram::SetMainDeviceType(EngDeviceType type) {
    // The constructor has already chosen ENG_DEVICE_TYPE_GL, so this call is needed only for
    // another type.
    if (eng_main_window || eng_main_device) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Call this before creating a window or device.");
        return 0;
    }
    eng_main_device_type = type;
    return 1;
}

EngWindow* EngProgram::CreateMainWindow(const char* title, EngCreateWindowParms* parms, char* result) {
    // This path does not write result, so a caller sets it beforehand, as
    // CreateMainWindowAndDevice does.
    if (m_main_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Can only have one window at a time");
        return nullptr;
    }
    const EngWindowLink* link = EngProgramGetWindowLink();
    if (!link || !link->create_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window layer");
        if (result) *result = 0;
        return nullptr;
    }
    char created = 0;
    m_main_window = link->create_window(this, title, parms, &created);
    if (m_main_window && created > 0) {
        if (result) *result = 1;
        eng_main_window_was_created = 1;
        return m_main_window;
    }
    m_main_window = nullptr;
    // A negative code from the window layer is passed on so the caller can tell it from a plain 0.
    // A positive code without a window counts as 0.
    if (result) *result = created > 0 ? 0 : created;
    return nullptr;
}

char EngProgram::CreateMainWindowAndDevice(const char* title, EngCreateWindowParms* parms) {
    if (!parms) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window parms");
        return 0;
    }
    if (m_main_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Window already created.");
        return 0;
    }
    EngPowerEventsRegisterForNotifications();
    char result = 0;
    if (CreateMainWindow(title, parms, &result)) {
        const EngWindowLink* link = EngProgramGetWindowLink();
        // If this fails, the window stays in m_main_window, where DestroyMainWindowAndDevice or an
        // exit will find it and take it down.
        if (link->create_graphics_device(m_main_window)) {
            return 1;
        }
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create graphics device.");
        return 0;
    }
    // A negative result goes back without the error report below, which is kept for a plain
    // failure.
    if (result < 0) {
        return result;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create main window.");
    return 0;
}

void EngProgram::DestroyMainWindowAndDevice() {
    if (!m_main_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window");
        return;
    }
    EngPowerEventsDeregisterNotifications();
    eng_main_window_was_created = 0;
    EngWindow* window = m_main_window;
    // The member is cleared before the window is destroyed, so code that runs during the
    // destruction finds no window and cannot destroy it a second time. The exits below keep the
    // same order.
    m_main_window = nullptr;
    EngProgramGetWindowLink()->destroy_window(window);
}

EngDevice* EngProgram::GetDevice() {
    DebugAssertAlt(m_main_window != nullptr, __PRETTY_FUNCTION__, "No window.");
    if (!m_main_window) {
        return nullptr;
    }
    return EngProgramGetWindowLink()->get_device(m_main_window);
}

void EngProgram::QuitMainLoop() {
    DebugInfo("Exiting.");
    // Only the flag is set; nothing is torn down here. GetEvents returns 0 from now on.
    m_exiting = 1;
}

char EngProgram::GetEvents() {
    if (m_exiting || !m_main_window) {
        return 0;
    }
    return EngProgramGetWindowLink()->get_window_events(m_main_window);
}

void EngProgram::Exit(char) {
    if (!eng_main_program) {
        return;
    }
    m_exiting = 1;
    // Tearing down now would destroy the window underneath the callback that asked for it. The
    // request is only noted, and the message is logged once however often Exit is called.
    if (m_callback_depth > 0) {
        if (!m_exit_pending) DebugInfo("Exit asked for inside a callback: leaving after the main loop.");
        m_exit_pending = 1;
        return;
    }
    ExitNow();
}

void EngProgram::ExitNow() {
    if (!eng_main_program) {
        return;
    }
    m_exiting = 1;
    m_exit_pending = 0;
    if (m_main_window) {
        EngWindow* window = m_main_window;
        m_main_window = nullptr;
        EngProgramGetWindowLink()->destroy_window(window);
    }
    StopWindowNotifications();
    // ExitCB runs after the window is gone but while eng_main_program is still set, so it can
    // reach the program object but not the window. Clearing the pointer afterwards makes a
    // repeated Exit or ExitNow do nothing.
    ExitCB();
    eng_main_program = nullptr;
    // An after-exit callback takes the place of the stored popup: the return means the popup below
    // is not shown.
    if (m_after_exit_cb) {
        m_after_exit_cb();
        return;
    }
    if (m_show_popup_after_exit) {
        m_show_popup_after_exit = 0;
        EngMiscShowPopupMessage(0, nullptr, nullptr);
    }
}

void EngProgram::ForceExitNow(const char* title, const char* text) {
    bool texts = title || text;
    // The texts are stored before the thread check, so they are in place for both the immediate
    // alert and the postponed one.
    if (texts) {
        EngMiscSetPopupMessageTexts(ENG_POPUP_ERROR, title, text);
    }
    // Another thread does not touch the window. It sets the exit flag, which makes GetEvents
    // return 0, and leaves the popup for ExitNow to show.
    if (!EngMainIsThisTheMainThread()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not closing down as not the main thread");
        m_exiting = 1;
        ShowPopupAfterExiting();
        return;
    }
    m_exiting = 1;
    if (m_main_window) {
        EngWindow* window = m_main_window;
        m_main_window = nullptr;
        // The forced exit uses its own link function here, not the destroy_window of the orderly
        // exit, and it calls neither ExitCB nor m_after_exit_cb.
        EngProgramGetWindowLink()->destroy_device_and_delete(window);
    }
    StopWindowNotifications();
    // Cleared before the alert so that its close-down cannot run ExitCB on this path.
    eng_main_program = nullptr;
    if (texts) {
        EngMiscShowPopupMessage(0, nullptr, nullptr);
    } else {
        EngMainShowErrorAndLogFilePopupOnExit();
    }
}

// Sleep and wake matter only while the window lives; the exits that take it down quietly stop them too, so a
// later program object can register again.
void EngProgram::StopWindowNotifications() {
    // The exits can run when nothing was registered; asking first avoids the "Not registered."
    // report.
    if (EngPowerIsRegistered()) {
        EngPowerEventsDeregisterNotifications();
    }
    eng_main_window_was_created = 0;
}

void EngProgram::ShowPopupAfterExiting() {
    if (!EngMiscArePopupMessageTextsSet()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Popup texts are not set.");
    }
    // The flag is set even when the texts are absent. ExitNow acts on it and clears it, provided
    // no after-exit callback is set.
    m_show_popup_after_exit = 1;
}
