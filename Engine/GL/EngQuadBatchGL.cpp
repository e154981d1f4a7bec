// EngQuadBatchGL.cpp: the frame's batch of textured quads: state capture, the order-keeping merge and the draw.
#include "EngQuadBatchGL.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Everything a queued quad is drawn under, in one padding-free record so that equal states compare with memcmp.
struct DrawState {
    GLfloat projection[16];
    GLfloat modelview[16];
    GLint viewport[4];
    GLint scissor[4];  // zero when the scissor is off or cuts nothing of the quad
    GLint scissor_on;
    GLint blend_on;
    GLint blend[4];  // source and destination factors of colour, then of alpha
    GLint texturing;
    GLint texture_env;
    GLint cull_on;
    GLint cull[2];  // the culled face and the front face's winding
};

// A captured state with the matrix that takes a vertex to window pixels (the rows of x, y and w).
struct Captured {
    DrawState state;
    float to_window[3][4];
};

// Pixels a quad may touch, columns [x0, x1) and rows [y0, y1) in window pixels counted from the bottom.
struct PixelRect {
    int x0, y0, x1, y1;
    bool Meets(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// One draw call to come: quads of one texture and state, as triangles, and the pixels of each group in it.
struct Batch {
    GLuint texture = 0;
    DrawState state;
    std::vector<float> positions, coords, colours;
    std::vector<GLuint> indices;
    std::vector<PixelRect> rects;
    int last_group = -1;
};

struct QuadBatch {
    int open = 0;
    char enabled = 1;
    std::vector<Batch> batches;  // storage kept from frame to frame; the first `used` are queued
    size_t used = 0;
    int group = -1;  // the open group's number, or -1
    int next_group = 0;
    Captured group_state;
    unsigned int draw_calls = 0;  // wraps round in a long run, as a counter may
};

// Drawing happens on the main thread only.
QuadBatch qb;

// A quad's corners may land this far (in pixels) from where the GL puts them; its pixel rectangle allows for it.
const float kPixelSlack = 1.0f / 16.0f;

void ReadState(DrawState* s) {
    memset(s, 0, sizeof(*s));
    glGetFloatv(GL_PROJECTION_MATRIX, s->projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s->modelview);
    glGetIntegerv(GL_VIEWPORT, s->viewport);
    s->scissor_on = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, s->scissor);
    s->blend_on = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s->blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &s->blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s->blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s->blend[3]);
    s->texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s->texture_env);
    s->cull_on = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &s->cull[0]);
    glGetIntegerv(GL_FRONT_FACE, &s->cull[1]);
}

// The state in force, or 0 when it is one the batch does not take (lighting, fog, alpha or depth test).
char CaptureState(Captured* c, char clip_space = 0) {
    if (glIsEnabled(GL_LIGHTING) || glIsEnabled(GL_FOG) || glIsEnabled(GL_ALPHA_TEST) ||
        glIsEnabled(GL_DEPTH_TEST)) {
        return 0;
    }
    DrawState* s = &c->state;
    ReadState(s);
    if (!s->scissor_on) memset(s->scissor, 0, sizeof(s->scissor));
    if (clip_space) {
        static const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        memcpy(s->projection, kIdentity, sizeof(kIdentity));
        memcpy(s->modelview, kIdentity, sizeof(kIdentity));
    }
    // Window x = vx + (ndc x + 1) w / 2, in clip terms (vx + w / 2) clip w + (w / 2) clip x; y alike.
    float clip[4][4];
    for (int r = 0; r < 4; r++) {
        for (int k = 0; k < 4; k++) {
            float sum = 0;
            for (int j = 0; j < 4; j++) sum += s->projection[j * 4 + r] * s->modelview[k * 4 + j];
            clip[r][k] = sum;
        }
    }
    const float half_w = 0.5f * (float)s->viewport[2], half_h = 0.5f * (float)s->viewport[3];
    const float mid_x = (float)s->viewport[0] + half_w, mid_y = (float)s->viewport[1] + half_h;
    for (int k = 0; k < 4; k++) {
        c->to_window[0][k] = half_w * clip[0][k] + mid_x * clip[3][k];
        c->to_window[1][k] = half_h * clip[1][k] + mid_y * clip[3][k];
        c->to_window[2][k] = clip[3][k];
    }
    return 1;
}

