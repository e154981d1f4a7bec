// Cards.cpp: the card manager as a whole: construction, resets, initialisation, the card size and the cursor.
#include "Cards.h"

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngXfile.h"

// Slots are cleared here by hand because AnimResetVars resets the animation settings and leaves
// m_anims alone. This has to happen before anything asks whether a slot is on. ResetVars comes
// before Init, so the init calls find every default in place.
Cards::Cards(Game* game) : CardsCore(game), m_deck_side(new EngXfile()) {
    m_spare_matrix.SetRotateXMatrix(3.14159265f);
    for (CardsAnim& anim : m_anims) {
        anim.draw_group.Reset(nullptr, 0);
        AnimClearSlot(&anim);
    }
    ResetVars();
    Init();
}

// m_deck_side is owned by this object and is deleted last, after the release calls that may still
// reach it through the pointer. Clearing the slots runs no finished callbacks.
Cards::~Cards() {
    for (int slot = CARDS_ANIM_NUM_SLOTS - 1; slot >= 0; slot--) {
        AnimClearSlot(&m_anims[slot]);
    }
    ReleaseAll();
    GenerateCleanupAfterGenerating();
    delete m_deck_side;
}

void Cards::ResetVars() {
    CardsCore::ResetVars();
    m_model_scale_x = m_model_scale_y = m_model_scale_z = 1.0f;
    m_use_models = 0;
    m_textures_have_alpha = 0;
    m_texture_alpha_type = 1;
    m_cursor_viewport = nullptr;
    // Both hooks are plain function pointers, so this object goes along as the user value and the
    // static functions cast it back.
    SetScreenToTableCB(ScreenToTableStatic, this);
    SetRenderGroupCB(RenderGroupStatic, this);
    AnimResetVars();
    DecksResetVars();
    GenerateResetVars();
    ModelsResetVars();
    RenderResetVars();
}

void Cards::Init() {
    RenderInit();
    GenerateInit();
    DecksInit();
    RenderAllCardsNormal();
}

void Cards::SetCardModelDimensionsForGame(float width, float height, float thickness, float model_x_scale,
                                          float model_y_scale, float model_z_scale) {
    CardsCore::SetCardModelDimensionsForGame(width, height, thickness, model_x_scale, model_y_scale, model_z_scale);
    if (model_x_scale > 0) m_model_scale_x = model_x_scale;
    if (model_y_scale > 0) m_model_scale_y = model_y_scale;
    if (model_z_scale > 0) m_model_scale_z = model_z_scale;
    UpdateAllCardTextures();
}

char Cards::ScreenToTableStatic(void* user, int screen_x, int screen_y, float z, float* out_x, float* out_y) {
    Cards* cards = (Cards*)user;
    // Without a created device there is nothing to ask, so the answer is 0 and out_x and out_y
    // stay as the caller left them.
    if (!eng_main_device || !eng_main_device->IsCreated()) {
        return 0;
    }
    return eng_main_device->GetScreenPointInViewportStruct((_EngDeviceViewport*)cards->m_cursor_viewport, screen_x,
                                                           screen_y, z, out_x, out_y);
}

void Cards::RenderGroupStatic(CardGroup* group, void* user) {
    ((Cards*)user)->RenderCardGroup(group);
}
