// EngGLContext.h: what the Linux window asks of the GL context layer before it makes its native window.
#pragma once

// Sets the pixel-format attributes (RGBA, double-buffered, depth, multisamples for the anti-aliasing
// setting) that the native window must be created with for the context to bind to it.
char EngGLContextSetAttributes_LINUX(int aa);
