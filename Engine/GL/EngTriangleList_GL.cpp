// EngTriangleList_GL.cpp: a triangle list's arrays, their setters and their drawing with GL vertex arrays.
#include "EngTriangleList_GL.h"

#include <GL/glew.h>

#include "EngDebug.h"
#include "EngQuadBatchGL.h"
#include "EngMemory.h"
#include "EngTexture.h"

namespace {

// Which arrays each type carries besides the positions.
bool HasNormals(int type) { return type == 3 || type == 4 || type == 6; }
// Type 6 passes all three tests and carries every array, while type 1 passes none and has
// positions alone.
bool HasColours(int type) { return type >= 4 && type <= 7; }
bool HasTexCoords(int type) { return type == 2 || type == 3 || type == 5 || type == 6; }

}  // namespace

EngTriangleList_GL::~EngTriangleList_GL() { Destroy(); }

// Nulling the pointers matters as much as freeing: the setters and the drawing tell from a null
// pointer that the list lacks that array, and a second call finds nothing left to free.
void EngTriangleList_GL::FreeArrays() {
    EngFree(m_positions, 0, __PRETTY_FUNCTION__);
    EngFree(m_normals, 0, __PRETTY_FUNCTION__);
    EngFree(m_tcs, 0, __PRETTY_FUNCTION__);
    EngFree(m_colours, 0, __PRETTY_FUNCTION__);
    m_positions = m_normals = m_tcs = m_colours = nullptr;
}

// Returns 1 when the list is ready and 0 otherwise. A request for zero triangles is refused before
// anything is touched, so an existing list survives it. Past that point the old arrays are gone,
// and a failure leaves the list empty and not created.
char EngTriangleList_GL::Create(_EngTriangleListType type, EngTexture* texture, unsigned int num_triangles) {
    if (m_created) DebugErrorAlt(__PRETTY_FUNCTION__, "Warning - Already created");
    if (num_triangles == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num triangles");
        return 0;
    }
    FreeArrays();
    m_created = 0;
    m_num = 0;
    m_type = type;
    // Nine position floats a triangle; the byte count must not wrap for a huge request.
    if (num_triangles > 0x7fffffffu / (12 * sizeof(float))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (verts - num triangles=%u)", num_triangles);
        return 0;
    }
    // The limit above divides by 48 bytes, the twelve colour floats of one triangle, which is the
    // largest array. At most 44739242 triangles pass, so each size below stays under 2 GB.
    const size_t n = num_triangles;
    m_positions = (float*)EngMalloc(n * 9 * sizeof(float), __PRETTY_FUNCTION__, 0);
    if (!m_positions) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (verts - num triangles=%u)", num_triangles);
        FreeArrays();
        return 0;
    }
    // Memory is asked for only when the type has this array. Otherwise the pointer keeps the null
    // that FreeArrays gave it.
    if (HasNormals(type) && !(m_normals = (float*)EngMalloc(n * 9 * sizeof(float), __PRETTY_FUNCTION__, 0))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (normals - num triangles=%u)", num_triangles);
        FreeArrays();
        return 0;
    }
    if (HasColours(type) && !(m_colours = (float*)EngMalloc(n * 12 * sizeof(float), __PRETTY_FUNCTION__, 0))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (cols - num triangles=%u)", num_triangles);
        FreeArrays();
        return 0;
    }
    if (HasTexCoords(type) && !(m_tcs = (float*)EngMalloc(n * 6 * sizeof(float), __PRETTY_FUNCTION__, 0))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (tcs - num triangles=%u)", num_triangles);
        FreeArrays();
        return 0;
    }
    // Both fields must be set before the loop, because the setters return at once while m_created
    // is 0 and refuse any number not below m_num.
    m_num = num_triangles;
    m_created = 1;
    for (unsigned int i = 0; i < m_num; i++) {
        if (m_tcs) SetTextureCoordinates(i, 0, 1, 0, 1, 0, 1);
        if (m_colours) SetColour(i, 1, 1, 1, 1);
        if (m_normals) {
            // SetNormals flips z, so this (0, 0, -1) is stored as (0, 0, 1).
            const float down[3] = {0, 0, -1};
            SetNormals(i, down, down, down);
        }
    }
    m_texture = texture;
    m_last_bound = nullptr;
    return 1;
}

// The texture is not destroyed here, as the list only borrows it. The early return leaks nothing,
// since each failure in Create has already freed the arrays.
void EngTriangleList_GL::Destroy() {
    if (!m_created) return;
    FreeArrays();
    m_created = 0;
    m_num = 0;
    m_last_bound = nullptr;
}

// The signature is the calling setter's, so the log names the function that got the bad number. An
// empty list has m_num 0 and refuses every number.
char EngTriangleList_GL::CheckTriangle(const char* signature, unsigned int n) const {
    if (n < m_num) return 1;
    DebugErrorAlt(signature, "Invalid Triangle %u (num=%u)", n, m_num);
    return 0;
}

void EngTriangleList_GL::SetPositions(unsigned int n, const float* v1, const float* v2, const float* v3) {
    // A list without this array ignores the call silently. Only a triangle number out of range is
    // logged.
    if (!m_created || !m_positions || !CheckTriangle(__PRETTY_FUNCTION__, n)) return;
    // Stored first, third, second: the winding the drawing expects.
    const float* order[3] = {v1, v3, v2};
    // Nine floats a triangle: number 2 starts at float 18, with v1 at 18, v3 at 21 and v2 at 24.
    // The cast makes the product size_t wide.
    float* out = m_positions + (size_t)n * 9;
    for (int v = 0; v < 3; v++)
        for (int c = 0; c < 3; c++) out[v * 3 + c] = order[v][c];
}

