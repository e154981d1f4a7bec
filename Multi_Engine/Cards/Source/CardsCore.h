// CardsCore.h: the card manager's general settings that cards and groups read: card size, layout edges, random
// misalignment and callbacks.
#pragma once

#include "CardsTypes.h"

class Game;
class Card;
class CardGroup;

typedef void (*CardsAfterCardGroupSetupCB)(CardGroup* group, void* user);
typedef void (*CardsCardAdjustmentsCB)(Card* card, void* user);
// Turns a screen point into the table plane at height z; 1 on success.
typedef char (*CardsScreenToTableCB)(void* user, int screen_x, int screen_y, float z, float* out_x, float* out_y);

// Draws one group; the drawing manager above the renderer installs it.
typedef void (*CardsRenderGroupCB)(CardGroup* group, void* user);

// The part of the card manager that needs no drawing device: what cards and groups read through their manager
// pointer. The whole manager (`Cards`, with decks, face generation, textures, drawing and animation) derives
// from it in the drawing library; a headless program uses this part alone.
class CardsCore {
public:
    explicit CardsCore(Game* game);
    ~CardsCore();
    CardsCore(const CardsCore&) = delete;
    CardsCore& operator=(const CardsCore&) = delete;

    void ResetVars();

    Game* GetGame() const { return m_game; }
    void AcesAreHigh() { m_aces_high = 1; }
    char GetAcesHigh() const { return m_aces_high; }
    void UseShadows(char on) { m_use_shadows = on; }

    // Each value above 0 replaces the stored one.
    void SetCardModelDimensionsForGame(float width, float height, float thickness, float model_x_scale,
                                       float model_y_scale, float model_z_scale);
    float GetCardWidth() const { return m_width; }
    float GetCardHeight() const { return m_height; }
    float GetCardThickness() const { return m_thickness; }
    float GetCardHalfWidth() const { return m_width * 0.5f; }
    float GetCardHalfHeight() const { return m_height * 0.5f; }

    // A value in (0, 1) is stored; anything else switches that gap off.
    void SetCardAlignRandomGapMults(float horizontal_max, float vertical_max);
    // Angles above 0 (degrees) are stored in radians, anything else switches that turn off: horizontal layouts,
    // stacked and vertical layouts, spread fans.
    void SetCardAlignRandomAngleMultsDeg(float horizontal, float stacked_and_vertical, float spread_fan);
    char GetRandomGapVertical(float* max) const;
    char GetRandomGapHorizontal(float* max) const;
    // Setting 0 horizontal, 1 stacked and vertical, 2 spread fans; 0 when off.
    float GetRandomAngle(int setting) const;

    void SetAfterCardGroupSetupCB(CardsAfterCardGroupSetupCB cb, void* user);
    void CallAfterCardGroupSetupCB(CardGroup* group);
    void UpdateSetCardAdjustmentsCallback(CardsCardAdjustmentsCB cb, void* user);
    char HasCardAdjustmentsCB() const { return m_adjust_cb != nullptr; }
    void CallCardAdjustmentsCB(Card* card);

    void SetEndOfTableY(char on, float y);
    void SetEndOfTableX(char on, float x);
    char GetEndOfTableY(float* y) const;
    char GetEndOfTableX(float* x) const;

    float GetTopCardHeight(float base, int num) const;

    // The drawing device's unprojection; without it no screen point can be placed on the table.
    void SetScreenToTableCB(CardsScreenToTableCB cb, void* user);
    char Get3dPointUnderCursor(int screen_x, int screen_y, float z, float* out_x, float* out_y);

    // Group drawing goes through the drawing manager when there is one; 0 without.
    void SetRenderGroupCB(CardsRenderGroupCB cb, void* user);
    char RenderGroup(CardGroup* group);

private:
    Game* m_game;
    char m_aces_high;
    float m_width, m_height, m_thickness;
    float m_model_scale[3];
    char m_use_shadows;
    CardsAfterCardGroupSetupCB m_after_setup_cb;
    void* m_after_setup_user;
    CardsCardAdjustmentsCB m_adjust_cb;
    void* m_adjust_user;
    char m_end_y_on;
    float m_end_y;
    char m_end_x_on;
    float m_end_x;
    // 0 while a misalignment is off.
    float m_rand_gap_v, m_rand_gap_h;
    float m_rand_angle[3];
    CardsScreenToTableCB m_screen_to_table_cb;
    void* m_screen_to_table_user;
    CardsRenderGroupCB m_render_group_cb;
    void* m_render_group_user;
};
