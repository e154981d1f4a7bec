// EngDim.cpp: the dimming overlay's level and switch, and its public functions for the OpenGL device.
#include "EngDim.h"

#include "EngMain.h"

float eng_gl_dim_level = 1.0f;
char eng_gl_dim_on = 0;

namespace {

inline bool IsGL() {
    return eng_main_device_type == ENG_DEVICE_TYPE_GL;
}

}  // namespace

void EngDimDarkenScreen(float alpha) {
    if (IsGL()) EngDimDarkenScreen_GL(alpha);
}

void EngDimSetLevel(float level) {
    if (!IsGL()) return;
    eng_gl_dim_level = level;
    eng_gl_dim_on = 1;
}

float EngDimGetLevel() {
    return IsGL() ? eng_gl_dim_level : 0.0f;
}

void EngDimTurnOff() {
    if (IsGL()) eng_gl_dim_on = 0;
}

char EngDimIsOn() {
    return IsGL() ? eng_gl_dim_on : 0;
}

void EngDimDo() {
    if (IsGL()) EngDimDo_GL();
}

void EngDimDeleteGraphics() {}
