// EngXfileParseFill.cpp: turning a read mesh into a part's triangles (frame transforms, the conversion record,
// scales), finishing parts with their colours, loading their textures, and the accessors of the last mesh.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMath.h"
#include "EngMemory.h"
#include "EngTexture.h"
#include "EngXfileParse.h"

// Turns the mesh last read into the triangles of the current part, finishes that part with
// colours, and loads part textures. Frame transforms and then the conversion record are applied in
// place to the parser's vertex, normal and texture coordinate arrays, so running it twice on one
// mesh would convert it twice. DoFillList then expands the indexed faces into the part's flat
// arrays. FinishPart must come after that, since it moves m_part_index on to the next part.
// LoadTextures walks the model's parts on its own, and the last-mesh accessors read the parser's
// indexed arrays, not the part's.
char EngXfileParse::FillList() {
    // Frame transforms, innermost applied first.
    EngMatrix frame;
    bool framed = false;
    for (int level = 0; level < m_depth && level < ENG_XFILE_FRAME_LEVELS; level++) {
        if (!m_frame_used[level]) continue;
        // The product of the lower levels is kept aside because frame is overwritten with this
        // level's matrix before the two are multiplied.
        EngMatrix so_far = frame;
        frame = m_frame[level];
        frame.MultiplyByMatrix(&so_far);
        framed = true;
    }
    if (framed) {
        for (int i = 0; i < m_num_vertices; i++) {
            _Vector3d v = {m_vertices[i * 3], m_vertices[i * 3 + 1], m_vertices[i * 3 + 2]};
            frame.TransformVectorByMatrix(&v);
            m_vertices[i * 3] = v.x, m_vertices[i * 3 + 1] = v.y, m_vertices[i * 3 + 2] = v.z;
        }
        // Normals are directions, so the translation is cleared before they go through the same
        // matrix. This must stay after the vertex loop, which needs the translation.
        frame.m[12] = frame.m[13] = frame.m[14] = 0.0f;
        for (int i = 0; i < m_num_normals; i++) {
            _Vector3d n = {m_normals[i * 3], m_normals[i * 3 + 1], m_normals[i * 3 + 2]};
            frame.TransformVectorByMatrix(&n);
            // The frame may scale, so each normal is brought back to unit length.
            EngMathUnifyNormal(&n);
            m_normals[i * 3] = n.x, m_normals[i * 3 + 1] = n.y, m_normals[i * 3 + 2] = n.z;
        }
    }
    // The mesh's own level and the one above it are marked unused, so a later mesh does not take
    // them again unless they are set anew. At depth 3 this clears entries 2 and 1 and leaves entry
    // 0 in force.
    if (m_depth >= 1 && m_depth <= ENG_XFILE_FRAME_LEVELS) m_frame_used[m_depth - 1] = 0;
    if (m_depth > 1 && m_depth - 2 < ENG_XFILE_FRAME_LEVELS) m_frame_used[m_depth - 2] = 0;

    // The conversion record's rotations, in the order it selects.
    EngMatrix rotation, step;
    bool rotated = false;
    const float angles[3] = {m_convert.rotation_x, m_convert.rotation_y, m_convert.rotation_z};
    for (int k = 0; k < 3; k++) {
        // Order 0 gives X, Y, Z; any other value gives Z, Y, X, as k = 0 then picks axis 2.
        int axis = m_convert.rotation_order == 0 ? k : 2 - k;
        // Zero angles are passed over, and when all three are zero the rotation is skipped for
        // every vertex and normal.
        if (angles[axis] == 0.0f) continue;
        if (axis == 0) step.SetRotateXMatrix(angles[axis]);
        if (axis == 1) step.SetRotateYMatrix(angles[axis]);
        if (axis == 2) step.SetRotateZMatrix(angles[axis]);
        rotation.MultiplyByMatrix(&step);
        rotated = true;
    }
    // One pass serves both lists although their counts may differ: each half tests its own count,
    // and the loop ends once i is past both.
    for (int i = 0; i < ENG_XFILE_VERTEX_SLOTS - 1; i++) {
        float* v = &m_vertices[i * 3];
        float* n = &m_normals[i * 3];
        if (i < m_num_vertices) {
            if (rotated) {
                _Vector3d p = {v[0], v[1], v[2]};
                rotation.TransformVectorByMatrix(&p);
                v[0] = p.x, v[1] = p.y, v[2] = p.z;
            }
            // The order of steps matters: signs are changed on the axes before the swap, and the
            // scale works on the axes after it. With negate y, swap and a scale of (1, 2, 1), the
            // point (1, 2, 3) becomes (1, -2, 3), then (1, 3, -2), then (1, 6, -2).
            if (m_convert.negate_vertex_x) v[0] = -v[0];
            if (m_convert.negate_vertex_y) v[1] = -v[1];
            if (m_convert.negate_vertex_z) v[2] = -v[2];
            if (m_convert.swap_vertex_yz) std::swap(v[1], v[2]);
            // Texture coordinates share the vertex index, so they are flipped here; a u of 0.25
            // becomes 0.75.
            if (m_have_tex_coords) {
                if (m_convert.flip_u) m_tex_coords[i * 2] = 1.0f - m_tex_coords[i * 2];
                if (m_convert.flip_v) m_tex_coords[i * 2 + 1] = 1.0f - m_tex_coords[i * 2 + 1];
            }
            if (m_scaled) v[0] *= m_scale[0], v[1] *= m_scale[1], v[2] *= m_scale[2];
        }
        if (i < m_num_normals) {
            if (rotated) {
                _Vector3d p = {n[0], n[1], n[2]};
                rotation.TransformVectorByMatrix(&p);
                n[0] = p.x, n[1] = p.y, n[2] = p.z;
            }
            // Normals have their own sign and swap flags, apart from those of the vertices, and
            // m_scale is not applied to them.
            if (m_convert.negate_normal_x) n[0] = -n[0];
            if (m_convert.negate_normal_y) n[1] = -n[1];
            if (m_convert.negate_normal_z) n[2] = -n[2];
            if (m_convert.swap_normal_yz) std::swap(n[1], n[2]);
        }
        if (i >= m_num_vertices && i >= m_num_normals) break;
    }
    return DoFillList();
}

