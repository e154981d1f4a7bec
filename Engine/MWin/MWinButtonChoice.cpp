// MWinButtonChoice.cpp: the checkbox (a box and its text) and the choice (side-by-side boxes, one per item, or a
// single text between a left and a right arrow).
#include <cstring>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTextures.h"
#include "MWinWindow.h"

// Keeps the state of both kinds, draws them, and turns clicks and keys into changes of state. User
// changes pass through CheckboxSet or ChoiceSetSel, which store the new state and write the bound
// variable before they run the callback, so a handler already sees the new value in both places. A
// choice takes its item texts from a callback, a string array or a language token, and setting one
// source replaces the others. Drawing and hit testing both walk the row with ChoiceGetItemWidth,
// so a click lands on the box drawn there. A centred checkbox depends on its text being drawn,
// because that step records where the box goes.
void MWinButton::CheckboxReset() {
    m_checkbox.checked = 0;
    m_checkbox.text_end_x = 0;
    m_interactive = 1;
}

// Accepts 0 and 1 only and changes nothing otherwise. There is no comparison with the old state,
// so setting the same value again with call on runs the callback again.
char MWinButton::CheckboxSet(char value, char call) {
    if (value != 0 && value != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid check parameter: %d", (int)value);
        return 0;
    }
    m_checkbox.checked = value;
    if (m_bound.kind == MWIN_BOUND_CHAR || m_bound.kind == MWIN_BOUND_UCHAR || m_bound.kind == MWIN_BOUND_INT) {
        WriteBoundInt(value);
    }
    if (m_mwin) m_mwin->RenderNeeded();
    if (call && HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.checkbox_state = value;
        CallCallback(&info);
    }
    return 1;
}

char MWinButton::CheckboxRegisterIntVariable(int* var, char call) {
    if (m_type != MWIN_BUTTON_CHECKBOX) return 0;
    if (!RegisterIntVariable(var, 1)) return 0;
    // Looks at the low byte alone and reduces it to 0 or 1: 5 counts as checked, 256 as unchecked.
    // CheckboxSet then writes that 0 or 1 back into the variable.
    if (var) CheckboxSet((char)((*var & 0xFF) ? 1 : 0), call);
    return 1;
}

char MWinButton::CheckboxRegisterCharVariable(char* var, char call) {
    if (m_type != MWIN_BUTTON_CHECKBOX) return 0;
    if (!RegisterCharVariable(var)) return 0;
    if (var) CheckboxSet((char)(*var ? 1 : 0), call);
    return 1;
}

// Toggles on the press; the release and other buttons are reported as used but do nothing.
char MWinButton::CheckboxHandleMouseButtonPressed(char button, char down) {
    if (button == 0 && down) CheckboxSet((char)!m_checkbox.checked, 1);
    return 1;
}

char MWinButton::CheckboxHandleMouseButtonDoubleClicked(char button) {
    if (button == 0) CheckboxSet((char)!m_checkbox.checked, 1);
    return 1;
}

namespace {

// Box sizes, scaled across a wide window when the window scales its buttons.
void BoxMetrics(MWinButton* b, MWinLayoutSettings* l, float* bw, float* gap, float* offset) {
    // Only horizontal sizes are scaled. With a ratio of 1.5 a box width of 20 becomes 30, while
    // CheckboxRenderButton takes the height straight from the layout.
    float r = 1;
    if (b->GetWindow() && b->GetWindow()->IsAutoResize() && eng_main_window_x_widescreen_ratio != 1) {
        r = eng_main_window_x_widescreen_ratio;
    }
    *bw = l->box_width * r;
    *gap = l->box_text_gap * r;
    *offset = l->box_offset * r;
}

}  // namespace

