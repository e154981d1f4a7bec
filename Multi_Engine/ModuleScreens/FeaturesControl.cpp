// FeaturesControl.cpp: the features screen.
#include "FeaturesControl.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngMiscAnim.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "ModulesScreens.h"
#include "Various.h"

namespace {

// Shows a set of feature pages one at a time, with arrows to move between them and a button that
// can open a page's link. Pages are added with AddFeature before the screen starts; StartingCB
// then picks the first if none was chosen, loads its picture and fills the controls. Step repeats
// the last two for each move, and the picture must be loaded first because UpdateControls attaches
// it. Leaving by the Done button removes all pages, so they must be added again for the next
// showing.
#define AT(x, y, w, h) {{x, y, w, h}, {0}, {0}, {0}, {0}}

// A null text stays null, which UpdateControls and ButtonsCallback read as "this page has none".
// Copies carry the "Feature" tag, and RemoveAllFeatures frees them under the same tag.
char* Copy(const char* text) {
    return text ? EngMallocStringFromString(text, 1, "Feature") : nullptr;
}

}  // namespace

FeaturesCC::FeaturesCC(MWinScreens* screens)
    : UserScreenCC(screens, "Features"), m_current(-1), m_wrap(1), m_maybe_later(0), m_back_time(0), m_throb(0) {
    // The control pointers have no initialisers above, so they are cleared here; the null tests
    // throughout the class depend on it.
    RemoveVars();
}

FeaturesCC::~FeaturesCC() {
    // Removing the features uses m_pic, so by now it must be null or still point to a living
    // button.
    Exit();
}

// Only forgets the controls and destroys nothing. It has to cover every control pointer, or a
// later null test would let a stale one through.
void FeaturesCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_bg = m_heading = m_pic_frame = m_pic = m_prev = m_next = m_action = m_done = nullptr;
}

char FeaturesCC::AddControls(int) {
    const MWinTextAlign c = MWIN_ALIGN_CENTRE;
    // Each row starts with the address of the member that is to receive its button, which is why
    // the table is built inside the method.
    const UserScreensControl controls[] = {
        {&m_title, "Title", MWIN_BUTTON_STATIC, "Back1", "FEATURE", nullptr, AT(55, 15, 530, 45), 1.6f, 1.85f, c},
        {&m_bg, "Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, AT(55, 65, 530, 400), 0.9f, 1.8f, c},
        {&m_heading, "Heading", MWIN_BUTTON_STATIC, "Black", "Heading", nullptr, AT(105, 75, 430, 35), 1.3f, 1.4f, c},
        {&m_pic_frame, "PicFrame", MWIN_BUTTON_STATIC, "Back3", "", nullptr, AT(74, 127, 492, 281), 1, 1.1f, c},
        {&m_pic, "Pic", MWIN_BUTTON_STATIC, "Black", "", nullptr, AT(75, 130, 490, 275), 1, 1.1f, c},
        {&m_prev, "Prev", MWIN_BUTTON_PUSH, mwt_default_id, "<", nullptr, AT(75, 75, 25, 35), 1, 1.1f, c},
        {&m_next, "Next", MWIN_BUTTON_PUSH, mwt_default_id, ">", nullptr, AT(540, 75, 25, 35), 1, 1.1f, c},
        {&m_action, "Action", MWIN_BUTTON_PUSH, mwt_default_id, "Action", nullptr, AT(65, 425, 125, 30), 1, 1.1f, c},
        {&m_done, "Done", MWIN_BUTTON_PUSH, mwt_default_id, "Back", nullptr, AT(515, 425, 60, 30), 1, 1.1f, c},
    };
    // The layout asked for is ignored: AT fills only the first of a control's five places and
    // leaves the others zero.
    const char ok = AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
    if (m_title) m_title->SetTextColour(1, 1, 1, 0.8f);
    if (m_bg) m_bg->SetTextColour(0, 0, 0, 0.7f);
    return ok;
}

char FeaturesCC::AddFeature(EngUInt32 id, const char* title, const char* heading, const char* picture,
                            const char* action, const char* link) {
    FeatureInfo info;
    memset(&info, 0, sizeof(info));
    // Taken before the entry is added, so it equals the position the entry will get: the first
    // feature has 0, the second 1. GetFeature and RemoveAllFeatures check this.
    info.index = m_features.GetNumEntries();
    info.id = id;
    // The entry goes in with null texts and the copies are made afterwards, so when the list
    // cannot grow there is nothing to free.
    const int at = m_features.AddEntry(&info, sizeof(info));
    if (at < 0) return 0;
    FeatureInfo* f = (FeatureInfo*)m_features.GetEntryData(at);
    f->title = Copy(title);
    f->heading = Copy(heading);
    f->picture = Copy(picture);
    f->action = Copy(action);
    f->link = Copy(link);
    return 1;
}

// Accepts any index, including the -1 that m_current holds when no page is chosen, and answers
// null. Callers can therefore pass m_current unchecked but must test the result.
FeatureInfo* FeaturesCC::GetFeature(int index) {
    if (index < 0 || index >= m_features.GetNumEntries()) return nullptr;
    FeatureInfo* f = (FeatureInfo*)m_features.GetEntryData(index);
    if (f && f->index != index) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return nullptr;
    }
    return f;
}

