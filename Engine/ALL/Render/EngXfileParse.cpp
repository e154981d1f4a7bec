// EngXfileParse.cpp: reading a .x text model: the two passes over the file, the line cleaning and the line state
// machine. Every name is read into its slot with its length checked, and every count against its slots.
#include "EngXfileParse.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMath.h"
#include "EngMemory.h"
#include "EngTexture.h"

namespace {

// Tells a data line from a heading or a brace; most states skip lines that fail this test. It
// looks only at the first character, so FormatLine must have removed leading spaces. The cast
// keeps isdigit defined for bytes above 127 where char is signed.
bool NumberLine(const char* line) { return line[0] == '-' || isdigit((unsigned char)line[0]); }

// Copies the word at p (after spaces) into a name slot; 0 when it does not fit.
char ReadWord(const char* p, char* dst) {
    while (*p == ' ') p++;
    size_t n = 0;
    while (p[n] && p[n] != ' ') n++;
    // The limit is 255 characters, because the last byte of the slot is needed for the ending
    // zero.
    if (n >= ENG_XFILE_NAME_SIZE) return 0;
    memcpy(dst, p, n);
    dst[n] = 0;
    return 1;
}

// Copies the text between the quote at p and the next quote into a name slot; 0 when it does not fit.
char ReadQuoted(const char* p, char* dst) {
    p++;
    const char* end = strchr(p, '"');
    // Without a closing quote the name runs to the end of the line.
    size_t n = end ? (size_t)(end - p) : strlen(p);
    if (n >= ENG_XFILE_NAME_SIZE) return 0;
    memcpy(dst, p, n);
    dst[n] = 0;
    return 1;
}

}  // namespace

EngXfileParse::EngXfileParse() {
    for (EngMatrix& m : m_frame) m.SetIdentityMatrix();
}

EngXfileParse::~EngXfileParse() { FreeMemory(); }

// All six buffers are allocated or none: if one fails, FreeMemory releases the others. Buffers
// still held from an earlier load are reported and released first, otherwise the new pointers
// would overwrite the only references to them.
char EngXfileParse::AllocMemory() {
    if (m_vertices || m_normals || m_tex_coords || m_faces || m_face_normals || m_materials) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Memory not freed ok");
        FreeMemory();
    }
    m_vertices = (float*)EngMalloc(sizeof(float) * 3 * ENG_XFILE_VERTEX_SLOTS, __PRETTY_FUNCTION__, 1);
    m_normals = (float*)EngMalloc(sizeof(float) * 3 * ENG_XFILE_VERTEX_SLOTS, __PRETTY_FUNCTION__, 1);
    m_tex_coords = (float*)EngMalloc(sizeof(float) * 2 * ENG_XFILE_VERTEX_SLOTS, __PRETTY_FUNCTION__, 1);
    m_faces = (Face*)EngMalloc(sizeof(Face) * ENG_XFILE_FACE_SLOTS, __PRETTY_FUNCTION__, 1);
    m_face_normals = (Face*)EngMalloc(sizeof(Face) * ENG_XFILE_FACE_SLOTS, __PRETTY_FUNCTION__, 1);
    m_materials = (MeshMaterial*)EngMalloc(sizeof(MeshMaterial) * ENG_XFILE_MESH_MATERIALS, __PRETTY_FUNCTION__, 1);
    if (!m_vertices || !m_normals || !m_tex_coords || !m_faces || !m_face_normals || !m_materials) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        FreeMemory();
        return 0;
    }
    return 1;
}

void EngXfileParse::FreeMemory() {
    EngFree(m_vertices, 0, __PRETTY_FUNCTION__);
    EngFree(m_normals, 0, __PRETTY_FUNCTION__);
    EngFree(m_tex_coords, 0, __PRETTY_FUNCTION__);
    EngFree(m_faces, 0, __PRETTY_FUNCTION__);
    EngFree(m_face_normals, 0, __PRETTY_FUNCTION__);
    EngFree(m_materials, 0, __PRETTY_FUNCTION__);
    // Clearing the pointers lets AllocMemory see that nothing is held, and keeps the destructor
    // from freeing a buffer a second time.
    m_vertices = m_normals = m_tex_coords = nullptr;
    m_faces = m_face_normals = nullptr;
    m_materials = nullptr;
}

