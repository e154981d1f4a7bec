// CardsCore.cpp: the card manager's general settings that cards and groups read.
#include "CardsCore.h"

#include "EngDebug.h"
#include "EngMath.h"

// Holds the table-wide card settings and passes events on to optional callbacks. Construction puts
// every setting at its default, after which the setters filter their input and the getters hand
// the values to cards and groups. Each callback is stored with a user pointer that is given back
// to it on every call. When no callback is installed, the notifying calls do nothing, and the
// cursor and group-drawing calls return 0.
CardsCore::CardsCore(Game* game) : m_game(game) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    ResetVars();
}

CardsCore::~CardsCore() {}

// Also drops all installed callbacks, so they must be installed again after a later reset; only
// the game pointer is kept.
void CardsCore::ResetVars() {
    m_aces_high = 0;
    m_width = m_height = m_thickness = 1.0f;
    m_model_scale[0] = m_model_scale[1] = m_model_scale[2] = 1.0f;
    m_use_shadows = 0;
    m_after_setup_cb = nullptr;
    m_after_setup_user = nullptr;
    m_adjust_cb = nullptr;
    m_adjust_user = nullptr;
    m_end_y_on = m_end_x_on = 0;
    m_end_y = m_end_x = 0;
    m_rand_gap_v = m_rand_gap_h = 0;
    m_rand_angle[0] = m_rand_angle[1] = m_rand_angle[2] = 0;
    m_screen_to_table_cb = nullptr;
    m_screen_to_table_user = nullptr;
    m_render_group_cb = nullptr;
    m_render_group_user = nullptr;
}

void CardsCore::SetCardModelDimensionsForGame(float width, float height, float thickness, float model_x_scale,
                                          float model_y_scale, float model_z_scale) {
    // Passing 0 leaves a value as it was, so a caller can change one dimension alone. Sizes
    // therefore stay above zero.
    if (width > 0) m_width = width;
    if (height > 0) m_height = height;
    if (thickness > 0) m_thickness = thickness;
    if (model_x_scale > 0) m_model_scale[0] = model_x_scale;
    if (model_y_scale > 0) m_model_scale[1] = model_y_scale;
    if (model_z_scale > 0) m_model_scale[2] = model_z_scale;
}

void CardsCore::SetCardAlignRandomGapMults(float horizontal_max, float vertical_max) {
    // Both ends are excluded: 0.25 is stored, but 1.0 is stored as 0, which means off.
    m_rand_gap_h = (horizontal_max > 0 && horizontal_max < 1) ? horizontal_max : 0;
    m_rand_gap_v = (vertical_max > 0 && vertical_max < 1) ? vertical_max : 0;
}

void CardsCore::SetCardAlignRandomAngleMultsDeg(float horizontal, float stacked_and_vertical, float spread_fan) {
    const float values[3] = {horizontal, stacked_and_vertical, spread_fan};
    for (int i = 0; i < 3; i++) {
        // Zero doubles as the off state, so a negative angle disables the turn; 90 degrees is
        // stored as about 1.57.
        m_rand_angle[i] = values[i] > 0 ? values[i] * ENG_MATH_DEG_TO_RAD : 0;
    }
}

char CardsCore::GetRandomGapVertical(float* max) const {
    // The output is written even when the gap is off, and is then 0.
    if (max) *max = m_rand_gap_v;
    return m_rand_gap_v > 0;
}

char CardsCore::GetRandomGapHorizontal(float* max) const {
    if (max) *max = m_rand_gap_h;
    return m_rand_gap_h > 0;
}

float CardsCore::GetRandomAngle(int setting) const {
    return (setting >= 0 && setting <= 2) ? m_rand_angle[setting] : 0;
}

void CardsCore::SetAfterCardGroupSetupCB(CardsAfterCardGroupSetupCB cb, void* user) {
    m_after_setup_cb = cb;
    m_after_setup_user = user;
}

void CardsCore::CallAfterCardGroupSetupCB(CardGroup* group) {
    if (m_after_setup_cb) {
        m_after_setup_cb(group, m_after_setup_user);
    }
}

void CardsCore::UpdateSetCardAdjustmentsCallback(CardsCardAdjustmentsCB cb, void* user) {
    m_adjust_cb = cb;
    m_adjust_user = user;
}

void CardsCore::CallCardAdjustmentsCB(Card* card) {
    if (m_adjust_cb) {
        m_adjust_cb(card, m_adjust_user);
    }
}

void CardsCore::SetEndOfTableY(char on, float y) {
    m_end_y_on = on;
    // Switching the edge off keeps its last position.
    if (on) m_end_y = y;
}

void CardsCore::SetEndOfTableX(char on, float x) {
    m_end_x_on = on;
    if (on) m_end_x = x;
}

char CardsCore::GetEndOfTableY(float* y) const {
    // The position is handed out even while the edge is off, so callers must check the returned
    // flag before using it.
    if (y) *y = m_end_y;
    return m_end_y_on;
}

char CardsCore::GetEndOfTableX(float* x) const {
    if (x) *x = m_end_x;
    return m_end_x_on;
}

float CardsCore::GetTopCardHeight(float base, int num) const {
    // The base is the height of the lowest card, so an empty or single-card pile returns it
    // unchanged. Five cards of thickness 0.5 on base 1 give 1 + 4 * 0.5 = 3.
    if (num <= 1) {
        return base;
    }
    return base + (float)(num - 1) * m_thickness;
}

void CardsCore::SetScreenToTableCB(CardsScreenToTableCB cb, void* user) {
    m_screen_to_table_cb = cb;
    m_screen_to_table_user = user;
}

char CardsCore::Get3dPointUnderCursor(int screen_x, int screen_y, float z, float* out_x, float* out_y) {
    if (!m_screen_to_table_cb) {
        return 0;
    }
    // The callback writes into locals, so the caller's outputs stay untouched when it fails.
    float x = 0, y = 0;
    if (!m_screen_to_table_cb(m_screen_to_table_user, screen_x, screen_y, z, &x, &y)) {
        return 0;
    }
    if (out_x) *out_x = x;
    if (out_y) *out_y = y;
    return 1;
}

void CardsCore::SetRenderGroupCB(CardsRenderGroupCB cb, void* user) {
    m_render_group_cb = cb;
    m_render_group_user = user;
}

char CardsCore::RenderGroup(CardGroup* group) {
    if (!m_render_group_cb) {
        return 0;
    }
    m_render_group_cb(group, m_render_group_user);
    // The callback returns nothing, so 1 means only that it was called.
    return 1;
}