void ApplyState(const DrawState& s) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(s.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(s.modelview);
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    if (s.scissor_on) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (s.blend_on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlendFuncSeparate((GLenum)s.blend[0], (GLenum)s.blend[1], (GLenum)s.blend[2], (GLenum)s.blend[3]);
    if (s.texturing) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.texture_env);
    if (s.cull_on) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glCullFace((GLenum)s.cull[0]);
    glFrontFace((GLenum)s.cull[1]);
}

// The pixels the quad may touch under the state: its corners through the matrices and the viewport, pixel centres
// inside. Returns 0 for a quad behind the eye, which the batch leaves to the caller.
char QuadPixels(const Captured& c, const float* positions, PixelRect* out) {
    float lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
    for (int corner = 0; corner < 4; corner++) {
        const float* p = positions + 3 * corner;
        float w[3];
        for (int r = 0; r < 3; r++) {
            const float* m = c.to_window[r];
            w[r] = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
        }
        if (w[2] <= 0) return 0;
        const float wx = w[0] / w[2], wy = w[1] / w[2];
        if (corner == 0 || wx < lo_x) lo_x = wx;
        if (corner == 0 || wx > hi_x) hi_x = wx;
        if (corner == 0 || wy < lo_y) lo_y = wy;
        if (corner == 0 || wy > hi_y) hi_y = wy;
    }
    // A pixel is drawn when its centre (n + 0.5) lies inside the quad.
    out->x0 = (int)std::ceil(lo_x - 0.5f - kPixelSlack);
    out->x1 = (int)std::ceil(hi_x - 0.5f + kPixelSlack);
    out->y0 = (int)std::ceil(lo_y - 0.5f - kPixelSlack);
    out->y1 = (int)std::ceil(hi_y - 0.5f + kPixelSlack);
    return 1;
}

// A scissor that cuts nothing of the quad changes nothing it draws: the quad may join calls without it.
void DropIdleScissor(DrawState* s, PixelRect* rect) {
    if (!s->scissor_on) return;
    const PixelRect box = {s->scissor[0], s->scissor[1], s->scissor[0] + s->scissor[2], s->scissor[1] + s->scissor[3]};
    if (rect->x0 >= box.x0 && rect->x1 <= box.x1 && rect->y0 >= box.y0 && rect->y1 <= box.y1) {
        s->scissor_on = 0;
        memset(s->scissor, 0, sizeof(s->scissor));
        return;
    }
    rect->x0 = rect->x0 > box.x0 ? rect->x0 : box.x0;
    rect->y0 = rect->y0 > box.y0 ? rect->y0 : box.y0;
    rect->x1 = rect->x1 < box.x1 ? rect->x1 : box.x1;
    rect->y1 = rect->y1 < box.y1 ? rect->y1 : box.y1;
}

// The queued call the quad may join: the last one of its texture and state, if nothing queued after that one
// touches the quad's pixels; otherwise a new call at the end.
Batch* ChooseBatch(GLuint texture, const DrawState& s, const PixelRect& rect) {
    for (size_t i = qb.used; i-- > 0;) {
        Batch& b = qb.batches[i];
        if (b.texture != texture || memcmp(&b.state, &s, sizeof(s)) != 0) continue;
        bool clear = true;
        for (size_t later = i + 1; later < qb.used && clear; later++) {
            for (const PixelRect& r : qb.batches[later].rects) {
                if (r.Meets(rect)) {
                    clear = false;
                    break;
                }
            }
        }
        if (clear) return &b;
        break;
    }
    if (qb.used == qb.batches.size()) qb.batches.emplace_back();
    Batch& b = qb.batches[qb.used++];
    b.texture = texture;
    b.state = s;
    b.positions.clear();
    b.coords.clear();
    b.colours.clear();
    b.indices.clear();
    b.rects.clear();
    b.last_group = -1;
    return &b;
}

