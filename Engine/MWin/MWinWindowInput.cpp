// MWinWindowInput.cpp: a window's input: focus follows the cursor, presses and releases, dragging, the title
// buttons, Esc, Enter and Tab, the wheel, ticking, and queueing a button's callback for the next tick.
#include <cstring>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "MWin.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinScreens.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

// Routes the cursor, mouse buttons, wheel and keys of one window to its buttons, its title
// buttons, its scroll bars or its own dragging. HandleMouseMove settles which button is active,
// and the press, wheel and key handlers then work mostly on that active button, so moves have to
// arrive before them. Handlers return 1 when the window used the event and 0 when the caller may
// pass it on. Button callbacks may remove the window, so the code copies its ids first and looks
// the window up again before going on.
char MWinWindow::IsMouseCursorInWindow() {
    _Dimension area = m_actual;
    // The title area is stored relative to the window's corner. With a window at y 100 and height
    // 200, and a title at y -30 with height 30, the tested area runs from 70 to 300.
    if (m_info.has_title_bar) {
        area.y += m_title_area.y;
        area.height += m_title_area.height;
    }
    return m_mwin->IsMouseViewportCursorInArea(&area, nullptr);
}

// Returns 1 while a scroll thumb is being dragged or the active button wants to hold the focus,
// even if the cursor has left it.
char MWinWindow::KeepFocusOnMouseMove() {
    if (m_scroll[0].thumb_dragged || m_scroll[1].thumb_dragged) return 1;
    MWinButton* b = GetActiveButton();
    return (b && b->KeepFocusOnMouseMove()) ? 1 : 0;
}

// Tries the uses of a move in a fixed order: dragging the window, a button that holds the focus,
// the title buttons, then the button list. The first two return at once, so no other button gains
// or loses focus during them.
char MWinWindow::HandleMouseMove() {
    if (!m_mwin) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_shown) return 0;
    if (m_dragged) {
        float vw = MWIN_VIRTUAL_WIDTH, vh = MWIN_VIRTUAL_HEIGHT;
        GetVirtualSize(&vw, &vh, 0);
        // The position comes from where the drag began and not from the last move, so being
        // stopped at an edge adds up no error. A window picked up at x 100 with the cursor at 150
        // stands at 130 when the cursor is at 180.
        float x = m_drag_win_x + (m_mwin->GetViewportMouseX() - m_drag_mouse_x);
        float y = m_drag_win_y + (m_mwin->GetViewportMouseY() - m_drag_mouse_y);
        float top = m_info.has_title_bar ? -m_title_area.y : 0;
        // The right and bottom limits come before the left and top ones, so a window larger than
        // the screen keeps its top left corner in view. With a title at y -30 the top limit is 30,
        // which leaves room for the bar.
        if (x + m_actual.width > vw) x = vw - m_actual.width;
        if (y + m_actual.height > vh) y = vh - m_actual.height;
        if (x < 0) x = 0;
        if (y < top) y = top;
        m_actual.x = x;
        m_actual.y = y;
        UpdateButtonsActualAreas();
        UpdateTitleBar(1);
        return 1;
    }
    MWinButton* focused = GetActiveButton();
    if (focused && focused->KeepFocusOnMouseMove()) {
        focused->HandleMouseMove();
        return 1;
    }
    MWinButton* titles[2] = {m_hide, m_extra};
    for (MWinButton* t : titles) {
        if (!t) continue;
        // A title button must be enabled to become active, while a disabled button in the list
        // below can still take the focus, just without the sound.
        if (t->IsShown() && t->IsEnabled() && t->IsMouseOver()) {
            if (!t->IsActive()) t->Activate();
        } else if (t->IsActive()) {
            t->Deactivate();
        }
    }
    MWinButton* under = nullptr;
    char moved = 0;
    // Runs from last to first, the reverse of the drawing order in Render, so of overlapping
    // buttons the one on top wins. The loop goes on after the hit, because the remaining buttons
    // still have to lose their focus or pressed state.
    for (MWinButton* b = m_last; b; b = b->GetPrev()) {
        if (!under && b->IsShown() && b->IsMouseOver()) {
            under = b;
            if (!b->IsActive()) {
                b->Activate();
                moved = 1;
                if (!IS_MOBILE() && b->IsEnabled() && b->IsATabStop()) m_mwin->PlaySound(MWIN_SOUND_OVER);
            }
        } else if (b->IsActive()) {
            b->Deactivate();
        } else {
            b->SetPressed(0);
        }
    }
    // A button that has just gained the focus does not get this move; it receives the next one.
    if (moved) return 0;
    focused = GetActiveButton();
    if (!focused) return 0;
    focused->HandleMouseMove();
    return 1;
}

