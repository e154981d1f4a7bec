// EngDim_GL.cpp: drawing the dimming overlay as one black quad over the viewport in force.
#include <GL/glew.h>

#include "EngDeviceGL.h"
#include "EngDim.h"
#include "EngMain.h"
#include "EngQuadBatchGL.h"

// Blends one quad of black at the given alpha over the picture, after drawing any queued quads so
// that they are darkened too, then puts back the blending and the 2D state it found.
void EngDimDarkenScreen_GL(float alpha) {
    if (!eng_main_device || !eng_main_device_gl) return;
    EngQuadBatchFlush();
    EngDeviceGL* device = eng_main_device_gl;
    char entered_2d = device->PrepareFor2DIfNeeded(1);
    char blending_on = 0;
    int source = 0, destination = 0;
    device->GetBlendingState(&blending_on, &source, &destination);
    device->EnableBlendingType(0);
    glBindTexture(GL_TEXTURE_2D, 0);

    const GLfloat corners[4][3] = {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    GLfloat colours[4][4];
    for (int i = 0; i < 4; i++) {
        colours[i][0] = colours[i][1] = colours[i][2] = 0.0f;
        colours[i][3] = alpha;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    // Drawing with a colour array leaves GL's current colour undefined, so it is set to white for
    // later drawing.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    device->SetBlendingState(blending_on, source, destination);
    if (entered_2d) device->RestoreAfter2D();
}

void EngDimDo_GL() {
    // The level is the brightness kept: 0.25 gives the quad an alpha of 0.75.
    if (eng_gl_dim_on) EngDimDarkenScreen_GL(1.0f - eng_gl_dim_level);
}
