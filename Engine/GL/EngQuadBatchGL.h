// EngQuadBatchGL.h: the frame's batch of textured quads: the GUI's quads and letters gathered per texture and
// drawing state and drawn in as few calls as keep every pixel as it was.
#pragma once

// While a batch is open, textured 2D quads and letters join it instead of being drawn at once. Each quad keeps
// the state it was given under (texture, matrices, viewport, scissor, blending, switches, colour); a quad joins
// an earlier call of the same state only when it touches no pixel of anything queued after that call, so the
// draw order is kept wherever it could show. Anything else that draws, clears, reads the frame or changes a
// texture's pixels draws the batch first (EngQuadBatchFlush). Opens nest; the outermost close draws the batch.
// Drawing happens on the main thread only.
void EngQuadBatchOpen();
void EngQuadBatchClose();
char EngQuadBatchIsOpen();
void EngQuadBatchFlush();

// Off, nothing is batched and every quad is drawn at once, as before (for comparing the two in tests).
void EngQuadBatchEnable(char on);
char EngQuadBatchIsEnabled();

// Quads between a group's begin and end (a nine-part frame, a string's letters) share one state and colour
// capture. Returns 0 (and does nothing) when no batch is open.
char EngQuadBatchBeginGroup();
void EngQuadBatchEndGroup();
// A group whose quads come already through the matrices, in clip coordinates (drawn under identity matrices).
char EngQuadBatchBeginGroupInClipSpace();

// One quad in triangle-strip corner order (BL, BR, TL, TR): xyz positions, uv coordinates and the colour, or
// null for the current GL colour. Returns 0 when the quad could not join (no open batch, or a state the batch
// does not take, such as lighting); the caller then draws it itself.
char EngQuadBatchAddQuad(unsigned int texture, const float* positions, const float* coords, const float* colour);

// The number of draw calls the batch made since the count was last reset (for tests and benches).
int EngQuadBatchDrawCalls();
void EngQuadBatchResetDrawCalls();