// Puts the state machine back between blocks. With next_part 0 only the state, the line counter
// and the mesh's own materials are cleared; with 1 the vertices, normals, faces and texture
// coordinates go too. Brace depth, frame matrices and named materials are left alone, because they
// belong to the whole file and not to one mesh.
void EngXfileParse::Reset(char next_part) {
    m_state = 0;
    m_material_mode = 0;
    m_num_mesh_materials = m_cur_material = 0;
    m_lines_read = 0;
    // With resets disallowed through AllowReset, parsing still returns to state 0, but the data of
    // the last mesh stays in the buffers.
    if (!m_allow_reset) return;
    if (m_materials) memset(m_materials, 0, sizeof(MeshMaterial) * ENG_XFILE_MESH_MATERIALS);
    if (!next_part) return;
    m_num_vertices = m_num_normals = m_num_faces = m_num_face_normals = 0;
    m_have_tex_coords = 0;
    m_num_face_indexes = 0;
    m_mesh_material_index = -1;
    // One pointer answers for all five buffers, since AllocMemory never leaves only some of them
    // set.
    if (m_vertices) {
        memset(m_vertices, 0, sizeof(float) * 3 * ENG_XFILE_VERTEX_SLOTS);
        memset(m_normals, 0, sizeof(float) * 3 * ENG_XFILE_VERTEX_SLOTS);
        memset(m_tex_coords, 0, sizeof(float) * 2 * ENG_XFILE_VERTEX_SLOTS);
        memset(m_faces, 0, sizeof(Face) * ENG_XFILE_FACE_SLOTS);
        memset(m_face_normals, 0, sizeof(Face) * ENG_XFILE_FACE_SLOTS);
    }
}

// Copies at most 511 characters and the ending zero. A null argument leaves dst untouched. src and
// dst are separate buffers in LoadFile, so the raw line is still there for the length check.
void EngXfileParse::FormatLine(const char* src, char* dst) {
    if (!src || !dst) return;
    while (*src == ' ') src++;
    size_t n = 0;
    for (; src[n] && n < ENG_XFILE_LINE_SIZE - 1; n++) dst[n] = src[n] == '\t' ? ' ' : src[n];
    dst[n] = 0;
    // Takes off up to four line-end characters, which covers "\r\n". Testing n first keeps an
    // empty line from reading before the start of dst.
    for (int i = 0; i < 4 && n > 0 && (dst[n - 1] == '\r' || dst[n - 1] == '\n'); i++) dst[--n] = 0;
}

// Null before LoadFile has counted the meshes, and also when m_part_index has passed the last
// counted part, so callers must test the result.
EngXfilePart* EngXfileParse::CurrentPart() {
    return (m_model && m_have_part) ? m_model->GetPart(m_part_index) : nullptr;
}

