// EngGLContext.h: the window's OpenGL context and the GL bodies the device calls.
#pragma once

class EngWindow;

char EngGLContextCreate_LINUX(EngWindow* window);
void EngGLContextDestroy_LINUX(EngWindow* window);
void EngGLContextSwap_LINUX(EngWindow* window);
void EngGLClear_GL(float r, float g, float b);
