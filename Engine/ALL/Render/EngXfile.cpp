// EngXfile.cpp: the model facade (each member tests the device kind and forwards to its OpenGL side), the part
// table's own members, the model-wide switches and the advanced-material functions, empty on this platform.
#include "EngXfile.h"

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMemory.h"

// Gives callers one model object whose work depends on the current device being OpenGL. Calls pass
// through GL(), and without that device most members do nothing or return 0. Some forward to m_gl,
// while others write straight into the part table m_parts, whose valid entries are counted by
// m_num_parts; whole-model setters repeat the per-part setter over that count. The file-wide
// switches below change what the colour setters write.
char glxf_use_advanced_materials = 0;
char glxf_use_colours_with_textures = 0;
EngTextureFileExt xf_dat_ext_type = ENG_TEXTURE_FILE_EXT_UNKNOWN;

// The OpenGL side is given the address of this object when it is built.
EngXfile::EngXfile() : m_gl(this) {}

// Calls m_gl directly and not through Destroy(), which would skip the cleanup if the current
// device were not OpenGL at that moment.
EngXfile::~EngXfile() { m_gl.Destroy(); }

// Asked afresh on each call, so the answer follows the current device type; callers must be ready
// for null.
EngXfileGL* EngXfile::GL() { return EngMainIsCurrentDeviceTypeGL() ? &m_gl : nullptr; }

char EngXfile::LoadFromFile(const char* folder, const char* file, float scale_x, float scale_y, float scale_z,
                            _XfileConvert* convert, char want_alpha, char alpha_type, EngXfileTextureNameCB callback,
                            void* user1, void* user2) {
    EngXfileGL* gl = GL();
    return gl ? gl->LoadFromFile(folder, file, scale_x, scale_y, scale_z, convert, want_alpha, alpha_type, callback,
                                 user1, user2)
              : 0;
}

void EngXfile::Destroy() {
    if (EngXfileGL* gl = GL()) gl->Destroy();
}

// A model with no parts is not ok, even on an OpenGL device.
char EngXfile::IsOk() { return (GL() && m_num_parts > 0) ? 1 : 0; }
int EngXfile::GetNumMaterials() { return GL() ? m_num_parts : 0; }

void EngXfile::Render() {
    if (EngXfileGL* gl = GL()) gl->Render();
}

char EngXfile::RenderPart(int n, char texture_bound, char colour_set, char unbind_after, char restore_colour_after,
                          char* texture_bound_out, char* colour_set_out) {
    EngXfileGL* gl = GL();
    return gl ? gl->RenderPart(n, texture_bound, colour_set, unbind_after, restore_colour_after, texture_bound_out,
                               colour_set_out)
              : 0;
}

void EngXfile::PrepareToRender() {
    if (EngXfileGL* gl = GL()) gl->PrepareToRender();
}

void EngXfile::RestoreAfterRendering() {
    if (EngXfileGL* gl = GL()) gl->RestoreAfterRendering();
}

void EngXfile::CleanupTexAndColour(char texture_bound, char colour_set) {
    if (EngXfileGL* gl = GL()) gl->CleanupTexAndColour(texture_bound, colour_set);
}

void EngXfile::ClearTexture() {
    if (EngXfileGL* gl = GL()) gl->ClearTexture();
}

// Leaves alpha alone; SetTransparency is the counterpart that changes only alpha.
void EngXfile::SetColour(float r, float g, float b) {
    for (int n = 0; GL() && n < m_num_parts; n++) SetMaterialColour(n, r, g, b);
}

void EngXfile::SetMaterialColour(int n, float r, float g, float b) {
    if (!GL() || !CheckPartNum(__PRETTY_FUNCTION__, n)) return;
    EngXfilePart* p = &m_parts[n];
    p->diffuse[0] = r, p->diffuse[1] = g, p->diffuse[2] = b;
    // Ambient follows diffuse only while the advanced switch is on.
    if (glxf_use_advanced_materials) p->ambient[0] = r, p->ambient[1] = g, p->ambient[2] = b;
}

// Unlike SetColour, which writes the table here, this leaves each part to the OpenGL side.
void EngXfile::SetColourWithAlpha(float r, float g, float b, float a) {
    EngXfileGL* gl = GL();
    for (int n = 0; gl && n < m_num_parts; n++) gl->SetMaterialColourWithAlpha(n, r, g, b, a);
}

