// EngDeviceGL.cpp: the OpenGL device's construction, defaults, GLEW start-up, state reset and the GL error logger.
#include "EngDeviceGL.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "EngDebug.h"
#include "EngLights.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"

EngDeviceGL* eng_main_device_gl = nullptr;
// GL calls need a current context, so the reset, the default settings and the error check all do
// nothing while this is 0.
char eng_gl_3d_setup = 0;

// These are variables holding GL's blend factors, and MiscInitVars assigns them again for each
// device constructed.
int EDEV_BLEND_ZERO = GL_ZERO;
int EDEV_BLEND_ONE = GL_ONE;
int EDEV_BLEND_SRC_COLOUR = GL_SRC_COLOR;
int EDEV_BLEND_INV_SRC_COLOUR = GL_ONE_MINUS_SRC_COLOR;
int EDEV_BLEND_SRC_ALPHA = GL_SRC_ALPHA;
int EDEV_BLEND_INV_SRC_ALPHA = GL_ONE_MINUS_SRC_ALPHA;
int EDEV_BLEND_DEST_ALPHA = GL_DST_ALPHA;
int EDEV_BLEND_INV_DEST_ALPHA = GL_ONE_MINUS_DST_ALPHA;
int EDEV_BLEND_DEST_COLOUR = GL_DST_COLOR;
int EDEV_BLEND_INV_DEST_COLOUR = GL_ONE_MINUS_DST_COLOR;
int EDEV_BLEND_SRC_ALPHA_SATURATE = GL_SRC_ALPHA_SATURATE;

namespace {

// Shared by the whole process: once GLEW has loaded its entry points, a later device skips the
// load and only reads the version flags.
char glew_init = 0;
// Counts down the GL errors still to be logged; at 0 the check goes on answering 0 for an error
// but stays quiet.
int done_error = 100;

}  // namespace

// The platform fields and every render-state default are set as a reset sets them.
EngDeviceGL::EngDeviceGL(EngDevice* owner)
    : m_owner(owner), m_gl_version(1.0f), m_current_viewport(), m_2d_turned_lighting_off(0), m_2d_turned_depth_off(0) {
    SetupInitVars();
    MiscInitVars();
}

EngDeviceGL::~EngDeviceGL() {
    // An explicit Destroy followed by destruction runs the teardown twice, so SetupDestroy has to
    // accept a device already taken down.
    Destroy();
}

char EngDeviceGL::Create(char windowed, int width, int height, int bit_depth, int refresh_rate) {
    if (!SetupCreate(windowed, width, height, bit_depth, refresh_rate)) {
        return 0;
    }
    // Comes after SetupCreate because loading GLEW and setting state both need the context it
    // makes.
    SetDefaultSettings();
    return 1;
}

void EngDeviceGL::Destroy() {
    GraphicsBeingDestroyed();
    SetupDestroy();
}

void EngDeviceGL::GraphicsBeingDestroyed() {
    // No blend factor is -1, so the stored pair cannot match a real request made after the context
    // is gone.
    m_blend_source = -1;
    m_blend_destination = -1;
}

void EngDeviceGL::SetDefaultSettings() {
    if (!eng_gl_3d_setup) {
        return;
    }
    // GLEW goes first: the reset tests GLEW_NV_multisample_filter_hint, which glewInit fills in.
    MiscInitGlew();
    MiscResetVariables();
}

