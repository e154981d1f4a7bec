// CountryControl.cpp: the country screen 'uCTY'.
#include "CountryControl.h"

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserScreens.h"

// Lets the player pick a country from a panel of names and flags and leaves its two-letter code
// here, empty until a choice is confirmed. AddControls creates the controls for a layout;
// StartingCB fills the panel, preselects the locale's country, makes room for the borders and
// creates the flag graphics that RowFlagCB draws from. The Continue button and the panel's own
// event both lead to CountryControlContinueCB, which stores the code and hands control to the
// registered callback or the previous screen.
char country_code_selected[3] = {0, 0, 0};

namespace {

const char kCollection[] = "Country";
// A row's flag: 3:2, as high as the row less a margin above and below, a margin in from the row's left edge;
// the name is centred in what is left of the row.
const float kFlagMargin = 4;
const float kFlagAspect = 1.5f;

// A row 24 high gives a flag of 16; a row of 10 would give 2 and is raised to 4.
float FlagHeight(float row_height) {
    const float h = row_height - 2 * kFlagMargin;
    return h > 4 ? h : 4;
}

void RowFlagCB(MWinButton*, _Dimension* row, MWinTextureState, int value, void*) {
    if (!row || value < 0 || value >= COUNTRY_NUM_COUNTRIES) return;
    const float h = FlagHeight(row->height);
    // In a row 24 high the flag is 24 x 16, 6 in from the left and 4 down.
    CountryDrawFlag(value, row->x + kFlagMargin * 1.5f, row->y + (row->height - h) / 2, h * kFlagAspect, h);
}

}  // namespace

// Unlike CountryGetCountryName, an index outside the table gives an empty text.
const char* CountryFillCountryPanel(int index, MWinButton*, void*) {
    if (index < 0 || index >= COUNTRY_NUM_COUNTRIES) return "";
    return CountryGetCountryName(index, nullptr, nullptr);
}

CountryCC::CountryCC(MWinScreens* screens) : UserScreenCC(screens, kCollection), m_first_time(1) {
    memset(m_save_yhs, 0, sizeof(m_save_yhs));
    RemoveVars();
}

char CountryCC::AddControls(int layout) {
    const char normal = layout == ENG_LAYOUT_NORMAL;
    // Each control has five rectangles, one for each layout.
    const UserScreensControl controls[] = {
        {&m_title, "Title", MWIN_BUTTON_STATIC, mwt_none_id, "SELECT YOUR COUNTRY", "Country_Title",
         {{189, 18, 262, 18}, {120, 15, 400, 30}, {170, 10, 300, 25}, {170, 15, 300, 25}, {180, 15, 280, 22}}, 1.3f,
         1.4f, MWIN_ALIGN_CENTRE},
        {&m_continue, "Continue", MWIN_BUTTON_PUSH, mwt_default_id, "Continue", "Common_ButtonContinue",
         {{250, 425, 140, 35}, {170, 410, 300, 60}, {230, 415, 180, 55}, {230, 420, 180, 45}, {240, 422, 160, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_country, "Country", MWIN_BUTTON_PANEL, mwt_default_id, " unset", nullptr,
         {{169.5f, 50, 301, 323}, {60, 55, 520, 300}, {120, 45, 400, 320}, {120, 50, 400, 320}, {150, 45, 340, 330}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_note, "Note", MWIN_BUTTON_STATIC, mwt_none_id,
         normal ? "Your country is displayed in network games." : "Your country is used for online scores.",
         "Country_Note",
         {{40, 380, 560, 33}, {40, 365, 560, 35}, {40, 372, 560, 33}, {40, 378, 560, 33}, {40, 382, 560, 33}}, 1,
         1.1f, MWIN_ALIGN_CENTRE},
    };
    return AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), layout);
}

// Only forgets the controls, deleting nothing. The saved positions are kept.
void CountryCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_continue = m_country = m_note = nullptr;
}

