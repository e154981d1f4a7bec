// MWinScrollbar.h: the slider controls: a bar with a draggable thumb, optional end arrows, a position between a
// minimum and a maximum, an optional value text and bound variable. One class serves both axes; the horizontal
// and vertical twins differ in the settings, textures, keys and text formats they use.
#pragma once

#include "MWinButton.h"

class MWinScrollbar : public MWinButton {
public:
    MWinScrollbar(MWin* mwin, const char* id, MWinWindow* window, char vertical, const char* texbut_id,
                  const char* text, float x, float y, float w, float h);
    ~MWinScrollbar() override = default;

    void Render() override;
    char HandleMouseButtonPressed(char button, char down, char extra) override;
    char HandleMouseButtonDoubleClicked(char button) override;
    void HandleMouseButtonPressCanceled() override;
    void HandleMouseMove() override;
    char HandleMouseWheel(int delta) override;
    char HandleKeyDown(int key) override;
    char KeepFocusOnMouseMove() override;
    void Deactivate() override;

    void SetValuesFloat(float min, float max, float page, float step);
    void SetValuesDouble(double min, double max, double page, double step);
    void SetValuesLong(int min, int max, int page, int step);
    void SetValues(int min, int max, int page, int step);
    void SetPosDouble(double value, char dragged, char force, char call);
    void SetPos(int value, char call) { SetPosDouble(value, 0, 0, call); }
    void SetPosLong(EngInt32 value, char call) { SetPosDouble(value, 0, 0, call); }
    void SetPosUnsignedLong(EngUInt32 value, char call) { SetPosDouble(value, 0, 0, call); }
    void SetPosFloat(float value, char call) { SetPosDouble(value, 0, 0, call); }
    double GetPosDouble() const;
    float GetPosFloat() const { return (float)GetPosDouble(); }
    int GetPos() const;
    EngInt32 GetPosLong() const { return GetPos(); }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetPageStep() const { return m_page; }
    double GetArrowStep() const { return m_step; }
    void SetSnapFloat(float snap) { m_snap = snap; }
    float GetSnap() const { return m_snap; }
    // Integer text (horizontal bar only).
    void SetAutoText(char on, char keep_prefix, char brackets);
    void SetAutoTextFloat(char on, int places, char keep_prefix, float multiplier, char brackets);
    void TurnOnArrows(char on);
    char RegisterFloatVariable(float* var, float mult, char call);
    char RegisterLongVariable(EngInt32* var, EngInt32 mult, char call);
    char RegisterUnsignedLongVariable(EngUInt32* var, EngUInt32 mult, char call);
    char RegisterIntVariable(int* var, int mult, char call);
    char RegisterCharVariable(char* var, char call);
    char RegisterUnsignedCharVariable(unsigned char* var, char call);
    void UpdateFromRegisteredVariable(char call);
    float GetScreenXPos() const { return ThumbStart(); }
    double GetXPosFromScreen(float x) const;
    char IsMouseVieportCursorInButton() const;
    void ArrowPress(char up);
    void Jump(int direction);
    char DraggingOver();
    void Reset();
    char IsDragging() const { return m_drag_state != 0; }
    // Where the thumb is drawn, and where a horizontal bar's label is: beside the thumb, on its wider side, so the
    // thumb never hides it. The label area is the whole bar for a vertical bar or a bar without a label.
    _Dimension GetThumbArea() const;
    _Dimension GetLabelArea();

protected:
    // Along the bar: its start and length, the thumb's length, and the usable track.
    float AxisStart() const { return m_vertical ? m_actual.y : m_actual.x; }
    float AxisLength() const { return m_vertical ? m_actual.height : m_actual.width; }
    float ThumbLength() const;
    float TrackStart() const;
    float TrackLength() const;
    float ThumbStart() const;
    double ApplySnap(double v);
    void UpdateText();
    float MouseAlong() const;
    // A text other than blanks, shown as the bar's label.
    char HasLabel();

    char m_vertical;
    double m_pos;
    double m_min;
    double m_max;
    double m_page;
    double m_step;
    char m_auto_text;
    int m_prefix_len;
    float m_text_mult;
    float m_snap;
    char m_brackets;
    char m_dragged;
};

class MWinHorzScrollbar : public MWinScrollbar {
public:
    MWinHorzScrollbar(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, const char* text, float x,
                      float y, float w, float h)
        : MWinScrollbar(mwin, id, window, 0, texbut_id, text, x, y, w, h) {}
};

class MWinVertScrollbar : public MWinScrollbar {
public:
    MWinVertScrollbar(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, const char* text, float x,
                      float y, float w, float h)
        : MWinScrollbar(mwin, id, window, 1, texbut_id, text, x, y, w, h) {}
};
