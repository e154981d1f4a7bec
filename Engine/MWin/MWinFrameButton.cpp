// MWinFrameButton.cpp: the frame box's heading and body, its close box and Esc.
#include "MWinFrameButton.h"

#include "EngDebug.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinTextures.h"
#include "MWinWindow.h"

// Draws a panel as a heading strip above a body and runs a callback when its close box is clicked
// or Esc is pressed. HandleMouseMove keeps the hover flag, which both Render and the press handler
// read. A click needs a press and a release over the box, and both the mouse and Esc end in
// CallClose. Until AddCloseButton is called, mouse moves and buttons are ignored.
MWinFrameButton::MWinFrameButton(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id,
                                 const char* title, float x, float y, float w, float h)
    : MWinButton(mwin, id, window, MWIN_BUTTON_FRAME, texbut_id, title, x, y, w, h) {
    Reset();
}

void MWinFrameButton::Reset() {
    m_close = 0;
    m_close_plain = nullptr;
    m_close_cb = nullptr;
    m_esc_closes = 0;
    m_over_close = 0;
    m_close_pressed = 0;
}

// The other callback is cleared because CallClose tries m_close_cb first, and a leftover one would
// run in place of the new one.
void MWinFrameButton::AddCloseButton(MWinButtonCB3 cb, char esc_closes) {
    m_close_plain = cb;
    m_close_cb = nullptr;
    m_esc_closes = esc_closes;
    m_close = 1;
    m_interactive = 1;
}

void MWinFrameButton::AddCloseButton(MWinButtonCB1 cb, char esc_closes) {
    m_close_cb = cb;
    m_close_plain = nullptr;
    m_esc_closes = esc_closes;
    m_close = 1;
    m_interactive = 1;
}

// Only the heading height is scaled by the screen ratio; the close box's width, margin and inset
// are used as they are.
float MWinFrameButton::HeadingHeight() const {
    MWinLayoutSettings* l = GetLayoutSettings();
    return (l ? l->frame_heading_height : 30) * eng_main_window_y_narrowscreen_ratio;
}

// The inset comes off the top and the bottom. With the fallback values and a ratio of 1, a frame
// at x 100 with width 200 gets a box at x 267, 30 wide and 20 high.
_Dimension MWinFrameButton::GetCloseArea() const {
    MWinLayoutSettings* l = GetLayoutSettings();
    float a = HeadingHeight();
    float cw = l ? l->frame_close_width : 30, margin = l ? l->frame_close_margin : 3;
    float inset = l ? l->frame_close_inset : 5;
    return _Dimension{m_actual.x + m_actual.width - cw - margin, m_actual.y + inset, cw, a - 2 * inset};
}

void MWinFrameButton::PositionUpdated() {
    MWinButton::PositionUpdated();
    // The box has moved with the frame, so the old hover result no longer holds; the next mouse
    // move or press works it out again.
    m_over_close = 0;
}

void MWinFrameButton::Render() {
    if (!m_on_screen || !m_shown || (m_colour_state != 0 && m_colour.a == 0)) return;
    MWinTextures* t = m_mwin->GetTextures();
    if (!t || !eng_main_device) return;
    MWinTextureState state = GetRenderState();
    const _ColourRGBA* tint = GetTint();
    float a = HeadingHeight();
    if (HasText()) {
        CropRenderAreaToWindow();
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_BACK_HEADING), state, m_actual.x, m_actual.y,
                             m_actual.width, a, tint);
        CropRenderAreaToButtonNew2();
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_BACK_MAIN), state, m_actual.x, m_actual.y + a,
                             m_actual.width, m_actual.height - a, tint);
        UpdateTextFontColourAndScale();
        _Dimension heading = {m_actual.x, m_actual.y, m_actual.width, a};
        DrawTextLine(m_text[0], &heading, m_align, m_text_margin);
    } else {
        CropRenderAreaToButtonNew2();
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_BUTTON_BACK), state, &m_actual, tint);
    }
    if (m_close && m_window) {
        _Dimension c = GetCloseArea();
        // The height turns negative when the heading is lower than twice the inset, for example
        // below 10 with the fallback inset of 5; the box is then left out.
        if (c.height >= 0) {
            t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_PUSH_BUTTON),
                                 m_over_close ? MWIN_TS_HIGHLIGHTED : MWIN_TS_NORMAL, &c, tint);
            // Needed here too, since a frame without heading text has not set up the font yet.
            UpdateTextFontColourAndScale();
            DrawTextLine("X", &c, MWIN_ALIGN_CENTRE, 0);
        }
    }
    RestoreAfterRenderAreaCrop();
}

void MWinFrameButton::HandleMouseMove() {
    if (!m_close) return;
    _Dimension c = GetCloseArea();
    // The close box's row reaches from the frame's top over the whole heading.
    c.y = m_actual.y;
    c.height = HeadingHeight();
    char over = m_mwin->IsMouseViewportCursorInArea(&c, nullptr);
    // Asks for a redraw only when the hover state flips, not on every move.
    if (over != m_over_close) {
        m_over_close = over;
        m_mwin->RenderNeeded();
    }
}

// At most one callback is set, and with neither this does nothing. The info lives on the stack, so
// it is valid only during the call.
void MWinFrameButton::CallClose() {
    if (m_close_cb) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        m_close_cb(m_mwin, &info, 0, 0);
    } else if (m_close_plain) {
        m_close_plain();
    }
}

char MWinFrameButton::HandleMouseButtonPressed(char button, char down, char) {
    if (!m_close || button != 0) return 0;
    // Refreshes the hover flag first, as the frame may have moved since the last mouse move.
    HandleMouseMove();
    if (down) {
        m_close_pressed = m_over_close;
        return m_over_close;
    }
    // Sliding off the box before the release cancels the click. The pressed flag is cleared before
    // the callback runs, so code called from there finds no click pending.
    if (m_close_pressed && m_over_close) {
        m_close_pressed = 0;
        CallClose();
        return 1;
    }
    m_close_pressed = 0;
    return 0;
}

char MWinFrameButton::HandleKeyDown(int key) {
    if (key == ENG_KEY_ESCAPE && m_close && m_esc_closes) {
        CallClose();
        return 1;
    }
    return PostHandleKeyDown(key, 0);
}

void MWinFrameButton::Activate() {
    MWinButton::Activate();
}

// Forgets a half-finished click, so a release arriving after the frame is active again cannot
// close it.
void MWinFrameButton::Deactivate() {
    m_over_close = 0;
    m_close_pressed = 0;
    MWinButton::Deactivate();
}
