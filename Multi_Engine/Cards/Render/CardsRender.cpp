// CardsRender.cpp: drawing cards and groups in 3D: faces and backs as textured quads, stacks with their side
// model, space markers, shadows, and the drawing settings.
#include "Cards.h"
#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngXfile.h"

namespace {

// Gives null until the device exists and reports itself created, so drawing code can test this one
// pointer and skip its work instead of repeating both checks.
EngDevice* Device() {
    return (eng_main_device && eng_main_device->IsCreated()) ? eng_main_device : nullptr;
}

}  // namespace

// Puts the drawing settings back to their defaults: half-strength shadow, each card showing the
// side its own flag asks for, no side tint and no callback for selected cards.
void Cards::RenderResetVars() {
    m_shadow_x = m_shadow_y = 0;
    m_shadow_alpha = 0.5f;
    // Matches what SetShadowOffsetAndAlpha computes for 0.5: 0.5 * 255 is 127.5, cut down to 127.
    m_shadow_alpha_byte = 127;
    m_face_override = 0;
    m_side_tint_on = 0;
    m_side_tint[0] = m_side_tint[1] = m_side_tint[2] = 1.0f;
    m_selected_cb = nullptr;
    m_selected_user = nullptr;
}

// Keeps the alpha both as a fraction and as a byte. Nothing here clamps it, so it has to lie
// within 0 to 1 for the byte to be meaningful: 1.0 gives 255 and 0.25 gives 63.
void Cards::SetShadowOffsetAndAlpha(float x, float y, float alpha) {
    m_shadow_x = x;
    m_shadow_y = y;
    m_shadow_alpha = alpha;
    m_shadow_alpha_byte = (EngUInt8)(int)(alpha * 255.0f);
}

// The tint stays in force for later stack sides; RenderResetVars switches it off again.
void Cards::RenderSetDeckSideExtraColour(float r, float g, float b) {
    m_side_tint_on = 1;
    m_side_tint[0] = r;
    m_side_tint[1] = g;
    m_side_tint[2] = b;
}

void Cards::SetRenderSelectedCardExtraCB(CardsSelectedCardExtraCB cb, void* user) {
    m_selected_cb = cb;
    m_selected_user = user;
}

// Pair this with RestoreAfterRendering. Both test the same conditions, so the model and alpha
// settings must not change between the two calls, or blending would be left on or switched off
// without having been enabled.
void Cards::PrepareToRender() {
    EngDevice* device = Device();
    if (device && !m_use_models && m_textures_have_alpha) {
        device->EnableBlendingType(0);
    }
}

void Cards::RestoreAfterRendering() {
    EngDevice* device = Device();
    if (device && !m_use_models && m_textures_have_alpha) {
        device->DisableBlending();
    }
}

// Combines the card's place within its group with the group's place on the table. When card or out
// is null, out is left untouched.
void Cards::RenderGetCardMatrixForDrawing(const CardGroup* group, const Card* card, EngMatrix* out) const {
    if (!card || !out) {
        return;
    }
    if (group) {
        *out = *group->GetMatrix();
    } else {
        out->SetIdentityMatrix();
    }
    // The card's matrix goes in front so that it acts first: a point is placed within the group,
    // and the group's matrix then carries the result to the table.
    out->PreMultiplyByMatrix(&card->matrix);
}

void Cards::SetDeviceTransform(const EngMatrix* m) {
    if (EngDevice* device = Device()) {
        device->SetTransformMatrix(m);
    }
}

