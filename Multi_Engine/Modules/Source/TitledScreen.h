// TitledScreen.h: the base of the screens with one window "MainWin" that carries a title bar, a Back button (the
// window's hide button) and maybe an extra button, shared by the game's screens and the modules' screens.
#pragma once

#include "UserScreens.h"

// A control's rectangle in every layout of a screen that the desktop always lays out as Normal.
#define SCREEN_AT_ALL_LAYOUTS(x, y, w, h) {{x, y, w, h}, {x, y, w, h}, {x, y, w, h}, {x, y, w, h}, {x, y, w, h}}

// The window of a screen in the Normal layout; the other layouts use the same window unless the screen places it.
typedef struct _TitledScreenWindow {
    float y, h;
    const char* title;       // null: no title bar, Back or extra button
    const char* extra_text;  // the title bar's extra button (null: none)
    const char* back_texbut;
} TitledScreenWindow;

class TitledScreenCC : public UserScreenCC {
public:
    TitledScreenCC(MWinScreens* screens, const char* collection_id, const TitledScreenWindow* window);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}

protected:
    ~TitledScreenCC() = default;
    // The window's Back (its hide button) and extra button, when pressed.
    char IsBackButton(const MWinButton* button) const;
    char IsExtraButton(const MWinButton* button) const;
    // Clears the Escape key's state and goes back to the screen before.
    void GoBack();
    // Enables or disables the title bar's extra button.
    void EnableExtraButton(char on);
    // The title bar's hide button reads "Back" unless a screen names it otherwise before its window is made.
    void SetHideText(const char* text) { m_hide_text = text; }
    // A screen whose window lies otherwise in a layout places it before its collection is made.
    void SetWindowPlace(float y, float h) {
        m_spec.y = y;
        m_spec.h = h;
    }

private:
    TitledScreenWindow m_spec;
    const char* m_hide_text = "Back";
};
