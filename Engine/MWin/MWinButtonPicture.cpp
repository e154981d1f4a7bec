// MWinButtonPicture.cpp: the picture any control can carry over its background (a texture, or an animated layered
// picture), and the pie: a disc chart of a value against a maximum drawn from three coloured triangle lists.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngPicture.h"
#include "EngTexture.h"
#include "EngTriangleList.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinUtils.h"

namespace {

// Number of triangles in each of the three lists, used both as the size passed to Create and as
// the fill loop's bound, so the two stay equal. The count doesn't depend on the angle covered: a
// full disc has 5.625 degrees per triangle, a half-full wedge 2.8125.
const int kPieTriangles = 64;
const float kPi = 3.14159265358979f;

}  // namespace

// Zero in the attachment field means nothing is attached, and PictureDraw then returns 0. Only the
// pointers are dropped; neither the texture nor the picture is deleted here.
void MWinButton::PictureReset() {
    memset(&m_picture, 0, sizeof(m_picture));
}

void MWinButton::PictureAttachTextureToButton(EngTexture* texture, char blending_type) {
    if (!texture) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No texture");
        PictureReset();
        return;
    }
    if (!texture->IsOk()) DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: texture is not loaded");
    // Clears borders, texture coordinates and any layered picture left by an earlier attachment,
    // so those settings have to be made after attaching, not before.
    PictureReset();
    // Blending types are stored shifted by 4 to keep them apart from 0 (nothing) and 2 (layered
    // picture). Type 0 becomes 4; type -1 becomes 3, which PictureDraw draws with blending
    // disabled.
    m_picture.attachment = (char)(4 + blending_type);
    m_picture.texture = texture;
}

char MWinButton::PictureAttachPictureToButton(EngPicture* picture, char animate) {
    if (!picture) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No picture");
        PictureReset();
        return 0;
    }
    PictureReset();
    m_picture.attachment = 2;
    m_picture.picture = picture;
    m_picture.animate = animate;
    return 1;
}

// Works for textures only: a layered picture leaves the texture pointer null, so the call is
// refused and attachment code 2 is not overwritten.
void MWinButton::PictureSetBlendType(char type) {
    if (!m_picture.texture) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No picture attached.");
        return;
    }
    m_picture.attachment = (char)(4 + type);
}

void MWinButton::PictureSetTextureCoordinates(float lu, float tv, float ru, float bv) {
    if (!m_picture.texture || !m_picture.texture->IsOk()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture Not Ok");
        return;
    }
    m_picture.tc_in_use = 1.0f;
    m_picture.tc = _TexCoords{lu, tv, ru, bv};
}

// Null selects the whole texture, from 0,0 to 1,1.
void MWinButton::PictureSetTextureCoordinates(const _TexCoords* tc) {
    if (!tc) {
        PictureSetTextureCoordinates(0, 0, 1, 1);
        return;
    }
    PictureSetTextureCoordinates(tc->left_u, tc->top_v, tc->right_u, tc->bottom_v);
}

// Borders come in as percentages and are stored as lengths, worked out from the control's size at
// the time of the call. With a width of 200, a left border of 10 is stored as 20.
void MWinButton::PictureSetBorders(float left, float top, float right, float bottom) {
    m_picture.borders_in_use = 1.0f;
    m_picture.borders[0] = left / 100 * m_actual.width;
    m_picture.borders[1] = top / 100 * m_actual.height;
    m_picture.borders[2] = right / 100 * m_actual.width;
    m_picture.borders[3] = bottom / 100 * m_actual.height;
}

char MWinButton::PictureTick() {
    if (m_picture.attachment != 2 || !m_picture.picture || !m_picture.animate) return 0;
    m_picture.picture->Tick(1);
    return 1;
}