// Sets the recorded state to its defaults. GL itself follows only when MiscResetVariables sends
// these values to a context, so the two work as a pair.
void EngDeviceGL::MiscInitVars() {
    EDEV_BLEND_ZERO = GL_ZERO;
    EDEV_BLEND_ONE = GL_ONE;
    EDEV_BLEND_SRC_COLOUR = GL_SRC_COLOR;
    EDEV_BLEND_INV_SRC_COLOUR = GL_ONE_MINUS_SRC_COLOR;
    EDEV_BLEND_SRC_ALPHA = GL_SRC_ALPHA;
    EDEV_BLEND_INV_SRC_ALPHA = GL_ONE_MINUS_SRC_ALPHA;
    EDEV_BLEND_DEST_ALPHA = GL_DST_ALPHA;
    EDEV_BLEND_INV_DEST_ALPHA = GL_ONE_MINUS_DST_ALPHA;
    EDEV_BLEND_DEST_COLOUR = GL_DST_COLOR;
    EDEV_BLEND_INV_DEST_COLOUR = GL_ONE_MINUS_DST_COLOR;
    EDEV_BLEND_SRC_ALPHA_SATURATE = GL_SRC_ALPHA_SATURATE;

    m_clear_colour[0] = m_clear_colour[1] = m_clear_colour[2] = 0.0f;
    m_viewport_is_full = 1;
    SetFullViewportSize();
    m_fov = 45.0f;
    m_aspect = 1.0f;
    m_near = 0.01f;
    m_far = 100.0f;
    m_use_depth_buffer = 1;
    m_2d_prepared = 0;
    m_lighting_on = 1;
    m_depth_on = 1;
    m_two_sided = 0;
    m_polygon_draw_order = 1;
    m_rendering = 0;
    m_push_depth = 0;
    m_blend_source = -1;
    m_blend_destination = -1;
    m_blending_on = 0;
    // A stand-by value until MiscResetVariables asks the driver for the real limit.
    m_max_texture_size = 256;
    m_image_size_limit = 0;
    m_luminance_textures = 0;
    m_power_of_two_textures = 1;
    m_crop_on = 0;
    m_limit_on = 0;
    m_separate_specular = 0;
    m_perspective.SetIdentityMatrix();
    m_view.SetIdentityMatrix();
    m_projection.SetIdentityMatrix();
    m_saved_projection.SetIdentityMatrix();
}

char EngDeviceGL::MiscInitGlew() {
    if (!glew_init) {
        // Must be set before glewInit to have effect: it makes GLEW look up entry points even
        // where the driver's extension string does not list them.
        glewExperimental = GL_TRUE;
        GLenum rc = glewInit();
        // GLEW built for GLX reports "no GLX display" under an EGL-backed SDL context although the entry
        // points load; the context itself is what counts.
        if (rc != GLEW_OK && rc != GLEW_ERROR_NO_GLX_DISPLAY) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%s", (const char*)glewGetErrorString(rc));
            return 0;
        }
        // glewInit can leave GL_INVALID_ENUM behind on core-style drivers; it is not the program's error.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Reached only on success, so a failed start is tried again by the next call.
        glew_init = 1;
    }
    // Tested from newest to oldest because GLEW also sets the flags of all lower versions: a 3.3
    // context has the 2.1 flag set too. The result stops at 4.0, so a 4.6 context reports 4.0.
    if (GLEW_VERSION_4_0) {
        m_gl_version = 4.0f;
    } else if (GLEW_VERSION_3_3) {
        m_gl_version = 3.3f;
    } else if (GLEW_VERSION_3_2) {
        m_gl_version = 3.2f;
    } else if (GLEW_VERSION_3_1) {
        m_gl_version = 3.1f;
    } else if (GLEW_VERSION_3_0) {
        m_gl_version = 3.0f;
    } else if (GLEW_VERSION_2_1) {
        m_gl_version = 2.1f;
    } else if (GLEW_VERSION_2_0) {
        m_gl_version = 2.0f;
    } else if (GLEW_VERSION_1_5) {
        m_gl_version = 1.5f;
    } else if (GLEW_VERSION_1_4) {
        m_gl_version = 1.4f;
    } else if (GLEW_VERSION_1_3) {
        m_gl_version = 1.3f;
    } else if (GLEW_VERSION_1_2) {
        m_gl_version = 1.2f;
    } else if (GLEW_VERSION_1_1) {
        m_gl_version = 1.1f;
    } else {
        m_gl_version = 1.0f;
    }
    m_power_of_two_textures = 0;
    return 1;
}

