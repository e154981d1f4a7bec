// KeyInputMWin.cpp: the phones' and tablets' full-screen text entry: its window per layout, the key rows of each
// entry kind, the key and Done callbacks, and drawing it alone over the screen.
#include "KeyInputMWin.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

namespace {

// Puts a full-screen keyboard into the popup collection and edits the caller's buffer as keys are
// pressed. PopupGetText_Mobile creates the controller, whose AddWindow lays out the text line and
// the keys for the entry type and screen layout. Each key button carries a code that reaches
// PopupGetTextKey_Mobile, which filters it, changes the buffer and updates the text button. Done
// drops the controller and answers the popup with 1, the text being in the buffer already. The
// members of MWin hold this state, so one text entry can be open at a time.
const int kShiftCode = 254;
// Both codes lie above the ASCII characters in the key rows, so they cannot clash with a typed
// key.
const int kDeleteCode = 255;

// x, y, w, h of the buttons by layout (phone portrait, phone landscape, tablet portrait, tablet landscape).
struct Area {
    float x, y, w, h;
};
struct LayoutAreas {
    Area title, keys_back, done, shift, del;
};
// Indexed by the screen layout number minus 1. Title gives the place of the first text row; the
// message and the text line reuse its x, width and height further down.
const LayoutAreas kAreas[4] = {
    {{40, 10, 560, 40}, {40, 140, 560, 280}, {220, 430, 200, 40}, {50, 430, 100, 40}, {490, 430, 100, 40}},
    {{10, 10, 620, 40}, {10, 140, 620, 250}, {220, 400, 200, 50}, {20, 400, 100, 50}, {520, 400, 100, 50}},
    {{40, 10, 560, 40}, {40, 140, 560, 285}, {220, 435, 200, 35}, {50, 435, 100, 35}, {490, 435, 100, 35}},
    {{10, 10, 620, 40}, {10, 140, 620, 290}, {220, 435, 200, 35}, {20, 435, 100, 35}, {520, 435, 100, 35}},
};

// Each string is one row of keys, one character per key, and the null ends the list. The four
// spaces become a single wide key but still count as four when the row is measured, which keeps
// this row at ten like the others.
const char* const kTextRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL!", ",ZXCVBNM.?", "-+'    &$%", nullptr};
const char* const kEmailRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL@", "_ZXCVBNM,.", "!#$%&'+-=^", nullptr};
const char* const kNumberRows[] = {"123", "456", "789", ".0-", nullptr};
// The same as the number rows but without the minus sign, so its last row has two keys and is
// centred.
const char* const kAddressRows[] = {"123", "456", "789", ".0", nullptr};

void KeyCallback(MWin* mwin, MWinButtonCallbackInfo*, int code, int) {
    mwin->PopupGetTextKey_Mobile(code);
}

void DoneCallback(MWin* mwin, MWinButtonCallbackInfo*, int, int) {
    mwin->PopupGetTextDone_Mobile();
}

// Accepts null, so the result of AddButton can be passed in directly, without a test at each call.
void StyleKey(MWinButton* b) {
    if (!b) return;
    b->SetFont("Main");
    b->SetTextColour(1, 1, 1, 0.7f);
    b->SetTextScale(1, 1.1f);
    b->SetTextAlign(MWIN_ALIGN_CENTRE);
}

}  // namespace

KeyInputCollectionController::KeyInputCollectionController(MWinScreens* screens)
    : MWinCollectionController(screens), m_window(nullptr), m_text(nullptr) {}

// Has nothing to create: the window goes into the popup's collection through AddWindow.
char KeyInputCollectionController::CreateCollection(MWin*) {
    return 1;
}

void KeyInputCollectionController::RemoveVars() {
    m_window = nullptr;
    m_text = nullptr;
}

