// EngWindow.h: the program's one main window, owner of the drawing device.
#pragma once

#include "EngTypes.h"
#include "EngWindowParms.h"

// Ties the program's callbacks, one platform window and one drawing device together. Create
// prepares the window, CreateGraphicsDevice adds the device, and Destroy removes the device before
// the window.
class EngProgram;
class EngDevice;

class EngWindow {
public:
    EngWindow(EngProgram* program, const char* title);
    ~EngWindow();
    // Copying is barred because the window deletes m_device, and two copies would delete it twice.
    EngWindow(const EngWindow&) = delete;
    EngWindow& operator=(const EngWindow&) = delete;

    char Create(EngCreateWindowParms* parms);
    void Destroy();
    char CreateGraphicsDevice();
    char DoCreateGraphicsDevice(char create_device);
    void DoDestroyGraphicsDevice(char destroy_device);
    void DestroyGraphicsDevice();
    char GetWindowEvents();
    char IsMinimized() const { return m_minimised; }
    EngDevice* GetDevice() const { return m_device; }
    void TurnOnCursor();
    void TurnOffCursor();

    // Linux side.
    char Create_LINUX(EngCreateWindowParms* parms);
    void OnDestroy_LINUX();
    char ProcessMessages_LINUX();
    void* GetPlatformWindow_LINUX() const { return m_sdl_window; }
    void* GetGLContext_LINUX() const { return m_gl_context; }
    void SetGLContext_LINUX(void* context) { m_gl_context = context; }

private:
    // Must outlive the window: destroying a window that has a device calls back into the program.
    EngProgram* m_program;
    char m_title[255];
    char m_active;
    char m_cursor_visible;
    char m_shown;
    char m_minimised;
    // Owned; null while no device exists, which makes the destroy methods return early.
    EngDevice* m_device;
    // Kept as void* so that this header needs no SDL types.
    void* m_sdl_window;
    void* m_gl_context;
    char m_platform_ready;
    EngCreateWindowParms m_parms;
};

// Installs the window layer as the program object's link to its window.
void EngWindowInstallProgramLink();