// Draws one card with the group's transform applied. A null or hidden card draws nothing, so
// callers can pass on whatever the group returns. A two-sided card has both sides drawn, while any
// other card gets just one.
void Cards::RenderCard(CardGroup* group, int index, Card* card) {
    if (!card || card->hidden || !Device()) {
        return;
    }
    EngMatrix m;
    RenderGetCardMatrixForDrawing(group, card, &m);
    const Vector3d* pos = &card->pos;
    if (card->two_sided) {
        EngMatrix r;
        // A half turn about Y, in radians, made before the card's own transform, so the back faces
        // the opposite way from the face.
        r.SetRotateYMatrix(3.14159265f);
        r.MultiplyByMatrix(&m);
        // A card turning over in flight is lit as a card lying on the table: the side towards the camera keeps
        // its brightness whatever its tilt, even edge on.
        if (card->face_up) {
            // The side named by face_up is drawn last, so for a face-up card the back goes first
            // and the face after it.
            SetDeviceTransform(&r);
            LightCardSideAsLying(&m_back_tex, &r);
            DrawCardBack(group, index, pos, 0);
            SetDeviceTransform(&m);
            LightCardSideAsLying(FaceTexture(card->card_num), &m);
            DrawCardFace(group, index, pos, card->card_num);
        } else {
            SetDeviceTransform(&m);
            LightCardSideAsLying(FaceTexture(card->card_num), &m);
            DrawCardFace(group, index, pos, card->card_num);
            SetDeviceTransform(&r);
            LightCardSideAsLying(&m_back_tex, &r);
            DrawCardBack(group, index, pos, 0);
        }
        // The textures are shared between cards, so their normals return to the resting value
        // here. Otherwise the next card drawn with one of them would be lit with this card's tilt.
        LightCardSideAsLying(FaceTexture(card->card_num), nullptr);
        LightCardSideAsLying(&m_back_tex, nullptr);
    } else {
        SetDeviceTransform(&m);
        // An override of 1 forces the face and -1 forces the back; with any other value the card's
        // own face_up decides. Two-sided cards never reach this test.
        if (m_face_override == 1 || (card->face_up && m_face_override != -1)) {
            DrawCardFace(group, index, pos, card->card_num);
        } else {
            DrawCardBack(group, index, pos, 0);
        }
    }
    if (card->selected && m_selected_cb) {
        // Set again because a face-down two-sided card leaves the half-turned matrix on the
        // device, and the callback should draw in the card's own space.
        SetDeviceTransform(&m);
        m_selected_cb(card, m_selected_user);
    }
}

// Stacked groups take their own path, since most of their cards are represented by a side model.
// Other groups draw their cards in index order, or the space marker when they are empty and ask
// for one.
void Cards::RenderCardGroup(CardGroup* group) {
    if (!group) {
        return;
    }
    if (group->GetAlignType() == CARDS_ALIGN_STACKED) {
        RenderStackedGroup(group);
        return;
    }
    const int n = group->GetNumCards();
    if (n == 0 && group->GetSettings()->space_flag) {
        RenderCardGroupSpace(group);
        return;
    }
    for (int i = 0; i < n; i++) {
        RenderCard(group, i, group->GetCard(i, 1));
    }
}

// Draws cards first to last, with last included. A stacked group is refused with an error, because
// its side model stands for the whole pile and can't be drawn in part.
void Cards::RenderCardGroupSubset(CardGroup* group, int first, int last) {
    if (!group) {
        return;
    }
    if (group->GetAlignType() == CARDS_ALIGN_STACKED) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Called on a stacked group");
        return;
    }
    if (group->GetNumCards() == 0) {
        // The marker belongs to the part starting at 0, so an empty group drawn in several ranges
        // shows it once.
        if (group->GetSettings()->space_flag && first == 0) {
            RenderCardGroupSpace(group);
        }
        return;
    }
    for (int i = first; i <= last; i++) {
        RenderCard(group, i, group->GetCard(i, 1));
    }
}

// From three cards up, the pile is a side model with just the top two cards drawn on it. With 52
// cards the height is worked out for 51, then cards 50 and 51 are drawn. The second card is there
// to be seen when the top one is hidden or moved away.
void Cards::RenderStackedGroup(CardGroup* group) {
    const int n = group->GetNumCards();
    if (n >= 3) {
        CardGroupSettings* set = group->GetSettingsForEdit();
        const float height = set->stack_height;
        // The count is lowered only while the side is measured and drawn, so the model leaves out
        // the top card. Both the count and the saved height must be put back before the cards are
        // drawn, because these are the group's live settings.
        set->num_cards = n - 1;
        group->UpdateStackHeight();
        RenderGroupStackSide(group);
        set->num_cards = n;
        set->stack_height = height;
        RenderCard(group, n - 2, group->GetCard(n - 2, 1));
        RenderCard(group, n - 1, group->GetCard(n - 1, 1));
    } else if (n == 2) {
        RenderCard(group, 0, group->GetCard(0, 1));
        RenderCard(group, 1, group->GetCard(1, 1));
    } else if (n == 1) {
        RenderCard(group, 0, group->GetCard(0, 1));
    } else if (group->GetSettings()->space_flag) {
        RenderCardGroupSpace(group);
    }
}

// Stretches the side model to the card's size and the pile's height, then places it with the
// group's matrix. Scaling comes first, so it acts along the model's own axes.
void Cards::RenderGroupStackSide(CardGroup* group) {
    if (!group || group->GetNumCards() < 2 || !Device()) {
        return;
    }
    EngMatrix m;
    m.SetScaleMatrix(m_model_scale_x, m_model_scale_y, group->GetStackHeight());
    m.MultiplyByMatrix(group->GetMatrix());
    SetDeviceTransform(&m);
    DrawStackedGroupSide();
}