// Builds the whole keyboard window and returns it, or null if the window itself cannot be added. A
// single button that fails is skipped.
MWinWindow* KeyInputCollectionController::AddWindow(MWin* mwin, MWinCollection* collection,
                                                    MWinButtonTextEditType type, const char* title,
                                                    const char* message, const char* text) {
    int index = (int)mwin->GetScreenLayout() - 1;
    // An unexpected layout number falls back to phone portrait instead of reading outside kAreas.
    if (index < 0 || index > 3) index = 0;
    const LayoutAreas& a = kAreas[index];
    MWinWindowCreateInfo info;
    memset(&info, 0, sizeof(info));
    info.w = MWIN_VIRTUAL_WIDTH;
    info.h = MWIN_VIRTUAL_HEIGHT;
    MWinCopyID(info.title_texbut_id, mwt_none_id);
    MWinCopyID(info.back_texbut_id, mwt_none_id);
    m_window = collection->AddWindow("MainWin", &info);
    if (!m_window) return nullptr;
    MWinWindow* w = m_window;
    // Added before the other controls and as large as the screen, as the background behind them.
    StyleKey(w->AddButton("Bg", MWIN_BUTTON_PUSH, "Back1", nullptr, 0, 0, MWIN_VIRTUAL_WIDTH, MWIN_VIRTUAL_HEIGHT));
    // The title, message and text rows move up when the title or the message is missing.
    float row = a.title.y;
    // Equal to the title height in all four layouts. With title and message present the rows start
    // at 10, 50 and 90, and the text ends at 130, just above the keys at 140.
    float step = 40;
    if (title && title[0]) {
        StyleKey(w->AddButton("Title", MWIN_BUTTON_PUSH, mwt_none_id, title, a.title.x, row, a.title.w, a.title.h));
        row += step;
    }
    if (message && message[0]) {
        StyleKey(w->AddButton("Message", MWIN_BUTTON_PUSH, mwt_none_id, message, a.title.x, row, a.title.w,
                              a.title.h));
        row += step;
    }
    m_text = w->AddButton("Text", MWIN_BUTTON_PUSH, mwt_default_id, text, a.title.x, row, a.title.w, a.title.h);
    StyleKey(m_text);
    // The line only shows the text; typing goes through the key buttons.
    if (m_text) m_text->Disable();
    StyleKey(w->AddButton("KeysBack", MWIN_BUTTON_STATIC, mwt_default_id, nullptr, a.keys_back.x, a.keys_back.y,
                          a.keys_back.w, a.keys_back.h));
    StyleKey(w->AddButton("Done", MWIN_BUTTON_PUSH, mwt_default_id, "Done", a.done.x, a.done.y, a.done.w, a.done.h,
                          DoneCallback, 0, 0));
    MWinButton* shift = w->AddButton("Shift", MWIN_BUTTON_PUSH, mwt_default_id, "Shift", a.shift.x, a.shift.y,
                                     a.shift.w, a.shift.h, KeyCallback, kShiftCode, 0);
    StyleKey(shift);
    StyleKey(w->AddButton("Del", MWIN_BUTTON_PUSH, mwt_default_id, "Delete", a.del.x, a.del.y, a.del.w, a.del.h,
                          KeyCallback, kDeleteCode, 0));
    const char* const* rows = type == MWIN_TEXT_EDIT_EMAIL    ? kEmailRows
                              : type == MWIN_TEXT_EDIT_NUMBER ? kNumberRows
                              : type == MWIN_TEXT_EDIT_IP_ADDRESS ? kAddressRows
                                                                  : kTextRows;
    if (type == MWIN_TEXT_EDIT_NUMBER || type == MWIN_TEXT_EDIT_IP_ADDRESS) {
        // Digits have no upper case, so Shift has no use in these two types.
        if (shift) shift->Hide();
    }
    int num_rows = 0, widest = 0;
    while (rows[num_rows]) {
        int n = (int)strlen(rows[num_rows]);
        if (n > widest) widest = n;
        num_rows++;
    }
    // Key size comes from the longest row and the number of rows. In phone portrait the text rows
    // give 560 / 10 = 56 by 280 / 5 = 56, and the number rows 560 / 3, about 187, by 70.
    float kw = a.keys_back.w / (float)widest, kh = a.keys_back.h / (float)num_rows;
    for (int r = 0; r < num_rows; r++) {
        const char* keys = rows[r];
        int n = (int)strlen(keys);
        // Centres a row shorter than the widest. The address row ".0" in phone portrait starts at
        // 40 + (560 - 373.3) / 2, about 133, while full rows start at 40.
        float x = a.keys_back.x + (a.keys_back.w - (float)n * kw) / 2;
        float y = a.keys_back.y + (float)r * kh;
        for (int i = 0; i < n; i++) {
            char id[MWIN_ID_SIZE] = "KEY_X";
            char label[8] = "X";
            float width = kw;
            if (keys[i] == ' ') {
                // A run of four spaces is one space key four keys wide.
                int run = 0;
                while (i + run < n && keys[i + run] == ' ') run++;
                MWinCopyID(id, "KEY_Space");
                MWinCopyID(label, "Space");
                width = kw * (float)run;
                // Each key is inset by 2 on every side, which leaves a gap of 4 between
                // neighbours. Four 56-wide places make a space key of 224 - 4 = 220.
                StyleKey(w->AddButton(id, MWIN_BUTTON_PUSH, mwt_default_id, label, x + 2, y + 2, width - 4, kh - 4,
                                      KeyCallback, ' ', 0));
                x += width;
                // The loop's own increment adds the last step: with the run starting at 3, i
                // becomes 6 here and then 7, the key after the spaces.
                i += run - 1;
                continue;
            }
            // Replaces the X of "KEY_X", so the key Q gets the id "KEY_Q" and each key in the
            // window has its own id.
            id[4] = keys[i];
            label[0] = keys[i];
            StyleKey(w->AddButton(id, MWIN_BUTTON_PUSH, mwt_default_id, label, x + 2, y + 2, width - 4, kh - 4,
                                  KeyCallback, (unsigned char)keys[i], 0));
            x += width;
        }
    }
    return w;
}

