// MWinButtonCallbacks.cpp: a control's callbacks and their dispatch, and the variables bound to it.
#include "MWinButton.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinScreens.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

// Holds at most one callback per control, in one of four shapes, and sends the control's events to
// it or to the window's controller. Each setter clears the earlier callback before it stores the
// new one, so a null argument leaves the control with none. CallCallback asks the controller first
// where the window uses one, and afterwards looks the control up again, because the called code
// may have destroyed it. The Register methods store a kind and a raw pointer to the caller's
// variable, which must outlive the binding; WriteBoundInt and ReadBoundInt use the kind to choose
// the width of the access.
char MWinButton::SetCallback(MWinButtonCB1 cb, int value1, int value2, char check_controller) {
    if (cb && check_controller && m_window && m_window->UsesController()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Use controller");
        return 0;
    }
    RemoveAllCallbacks();
    m_cb1 = cb;
    m_value1 = value1;
    m_value2 = value2;
    m_has_cb = cb ? 1 : 0;
    return 1;
}

char MWinButton::SetCallback(MWinButtonCB2 cb, int value1, int value2, void* context, char check_controller) {
    // The refusal comes before RemoveAllCallbacks, so a failed call leaves the earlier callback
    // working. A null cb skips the test, which means a callback can be removed even in a window
    // with a controller.
    if (cb && check_controller && m_window && m_window->UsesController()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Use controller");
        return 0;
    }
    RemoveAllCallbacks();
    m_cb2 = cb;
    m_value1 = value1;
    m_value2 = value2;
    m_cb_context = context;
    m_has_cb = cb ? 1 : 0;
    return 1;
}

char MWinButton::SetPlainCallback(MWinButtonCB3 cb) {
    if (cb && m_window && m_window->UsesController()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Use controller");
        return 0;
    }
    RemoveAllCallbacks();
    m_cb3 = cb;
    m_has_cb = cb ? 1 : 0;
    return 1;
}

char MWinButton::SetPlainCallback(MWinButtonCB4 cb, void* context) {
    // The window's hide and extra buttons may take this shape even where a controller is in use;
    // other controls are refused there.
    if (cb && m_window && m_window->UsesController() && m_window->GetHideButton() != this &&
        m_window->GetExtraButton() != this) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Use controller");
        return 0;
    }
    RemoveAllCallbacks();
    m_cb4 = cb;
    m_cb_context = context;
    m_has_cb = cb ? 1 : 0;
    return 1;
}

// Values and context go along with the pointers, so a callback set later in another shape starts
// from zeros and not from its predecessor's data.
void MWinButton::RemoveAllCallbacks() {
    m_cb1 = nullptr;
    m_cb2 = nullptr;
    m_cb3 = nullptr;
    m_cb4 = nullptr;
    m_cb_context = nullptr;
    m_value1 = m_value2 = 0;
    m_has_cb = 0;
}

// Answers 1 for every control of a window with a controller, even one with no callback of its own,
// because CallCallback hands the event to the controller.
char MWinButton::HasCallback() const {
    return ((m_window && m_window->UsesController()) || m_cb1 || m_cb2 || m_cb3 || m_cb4) ? 1 : 0;
}

void MWinButton::FillCallbackInfo(MWinButtonCallbackInfo* info) {
    // Zeroed first because callers fill in only the fields of their own kind, such as
    // checkbox_state or choice_item, and the rest must read as zero.
    memset(info, 0, sizeof(*info));
    MWinCopyID(info->button_id, m_id);
    MWinCopyID(info->window_id, m_window ? m_window->GetID() : "");
    info->button = this;
}

// Defined by the colour picker: its sliders' callback also reaches the picker after the controller.
void MWinColour_ScrollbarsCallback(MWin* mwin, MWinButtonCallbackInfo* info, int value1, int value2, void* context);

// Returns 1 only if something was called and the control survived it. A 0 means there was nothing
// to call or the control must not be touched any more. A null argument makes it build an info of
// its own.
char MWinButton::CallCallback(MWinButtonCallbackInfo* given) {
    char button_id[MWIN_ID_SIZE], window_id[MWIN_ID_SIZE], collection_id[MWIN_ID_SIZE];
    // The ids and m_mwin are copied to locals now, since they are needed after the callback, when
    // the members may no longer exist.
    MWinCopyID(button_id, m_id);
    MWinCopyID(window_id, m_window ? m_window->GetID() : "");
    MWinCopyID(collection_id, (m_window && m_window->GetCollection()) ? m_window->GetCollection()->GetID() : "");
    MWin* mwin = m_mwin;
    MWinButtonCallbackInfo local;
    MWinButtonCallbackInfo* info = given;
    if (!info) {
        FillCallbackInfo(&local);
        info = &local;
    }
    // After a callback the button may be gone: it is found again by its ids before it is touched.
    auto still_here = [&]() {
        // The order matters: the lookup by ids has to return this pointer before IsAlive reads the
        // object.
        return eng_main_program && eng_main_window && mwin->IsOn() &&
               mwin->GetButtonFromIDs(collection_id, window_id, button_id, 0) == this && IsAlive();
    };
    char click = 0;
    char colour_slider = m_cb2 == MWinColour_ScrollbarsCallback;
    if (m_window && m_window->UsesController()) {
        char r = m_window->GetController(0)->ButtonsCallback(this, info);
        if (!eng_main_program || !eng_main_window) return 0;
        if (!colour_slider && !still_here()) return 0;
        if (!IsAlive()) return 0;
        // A controller that answers 0 suppresses the click sound, but the redraw and the result of
        // 1 stay the same.
        click = r ? 1 : 0;
        // With a controller the control's own callback is skipped, except for the colour picker's
        // sliders, which go on to the m_cb2 branch below.
        if (!colour_slider) goto after;
    }
    if (m_cb1) {
        m_cb1(mwin, info, m_value1, m_value2);
    } else if (m_cb3) {
        m_cb3();
    } else if (m_cb4) {
        m_cb4(m_cb_context);
    } else if (m_cb2) {
        m_cb2(mwin, info, m_value1, m_value2, m_cb_context);
    } else {
        return 0;
    }
    if (!still_here()) return 0;
    click = 1;
after:
    if (click && m_type == MWIN_BUTTON_PUSH) mwin->PlaySound(MWIN_SOUND_CLICK);
    mwin->RenderNeeded();
    return 1;
}

