// EngDim.h: the screen-dimming overlay: black drawn with an alpha over the viewport in force.
#pragma once

extern float eng_gl_dim_level;
extern char eng_gl_dim_on;

// Each acts only while the device kind is OpenGL.
void EngDimDarkenScreen(float alpha);
void EngDimSetLevel(float level);
float EngDimGetLevel();
void EngDimTurnOff();
char EngDimIsOn();
// Darkens by 1 - level while the overlay is on: level 1 leaves the screen as it is, 0 makes it black.
void EngDimDo();
void EngDimDeleteGraphics();

void EngDimDarkenScreen_GL(float alpha);
void EngDimDo_GL();