void MWinButton::CheckboxRenderButton(MWinTextureState state) {
    MWinLayoutSettings* l = GetLayoutSettings();
    MWinTextures* t = m_mwin ? m_mwin->GetTextures() : nullptr;
    if (!l || !t) return;
    float B, G, O;
    BoxMetrics(this, l, &B, &G, &O);
    float H = l->box_height;
    float x;
    if (HasText()) {
        if (m_align == MWIN_ALIGN_RIGHT) {
            x = m_actual.x + m_actual.width - B - O;
        } else if (m_align == MWIN_ALIGN_CENTRE) {
            // text_end_x stays 0 until CheckboxRenderText has measured the text, and until then a
            // centred box has no place to go.
            if (m_checkbox.text_end_x == 0) return;
            x = m_actual.x + m_actual.width - B - O;
            // The box follows the text by one gap but may not pass the right limit, and the left
            // limit is applied last so it wins in a narrow control. With x 100, width 200, box 20
            // and offset 5 the right limit is 275; a text ending at 180 with a gap of 5 puts the
            // box at 185.
            if (G + m_checkbox.text_end_x < x) x = G + m_checkbox.text_end_x;
            if (x < m_actual.x + O) x = m_actual.x + O;
        } else {
            x = m_actual.x + O;
        }
    } else {
        x = m_actual.x + m_actual.width / 2 - B / 2;
    }
    float y = m_actual.y + m_actual.height / 2 - H / 2;
    int std = m_checkbox.checked ? MWIN_STD_CHECK_BUTTON : MWIN_STD_UNCHECK_BUTTON;
    t->DrawTextureButton(t->GetStandardTexButNum(std), state, x, y, B, H, GetTint());
}

void MWinButton::CheckboxRenderText(MWinTextureState) {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!HasText() || !l || !m_mwin) return;
    float B, G, O;
    BoxMetrics(this, l, &B, &G, &O);
    float R = B + O + G;
    _Dimension area = m_actual;
    if (m_align == MWIN_ALIGN_LEFT) {
        area.x += R;
        area.width -= R;
    } else if (m_align == MWIN_ALIGN_RIGHT) {
        area.width -= R;
    } else if (m_align == MWIN_ALIGN_CENTRE) {
        // The room for the box is taken from both sides, although the box stands on one, so that
        // the text stays centred on the whole control.
        area.x += R;
        area.width -= 2 * R;
        EngFont* font = GetTextFont();
        if (font) {
            float w = font->GetStringWidth(m_text[0]);
            float avail = area.width - 2 * m_text_margin;
            // With m_text_flag set, a text wider than its room counts as exactly that room, which
            // keeps the box next to the area and not next to the text's full length.
            if (m_text_flag && w > avail && avail > 0) w = avail;
            // Half the text's width beyond the middle of the area: x 125, width 150 and a text of
            // 60 give 125 + 75 + 30 = 230. CheckboxRenderButton reads this.
            m_checkbox.text_end_x = area.x + area.width / 2 + w / 2;
        }
    } else {
        return;
    }
    DrawTextLine(m_text[0], &area, m_align, m_text_margin);
}

void MWinButton::ChoiceReset() {
    memset(&m_choice, 0, sizeof(m_choice));
    // Zero is a valid item, so "none" has to be -1; otherwise ChoiceHandleMouseMove would take the
    // first move over item 0 for no change.
    m_choice.highlighted = -1;
}

// The callback wins over the array, and the array over the token. The index is not checked here,
// so callers must keep it in range as ChoiceGetItemText does.
const char* MWinButton::ItemText(int item, MWinItemTextCB cb, const char** strings, char token_mode) const {
    if (cb) return cb(item, const_cast<MWinButton*>(this), m_item_context);
    if (strings) return strings[item];
    if (token_mode) return GetTokenSubText(item);
    return nullptr;
}

const char* MWinButton::ChoiceGetItemText(int item) const {
    if (item < 0 || item >= m_choice.count) return nullptr;
    return ItemText(item, m_choice.cb, m_choice.strings, m_choice.token_mode);
}

// Keeps the caller's array pointer and reads it at each use, so the array must stay valid as long
// as it is the source. The selection goes back to item 0 without a callback and without writing
// the bound variable.
char MWinButton::ChoiceSetStrings(int count, const char** strings) {
    if (count < 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!strings) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null strings (ID: %s)", m_id);
        return 0;
    }
    m_choice.count = count;
    m_choice.strings = strings;
    m_choice.cb = nullptr;
    m_choice.token_mode = 0;
    m_token_on = 0;
    m_choice.sel = 0;
    if (m_choice.arrows) SetText(ChoiceGetItemText(0));
    m_interactive = 1;
    ChoiceUpdateArrows();
    return 1;
}

