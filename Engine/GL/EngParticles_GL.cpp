// EngParticles_GL.cpp: the particles' squares drawn from stack arrays, a batch of squares per draw call, each
// square as the two triangles of its four-corner strip.
#include <GL/glew.h>

#include "EngMatrix.h"
#include "EngParticles.h"
#include "EngQuadBatchGL.h"
#include "EngTexture.h"

namespace {

// Draws a pool's live particles as flat squares through client-side vertex arrays. Each particle
// is coloured, optionally spun about its centre and written as six vertices; a draw call goes out
// whenever this many squares are collected, and once more for the remainder.
const int kBatch = 64;

}  // namespace

void EngParticlesDraw_GL(const _EngParticleSystemParms* parms, const _EngParticle* pool, int pool_size) {
    // Quads queued earlier must reach the screen first, or they would be drawn over these
    // particles.
    EngQuadBatchFlush();
    EngTexture* texture = parms->texture;
    if (texture)
        texture->BindTexture_GL();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    GLfloat corners[kBatch * 6 * 3], colours[kBatch * 6 * 4], tex_coords[kBatch * 6 * 2];
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Set once for all batches: glDrawArrays reads the arrays during the call, so they can be
    // refilled afterwards.
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, tex_coords);
    glColorPointer(4, GL_FLOAT, 0, colours);
    // The strip's corners (top left, bottom left, top right, bottom right) as triangles 0-1-2 and 2-1-3.
    static const int kStrip[6] = {0, 1, 2, 2, 1, 3};
    static const GLfloat kCornerTc[4][2] = {{0, 0}, {0, 0.99f}, {1, 0}, {1, 0.99f}};
    int in_batch = 0;
    for (int i = 0; i < pool_size; i++) {
        const _EngParticle& p = pool[i];
        // An age of -1 or less marks a slot to skip.
        if (p.age <= -1.0f) continue;
        const float h = p.size / 2, x = p.position[0], y = p.position[1], z = p.position[2];
        GLfloat colour[4];
        if (parms->blend_mode == 1) {
            // Colour is multiplied by alpha beforehand: red 0.8 at alpha 0.5 becomes 0.4.
            colour[0] = p.colour[0] * p.colour[3], colour[1] = p.colour[1] * p.colour[3];
            colour[2] = p.colour[2] * p.colour[3], colour[3] = p.colour[3];
        } else {
            const float* c = parms->own_colour ? p.colour : p.plain_colour;
            colour[0] = c[0], colour[1] = c[1], colour[2] = c[2], colour[3] = c[3];
        }
        const float offsets[4][2] = {{-h, h}, {-h, -h}, {h, h}, {h, -h}};
        EngMatrix spin;
        if (parms->square_spin_in_use)
            spin.SetRotationXYZMatrix(p.age * p.square_spin[0], p.age * p.square_spin[1], p.age * p.square_spin[2]);
        _Vector3d at[4];
        for (int c = 0; c < 4; c++) {
            at[c] = {offsets[c][0], offsets[c][1], 0};
            // Spun before the position is added, so the square turns about its own centre.
            if (parms->square_spin_in_use) spin.TransformVectorByMatrix(&at[c]);
        }
        for (int k = 0; k < 6; k++) {
            // The third square's fourth vertex is 2 * 6 + 3 = 15, so its corner starts at float
            // 45.
            const int v = in_batch * 6 + k, c = kStrip[k];
            corners[v * 3] = x + at[c].x, corners[v * 3 + 1] = y + at[c].y, corners[v * 3 + 2] = z + at[c].z;
            for (int j = 0; j < 4; j++) colours[v * 4 + j] = colour[j];
            tex_coords[v * 2] = kCornerTc[c][0], tex_coords[v * 2 + 1] = kCornerTc[c][1];
        }
        if (++in_batch == kBatch) {
            glDrawArrays(GL_TRIANGLES, 0, kBatch * 6);
            in_batch = 0;
        }
    }
    // With 70 live particles, 64 went out above and 6 remain, 36 vertices.
    if (in_batch > 0) glDrawArrays(GL_TRIANGLES, 0, in_batch * 6);
    if (texture) glBindTexture(GL_TEXTURE_2D, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // Drawing with a colour array leaves GL's current colour undefined, so it is set to white.
    glColor4f(1, 1, 1, 1);
}
