// EngDevice.cpp: the drawing device over the window's OpenGL context.
#include "EngDevice.h"

#include "EngDebug.h"
#include "EngGLContext.h"
#include "EngWindow.h"

// Ties the drawing device to one window's OpenGL context: Create makes the context and remembers
// the window, Clear and SwapBuffers do nothing until then, and Destroy, which the destructor also
// runs, gives both up.
EngDevice::EngDevice() : m_created(0), m_window(nullptr) {}

EngDevice::~EngDevice() {
    Destroy();
}

char EngDevice::Create(EngWindow* window) {
    // A repeated call succeeds and keeps the first window, whichever one is passed.
    if (m_created) {
        return 1;
    }
    if (!window || !EngGLContextCreate_LINUX(window)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create the OpenGL context");
        return 0;
    }
    m_window = window;
    m_created = 1;
    return 1;
}

void EngDevice::Destroy() {
    if (!m_created) {
        return;
    }
    EngGLContextDestroy_LINUX(m_window);
    m_created = 0;
    m_window = nullptr;
}

void EngDevice::SwapBuffers() {
    if (m_created) {
        EngGLContextSwap_LINUX(m_window);
    }
}

void EngDevice::Clear(float r, float g, float b) {
    if (m_created) {
        EngGLClear_GL(r, g, b);
    }
}
