// EngPictureDraw.cpp: a layered picture in time and on screen: the layers' animations advanced by the frame
// time, their textures created with the device, and each layer drawn as one turned, faded quad.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngMatrix.h"
#include "EngMiscAnim.h"
#include "EngPicture.h"
#include "EngRandom.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"

// Moves the layers of a picture through time and draws them. Tick turns the frame time into new
// state in m_vars, which runs parallel to the settings in m_layers; DrawLayer reads both and
// changes neither, so drawing twice between ticks shows the same picture. ResetLayerVars sets the
// state that Tick continues from. CreateGraphics has to run before a layer can show, because
// DrawLayer skips one whose texture is missing, and DestroyGraphics takes the textures away again.
EngPictureTextureFileCB EngPicture_GetTextureFileOverwriteCB();

namespace {

const float kPi = 3.14159265f;

// The ease of a back-and-forth motion: 0 at t = 0, 1 at t = 1, slow at both ends.
float Ease(float t) { return 0.5f - 0.5f * std::cos(kPi * t); }

// Only the name is lowered before comparing, so ext has to be given in lower case: "Sky.PNG"
// matches ".png".
bool EndsWith(const char* name, const char* ext) {
    size_t n = strlen(name), e = strlen(ext);
    // Without this, n - e would wrap round in size_t for a name shorter than the ending.
    if (n < e) return false;
    for (size_t i = 0; i < e; i++)
        if (tolower((unsigned char)name[n - e + i]) != ext[i]) return false;
    return true;
}

}  // namespace

// The default window runs from 0 to the tile counts, so a tile of 3 by 2 spans three textures
// across and two down; otherwise the layer's own tc is taken as it stands.
void EngPicture::ResetTextureCoordinates(int layer) {
    if (!CheckLayer(__PRETTY_FUNCTION__, layer)) return;
    const _EngPictureLayer& l = m_layers[layer];
    m_vars[layer].tc = l.tc_default ? _TexCoords{0, 0, l.tc_tile.x, l.tc_tile.y} : l.tc;
}

// Uses n unchecked, so the caller has to pass a valid layer that already has its entry in m_vars.
void EngPicture::ResetLayerVars(int n) {
    _EngPictureLayerVars* v = &m_vars[n];
    const _EngPictureLayer& l = m_layers[n];
    v->t = 0;
    v->direction = 1;
    v->area = l.main_area;
    v->rotation = l.rotation_start;
    v->rotation_ease = 0;
    v->rotation_direction = 1;
    v->throb_level = 0;
    v->throb_phase = 0;
    ResetTextureCoordinates(n);
    MoveToNextRandomPosition(n);
}

void EngPicture::MoveToNextRandomPosition(int n) {
    const _EngPictureLayer& l = m_layers[n];
    if (l.trans_type != 4) return;
    const _Dimension& r = l.trans_random_area;
    // The layer's main width comes off the range so that its far edge stays inside too: an area at
    // 0.1 with width 0.8 and a layer 0.2 wide give a left edge between 0.1 and 0.7.
    m_vars[n].random_x = EngMiscRandRangeFloat(r.x, r.x + r.width - l.main_area.width, 0);
    m_vars[n].random_y = EngMiscRandRangeFloat(r.y, r.y + r.height - l.main_area.height, 0);
}

void EngPicture::TickCalcLayerTransArea(int n) {
    const _EngPictureLayer& l = m_layers[n];
    _EngPictureLayerVars* v = &m_vars[n];
    if (l.trans_type == 3) {
        // The eased share lags behind t at first and catches up halfway: t = 0.25 gives about
        // 0.15, t = 0.5 gives 0.5.
        EngMathInterpolateTwoDimensions(&l.main_area, &l.trans_end_area, Ease(v->t), &v->area);
    } else if (l.trans_type == 4) {
        // Type 4 takes its size from the throb level and its place from the random spot, which
        // replaces the interpolated x and y. Tick comes here before it advances the throb, so the
        // level is that of the tick before; without throb_on it stays 0.
        EngMathInterpolateTwoDimensions(&l.main_area, &l.trans_end_area, v->throb_level, &v->area);
        v->area.x = v->random_x;
        v->area.y = v->random_y;
    } else {
        EngMathInterpolateTwoDimensions(&l.main_area, &l.trans_end_area, v->t, &v->area);
    }
}

