// MWinColour.h: the colour picker: three sliders (hue, saturation, brightness) over gradient pictures, optionally
// bound to a colour of the caller.
#pragma once

#include "MWinButton.h"

// Declares a button-derived colour control that holds its colour as three floats beside separate
// hue, saturation and brightness values, with one scrollbar pointer and one pixel buffer for each
// of the three. A value can come from Set, from a registered _ColourRGB variable or from the
// scrollbars, and each route has its own update method. The free callback declared last carries
// scrollbar changes back to the picker that they belong to.
class MWinHorzScrollbar;

enum { MWIN_COLOUR_GRADIENT_W = 256, MWIN_COLOUR_GRADIENT_H = 32 };

class MWinColour : public MWinButton {
public:
    MWinColour(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, const char* text, float x, float y,
               float w, float h);
    ~MWinColour() override;

    void PositionUpdated() override;
    void Render() override;
    char HandleMouseButtonPressed(char button, char down, char extra) override;
    char HandleMouseButtonDoubleClicked(char button) override;
    void HandleMouseButtonPressCanceled() override;
    void HandleMouseMove() override;
    char HandleMouseWheel(int delta) override;
    char HandleKeyDown(int key) override;
    char KeepFocusOnMouseMove() override;
    void Activate() override;
    void Deactivate() override;

    char Set(float r, float g, float b, char call);
    char Set(const _ColourRGB* colour, char call);
    void Get(float* r, float* g, float* b) const;
    void Get(_ColourRGB* colour) const;
    char RegisterVariableMult(_ColourRGB* var, float mult, float offset);
    // Passes a multiplier of 1 and an offset of 0 and hands back RegisterVariableMult's result
    // unchanged.
    char RegisterVariable(_ColourRGB* var) { return RegisterVariableMult(var, 1, 0); }
    void UpdateFromRegisteredVariable(char call);
    void UpdateVar();
    void UpdateFromScrollbars(char call);
    void UpdateFromCurrentValues(char call);
    void UpdatePartsFromValue();
    void CalcCurrentColour();
    void CreateScrollbarsIfNeeded();
    void Reset();
    // Accepts 0, 1 and 2; an index such as -1 or 3 gives null instead of reading past the array,
    // so test the result before using it.
    MWinHorzScrollbar* GetScrollbar(int n) const { return (n >= 0 && n < 3) ? m_bars[n] : nullptr; }
    float GetHue() const { return m_hue; }
    float GetSaturation() const { return m_saturation; }
    float GetBrightness() const { return m_brightness; }
    // Hands out the picker's own buffer, not a copy, so the pointer must not be kept beyond the
    // buffer's life.
    const unsigned char* GetGradient(int n) const { return (n >= 0 && n < 3) ? m_pixels[n] : nullptr; }

private:
    void WriteVar();
    void FillGradients();
    void ColourFromTable(int index, float* rgb) const;

    float m_rgb[3];
    float m_mult, m_offset;
    float m_hue;
    float m_saturation, m_brightness;
    unsigned char* m_pixels[3];
    MWinHorzScrollbar* m_bars[3];
};

// The sliders' callback: the value of the picker it belongs to changes with them.
void MWinColour_ScrollbarsCallback(MWin* mwin, MWinButtonCallbackInfo* info, int value1, int value2, void* context);
