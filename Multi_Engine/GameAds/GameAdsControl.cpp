// GameAdsControl.cpp: the other-games browser screen.
#include "GameAdsControl.h"

#include <cstring>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "GameAds.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"

namespace {

#define AT(x, y, w, h) SCREEN_AT_ALL_LAYOUTS(x, y, w, h)

const TitledScreenWindow kWindow = {30, 450, "Also by Plondervik", nullptr, mwt_default_id};

}  // namespace

GameAdsCC::GameAdsCC(MWinScreens* screens)
    : TitledScreenCC(screens, "GameAds", &kWindow),
      m_pending(nullptr),
      m_done_cb(nullptr),
      m_browse_style(0),
      m_style(1),
      m_scale(1),
      m_alpha(1) {
    RemoveVars();
}

void GameAdsCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_pic1_bg = m_pic1 = m_pic2_bg = m_pic2 = m_pic_cen = nullptr;
    for (MWinButton*& d : m_desc) d = nullptr;
    m_download = m_tell = m_prev = m_next = nullptr;
    m_pending = nullptr;
}

void GameAdsCC::CustomiseAppearence(char style, float scale, float alpha) {
    if (style >= 0) m_style = style;
    if (scale >= 0) m_scale = scale;
    if (alpha >= 0) m_alpha = alpha;
}

