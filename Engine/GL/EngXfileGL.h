// EngXfileGL.h: the OpenGL side of a .x model: loading through the parser, and drawing its parts with vertex
// arrays while carrying the texture and colour state from part to part.
#pragma once

#include "EngTypes.h"

// Keeps the OpenGL half of a model in an object of its own, tied to the model by a plain pointer.
// Whether a texture is bound and a colour set passes through RenderPart as flags, in by value and
// out by pointer, so the state can be carried between calls instead of being kept in a member.
class EngXfile;
struct _XfileConvert;
typedef const char* (*EngXfileTextureNameCB)(EngXfile* model, int part, const char* folder, const char* texture_file,
                                             void* user1, void* user2);

class EngXfileGL {
public:
    // Only stores the pointer: no GL call is made here, so constructing needs no current context.
    explicit EngXfileGL(EngXfile* owner) : m_owner(owner) {}
    EngXfileGL(const EngXfileGL&) = delete;
    EngXfileGL& operator=(const EngXfileGL&) = delete;

    void Init();
    char LoadFromFile(const char* folder, const char* file, float scale_x, float scale_y, float scale_z,
                      _XfileConvert* convert, char want_alpha, char alpha_type, EngXfileTextureNameCB callback,
                      void* user1, void* user2);
    void Destroy();
    void Render();
    char RenderPart(int n, char texture_bound, char colour_set, char unbind_after, char restore_colour_after,
                    char* texture_bound_out, char* colour_set_out);
    void RenderPartNoColour(int n);
    void RenderPartNoColourNoTexture(int n);
    void RenderNoColourNoTexture();
    void PrepareToRender();
    void RestoreAfterRendering();
    void CleanupTexAndColour(char texture_bound, char colour_set);
    void ClearTexture();
    void SetTexture(int n);
    void RestoreDefaultColour();
    void SetMaterialColourWithAlpha(int n, float r, float g, float b, float a);
    char SetMaterialTextureFromFile(int n, const char* file, char alpha, char only_when_loaded);

private:
    // Not owned, and no destructor is declared, so releasing what was loaded depends on an
    // explicit Destroy().
    EngXfile* m_owner;
    char m_use_normals = 0;
    char m_use_tex_coords = 0;
};