// The settings apply to the next text entry only; PopupGetText_Mobile resets them once it has used
// them, so call this before each popup that needs them.
void MWin::PopupGetTextSetType_Mobile(MWinButtonTextEditType type, char hide, char first_caps) {
    m_key_input_type = type;
    m_key_input_hide = hide;
    m_key_input_caps = first_caps;
}

// Returns 0 without opening anything when the device is not mobile, the screens are missing, the
// buffer is unusable or the window cannot be built. The buffer stays the caller's and is edited in
// place, so it must live until the popup is answered.
char MWin::PopupGetText_Mobile(const char* title, const char* message, char* buffer, int size, MWinPopupCallback cb,
                               void* context) {
    if (!IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not mobile.");
        return 0;
    }
    if (!m_screens) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No screens");
        return 0;
    }
    if (!buffer || size < 1) return 0;
    if (!PopupCreateCollection()) return 0;
    if (m_key_input_cc) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Controller already created");
        delete m_key_input_cc;
    }
    m_key_input_cc = new (std::nothrow) KeyInputCollectionController(m_screens);
    // Forces a terminator, so the strlen calls on the buffer stay inside its size.
    buffer[size - 1] = 0;
    if (!m_key_input_cc || !m_key_input_cc->AddWindow(this, m_popup_collection, m_key_input_type, title, message,
                                                      buffer)) {
        // The controller is deleted and the popup collection closed again, so a failed start
        // leaves no half-open popup.
        delete m_key_input_cc;
        m_key_input_cc = nullptr;
        PopupCloseCollection();
        return 0;
    }
    m_popup_window = m_key_input_cc->GetWindow();
    m_key_input_var = buffer;
    m_key_input_size = size;
    // The first letter is a capital if the caller asked for it or if the text starts empty.
    m_key_input_shift = m_key_input_caps || buffer[0] == 0;
    m_desktop->SetDarken(0);
    // The type in use is kept apart from the type for the next popup, which goes back to plain
    // text here.
    m_key_input_type_used = m_key_input_type;
    m_key_input_type = MWIN_TEXT_EDIT_TEXT;
    m_key_input_hide = 0;
    m_key_input_caps = 0;
    return PopupCompleteSetup(cb, context);
}

