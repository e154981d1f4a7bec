// EngTriangleList.cpp: the triangle-list facade: argument forms and the device-kind test before each call.
#include "EngTriangleList.h"

#include "EngDebug.h"
#include "EngLayouts.h"

// Forwards triangle-list calls to the embedded m_gl object, after turning the caller's form of
// arguments into the one that object takes. GL() is the gate: it gives m_gl's address only while
// the current device is OpenGL, and it is asked again on each call, so a change of device kind
// takes effect at once. The pointer, virtual-screen and colour-structure forms end in the same GL
// setters as the plain float forms. A list is created, filled by triangle index and then drawn
// between a setup and a cleanup call.
EngTriangleList_GL* EngTriangleList::GL() { return EngMainIsCurrentDeviceTypeGL() ? &m_gl : nullptr; }

char EngTriangleList::Create(_EngTriangleListType type, EngTexture* texture, unsigned int num_triangles) {
    EngTriangleList_GL* gl = GL();
    return gl ? gl->Create(type, texture, num_triangles) : 0;
}

void EngTriangleList::Destroy() {
    // With another device kind current this leaves m_gl untouched, so it has to run while the
    // device is still OpenGL to have an effect.
    if (EngTriangleList_GL* gl = GL()) gl->Destroy();
}

// Nothing is opened or locked here. The answer says only whether the device kind lets calls
// through, not whether the list has been created.
char EngTriangleList::PrepareToAlterData() { return GL() ? 1 : 0; }

void EngTriangleList::DoneAlteringData() {}

void EngTriangleList::SetPositions(unsigned int n, float x1, float y1, float z1, float x2, float y2, float z2,
                                   float x3, float y3, float z3) {
    EngTriangleList_GL* gl = GL();
    if (!gl) return;
    // The GL side takes one array per vertex. They are passed in the caller's order, so the vertex
    // swap belongs to the GL side and must not be repeated here.
    const float a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2}, c[3] = {x3, y3, z3};
    gl->SetPositions(n, a, b, c);
}

void EngTriangleList::SetPositionsP(unsigned int n, _Vector3d* v1, _Vector3d* v2, _Vector3d* v3) {
    // One null vertex drops the whole call, and the triangle keeps what it held before.
    if (!v1 || !v2 || !v3) return;
    SetPositions(n, v1->x, v1->y, v1->z, v2->x, v2->y, v2->z, v3->x, v3->y, v3->z);
}

void EngTriangleList::SetPositionsRatioed(unsigned int n, float x1, float y1, float z1, float x2, float y2, float z2,
                                          float x3, float y3, float z3) {
    // The centre (320, 240) maps to (0, 0), and the point (160, 120) to (-0.5, 0.5). Subtracting y
    // from 1 turns the axis upwards; z passes through unscaled.
    SetPositions(n, x1 / 320.0f - 1.0f, 1.0f - y1 / 240.0f, z1, x2 / 320.0f - 1.0f, 1.0f - y2 / 240.0f, z2,
                 x3 / 320.0f - 1.0f, 1.0f - y3 / 240.0f, z3);
}

void EngTriangleList::SetNormals(unsigned int n, float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                                 float y3, float z3) {
    EngTriangleList_GL* gl = GL();
    if (!gl) return;
    // As with positions, order and sign are left as given; the swap and the negated z are the GL
    // side's work.
    const float a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2}, c[3] = {x3, y3, z3};
    gl->SetNormals(n, a, b, c);
}

void EngTriangleList::SetNormalsP(unsigned int n, _Vector3d* n1, _Vector3d* n2, _Vector3d* n3) {
    if (!n1 || !n2 || !n3) return;
    SetNormals(n, n1->x, n1->y, n1->z, n2->x, n2->y, n2->z, n3->x, n3->y, n3->z);
}

void EngTriangleList::SetTextureCoordinates(unsigned int n, float u1, float v1, float u2, float v2, float u3,
                                            float v3) {
    if (EngTriangleList_GL* gl = GL()) gl->SetTextureCoordinates(n, u1, v1, u2, v2, u3, v3);
}

void EngTriangleList::SetColour(unsigned int n, float r, float g, float b, float a) {
    if (EngTriangleList_GL* gl = GL()) gl->SetColour(n, r, g, b, a);
}

void EngTriangleList::SetColour(unsigned int n, _ColourRGBA* colour) {
    // A null colour means opaque white here, unlike the per-vertex form, which rejects it.
    if (colour)
        SetColour(n, colour->r, colour->g, colour->b, colour->a);
    else
        SetColour(n, 1, 1, 1, 1);
}

void EngTriangleList::SetVertexColour(unsigned int n, int vertex, float r, float g, float b, float a) {
    if (EngTriangleList_GL* gl = GL()) gl->SetVertexColour(n, vertex, r, g, b, a);
}

void EngTriangleList::SetVertexColour(unsigned int n, int vertex, _ColourRGBA* colour) {
    EngTriangleList_GL* gl = GL();
    // A list that is not created or has no colour array returns quietly before the colour is
    // looked at, so the error below is logged only when there was somewhere to store it.
    if (!gl || !gl->IsCreated() || !gl->GetColours()) return;
    if (!colour) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No colour specified");
        return;
    }
    gl->SetVertexColour(n, vertex, colour->r, colour->g, colour->b, colour->a);
}

void EngTriangleList::SetTexture(EngTexture* texture) {
    if (EngTriangleList_GL* gl = GL()) gl->SetTexture(texture);
}

void EngTriangleList::SetupForDrawing() {
    if (EngTriangleList_GL* gl = GL()) gl->SetupForDrawing();
}

void EngTriangleList::DrawTrianglesSet(unsigned int first, unsigned int count) {
    if (EngTriangleList_GL* gl = GL()) gl->DrawTrianglesSet(first, count);
}

void EngTriangleList::DrawTriangles() {
    // Draws the full range but does no setup or cleanup; the caller makes those calls around it.
    if (EngTriangleList_GL* gl = GL()) gl->DrawTrianglesSet(0, gl->GetNumTriangles());
}

void EngTriangleList::CleanupAfterDrawing() {
    if (EngTriangleList_GL* gl = GL()) gl->CleanupAfterDrawing();
}

void EngTriangleList::SetupAndDraw() {
    EngTriangleList_GL* gl = GL();
    if (!gl || !gl->IsCreated()) return;
    SetupAndDrawPart(0, gl->GetNumTriangles());
}

void EngTriangleList::SetupAndDrawPart(unsigned int first, unsigned int count) {
    EngTriangleList_GL* gl = GL();
    if (!gl || !gl->IsCreated()) return;
    // The three steps must stay in this order, and the range is passed on without a check against
    // the triangle count.
    gl->SetupForDrawing();
    gl->DrawTrianglesSet(first, count);
    gl->CleanupAfterDrawing();
}

// A 0 or null from these getters can also mean that the device is not OpenGL, so it does not prove
// that the list is gone, and pointers need a test before use.
char EngTriangleList::IsCreated() { return GL() ? m_gl.IsCreated() : 0; }
unsigned int EngTriangleList::GetNumTriangles() { return GL() ? m_gl.GetNumTriangles() : 0; }
const float* EngTriangleList::GetPositions() { return GL() ? m_gl.GetPositions() : nullptr; }
const float* EngTriangleList::GetNormals() { return GL() ? m_gl.GetNormals() : nullptr; }
const float* EngTriangleList::GetTextureCoordinates() { return GL() ? m_gl.GetTextureCoordinates() : nullptr; }
const float* EngTriangleList::GetColours() { return GL() ? m_gl.GetColours() : nullptr; }