// Only records the choice: the picture and texts follow when StartingCB or Step next runs. A bad
// index leaves the former choice in place.
char FeaturesCC::SetCurrentFeatureNum(int index) {
    if (index < 0 || index >= GetNumFeatures()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Does not exist.");
        return 0;
    }
    m_current = index;
    return 1;
}

char FeaturesCC::SetCurrentFeatureFromID(EngUInt32 id) {
    for (int i = 0; i < GetNumFeatures(); i++) {
        const FeatureInfo* f = GetFeature(i);
        // With duplicate ids the first one added wins. If none matches, the current page is kept.
        if (f && f->id == id) {
            m_current = i;
            return 1;
        }
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find feature <%s>.", EngGetFourCharIDAsString(id));
    return 0;
}

void FeaturesCC::RemoveAllFeatures() {
    // The button may still have m_texture attached from UpdateControls, so it lets go of the
    // picture before the texture is destroyed.
    if (m_pic) m_pic->PictureReset();
    m_texture.Destroy();
    for (int i = 0; i < m_features.GetNumEntries(); i++) {
        FeatureInfo* f = (FeatureInfo*)m_features.GetEntryData(i);
        if (!f) continue;
        if (f->index != i) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid entry %d (%d).", i, f->index);
            continue;
        }
        // Goes through the addresses of the five pointers, so that each can be set to null as well
        // as freed. A text field added to FeatureInfo must be listed here too.
        for (char** text : {&f->title, &f->heading, &f->picture, &f->action, &f->link}) {
            EngFree(*text, 0, "Feature");
            *text = nullptr;
        }
    }
    m_features.RemoveAllEntries();
    m_current = -1;
}

char FeaturesCC::CreateGraphics() {
    const FeatureInfo* f = GetFeature(m_current);
    if (!f || !f->picture) return 1;
    m_texture.Destroy();
    return m_texture.LoadFromFile(f->picture, 1, 2, 0);
}

void FeaturesCC::FitToText(MWinButton* button, const char* text, char keep_right) {
    if (!button) return;
    // The text is set first because the width measured below is that of the text now on the
    // button.
    button->SetText(text);
    float x, y, w, h;
    button->GetOrigPos(&x, &y, &w, &h);
    const float width = button->GetTextWidth() + 30;
    // With keep_right the left edge moves instead. Done starts at 515 and is 60 wide, so its right
    // edge is 575; a text 70 wide makes it 100 wide and puts it at 475.
    button->SetOrigPos(keep_right ? x + w - width : x, y, width, h);
}

void FeaturesCC::UpdateControls() {
    // Can be null when there are no pages; the title and heading are then emptied and the action
    // and arrows hidden.
    const FeatureInfo* f = GetFeature(m_current);
    if (m_title) m_title->SetText(f && f->title ? f->title : "");
    if (m_heading) m_heading->SetText(f && f->heading ? f->heading : "");
    if (m_action) {
        if (f && f->action) {
            FitToText(m_action, f->action, 0);
            m_action->Show();
        } else {
            m_action->SetText("");
            m_action->Hide();
        }
    }
    const int count = GetNumFeatures();
    for (MWinButton* arrow : {m_prev, m_next}) {
        if (!arrow) continue;
        if (!f || count <= 1) {
            arrow->Hide();
            continue;
        }
        arrow->Show();
        if (m_wrap) {
            arrow->Enable(1);
        } else {
            // Without wrapping, an arrow is disabled at its own end: of three pages, the first
            // disables Prev and the third disables Next.
            arrow->Enable(arrow == m_prev ? m_current > 0 : m_current < count - 1);
        }
    }
    if (m_pic) {
        m_pic->SetBackTexButToTexBut(mwt_none_id);
        // StartingCB and Step ignore the result of loading the picture, so this test is what keeps
        // a failed load from being attached.
        if (m_texture.IsOk()) {
            m_pic->PictureAttachTextureToButton(&m_texture, 2);
        } else {
            m_pic->PictureReset();
        }
    }
}

