// EngTriangleList_GL.h: the OpenGL side of a triangle list: its arrays in client memory and the vertex-array draw.
#pragma once

#include "EngTypes.h"

class EngTexture;

// Which arrays a list has besides its positions; only 1, 3, 5 and 7 can be drawn.
typedef enum _EngTriangleListType {
    ENG_TRIANGLE_LIST_NONE = 0,
    ENG_TRIANGLE_LIST_POSITIONS = 1,
    ENG_TRIANGLE_LIST_TEXCOORDS = 2,
    ENG_TRIANGLE_LIST_TEXCOORDS_NORMALS = 3,
    ENG_TRIANGLE_LIST_NORMALS_COLOURS = 4,
    ENG_TRIANGLE_LIST_TEXCOORDS_COLOURS = 5,
    ENG_TRIANGLE_LIST_TEXCOORDS_NORMALS_COLOURS = 6,
    ENG_TRIANGLE_LIST_COLOURS = 7
} EngTriangleListType;

// Create comes first, since the setters do nothing before it. Drawing then runs as
// SetupForDrawing, any number of DrawTrianglesSet calls, and CleanupAfterDrawing.
class EngTriangleList_GL {
public:
    EngTriangleList_GL() = default;
    ~EngTriangleList_GL();
    // The destructor frees the arrays, so a copy sharing the pointers would free them twice.
    EngTriangleList_GL(const EngTriangleList_GL&) = delete;
    EngTriangleList_GL& operator=(const EngTriangleList_GL&) = delete;

    char Create(_EngTriangleListType type, EngTexture* texture, unsigned int num_triangles);
    void Destroy();

    void SetPositions(unsigned int n, const float* v1, const float* v2, const float* v3);
    void SetNormals(unsigned int n, const float* n1, const float* n2, const float* n3);
    void SetTextureCoordinates(unsigned int n, float u1, float v1, float u2, float v2, float u3, float v3);
    void SetColour(unsigned int n, float r, float g, float b, float a);
    void SetVertexColour(unsigned int n, int vertex, float r, float g, float b, float a);
    // Only the pointer is kept: the caller still owns the texture and must keep it alive while the
    // list may draw with it. The next draw notices the change and binds it.
    void SetTexture(EngTexture* texture) { m_texture = texture; }

    void SetupForDrawing() { m_last_bound = nullptr; }
    void DrawTrianglesSet(unsigned int first, unsigned int count);
    void CleanupAfterDrawing();

    char IsCreated() const { return m_created; }
    _EngTriangleListType GetType() const { return m_type; }
    unsigned int GetNumTriangles() const { return m_num; }
    // The getters give the arrays as stored, with the second and third positions and normals
    // swapped and the normals' z negated. The pointers go stale at the next Create or Destroy.
    const float* GetPositions() const { return m_positions; }
    const float* GetNormals() const { return m_normals; }
    const float* GetTextureCoordinates() const { return m_tcs; }
    const float* GetColours() const { return m_colours; }

private:
    // Logs and answers 0 for a triangle number outside the list.
    char CheckTriangle(const char* signature, unsigned int n) const;
    void FreeArrays();

    char m_created = 0;
    _EngTriangleListType m_type = ENG_TRIANGLE_LIST_NONE;
    EngTexture* m_texture = nullptr;
    unsigned int m_num = 0;
    // Only compared with m_texture, never followed. Null forces a bind at the next textured draw.
    EngTexture* m_last_bound = nullptr;
    // Floats for each triangle: 9 for positions, 9 for normals, 6 for texture coordinates and 12
    // for colours. An array the type lacks stays null.
    float* m_positions = nullptr;
    float* m_normals = nullptr;
    float* m_tcs = nullptr;
    float* m_colours = nullptr;
};
