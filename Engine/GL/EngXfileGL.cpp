// EngXfileGL.cpp: loading a .x model into its part table through the parser, and drawing the parts with GL
// vertex arrays, telling GL only about texture and colour changes from one part to the next.
#include "EngXfileGL.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngDeviceGL.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngQuadBatchGL.h"
#include "EngTexture.h"
#include "EngXfile.h"
#include "EngXfileParse.h"

// With both flags at 0, PrepareToRender enables positions only. They go to 1 when a load succeeds
// and back to 0 through Destroy.
void EngXfileGL::Init() { m_use_normals = m_use_tex_coords = 0; }

// Returns 1 when the whole model is loaded. A missing or overlong name is refused before Destroy,
// so the current model stays. Any later failure, even a file that does not open, leaves no model
// at all.
char EngXfileGL::LoadFromFile(const char* folder, const char* file, float scale_x, float scale_y, float scale_z,
                              _XfileConvert* convert, char want_alpha, char alpha_type,
                              EngXfileTextureNameCB callback, void* user1, void* user2) {
    if (!file || !file[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No file name");
        return 0;
    }
    char path[512];
    // The sum may reach 510 at most: with the slash and the closing zero that fills the 512 bytes
    // exactly.
    if ((folder ? strlen(folder) : 0) + strlen(file) >= sizeof path - 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid file name <%s><%s>", folder ? folder : "", file);
        return 0;
    }
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Existing Error Before Function Call");
    if (folder)
        snprintf(path, sizeof path, "%s/%s", folder, file);
    else
        snprintf(path, sizeof path, "%s", file);
    Destroy();

    EngFile in;
    if (!in.OpenForReading(path, 1, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", path);
        return 0;
    }
    EngXfilePart* parts =
        (EngXfilePart*)EngMalloc(sizeof(EngXfilePart) * ENG_XFILE_MAX_PARTS, __PRETTY_FUNCTION__, 1);
    if (!parts) return 0;
    // The parser is handed the owner and not the table, so the table must be in place first. It
    // also lets Destroy find and free everything if parsing fails.
    m_owner->SetParts(parts, 0);
    EngXfileParse* parser = new EngXfileParse();
    char ok = parser->LoadFile(m_owner, &in, folder, scale_x, scale_y, scale_z, convert, want_alpha, alpha_type,
                               callback, user1, user2);
    // The file and the parser are released before the result is tested, so both outcomes clean
    // them up.
    in.Close();
    delete parser;
    if (!ok) {
        // A model that did not load whole is not kept in part.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Failed to parse the xfile");
        Destroy();
        return 0;
    }
    // The loader builds normals and texture coordinates for every part: drawing passes them, so a textured part
    // shows its texture across its faces.
    m_use_normals = m_use_tex_coords = 1;
    return 1;
}

// Frees from the inside out: the material lists while the table is still in place, then each
// part's texture, then the table itself. With no table it only resets the owner and the flags, so
// repeated calls do no harm.
void EngXfileGL::Destroy() {
    EngXfilePart* parts = m_owner->GetParts();
    if (parts) {
        // The arrays are client memory: they are freed whether or not a device still exists.
        if (!eng_main_device || !eng_gl_3d_setup) DebugErrorAlt(__PRETTY_FUNCTION__, "Not destroyed properly.");
        m_owner->FreeAllMaterialLists();
        // Goes over the full table and not just the parts in use, so a load that stopped early is
        // covered too. Each unused slot must therefore hold a null texture.
        for (int i = 0; i < ENG_XFILE_MAX_PARTS; i++) {
            if (parts[i].texture) parts[i].texture->Destroy();
            delete parts[i].texture;
            parts[i].texture = nullptr;
        }
        EngFree(parts, 0, __PRETTY_FUNCTION__);
    }
    // The owner must not keep the freed pointer, as Render and the next Destroy test it to see
    // whether a model is there.
    m_owner->SetParts(nullptr, 0);
    Init();
}

// A part without a texture is logged and the current binding stays as it was.
void EngXfileGL::SetTexture(int n) {
    EngXfilePart* part = m_owner->GetPart(n);
    if (part && part->texture)
        part->texture->BindTexture_GL();
    else
        DebugErrorAlt(__PRETTY_FUNCTION__, "No texture.");
}

// Undoes what RenderPart set, by material or by plain colour. The choice follows the global flag,
// so that flag must not change between setting and restoring.
void EngXfileGL::RestoreDefaultColour() {
    if (glxf_use_advanced_materials)
        EngMaterialsSetDefaultAdvancedMaterial();
    else
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void EngXfileGL::ClearTexture() { glBindTexture(GL_TEXTURE_2D, 0); }

void EngXfileGL::CleanupTexAndColour(char texture_bound, char colour_set) {
    if (texture_bound) ClearTexture();
    if (colour_set) RestoreDefaultColour();
}

// Must be paired with RestoreAfterRendering, and the two flags must not change in between, or an
// array would stay enabled.
void EngXfileGL::PrepareToRender() {
    EngQuadBatchFlush();
    glEnableClientState(GL_VERTEX_ARRAY);
    if (m_use_normals) glEnableClientState(GL_NORMAL_ARRAY);
    if (m_use_tex_coords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void EngXfileGL::RestoreAfterRendering() {
    glDisableClientState(GL_VERTEX_ARRAY);
    if (m_use_normals) glDisableClientState(GL_NORMAL_ARRAY);
    if (m_use_tex_coords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The caller passes in what the previous part left bound or coloured and gets the new state back,
// to hand on to the next part. PrepareToRender must have run before. Without a device it returns 0
// and does not write the two outputs.
char EngXfileGL::RenderPart(int n, char texture_bound, char colour_set, char unbind_after, char restore_colour_after,
                            char* texture_bound_out, char* colour_set_out) {
    if (!eng_main_device) return 0;
    if (!m_owner->CheckPartNum(__PRETTY_FUNCTION__, n)) {
        // Even a bad part number carries out the cleanup asked for, so a run that ends on one does
        // not leave its texture or colour behind.
        if (texture_bound && unbind_after) ClearTexture(), texture_bound = 0;
        if (colour_set && restore_colour_after) RestoreDefaultColour(), colour_set = 0;
        if (texture_bound_out) *texture_bound_out = texture_bound;
        if (colour_set_out) *colour_set_out = colour_set;
        return 0;
    }
    EngXfilePart* part = m_owner->GetPart(n);
    char saved_blending = 0;
    // An untextured part always gets its own colour. A textured one gets it only when the global
    // flag says so.
    if (glxf_use_colours_with_textures || !part->texture) {
        if (glxf_use_advanced_materials) {
            if (part->blend && eng_main_device_gl) {
                // Blending is changed for this part alone: saved here and put back right after the
                // draw, with saved_blending recording that there is something to restore.
                eng_main_device_gl->SaveOrRestoreBlendingState(1);
                eng_main_device_gl->EnableBlendingType(part->blend_type);
                saved_blending = 1;
            }
            EngMaterialsSetAdvancedMaterialArray(part->ambient, part->diffuse, part->specular, part->shininess,
                                                 part->emission);
        } else {
            glColor4f(part->diffuse[0], part->diffuse[1], part->diffuse[2], part->diffuse[3]);
        }
        colour_set = 1;
    } else {
        // A colour left by the part before would tint this texture. If part 0 is plain red and
        // parts 1 and 2 are textured, the default is restored at part 1 and part 2 has nothing to
        // do.
        if (colour_set) RestoreDefaultColour();
        colour_set = 0;
    }
    if (part->texture) {
        part->texture->BindTexture_GL();
        texture_bound = 1;
    } else {
        if (texture_bound) ClearTexture();
        texture_bound = 0;
    }
    // If any of the three arrays is missing the count becomes 0 and nothing is drawn, so GL never
    // reads through a null pointer.
    const GLsizei count = (part->positions && part->normals && part->tex_coords) ? part->vertex_count : 0;
    glVertexPointer(3, GL_FLOAT, 0, part->positions);
    if (m_use_normals) glNormalPointer(GL_FLOAT, 0, part->normals);
    if (m_use_tex_coords) glTexCoordPointer(2, GL_FLOAT, 0, part->tex_coords);
    if (count > 0) glDrawArrays(GL_TRIANGLES, 0, count);
    if (saved_blending) eng_main_device_gl->SaveOrRestoreBlendingState(0);
    // The flags are cleared along with the state, so the outputs below report what is really still
    // set.
    if (restore_colour_after && colour_set) RestoreDefaultColour(), colour_set = 0;
    if (unbind_after && texture_bound) ClearTexture(), texture_bound = 0;
    if (texture_bound_out) *texture_bound_out = texture_bound;
    if (colour_set_out) *colour_set_out = colour_set;
    return 1;
}

// The same two variables go in and come out of each RenderPart call, so state carries over from
// part to part. Cleanup is switched off inside the loop and done once at the end.
void EngXfileGL::Render() {
    if (!m_owner->GetParts() || m_owner->GetNumParts() <= 0) return;
    char texture_bound = 0, colour_set = 0;
    PrepareToRender();
    for (int n = 0; n < m_owner->GetNumParts(); n++)
        RenderPart(n, texture_bound, colour_set, 0, 0, &texture_bound, &colour_set);
    CleanupTexAndColour(texture_bound, colour_set);
    RestoreAfterRendering();
}

void EngXfileGL::RenderPartNoColour(int) { DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM); }
void EngXfileGL::RenderPartNoColourNoTexture(int) { DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM); }

void EngXfileGL::RenderNoColourNoTexture() {
    if (!m_owner->GetParts()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No parts.");
        return;
    }
    for (int n = 0; n < m_owner->GetNumParts(); n++) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM);
}

void EngXfileGL::SetMaterialColourWithAlpha(int n, float r, float g, float b, float a) {
    if (!m_owner->CheckPartNum(__PRETTY_FUNCTION__, n)) return;
    EngXfilePart* p = m_owner->GetPart(n);
    p->diffuse[0] = r, p->diffuse[1] = g, p->diffuse[2] = b, p->diffuse[3] = a;
    // Plain colour drawing reads only diffuse. Advanced materials also pass ambient, so both are
    // changed to keep the part one colour.
    if (glxf_use_advanced_materials) p->ambient[0] = r, p->ambient[1] = g, p->ambient[2] = b, p->ambient[3] = a;
}

// Returns 0 for a bad part number or a failed load. With only_when_loaded, a part that is absent
// or has no working texture is left alone and counts as success.
char EngXfileGL::SetMaterialTextureFromFile(int n, const char* file, char alpha, char only_when_loaded) {
    if (alpha) DebugErrorAlt(__PRETTY_FUNCTION__, "Alpha not supported yet");
    // Tested before CheckPartNum, so that a number past the last part is passed over quietly.
    if (only_when_loaded && n >= m_owner->GetNumParts()) return 1;
    if (!m_owner->CheckPartNum(__PRETTY_FUNCTION__, n)) return 0;
    EngXfilePart* part = m_owner->GetPart(n);
    if (only_when_loaded && (!part->texture || !part->texture->IsOk())) return 1;
    if (part->texture) part->texture->Destroy();
    // An empty name removes the texture, and the part is then drawn in its own colour.
    if (!file || !file[0]) {
        delete part->texture;
        part->texture = nullptr;
        return 1;
    }
    if (!part->texture) part->texture = new EngTexture();
    if (!part->texture->LoadFromFileUsingExt(file, 0, 0, ENG_TEXTURE_FILE_EXT_UNKNOWN, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load texture <%s> for mat_num %d of model", file, n);
        // RenderPart tests only the pointer before binding, so a texture that failed to load must
        // not stay on the part.
        delete part->texture;
        part->texture = nullptr;
        return 0;
    }
    return 1;
}
