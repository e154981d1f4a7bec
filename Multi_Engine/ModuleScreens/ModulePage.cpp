// ModulePage.cpp: the table-laid page: its collection, its controls in any window and the shared bindings.
#include "ModulePage.h"

#include "EngDebug.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScrollbar.h"
#include "MWinWindow.h"

// Builds a page from a control table it does not own, and gives derived pages helpers that find
// controls by id and bind them to variables. CreateCollection puts the controls in the page's own
// window, ReplaceControlsAfter in another screen's; both go through
// AddMainWinWindowButtonsToWindowNormal, which records the window that Button searches. Bindings
// therefore have an effect only after that step and until RemoveVars forgets the window. A free
// function turns a preview frame into a pixel viewport.
ModulePageCC::ModulePageCC(MWinScreens* screens, const char* collection_id, const UserScreensControl* controls,
                           int count)
    : MWinCollectionController(screens), m_mwin(screens ? screens->GetMWin() : nullptr), m_window(nullptr),
      m_collection_id(collection_id), m_controls(controls), m_count(count) {}

char ModulePageCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    MWinWindow* window = UserScreensAddMainWin(mwin, m_collection_id, this, __PRETTY_FUNCTION__);
    if (!window) return 0;
    // Failing to add controls is only logged: the window exists, so the collection still counts as
    // created.
    if (!AddMainWinWindowButtonsToWindowNormal(window)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window <%s>", m_collection_id);
    }
    return 1;
}

void ModulePageCC::RemoveVars() {
    m_window = nullptr;
}

char ModulePageCC::AddMainWinWindowButtonsToWindowNormal(MWinWindow* window) {
    m_window = window;
    return UserScreensAddControls(window, m_controls, m_count, 0);
}

char ModulePageCC::ReplaceControlsAfter(MWinWindow* window, const char* anchor_id) {
    MWinButton* anchor = window ? window->GetButtonFromID(anchor_id, 0) : nullptr;
    // Returns before anything is removed, so a window without the anchor keeps its controls.
    if (!anchor) return 0;
    // Removes from the end back to the anchor, which stays along with everything before it. The
    // break matters: if a removal fails, the last button never changes and the loop would not end.
    while (window->GetLastButton() && window->GetLastButton() != anchor) {
        if (!window->RemoveButton(window->GetLastButton())) break;
    }
    if (!AddMainWinWindowButtonsToWindowNormal(window)) return 0;
    // Comes after the controls are added, because the page's bindings look them up by id.
    StartingCB(nullptr);
    return 1;
}

MWinButton* ModulePageCC::Button(const char* id) const {
    return m_window ? m_window->GetButtonFromID(id, 0) : nullptr;
}

void ModulePageCC::BindChoice(const char* id, void* byte, const char* token, int count, const char* const* items) {
    UserScreensBindChoice(Button(id), byte, token, count, items);
}

void ModulePageCC::BindFloatBar(const char* id, float* value, float min, float max, float jump, float step,
                                char call) {
    MWinButton* b = Button(id);
    // The type test guards the cast below; a missing control or one of another type is left
    // unbound.
    if (!b || b->GetType() != MWIN_BUTTON_HORZ_SCROLLBAR) return;
    MWinScrollbar* bar = static_cast<MWinScrollbar*>(b);
    bar->SetValuesFloat(min, max, jump, step);
    bar->RegisterFloatVariable(value, 1.0f, call);
}

void ModulePageCC::EnableIf(const char* id, char on) {
    if (MWinButton* b = Button(id)) b->Enable(on ? 1 : 0);
}

void ModulePageFrameViewport(MWinButton* frame, EngDeviceViewport* viewport) {
    if (!frame || !viewport) return;
    const _Dimension* a = frame->GetActualArea();
    const int w = eng_main_window_width, h = eng_main_window_height;
    if (w <= 0 || h <= 0) return;
    // Scales from the 640 by 480 virtual screen to window pixels. In a window 1280 wide, a frame
    // at x 330 with width 291 gives 334 * 1280 / 640 = 668 and 283 * 1280 / 640 = 566. The cast
    // comes first, so fractions of a virtual unit are dropped before scaling.
    viewport->x = (int)(a->x + 4) * w / 640;
    viewport->y = (int)(a->y + 4) * h / 480;
    viewport->width = (int)(a->width - 8) * w / 640;
    viewport->height = (int)(a->height - 8) * h / 480;
    viewport->min_z = 0;
    viewport->max_z = 1;
    if (eng_main_device && !eng_main_device->IsViewportFullScreen()) {
        const EngDeviceViewport* vp = eng_main_device->GetCurrentViewport();
        // Maps the window pixels into a smaller device viewport: x 668 of 1280, in a viewport at
        // 100 with width 640, becomes 100 + 334 = 434.
        viewport->x = vp->x + viewport->x * vp->width / w;
        viewport->y = vp->y + viewport->y * vp->height / h;
        viewport->width = viewport->width * vp->width / w;
        viewport->height = viewport->height * vp->height / h;
    }
}