char MWinButton::PictureDraw() {
    if (!eng_main_device || !m_picture.attachment) return 0;
    // A copy, so that the borders and the shape fitting below never alter the control's own area.
    _Dimension area = m_actual;
    if (m_picture.borders_in_use != 0) {
        area.x += m_picture.borders[0];
        area.y += m_picture.borders[1];
        area.width -= m_picture.borders[0] + m_picture.borders[2];
        area.height -= m_picture.borders[1] + m_picture.borders[3];
    }
    if (m_picture.attachment == 2 && m_picture.picture) {
        MWinKeepBlending kept;
        m_picture.picture->SetDrawArea(&area);
        // A layered picture takes only the alpha of the control's colour, while a texture is
        // tinted with all four components.
        if (m_colour_state) {
            m_picture.picture->DrawWithAlpha(m_colour.a);
        } else {
            m_picture.picture->Draw();
        }
        return 1;
    }
    if (!m_picture.texture) return 0;
    MWinKeepBlending kept;
    int type = m_picture.attachment - 4;
    if (type < 0) {
        eng_main_device->DisableBlending();
    } else {
        eng_main_device->EnableBlendingType(type);
    }
    EngTexture* t = m_picture.texture;
    _ColourRGBA c = m_colour_state ? m_colour : _ColourRGBA{1, 1, 1, 1};
    const float w = (float)t->GetOrigWidth(), h = (float)t->GetOrigHeight();
    // Fits the texture inside the area without distortion by taking the smaller of the two scales,
    // then centres it. A 200x100 texture in a 100x100 area gets scale 0.5, so it is drawn 100x50
    // and moved down by 25. The size tests also keep the divisions away from zero.
    if (m_picture.keep_shape && w > 0 && h > 0 && area.width > 0 && area.height > 0) {
        const float s = std::min(area.width / w, area.height / h);
        area.x += (area.width - w * s) / 2;
        area.y += (area.height - h * s) / 2;
        area.width = w * s;
        area.height = h * s;
    }
    t->PositionRatioed(area.x, area.y, area.width, area.height);
    if (m_picture.tc_in_use != 0) {
        t->DrawPartWithColour(m_picture.tc.left_u, m_picture.tc.top_v, m_picture.tc.right_u, m_picture.tc.bottom_v,
                              &c);
    } else {
        t->DrawPartWithColour(0, 0, 1, 1, &c);
    }
    return 1;
}

void MWinButton::PieReset() {
    PieDestroyGraphicsObjects();
    m_pie.value = 0.5f;
    m_pie.max = 1.0f;
    if (m_mwin) memcpy(m_pie.colours, m_mwin->GetSettings()->pie_colours, sizeof(m_pie.colours));
}

// Values outside 0 to max, or a max that isn't positive, are ignored without a message and the
// previous pair stays.
void MWinButton::PieSetValuesFloat(float value, float max) {
    if (value > max || max <= 0 || value < 0) return;
    m_pie.value = value;
    m_pie.max = max;
    PieUpdatePositions();
}

void MWinButton::PieSetColours(float wr, float wg, float wb, float ir, float ig, float ib, float orr, float og,
                               float ob) {
    const float given[9] = {wr, wg, wb, ir, ig, ib, orr, og, ob};
    for (int i = 0; i < 3; i++) {
        // A negative first component keeps that part's present colour, so one part can be
        // recoloured alone. The other two components are not tested.
        if (given[i * 3] >= 0) memcpy(&m_pie.colours[i * 3], &given[i * 3], 3 * sizeof(float));
    }
    PieUpdatePositions();
}

char MWinButton::PieRegisterFloatVariable(float* var, float mult) {
    if (!RegisterFloatVariable(var, mult)) return 0;
    PieUpdateFromRegisteredVariable(0);
    return 1;
}

void MWinButton::PieUpdateFromRegisteredVariable(char) {
    if (m_bound.kind != MWIN_BOUND_FLOAT || !m_bound.p) return;
    float v = *(float*)m_bound.p * m_bound.float_mult;
    // A bound variable is clamped rather than refused as in PieSetValuesFloat: with a maximum of
    // 1, a scaled value of 3 shows a full pie.
    if (v < 0) v = 0;
    if (v > m_pie.max) v = m_pie.max;
    m_pie.value = v;
    PieUpdatePositions();
}

