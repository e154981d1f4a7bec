// TitledScreen.cpp: the screens' window with a title bar, Back and extra button.
#include "TitledScreen.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

// Builds a screen's "MainWin" window from a stored TitledScreenWindow and recognises the title
// bar's buttons. The constructor copies the struct but only the pointers of its texts, so these
// must stay valid until CreateCollection has read them. SetHideText and SetWindowPlace change only
// stored values and so have to come before CreateCollection. That call sets m_window, RemoveVars
// clears it, and in between the button tests compare against it; with a null m_window they answer
// 0.
TitledScreenCC::TitledScreenCC(MWinScreens* screens, const char* collection_id, const TitledScreenWindow* window)
    : UserScreenCC(screens, collection_id) {
    memset(&m_spec, 0, sizeof(m_spec));
    if (window) m_spec = *window;
}

char TitledScreenCC::CreateCollection(MWin* mwin) {
    // A null title, which is also what a null window leaves in the zeroed spec, hands the whole
    // creation to the base class.
    if (!m_spec.title) return UserScreenCC::CreateCollection(mwin);
    m_mwin = mwin;
    m_window = nullptr;
    if (!mwin || !mwin->GetDesktop()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    MWinCollection* collection = mwin->GetDesktop()->AddCollection(GetCollectionId());
    if (!collection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create collection <%s>", GetCollectionId());
        return 0;
    }
    MWinWindowCreateInfo info;
    memset(&info, 0, sizeof(info));
    info.y = m_spec.y;
    info.w = 640;
    info.h = m_spec.h;
    info.has_title_bar = 1;
    info.has_hide_button = 1;
    info.has_extra_button = m_spec.extra_text ? 1 : 0;
    snprintf(info.title, sizeof(info.title), "%s", m_spec.title);
    MWinCopyID(info.title_texbut_id, mwt_default_id);
    MWinCopyID(info.back_texbut_id, m_spec.back_texbut ? m_spec.back_texbut : mwt_none_id);
    MWinCopyID(info.title_font_id, "Main");
    snprintf(info.hide_text, sizeof(info.hide_text), "%s", m_hide_text);
    MWinCopyID(info.hide_texbut_id, mwt_default_id);
    if (m_spec.extra_text) {
        snprintf(info.extra_text, sizeof(info.extra_text), "%s", m_spec.extra_text);
        MWinCopyID(info.extra_texbut_id, mwt_default_id);
    }
    m_window = collection->AddWindow("MainWin", &info);
    if (!m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add window");
        return 0;
    }
    m_window->SetTitleTextColour(1, 1, 1, 0.7f);
    m_window->SetTitleTextScale(1, 1.1f);
    m_window->SetTitleTextAlign(MWIN_ALIGN_CENTRE);
    m_window->SetController(this);
    // Called once m_window is set, so that an EnableExtraButton made from AddControls finds the
    // button instead of doing nothing.
    if (!AddControls(ENG_LAYOUT_NORMAL)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window <%s>", GetCollectionId());
        return 0;
    }
    return 1;
}

void TitledScreenCC::RemoveVars() {
    m_window = nullptr;
}

char TitledScreenCC::IsBackButton(const MWinButton* button) const {
    return button && m_window && button == m_window->GetHideButton() ? 1 : 0;
}

char TitledScreenCC::IsExtraButton(const MWinButton* button) const {
    return button && m_window && button == m_window->GetExtraButton() ? 1 : 0;
}

void TitledScreenCC::GoBack() {
    // Cleared before the screen changes, so that the screen returned to does not find the same key
    // press still set.
    eng_key_down[ENG_KEY_ESCAPE] = 0;
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
}

void TitledScreenCC::EnableExtraButton(char on) {
    MWinButton* extra = m_window ? m_window->GetExtraButton() : nullptr;
    if (extra) extra->Enable(on);
}
