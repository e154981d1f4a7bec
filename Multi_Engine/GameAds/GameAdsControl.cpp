// GameAdsControl.cpp: the other-games browser screen.
#include "GameAdsControl.h"

#include <cstring>
#include <initializer_list>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "GameAds.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"

namespace {

// The Normal window; the phone and tablet layouts place it below their taller title bars.
const TitledScreenWindow kWindow = {30, 450, "Also by Plondervik", nullptr, mwt_default_id};

// A null GUI or a layout number outside the table gives Normal, so the result can index a table of
// USER_SCREENS_NUM_LAYOUTS entries without another test.
int GuiLayout(MWin* mwin) {
    const int layout = mwin ? (int)mwin->GetScreenLayout() : ENG_LAYOUT_NORMAL;
    return layout >= 0 && layout < USER_SCREENS_NUM_LAYOUTS ? layout : ENG_LAYOUT_NORMAL;
}

}  // namespace

GameAdsCC::GameAdsCC(MWinScreens* screens)
    : TitledScreenCC(screens, "GameAds", &kWindow),
      m_pending(nullptr),
      m_done_cb(nullptr),
      m_browse_style(0),
      m_style(1),
      m_scale(1),
      m_alpha(1) {
    // The initialiser list leaves out m_b, whose pointers would otherwise start undefined;
    // RemoveVars sets them all to null.
    RemoveVars();
}

char GameAdsCC::CreateCollection(MWin* mwin) {
    float y = 0, h = 0;
    GameAdsLayoutWindow(GuiLayout(mwin), &y, &h);
    // The place must be set before the base makes the collection, because kWindow holds only
    // Normal's 30 and 450. In phone portrait, for example, the top is 50 and the height 480 - 50 =
    // 430.
    SetWindowPlace(y, h);
    return TitledScreenCC::CreateCollection(mwin);
}

void GameAdsCC::RemoveVars() {
    m_window = nullptr;
    // A fresh GameAdsButtons has every slot null, and the code that uses the slots tests for that,
    // so no pointer to a removed control stays behind.
    m_b = GameAdsButtons();
    m_pending = nullptr;
}

void GameAdsCC::CustomiseAppearence(char style, float scale, float alpha) {
    if (style >= 0) m_style = style;
    if (scale >= 0) m_scale = scale;
    if (alpha >= 0) m_alpha = alpha;
}

// The base makes the controls as for Normal; the layout in force is the GUI's.
char GameAdsCC::AddControls(int) {
    const int layout = GuiLayout(m_mwin);
    UserScreensControl controls[GAME_ADS_NUM_CONTROLS];
    // The table holds the addresses of the slots in m_b, which is how the made controls reach the
    // members although the table itself is local.
    GameAdsLayoutControls(&m_b, controls);
    const char ok = AddControlsFromTable(controls, GAME_ADS_NUM_CONTROLS, layout);
    GameAdsLayoutFinish(&m_b, layout);
    return ok;
}

void GameAdsCC::StartingCB(void*) {
    m_pending = nullptr;
    Show();
}