char MWinButton::ChoiceSetStringsCallback(int count, MWinItemTextCB cb, void* context) {
    // A null context keeps the one set earlier.
    if (context) m_item_context = context;
    if (count < 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num entries %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null callback entry (ID: %s)", m_id);
        return 0;
    }
    m_choice.count = count;
    m_choice.cb = cb;
    m_choice.strings = nullptr;
    m_choice.token_mode = 0;
    m_token_on = 0;
    m_choice.sel = 0;
    if (m_choice.arrows) SetText(ChoiceGetItemText(0));
    m_interactive = 1;
    ChoiceUpdateArrows();
    return 1;
}

// Item texts are looked up through the token each time they are needed, so only the count is
// stored beside it. As with the other sources, the selection silently returns to item 0.
char MWinButton::ChoiceSetStringsLanguageToken(int count, const char* token) {
    if (count <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!token || !token[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null token (ID: %s)", m_id);
        return 0;
    }
    SetTextLanguageToken(token);
    m_choice.count = count;
    m_choice.cb = nullptr;
    m_choice.strings = nullptr;
    m_choice.token_mode = 1;
    m_choice.sel = 0;
    m_interactive = 1;
    ChoiceUpdateArrows();
    return 1;
}

// The valid range is -1, for nothing selected, up to count - 1. With call at 0 the change is
// silent, with 2 the callback runs only if the selection differs from the previous one, and with
// other values it runs even for the same item.
char MWinButton::ChoiceSetSel(int sel, char call) {
    if (sel < -1 || sel >= m_choice.count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid sel : %d (m_id: %s, entries = %d)", sel, m_id, m_choice.count);
        return 0;
    }
    int previous = m_choice.sel;
    m_choice.sel = sel;
    if (m_choice.arrows) {
        const char* text = sel >= 0 ? ChoiceGetItemText(sel) : nullptr;
        // Kept as the main text without touching a token binding the item texts may come from.
        DoSetText(0, text ? text : "");
        ChoiceUpdateArrows();
    }
    // The result is ignored on purpose, since a choice need not have a variable bound to it.
    WriteBoundInt(sel);
    if (call && !(call == 2 && sel == previous) && HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.choice_item = sel;
        // A flag of 0 tells the handler the item was chosen; ChoiceHandleMouseMove sends 1 for an
        // item merely pointed at.
        info.choice_flag = 0;
        CallCallback(&info);
    }
    if (m_mwin) m_mwin->RenderNeeded();
    return 1;
}

void MWinButton::ChoiceSetNumItems(int count) {
    m_choice.count = count;
    // Selecting the current item again refreshes the shown text and the bound variable for the new
    // count, without a callback.
    ChoiceSetSel(m_choice.sel, 0);
    ChoiceUpdateArrows();
}

void MWinButton::ChoiceUseArrows(char on, char) {
    if (m_choice.arrows == on) return;
    m_choice.arrows = on;
    m_interactive = 1;
    ChoiceUpdateArrows();
}

char MWinButton::ChoiceIsUsingArrows() const {
    return (m_type == MWIN_BUTTON_CHOICE && m_choice.arrows) ? 1 : 0;
}

// With 3 items, item 0 shows the right arrow only, item 1 both and item 2 the left only.
// ChoiceArrowsHandleMousePress tests the same flags, so a hidden arrow does not react. This must
// run again whenever the selection, the count or the arrow mode changes.
void MWinButton::ChoiceUpdateArrows() {
    if (m_choice.arrows && m_enabled && m_shown) {
        m_left_arrow = m_choice.sel > 0;
        m_right_arrow = m_choice.sel < m_choice.count - 1;
    } else {
        m_left_arrow = m_right_arrow = 0;
    }
}

void MWinButton::ChoiceSetSelectionExtraWidthMultiplier(float mult) {
    if (mult > 1) {
        if (mult != 2) DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported yet for other sizes (can be).");
        m_choice.wide = 1;
        m_choice.wide_mult = mult;
    } else {
        m_choice.wide = 0;
    }
}

void MWinButton::ChoiceSizeItemsToTexts(char on) {
    m_choice.fit_texts = on ? 1 : 0;
    if (m_mwin) m_mwin->RenderNeeded();
}

float MWinButton::ChoiceTextWidth(int item) {
    EngFont* font = GetTextFont();
    const char* text = ChoiceGetItemText(item);
    if (!font || !text) return 0;
    float sx = 1, sy = 1;
    // The scale is saved here and put back after measuring, so a drawing in progress keeps its own
    // scale. No font or no text measures as 0.
    font->GetScale(&sx, &sy);
    UpdateTextFontColourAndScale();
    const float w = font->GetStringWidth(text);
    font->SetScale(sx, sy);
    return w;
}

// Gives 0 when fitting does not apply: switched off, arrow mode, fewer than two items, no layout
// or font, or no text width at all. The outputs may then be unset, which is why callers start them
// at 0.
char MWinButton::ChoiceFitMetrics(float* total, float* margin) {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!m_choice.fit_texts || m_choice.arrows || m_choice.count <= 1 || !l || !GetTextFont()) return 0;
    *total = 0;
    for (int i = 0; i < m_choice.count; i++) *total += ChoiceTextWidth(i);
    // As the text drawing widens the margin on a wide window.
    *margin = l->choice_text_margin * eng_main_window_x_widescreen_ratio;
    return *total > 0;
}