// Reads the file twice: once to count the parts, then once through ParseLine to fill them, and
// loads the textures only after the last mesh. The caller must have given the model its part table
// beforehand; a model without one is refused.
char EngXfileParse::LoadFile(EngXfile* model, EngFile* file, const char* folder, float scale_x, float scale_y,
                             float scale_z, const _XfileConvert* convert, char want_alpha, char alpha_type,
                             EngXfileTextureNameCB callback, void* user1, void* user2) {
    if (!AllocMemory()) return 0;
    if (!model || !file || !file->IsOpen()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (!model->GetParts()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No parts.");
        return 0;
    }
    m_convert = convert ? *convert : _XfileConvert{};
    m_model = model;
    // Runs over all 150 slots and not just the parts in use, so the table must have that many
    // entries, each with a null texture or one that may be deleted. An index of -1 means that no
    // texture has been found for the part; states 10 and 19 decide by it how a mesh ends.
    for (int i = 0; i < ENG_XFILE_MAX_PARTS; i++) {
        EngXfilePart* part = &model->GetParts()[i];
        part->texture_index = -1;
        delete part->texture;
        part->texture = nullptr;
    }
    m_num_named = 0;

    // First pass: every line holding "Mesh " is a part.
    char raw[ENG_XFILE_LINE_SIZE], line[ENG_XFILE_LINE_SIZE];
    int meshes = 0;
    file->Rewind();
    while (file->ReadLine(raw, sizeof raw)) {
        FormatLine(raw, line);
        // The space matters: "MeshNormals {" and "MeshMaterialList {" do not contain "Mesh " and
        // are not counted.
        if (strstr(line, "Mesh ")) meshes++;
    }
    file->Rewind();
    if (meshes == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find any meshes in model");
        return 0;
    }
    if (meshes > ENG_XFILE_MAX_PARTS - 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many parts in model");
        return 0;
    }
    // The table stays the same and only its count changes. GetPart checks against this count, so
    // it has to be set before ParseLine asks for the current part.
    model->SetParts(model->GetParts(), meshes);
    m_part_index = 0;
    m_have_part = 1;

    m_scale[0] = scale_x;
    m_scale[1] = scale_y;
    m_scale[2] = scale_z;
    m_scaled = (scale_x != 1.0f || scale_y != 1.0f || scale_z != 1.0f) ? 1 : 0;
    Reset(1);
    // Reset does not touch the depth or the frames, so they are started afresh here for each file.
    m_depth = 0;
    for (int i = 0; i < ENG_XFILE_FRAME_LEVELS; i++) {
        m_frame[i].SetIdentityMatrix();
        m_frame_used[i] = 0;
    }

    // Second pass. A line longer than the buffer is refused: the rest of it would be read as a line of its own.
    while (file->ReadLine(raw, sizeof raw)) {
        size_t n = strlen(raw);
        // 511 characters with no line end mean that the line was cut. The last line of a file may
        // lack its line end, so reaching the end of the file is accepted.
        if (n == sizeof raw - 1 && raw[n - 1] != '\n' && !file->IsAtEnd()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Line too long");
            return 0;
        }
        FormatLine(raw, line);
        char result = ParseLine(line);
        if (result == 0) return 0;
        if (result == 2 && !FinishPart()) return 0;
    }
    // A complete mesh, material or matrix leads back to state 0, so another value means that its
    // data was cut short.
    if (m_state != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File ends inside a block (state %d)", (int)m_state);
        return 0;
    }
    return LoadTextures(folder, want_alpha, alpha_type, callback, user1, user2);
}

// Feeds one cleaned line to the state machine. State 0 lies between blocks, 1 to 10 and 20 to 21
// read a mesh, 11 to 19 its material list, 30 to 31 a material defined outside a mesh, and 40 to
// 41 a frame matrix. Lines must come in file order, because each state takes its meaning from the
// ones before.
char EngXfileParse::ParseLine(const char* line) {
    if (!line[0]) return 1;
    // Depth is counted before the states look at the line, whichever block it belongs to, because
    // frame matrices are filed by depth. A line such as "{ Wood }" leaves it unchanged.
    if (strchr(line, '{')) m_depth++;
    if (strchr(line, '}')) m_depth--;
    if (m_depth < 0) DebugErrorAlt(__PRETTY_FUNCTION__, "Level: %d", m_depth);
    switch (m_state) {
    case 0:
        if (strncmp(line, "Mesh ", 5) == 0 && strlen(line) > 5) {
            // A mesh needs a counted part to go into; one that begins after the last part has been
            // used is refused.
            if (!CurrentPart()) {
                DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
                return 0;
            }
            m_state = 1;
        } else if (strncmp(line, "Material ", 9) == 0 && strlen(line) > 10) {
            if (m_num_named >= ENG_XFILE_NAMED_MATERIALS - 1) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Too many materials");
                return 0;
            }
            // The name goes into the next free slot, but m_num_named grows only in state 31, once
            // the texture name is there too. A material that closes without a texture is therefore
            // not counted, and the next one reuses its slot.
            if (!ReadWord(line + 9, m_named[m_num_named])) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Material name too long");
                return 0;
            }
            m_state = 30;
        } else if (strncmp(line, "FrameTransformMatrix {", 22) == 0) {
            m_state = 40;
        }
        return 1;
    case 30:
        if (strstr(line, "TextureFilename")) m_state = 31;
        if (strchr(line, '}')) m_state = 0;
        return 1;
    case 31:
        // The quoted name is expected at the start of the line after "TextureFilename"; anything
        // else fails the load.
        if (line[0] != '"' || !ReadQuoted(line, m_named_texture[m_num_named])) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad texture file name");
            return 0;
        }
        m_num_named++;
        // The closing braces of the texture and material blocks are still to come. State 0 ignores
        // them apart from the depth count.
        m_state = 0;
        return 1;
    case 40:
        // The sixteen values must stand on one line ending in ";;"; lines without it are passed
        // over. Inside a single frame the depth here is 2, one for the frame and one for the
        // matrix block, so the matrix goes to level 1. A later matrix at the same level replaces
        // it.
        if (strstr(line, ";;")) {
            if (m_depth - 1 < 0 || m_depth - 1 >= ENG_XFILE_FRAME_LEVELS) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid level (%d) for frame transform", m_depth - 1);
                return 0;
            }
            float* m = m_frame[m_depth - 1].m;
            sscanf(line, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f;;", &m[0], &m[1], &m[2], &m[3], &m[4],
                   &m[5], &m[6], &m[7], &m[8], &m[9], &m[10], &m[11], &m[12], &m[13], &m[14], &m[15]);
            m_frame_used[m_depth - 1] = 1;
            m_state = 41;
        }
        return 1;
    case 41:
        if (strchr(line, '}')) m_state = 0;
        return 1;
    default:
        if (m_state >= 11 && m_state <= 19) return ParseMaterialLine(line);
        return ParseMeshLine(line);
    }
}

