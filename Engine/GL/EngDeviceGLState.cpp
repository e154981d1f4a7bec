// EngDeviceGLState.cpp: blending, depth, lighting and face switches, clearing, frame markers and 2D mode.
#include <GL/glew.h>

#include "EngDebug.h"
#include "EngDeviceGL.h"
#include "EngQuadBatchGL.h"
#include "EngMain.h"

namespace {

// The row number is the type passed to EnableBlendingType, with the source factor first and the
// destination second, so reordering rows changes what existing callers get. Row 0 mixes by alpha:
// at alpha 0.25 the result is a quarter new colour and three quarters old. Row 10 simply adds the
// two. A new row also needs the upper bound 18 raised there.
const int blend_types[19][2] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {GL_SRC_ALPHA, GL_SRC_ALPHA},
    {GL_SRC_ALPHA, GL_DST_COLOR},
    {GL_ONE, GL_SRC_ALPHA},
    {GL_SRC_COLOR, GL_SRC_ALPHA},
    {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
    {GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
    {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {GL_SRC_ALPHA, GL_ONE},
    {GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA},
    {GL_ONE, GL_ONE},
    {GL_ONE_MINUS_SRC_ALPHA, GL_ONE},
    {GL_ONE_MINUS_SRC_COLOR, GL_ONE},
    {GL_DST_COLOR, GL_ZERO},
    {GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
    {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
    {GL_SRC_COLOR, GL_ONE},
    {GL_ONE, GL_ONE_MINUS_SRC_COLOR},
    {GL_DST_COLOR, GL_ONE},
};

// One saved copy of each kind for the whole program, surviving device re-creation.
struct SavedBlending {
    char is_saved;
    char blending_was_on;
    int src_blend;
    int dest_blend;
};

// The is_saved inside blending guards the whole record; the two flags below mean nothing while it
// is 0.
struct SavedBlendingLightingAnd2D {
    SavedBlending blending;
    char two_d_was_on;
    char ligting_was_on;
};

// -1 matches no GL blend factor, and is_saved 0 keeps the pair from being restored before a first
// save.
SavedBlending saved_blending = {0, 0, -1, -1};
// Separate from saved_blending, so a save of one kind may sit inside a save of the other.
SavedBlendingLightingAnd2D saved_blending_lighting_2d = {{0, 0, -1, -1}, 0, 0};

// One level deep: a second save before a restore is refused and leaves the first copy intact. The
// caller's name is passed in so that the message points to the public method.
char SaveBlending(EngDeviceGL* device, SavedBlending* slot, const char* caller) {
    if (slot->is_saved) {
        DebugErrorAlt(caller, "Already saved");
        return 0;
    }
    device->GetBlendingState(&slot->blending_was_on, &slot->src_blend, &slot->dest_blend);
    slot->is_saved = 1;
    return 1;
}

// Blending that was on comes back with its pair; blending that was off is switched off if it is on now.
char RestoreBlending(EngDeviceGL* device, SavedBlending* slot, const char* caller) {
    if (!slot->is_saved) {
        DebugErrorAlt(caller, "Not saved");
        return 0;
    }
    device->SetBlendingState(slot->blending_was_on, slot->src_blend, slot->dest_blend);
    // Frees the slot, so each save can be restored once.
    slot->is_saved = 0;
    return 1;
}

}  // namespace

// A negative value keeps the stored choice and just sends it to GL again. Before setup the choice
// is stored and 1 is returned without a GL call.
char EngDeviceGL::DrawSpecularHighlightsOnTopOfTexture(char on) {
    if (m_gl_version >= 1.2f || GLEW_EXT_separate_specular_color) {
        if (on >= 0) {
            m_separate_specular = on;
        }
        if (eng_gl_3d_setup) {
            // Separate specular is added after texturing, so a dark texture does not dim the
            // highlights.
            glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, m_separate_specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
        }
        return 1;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported for your GL version %.1f", m_gl_version);
    if (!glewIsSupported("GL_EXT_separate_specular_color")) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported for your GL version %.1f (B)", m_gl_version);
    }
    return 0;
}

// Returns 1 when it set the colour and 0 when the check found it white already. Without the check
// it sets white and returns 1 every time.
char EngDeviceGL::SetCurrentColourWhite(char report_if_not_white) {
    if (report_if_not_white) {
        GLfloat c[4] = {0, 0, 0, 0};
        glGetFloatv(GL_CURRENT_COLOR, c);
        if (c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f && c[3] == 1.0f) {
            return 0;
        }
        DebugErrorAlt(__PRETTY_FUNCTION__, "Current colour was: [ %f, %f, %f, %f ].", c[0], c[1], c[2], c[3]);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return 1;
}

// Just a flag with no GL call behind it. Calling it twice is accepted, whereas
// BeginRenderingIfNeeded returns 0 the second time, which tells its caller not to call
// EndRendering.
char EngDeviceGL::BeginRendering() {
    if (!eng_gl_3d_setup) return 0;
    m_rendering = 1;
    return 1;
}

char EngDeviceGL::BeginRenderingIfNeeded() {
    if (!eng_gl_3d_setup || m_rendering) return 0;
    m_rendering = 1;
    return 1;
}

void EngDeviceGL::EndRendering() {
    if (!eng_gl_3d_setup) return;
    if (!m_rendering) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not rendering");
        return;
    }
    m_rendering = 0;
}

char EngDeviceGL::IsRenderingOn() {
    return eng_gl_3d_setup ? m_rendering : 0;
}

// The colour is kept in m_clear_colour even before setup, and the getters read it from there, not
// from GL.
void EngDeviceGL::SetClearColour(float r, float g, float b) {
    m_clear_colour[0] = r;
    m_clear_colour[1] = g;
    m_clear_colour[2] = b;
    if (eng_gl_3d_setup) glClearColor(r, g, b, 1.0f);
}

// A null colour means black.
void EngDeviceGL::SetClearColour(const _ColourRGB* colour) {
    if (colour) {
        SetClearColour(colour->r, colour->g, colour->b);
    } else {
        SetClearColour(0.0f, 0.0f, 0.0f);
    }
}

void EngDeviceGL::GetClearColour(_ColourRGB* colour) {
    if (!colour) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    colour->r = m_clear_colour[0];
    colour->g = m_clear_colour[1];
    colour->b = m_clear_colour[2];
}

void EngDeviceGL::GetClearColour(float* r, float* g, float* b) {
    if (r) *r = m_clear_colour[0];
    if (g) *g = m_clear_colour[1];
    if (b) *b = m_clear_colour[2];
}

void EngDeviceGL::ClearScreen() {
    if (!eng_gl_3d_setup) return;
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    // Depth is cleared only while depth testing is in use and on, so a clear in 2D mode normally
    // leaves the depth values alone. ClearScreenAndDepthBuffers clears both regardless.
    if (m_use_depth_buffer && m_depth_on) mask |= GL_DEPTH_BUFFER_BIT;
    // Queued quads belong to the picture before the clear. Left in the batch, they would be drawn
    // later, on top of the cleared screen.
    EngQuadBatchFlush();
    glClear(mask);
}

void EngDeviceGL::ClearScreenAndDepthBuffers() {
    EngQuadBatchFlush();
    if (eng_gl_3d_setup) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void EngDeviceGL::ClearScreenBuffer() {
    EngQuadBatchFlush();
    if (eng_gl_3d_setup) glClear(GL_COLOR_BUFFER_BIT);
}

void EngDeviceGL::ClearDepthBuffer() {
    EngQuadBatchFlush();
    if (eng_gl_3d_setup) glClear(GL_DEPTH_BUFFER_BIT);
}

void EngDeviceGL::ForceClearDepthBuffer() {
    if (!eng_gl_3d_setup) return;
    // Checking beforehand keeps an error left by earlier calls from being blamed on this clear.
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Existing Error Before Function Call");
    EngQuadBatchFlush();
    glClear(GL_DEPTH_BUFFER_BIT);
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Existing Error After Function Call");
}

void EngDeviceGL::TurnOnLighting() {
    if (!eng_gl_3d_setup) return;
    glEnable(GL_LIGHTING);
    m_lighting_on = 1;
}

void EngDeviceGL::TurnOffLighting() {
    if (!eng_gl_3d_setup) return;
    glDisable(GL_LIGHTING);
    m_lighting_on = 0;
}

// Returns 1 only when it changed the state, so the caller knows whether it has something to undo.
char EngDeviceGL::TurnOnLightingIfNeeded() {
    if (m_lighting_on) return 0;
    glEnable(GL_LIGHTING);
    m_lighting_on = 1;
    return 1;
}

char EngDeviceGL::TurnOffLightingIfNeeded() {
    if (!m_lighting_on) return 0;
    glDisable(GL_LIGHTING);
    m_lighting_on = 0;
    return 1;
}

// Sets two flags: m_use_depth_buffer says whether depth testing is wanted at all, m_depth_on
// whether it is on now. While the first is 0, TurnOnDepthBuffer and TurnOffDepthBuffer do nothing.
void EngDeviceGL::UseDepthBuffer(char on) {
    m_use_depth_buffer = on;
    m_depth_on = on;
    if (!eng_gl_3d_setup) return;
    if (on) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void EngDeviceGL::TurnOnDepthBuffer() {
    if (!m_use_depth_buffer) return;
    if (eng_gl_3d_setup) glEnable(GL_DEPTH_TEST);
    m_depth_on = 1;
}

void EngDeviceGL::TurnOffDepthBuffer() {
    if (!m_use_depth_buffer) return;
    if (eng_gl_3d_setup) glDisable(GL_DEPTH_TEST);
    m_depth_on = 0;
    // An explicit switch-off during 2D mode cancels the pending switch-on, so RestoreAfter2D
    // leaves depth off.
    m_2d_turned_depth_off = 0;
}

char EngDeviceGL::TurnOffDepthBufferIfNeeded() {
    // When depth is already off this returns before the cancelling line below, so unlike
    // TurnOffDepthBuffer it lets RestoreAfter2D switch depth on again.
    if (!m_use_depth_buffer || !m_depth_on) return 0;
    glDisable(GL_DEPTH_TEST);
    m_depth_on = 0;
    m_2d_turned_depth_off = 0;
    return 1;
}

void EngDeviceGL::EnableBlendingType(int type) {
    if (!eng_gl_3d_setup) return;
    if (type < 0 || type > 18) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Type %d", type);
        return;
    }
    EnableSpecificBlending(blend_types[type][0], blend_types[type][1]);
}

// The m_blend fields mirror GL and a call is skipped when nothing changes. Code that calls
// glBlendFunc or toggles GL_BLEND directly puts the mirror out of step, and a needed call may then
// be skipped.
void EngDeviceGL::EnableSpecificBlending(int source, int destination) {
    if (source != m_blend_source || destination != m_blend_destination) {
        m_blend_source = source;
        m_blend_destination = destination;
        if (eng_gl_3d_setup) glBlendFunc((GLenum)source, (GLenum)destination);
    }
    if (!m_blending_on) {
        if (eng_gl_3d_setup) glEnable(GL_BLEND);
        m_blending_on = 1;
    }
}

// The factor pair is kept, so switching on again with the same pair needs just glEnable.
void EngDeviceGL::DisableBlending() {
    if (m_blending_on && eng_gl_3d_setup) glDisable(GL_BLEND);
    m_blending_on = 0;
}

char EngDeviceGL::GetBlendingState(char* on, int* source, int* destination) {
    if (on) *on = m_blending_on;
    if (source) *source = m_blend_source;
    if (destination) *destination = m_blend_destination;
    return m_blending_on;
}

// With on 0 the two factors are ignored and the current pair stays.
void EngDeviceGL::SetBlendingState(char on, int source, int destination) {
    if (on) {
        EnableSpecificBlending(source, destination);
    } else {
        DisableBlending();
    }
}

char EngDeviceGL::SaveOrRestoreBlendingState(char save) {
    return save ? SaveBlending(this, &saved_blending, __PRETTY_FUNCTION__)
                : RestoreBlending(this, &saved_blending, __PRETTY_FUNCTION__);
}

char EngDeviceGL::SaveOrRestoreBlendingLightingAnd2DStates(char save) {
    SavedBlendingLightingAnd2D& slot = saved_blending_lighting_2d;
    if (save) {
        if (!SaveBlending(this, &slot.blending, __PRETTY_FUNCTION__)) return 0;
        // Written after SaveBlending has succeeded, so a refused save cannot disturb the values
        // already held.
        slot.two_d_was_on = m_2d_prepared;
        slot.ligting_was_on = m_lighting_on;
        return 1;
    }
    if (!RestoreBlending(this, &slot.blending, __PRETTY_FUNCTION__)) return 0;
    // 2D mode is put right before lighting, because RestoreAfter2D may switch lighting on itself;
    // the lighting step that follows then has the last word. The 0 given to PrepareFor2D leaves
    // lighting untouched.
    if (slot.two_d_was_on && !m_2d_prepared) {
        if (eng_gl_3d_setup) PrepareFor2D(0);
    } else if (!slot.two_d_was_on && m_2d_prepared) {
        RestoreAfter2D();
    }
    if (slot.ligting_was_on && !m_lighting_on) {
        if (eng_gl_3d_setup) glEnable(GL_LIGHTING);
        m_lighting_on = 1;
    } else if (!slot.ligting_was_on && m_lighting_on) {
        if (eng_gl_3d_setup) glDisable(GL_LIGHTING);
        m_lighting_on = 0;
    }
    return 1;
}

void EngDeviceGL::EnterPrepared2D(char turn_off_lighting, char with_orientation) {
    if (!eng_gl_3d_setup) return;
    if (m_2d_prepared) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Already prepared");
        return;
    }
    // m_2d_turned_lighting_off records that 2D mode did this, so lighting that was off beforehand
    // is not switched on at the end.
    if (turn_off_lighting && m_lighting_on) {
        glDisable(GL_LIGHTING);
        m_lighting_on = 0;
        m_2d_turned_lighting_off = 1;
    }
    if (m_use_depth_buffer && m_depth_on) {
        glDisable(GL_DEPTH_TEST);
        m_depth_on = 0;
        m_2d_turned_depth_off = 1;
    } else {
        m_2d_turned_depth_off = 0;
    }
    // There is room for one saved projection, which is why entering twice is refused above: a
    // second entry would overwrite the 3D projection with the 2D one.
    m_saved_projection = m_projection;
    if (with_orientation) {
        m_projection.SetOrientationMatrix();
    } else {
        // With an identity projection, coordinates are GL's own -1..1: (0, 0) is the centre and
        // (1, 1) the top right corner.
        m_projection.SetIdentityMatrix();
    }
    LoadProjection();
    // Relies on LoadProjection leaving model-view mode on. This push is not counted in
    // m_push_depth, so pushes made during 2D mode must be popped before RestoreAfter2D, whose
    // glPopMatrix takes the top of the stack.
    glPushMatrix();
    glLoadIdentity();
    m_2d_prepared = 1;
}

void EngDeviceGL::PrepareFor2D(char turn_off_lighting) {
    EnterPrepared2D(turn_off_lighting, 0);
}

void EngDeviceGL::PrepareFor2DWithOrientation(char turn_off_lighting) {
    EnterPrepared2D(turn_off_lighting, 1);
}

// Returns 1 when this call entered 2D mode; that caller then owes the RestoreAfter2D. On 0 an
// outer caller may still be using the mode.
char EngDeviceGL::PrepareFor2DIfNeeded(char turn_off_lighting) {
    if (!eng_gl_3d_setup || m_2d_prepared) return 0;
    PrepareFor2D(turn_off_lighting);
    return 1;
}

char EngDeviceGL::PrepareFor2DWithOrientationIfNeeded(char turn_off_lighting) {
    if (!eng_gl_3d_setup || m_2d_prepared) return 0;
    PrepareFor2DWithOrientation(turn_off_lighting);
    return 1;
}

void EngDeviceGL::RestoreAfter2D() {
    if (eng_gl_3d_setup) {
        if (!m_2d_prepared) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Not prepared");
            return;
        }
        glPopMatrix();
        m_projection = m_saved_projection;
        LoadProjection();
        if (m_2d_turned_lighting_off) {
            glEnable(GL_LIGHTING);
            m_lighting_on = 1;
            m_2d_turned_lighting_off = 0;
        }
        if (m_2d_turned_depth_off) {
            // If UseDepthBuffer(0) was called during 2D mode, depth testing stays off.
            if (m_use_depth_buffer) {
                glEnable(GL_DEPTH_TEST);
                m_depth_on = 1;
            }
            m_2d_turned_depth_off = 0;
        }
    }
    // Without a live setup this is the one step taken, as there is no GL state to put back.
    m_2d_prepared = 0;
}

void EngDeviceGL::ShowTwoSidedPolygons(char two_sided) {
    if (eng_gl_3d_setup) {
        if (two_sided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
    }
    m_two_sided = two_sided;
}

// Returns the earlier setting, which the caller can pass back in to undo the change.
char EngDeviceGL::ShowTwoSidedPolygonsIfNeeded(char two_sided) {
    char before = m_two_sided;
    if (before != two_sided) ShowTwoSidedPolygons(two_sided);
    return before;
}

// Decides which winding counts as the front, and so which faces disappear while
// ShowTwoSidedPolygons has culling on.
void EngDeviceGL::SetPolygonDrawOrder(char counter_clockwise) {
    m_polygon_draw_order = counter_clockwise;
    if (eng_gl_3d_setup) glFrontFace(counter_clockwise ? GL_CCW : GL_CW);
}