void FeaturesCC::StartingCB(void*) {
    if (m_current < 0 && GetNumFeatures() > 0) m_current = 0;
    CreateGraphics();
    if (m_done) {
        FitToText(m_done, m_maybe_later ? "Maybe Later" : "Back", 1);
        m_done->SetEscapeButtonForParentWindow();
    }
    if (GetNumFeatures() <= 1 && m_action && m_prev) {
        float x, y, w, h, px, py, pw, ph;
        m_action->GetOrigPos(&x, &y, &w, &h);
        m_prev->GetOrigPos(&px, &py, &pw, &ph);
        // With a single page the arrows are hidden, and the action button moves to the left edge
        // of Prev, from 65 to 75. It must happen before UpdateControls, which resizes the button
        // but keeps its x.
        m_action->SetOrigPos(px, y, w, h);
    }
    UpdateControls();
}

void FeaturesCC::TickCB() {
    // Zero means that no wait is running, so an ordinary frame ends here.
    if (m_back_time <= 0) return;
    if (eng_main_current_time >= m_back_time) {
        if (m_done) m_done->Enable(1);
        m_back_time = 0;
        // The pulse can stop at any strength, so the button is put back to full.
        if (m_action) m_action->SetTransparency(1);
        return;
    }
    // One pulse a second: the throb's angle grows by six times the frame's length.
    const float p = EngMiscThrobEffect(&m_throb, 3 * eng_main_frames_per_second, nullptr);
    // Keeps the button from fading out altogether: p at 0 gives 0.7, at 0.5 gives 0.85 and at 1
    // gives 1.
    if (m_action) m_action->SetTransparency(0.7f + 0.3f * p);
}

void FeaturesCC::SetTimeToWaitBeforeBackButtonEnabled(double seconds) {
    MWinScreens* screens = GetScreens(1);
    // Needs the Done button to exist and this screen to be the current one, so it has to be called
    // after the switch to the screen; earlier calls are logged and ignored.
    if (!m_mwin || !screens || screens->GetCurrentScreen() != MODULES_SCREEN_FEATURES || !m_done) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    if (seconds > 0) {
        m_done->Enable(0);
        // Stored as a moment on the main clock, not as a countdown: 5 seconds asked for at time
        // 100 gives 105, which TickCB waits for.
        m_back_time = eng_main_current_time + seconds;
    } else {
        m_done->Enable(1);
        m_back_time = 0;
    }
}

void FeaturesCC::Step(int delta) {
    const int count = GetNumFeatures();
    if (count <= 0) return;
    m_current += delta;
    // Steps past either end always wrap: with three pages, -1 becomes 2 and 3 becomes 0. When
    // wrapping is off it is the disabled arrows that prevent this, not this method.
    if (m_current < 0) m_current = count - 1;
    if (m_current >= count) m_current = 0;
    CreateGraphics();
    UpdateControls();
}

char FeaturesCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    if (button == m_done) {
        // While the wait runs the press is reported as handled but does nothing, so the screen
        // cannot be left early.
        if (m_back_time != 0) return 1;
        RemoveAllFeatures();
        // Done is also the window's Escape button, so the key is cleared before the change;
        // otherwise the screen returned to could act on the same press.
        eng_key_down[ENG_KEY_ESCAPE] = 0;
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    if (button == m_prev || button == m_next) {
        Step(button == m_prev ? -1 : 1);
        return 1;
    }
    if (button == m_action) {
        const FeatureInfo* f = GetFeature(m_current);
        // A page may have an action text but no link; the press then counts as handled and nothing
        // opens.
        if (f && f->link) VariousGoOnline(m_mwin, nullptr, f->link, 0, 0, 1, 0);
        return 1;
    }
    return 0;
}