// Takes two margins per item off the width and shrinks the texts only if they exceed the rest. For
// width 300, 3 items and margin 10 the room is 240: texts totalling 320 give 0.75, texts totalling
// 200 give 1.
float MWinButton::ChoiceFitScale() {
    float total = 0, margin = 0;
    if (!ChoiceFitMetrics(&total, &margin)) return 1;
    const float room = m_actual.width - 2 * margin * (float)m_choice.count;
    if (total <= room || room <= 0) return 1;
    return room / total;
}

float MWinButton::ChoiceGetItemWidth(int item) {
    float w = m_actual.width;
    int n = m_choice.count;
    if (n <= 1) return w;
    float total = 0, margin = 0;
    if (ChoiceFitMetrics(&total, &margin)) {
        const float room = w - 2 * margin * (float)n;
        const float text = ChoiceTextWidth(item);
        // Each box its text and margins; the spare width shared equally, or the texts made smaller to fit.
        if (room <= 0) return w / (float)n;
        // With a room of 240 and texts of 40, 60 and 100, the spare 40 gives each box 13.3 more:
        // about 73.3, 93.3 and 133.3, which add up to the full 300.
        if (total <= room) return text + 2 * margin + (room - total) / (float)n;
        // The text shrinks by the factor ChoiceFitScale returns, but the margins do not: at 0.75 a
        // text of 80 gets 60 + 20 = 80.
        return text * room / total + 2 * margin;
    }
    if (m_choice.wide) {
        // The row is cut into one unit more than there are items, and the selected box takes two.
        // Four items in 500 make units of 100, one box of 200 and three of 100.
        float unit = w / (float)(n + 1);
        return item == m_choice.sel ? 2 * unit : unit;
    }
    return w / (float)n;
}

// With clamp set, a mouse outside the control gives the nearest end item, otherwise -1. Only the
// horizontal position is looked at, and an empty list gives -1 either way.
int MWinButton::ChoiceGetItemFromMousePos(char clamp) {
    if (m_choice.count <= 0) {
        if (clamp) DebugErrorAlt(__PRETTY_FUNCTION__, "Empty Choice List (ID =  %s)", m_id);
        return -1;
    }
    float mx = m_mwin->GetViewportMouseX();
    if (mx < m_actual.x) return clamp ? 0 : -1;
    if (mx >= m_actual.x + m_actual.width) return clamp ? m_choice.count - 1 : -1;
    float x = m_actual.x;
    for (int i = 0; i < m_choice.count; i++) {
        float w = ChoiceGetItemWidth(i);
        if (mx < x + w) return i;
        x += w;
    }
    // Reached when the mouse is inside the control but beyond the summed widths, through rounding
    // or because a wide layout with nothing selected leaves one unit free.
    return m_choice.count - 1;
}

// The variable supplies the first selection. The result speaks for the binding only: a value out
// of range leaves the selection alone and still returns 1.
char MWinButton::ChoiceRegisterIntVariable(int* var, char call) {
    if (!RegisterIntVariable(var, 1)) return 0;
    if (var) ChoiceSetSel(*var, call);
    return 1;
}