// A press is offered to a running drag, the scroll bars, the title buttons, a button holding the
// focus, the button under the cursor and last the start of a drag. The first that takes it ends
// the search.
char MWinWindow::HandleButtonPressed(char button, char down, char extra, char skip_scroll_bars) {
    if (!m_mwin) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_shown) return 0;
    // While the window is dragged every press and release is used up here, and only the release of
    // button 0 ends the drag.
    if (m_dragged) {
        if (button == 0 && !down) m_dragged = 0;
        return 1;
    }
    MWinButton* edited = GetActiveButton();
    if (down && button == 0 && edited && edited->GetType() == MWIN_BUTTON_TEXT_EDIT &&
        edited->TextEditIsTextBeingEdited() && !edited->IsMouseOver()) {
        // A press outside the text being edited ends the editing and then acts where it lands, as it would without
        // the editing: one click leaves the line and presses Send or OK.
        char collection_id[MWIN_ID_SIZE], window_id[MWIN_ID_SIZE];
        MWinCopyID(collection_id, m_collection ? m_collection->GetID() : "");
        MWinCopyID(window_id, m_id);
        edited->TextEditTurnOffEditing(0);
        // Ending the edit can close or hide the window. The press then counts as used and goes no
        // further.
        if (!m_mwin->GetWindowFromIDs(collection_id, window_id, 0) || !m_shown) return 1;
        // The control under the cursor takes the focus the editing kept, as a move would have given it.
        HandleMouseMove();
    }
    if (!skip_scroll_bars && ScrollHandleButtonPressed(button, down)) return 1;
    MWinButton* titles[2] = {m_hide, m_extra};
    for (int i = 0; i < 2; i++) {
        MWinButton* t = titles[i];
        if (!t || !t->IsShown() || !t->IsMouseOver()) continue;
        // Title buttons act on release, and only if a move made them active. Other presses and
        // releases over them are still used up, so pressing one does not start dragging the
        // window.
        if (button == 0 && !down && t->IsActive() && t->IsEnabled()) {
            MWinButtonCB4 cb = i == 0 ? m_hide_cb : m_extra_cb;
            void* context = i == 0 ? m_hide_cb_context : m_extra_cb_context;
            if (cb) {
                t->SetPlainCallback(cb, context);
                // With a callback set, the click is only queued. Without one, the controller is
                // called straight away, inside this handler.
                SendButtonCallCallbackMessage(t, 1);
            } else if (UsesController()) {
                char collection_id[MWIN_ID_SIZE], window_id[MWIN_ID_SIZE];
                MWinCopyID(collection_id, m_collection ? m_collection->GetID() : "");
                MWinCopyID(window_id, m_id);
                MWinDesktop* desktop = m_mwin->GetDesktop();
                MWinButtonCallbackInfo info;
                t->FillCallbackInfo(&info);
                char r = m_controller->ButtonsCallback(t, &info);
                // The controller may have switched the system off, removed this window or changed
                // the desktop, so the click sounds only if all three still stand.
                if (r && m_mwin->IsOn() && m_mwin->GetWindowFromIDs(collection_id, window_id, 0) &&
                    m_mwin->GetDesktop() == desktop) {
                    m_mwin->PlaySound(MWIN_SOUND_CLICK);
                }
            }
        }
        return 1;
    }
    MWinButton* focused = GetActiveButton();
    // A release goes to the active button without a test of where the cursor is, so the button
    // that took the press can finish it.
    if (!down) return focused ? focused->HandleMouseButtonPressed(button, 0, extra) : 0;
    if (focused && focused->KeepFocusOnMouseMove()) return focused->HandleMouseButtonPressed(button, 1, extra);
    char collection_id[MWIN_ID_SIZE], window_id[MWIN_ID_SIZE];
    MWinCopyID(collection_id, m_collection ? m_collection->GetID() : "");
    MWinCopyID(window_id, m_id);
    // If no button lies under the cursor, the walk covers the whole list, so edits still open are
    // ended before a drag can begin.
    for (MWinButton* b = m_last; b; b = b->GetPrev()) {
        if (b->IsShown() && b->IsMouseOver()) return b->HandleMouseButtonPressed(button, 1, extra);
        // A text edit lying above the pressed button stops editing.
        if (b->GetType() == MWIN_BUTTON_TEXT_EDIT && b->TextEditIsTextBeingEdited()) {
            b->TextEditTurnOffEditing(0);
            if (!m_mwin->GetWindowFromIDs(collection_id, window_id, 0)) return 1;
        }
    }
    // Mode 2 drags from any spot no control has claimed; mode 1 needs the cursor on the title bar,
    // whose area is taken relative to m_actual.
    if (button == 0 && (m_info.drag_mode == 2 || (m_info.drag_mode == 1 && m_info.has_title_bar &&
                                                   m_mwin->IsMouseViewportCursorInArea(&m_title_area, &m_actual)))) {
        m_dragged = 1;
        m_drag_mouse_x = m_mwin->GetViewportMouseX();
        m_drag_mouse_y = m_mwin->GetViewportMouseY();
        m_drag_win_x = m_actual.x;
        m_drag_win_y = m_actual.y;
        return 1;
    }
    return 0;
}