// Writes three separate corners per face, so a vertex shared by several faces is repeated. It
// returns 0 with a logged reason on failure, and the failures after allocation release the part's
// lists first.
char EngXfileParse::DoFillList() {
    if (m_num_vertices <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No vertices");
        return 0;
    }
    if (m_num_faces <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No faces");
        return 0;
    }
    EngXfilePart* part = CurrentPart();
    if (!part) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    // Allocating over arrays the part still holds would lose their pointers, so a filled part is
    // refused.
    if (part->positions || part->normals || part->tex_coords) {
        DebugErrorAlt(__PRETTY_FUNCTION__, part->positions ? "Memory not free (verts)"
                                           : part->normals ? "Memory not free (norms)"
                                                           : "Memory not free (tcs)");
        return 0;
    }
    // Sizes are in bytes per face: 3 corners of 3 floats make 36, and 3 corners of 2 floats make
    // 24.
    part->positions = (float*)EngMalloc((size_t)m_num_faces * 36, __PRETTY_FUNCTION__, 1);
    part->normals = (float*)EngMalloc((size_t)m_num_faces * 36, __PRETTY_FUNCTION__, 1);
    part->tex_coords = (float*)EngMalloc((size_t)m_num_faces * 24, __PRETTY_FUNCTION__, 1);
    // All three allocations are tried before the check, so the shared release has to cope with
    // some of them having succeeded.
    if (!part->positions || !part->normals || !part->tex_coords) {
        DebugErrorAlt(__PRETTY_FUNCTION__, !part->positions ? "No memory (verts)"
                                           : !part->normals ? "No memory (norms)"
                                                            : "No memory (tcs)");
        FreeCurrentMaterialLists();
        return 0;
    }
    part->vertex_count = m_num_faces * 3;
    // Reversing the winding swaps the second and third corners: a face (7, 8, 9) is written as 7,
    // 9, 8. The normals are read through the same order, so each stays with its corner.
    const int order[3] = {0, m_convert.reverse_winding ? 2 : 1, m_convert.reverse_winding ? 1 : 2};
    for (int f = 0; f < m_num_faces; f++) {
        const Face& face = m_faces[f];
        const Face& normals = m_face_normals[f];
        if (face.corners != 3) {
            if (face.corners == 4) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Not updated");
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "%d point faces not supported", face.corners);
            }
            // The part is drawn as triangles only: a four-corner face cannot be kept.
            FreeCurrentMaterialLists();
            return 0;
        }
        // All three corners are checked before any is copied. The vertex check covers the texture
        // coordinates too, as they are read with the same index.
        for (int c = 0; c < 3; c++) {
            if (face.index[c] >= m_num_vertices) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad Vertices (%u %u %u)", (unsigned)face.index[0],
                              (unsigned)face.index[1], (unsigned)face.index[2]);
                FreeCurrentMaterialLists();
                return 0;
            }
            if (normals.index[c] >= m_num_normals) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad Normals (%u %u %u)", (unsigned)normals.index[0],
                              (unsigned)normals.index[1], (unsigned)normals.index[2]);
                FreeCurrentMaterialLists();
                return 0;
            }
        }
        for (int c = 0; c < 3; c++) {
            const int v = face.index[order[c]], n = normals.index[order[c]];
            // The corner's place in the flat arrays: corner 1 of face 2 is slot 7, so its position
            // starts at float 21 and its texture coordinates at float 14.
            const size_t slot = (size_t)f * 3 + c;
            memcpy(&part->positions[slot * 3], &m_vertices[v * 3], sizeof(float) * 3);
            memcpy(&part->normals[slot * 3], &m_normals[n * 3], sizeof(float) * 3);
            if (m_have_tex_coords) memcpy(&part->tex_coords[slot * 2], &m_tex_coords[v * 2], sizeof(float) * 2);
        }
    }
    return 1;
}

