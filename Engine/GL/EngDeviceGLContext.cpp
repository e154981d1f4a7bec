// EngDeviceGLContext.cpp: setting up and tearing down the device's OpenGL context, buffer swaps, the current context.
#include <GL/glew.h>

#include "EngDebug.h"
#include "EngDeviceGL.h"
#include "EngMain.h"
#include "EngQuadBatchGL.h"
#include "EngWindowGlobals.h"

// Brings the device's GL context up and down. SetupCreate builds it and sets eng_gl_3d_setup,
// which SwapBuffers and FinishDrawing test before reaching GL; SetupDestroy deletes the context
// and clears the flag.
void EngDeviceGL::SetupInitVars() {
    AglInit_LINUX();
}

char EngDeviceGL::SetupCreate(char, int, int, int, int) {
    if (!m_owner || !eng_main_window) {
        return 0;
    }
    if (!AglSetupContext_LINUX()) {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Error setting up display context",
                                eng_main_window_aa ? "Try turning off anti-aliasing and restarting."
                                                   : "Try changing the graphics settings and restarting.");
        return 0;
    }
    // Has to come before the loop below, since this device's ClearScreen and SwapBuffers do
    // nothing while the flag is 0.
    eng_gl_3d_setup = 1;
    // Every buffer of the swap chain starts black.
    if (eng_main_program) {
        for (int i = 0; i < 4; i++) {
            m_owner->ClearScreen();
            m_owner->SwapBuffers();
        }
    }
    return 1;
}

void EngDeviceGL::SetupDestroy() {
    if (!eng_gl_3d_setup) {
        return;
    }
    AglDeleteContext_LINUX();
    eng_gl_3d_setup = 0;
}

void EngDeviceGL::SwapBuffers() {
    if (eng_gl_3d_setup) AglSwapBuffers_LINUX();
}

void EngDeviceGL::FinishDrawing() {
    if (!eng_gl_3d_setup) return;
    // Quads still waiting in the batch must reach GL first, because glFinish waits just for
    // commands already issued.
    EngQuadBatchFlush();
    glFinish();
}

char EngDeviceGL::UseCurrentContext() {
    if (!m_context) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No context");
        return 0;
    }
    return AglUseContext_LINUX();
}