// Reads a triangle or a four-cornered face; the first character decides which. "3;0,1,2;," gives
// corners 3 and indexes 0, 1, 2. The same code serves vertex and normal indexes, and kind only
// changes the messages.
char EngXfileParse::ParseFace(const char* line, Face* face, const char* kind) {
    // Starting from zero means that a line which ends early gives index 0 and not an undefined
    // value.
    int i[4] = {0, 0, 0, 0};
    if (line[0] == '3') {
        sscanf(line, "3;%d,%d,%d;", &i[0], &i[1], &i[2]);
        face->corners = 3;
    } else if (line[0] == '4') {
        sscanf(line, "4;%d,%d,%d,%d;", &i[0], &i[1], &i[2], &i[3]);
        face->corners = 4;
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "<%d> point %s not supported", line[0],
                      strcmp(kind, "Vertices") == 0 ? "m_faces" : "normal m_faces");
        return 0;
    }
    for (int c = 0; c < face->corners; c++) {
        // Indexes may run from 0 to 9999, the slots of the vertex and normal buffers.
        if (i[c] < 0 || i[c] > ENG_XFILE_VERTEX_SLOTS - 1) {
            if (face->corners == 3)
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad %s <%d,%d,%d>", kind, i[0], i[1], i[2]);
            else
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad %s <%d,%d,%d,%d>", kind, i[0], i[1], i[2], i[3]);
            return 0;
        }
        face->index[c] = i[c];
    }
    return 1;
}