char GameAdsCC::AddControls(int) {
    const char* const none = mwt_none_id;
    const char* const def = mwt_default_id;
    const MWinTextAlign c = MWIN_ALIGN_CENTRE;
    const UserScreensControl controls[] = {
        {&m_title, "Title", MWIN_BUTTON_PUSH, none, "", nullptr, AT(150, 0, 341, 35), 1.6f, 1.85f, c},
        {&m_pic1_bg, "Pic1Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, AT(52, 125, 258, 265), 1, 1, c},
        {&m_pic1, "Pic1", MWIN_BUTTON_PUSH, "Back3", "", nullptr, AT(52, 125, 257, 262), 1, 1, c},
        {&m_pic2_bg, "Pic2Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, AT(329, 125, 258, 265), 1, 1, c},
        {&m_pic2, "Pic2", MWIN_BUTTON_PUSH, none, "", nullptr, AT(329, 125, 257, 262), 1, 1, c},
        {&m_pic_cen, "PicCen", MWIN_BUTTON_PUSH, "Back1", "", nullptr, AT(125, 100, 390, 290), 1, 1, c},
        {&m_desc[0], "Desc1", MWIN_BUTTON_PUSH, none, "", nullptr, AT(25, 40, 590, 16), 1, 1, c},
        {&m_desc[1], "Desc2", MWIN_BUTTON_PUSH, none, "", nullptr, AT(25, 60, 590, 16), 1, 1, c},
        {&m_desc[2], "Desc3", MWIN_BUTTON_PUSH, none, "", nullptr, AT(25, 80, 590, 16), 1, 1, c},
        {&m_desc[3], "Desc4", MWIN_BUTTON_PUSH, none, "", nullptr, AT(25, 100, 590, 16), 1, 1, c},
        {&m_download, "Download", MWIN_BUTTON_PUSH, def, "Instant Download", "GameAds_Download",
         AT(77.88f, 400, 130, 30), 1, 1.1f, c},
        {&m_tell, "TellAFriend", MWIN_BUTTON_PUSH, def, "Tell A Friend", "GameAds_TellAFriend",
         AT(219.76f, 400, 130, 30), 1, 1.1f, c},
        {&m_prev, "Prev", MWIN_BUTTON_PUSH, def, "Previous", "GameAds_Prev", AT(361.38f, 400, 95, 30), 1, 1.1f, c},
        {&m_next, "Next", MWIN_BUTTON_PUSH, def, "Next", "GameAds_Next", AT(467.12f, 400, 95, 30), 1, 1.1f, c},
    };
    const char ok = AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
    if (m_title) m_title->SetTextColour(1, 1, 1, 0.8f);
    for (MWinButton* d : m_desc) {
        if (d) d->SetTextColour(0.7f, 0.7f, 0.7f, 1);
    }
    return ok;
}

void GameAdsCC::StartingCB(void*) {
    m_pending = nullptr;
    Show();
}

void GameAdsCC::Show() {
    GameAdsSetCurGameAd(GameAdsGetCurGameAd());
    const int n = GameAdsGetCurGameAd();
    const GameAdRecord& ad = game_ads[n];
    if (m_title) {
        const char* platform = GameAdsIsCurrentAdAnIPhoneApp() ? "iPhone"
                               : GameAdsIsCurrentAdAnIPadApp() ? "iPad"
                               : GameAdsIsCurrentAdAnAndroidApp() ? "Android"
                                                                  : nullptr;
        if (platform) {
            m_title->SetTextPrintf("%s  (%s)", ad.title_caps, platform);
        } else {
            m_title->SetText(ad.title_caps);
        }
    }
    for (int i = 0; i < GAME_AD_NUM_DESC; i++) {
        if (m_desc[i]) m_desc[i]->SetText(ad.desc[i]);
    }
    DestroyGraphics();
    GameAdsCreateGraphics(1);
    MWinButton* const side[] = {m_pic1_bg, m_pic1, m_pic2_bg, m_pic2};
    const char tablet = GameAdsIsCurrentAdAnIPadApp();
    for (MWinButton* b : side) {
        if (b) b->Show(!tablet);
    }
    if (m_pic_cen) m_pic_cen->Show(tablet);
    EngTexture* tex1 = GameAdsGetAdTex1P();
    EngTexture* tex2 = GameAdsGetAdTex2P();
    if (tex1->IsOk()) {
        if (m_pic1) m_pic1->PictureAttachTextureToButton(tex1, 0);
        if (m_pic_cen && tablet) m_pic_cen->PictureAttachTextureToButton(tex1, 0);
    }
    if (m_pic2 && tex2->IsOk()) m_pic2->PictureAttachTextureToButton(tex2, 0);
    if (m_window && m_window->GetHideButton()) {
        m_window->SetEscapeButton(m_window->GetHideButton());
    } else {
        DebugInfo("No back button");
    }
    if (m_download) {
        if (!GameAdsGetDownloadLinkForCurrentAd()) {
            m_download->SetText(GameAdsIsCurrentAdAnIOSApp()
                                    ? EngLanguagesGetStringIfExists("GameAds_AppStore", "App Store")
                                    : EngLanguagesGetStringIfExists("Startup_HomePage", "Home Page"));
        } else {
            m_download->SetText(EngLanguagesGetStringIfExists("GameAds_Download", "Instant Download"));
        }
    }
}

char GameAdsCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    m_pending = button;
    return 1;
}

char GameAdsCC::IsShowing() {
    return m_mwin && m_mwin->GetScreensIfAny() && m_mwin->GetCurrentScreen() == GAME_ADS_SCREEN;
}

void GameAdsCC::TickCB() {
    if (m_pending) {
        MWinButton* button = m_pending;
        m_pending = nullptr;
        Act(button);
        return;
    }
    if (eng_key_down[ENG_KEY_LEFT]) {
        eng_key_down[ENG_KEY_LEFT] = 0;
        Act(m_prev);
    } else if (eng_key_down[ENG_KEY_RIGHT]) {
        eng_key_down[ENG_KEY_RIGHT] = 0;
        Act(m_next);
    }
}

void GameAdsCC::Act(MWinButton* button) {
    if (!button) return;
    if (button == m_prev || button == m_next) {
        GameAdsDestroyGraphics();
        if (button == m_prev) {
            GameAdsGoToPrevAdNum();
        } else {
            GameAdsGoToNextAdNum();
        }
        Show();
    } else if (IsBackButton(button)) {
        GoBack();
        void (*done)() = m_done_cb;
        m_done_cb = nullptr;
        if (done) done();
    } else if (button == m_tell) {
        GameAdsTellAFriendCB(m_mwin);
    } else if (button == m_download) {
        if (GameAdsGetDownloadLinkForCurrentAd()) {
            GameAdsDownloadCB();
        } else if (GameAdsWhereToFindText()) {
            if (m_mwin) m_mwin->PopupMessage(GameAdsWhereToFindText());
        } else {
            GameAdsHomePageCB(m_mwin);
        }
    }
}

void GameAdsCC::DestroyGraphics() {
    // The controls exist only while the screen's collection does.
    if (m_pic1) m_pic1->PictureReset();
    if (m_pic2) m_pic2->PictureReset();
    if (m_pic_cen) m_pic_cen->PictureReset();
    GameAdsDestroyGraphics();
}

void GameAdsCC::CreateGraphics() {
    DestroyGraphics();
    if (IsShowing()) GameAdsCreateGraphics(1);
}