// Handles Shift, Delete and character keys, then redraws and plays the key sound even when the
// character was refused. Without an open text entry it does nothing.
void MWin::PopupGetTextKey_Mobile(int code) {
    if (!m_key_input_var || !m_key_input_cc) return;
    char* t = m_key_input_var;
    int len = (int)strlen(t);
    if (code == kShiftCode) {
        m_key_input_shift = (char)!m_key_input_shift;
    } else if (code == kDeleteCode) {
        if (len > 0) t[--len] = 0;
        // Shift comes back on when the text is empty or ends in a dot: deleting the b of "a.b"
        // leaves "a.", so the next letter is a capital.
        if (len == 0 || t[len - 1] == '.') m_key_input_shift = 1;
    } else if (len < m_key_input_size - 1) {
        // Reached only while there is room for one more character and the terminator. With a size
        // of 5, the fourth character goes in at len 3 and a fifth is dropped.
        char c = (char)code;
        char ok = 1;
        if (m_key_input_type_used == MWIN_TEXT_EDIT_NUMBER) {
            // Keeps the text in the form of a number: digits anywhere, a minus only at the start
            // and one dot at most, as in "-1.5".
            ok = (c >= '0' && c <= '9') || (c == '-' && len == 0) || (c == '.' && !strchr(t, '.'));
        } else if (m_key_input_type_used == MWIN_TEXT_EDIT_IP_ADDRESS) {
            if (c == '.') {
                // A dot needs a digit before it, so neither ".1" nor "1..2" can be typed.
                ok = len > 0 && t[len - 1] != '.';
            } else {
                int run = 0;
                // Counts the digits since the last dot. After "192.168" the run is 3, so another
                // digit is refused and only a dot is accepted.
                for (int i = len - 1; i >= 0 && t[i] != '.'; i--) run++;
                ok = c >= '0' && c <= '9' && run < 3;
            }
        } else if (m_key_input_type_used == MWIN_TEXT_EDIT_TEXT) {
            if (c >= 'A' && c <= 'Z') {
                // Key codes are capitals, so the lower-case letter is made here. Shift lasts for
                // one letter and comes back after a dot or a space.
                if (!m_key_input_shift) c = (char)(c - 'A' + 'a');
                m_key_input_shift = 0;
            } else if (c == '.' || c == ' ') {
                m_key_input_shift = 1;
            }
        }
        if (ok) {
            t[len] = c;
            t[len + 1] = 0;
        }
    }
    MWinButton* text = m_key_input_cc->GetTextButton();
    if (text) text->SetText(t);
    PlaySound(MWIN_SOUND_KEY);
    RenderNeeded();
}

// The controller and buffer pointer are cleared before PopupAnswer, so an answer that opens
// another text entry finds no old controller in the way.
void MWin::PopupGetTextDone_Mobile() {
    delete m_key_input_cc;
    m_key_input_cc = nullptr;
    m_key_input_var = nullptr;
    PopupAnswer(1);
}

// Returns 1 when the text entry takes over the drawing and 0 when there is none or it is broken.
// An entry without its window, collection or text button closes the popup.
char MWin::PopupRenderFullScreenTextEntryMobile() {
    if (!m_key_input_cc || !EngLayoutsIsMobile(m_layout)) return 0;
    if (!m_key_input_cc->GetWindow() || !m_popup_collection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error (2)");
        PopupTurnOff();
        return 0;
    }
    if (!m_key_input_cc->GetTextButton()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error (3)");
        PopupTurnOff();
        return 0;
    }
    // Without a device there is nothing to draw on, but the entry still counts as the one on
    // screen.
    if (!eng_main_device) return 1;
    char began = 0, prepared_2d = 0, depth_was_on = 0;
    PrepareRender(&began, &prepared_2d, &depth_was_on);
    {
        // The inner block ends this object's life before FinishRender is called.
        MWinKeepBlending kept;
        eng_main_device->EnableBlendingType(0);
        m_popup_collection->Render();
    }
    FinishRender(began, prepared_2d, depth_was_on);
    return 1;
}