// Sets the current part's colours and steps to the next part. It fails when there is no current
// part.
char EngXfileParse::FinishPart() {
    EngXfilePart* part = CurrentPart();
    if (!part) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    // A textured part ignores the mesh's material and gets white ambient and diffuse with black
    // specular, so its colours do not tint the picture.
    if (part->texture_index >= 0) {
        const float ambient[4] = {1, 1, 1, 1}, specular[4] = {0, 0, 0, 1}, emission[4] = {0, 0, 0, 0};
        memcpy(part->ambient, ambient, sizeof ambient);
        memcpy(part->diffuse, ambient, sizeof ambient);
        memcpy(part->specular, specular, sizeof specular);
        memcpy(part->emission, emission, sizeof emission);
        part->shininess = 127.0f;
    } else {
        int index = m_mesh_material_index;
        if (index < 0 || index >= m_num_mesh_materials) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "m_mesh_materials_index = %d (%d)", index, m_num_mesh_materials);
            // A bad material index is logged but does not fail the part; the first record is used
            // instead.
            index = 0;
        }
        const MeshMaterial& mat = m_materials[index];
        memcpy(part->ambient, mat.face, sizeof mat.face);
        memcpy(part->diffuse, mat.face, sizeof mat.face);
        // Only three components are taken from specular and emissive, so the fourth is set to 1
        // here.
        part->specular[0] = mat.specular[0], part->specular[1] = mat.specular[1];
        part->specular[2] = mat.specular[2], part->specular[3] = 1.0f;
        part->shininess = mat.power;
        part->emission[0] = mat.emissive[0], part->emission[1] = mat.emissive[1];
        part->emission[2] = mat.emissive[2], part->emission[3] = 1.0f;
    }
    m_part_index++;
    // An index equal to the part count is the normal state after the last part. With 2 parts it
    // goes 0, 1, 2, and m_have_part drops to 0 at 2.
    if (m_part_index > m_model->GetNumParts()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    m_have_part = m_part_index < m_model->GetNumParts() ? 1 : 0;
    Reset(m_have_part);
    return 1;
}

// Loads a texture for each part whose texture_index names an entry of m_named_texture; the other
// parts are skipped. The first failure ends the loop with 0, and parts already done keep their
// textures.
char EngXfileParse::LoadTextures(const char* folder, char want_alpha, char alpha_type, EngXfileTextureNameCB callback,
                                 void* user1, void* user2) {
    for (int p = 0; p < m_model->GetNumParts(); p++) {
        EngXfilePart* part = m_model->GetPart(p);
        const int t = part->texture_index;
        if (t < 0 || t >= m_num_named) continue;
        char path[ENG_XFILE_NAME_SIZE];
        // The callback has three answers: null keeps the usual folder and name, an empty string
        // leaves the part without a texture, and other text is taken as the whole path without the
        // folder.
        const char* replaced = callback ? callback(m_model, p, folder, m_named_texture[t], user1, user2) : nullptr;
        if (replaced) {
            if (strlen(replaced) >= sizeof path) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Material name to long <%s>", replaced);
                return 0;
            }
            if (!replaced[0]) {
                part->texture_index = -1;
                continue;
            }
            snprintf(path, sizeof path, "%s", replaced);
        } else if (folder) {
            // snprintf returns the length the full text needs, so a result of the buffer size or
            // more means the path was cut.
            if (snprintf(path, sizeof path, "%s/%s", folder, m_named_texture[t]) >= (int)sizeof path) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Material name to long <%s>", m_named_texture[t]);
                return 0;
            }
        } else {
            snprintf(path, sizeof path, "%s", m_named_texture[t]);
        }
        if (!part->texture) part->texture = new EngTexture();
        if (!part->texture->LoadFromFileUsingExt(path, want_alpha, alpha_type, xf_dat_ext_type, 0)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load texture <%s> for part %d of model", path, p);
            // The pointer is cleared after the delete so that the part does not keep a dead
            // texture.
            delete part->texture;
            part->texture = nullptr;
            return 0;
        }
        part->texture->NotEditingDataAnymore();
    }
    return 1;
}