char MWinWindow::HandleMouseButtonDoubleClicked(char button) {
    if (!m_shown) return 0;
    MWinButton* b = GetActiveButton();
    return b ? b->HandleMouseButtonDoubleClicked(button) : 0;
}

// An active button's answer is final, even when it is 0, so the window scrolls by wheel only while
// no button is active.
char MWinWindow::HandleMouseWheel(int delta) {
    if (!m_shown) return 0;
    MWinButton* b = GetActiveButton();
    if (b) return b->HandleMouseWheel(delta);
    return ScrollHandleMouseWheel(delta);
}

char MWinWindow::HandleKeyUp(int key) {
    MWinButton* b = GetActiveButton();
    if (!b || b->GetMWin() != m_mwin || !m_mwin->IsOn()) return 0;
    return b->HandleKeyUp(key);
}

char MWinWindow::HandleKeyDownUChar(unsigned char c) {
    MWinButton* b = GetActiveButton();
    if (!b || b->GetMWin() != m_mwin || !m_mwin->IsOn()) return 0;
    return b->HandleKeyDownUChar(c);
}

// Clearing page_step matters as much as clearing the drag, since a later release would otherwise
// still page the window.
void MWinWindow::HandleMouseButtonPressCanceled() {
    MWinButton* b = GetActiveButton();
    if (b) b->HandleMouseButtonPressCanceled();
    for (MWinScrollRecord& r : m_scroll) {
        r.thumb_dragged = 0;
        r.page_step = 0;
    }
}