void EngPicture::Tick(float factor) {
    if (!m_layers || m_num_layers == 0) return;
    // The speeds below are all scaled by d, so a factor of 2 doubles the steps.
    const float d = factor * eng_main_frames_per_second;
    for (int n = 0; n < m_num_layers; n++) {
        const _EngPictureLayer& l = m_layers[n];
        _EngPictureLayerVars* v = &m_vars[n];
        if (l.trans_type > 0) {
            const float r = l.trans_speed * l.trans_speed_factor * d;
            // Type 1 loops. Subtracting 1 instead of setting 0 keeps the overshoot: 0.95 plus 0.1
            // goes on from 0.05.
            if (l.trans_type == 1) {
                v->t += r;
                if (v->t >= 1.0f) v->t -= 1.0f;
            } else if (l.trans_type == 2 || l.trans_type == 3) {
                // Types 2 and 3 go to and fro, with t held at the end it passes. They differ only
                // in TickCalcLayerTransArea, where type 3 is eased.
                if (v->direction > 0) {
                    v->t += r;
                    if (v->t >= 1.0f) v->t = 1.0f, v->direction = -1;
                } else {
                    v->t -= r;
                    if (v->t <= 0.0f) v->t = 0.0f, v->direction = 1;
                }
            }
            TickCalcLayerTransArea(n);
        }
        if (l.rotation_on) {
            const float s = l.rotation_start, f = l.rotation_end;
            const float q = l.rotation_speed * l.rotation_speed_factor * d;
            // Sorting the ends lets the to-and-fro types work when rotation_end lies below
            // rotation_start.
            const float lo = std::fmin(s, f), hi = std::fmax(s, f);
            if (l.rotation_type == 0) {
                v->rotation = s;
            } else if (l.rotation_type == 1) {
                v->rotation += q;
                if (v->rotation >= f) v->rotation = s;
            } else if (l.rotation_type == 2) {
                v->rotation += q;
                if (v->rotation >= 360.0f) v->rotation -= 360.0f;
            } else if (l.rotation_type == 3) {
                if (v->rotation_direction > 0) {
                    v->rotation += q;
                    if (v->rotation >= hi) v->rotation = hi, v->rotation_direction = -1;
                } else {
                    v->rotation -= q;
                    if (v->rotation <= lo) v->rotation = lo, v->rotation_direction = 1;
                }
            } else if (s == f) {
                // Equal ends would make the division below one by zero.
                v->rotation = s;
            } else {
                // q is in degrees, so dividing by the span gives the share of the swing: 9 degrees
                // of a 90 degree swing is a step of 0.1.
                const float step = q / (hi - lo);
                v->rotation_ease += v->rotation_direction > 0 ? step : -step;
                // The ease value needs no clamping: the cosine is symmetric about both ends, so
                // 1.05 gives the same angle as 0.95 while the direction turns.
                if (v->rotation_ease >= 1.0f) v->rotation_direction = -1;
                if (v->rotation_ease <= 0.0f) v->rotation_direction = 1;
                v->rotation = lo + Ease(v->rotation_ease) * (hi - lo);
            }
        }
        if (l.throb_on) {
            char cycled = 0;
            const float p = EngMiscThrobEffect(&v->throb_phase, d * l.throb_speed * l.throb_factor, &cycled);
            // As p goes from 0 to 1 the level goes from throb_min_level to alpha_level: 0.2 and
            // 0.8 with p = 0.5 give 0.5.
            v->throb_level = l.throb_min_level + (l.alpha_level - l.throb_min_level) * p;
            // Waiting for the end of a cycle makes a type 4 layer jump between pulses, not in the
            // middle of one.
            if (cycled) MoveToNextRandomPosition(n);
        }
        if (l.tc_move) {
            float* near_c[2] = {&v->tc.left_u, &v->tc.top_v};
            float* far_c[2] = {&v->tc.right_u, &v->tc.bottom_v};
            const float speed[2] = {l.tc_speed.x, l.tc_speed.y}, tile[2] = {l.tc_tile.x, l.tc_tile.y};
            const float base_near[2] = {l.tc.left_u, l.tc.top_v}, base_far[2] = {l.tc.right_u, l.tc.bottom_v};
            for (int a = 0; a < 2; a++) {
                // An axis without speed keeps the coordinates it was reset to.
                if (speed[a] == 0.0f) continue;
                *near_c[a] += d * speed[a] * tile[a];
                // The default window wraps by one whole texture, a shift that doesn't show on a
                // repeating texture. The far edge is derived from the near one, so the width can't
                // drift: near 1.05 with a tile of 3 becomes 0.05 to 3.05.
                if (l.tc_default) {
                    if (*near_c[a] >= 1.0f) *near_c[a] -= 1.0f;
                    if (*near_c[a] < 0.0f) *near_c[a] += 1.0f;
                    *far_c[a] = *near_c[a] + tile[a];
                } else {
                    *far_c[a] = *near_c[a] + (base_far[a] - base_near[a]) * tile[a];
                    if (*near_c[a] > base_far[a]) *near_c[a] = base_near[a], *far_c[a] = base_far[a];
                }
            }
        }
    }
}

