// EngDevice.h: the drawing device of the main window.
#pragma once

#include "EngTypes.h"

// Declares a device that owns a graphics context but merely points to its window; copying is
// deleted, as two copies would destroy one context.
class EngWindow;

class EngDevice {
public:
    EngDevice();
    ~EngDevice();
    EngDevice(const EngDevice&) = delete;
    EngDevice& operator=(const EngDevice&) = delete;

    char Create(EngWindow* window);
    void Destroy();
    char IsCreated() const { return m_created; }
    void SwapBuffers();
    void Clear(float r, float g, float b);

private:
    char m_created;
    EngWindow* m_window;
};
