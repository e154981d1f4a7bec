// EngTriangleList.h: a batch of independent triangles with per-vertex arrays, drawn in one call with an optional
// texture: the facade callers hold, forwarding to its OpenGL side while the device is OpenGL.
#pragma once

#include "EngTriangleList_GL.h"
#include "EngTypes.h"

class EngTexture;

// Every operation acts only while the device kind is OpenGL; otherwise it does nothing and answers 0.
// Positions and normals are stored with each triangle's second and third vertices swapped, and normals with their
// z negated; texture coordinates and colours are stored in the order given.
class EngTriangleList {
public:
    EngTriangleList() = default;
    ~EngTriangleList() = default;
    EngTriangleList(const EngTriangleList&) = delete;
    EngTriangleList& operator=(const EngTriangleList&) = delete;

    char Create(_EngTriangleListType type, EngTexture* texture, unsigned int num_triangles);
    void Destroy();
    char PrepareToAlterData();
    void DoneAlteringData();

    void SetPositions(unsigned int n, float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3);
    void SetPositionsP(unsigned int n, _Vector3d* v1, _Vector3d* v2, _Vector3d* v3);
    // From the 640x480 virtual screen, y down, into the -1..1 coordinates of 2D mode.
    void SetPositionsRatioed(unsigned int n, float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                             float y3, float z3);
    void SetNormals(unsigned int n, float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                    float z3);
    void SetNormalsP(unsigned int n, _Vector3d* n1, _Vector3d* n2, _Vector3d* n3);
    void SetTextureCoordinates(unsigned int n, float u1, float v1, float u2, float v2, float u3, float v3);
    void SetColour(unsigned int n, float r, float g, float b, float a);
    void SetColour(unsigned int n, _ColourRGBA* colour);
    void SetVertexColour(unsigned int n, int vertex, float r, float g, float b, float a);
    void SetVertexColour(unsigned int n, int vertex, _ColourRGBA* colour);
    void SetTexture(EngTexture* texture);

    // One list drawn under several transforms: SetupForDrawing, DrawTrianglesSet per transform,
    // CleanupAfterDrawing.
    void SetupForDrawing();
    void DrawTrianglesSet(unsigned int first, unsigned int count);
    void DrawTriangles();
    void CleanupAfterDrawing();
    void SetupAndDraw();
    void SetupAndDrawPart(unsigned int first, unsigned int count);

    // What is stored, for callers that read their shapes back.
    char IsCreated();
    unsigned int GetNumTriangles();
    const float* GetPositions();
    const float* GetNormals();
    const float* GetTextureCoordinates();
    const float* GetColours();

private:
    EngTriangleList_GL* GL();

    EngTriangleList_GL m_gl;
};