void EngXfile::SetTransparency(float a) {
    for (int n = 0; GL() && n < m_num_parts; n++) SetMaterialTransparency(n, a);
}

void EngXfile::SetMaterialTransparency(int n, float a) {
    if (!GL() || !CheckPartNum(__PRETTY_FUNCTION__, n)) return;
    m_parts[n].diffuse[3] = a;
    if (glxf_use_advanced_materials) m_parts[n].ambient[3] = a;
}

void EngXfile::SetSpecularColour(float r, float g, float b, float shininess) {
    for (int n = 0; GL() && n < m_num_parts; n++) SetMaterialSpecularColour(n, r, g, b, shininess);
}

// With the advanced switch off this logs an error but still stores the values. SetSpecularColour
// therefore logs once for each part.
void EngXfile::SetMaterialSpecularColour(int n, float r, float g, float b, float shininess) {
    if (!GL() || !CheckPartNum(__PRETTY_FUNCTION__, n)) return;
    if (!glxf_use_advanced_materials) DebugErrorAlt(__PRETTY_FUNCTION__, "Advanced Materials not on");
    EngXfilePart* p = &m_parts[n];
    p->specular[0] = r, p->specular[1] = g, p->specular[2] = b, p->specular[3] = 1.0f;
    p->shininess = shininess;
}

void EngXfile::SetColours(float r, float g, float b, float a, float sr, float sg, float sb, float shininess, float er,
                          float eg, float eb, int blend_mode, int blend_type) {
    for (int n = 0; GL() && n < m_num_parts; n++)
        SetMaterialColours(n, r, g, b, a, sr, sg, sb, shininess, er, eg, eb, blend_mode, blend_type);
}

// Stores a part's whole material in one call. As in SetMaterialSpecularColour, the switch being
// off is logged and does not stop the writes.
void EngXfile::SetMaterialColours(int n, float r, float g, float b, float a, float sr, float sg, float sb,
                                  float shininess, float er, float eg, float eb, int blend_mode, int blend_type) {
    if (!GL() || !CheckPartNum(__PRETTY_FUNCTION__, n)) return;
    if (!glxf_use_advanced_materials) DebugErrorAlt(__PRETTY_FUNCTION__, "Advanced Materials not turned on");
    EngXfilePart* p = &m_parts[n];
    const float colour[4] = {r, g, b, a};
    // Ambient is set together with diffuse here whatever the switch says, unlike in
    // SetMaterialColour.
    for (int i = 0; i < 4; i++) p->ambient[i] = p->diffuse[i] = colour[i];
    p->specular[0] = sr, p->specular[1] = sg, p->specular[2] = sb, p->specular[3] = 1.0f;
    p->shininess = shininess;
    p->emission[0] = er, p->emission[1] = eg, p->emission[2] = eb, p->emission[3] = 1.0f;
    p->blend_type = blend_type;
    // Mode 2 blends regardless of alpha. Mode 1 blends only for a partly transparent part: alpha
    // 0.5 gives 1, while exactly 0 or 1 gives 0. Any other mode gives 0.
    p->blend = (blend_mode == 2 || (blend_mode == 1 && a != 0.0f && a != 1.0f)) ? 1 : 0;
}

char EngXfile::SetMaterialTextureFromFile(int n, const char* file, char alpha, char, char only_when_loaded) {
    EngXfileGL* gl = GL();
    return gl ? gl->SetMaterialTextureFromFile(n, file, alpha, only_when_loaded) : 0;
}

// Returns 1 whatever happened to the single parts, and also when there were none; call
// SetMaterialTextureFromFile for a part to learn its result.
char EngXfile::SetAllMaterialsTexturesFromFile(const char* file, char alpha, char unused, char only_when_loaded) {
    for (int n = 0; GL() && n < m_num_parts; n++) SetMaterialTextureFromFile(n, file, alpha, unused, only_when_loaded);
    return 1;
}

// Returns 1 only when the part has a texture. A valid part without one sets *out to null and
// returns 0, whereas a failed check leaves *out untouched. The pointer handed out is the table's
// own.
char EngXfile::GetPartMaterialTexture(int n, EngTexture** out) {
    if (!GL()) return 0;
    if (!m_parts) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parts not created.");
        return 0;
    }
    if (n < 0 || n >= m_num_parts) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad part num %d (num = %d)", n, m_num_parts);
        return 0;
    }
    if (out) *out = m_parts[n].texture;
    return m_parts[n].texture ? 1 : 0;
}

