// EngXfileParse.h: the line-by-line reader of .x text models: a small state machine over the lines it knows
// (meshes with normals, one material list, texture coordinates, frame transforms) that fills a model's parts.
#pragma once

#include "EngMatrix.h"
#include "EngTypes.h"
#include "EngXfile.h"

class EngFile;

enum {
    ENG_XFILE_VERTEX_SLOTS = 10000,
    ENG_XFILE_FACE_SLOTS = 4000,
    ENG_XFILE_MESH_MATERIALS = 20,
    ENG_XFILE_NAMED_MATERIALS = 20,
    ENG_XFILE_FRAME_LEVELS = 10,
    ENG_XFILE_LINE_SIZE = 512
};

class EngXfileParse {
public:
    EngXfileParse();
    ~EngXfileParse();
    EngXfileParse(const EngXfileParse&) = delete;
    EngXfileParse& operator=(const EngXfileParse&) = delete;

    // Reads the whole open file into the model. Any line refused, a file that ends inside a mesh, or a texture
    // that does not load fails the load (the caller then empties the model).
    char LoadFile(EngXfile* model, EngFile* file, const char* folder, float scale_x, float scale_y, float scale_z,
                  const _XfileConvert* convert, char want_alpha, char alpha_type, EngXfileTextureNameCB callback,
                  void* user1, void* user2);
    // 0 error, 1 line accepted, 2 the current mesh is complete and has been turned into triangles.
    char ParseLine(const char* line);
    // Leading spaces off, tabs to spaces, line ends off; dst holds ENG_XFILE_LINE_SIZE bytes.
    static void FormatLine(const char* src, char* dst);

    char AllocMemory();
    void FreeMemory();
    void Reset(char next_part);
    void AllowReset(char allow) { m_allow_reset = allow; }
    char FillList();
    char DoFillList();
    void FreeCurrentMaterialLists();

    // The mesh just read.
    EngUInt32 GetLastLoadedModelPartNumVertices();
    EngUInt32 GetLastLoadedModelPartNumNormals();
    EngUInt32 GetLastLoadedModelPartNumFaces();
    char GetLastLoadedModelPartVertex(EngUInt32 n, _Vector3d* out);
    char GetLastLoadedModelPartNormal(EngUInt32 n, _Vector3d* out);
    char GetLastLoadedModelPartFace(EngUInt32 n, EngUInt32* a, EngUInt32* b, EngUInt32* c);
    char GetLastLoadedModelPartFaceNormals(EngUInt32 n, EngUInt32* a, EngUInt32* b, EngUInt32* c);
    char GetLastLoadedModelPartVertexTexCoord(EngUInt32 n, float* u, float* v);
    const char* GetLastLoadedModelPartMaterialFilename();

private:
    struct Face {
        EngUInt8 corners;
        EngInt32 index[4];
    };
    struct MeshMaterial {
        EngInt32 index;
        char name[ENG_XFILE_NAME_SIZE];
        float face[4];
        float power;
        float specular[3];
        float emissive[3];
    };

    char ParseMeshLine(const char* line);
    char ParseMaterialLine(const char* line);
    char ParseFace(const char* line, Face* face, const char* kind);
    char FinishMesh();
    char FinishPart();
    char LoadTextures(const char* folder, char want_alpha, char alpha_type, EngXfileTextureNameCB callback,
                      void* user1, void* user2);
    EngXfilePart* CurrentPart();

    // Buffers, allocated once per load.
    float* m_vertices = nullptr;
    float* m_normals = nullptr;
    float* m_tex_coords = nullptr;
    Face* m_faces = nullptr;
    Face* m_face_normals = nullptr;
    MeshMaterial* m_materials = nullptr;

    // The mesh being read.
    EngInt32 m_num_vertices = 0, m_num_normals = 0, m_num_faces = 0, m_num_face_normals = 0;
    EngInt32 m_lines_read = 0;
    EngInt32 m_material_mode = 0;
    EngInt32 m_num_mesh_materials = 0, m_cur_material = 0;
    EngUInt32 m_num_face_indexes = 0;
    EngInt32 m_mesh_material_index = -1;
    char m_have_tex_coords = 0;

    // The file.
    EngUInt8 m_state = 0;
    EngInt32 m_depth = 0;
    EngMatrix m_frame[ENG_XFILE_FRAME_LEVELS];
    char m_frame_used[ENG_XFILE_FRAME_LEVELS] = {};
    char m_named[ENG_XFILE_NAMED_MATERIALS][ENG_XFILE_NAME_SIZE] = {};
    char m_named_texture[ENG_XFILE_NAMED_MATERIALS][ENG_XFILE_NAME_SIZE] = {};
    EngInt32 m_num_named = 0;
    float m_scale[3] = {1, 1, 1};
    char m_scaled = 0;
    _XfileConvert m_convert = {};
    EngXfile* m_model = nullptr;
    EngInt32 m_part_index = 0;
    char m_have_part = 0;
    char m_allow_reset = 1;
};