// The key counts as used whatever CallCallback answers, so it is not offered to the key callback
// afterwards.
char MWinButton::PushButtonHandleKeyDown(int key) {
    if (key != ENG_KEY_RETURN && key != ' ') return 0;
    MWinButtonCallbackInfo info;
    FillCallbackInfo(&info);
    CallCallback(&info);
    return 1;
}

char MWinButton::BindVariable(MWinBoundKind kind, void* p, void* p2, int int_mult, float float_mult,
                              char check_mult) {
    // Unbinding is handled ahead of the multiplier test, so a null pointer succeeds even with a
    // multiplier of 0.
    if (!p) {
        memset(&m_bound, 0, sizeof(m_bound));
        return 1;
    }
    // Only the integer kinds ask for this test. A refusal keeps the former binding.
    if (check_mult && int_mult == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "ID: %s - 0 val passed as mult", m_id);
        return 0;
    }
    m_bound.kind = kind;
    m_bound.p = p;
    m_bound.p2 = p2;
    m_bound.int_mult = int_mult;
    m_bound.float_mult = float_mult;
    return 1;
}

char MWinButton::RegisterCharVariable(char* var) {
    return BindVariable(MWIN_BOUND_CHAR, var, nullptr, 1, 1, 0);
}

char MWinButton::RegisterUnsignedCharVariable(unsigned char* var) {
    return BindVariable(MWIN_BOUND_UCHAR, var, nullptr, 1, 1, 0);
}

char MWinButton::RegisterIntVariable(int* var, int mult) {
    return BindVariable(MWIN_BOUND_INT, var, nullptr, mult, (float)mult, 1);
}

char MWinButton::RegisterInt16Variable(EngInt16* var, EngInt16 mult) {
    return BindVariable(MWIN_BOUND_INT16, var, nullptr, mult, (float)mult, 1);
}

char MWinButton::RegisterUInt16Variable(EngUInt16* var, EngUInt16 mult) {
    return BindVariable(MWIN_BOUND_UINT16, var, nullptr, mult, (float)mult, 1);
}

char MWinButton::RegisterLongVariable(EngInt32* var, EngInt32 mult) {
    return BindVariable(MWIN_BOUND_INT32, var, nullptr, mult, (float)mult, 1);
}

char MWinButton::RegisterUnsignedLongVariable(EngUInt32* var, EngUInt32 mult) {
    return BindVariable(MWIN_BOUND_UINT32, var, nullptr, (int)mult, (float)mult, 1);
}

char MWinButton::RegisterFloatVariable(float* var, float mult) {
    return BindVariable(MWIN_BOUND_FLOAT, var, nullptr, 1, mult, 0);
}

char MWinButton::RegisterTwoFloatVariables(float* low, float* high, float mult) {
    if (!low || !high) {
        memset(&m_bound, 0, sizeof(m_bound));
        // At least one pointer is null here, so they are equal only if both are: that is a plain
        // unbind and succeeds. One null alone also unbinds but reports failure.
        return low == high ? 1 : 0;
    }
    if (!BindVariable(MWIN_BOUND_TWO_FLOATS, low, high, 1, mult, 0)) return 0;
    RangeUpdateFromRegisteredVariables(0);
    return 1;
}

char MWinButton::RegisterColourRGBVariable(_ColourRGB* var) {
    return BindVariable(MWIN_BOUND_COLOUR, var, nullptr, 1, 1.0f, 0);
}

// Stores the value as it is, without the multiplier, cut to the width of the variable: 300 ends up
// as 44 in an unsigned char. The 32-bit, float and colour kinds are not handled and give 0.
char MWinButton::WriteBoundInt(int value) {
    switch (m_bound.kind) {
        case MWIN_BOUND_CHAR:
            *(char*)m_bound.p = (char)value;
            return 1;
        case MWIN_BOUND_UCHAR:
            *(unsigned char*)m_bound.p = (unsigned char)value;
            return 1;
        case MWIN_BOUND_INT:
            *(int*)m_bound.p = value;
            return 1;
        case MWIN_BOUND_INT16:
            *(EngInt16*)m_bound.p = (EngInt16)value;
            return 1;
        case MWIN_BOUND_UINT16:
            *(EngUInt16*)m_bound.p = (EngUInt16)value;
            return 1;
        default:
            return 0;
    }
}

// When it returns 0 the output is left unset, so the result has to be tested before the value is
// used.
char MWinButton::ReadBoundInt(int* value) const {
    switch (m_bound.kind) {
        case MWIN_BOUND_CHAR:
            *value = *(char*)m_bound.p;
            return 1;
        case MWIN_BOUND_UCHAR:
            *value = *(unsigned char*)m_bound.p;
            return 1;
        case MWIN_BOUND_INT:
            *value = *(int*)m_bound.p;
            return 1;
        case MWIN_BOUND_INT16:
            *value = *(EngInt16*)m_bound.p;
            return 1;
        case MWIN_BOUND_UINT16:
            *value = *(EngUInt16*)m_bound.p;
            return 1;
        default:
            return 0;
    }
}
