// EngParticles_GL.cpp: the particles' squares drawn as triangle strips from stack arrays.
#include <GL/glew.h>

#include "EngMatrix.h"
#include "EngParticles.h"
#include "EngTexture.h"

void EngParticlesDraw_GL(const _EngParticleSystemParms* parms, const _EngParticle* pool, int pool_size) {
    EngTexture* texture = parms->texture;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (texture)
        texture->BindTexture_GL();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    static const GLfloat kTexCoords[8] = {0, 0, 0, 0.99f, 1, 0, 1, 0.99f};
    glTexCoordPointer(2, GL_FLOAT, 0, kTexCoords);
    GLfloat corners[12];
    glVertexPointer(3, GL_FLOAT, 0, corners);
    for (int i = 0; i < pool_size; i++) {
        const _EngParticle& p = pool[i];
        if (p.age <= -1.0f) continue;
        const float h = p.size / 2, x = p.position[0], y = p.position[1], z = p.position[2];
        if (parms->blend_mode == 1)
            glColor4f(p.colour[0] * p.colour[3], p.colour[1] * p.colour[3], p.colour[2] * p.colour[3], p.colour[3]);
        else if (parms->own_colour)
            glColor4f(p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
        else
            glColor4f(p.plain_colour[0], p.plain_colour[1], p.plain_colour[2], p.plain_colour[3]);
        const float offsets[4][2] = {{-h, h}, {-h, -h}, {h, h}, {h, -h}};
        EngMatrix spin;
        if (parms->square_spin_in_use)
            spin.SetRotationXYZMatrix(p.age * p.square_spin[0], p.age * p.square_spin[1], p.age * p.square_spin[2]);
        for (int c = 0; c < 4; c++) {
            _Vector3d o = {offsets[c][0], offsets[c][1], 0};
            if (parms->square_spin_in_use) spin.TransformVectorByMatrix(&o);
            corners[c * 3] = x + o.x, corners[c * 3 + 1] = y + o.y, corners[c * 3 + 2] = z + o.z;
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    if (texture) glBindTexture(GL_TEXTURE_2D, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glColor4f(1, 1, 1, 1);
}