void CountryCC::StartingCB(void*) {
    if (m_country) {
        // No row is chosen until the locale names one or the person picks one.
        m_country->PanelAllowNoPos();
        m_country->PanelSetStringsCallback(COUNTRY_NUM_COUNTRIES, -1, CountryFillCountryPanel, this);
        _Dimension row;
        if (m_country->PanelGetNthItemsDimension(0, &row)) {
            // For a row 24 high the inset is 16 * 1.5 + 12 = 36: the flag ends at 30, leaving 6
            // before the name's area.
            m_country->PanelSetTextInsetLeft(FlagHeight(row.height) * kFlagAspect + kFlagMargin * 3);
        }
        m_country->PanelSetPanelItemRenderCB(RowFlagCB, this);
        int local = CountryGetLocalCountryPos();
        // May be -1 when the locale names no country; PanelAllowNoPos above is what permits an
        // empty selection.
        m_country->PanelSetPos(local, 0, 0);
        if (local >= 0) m_country->PanelCenterToPosIfPossible();
    }
    MWinButton* controls[4] = {m_title, m_country, m_note, m_continue};
    // Saved once, before any shift. Later starts work from these values, so the borders are not
    // added again each time the screen opens.
    if (m_first_time) {
        for (int i = 0; i < 4; i++) {
            if (!controls[i]) continue;
            m_save_yhs[i * 2] = controls[i]->GetOrigArea()->y;
            m_save_yhs[i * 2 + 1] = controls[i]->GetOrigArea()->height;
        }
        m_first_time = 0;
    }
    float top = 0, bottom = 0;
    CountryGetBorders(&top, &bottom);
    if (top != 0 || bottom != 0) {
        for (int i = 0; i < 4; i++) {
            if (!controls[i]) continue;
            const _Dimension* a = controls[i]->GetOrigArea();
            float y = m_save_yhs[i * 2], h = m_save_yhs[i * 2 + 1];
            // The title moves down, the note and button move up, and the panel gives up the height
            // between. With borders of 20 and 30, a panel at 50 and 323 high goes to 70 and 273.
            if (i == 0) {
                y += top;
            } else if (i == 1) {
                y += top;
                h -= top + bottom;
            } else {
                y -= bottom;
            }
            controls[i]->SetOrigPosNoBoundsCheck(a->x, y, a->width, h);
        }
    }
    CountryCreateGraphics();
}

// The flags are drawn with the rows (RowFlagCB), under the panel's own crop.
void CountryCC::RenderCB(MWinRenderStage) {}

char CountryCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (button == m_country) {
        // This event confirms the row just like Continue; other panel events are taken as handled
        // without further action.
        if (info && info->panel_event == 1) CountryControlContinueCB(m_mwin, this);
        return 1;
    }
    if (button == m_continue) {
        CountryControlContinueCB(m_mwin, this);
        return 1;
    }
    return 0;
}

void CountryControlContinueCB(MWin* mwin, CountryCC* cc) {
    DebugAssertAlt(mwin != nullptr, __PRETTY_FUNCTION__, "No mwin");
    DebugAssertAlt(cc != nullptr, __PRETTY_FUNCTION__, "No controller");
    if (!mwin || !cc) return;
    if (!cc->m_country) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    const int pos = cc->m_country->PanelGetPos();
    // With no row chosen the player is told so and the screen stays, leaving the stored code
    // unchanged.
    if (pos < 0 || pos >= COUNTRY_NUM_COUNTRIES) {
        mwin->PopupMessage(nullptr, UserScreensText("Country_PleaseSelectACountryFirst", "Please select a country first"));
        return;
    }
    // Stored before the callback runs, so the callback can already read it. The buffer's size
    // allows two letters and the terminator.
    EngSafeStrcpy(country_code_selected, CountryGetCountryCode(pos), sizeof(country_code_selected));
    if (CountryDestroyTextureWhenDone()) CountryDestroyGraphics();
    void* context = nullptr;
    CountryContinueCB on_continue = CountryGetOnContinueCB(&context);
    // The callback decides where to go next, so the return to the previous screen happens only
    // without one.
    if (on_continue) {
        on_continue(context);
        return;
    }
    mwin->GoBackToPreviousScreen();
}
