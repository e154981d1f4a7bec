// EngWindowLink.h: how the program object reaches its window and device, installed by the rendering layer.
#pragma once

#include "EngTypes.h"

class EngProgram;
class EngWindow;
class EngDevice;
typedef struct _EngCreateWindowParms EngCreateWindowParms;

typedef struct _EngWindowLink {
    // Makes the window object and runs its Create; null with *result set on failure.
    EngWindow* (*create_window)(EngProgram* program, const char* title, EngCreateWindowParms* parms, char* result);
    char (*create_graphics_device)(EngWindow* window);
    // EngWindow::Destroy, then deletes the object.
    void (*destroy_window)(EngWindow* window);
    // EngWindow::DestroyGraphicsDevice, then deletes the object.
    void (*destroy_device_and_delete)(EngWindow* window);
    char (*get_window_events)(EngWindow* window);
    char (*is_minimized)(EngWindow* window);
    char (*create_graphics_objects)(EngWindow* window);
    void (*destroy_graphics_objects)(EngWindow* window);
    EngDevice* (*get_device)(EngWindow* window);
    char (*device_is_created)(EngDevice* device);
    void (*swap_buffers)(EngDevice* device);
    void (*clear)(EngDevice* device, float r, float g, float b);
    void (*turn_on_cursor)(EngWindow* window);
    void (*pump_platform_events)();
} EngWindowLink;

void EngProgramSetWindowLink(const EngWindowLink* link);
const EngWindowLink* EngProgramGetWindowLink();