// Reads geometry in file order: vertex count and vertices, face count and faces, then normals and
// texture coordinates. m_lines_read is the slot for the next data line and goes back to 0 at each
// count. Normals and the material list may come in either order; states 5, 10 and 19 lead from one
// to the other.
char EngXfileParse::ParseMeshLine(const char* line) {
    const size_t len = strlen(line);
    const bool number = NumberLine(line);
    switch (m_state) {
    case 1: {
        // Skips a brace standing alone on the line after the mesh heading.
        if (len < 2) return 1;
        int count = m_num_vertices;
        sscanf(line, "%d;", &count);
        if (count > ENG_XFILE_VERTEX_SLOTS - 1 || count < 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Too many m_vertices");
            return 0;
        }
        m_num_vertices = count;
        m_lines_read = 0;
        // With a count of 0 no data line follows, so the data state is skipped; it would otherwise
        // take the next number line as a vertex. The other counts do the same.
        m_state = count > 0 ? 2 : 3;
        return 1;
    }
    case 2:
        if (!number || len < 4) return 1;
        sscanf(line, "%f;%f;%f;", &m_vertices[m_lines_read * 3], &m_vertices[m_lines_read * 3 + 1],
               &m_vertices[m_lines_read * 3 + 2]);
        // The state changes on the last data line itself: with 3 vertices the lines fill slots 0,
        // 1 and 2, and the third moves on to the face count.
        if (++m_lines_read >= m_num_vertices) m_state = 3;
        return 1;
    case 3: {
        if (!number || len < 2) return 1;
        int count = m_num_faces;
        sscanf(line, "%d;", &count);
        if (count > ENG_XFILE_FACE_SLOTS - 1 || count < 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Too many m_faces (%d)", count);
            return 0;
        }
        m_num_faces = count;
        m_lines_read = 0;
        m_state = count > 0 ? 4 : 5;
        return 1;
    }
    case 4:
        if (!number || len < 4) return 1;
        if (!ParseFace(line, &m_faces[m_lines_read], "Vertices")) return 0;
        if (++m_lines_read >= m_num_faces) m_state = 5;
        return 1;
    case 5:
        if (strstr(line, "MeshNormals ")) m_state = 6;
        if (strstr(line, "MeshMaterialList ")) m_state = 11;
        return 1;
    case 6: {
        if (!number || len < 2) return 1;
        int count = m_num_normals;
        sscanf(line, "%d;", &count);
        if (count > ENG_XFILE_VERTEX_SLOTS - 1 || count < 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Too many m_normals");
            return 0;
        }
        m_num_normals = count;
        m_lines_read = 0;
        m_state = count > 0 ? 7 : 8;
        return 1;
    }
    case 7: {
        if (!number || len < 4) return 1;
        float* n = &m_normals[m_lines_read * 3];
        sscanf(line, "%f;%f;%f;", &n[0], &n[1], &n[2]);
        EngMathUnifyNormal(&n[0], &n[1], &n[2]);
        if (++m_lines_read >= m_num_normals) m_state = 8;
        return 1;
    }
    case 8: {
        if (!number || len < 2) return 1;
        // Starting at -1 means that a line without a readable number cannot match the face count.
        // The counts must be equal because each face has its own set of normal indexes.
        int count = -1;
        sscanf(line, "%d;", &count);
        if (count != m_num_faces) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Num normal m_faces (%d) is not equal num m_faces(%d)", count,
                          m_num_faces);
            return 0;
        }
        m_num_face_normals = count;
        m_lines_read = 0;
        m_state = count > 0 ? 9 : 10;
        return 1;
    }
    case 9:
        if (!number || len < 4) return 1;
        if (!ParseFace(line, &m_face_normals[m_lines_read], "Normals")) return 0;
        if (++m_lines_read >= m_num_faces) m_state = 10;
        return 1;
    case 10:
        // A non-zero mode means that the material list has already been read. An untextured part
        // then needs nothing more and the mesh ends on this line, whatever it holds; a textured
        // one waits for its texture coordinates. With mode 0 the material list is still to come.
        if (m_material_mode != 0) {
            EngXfilePart* part = CurrentPart();
            if (part && part->texture_index < 0) return FinishMesh();
            if (strstr(line, "MeshTextureCoords ")) m_state = 20;
        } else if (strstr(line, "MeshMaterialList ")) {
            m_state = 11;
        }
        return 1;
    case 20: {
        if (!number) return 1;
        unsigned count = 0;
        sscanf(line, "%u;", &count);
        // Texture coordinates are stored per vertex, so there must be exactly one pair for each.
        if (count != (unsigned)m_num_vertices) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num. text coordinates (%u not %u)", count,
                          (unsigned)m_num_vertices);
            return 0;
        }
        m_lines_read = 0;
        m_state = 21;
        // With no vertices there will be no data line to end the mesh in state 21, so it ends
        // here.
        if (count > 0) return 1;
        m_have_tex_coords = 1;
        return FinishMesh();
    }
    case 21:
        if (!number) return 1;
        sscanf(line, "%f;%f;", &m_tex_coords[m_lines_read * 2], &m_tex_coords[m_lines_read * 2 + 1]);
        if (++m_lines_read < m_num_vertices) return 1;
        m_have_tex_coords = 1;
        return FinishMesh();
    default:
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown state %d", (int)m_state);
        return 0;
    }
}

