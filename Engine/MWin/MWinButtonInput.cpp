// MWinButtonInput.cpp: a control's virtual operations (graphics, ticking, mouse, wheel and keys, focus) and the
// dispatch of each to the plain kinds.
#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"

// Receives the control's events, tests the state flags in the matching Should method, and passes
// each event on to the code for the control's kind. Kinds without a mouse handler of their own
// share the press and release logic in HandleMouseButtonPressed, where m_pressed ties a release to
// its press. Handlers can run callbacks that remove the control, so HandleKeyDown and Deactivate
// ask IsAlive before they go on. m_drag_state is shared too: while it is set, mouse moves go to
// dragging and nowhere else.
char MWinButton::CreateGraphicsObjects() {
    char ok = CreateCustomTexBut();
    if (m_type == MWIN_BUTTON_PIE) PieCreateGraphicsObjects();
    UpdateActualArea();
    return ok;
}

void MWinButton::DestroyGraphicsObjects() {
    DestroyCustomTexBut();
    if (m_type == MWIN_BUTTON_PIE) PieDestroyGraphicsObjects();
}

void MWinButton::PositionUpdated() {
    if (m_type == MWIN_BUTTON_PANEL) PanelUpdateNumPerPageVar(-99);
    if (m_type == MWIN_BUTTON_PIE) PieUpdatePositions();
    if (m_mwin) m_mwin->RenderNeeded();
}

// m_active is not required, so a control keeps ticking while it is inactive.
char MWinButton::ShouldTick() {
    return (m_interactive && m_enabled && m_shown) ? 1 : 0;
}

char MWinButton::Tick() {
    if (!ShouldTick()) return 0;
    switch (m_type) {
        case MWIN_BUTTON_LIST:
            return ListTick();
        case MWIN_BUTTON_PANEL:
            return PanelTick();
        case MWIN_BUTTON_TEXT_EDIT:
            return TextEditTick();
        default:
            return PictureTick();
    }
}

char MWinButton::CanTakeMouse() const {
    return (m_interactive && m_active && m_enabled && m_shown) ? 1 : 0;
}

char MWinButton::ShouldHandleMouseButtonPressed(char button, char, char) {
    if (!m_interactive) return 0;
    if (!CanTakeMouse()) {
        // A control that stops taking the mouse between press and release forgets the press, so it
        // does not fire when it becomes usable again. Reaching this line has a side effect even
        // though the method looks like a plain test.
        m_pressed = 0;
        m_drag_state = 0;
        return 0;
    }
    return button == 0 ? 1 : 0;
}

// List, checkbox, panel, range and choice deal with press and release themselves and return from
// the switch; the code after it serves the remaining kinds.
char MWinButton::HandleMouseButtonPressed(char button, char down, char extra) {
    if (!ShouldHandleMouseButtonPressed(button, down, extra)) return 0;
    if (m_mwin) m_mwin->RenderNeeded();
    switch (m_type) {
        case MWIN_BUTTON_LIST:
            ListHandleMouseButtonPressed(button, down);
            return 1;
        case MWIN_BUTTON_CHECKBOX:
            CheckboxHandleMouseButtonPressed(button, down);
            return 1;
        case MWIN_BUTTON_PANEL:
            PanelHandleMouseButtonPressed(button, down);
            return 1;
        case MWIN_BUTTON_RANGE:
            RangeHandleMouseButtonPressed(button, down);
            return 1;
        case MWIN_BUTTON_CHOICE:
            return ChoiceHandleMouseButtonPressed(button, down);
        default:
            break;
    }
    // The release that ends a drag is not a click: it returns 0 and no callback runs.
    if (!down && m_drag_state) {
        m_drag_state = 0;
        return 0;
    }
    if (down) {
        m_pressed = 1;
        if (m_fire_on_press) CallCallback();
        return 1;
    }
    if (m_pressed) {
        // Cleared before the callback, which may remove the control. A release with no press
        // before it, for example after a cancel, skips this block but still counts as used.
        m_pressed = 0;
        if (m_type == MWIN_BUTTON_TEXT_EDIT) {
            TextEditHandleMousePress();
        } else {
            CallCallback();
        }
    }
    return 1;
}

char MWinButton::ShouldHandleMouseButtonDoubleClicked(char button) {
    return (CanTakeMouse() && button == 0) ? 1 : 0;
}

char MWinButton::HandleMouseButtonDoubleClicked(char button) {
    if (!ShouldHandleMouseButtonDoubleClicked(button)) return 0;
    switch (m_type) {
        case MWIN_BUTTON_PUSH:
            // Replayed as a whole press and release, so the second of two quick clicks fires the
            // button just as the first did.
            HandleMouseButtonPressed(button, 1, 0);
            return HandleMouseButtonPressed(button, 0, 0);
        case MWIN_BUTTON_CHECKBOX:
            return CheckboxHandleMouseButtonDoubleClicked(button);
        case MWIN_BUTTON_CHOICE:
            return ChoiceHandleMouseButtonDoubleClicked(button);
        case MWIN_BUTTON_PANEL:
            return PanelHandleMouseButtonDoubleClicked(button);
        default:
            return 0;
    }
}

// Forgets both press and drag, so a release that arrives later runs no callback.
void MWinButton::HandleMouseButtonPressCanceled() {
    if (!m_interactive) return;
    m_pressed = 0;
    m_drag_state = 0;
}