char MWinButton::ChoiceRegisterInt16Variable(short* var, char call) {
    if (!RegisterInt16Variable(var, 1)) return 0;
    if (var) ChoiceSetSel(*var, call);
    return 1;
}

char MWinButton::ChoiceRegisterCharVariable(char* var, char call) {
    if (m_type != MWIN_BUTTON_CHOICE) return 0;
    if (!RegisterCharVariable(var)) return 0;
    if (var) ChoiceSetSel(*var, call);
    return 1;
}

// Return steps forward and wraps, so with 3 items it goes from 2 to 0, while the arrow keys stop
// at the ends. They still count as used there, and the callback runs only on a real change.
char MWinButton::ChoiceHandleKeyDown(int key) {
    int n = m_choice.count, sel = m_choice.sel;
    switch (key) {
        case ENG_KEY_RETURN:
            if (n > 0) ChoiceSetSel(sel + 1 >= n ? 0 : sel + 1, 2);
            return 1;
        case ENG_KEY_LEFT:
        case ENG_KEY_UP:
            if (sel > 0) ChoiceSetSel(sel - 1, 2);
            return 1;
        case ENG_KEY_RIGHT:
        case ENG_KEY_DOWN:
            if (sel < n - 1) ChoiceSetSel(sel + 1, 2);
            return 1;
        default:
            return 0;
    }
}

void MWinButton::ChoiceHandleMouseMove() {
    if (!m_choice.want_highlight) return;
    int item = ChoiceGetItemFromMousePos(0);
    if (item < 0) {
        // Leaving the row is not reported, but forgetting the item lets a return to it be reported
        // again.
        m_choice.highlighted = -1;
        return;
    }
    if (item == m_choice.highlighted) return;
    // Stored before the callback runs, so further moves over the same item do not call it again.
    m_choice.highlighted = item;
    if (HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.choice_item = item;
        info.choice_flag = 1;
        CallCallback(&info);
    }
}

char MWinButton::ChoiceBoxesHandleMousePress() {
    int before = m_choice.sel;
    int item = ChoiceGetItemFromMousePos(1);
    if (item < 0) return 1;
    // The callback run by ChoiceSetSel may remove this control, so only locals are used
    // afterwards.
    MWin* mwin = m_mwin;
    ChoiceSetSel(item, 2);
    if (item != before && mwin->IsOn()) mwin->PlaySound(MWIN_SOUND_CHANGE);
    return 1;
}

char MWinButton::ChoiceArrowsHandleMousePress() {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!l) return 0;
    float mx = m_mwin->GetViewportMouseX(), my = m_mwin->GetViewportMouseY();
    float cy = m_actual.y + m_actual.height / 2;
    // Clicks count only within the arrow's height around the middle of the control; sideways the
    // margin belongs to the arrow too. A click elsewhere is used up without any change.
    char in_row = my >= cy - l->arrow_height / 2 && my <= cy + l->arrow_height / 2;
    int sel = m_choice.sel;
    int target = sel;
    if (in_row && m_left_arrow && mx >= m_actual.x && mx <= m_actual.x + l->arrow_width + l->arrow_margin) {
        if (sel > 0) target = sel - 1;
    } else if (in_row && m_right_arrow && mx >= m_actual.x + m_actual.width - l->arrow_width - l->arrow_margin &&
               mx <= m_actual.x + m_actual.width) {
        if (sel < m_choice.count - 1) target = sel + 1;
    }
    if (target == sel) return 1;
    MWin* mwin = m_mwin;
    ChoiceSetSel(target, 2);
    if (mwin->IsOn()) mwin->PlaySound(MWIN_SOUND_CHANGE);
    return 1;
}

char MWinButton::ChoiceHandleMouseButtonPressed(char button, char down) {
    if (button != 0 || !down) return 1;
    return m_choice.arrows ? ChoiceArrowsHandleMousePress() : ChoiceBoxesHandleMousePress();
}

// The second call stands for the release and returns on its arguments alone, before any member is
// read.
char MWinButton::ChoiceHandleMouseButtonDoubleClicked(char button) {
    ChoiceHandleMouseButtonPressed(button, 1);
    return ChoiceHandleMouseButtonPressed(button, 0);
}