// Sends the recorded state to GL. A new context starts with GL's own defaults, so without this the
// members and the real state would disagree.
void EngDeviceGL::MiscResetVariables() {
    if (!eng_gl_3d_setup) {
        return;
    }
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);

    if (m_lighting_on) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
    EngLightsInit();

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (m_blending_on) {
        // The pair is copied and the record cleared before the call, so EnableSpecificBlending
        // cannot find the same pair on record and take it as already set in this context.
        int source = m_blend_source;
        int destination = m_blend_destination;
        m_blend_source = -1;
        m_blend_destination = -1;
        m_blending_on = 0;
        EnableSpecificBlending(source, destination);
    } else {
        glDisable(GL_BLEND);
        m_blending_on = 0;
    }

    glEnable(GL_TEXTURE_2D);
    ShowTwoSidedPolygons(m_two_sided);
    SetPolygonDrawOrder(m_polygon_draw_order);
    EngLightsSetSpecularColourLocalViewpoint_GL(-1);
    DrawSpecularHighlightsOnTopOfTexture(-1);

    glClearColor(m_clear_colour[0], m_clear_colour[1], m_clear_colour[2], 1.0f);
    glClearDepth(1.0);
    // Unlike GL's default GL_LESS, this lets a fragment at equal depth pass, so a second pass over
    // the same surface is drawn.
    glDepthFunc(GL_LEQUAL);

    if (m_depth_on && m_use_depth_buffer) {
        glEnable(GL_DEPTH_TEST);
    } else if (!m_depth_on && m_use_depth_buffer) {
        glDisable(GL_DEPTH_TEST);
        m_depth_on = 0;
        m_2d_turned_depth_off = 0;
    }
    UseDepthBuffer(m_use_depth_buffer);

    // Must run before glViewport, which takes its size from m_full_viewport.
    SetFullViewportSize();
    glViewport(0, 0, m_full_viewport.width, m_full_viewport.height);
    m_viewport_is_full = 1;

    // A client array left enabled would be read by the next draw through whatever pointer it last
    // had.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    // The NV hint is an unknown enum where the extension is missing: asking anyway raises a GL error that
    // the next error check would blame on its caller.
    if (eng_main_window_aa > 0) {
        glEnable(GL_MULTISAMPLE);
        if (GLEW_NV_multisample_filter_hint) {
            glHint(GL_MULTISAMPLE_FILTER_HINT_NV, GL_NICEST);
        }
    } else {
        glDisable(GL_MULTISAMPLE);
        if (GLEW_NV_multisample_filter_hint) {
            glHint(GL_MULTISAMPLE_FILTER_HINT_NV, GL_FASTEST);
        }
    }

    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    m_max_texture_size = max_size;
    // Rows are taken as tightly packed. With GL's default of 4, an image 5 pixels wide at 3 bytes
    // each has 15-byte rows that GL would step through as 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // The scissor test serves both the crop and the drawing limit, so both flags are cleared with
    // it.
    glDisable(GL_SCISSOR_TEST);
    m_crop_on = 0;
    m_limit_on = 0;

    if (m_2d_prepared) {
        // Copied before RestoreAfter2D ends the 2D state this flag belongs to, so 2D is entered
        // again with the same lighting choice.
        char turned_lighting_off = m_2d_turned_lighting_off;
        RestoreAfter2D();
        PrepareFor2D(turned_lighting_off);
    } else {
        m_2d_prepared = 0;
    }
    // GL's default texture environment multiplies by the current colour, so white leaves textures
    // unchanged.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Returning the old count lets the caller put it back afterwards.
int EngUtilsGL_SetErrorsLeftToLog(int count) {
    const int before = done_error;
    done_error = count;
    return before;
}

// Reads one pending error per call; GL may hold more than one, and the next call then reports it.
// The answer is 0 for an error whether or not a line is logged.
char EngUtilsGL_ErrorCheck(const char* function, const char* context) {
    if (!eng_gl_3d_setup) {
        return 1;
    }
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return 1;
    }
    if (done_error > 0) {
        const char* text = (const char*)gluErrorString(error);
        // gluErrorString gives null for a code it does not know, and null must not reach %s.
        if (!text) {
            text = "?";
        }
        // The last permitted line says that it is the last: with a count of 2, the second error
        // logged carries the note.
        if (done_error == 1) {
            DebugError(function, "%s : OpenGL error: %s (no more errors)", context ? context : "", text);
        } else {
            DebugError(function, "%s : OpenGL error: %s", context ? context : "", text);
        }
        done_error--;
    }
    return 0;
}
