// EngXfile.h: a 3D model read from a DirectX .x text file, a table of parts (triangles with one material and at
// most one texture) drawn with vertex arrays: the facade callers hold, forwarding to its OpenGL side.
#pragma once

#include "EngTextureUtils.h"
#include "EngTypes.h"
#include "EngXfileGL.h"

class EngTexture;
class EngXfile;

enum {
    ENG_XFILE_MAX_PARTS = 150,
    ENG_XFILE_NAME_SIZE = 256
};

// How the loader turns a file's coordinates; all zero leaves them as written.
typedef struct _XfileConvert {
    char negate_normal_x, negate_normal_y, negate_normal_z;
    char negate_vertex_x, negate_vertex_y, negate_vertex_z;
    // 0 rotates about X, then Y, then Z; any other value Z, then Y, then X.
    char rotation_order;
    float rotation_x, rotation_y, rotation_z;
    char swap_vertex_yz;
    char swap_normal_yz;
    char flip_u;
    char flip_v;
    // Corners 0, 2, 1 instead of 0, 1, 2.
    char reverse_winding;
} XfileConvert;

// Gives a part's texture path in place of the name in the file: null keeps the name, an empty text leaves the
// part untextured.
typedef const char* (*EngXfileTextureNameCB)(EngXfile* model, int part, const char* folder, const char* texture_file,
                                             void* user1, void* user2);

// One part of a model: its material, its texture and its triangles (three corners each).
typedef struct _EngXfilePart {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
    float emission[4];
    char blend;
    EngInt32 texture_index;
    EngTexture* texture;
    EngInt32 blend_type;
    float* positions;
    float* normals;
    float* tex_coords;
    EngInt32 vertex_count;
} EngXfilePart;

extern char glxf_use_advanced_materials;
extern char glxf_use_colours_with_textures;
extern EngTextureFileExt xf_dat_ext_type;

class EngXfile {
public:
    EngXfile();
    ~EngXfile();
    EngXfile(const EngXfile&) = delete;
    EngXfile& operator=(const EngXfile&) = delete;

    char LoadFromFile(const char* folder, const char* file, float scale_x, float scale_y, float scale_z,
                      _XfileConvert* convert, char want_alpha, char alpha_type, EngXfileTextureNameCB callback,
                      void* user1, void* user2);
    void Destroy();
    char IsOk();
    int GetNumMaterials();
    void Render();
    char RenderPart(int n, char texture_bound, char colour_set, char unbind_after, char restore_colour_after,
                    char* texture_bound_out, char* colour_set_out);
    void PrepareToRender();
    void RestoreAfterRendering();
    void CleanupTexAndColour(char texture_bound, char colour_set);
    void ClearTexture();
    void SetColour(float r, float g, float b);
    void SetMaterialColour(int n, float r, float g, float b);
    void SetColourWithAlpha(float r, float g, float b, float a);
    void SetTransparency(float a);
    void SetMaterialTransparency(int n, float a);
    void SetSpecularColour(float r, float g, float b, float shininess);
    void SetMaterialSpecularColour(int n, float r, float g, float b, float shininess);
    void SetColours(float r, float g, float b, float a, float sr, float sg, float sb, float shininess, float er,
                    float eg, float eb, int blend_mode, int blend_type);
    void SetMaterialColours(int n, float r, float g, float b, float a, float sr, float sg, float sb, float shininess,
                            float er, float eg, float eb, int blend_mode, int blend_type);
    char SetMaterialTextureFromFile(int n, const char* file, char alpha, char unused, char only_when_loaded);
    char SetAllMaterialsTexturesFromFile(const char* file, char alpha, char unused, char only_when_loaded);
    char GetPartMaterialTexture(int n, EngTexture** out);

    // The model's own: the part table and its arrays.
    char FreePartMaterialLists(int n);
    char FreeAllMaterialLists();
    char CheckPartNum(const char* caller, int n);
    EngXfilePart* GetParts() { return m_parts; }
    EngXfilePart* GetPart(int n) { return (m_parts && n >= 0 && n < m_num_parts) ? &m_parts[n] : nullptr; }
    void SetParts(EngXfilePart* parts, EngInt32 count) {
        m_parts = parts;
        m_num_parts = count;
    }
    EngInt32 GetNumParts() const { return m_num_parts; }

private:
    EngXfileGL* GL();

    EngXfileGL m_gl;
    EngXfilePart* m_parts = nullptr;
    EngInt32 m_num_parts = 0;
};

void EngXfileUseAdvancedMaterials(char on);
void EngXfileUseColourWhenRenderingPartsThatHaveTextures(char on);
void EngXfileDatFilesHaveType(int type);

// Advanced materials do not exist on this platform: these do nothing.
void EngMaterialsUseAdvancedMaterials(char on);
char EngMaterialsAreAdvancedMaterialsOn();
void EngMaterialsApplyAdvancedMaterialsSetting();
void EngMaterialsSetAdvancedMaterialFull();
void EngMaterialsSetAdvancedMaterial();
void EngMaterialsSetAdvancedMaterialArray(const float* ambient, const float* diffuse, const float* specular,
                                          float shininess, const float* emission);
void EngMaterialsSetAdvancedMaterialWithFade();
void EngMaterialsSetAdvancedMaterialWithFadeArray();
void EngMaterialsSetDefaultAdvancedMaterial();
void EngMaterialsSetAdvancedMaterialColourAndSpecular();
void EngMaterialsSetDefaultAdvancedMaterialColourAndSpecular();
void EngMaterialsSetDefaultMaterialColour();
