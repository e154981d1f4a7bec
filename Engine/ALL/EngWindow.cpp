// EngWindow.cpp: the main window's device life cycle and the program's link to it.
#include "EngWindow.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "EngWindowLink.h"

// Builds and tears down the main window and its drawing device, with the program's callbacks run
// around each stage. The window comes first and the device second; teardown goes the other way.
// The graphics objects can also be dropped and rebuilt alone while the device stays. The link
// functions at the end wrap these steps in a table of function pointers, through which the program
// core reaches the window.
EngWindow::EngWindow(EngProgram* program, const char* title)
    : m_program(program),
      m_title(),
      m_active(1),
      m_cursor_visible(1),
      m_shown(0),
      m_minimised(0),
      m_device(nullptr),
      m_sdl_window(nullptr),
      m_gl_context(nullptr),
      m_platform_ready(0),
      m_parms() {
    EngSafeStrcpy(m_title, title ? title : "", sizeof(m_title));
    memset(eng_key_down, 0, sizeof(eng_key_down));
}

EngWindow::~EngWindow() {
    Destroy();
}

char EngWindow::Create(EngCreateWindowParms* parms) {
    if (!parms) {
        return 0;
    }
    char rc = m_program->PreCreateWindowCB(parms);
    // Zero or a negative result stops creation and is passed on unchanged, so the caller can tell
    // the two apart.
    if (rc <= 0) {
        return rc;
    }
    // Copied after the callback, which receives the same pointer and may have changed the values.
    m_parms = *parms;
    if (!Create_LINUX(parms)) {
        return 0;
    }
    m_shown = 1;
    eng_main_window = this;
    return 1;
}

void EngWindow::Destroy() {
    DestroyGraphicsDevice();
    OnDestroy_LINUX();
    // A window whose Create failed was not published here, so deleting it leaves another window's
    // pointer in place.
    if (eng_main_window == this) {
        eng_main_window = nullptr;
    }
}

char EngWindow::CreateGraphicsDevice() {
    char rc = m_program->PreDeviceInitCB();
    if (rc <= 0) {
        // Zero is logged as a failure; a negative result also stops the start-up, but without a
        // log entry.
        if (rc == 0) DebugErrorAlt(__PRETTY_FUNCTION__, "PreDeviceInitCB failed");
        return 0;
    }
    if (!DoCreateGraphicsDevice(1)) {
        return 0;
    }
    rc = m_program->PostDeviceInitCB();
    // The device exists by now and stays in m_device on failure, until DestroyGraphicsDevice or
    // the destructor removes it.
    if (rc <= 0) {
        if (rc == 0) DebugErrorAlt(__PRETTY_FUNCTION__, "PostDeviceInitCB failed");
        return 0;
    }
    return 1;
}

char EngWindow::DoCreateGraphicsDevice(char create_device) {
    if (create_device) {
        m_device = new (std::nothrow) EngDevice();
        // Both failures share this branch, since deleting the null pointer of a failed allocation
        // does nothing.
        if (!m_device || !m_device->Create(this)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create device");
            delete m_device;
            m_device = nullptr;
            return 0;
        }
        eng_main_device = m_device;
    }
    if (m_program->PreCreateGraphicsObjectsCB() <= 0) return 0;
    // Only 0 stops here: a result of -1 goes on to the next callback, while the calls before and
    // after it also stop on negative values.
    if (m_program->CreateGraphicsObjectsCB() == 0) return 0;
    if (m_program->PostCreateGraphicsObjectsCB() <= 0) return 0;
    return 1;
}

void EngWindow::DoDestroyGraphicsDevice(char destroy_device) {
    if (!m_device) {
        return;
    }
    // The object callbacks run while the device still exists, so they can release what they made
    // with it.
    m_program->PreDestroyGraphicsDeviceCB();
    m_program->DestroyGraphicsObjectsCB();
    m_program->PostDestroyGraphicsObjectsCB();
    if (destroy_device) {
        delete m_device;
        m_device = nullptr;
        eng_main_device = nullptr;
    }
}

void EngWindow::DestroyGraphicsDevice() {
    if (!m_device) {
        return;
    }
    // PreDeviceExitCB still finds the device; PostDeviceExitCB runs once m_device and
    // eng_main_device are null.
    m_program->PreDeviceExitCB();
    DoDestroyGraphicsDevice(1);
    m_program->PostDeviceExitCB();
}

char EngWindow::GetWindowEvents() {
    if (!m_platform_ready) {
        return 0;
    }
    return ProcessMessages_LINUX();
}

// Program link: how the engine core reaches this window.

namespace {

EngWindow* LinkCreateWindow(EngProgram* program, const char* title, EngCreateWindowParms* parms, char* result) {
    EngWindow* window = new (std::nothrow) EngWindow(program, title);
    if (!window) {
        *result = 0;
        return nullptr;
    }
    *result = window->Create(parms);
    // The caller gets null, but *result keeps the 0 or negative value from Create.
    if (*result <= 0) {
        delete window;
        return nullptr;
    }
    return window;
}

char LinkCreateGraphicsDevice(EngWindow* w) { return w->CreateGraphicsDevice(); }
void LinkDestroyWindow(EngWindow* w) { delete w; }
void LinkDestroyDeviceAndDelete(EngWindow* w) {
    // The destructor then finds m_device null and runs no device callback a second time.
    w->DestroyGraphicsDevice();
    delete w;
}
char LinkGetWindowEvents(EngWindow* w) { return w->GetWindowEvents(); }
char LinkIsMinimized(EngWindow* w) { return w->IsMinimized(); }
char LinkCreateGraphicsObjects(EngWindow* w) { return w->DoCreateGraphicsDevice(0); }
void LinkDestroyGraphicsObjects(EngWindow* w) { w->DoDestroyGraphicsDevice(0); }
EngDevice* LinkGetDevice(EngWindow* w) { return w->GetDevice(); }
char LinkDeviceIsCreated(EngDevice* d) { return d->IsCreated(); }
void LinkSwapBuffers(EngDevice* d) { d->SwapBuffers(); }
void LinkClear(EngDevice* d, float r, float g, float b) { d->Clear(r, g, b); }
void LinkTurnOnCursor(EngWindow* w) { w->TurnOnCursor(); }
void LinkPumpPlatformEvents() {
    if (eng_main_window) eng_main_window->ProcessMessages_LINUX();
}

// The entries are matched by position, so their order must follow the members of EngWindowLink.
const EngWindowLink window_link = {
    LinkCreateWindow,       LinkCreateGraphicsDevice, LinkDestroyWindow,      LinkDestroyDeviceAndDelete,
    LinkGetWindowEvents,    LinkIsMinimized,          LinkCreateGraphicsObjects, LinkDestroyGraphicsObjects,
    LinkGetDevice,          LinkDeviceIsCreated,      LinkSwapBuffers,        LinkClear,
    LinkTurnOnCursor,       LinkPumpPlatformEvents,
};

}  // namespace

void EngWindowInstallProgramLink() {
    // The table has static storage, so the pointer stays valid for the whole run.
    EngProgramSetWindowLink(&window_link);
}
