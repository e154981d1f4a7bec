// GameAdsLayouts.cpp: where the other-games browser puts its controls, layout by layout. The desktop shows the
// title, four description lines, two pictures and a row of buttons; the phones one picture with the title and
// the description beside or below it; the tablets one framed picture above the title and the four lines.
#include "GameAdsLayouts.h"

#include <initializer_list>

#include "EngLanguages.h"
#include "EngTypes.h"
#include "MWinButton.h"
#include "MWinTypes.h"

namespace {

// One rectangle; a control lists five: Normal, phone portrait, phone landscape, tablet portrait, tablet
// landscape. A control a layout does not have is left out with NO.
#define R(x, y, w, h) {x, y, w, h}
#define NO {0, 0, 0, 0}

// The window's top is the layout's title-bar height.
const float kWindowY[USER_SCREENS_NUM_LAYOUTS] = {30, 50, 55, 35, 40};

}  // namespace

void GameAdsLayoutWindow(int layout, float* y, float* h) {
    if (layout < 0 || layout >= USER_SCREENS_NUM_LAYOUTS) layout = ENG_LAYOUT_NORMAL;
    if (y) *y = kWindowY[layout];
    if (h) *h = 480 - kWindowY[layout];
}

void GameAdsLayoutControls(GameAdsButtons* b, UserScreensControl out[GAME_ADS_NUM_CONTROLS]) {
#define C(slot, id, texbut, text, token, n, pp, pl, tp, tl, sx, sy) \
    {&b->slot, id, MWIN_BUTTON_PUSH, texbut, text, token, {n, pp, pl, tp, tl}, sx, sy, MWIN_ALIGN_CENTRE}
    const char* none = mwt_none_id;
    const char* def = mwt_default_id;
    const UserScreensControl controls[GAME_ADS_NUM_CONTROLS] = {
        C(title, "Title", none, "", nullptr, R(150, 0, 341, 35), NO, NO, NO, NO, 1.6f, 1.85f),
        C(pic1_bg, "Pic1Bg", "Back1", "", nullptr, R(52, 125, 258, 265), NO, NO, NO, NO, 1, 1),
        C(pic1_frame, "Pic1Frame", "Back1", "", nullptr, NO, NO, NO, R(120, 8, 400, 232), R(190, 8, 260, 260), 1,
          1),
        C(pic1, "Pic1", "Back3", "", nullptr, R(52, 125, 257, 262), R(120, 10, 400, 200), R(20, 10, 260, 292),
          R(125, 12, 390, 224), R(195, 12, 250, 252), 1, 1),
        C(pic2_bg, "Pic2Bg", "Back1", "", nullptr, R(329, 125, 258, 265), NO, NO, NO, NO, 1, 1),
        C(pic2, "Pic2", none, "", nullptr, R(329, 125, 257, 262), NO, NO, NO, NO, 1, 1),
        C(pic_cen, "PicCen", "Back1", "", nullptr, R(125, 100, 390, 290), NO, NO, NO, NO, 1, 1),
        C(desc[0], "Desc1", none, "", nullptr, R(25, 40, 590, 16), NO, NO, R(20, 284, 600, 22), R(20, 306, 600, 22),
          1, 1),
        C(desc[1], "Desc2", none, "", nullptr, R(25, 60, 590, 16), NO, NO, R(20, 308, 600, 22), R(20, 328, 600, 22),
          1, 1),
        C(desc[2], "Desc3", none, "", nullptr, R(25, 80, 590, 16), NO, NO, R(20, 332, 600, 22), R(20, 350, 600, 22),
          1, 1),
        C(desc[3], "Desc4", none, "", nullptr, R(25, 100, 590, 16), NO, NO, R(20, 356, 600, 22),
          R(20, 372, 600, 22), 1, 1),
        C(desc_all, "Desc", none, "", nullptr, NO, R(10, 250, 620, 105), R(300, 55, 320, 247), NO, NO, 1, 1.1f),
        C(platform, "Platform", none, "", nullptr, NO, R(10, 215, 620, 32), R(300, 10, 320, 40), R(20, 248, 600, 30),
          R(20, 274, 600, 28), 1.3f, 1.4f),
        C(download, "Download", def, "Instant Download", "GameAds_Download", R(77.88f, 400, 130, 30), NO, NO, NO, NO,
          1, 1.1f),
        C(tell, "TellAFriend", def, "Tell A Friend", "GameAds_TellAFriend", R(219.76f, 400, 130, 30), NO, NO, NO, NO,
          1, 1.1f),
        C(prev, "Prev", def, "Previous", "GameAds_Prev", R(361.38f, 400, 95, 30), R(10, 365, 200, 55),
          R(20, 330, 140, 65), R(40, 395, 150, 40), R(40, 402, 150, 32), 1, 1.1f),
        C(next, "Next", def, "Next", "GameAds_Next", R(467.12f, 400, 95, 30), R(430, 365, 200, 55),
          R(170, 330, 140, 65), R(450, 395, 150, 40), R(450, 402, 150, 32), 1, 1.1f),
        C(get_app, "GetApp", def, "Get App!", nullptr, NO, R(220, 365, 200, 55), R(330, 330, 140, 65),
          R(245, 395, 150, 40), R(245, 402, 150, 32), 1, 1.1f),
        C(back, "Back", def, "Done", nullptr, NO, NO, R(480, 330, 140, 65), NO, NO, 1, 1.1f),
    };
#undef C
    for (int i = 0; i < GAME_ADS_NUM_CONTROLS; i++) out[i] = controls[i];
}

void GameAdsLayoutFinish(GameAdsButtons* b, int layout) {
    if (b->title) b->title->SetTextColour(1, 1, 1, 0.8f);
    if (b->platform) b->platform->SetTextColour(1, 1, 1, 0.8f);
    for (MWinButton* d : b->desc) {
        if (d) d->SetTextColour(0.7f, 0.7f, 0.7f, 1);
    }
    if (b->desc_all) {
        b->desc_all->SetTextColour(0.7f, 0.7f, 0.7f, 1);
        b->desc_all->SetTextToMultiline(1);
    }
    // The language texts are laid out for the Normal layout; the phone's Back reads the language's "Done".
    if (b->back) b->back->SetText(EngLanguagesGetStringIfExists("Common_ButtonDone", "Done"));
    if (layout != ENG_LAYOUT_IPHONE_PORTRAIT && layout != ENG_LAYOUT_IPHONE_LANDSCAPE) return;
    for (MWinButton* button : {b->prev, b->next, b->get_app, b->back}) {
        if (button) button->SetTextScale(1.3f, 1.4f);
    }
}