// Rebuilds the vertices from the current area, value, colours and alpha, so a change to one of
// these shows only after this has run again. Does nothing without a device or for other control
// types.
void MWinButton::PieUpdatePositions() {
    if (!eng_main_device || m_type != MWIN_BUTTON_PIE || !m_mwin) return;
    MWinLayoutSettings* l = GetLayoutSettings();
    const MWinSettings* s = m_mwin->GetSettings();
    float alpha = m_colour_state ? m_colour.a : 1;
    float cx = m_actual.x + m_actual.width / 2, cy = m_actual.y + m_actual.height / 2;
    // The lists in order: wedge, inner disc, outer disc.
    for (int i = 0; i < 3; i++) {
        // Lists are created on first need and then reused. If one can't be created its slot goes
        // back to null and the rebuild stops there.
        if (!m_pie.lists[i]) {
            m_pie.lists[i] = new (std::nothrow) EngTriangleList();
            if (!m_pie.lists[i] || !m_pie.lists[i]->Create(ENG_TRIANGLE_LIST_COLOURS, nullptr, kPieTriangles)) {
                delete m_pie.lists[i];
                m_pie.lists[i] = nullptr;
                return;
            }
        }
        if (!s->pie_draw[i]) continue;
        float rx = m_actual.width / 2, ry = m_actual.height / 2;
        if (l && l->pie_inset != 0) {
            // Both layout values are fractions of the full size taken off the radius. At width 100
            // with inset 0.1 and ring width 0.05, the outer radius is 50 - 10 = 40 and the wedge
            // and inner disc get 35, which leaves the outer disc visible as a ring.
            rx -= m_actual.width * l->pie_inset;
            ry -= m_actual.height * l->pie_inset;
        }
        if (i < 2 && l && l->pie_ring_width != 0) {
            rx -= m_actual.width * l->pie_ring_width;
            ry -= m_actual.height * l->pie_ring_width;
        }
        if (rx < 1) rx = 1;
        if (ry < 1) ry = 1;
        float sweep = 2 * kPi;
        if (i == 0) sweep = m_pie.max > 0 ? 2 * kPi * m_pie.value / m_pie.max : 0;
        EngTriangleList* list = m_pie.lists[i];
        list->PrepareToAlterData();
        for (int j = 0; j < kPieTriangles; j++) {
            // Angles start at a quarter turn, where the sine is 1 and the cosine 0, which is the
            // leftmost point. They then run over the top, so a value of 0.25 out of 1 fills the
            // upper left quarter.
            float a0 = kPi / 2 + j * sweep / kPieTriangles;
            float a1 = kPi / 2 + (j + 1) * sweep / kPieTriangles;
            list->SetPositionsRatioed((unsigned)j, cx, cy, 0, cx - rx * std::sin(a0), cy + ry * std::cos(a0), 0,
                                      cx - rx * std::sin(a1), cy + ry * std::cos(a1), 0);
            list->SetColour((unsigned)j, m_pie.colours[i * 3], m_pie.colours[i * 3 + 1], m_pie.colours[i * 3 + 2],
                            alpha);
        }
        list->DoneAlteringData();
    }
}

void MWinButton::PieRenderButton(MWinTextureState) {
    if (!eng_main_device || !m_mwin) return;
    const MWinSettings* s = m_mwin->GetSettings();
    MWinKeepBlending kept;
    if (s->pie_blending_type >= 0) eng_main_device->EnableBlendingType(s->pie_blending_type);
    // Covers a pie drawn before its first update, or after PieReset has destroyed the lists.
    if (!m_pie.lists[0]) PieUpdatePositions();
    // Outer disc, inner disc, then the wedge on top.
    for (int i = 2; i >= 0; i--) {
        if (s->pie_draw[i] && m_pie.lists[i]) m_pie.lists[i]->SetupAndDraw();
    }
}

void MWinButton::PieDestroyGraphicsObjects() {
    // Taken by reference so that each slot is nulled, which is what makes PieUpdatePositions
    // create the lists again.
    for (EngTriangleList*& list : m_pie.lists) {
        if (list) {
            list->Destroy();
            delete list;
            list = nullptr;
        }
    }
}