// Returns 1 on every path, so Tab is used up even when there is nowhere to go.
char MWinWindow::TabToNextButton(char backwards) {
    MWinButton* focused = GetActiveButton();
    MWinButton* b = focused ? focused : (backwards ? m_last : m_first);
    if (!b) return 1;
    MWinButton* found = nullptr;
    // The walk wraps around at the ends of the list, so without a limit it would never finish in a
    // window that has no tab stop.
    for (int step = 0; step < 1000; step++) {
        b = backwards ? b->GetPrev() : b->GetNext();
        if (!b) b = backwards ? m_last : m_first;
        if (b->IsATabStop()) {
            found = b;
            break;
        }
    }
    if (!found) {
        DebugErrorAlt(__PRETTY_FUNCTION__, backwards ? "Coult not get prev button" : "Coult not get next button");
        return 1;
    }
    if (focused && focused->TextEditIsTextBeingEdited()) focused->TextEditTurnOffEditing(0);
    const _Dimension* a = found->GetActualArea();
    // Focus follows the cursor, so it is moved by placing the cursor on the middle of the button
    // found.
    if (eng_main_window) eng_main_window->SetCursorPosRatioed(a->x + a->width / 2, a->y + a->height / 2);
    if (found->GetType() == MWIN_BUTTON_TEXT_EDIT) {
        found->TextEditTurnOnEditing(1);
    }
    return 1;
}

// Esc and Enter are tried first, then Tab, then the active button, and the window's key callback
// gets what is left.
char MWinWindow::HandleKeyDown(int key) {
    if (!m_shown || eng_key_down[ENG_KEY_COMMAND] >= 2) return 0;
    MWinButton* focused = GetActiveButton();
    char open_list = focused && focused->ListIsOpen();
    if (key == ENG_KEY_ESCAPE || key == ENG_KEY_RETURN) {
        MWinButton* candidates[2] = {key == ENG_KEY_ESCAPE ? m_escape : m_default,
                                     key == ENG_KEY_ESCAPE ? m_hide : nullptr};
        for (MWinButton* b : candidates) {
            // While text is being edited or a list is open, Esc and Enter fall through to the
            // active button. Esc otherwise presses m_escape, or the hide button if that one cannot
            // be used; Enter has only m_default.
            if (b && b->IsShown() && b->IsEnabled() && !m_mwin->IsTextBeingEdited() && !open_list) {
                eng_key_down[key] = 0;
                SendButtonCallCallbackMessage(b, 1);
                return 1;
            }
        }
    }
    if (key == ENG_KEY_TAB) return TabToNextButton(eng_key_down[ENG_KEY_SHIFT] >= 2 ? 1 : 0);
    if (focused && focused->HandleKeyDown(key)) return 1;
    return m_key_cb ? m_key_cb(key, this) : 0;
}

// Queues the click by collection, window and button ids instead of running the callback. A
// disabled button is refused silently; report decides only whether a hidden one is logged.
char MWinWindow::SendButtonCallCallbackMessage(MWinButton* button, char report) {
    if (!button || !OwnsButton(button) || !m_collection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid button");
        return 0;
    }
    if (!button->IsShown()) {
        if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "Button [%s] is not shown.", button->GetID());
        return 0;
    }
    if (!button->IsEnabled()) return 0;
    return m_mwin->AddMessageToQueue(m_collection->GetID(), m_id, button->GetID(), 0);
}

char MWinWindow::Tick() {
    char any = 0;
    if (IS_MOBILE() && m_scroller.IsOn() && m_scroller.Tick()) any = 1;
    char collection_id[MWIN_ID_SIZE], window_id[MWIN_ID_SIZE];
    MWinCopyID(collection_id, m_collection ? m_collection->GetID() : "");
    MWinCopyID(window_id, m_id);
    for (MWinButton* b = m_first; b;) {
        // The next button is read before the tick, because the tick may remove the current one. It
        // may also remove the window, and the lookup below then ends the walk.
        MWinButton* next = b->GetNext();
        if (b->IsEnabled() && b->Tick()) any = 1;
        if (!m_mwin->GetWindowFromIDs(collection_id, window_id, 0)) return any;
        b = next;
    }
    return any;
}