void NoteRect(Batch* b, const PixelRect& rect) {
    if (qb.group >= 0 && b->last_group == qb.group && !b->rects.empty()) {
        PixelRect& r = b->rects.back();
        r.x0 = r.x0 < rect.x0 ? r.x0 : rect.x0;
        r.y0 = r.y0 < rect.y0 ? r.y0 : rect.y0;
        r.x1 = r.x1 > rect.x1 ? r.x1 : rect.x1;
        r.y1 = r.y1 > rect.y1 ? r.y1 : rect.y1;
        return;
    }
    b->rects.push_back(rect);
    b->last_group = qb.group;
}

}  // namespace

void EngQuadBatchOpen() {
    qb.open++;
}

void EngQuadBatchClose() {
    if (qb.open <= 0) return;
    if (--qb.open == 0) {
        EngQuadBatchFlush();
        qb.group = -1;
        qb.next_group = 0;
    }
}

char EngQuadBatchIsOpen() {
    return qb.open > 0 && qb.enabled;
}

void EngQuadBatchEnable(char on) {
    if (!on) EngQuadBatchFlush();
    qb.enabled = on ? 1 : 0;
}

char EngQuadBatchIsEnabled() {
    return qb.enabled;
}

namespace {

char BeginGroup(char clip_space) {
    if (!EngQuadBatchIsOpen()) return 0;
    if (!CaptureState(&qb.group_state, clip_space)) {
        qb.group = -1;
        return 0;
    }
    qb.group = qb.next_group++;
    return 1;
}

}  // namespace

char EngQuadBatchBeginGroup() {
    return BeginGroup(0);
}

char EngQuadBatchBeginGroupInClipSpace() {
    return BeginGroup(1);
}

void EngQuadBatchEndGroup() {
    qb.group = -1;
}

char EngQuadBatchAddQuad(unsigned int texture, const float* positions, const float* coords, const float* colour) {
    if (!EngQuadBatchIsOpen() || !positions || !coords) return 0;
    Captured own;
    const Captured* c = &qb.group_state;
    if (qb.group < 0) {
        if (!CaptureState(&own)) return 0;
        c = &own;
    }
    PixelRect rect;
    if (!QuadPixels(*c, positions, &rect)) return 0;
    DrawState s = c->state;
    DropIdleScissor(&s, &rect);
    float current[4];
    if (!colour) {
        glGetFloatv(GL_CURRENT_COLOR, current);
        colour = current;
    }
    Batch* b = ChooseBatch((GLuint)texture, s, rect);
    const size_t first = b->positions.size() / 3;
    b->positions.insert(b->positions.end(), positions, positions + 12);
    b->coords.insert(b->coords.end(), coords, coords + 8);
    b->colours.resize(b->colours.size() + 16);
    float* out = b->colours.data() + b->colours.size() - 16;
    for (int corner = 0; corner < 4; corner++) memcpy(out + 4 * corner, colour, 4 * sizeof(float));
    // The strip's corners 0 1 2 3 as the triangles 0 1 2 and 2 1 3, as the GL splits a strip.
    for (GLuint corner : {0u, 1u, 2u, 2u, 1u, 3u}) b->indices.push_back((GLuint)first + corner);
    NoteRect(b, rect);
    return 1;
}

void EngQuadBatchFlush() {
    if (qb.used == 0) return;
    const size_t used = qb.used;
    qb.used = 0;  // a flush met while drawing (none is expected) finds nothing queued
    DrawState now;
    ReadState(&now);
    GLint matrix_mode = GL_MODELVIEW, bound = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (size_t i = 0; i < used; i++) {
        const Batch& b = qb.batches[i];
        if (b.positions.empty()) continue;
        ApplyState(b.state);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glVertexPointer(3, GL_FLOAT, 0, b.positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, b.coords.data());
        glColorPointer(4, GL_FLOAT, 0, b.colours.data());
        glDrawElements(GL_TRIANGLES, (GLsizei)b.indices.size(), GL_UNSIGNED_INT, b.indices.data());
        qb.draw_calls++;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    ApplyState(now);
    glMatrixMode((GLenum)matrix_mode);
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    glColor4fv(colour);
}

int EngQuadBatchDrawCalls() {
    return (int)(qb.draw_calls & 0x7fffffffu);
}

void EngQuadBatchResetDrawCalls() {
    qb.draw_calls = 0;
}