float EngPicture::GetFastestMotion(float pixels_per_unit_x, float pixels_per_unit_y) const {
    float fastest = 0;
    for (int n = 0; m_layers && n < m_num_layers; n++) {
        const _EngPictureLayer& l = m_layers[n];
        if (!l.show) continue;
        // No drifting texture matters beside this answer, so the search ends at the first such
        // layer.
        if (l.trans_type > 0 || l.rotation_on || l.throb_on) return ENG_PICTURE_ALWAYS_MOVING;
        if (!l.tc_move) continue;
        // The texture slides speed x tile texture units a second over the layer's width of tile units.
        const float x = std::fabs(l.tc_speed.x) * l.main_area.width * m_draw_area.width * pixels_per_unit_x;
        // The tile count cancels out, and the sign doesn't matter: speed -0.25 on a layer 0.5 high
        // in a draw area of 480, at 2 pixels per unit, is 120 pixels a second.
        const float y = std::fabs(l.tc_speed.y) * l.main_area.height * m_draw_area.height * pixels_per_unit_y;
        fastest = std::fmax(fastest, std::fmax(x, y));
    }
    return fastest;
}

// A failed texture doesn't stop the others from loading, so a result of 0 can still leave a
// picture that is partly there.
char EngPicture::CreateGraphics() {
    if (m_num_textures == 0) return 1;
    if (!m_textures) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No textures");
        return 0;
    }
    if (m_created) DebugErrorAlt(__PRETTY_FUNCTION__, "Graphics already created (continuing...)");
    char ok = 1;
    EngPictureTextureFileCB overwrite = EngPicture_GetTextureFileOverwriteCB();
    for (int i = 0; i < m_num_textures; i++) {
        EngPictureTexture* e = &m_textures[i];
        if (!e->file[0]) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No texture filename");
            ok = 0;
            continue;
        }
        bool used = false;
        // Textures used by hidden layers alone are not loaded; a layer shown later has nothing to
        // draw until this runs again.
        for (int n = 0; n < m_num_layers; n++)
            if (m_layers[n].texture_number == i && m_layers[n].show) used = true;
        if (!used) continue;
        const char want_alpha = (strlen(e->file) >= 5 && (EndsWith(e->file, ".png") || EndsWith(e->file, ".tga")));
        char path[1024] = "";
        // The texture's own folder goes before the picture's path, and the callback is given the
        // same choice.
        const char* folder = e->folder[0] ? e->folder : m_path;
        if (overwrite) {
            if (!overwrite(folder, e->file, path, (int)sizeof path) || !path[0]) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "No file returned for <%s>", e->file);
                ok = 0;
                continue;
            }
        } else if (folder) {
            snprintf(path, sizeof path, "%s/%s", folder, e->file);
        } else {
            snprintf(path, sizeof path, "%s", e->file);
        }
        if (!EngFileExists(path)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "File not found: <%s>", path);
            ok = 0;
            continue;
        }
        // A repeated call loads into the object already there, so none is lost.
        if (!e->texture) e->texture = new EngTexture();
        if (!e->texture->LoadFromFile(path, want_alpha, 2, 0) || !e->texture->IsOk()) ok = 0;
    }
    // Set even after failures, because DestroyGraphics returns at once without it and the textures
    // that did load would stay.
    m_created = 1;
    return ok;
}