// Neither m_active nor m_enabled is needed, so a choice can report the item under the mouse before
// it has been activated.
char MWinButton::ShouldHandleMouseMove() {
    return (m_interactive && m_shown) ? 1 : 0;
}

void MWinButton::HandleMouseMove() {
    if (!ShouldHandleMouseMove()) return;
    if (m_drag_state) {
        if (m_type == MWIN_BUTTON_PANEL) {
            PanelHandleDragging();
        } else if (m_type == MWIN_BUTTON_RANGE) {
            RangeHandleDragging();
        } else {
            // Only panels and ranges can be dragged; on another kind the leftover state is
            // dropped, and this one move is used up by doing so.
            m_drag_state = 0;
        }
        return;
    }
    if (m_type == MWIN_BUTTON_LIST) ListHandleMouseMove();
    if (m_type == MWIN_BUTTON_CHOICE) ChoiceHandleMouseMove();
}

char MWinButton::ShouldHandleMouseWheel() {
    return (m_interactive && m_active && m_shown) ? 1 : 0;
}

char MWinButton::HandleMouseWheel(int delta) {
    if (!ShouldHandleMouseWheel()) return 0;
    // A wheel callback replaces the built-in scrolling completely: its answer is returned and the
    // list or panel does not see the event.
    if (m_wheel_cb) return m_wheel_cb(delta);
    if (m_type == MWIN_BUTTON_LIST) return ListHandleMouseWheel(delta);
    if (m_type == MWIN_BUTTON_PANEL) return PanelHandleMouseWheel(delta);
    return 0;
}

char MWinButton::ShouldHandleKeyDown() {
    return (m_interactive && m_active && m_shown) ? 1 : 0;
}

// The key callback is a last resort, asked only about keys the control's kind did not use.
char MWinButton::PostHandleKeyDown(int key, char handled) {
    if (handled) return 1;
    return m_key_cb ? m_key_cb(key, this) : 0;
}

char MWinButton::HandleKeyDown(int key) {
    if (!ShouldHandleKeyDown()) return 0;
    // Remembered so that a control moved to another window by its own callback can be recognised
    // after the switch.
    MWinWindow* window = m_window;
    char handled = 0;
    switch (m_type) {
        case MWIN_BUTTON_PUSH:
            handled = PushButtonHandleKeyDown(key);
            break;
        case MWIN_BUTTON_TEXT_EDIT:
            handled = TextEditHandleKeyDown(key);
            break;
        case MWIN_BUTTON_LIST:
            handled = ListHandleKeyDown(key);
            break;
        case MWIN_BUTTON_CHOICE:
            handled = ChoiceHandleKeyDown(key);
            break;
        case MWIN_BUTTON_PANEL:
            handled = PanelHandleKeyDown(key);
            break;
        case MWIN_BUTTON_RANGE:
            handled = RangeHandleKeyDown(key);
            break;
        default:
            break;
    }
    // A callback that moved or removed the button: the key counts as used and the button is left alone.
    if (handled || !IsAlive() || m_window != window) return 1;
    return PostHandleKeyDown(key, 0);
}

char MWinButton::ShouldHandleKeyDownUChar() {
    return (m_interactive && m_active && m_shown) ? 1 : 0;
}

char MWinButton::HandleKeyDownUChar(unsigned char c) {
    // Characters matter to text edits alone; other kinds leave them unused.
    if (!ShouldHandleKeyDownUChar() || m_type != MWIN_BUTTON_TEXT_EDIT) return 0;
    return TextEditHandleKeyDownUChar(c);
}

char MWinButton::ShouldHandleKeyUp() {
    return (m_interactive && m_active && m_shown) ? 1 : 0;
}

char MWinButton::HandleKeyUp(int) {
    return 0;
}

char MWinButton::ShouldKeepFocusOnMouseMove() {
    return (m_interactive && m_active) ? 1 : 0;
}

// Tells whether the control holds on to focus when the mouse moves away: while a text is being
// edited, a list is open, or a panel, script or range is being dragged.
char MWinButton::KeepFocusOnMouseMove() {
    if (!ShouldKeepFocusOnMouseMove()) return 0;
    switch (m_type) {
        case MWIN_BUTTON_TEXT_EDIT:
            return m_edit.mode != 0;
        case MWIN_BUTTON_LIST:
            return m_list.open;
        case MWIN_BUTTON_PANEL:
        case MWIN_BUTTON_SCRIPT:
        case MWIN_BUTTON_RANGE:
            return m_drag_state != 0;
        default:
            return 0;
    }
}

void MWinButton::Activate() {
    m_active = 1;
    if (m_mwin) m_mwin->RenderNeeded();
}

// Ends whatever the kind has under way before m_active is cleared. The order matters because
// closing a list or ending an edit can lead to the control's removal, so IsAlive is asked after
// such steps and the rest is skipped if it fails.
void MWinButton::Deactivate() {
    if (m_type == MWIN_BUTTON_LIST && m_list.open) ListClose(0, 1);
    if (!IsAlive()) return;
    if (m_type == MWIN_BUTTON_PANEL) PanelDeactivate();
    // On mobile a text edit is not ended by losing activation.
    if (m_type == MWIN_BUTTON_TEXT_EDIT && !IS_MOBILE()) TextEditDeactivate();
    if (!IsAlive()) return;
    HandleMouseButtonPressCanceled();
    m_drag_state = 0;
    m_active = 0;
    if (m_mwin) m_mwin->RenderNeeded();
}
