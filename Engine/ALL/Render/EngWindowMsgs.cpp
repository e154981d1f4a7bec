// EngWindowMsgs.cpp: the window's input messages to the program, the key and button slots, and the placement and
// resize-limit arithmetic of the native window.
#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngProgram.h"
#include "EngWindow.h"

namespace {

// Folds a key code to its index in eng_key_down. Lower-case letters share the upper-case slot, so
// 'a' (97) and 'A' (65) both give 65; the mask keeps the result within 0 to 255.
int SlotForCode(int code) {
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    return code & 0xFF;
}

}  // namespace

void EngWindowPlaceContent(int x, int y, int width, int height, int desktop_width, int desktop_height, int* left,
                           int* top, int* right, int* bottom) {
    const int top_bar = 45;
    if (width > desktop_width) width = desktop_width;
    if (height > desktop_height) height = desktop_height;
    int l = 0, t = 0, r = width, b = height;
    // If either coordinate is negative the rectangle stays at 0, 0, without the top bar offset.
    if (x >= 0 && y >= 0) {
        l = x;
        t = y < top_bar ? top_bar : y;
        r = l + width;
        b = t + height;
        // On a 1920 by 1000 desktop, an 800 by 600 window asked for at 1500, 600 would end at
        // 2300, 1200. It moves left by 380 and up by 155, to 1120, 445; the bottom limit is 1045
        // because the height excludes the bar.
        if (r >= desktop_width) {
            int excess = r - desktop_width;
            r = desktop_width;
            l -= excess;
            if (l < 0) l = 0;
        }
        if (b >= desktop_height + top_bar) {
            int excess = b - (desktop_height + top_bar);
            t -= excess;
            if (t < top_bar) t = top_bar;
            b = desktop_height + top_bar;
        }
    }
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
}

char EngWindowRestrictSize(const _EngWindowRestrictResizingInfo* limits, char horizontal, int* width, int* height) {
    if (!limits || !width || !height) return 0;
    char changed = 0;
    // Each round mends one limit, and the next round tests the result again. With minimum 500 by
    // 400 and maximum ratio 2.5, a horizontal drag to 1200 by 300 gives 1200 by 400, then 1200 by
    // 480. The cap ends the loop when a minimum and a ratio keep undoing each other.
    for (int i = 0; i < 101; i++) {
        int w = *width;
        int h = *height;
        if (limits->min_width > 0 && w < limits->min_width) {
            *width = limits->min_width;
        } else if (limits->min_height > 0 && h < limits->min_height) {
            *height = limits->min_height;
        } else {
            float ratio = h != 0 ? (float)w / (float)h : 1.0f;
            float limit = 0.0f;
            if (limits->max_ratio > 0.0f && ratio > limits->max_ratio) {
                limit = limits->max_ratio;
            } else if (limits->min_ratio > 0.0f && ratio < limits->min_ratio) {
                limit = limits->min_ratio;
            } else {
                break;
            }
            if (horizontal) {
                *height = EngMathRound((float)w / limit);
            } else {
                *width = EngMathRound(limit * (float)h);
            }
            // Rounding can give the same size back: 501 by 200 at ratio 2.5 yields 200.4, so 200
            // again. Nothing more can be gained, and this round does not count as a change.
            if (*width == w && *height == h) break;
        }
        changed = 1;
    }
    return changed;
}

char EngWindow::MsgsSend(int type, int parm1, int parm2) {
    if (!m_program) return 0;
    return m_program->DispatchInput((EngDesktopInputType)type, parm1, parm2);
}

void EngWindow::TellLoopInputArrived(char mouse_move) {
    if (m_program) m_program->EventDrivenLoopDoTimerActionNow(mouse_move);
}

void EngWindow::MsgsKeyDown(int code) {
    int slot = SlotForCode(code);
    eng_key_down[slot] = 2;
    MsgsSend(ENG_INPUT_KEY_DOWN, slot, 0);
    // The character message carries the unfolded code: 'a' sends key 65 but character 97.
    if (code >= 32 && code <= 243) {
        MsgsSend(ENG_INPUT_CHAR, code, 0);
    }
    TellLoopInputArrived(0);
}

void EngWindow::MsgsKeyUp(int code) {
    int slot = SlotForCode(code);
    eng_key_down[slot] = 0;
    char taken = MsgsSend(ENG_INPUT_KEY_UP, slot, 0);
    TellLoopInputArrived(0);
    // Command-F (Control-F on Linux, where Control stands in for Command) and F11 switch to and from full screen.
    if (!taken && ((slot == 'F' && eng_key_down[ENG_KEY_COMMAND] == 2) || slot == ENG_KEY_F1 + 10)) {
        ToggleFullscreenMode();
    }
}

// A code of 0 or a special key sends only the characters.
void EngWindow::MsgsKeyDownWithText(int code, const unsigned char* text, int count) {
    if (code > 0 && code < ENG_KEY_SHIFT) {
        int slot = SlotForCode(code);
        eng_key_down[slot] = 2;
        MsgsSend(ENG_INPUT_KEY_DOWN, slot, 0);
    }
    for (int i = 0; i < count; i++) {
        MsgsSend(ENG_INPUT_CHAR, text[i], 0);
    }
    TellLoopInputArrived(0);
}

void EngWindow::MsgsCharTyped(int character) {
    MsgsSend(ENG_INPUT_CHAR, character & 0xFF, 0);
    TellLoopInputArrived(0);
}

void EngWindow::MsgsMouseMove(int x, int y) {
    m_cursor_x = x;
    m_cursor_y = y;
    MsgsSend(ENG_INPUT_MOUSE_MOVE, x, y);
    TellLoopInputArrived(1);
}

// With double-click messages on, two clicks give press, release, double-click; the second release
// sends nothing, though the button's slot is still cleared.
void EngWindow::MsgsMouseButtonPress(int button, char pressed, int clicks) {
    if (!m_program || button < 0 || button > 2) return;
    eng_key_down[ENG_KEY_MOUSE_LEFT + button] = pressed ? 2 : 0;
    if (!m_double_click_messages) {
        MsgsSend(ENG_INPUT_MOUSE_BUTTON, button, pressed ? 1 : 0);
    } else if (clicks >= 2) {
        if (pressed) MsgsSend(ENG_INPUT_DOUBLE_CLICK, button, 1);
    } else {
        MsgsSend(ENG_INPUT_MOUSE_BUTTON, button, pressed ? 1 : 0);
    }
    TellLoopInputArrived(0);
}

void EngWindow::MsgsMouseWheelInput(int delta) {
    MsgsSend(ENG_INPUT_MOUSE_WHEEL, delta, 0);
    TellLoopInputArrived(0);
}

// Rewrites all four slots, so an absent bit means released: 5 leaves Shift and Option down. No
// message is sent.
void EngWindow::MsgsKeyModifiersChanged(int modifiers) {
    eng_key_down[ENG_KEY_SHIFT] = (modifiers & ENG_MODIFIER_SHIFT) ? 2 : 0;
    eng_key_down[ENG_KEY_CONTROL] = (modifiers & ENG_MODIFIER_CONTROL) ? 2 : 0;
    eng_key_down[ENG_KEY_OPTION] = (modifiers & ENG_MODIFIER_OPTION) ? 2 : 0;
    eng_key_down[ENG_KEY_COMMAND] = (modifiers & ENG_MODIFIER_COMMAND) ? 2 : 0;
}