void Cards::DrawStackedGroupSide() {
    EngXfile* side = GetDeckSideModel();
    if (!side) {
        return;
    }
    if (m_side_tint_on) {
        side->SetColour(m_side_tint[0], m_side_tint[1], m_side_tint[2]);
    }
    side->Render();
    // The colour is stored on the model, so white is put back to keep the tint from reaching a
    // later draw of it.
    if (m_side_tint_on) {
        side->SetColour(1, 1, 1);
    }
}

// Returns 1 for any group, even if its marker had no usable texture and nothing was drawn.
char Cards::RenderCardGroupSpace(CardGroup* group) {
    if (!group) {
        return 0;
    }
    const Vector3d* pos = group->GetPos();
    RenderCardModelOrTex(group->GetSpaceModel(), group->GetSpaceTexture(), pos->x, pos->y, pos->z, group->GetAngle());
    return 1;
}

void Cards::RenderCardModelOrTex(int model, EngTexture* texture, float x, float y, float z, float angle) {
    if (m_use_models) {
        if (model >= 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Models not implemented");
        }
        return;
    }
    if (!texture || !texture->IsOk() || !Device()) {
        return;
    }
    EngMatrix m;
    m.SetTranslateMatrix(x, y, z);
    if (angle != 0) {
        EngMatrix r;
        r.SetRotateZMatrix(angle);
        // Put in front of the translation, so the quad turns about its own origin and is then
        // moved to x, y, z.
        m.PreMultiplyByMatrix(&r);
    }
    SetDeviceTransform(&m);
    texture->Draw();
}

// Null for a number out of range, such as the -1 of a card without a rank. With a single shared
// texture, every valid number gives that same object.
EngTexture* Cards::FaceTexture(int card_num) {
    if (card_num < 0 || card_num >= CARDS_NUM_FACE_TEXTURES) return nullptr;
    return m_faces_from_one_tex ? &m_all_faces_tex : &m_face_tex[card_num];
}

void Cards::LightCardSideAsLying(EngTexture* texture, const EngMatrix* transform) {
    // Only the desktop's card textures carry a normal (SetupCardTexture).
    if (!texture || !texture->IsOk() || !IS_DESKTOP()) return;
    // A null transform means the drawing is over and restores the resting normal.
    if (!transform) {
        texture->SetNormal(0, 0, -1);
        return;
    }
    // The normal that the transform turns into the table's up: the transform's third row.
    const EngMatrix& t = *transform;
    // An unturned card has the third row 0, 0, 1, which gives 0, 0, -1: the same normal as the
    // resting one above.
    texture->SetNormal(t(2, 0), t(2, 1), -t(2, 2));
}

void Cards::DrawCardFace(CardGroup* group, int index, const Vector3d* pos, int card_num) {
    if (m_faces_from_one_tex) {
        if (card_num >= 0 && card_num < CARDS_NUM_FACE_TEXTURES && m_all_faces_tex.IsOk()) {
            // All faces share this texture object, so the coordinates must be chosen right before
            // each draw or the previous card's face would appear.
            m_all_faces_tex.SetTextureCoordinates(&m_face_coords[card_num]);
            m_all_faces_tex.Draw();
        }
        return;
    }
    if (card_num >= 0 && card_num < CARDS_NUM_FACE_TEXTURES && m_face_tex[card_num].IsOk()) {
        m_face_tex[card_num].Draw();
    }
}

void Cards::DrawCardBack(CardGroup* group, int index, const Vector3d* pos, char flag) {
    if (m_back_tex.IsOk()) {
        m_back_tex.DrawPart(1, 1, 0, 0);
    }
}

void Cards::DrawCardShadow(CardGroup* group, int index, const Vector3d* pos, char flag) {
    if (m_shadow_tex.IsOk()) {
        m_shadow_tex.DrawPart(1, 1, 0, 0);
    }
}

// Uses the same matrix as the card, so the shadow follows its position, turn and scale.
void Cards::RenderCardShadow(CardGroup* group, int index, Card* card) {
    if (!card || card->hidden || !Device()) {
        return;
    }
    EngMatrix m;
    RenderGetCardMatrixForDrawing(group, card, &m);
    SetDeviceTransform(&m);
    DrawCardShadow(group, index, &card->pos, 0);
}

// Stacked groups are left out, along with empty ones, so no card in a pile gets a shadow of its
// own here.
void Cards::RenderCardGroupShadow(CardGroup* group) {
    if (!group || group->GetAlignType() == CARDS_ALIGN_STACKED || group->GetNumCards() == 0) {
        return;
    }
    for (int i = 0; i < group->GetNumCards(); i++) {
        RenderCardShadow(group, i, group->GetCard(i, 1));
    }
}
