// SystemControl.cpp: the system screen: the display's modes offered in four lists, the change queued on the main
// window, and the display settings saved as the window then stands.
#include "SystemControl.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngResModes.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "ModulesScreens.h"
#include "Resolution.h"

namespace {

// Lets the player pick windowed or full screen, a mode, a refresh rate and anti-aliasing, and
// queues the result on the main window. StartingCB creates the mode table and notes the settings
// the page opened with. Each selection then passes through ButtonsCallback to UpdateButtons, which
// works out m_offered, refills the two lists that depend on it and compares everything with the
// noted start to enable Change. ChangeCB turns the selections into a request and closes the page
// through DoneCB, which frees the mode table. ResChangeDoneCB starts the page afresh if it is
// still showing.
#define LABEL(id, text, token, y)                                                                          \
    MODULE_PAGE_CONTROL(id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", text, token, 157.82f, y, 106.78f, 24, 1, \
                        1.1f, MWIN_ALIGN_RIGHT)
// Starts 3 units right of the labels, which end at 157.82 + 106.78 = 264.6. The texts are
// placeholders, replaced once StartingCB has run.
#define FIELD(id, type, text, y, w) \
    MODULE_PAGE_CONTROL(id, type, "MWIN_TEXBUT_DEFAULT", text, nullptr, 267.6f, y, w, 24, 1, 1.1f, MWIN_ALIGN_CENTRE)

// The ids tie the code together: Button, ChoiceSel, ListPos and ButtonsCallback find controls by
// these strings, so a renamed id must be changed there too.
const UserScreensControl kControls[] = {
    MODULE_PAGE_CONTROL("Title", MWIN_BUTTON_PUSH, "Back1", "SYSTEM SETTINGS", "System_Title", 147.09f, 93.8f,
                        344.89f, 36, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, 147.55f, 130, 344.89f, 220, 1, 1.1f,
                        MWIN_ALIGN_CENTRE),
    LABEL("ModeText", "Display Mode", "Startup_DisplayMode", 148),
    FIELD("Mode", MWIN_BUTTON_CHOICE, " ", 148, 198.57f),
    FIELD("Res", MWIN_BUTTON_LIST, "Row 1", 184.33f, 198.57f),
    LABEL("FreqText", "Frequency", "Startup_Frequency", 220.67f),
    FIELD("Freq", MWIN_BUTTON_LIST, "Row 1", 220.67f, 85.07f),
    LABEL("AaText", "Antialiasing", "Startup_Antialiasing", 257),
    FIELD("Aa", MWIN_BUTTON_LIST, "Row 1", 257, 160),
    MODULE_PAGE_CONTROL("AaInfo", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "?", nullptr, 436.72f, 257, 29.46f, 24, 1,
                        1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("Change", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Change", "System_Change", 268.9f,
                        310.27f, 102.19f, 23.6f, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 257.93f,
                        349.86f, 112, 30, 1, 1.1f, MWIN_ALIGN_CENTRE),
};

// The inverse of AaPosition, indexed by the position in the Aa list: position 2 asks for 4
// samples. The list's entries must keep this order.
const int kAaSamples[4] = {0, 2, 4, 8};

// A sample count without an entry, 0 included, goes to position 0.
int AaPosition(int samples) {
    switch (samples) {
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

SystemCC::SystemCC(MWinScreens* screens, ModulesScreens* set)
    : ModulePageCC(screens, "System", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))), m_set(set),
      m_modes(nullptr), m_changed(0), m_start_windowed(1), m_start_res(0), m_start_freq(0), m_start_aa(0), m_freq(0),
      m_aa(0), m_offered(nullptr) {
    m_freq_text[0] = 0;
}

// DoneCB normally frees the modes and clears the pointer; this covers a page destroyed without it.
SystemCC::~SystemCC() {
    delete m_modes;
}

// Gives -1 for a missing control, which the callers' test for 1 (windowed) reads as full screen.
int SystemCC::ChoiceSel(const char* id) const {
    MWinButton* b = Button(id);
    return b ? b->ChoiceGetSel() : -1;
}

int SystemCC::ListPos(const char* id) {
    MWinButton* b = Button(id);
    return b && b->GetType() == MWIN_BUTTON_LIST ? b->ListGetPos() : -1;
}

// Item 1 must stay the windowed one: UpdateButtons, OfferedMode and ChangeCB all test the
// selection against 1.
const char* SystemCC::ModeText(int item, MWinButton*, void*) {
    if (item == 0) return EngLanguagesGetStringIfExists("Startup_Fullscreen", "Full Screen");
    if (item == 1) return EngLanguagesGetStringIfExists("Startup_Windowed", "Windowed");
    return "";
}

const char* SystemCC::ResText(int item, MWinButton*, void* context) {
    SystemCC* self = static_cast<SystemCC*>(context);
    return self && self->m_modes ? self->m_modes->GetFullScreenResModeEntryAsString(item) : "";
}

const char* SystemCC::FreqText(int item, MWinButton*, void* context) {
    SystemCC* self = static_cast<SystemCC*>(context);
    if (!self || !self->m_modes || !self->m_offered || item < 0 || item >= self->m_offered->num_refresh_rates) {
        return "";
    }
    // The page has one buffer for all rates, so a text holds only until the next call. Its 16
    // bytes take up to nine digits plus " Hertz" and the terminator.
    snprintf(self->m_freq_text, sizeof(self->m_freq_text), "%d Hertz", self->m_offered->refresh_rates[item]);
    return self->m_freq_text;
}

const char* SystemCC::AaText(int item, MWinButton*, void* context) {
    SystemCC* self = static_cast<SystemCC*>(context);
    if (!self || !self->m_modes || !self->m_offered) return "";
    return self->m_modes->GetAAEntryForModeAsString(self->m_offered, item);
}

// The mode whose refresh rates and anti-aliasing are on offer. The pointer is not the caller's to
// free, and m_offered is cleared whenever DoneCB deletes m_modes.
const _EngResMode* SystemCC::OfferedMode() {
    if (!m_modes) return nullptr;
    if (ChoiceSel("Mode") == 1) return m_modes->GetWindowedMode();
    return m_modes->GetMode(ListPos("Res"));
}

// Also run by ResChangeDoneCB after a change, so it must work both with and without an existing
// mode table.
void SystemCC::StartingCB(void*) {
    if (!m_window) return;
    if (!m_modes) {
        m_modes = new (std::nothrow) EngResModes();
    }
    // Without usable modes the pointer is left null, which makes UpdateButtons and ChangeCB stop
    // early.
    if (!m_modes || !m_modes->IsSetup() || m_modes->GetNumModes() <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes.");
        delete m_modes;
        m_modes = nullptr;
        return;
    }
    ResolutionUpdateSettingsFromCurrent();
    ResolutionSaveSettings();
    m_start_windowed = eng_main_window_windowed ? 1 : 0;
    if (MWinButton* mode = Button("Mode")) {
        mode->ChoiceSetStringsCallback(2, ModeText, this);
        mode->ChoiceSetSel(m_start_windowed, 0);
    }
    // In a window the list starts at the stored full-screen size, otherwise at the mode in use. A
    // result outside the list, such as -1, becomes the first mode.
    int res = m_start_windowed ? m_modes->GetFullscreenModeNumberFromSettings(resolution.full_width,
                                                                               resolution.full_height,
                                                                               resolution.full_depth)
                               : m_modes->GetFullScreenModeNumberForCurrentFullscreenMode();
    if (res < 0 || res >= m_modes->GetNumModes()) res = 0;
    m_start_res = res;
    if (MWinButton* list = Button("Res")) {
        list->ListSetStringsCallback(m_modes->GetNumModes(), ResText, this);
        list->ListSetPos(res, 0);
    }
    m_changed = 0;
    // Set ahead of UpdateButtons because the search below needs this mode's rates.
    m_offered = m_start_windowed ? m_modes->GetWindowedMode() : m_modes->GetMode(res);
    m_start_freq = 0;
    // With rates 60, 75 and 144 and the window at 75, the start position is 1. No match leaves 0.
    for (int i = 0; m_offered && i < m_offered->num_refresh_rates; i++) {
        if (m_offered->refresh_rates[i] == eng_main_window_frequency) m_start_freq = i;
    }
    m_freq = m_start_freq;
    m_start_aa = AaPosition(m_start_windowed ? resolution.window_aa : resolution.full_aa);
    m_aa = m_start_aa;
    // Must follow the start values, since it compares the selections with them.
    UpdateButtons();
    const ModuleScreensLink* link = m_set->GetLink();
    if (link->move_buttons) link->move_buttons(link->game, Button("Bg"), Button("Title"), Button("Done"));
}

void SystemCC::UpdateButtons() {
    if (!m_modes) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes.");
        return;
    }
    const char windowed = ChoiceSel("Mode") == 1;
    // Assigned afresh here; the tests further down can only raise it to 1, so their order does not
    // matter but this line must come first.
    m_changed = windowed != m_start_windowed;
    EnableIf("Res", !windowed);
    // The list of full-screen modes, greyed out while a window is chosen, shows the window's own size then: the
    // mode the display is in, not a full screen that is not chosen.
    if (MWinButton* res = Button("Res")) {
        if (windowed) {
            snprintf(m_res_text, sizeof(m_res_text), "%d x %d x %d", resolution.window_width, resolution.window_height,
                     resolution.window_depth);
            res->SetText(m_res_text);
        } else if (ListPos("Res") >= 0) {
            // Setting the list to its own position brings back the mode's entry in place of the
            // window size written above.
            res->ListSetPos(ListPos("Res"), 0);
        }
    }
    // Tested only while the display is full screen: from a window, going to full screen already
    // counts as a change, and the list's position alone does not.
    if (!eng_main_window_windowed && ListPos("Res") != m_start_res) m_changed = 1;
    // Must precede both FillList calls, as FreqText and AaText read m_offered.
    m_offered = OfferedMode();
    FillList("Freq", m_offered ? m_offered->num_refresh_rates : 0, FreqText, &m_freq);
    if (m_freq != m_start_freq) m_changed = 1;
    FillList("Aa", m_offered ? m_modes->GetNumAAEntriesForMode(m_offered) : 0, AaText, &m_aa);
    // A position that FillList lowered to fit the new mode counts as a change too.
    if (m_aa != m_start_aa) m_changed = 1;
    EnableIf("Change", m_changed);
}

void SystemCC::FillList(const char* id, int count, MWinItemTextCB text, int* chosen) {
    MWinButton* list = Button(id);
    if (count <= 0) {
        // Nothing to offer: an empty, greyed-out list at position 0.
        *chosen = 0;
        if (!list) return;
        list->ListReset();
        list->SetText("");
        list->Disable();
        return;
    }
    // Positions, not values, carry over between modes: position 3 in a list of 2 entries becomes
    // 1.
    if (*chosen >= count) *chosen = count - 1;
    if (*chosen < 0) *chosen = 0;
    if (!list) return;
    list->ListSetStringsCallback(count, text, this);
    list->ListSetPos(*chosen, 0);
    list->Enable(1);
}

void SystemCC::ChangeCB() {
    if (!m_changed || !eng_main_window) return;
    if (!m_modes) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes.");
        return;
    }
    // Looked up even for a windowed change; if there is no such mode, nothing is queued and the
    // page stays open.
    const _EngResMode* full = m_modes->GetMode(ListPos("Res"));
    if (!full) return;
    EngWindowResChangeSettings s;
    memset(&s, 0, sizeof(s));
    s.valid = 1;
    s.windowed = ChoiceSel("Mode") == 1;
    if (s.windowed) {
        s.width = resolution.window_width;
        s.height = resolution.window_height;
        s.bit_depth = resolution.window_depth;
    } else {
        s.width = full->width;
        s.height = full->height;
        s.bit_depth = full->bits_per_pixel;
    }
    s.x = resolution.window_x;
    s.y = resolution.window_y;
    const _EngResMode* offered = OfferedMode();
    // m_freq is never negative, so only the upper end is checked. A mode without rates asks for 0.
    s.refresh_rate = offered && m_freq < offered->num_refresh_rates ? offered->refresh_rates[m_freq] : 0;
    s.anti_aliasing = kAaSamples[m_aa >= 0 && m_aa < 4 ? m_aa : 0];
    // The callback gets this page as its context, so the object must outlive the pending change.
    eng_main_window->ChangeDeviceResolutionOnNextTick(&s, ResChangeDoneCB, this);
    DoneCB();
}

// By now DoneCB has freed the modes and the player may be elsewhere. Only if the screens are on
// and the page's controls exist is it set up again, with the new display as its starting point.
void SystemCC::ResChangeDoneCB(void* context) {
    SystemCC* self = static_cast<SystemCC*>(context);
    MWinScreens* screens = self ? self->m_set->GetScreens() : nullptr;
    if (screens && screens->AreOn() && self->Button("Mode")) self->StartingCB(nullptr);
}

// Shared by Done and Change. The link's callback comes last, after the page has let go of its
// modes.
void SystemCC::DoneCB() {
    m_changed = 0;
    m_offered = nullptr;
    delete m_modes;
    m_modes = nullptr;
    const ModuleScreensLink* link = m_set->GetLink();
    if (link->done) link->done(link->game);
}

char SystemCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    const char* id = button->GetID();
    if (!strcmp(id, "Mode") || !strcmp(id, "Res")) {
        UpdateButtons();
    } else if (!strcmp(id, "Freq") || !strcmp(id, "Aa")) {
        const int pos = ListPos(id);
        // Only "Freq" and "Aa" get here, so the first letter decides. The position is stored
        // before UpdateButtons, which sets the lists back to the stored ones.
        if (pos >= 0) (id[0] == 'F' ? m_freq : m_aa) = pos;
        UpdateButtons();
    } else if (!strcmp(id, "AaInfo")) {
        if (m_mwin) {
            m_mwin->PopupMessage(EngLanguagesGetStringIfExists("Startup_Antialiasing", "Antialiasing"),
                                 EngLanguagesGetStringIfExists("Startup_AntialiasingMessage", ""));
        }
    } else if (!strcmp(id, "Change")) {
        ChangeCB();
    } else if (!strcmp(id, "Done")) {
        DoneCB();
    } else {
        return 0;
    }
    return 1;
}