void EngPicture::DestroyGraphics() {
    if (!m_created) return;
    for (int i = 0; i < m_num_textures; i++) {
        delete m_textures[i].texture;
        // The null tells DrawLayer to skip the layer, and CreateGraphics to make a new texture.
        m_textures[i].texture = nullptr;
    }
    m_created = 0;
}

void EngPicture::Draw() { DrawWithAlpha(1.0f); }

void EngPicture::DrawWithAlpha(float level) {
    // Layers go down from number 0 up, so a later one lies over the earlier ones.
    for (int n = 0; n < m_num_layers; n++) DrawLayer(n, level);
}

void EngPicture::DrawLayer(int n, float level) {
    EngDevice* device = eng_main_device;
    if (!device || !m_layers || n < 0 || n >= m_num_layers) return;
    const _EngPictureLayer& l = m_layers[n];
    const _EngPictureLayerVars& v = m_vars[n];
    if (l.texture_number < 0 || l.texture_number >= m_num_textures || !l.show) return;
    EngTexture* texture = m_textures[l.texture_number].texture;
    if (!texture) return;
    // Tick updates v.area only for layers with a trans_type above 0; a still layer reads main_area
    // and so follows a change to it at once.
    const _Dimension area = l.trans_type <= 0 ? l.main_area : v.area;
    if (area.width <= 0 || area.height <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No pos.");
        return;
    }
    float alpha = l.alpha_level * level;
    if (l.throb_on) alpha *= v.throb_level;
    texture->SetAlphaLevel(alpha);
    _TexCoords tc = v.tc;
    texture->SetTextureCoordinates(&tc);

    // Blend types index this table and the next together. Types 1 to 10 pair source alpha with ten
    // destinations, and 11 to 19 pair inverse destination alpha with the first nine of them again;
    // type 3, for example, adds the layer by its alpha. The entries are pointers, so the constants
    // are read when the layer is drawn.
    static const int* const kSources[21] = {nullptr,
                                            &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA,
                                            &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA,
                                            &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA,
                                            &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_INV_DEST_ALPHA,
                                            &EDEV_BLEND_INV_DEST_ALPHA, &EDEV_BLEND_INV_DEST_ALPHA,
                                            &EDEV_BLEND_INV_DEST_ALPHA, &EDEV_BLEND_INV_DEST_ALPHA,
                                            &EDEV_BLEND_INV_DEST_ALPHA, &EDEV_BLEND_INV_DEST_ALPHA,
                                            &EDEV_BLEND_INV_DEST_ALPHA, &EDEV_BLEND_INV_DEST_ALPHA, nullptr};
    static const int* const kDestinations[21] = {
        nullptr, &EDEV_BLEND_INV_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA, &EDEV_BLEND_ONE, &EDEV_BLEND_SRC_COLOUR,
        &EDEV_BLEND_INV_SRC_COLOUR, &EDEV_BLEND_DEST_COLOUR, &EDEV_BLEND_INV_DEST_COLOUR, &EDEV_BLEND_DEST_ALPHA,
        &EDEV_BLEND_INV_DEST_ALPHA, &EDEV_BLEND_SRC_ALPHA_SATURATE, &EDEV_BLEND_INV_SRC_ALPHA, &EDEV_BLEND_SRC_ALPHA,
        &EDEV_BLEND_ONE, &EDEV_BLEND_SRC_COLOUR, &EDEV_BLEND_INV_SRC_COLOUR, &EDEV_BLEND_DEST_COLOUR,
        &EDEV_BLEND_INV_DEST_COLOUR, &EDEV_BLEND_DEST_ALPHA, &EDEV_BLEND_INV_DEST_ALPHA, nullptr};
    const int blend = l.blend_type;
    // Type 20 is null in both tables and has to be caught before they are read; the layer is then
    // drawn with the blending already in force.
    if (blend == 20) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid blend num");
    } else if (blend > 20) {
        device->EnableSpecificBlending(EDEV_BLEND_INV_DEST_ALPHA, EDEV_BLEND_ZERO);
    } else if (blend > 0) {
        device->EnableSpecificBlending(*kSources[blend], *kDestinations[blend]);
    }

    // The layer's own viewport: the draw area, within the viewport in force.
    const char was_full = device->IsViewportFullScreen();
    _EngDeviceViewport saved;
    device->GetCurrentViewport(&saved);
    if (was_full) {
        device->SetViewportToSizeRatioed(&m_draw_area);
    } else {
        // The draw area is scaled to the window and then shrunk into the saved viewport: with a
        // ratio of 2, a window 1280 wide and a viewport 640 wide at 320, an area x of 320 lands at
        // 320 + 2 * 320 * 640 / 1280 = 640.
        const float ww = (float)eng_main_window_width, wh = (float)eng_main_window_height;
        device->SetViewportToSize((int)(saved.x + eng_main_window_x_ratio * m_draw_area.x * saved.width / ww),
                                  (int)(saved.y + eng_main_window_y_ratio * m_draw_area.y * saved.height / wh),
                                  (int)(eng_main_window_x_ratio * m_draw_area.width * saved.width / ww),
                                  (int)(eng_main_window_y_ratio * m_draw_area.height * saved.height / wh));
    }
    // Layer rectangles are fractions of the draw area with y downwards; the device's run from -1
    // to 1 with y upwards. A layer at y 0 with height 0.5 gets Y = -1 and H = 1, so its centre is
    // at 0.5, in the upper half.
    const float X = 2 * area.x - 1, Y = 2 * area.y - 1, W = 2 * area.width, H = 2 * area.height;
    EngMatrix m, step;
    // The quad is one unit wide around the origin, so it has to be scaled and turned there before
    // it is moved; that makes the layer turn about its own centre.
    m.SetScaleMatrix(W, H, 1);
    if (l.rotation_on) m.MultiplyByMatrix(step.SetRotateZMatrix(-0.017453292f * v.rotation));
    m.MultiplyByMatrix(step.SetTranslateMatrix(X + W / 2, -(Y + H / 2), 0));
    device->PushTransformMatrix();
    device->SetTransformMatrix(&m);
    texture->PositionPureAndDraw(-0.5f, -0.5f, 1.0f, 1.0f);
    device->PopTransformMatrix();
    if (was_full)
        device->SetViewportFullScreen();
    else
        device->SetViewportToViewportStruct(&saved);
    // The same condition as for switching blending on, so a state this layer didn't set is left
    // alone.
    if (blend > 0 && blend != 20) device->DisableBlending();
}