// Does nothing without a model or a current part, so error paths can call it without checking
// first.
void EngXfileParse::FreeCurrentMaterialLists() {
    if (m_model && m_model->GetNumParts() > 0 && CurrentPart()) m_model->FreePartMaterialLists(m_part_index);
}

// The three counts read 0 while their array does not exist, whatever the stored number is.
EngUInt32 EngXfileParse::GetLastLoadedModelPartNumVertices() { return m_vertices ? (EngUInt32)m_num_vertices : 0; }
EngUInt32 EngXfileParse::GetLastLoadedModelPartNumNormals() { return m_normals ? (EngUInt32)m_num_normals : 0; }
EngUInt32 EngXfileParse::GetLastLoadedModelPartNumFaces() { return m_faces ? (EngUInt32)m_num_faces : 0; }

// Gives the vertex as it now stands in the parser's array, so after FillList it is the transformed
// and converted one.
char EngXfileParse::GetLastLoadedModelPartVertex(EngUInt32 n, _Vector3d* out) {
    if (!m_vertices || !out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup ok");
        return 0;
    }
    if (n >= (EngUInt32)m_num_vertices) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num %u (%u)", n, (EngUInt32)m_num_vertices);
        return 0;
    }
    *out = {m_vertices[n * 3], m_vertices[n * 3 + 1], m_vertices[n * 3 + 2]};
    return 1;
}

char EngXfileParse::GetLastLoadedModelPartNormal(EngUInt32 n, _Vector3d* out) {
    if (!m_normals || !out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup ok");
        return 0;
    }
    if (n >= (EngUInt32)m_num_normals) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num %u (%u)", n, (EngUInt32)m_num_normals);
        return 0;
    }
    *out = {m_normals[n * 3], m_normals[n * 3 + 1], m_normals[n * 3 + 2]};
    return 1;
}

// Gives indices for the vertex accessor in their stored order; reverse_winding affects only the
// part's arrays, not these.
char EngXfileParse::GetLastLoadedModelPartFace(EngUInt32 n, EngUInt32* a, EngUInt32* b, EngUInt32* c) {
    if (!m_faces || !a || !b || !c) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup ok");
        return 0;
    }
    if (n >= (EngUInt32)m_num_faces) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num %u (%u)", n, (EngUInt32)m_num_faces);
        return 0;
    }
    if (m_faces[n].corners != 3) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Face %u does not have 3 points (%d)", n, m_faces[n].corners);
        return 0;
    }
    *a = (EngUInt32)m_faces[n].index[0], *b = (EngUInt32)m_faces[n].index[1], *c = (EngUInt32)m_faces[n].index[2];
    return 1;
}

// The indices refer to the normal list, which is separate from the vertex list. The range check
// uses the face count because both face arrays run in parallel.
char EngXfileParse::GetLastLoadedModelPartFaceNormals(EngUInt32 n, EngUInt32* a, EngUInt32* b, EngUInt32* c) {
    if (!m_face_normals || !a || !b || !c) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup ok");
        return 0;
    }
    if (n >= (EngUInt32)m_num_faces) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num %u (%u)", n, (EngUInt32)m_num_faces);
        return 0;
    }
    if (m_face_normals[n].corners != 3) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Face %u does not have 3 points (%d)", n, m_face_normals[n].corners);
        return 0;
    }
    *a = (EngUInt32)m_face_normals[n].index[0], *b = (EngUInt32)m_face_normals[n].index[1];
    *c = (EngUInt32)m_face_normals[n].index[2];
    return 1;
}

char EngXfileParse::GetLastLoadedModelPartVertexTexCoord(EngUInt32 n, float* u, float* v) {
    if (!m_tex_coords || !u || !v) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup ok");
        return 0;
    }
    if (n >= (EngUInt32)m_num_vertices) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num %u (%u)", n, (EngUInt32)m_num_vertices);
        return 0;
    }
    // Without texture coordinates the outputs are still set to 0.9999, but the result is 0 and
    // nothing is logged.
    if (!m_have_tex_coords) {
        *u = *v = 0.9999f;
        return 0;
    }
    *u = m_tex_coords[n * 2], *v = m_tex_coords[n * 2 + 1];
    return 1;
}

// Null means there is no current part, while an empty string means the part has no named texture.
// Otherwise the stored name itself is returned, not a copy.
const char* EngXfileParse::GetLastLoadedModelPartMaterialFilename() {
    EngXfilePart* part = CurrentPart();
    if (!part) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No part");
        return nullptr;
    }
    if (part->texture_index < 0 || part->texture_index >= m_num_named) return "";
    return m_named_texture[part->texture_index];
}