// Reads the material list: the number of materials, the number of face entries, the entries
// themselves, and then each material, either written out in the mesh or named by reference. State
// 19 then decides whether normals, a texture or texture coordinates are still to come.
char EngXfileParse::ParseMaterialLine(const char* line) {
    const bool number = NumberLine(line);
    EngXfilePart* part = CurrentPart();
    switch (m_state) {
    case 11: {
        if (!number) return 1;
        int count = 0;
        sscanf(line, "%d;", &count);
        if (count < 1 || count > ENG_XFILE_MESH_MATERIALS) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num. mesh materials (%d)", count);
            return 0;
        }
        m_num_mesh_materials = count;
        m_material_mode = 1;
        m_cur_material = 0;
        m_state = 12;
        return 1;
    }
    case 12:
        if (!number || strlen(line) < 2) return 1;
        sscanf(line, "%u;", &m_num_face_indexes);
        m_lines_read = 0;
        m_mesh_material_index = -1;
        m_state = m_num_face_indexes > 0 ? 13 : 14;
        return 1;
    case 13: {
        if (!number) return 1;
        int index = 0;
        sscanf(line, "%d;", &index);
        // Only the first face's material index is kept. A different one later is reported, but the
        // load goes on and the mesh stays a single part.
        if (m_mesh_material_index < 0)
            m_mesh_material_index = index;
        else if (index != m_mesh_material_index)
            DebugErrorAlt(__PRETTY_FUNCTION__,
                          "Warning more than one material defined in a mesh - not supported yet. (%d,%d)", index,
                          m_mesh_material_index);
        if ((EngUInt32)++m_lines_read < m_num_face_indexes) return 1;
        // The last index may share its line with the opening of a material; that heading would be
        // missed if state 14 waited for another line.
        if (strstr(line, "Material {")) {
            m_material_mode = 2;
            m_state = 15;
        } else {
            m_state = 14;
        }
        return 1;
    }
    case 14: {
        if (m_cur_material >= m_num_mesh_materials) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid cur material num (%d,%d)", m_cur_material,
                          m_num_mesh_materials);
            return 0;
        }
        MeshMaterial* mat = &m_materials[m_cur_material];
        mat->index = m_cur_material;
        // A material written out in the mesh. "Material Wood {" gives the name "Wood", while
        // "Material {" gives the word "{", which counts as no name. Its values follow in states 15
        // to 18.
        if (strstr(line, "Material") && strstr(line, " {")) {
            m_material_mode = 2;
            const char* name = strstr(line, "Material") + 8;
            char word[ENG_XFILE_NAME_SIZE];
            if (!ReadWord(name, word)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Material name too long");
                return 0;
            }
            if (strcmp(word, "{") != 0) memcpy(mat->name, word, sizeof word);
            m_state = 15;
            return 1;
        }
        if (line[0] != '{') return 1;
        // A reference to a material defined earlier in the file. "{ Wood }" gives "Wood" directly;
        // "{Wood}" gives "Wood}", which is cut at the brace. An empty pair of braces leaves no
        // name, and the state waits for another line.
        if (!ReadWord(line + 1, mat->name)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Material name too long");
            return 0;
        }
        char* close = strchr(mat->name, '}');
        if (close) *close = 0;
        if (!mat->name[0]) return 1;
        int found = -1;
        // The search does not stop at a match, so the last material of that name wins. Entries
        // made in state 19 have an empty name and cannot match, as an empty reference has already
        // been turned away.
        for (int i = 0; i < m_num_named; i++)
            if (strcmp(m_named[i], mat->name) == 0) found = i;
        // Only materials with a texture are counted in the table, so one without is reported here
        // too. The load goes on with the index at -1, and the part stays untextured.
        if (found < 0)
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find m_material <%s> in file", mat->name);
        else if (part)
            part->texture_index = found;
        m_state = 19;
        return 1;
    }
    // States 15 to 18 each take one number line, in the fixed order face colour, power, specular,
    // emissive.
    case 15:
        if (!number) return 1;
        sscanf(line, "%f;%f;%f;%f", &m_materials[m_cur_material].face[0], &m_materials[m_cur_material].face[1],
               &m_materials[m_cur_material].face[2], &m_materials[m_cur_material].face[3]);
        m_state = 16;
        return 1;
    case 16:
        if (!number) return 1;
        sscanf(line, "%f", &m_materials[m_cur_material].power);
        m_state = 17;
        return 1;
    case 17:
        if (!number) return 1;
        sscanf(line, "%f;%f;%f", &m_materials[m_cur_material].specular[0], &m_materials[m_cur_material].specular[1],
               &m_materials[m_cur_material].specular[2]);
        m_state = 18;
        return 1;
    case 18:
        if (!number) return 1;
        sscanf(line, "%f;%f;%f", &m_materials[m_cur_material].emissive[0], &m_materials[m_cur_material].emissive[1],
               &m_materials[m_cur_material].emissive[2]);
        // With two materials the first raises m_cur_material to 1 and goes back to state 14 for
        // the next; the second raises it to 2 and ends the list.
        m_state = ++m_cur_material < m_num_mesh_materials ? 14 : 19;
        return 1;
    case 19:
        if (strstr(line, "MeshNormals ")) {
            m_state = 6;
            return 1;
        }
        // The part has no texture yet, so a line such as TextureFilename { "wall.bmp"; } gives it
        // one, and the mesh then waits for texture coordinates. Any other line ends the mesh if
        // its normals have been read; if not, the state keeps waiting for them.
        if (part && part->texture_index < 0) {
            const char* quote = strchr(line, '"');
            if (strstr(line, "TextureFilename ") && quote) {
                if (m_num_named >= ENG_XFILE_NAMED_MATERIALS - 1) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "Too many materials");
                    return 0;
                }
                if (!ReadQuoted(quote, m_named_texture[m_num_named])) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "Texture file name too long");
                    return 0;
                }
                // The slot has no material name of its own, and clearing it removes what a
                // material left uncounted in state 30 may have written there.
                m_named[m_num_named][0] = 0;
                part->texture_index = m_num_named++;
                return 1;
            }
            return m_num_normals > 0 ? FinishMesh() : 1;
        }
        if (strstr(line, "MeshTextureCoords ")) m_state = 20;
        return 1;
    default:
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown state %d", (int)m_state);
        return 0;
    }
}

// Turns the 1 of FillList into ParseLine's 2, which makes LoadFile call FinishPart before it reads
// the next line.
char EngXfileParse::FinishMesh() { return FillList() ? 2 : 0; }