void GameAdsCC::Show() {
    // Setting the current entry to itself moves on to the next offered one when it is not offered.
    // The number is therefore read again afterwards: with 5 not offered and 6 offered, n is 6.
    GameAdsSetCurGameAd(GameAdsGetCurGameAd());
    const int n = GameAdsGetCurGameAd();
    const GameAdRecord& ad = game_ads[n];
    const char* platform = GameAdsIsCurrentAdAnIPhoneApp() ? "iPhone"
                           : GameAdsIsCurrentAdAnIPadApp() ? "iPad"
                           : GameAdsIsCurrentAdAnAndroidApp() ? "Android"
                                                              : nullptr;
    // The phones and tablets have no title control: their platform line names the game and where it runs.
    for (MWinButton* title : {m_b.title, m_b.platform}) {
        if (!title) continue;
        if (platform) {
            title->SetTextPrintf("%s  (%s)", ad.title_caps, platform);
        } else {
            title->SetText(ad.title_caps);
        }
    }
    for (int i = 0; i < GAME_AD_NUM_DESC; i++) {
        if (m_b.desc[i]) m_b.desc[i]->SetText(ad.desc[i]);
    }
    if (m_b.desc_all) {
        // Four lines of at most 127 characters, three spaces and the terminator need 512 bytes;
        // the array has 516.
        char joined[GAME_AD_NUM_DESC * GAME_AD_DESC_SIZE + GAME_AD_NUM_DESC] = "";
        for (const char* line : ad.desc) {
            if (!line[0]) continue;
            // A space goes in only when text precedes it, so empty lines leave no gaps. The limit
            // given to strncat does not count the terminator, hence the -1.
            if (joined[0]) strncat(joined, " ", sizeof(joined) - strlen(joined) - 1);
            strncat(joined, line, sizeof(joined) - strlen(joined) - 1);
        }
        m_b.desc_all->SetMultilineText(joined);
    }
    // The old pictures go first, since GameAdsCreateGraphics(1) loads nothing while the first one
    // is still there.
    DestroyGraphics();
    GameAdsCreateGraphics(1);
    EngTexture* tex1 = GameAdsGetAdTex1P();
    EngTexture* tex2 = GameAdsGetAdTex2P();
    // Only the desktop has a centred picture for a tablet game; the other layouts show their one picture always.
    const char centred = m_b.pic_cen && GameAdsIsCurrentAdAnIPadApp();
    for (MWinButton* b : {m_b.pic1_bg, m_b.pic1, m_b.pic2_bg, m_b.pic2}) {
        if (b) b->Show(!centred);
    }
    if (m_b.pic1_frame) m_b.pic1_frame->Show(1);
    if (m_b.pic_cen) m_b.pic_cen->Show(centred);
    if (tex1->IsOk()) {
        if (m_b.pic1) m_b.pic1->PictureAttachTextureToButton(tex1, 0);
        // centred is set only when pic_cen exists, so the pointer needs no test here.
        if (centred) m_b.pic_cen->PictureAttachTextureToButton(tex1, 0);
    }
    if (m_b.pic2 && tex2->IsOk()) m_b.pic2->PictureAttachTextureToButton(tex2, 0);
    MWinButton* back = BackControl();
    if (back) {
        m_window->SetEscapeButton(back);
    } else {
        DebugInfo("No back button");
    }
    MWinButton* action = ActionButton();
    if (action) {
        // This choice of caption has to stay in step with the branches of Act, which decide what
        // the same button does.
        if (!GameAdsGetDownloadLinkForCurrentAd()) {
            action->SetText(GameAdsIsCurrentAdAnIOSApp()
                                ? EngLanguagesGetStringIfExists("GameAds_AppStore", "App Store")
                                : EngLanguagesGetStringIfExists("Startup_HomePage", "Home Page"));
        } else {
            action->SetText(EngLanguagesGetStringIfExists("GameAds_Download", "Instant Download"));
        }
    }
}

MWinButton* GameAdsCC::BackControl() const {
    if (m_b.back) return m_b.back;
    return m_window ? m_window->GetHideButton() : nullptr;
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
        // Cleared before Act, which may leave the screen, so that one press is handled once.
        m_pending = nullptr;
        Act(button);
        return;
    }
    if (eng_key_down[ENG_KEY_LEFT]) {
        // Clearing the flag gives one page per key-down. With both arrows down, left goes first
        // and right waits for the next tick.
        eng_key_down[ENG_KEY_LEFT] = 0;
        Act(m_b.prev);
    } else if (eng_key_down[ENG_KEY_RIGHT]) {
        eng_key_down[ENG_KEY_RIGHT] = 0;
        Act(m_b.next);
    }
}

void GameAdsCC::Act(MWinButton* button) {
    if (!button) return;
    // button is not null from here on, so a slot the layout lacks can never match it.
    if (button == m_b.prev || button == m_b.next) {
        GameAdsDestroyGraphics();
        if (button == m_b.prev) {
            GameAdsGoToPrevAdNum();
        } else {
            GameAdsGoToNextAdNum();
        }
        Show();
    } else if (button == m_b.back || IsBackButton(button)) {
        GoBack();
        // The callback is copied and cleared before the call, so it runs once and may itself set a
        // new one without losing it.
        void (*done)() = m_done_cb;
        m_done_cb = nullptr;
        if (done) done();
    } else if (button == m_b.tell) {
        GameAdsTellAFriendCB(m_mwin);
    } else if (button == ActionButton()) {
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
    for (MWinButton* b : {m_b.pic1, m_b.pic2, m_b.pic_cen}) {
        // The buttons let go of their pictures before the textures behind them are released.
        if (b) b->PictureReset();
    }
    GameAdsDestroyGraphics();
}

void GameAdsCC::CreateGraphics() {
    DestroyGraphics();
    // Off the screen nothing is loaded; StartingCB loads the pictures through Show when the screen
    // opens.
    if (IsShowing()) GameAdsCreateGraphics(1);
}