// Needs no OpenGL device, as it touches only the part's vertex arrays. The material and texture
// stay as they are.
char EngXfile::FreePartMaterialLists(int n) {
    if (!m_parts) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No parts.");
        return 0;
    }
    // The bound is the full table size, not m_num_parts, so that FreeAllMaterialLists can also
    // clear entries past the current count. This relies on the table holding ENG_XFILE_MAX_PARTS
    // entries.
    if (n < 0 || n >= ENG_XFILE_MAX_PARTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad part num %d (%d).", n, m_num_parts);
        return 0;
    }
    EngXfilePart* p = &m_parts[n];
    EngFree(p->positions, 0, __PRETTY_FUNCTION__);
    EngFree(p->normals, 0, __PRETTY_FUNCTION__);
    EngFree(p->tex_coords, 0, __PRETTY_FUNCTION__);
    // Clearing the pointers and the count together keeps the part from referring to freed arrays,
    // and a second call from freeing them twice.
    p->positions = p->normals = p->tex_coords = nullptr;
    p->vertex_count = 0;
    return 1;
}

// Goes on to the remaining parts after a failure and reports it at the end; a missing table
// returns 0 without a message.
char EngXfile::FreeAllMaterialLists() {
    if (!m_parts) return 0;
    char ok = 1;
    for (int n = 0; n < ENG_XFILE_MAX_PARTS; n++)
        if (!FreePartMaterialLists(n)) ok = 0;
    return ok;
}

// Guards the setters that index m_parts. The caller's name is passed in so that the log shows the
// method that got the bad number. With 3 parts, 0 to 2 pass and 3 is refused.
char EngXfile::CheckPartNum(const char* caller, int n) {
    if (!m_parts) {
        DebugError(caller, "Parts are not created.");
        return 0;
    }
    if (n < 0 || n >= m_num_parts) {
        DebugError(caller, "XFile only has %d materials (num = %d)", m_num_parts, n);
        return 0;
    }
    return 1;
}

// EngMaterialsAreAdvancedMaterialsOn returns 0 below, so this call logs and leaves the switch
// unchanged, even when asked to turn it off.
void EngXfileUseAdvancedMaterials(char on) {
    if (EngMaterialsAreAdvancedMaterialsOn())
        glxf_use_advanced_materials = on;
    else
        DebugErrorAlt(__PRETTY_FUNCTION__, "Call EngMaterialsUseAdvancedMaterials(1) first");
}

void EngXfileUseColourWhenRenderingPartsThatHaveTextures(char on) { glxf_use_colours_with_textures = on; }

// Accepts 1 to 4; any other value is logged and the earlier type stays in force.
void EngXfileDatFilesHaveType(int type) {
    if (type >= 1 && type <= 4)
        xf_dat_ext_type = (EngTextureFileExt)type;
    else
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid type");
}

// Turning the feature on is logged as not present; turning it off passes silently.
void EngMaterialsUseAdvancedMaterials(char on) {
    if (on) DebugErrorAlt(__PRETTY_FUNCTION__, "Not present");
}
// The constant 0 is what makes EngXfileUseAdvancedMaterials refuse.
char EngMaterialsAreAdvancedMaterialsOn() { return 0; }
// From here down the functions have empty bodies: calls are accepted, arguments are ignored and no
// state changes.
void EngMaterialsApplyAdvancedMaterialsSetting() {}
void EngMaterialsSetAdvancedMaterialFull() {}
void EngMaterialsSetAdvancedMaterial() {}
void EngMaterialsSetAdvancedMaterialArray(const float*, const float*, const float*, float, const float*) {}
void EngMaterialsSetAdvancedMaterialWithFade() {}
void EngMaterialsSetAdvancedMaterialWithFadeArray() {}
void EngMaterialsSetDefaultAdvancedMaterial() {}
void EngMaterialsSetAdvancedMaterialColourAndSpecular() {}
void EngMaterialsSetDefaultAdvancedMaterialColourAndSpecular() {}
void EngMaterialsSetDefaultMaterialColour() {}
