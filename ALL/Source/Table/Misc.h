// Misc.h: the table's corner furniture: the "Menu" and "Scores" buttons, the game time and the wall clock, their
// fading when the player auto-hides them, the battery indicator, and the board's table drawn before the cards.
#pragma once

#include "Battery.h"
#include "EngMath.h"
#include "EngTexture.h"
#include "EngTypes.h"

class Game;

// The battery option's modes: 0 to 2 while draining (always, below 50 %, below 25 %), 3 always, 4 only while it
// flashes, 5 never.
enum { BATTERY_MODE_ALWAYS = 3, BATTERY_MODE_OFF = 5 };

class GameMisc {
public:
    explicit GameMisc(Game* game);
    ~GameMisc() = default;
    GameMisc(const GameMisc&) = delete;
    GameMisc& operator=(const GameMisc&) = delete;

    void Tick(char screens_on);
    void RenderPreCards();
    void RenderPostCards() {}
    void RenderScoreAndTime();
    void MouseMoved(float x, float y);
    void TurnOnMenuButton(char force);
    void TurnOffMenuButton(char force);
    char IsMenuButtonOn() const { return m_buttons_on; }
    float GetCornersBlendValue() const;
    float GetFade() const { return m_fade; }
    const char* GetClockStr();
    void UpdateButtonPositions();
    // The battery is read again at the next tick (after its options changed).
    void ReadBatterySoon() { m_next_battery_time = 0; }
    // Whether the indicator shows with these options and battery details, and whether it throbs.
    static char BatteryShown(const BatteryDetails& details, int mode, int flash_percent, char* throbs);
    const Dimension* GetMenuBox() const { return &m_boxes[0]; }
    const Dimension* GetScoresBox() const { return &m_boxes[1]; }
    const Dimension* GetTimeBox() const { return &m_boxes[2]; }
    const Dimension* GetClockBox() const { return &m_boxes[3]; }

    char CreateGraphics() { return 1; }
    void DestroyGraphics() {}

private:
    // The lobby's box at the corner buttons' full opacity.
    void LobbyAtCornersBlend();
    void RenderBattery();
    void DrawCornerText(int box, const char* text, float r, float g, float b, float a);

    Game* m_game;
    char m_buttons_on;
    double m_on_time;
    double m_off_deadline;
    float m_board_offset;
    double m_clock_time;
    char m_clock_text[64];
    // The corner texts as last drawn: a change draws the still table again.
    char m_drawn_time[64];
    char m_drawn_clock[64];
    EngUInt8 m_last_screens;
    char m_menu_highlighted;
    char m_scores_highlighted;
    Dimension m_boxes[4];
    DimensionVars m_box_vars[4];
    float m_fade;
    double m_next_battery_time;
    float m_battery_phase;
};