void EngTriangleList_GL::SetNormals(unsigned int n, const float* n1, const float* n2, const float* n3) {
    if (!m_created || !m_normals || !CheckTriangle(__PRETTY_FUNCTION__, n)) return;
    // The same swap as the positions, and z turned to match the mirrored winding.
    const float* order[3] = {n1, n3, n2};
    float* out = m_normals + (size_t)n * 9;
    for (int v = 0; v < 3; v++) {
        out[v * 3 + 0] = order[v][0];
        out[v * 3 + 1] = order[v][1];
        out[v * 3 + 2] = -order[v][2];
    }
}

void EngTriangleList_GL::SetTextureCoordinates(unsigned int n, float u1, float v1, float u2, float v2, float u3,
                                               float v3) {
    if (!m_created || !m_tcs || !CheckTriangle(__PRETTY_FUNCTION__, n)) return;
    // Two floats a vertex and six a triangle, so triangle 2 starts at float 12.
    float* out = m_tcs + (size_t)n * 6;
    out[0] = u1;
    out[1] = v1;
    out[2] = u2;
    out[3] = v2;
    out[4] = u3;
    out[5] = v3;
}

void EngTriangleList_GL::SetColour(unsigned int n, float r, float g, float b, float a) {
    if (!m_created || !m_colours || !CheckTriangle(__PRETTY_FUNCTION__, n)) return;
    // One negative component rejects the whole colour and leaves the old one in place. Values
    // above 1 are accepted.
    if (r < 0 || g < 0 || b < 0 || a < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid values");
        return;
    }
    float* out = m_colours + (size_t)n * 12;
    for (int v = 0; v < 3; v++) {
        out[v * 4 + 0] = r;
        out[v * 4 + 1] = g;
        out[v * 4 + 2] = b;
        out[v * 4 + 3] = a;
    }
}

void EngTriangleList_GL::SetVertexColour(unsigned int n, int vertex, float r, float g, float b, float a) {
    if (!m_created || !m_colours || !CheckTriangle(__PRETTY_FUNCTION__, n)) return;
    if (vertex < 0 || vertex > 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid vertex num %d", vertex);
        return;
    }
    // Triangle 1, vertex 2 starts at float 12 + 8 = 20. Giving the three vertices different
    // colours lets GL blend them across the face.
    float* out = m_colours + (size_t)n * 12 + vertex * 4;
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

void EngTriangleList_GL::DrawTrianglesSet(unsigned int first, unsigned int count) {
    if (!m_created) return;
    // Types 2, 4 and 6 can be created and filled, but a draw of them is logged and refused.
    if (m_type != 1 && m_type != 3 && m_type != 5 && m_type != 7) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Type %d not implemented yet", (int)m_type);
        return;
    }
    // A range past the end would read past the arrays: the caller's fault, refused here.
    if (first >= m_num || count > m_num - first) {
        // The count is compared with what remains instead of adding first and count, which could
        // wrap. With 10 triangles, first 8 and count 3, only 2 remain and the call is refused.
        // Testing first beforehand keeps the subtraction from going below zero.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid range %u + %u (num=%u)", first, count, m_num);
        return;
    }
    if (count == 0) return;
    // The flush comes before any GL state is read or changed here, so whatever it draws is not
    // affected by this list's settings.
    EngQuadBatchFlush();

    // A list without a texture draws untextured, whatever an earlier draw left bound.
    const GLboolean texturing_was_on = glIsEnabled(GL_TEXTURE_2D);
    if (m_texture) {
        // The bind is skipped when the previous draw used the same texture. This relies on nothing
        // else binding a texture in between, so a run of draws should start with SetupForDrawing.
        if (m_texture != m_last_bound) {
            m_texture->BindTexture_GL();
            m_last_bound = m_texture;
        }
    } else {
        m_last_bound = nullptr;
    }
    // Types 1 and 7 have no texture coordinates, so they draw with texturing off even when a
    // texture is set.
    const bool textured = m_texture && m_tcs;
    if (textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);

    glEnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed floats. GL takes the pointer as client memory only while no
    // buffer is bound to GL_ARRAY_BUFFER, and reads it during glDrawArrays.
    glVertexPointer(3, GL_FLOAT, 0, m_positions);
    if (m_normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, m_normals);
    }
    if (m_tcs) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, m_tcs);
    }
    if (m_colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_colours);
    }

    // GL counts vertices, not triangles: first 2 and count 3 become start 6 and length 9.
    glDrawArrays(GL_TRIANGLES, (GLint)(3 * first), (GLsizei)(3 * count));

    // Each array enabled above is disabled under the same test, so a later draw cannot read this
    // list's memory through an array left on.
    glDisableClientState(GL_VERTEX_ARRAY);
    if (m_normals) glDisableClientState(GL_NORMAL_ARRAY);
    if (m_tcs) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (m_colours) glDisableClientState(GL_COLOR_ARRAY);
    // Positions-only lists leave texturing on, as the other drawing code expects it.
    if (m_type == 1 || texturing_was_on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

void EngTriangleList_GL::CleanupAfterDrawing() {
    if (m_texture) glBindTexture(GL_TEXTURE_2D, 0);
    // Drawing with a colour array leaves GL's current colour undefined, so white is set again for
    // whatever is drawn next.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_last_bound = nullptr;
}