void MWinButton::ChoiceRenderBacks(MWinTextureState state) {
    if (m_choice.arrows) {
        RenderNormalBack(state, &m_actual);
        MWinLayoutSettings* l = GetLayoutSettings();
        MWinTextures* t = m_mwin->GetTextures();
        if (!m_enabled || !l || !t) return;
        float y = m_actual.y + m_actual.height / 2 - l->arrow_height / 2;
        if (m_left_arrow) {
            t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_LEFT_ARROW), state, m_actual.x + l->arrow_margin, y,
                                 l->arrow_width, l->arrow_height, nullptr);
        }
        if (m_right_arrow) {
            t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_RIGHT_ARROW), state,
                                 m_actual.x + m_actual.width - l->arrow_width - l->arrow_margin, y, l->arrow_width,
                                 l->arrow_height, nullptr);
        }
        return;
    }
    // With no items there are no boxes to walk, so a single back covers the control.
    if (m_choice.count <= 0) {
        RenderNormalBack(state, &m_actual);
        return;
    }
    char mode = m_mwin->GetSettings()->choice_highlight_mode;
    int under = IS_MOBILE() ? ChoiceGetItemFromMousePos(0) : -1;
    float x = m_actual.x;
    for (int i = 0; i < m_choice.count; i++) {
        float w = ChoiceGetItemWidth(i);
        MWinTextureState s = MWIN_TS_NORMAL;
        // A disabled choice still shows which item is chosen.
        if (i == m_choice.sel) {
            s = MWIN_TS_PRESSED;
        } else if (!m_enabled) {
            s = MWIN_TS_DISABLED;
        } else if (m_active && mode != 2) {
            // While the control is active, mode 1 highlights all boxes except the selected one,
            // mode 0 only the box under the pointer and only on mobile, and mode 2 none.
            if (mode == 1 || (mode == 0 && IS_MOBILE() && i == under)) s = MWIN_TS_HIGHLIGHTED;
        }
        RenderNormalBack(s, x, m_actual.y, w, m_actual.height);
        x += w;
    }
}

void MWinButton::ChoiceRenderText() {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!l) return;
    if (m_choice.arrows) {
        _Dimension area = m_actual;
        // The same strip is cut on both sides whether or not an arrow is showing, so the text does
        // not shift at the ends. A margin of 4 and an arrow of 16 leave 160 of a width of 200.
        float cut = l->arrow_margin + l->arrow_width;
        area.x += cut;
        area.width -= 2 * cut;
        const char* text = m_choice.sel >= 0 ? ChoiceGetItemText(m_choice.sel) : nullptr;
        // Nothing selected, or an item without text, falls back to the control's main text.
        if (!text) text = m_text[0];
        if (area.width > 0) DrawTextLine(text, &area, m_align, m_text_margin);
        return;
    }
    EngFont* font = GetTextFont();
    if (!font) return;
    const float fit = ChoiceFitScale();
    float sx = 1, sy = 1;
    font->GetScale(&sx, &sy);
    float x = m_actual.x;
    for (int i = 0; i < m_choice.count; i++) {
        float w = ChoiceGetItemWidth(i);
        // Always worked out from the saved scale, never from the current one, so the shrinking
        // does not build up from item to item.
        if (fit < 1) font->SetScale(sx * fit, sy * fit);
        const char* text = ChoiceGetItemText(i);
        if (text) {
            _ColourRGBA c = m_text_colour;
            if (m_colour_state) {
                c.r *= m_colour.r;
                c.g *= m_colour.g;
                c.b *= m_colour.b;
                c.a *= m_colour.a;
            }
            // Matches ChoiceRenderBacks: in a disabled choice the selected item keeps its full
            // strength and the others fade to half.
            if (!m_enabled && i != m_choice.sel) c.a *= 0.5f;
            font->SetColour(&c);
            DrawButtonText(text, x, m_actual.y, w, m_actual.height, MWIN_ALIGN_CENTRE, l->choice_text_margin, 0);
        }
        x += w;
    }
    if (fit < 1) font->SetScale(sx, sy);
}
