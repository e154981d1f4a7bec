// GameAdsControl.h: the other-games browser 'GADS': one catalogue entry at a time (title, four description lines,
// two pictures) with Prev, Next, the action button (download, App Store or home page), Tell A Friend and Back.
// A press is acted on in the tick after the GUI's callback; the arrow keys page too.
#pragma once

#include "TitledScreen.h"

#define GAME_ADS_SCREEN ENG_FOURCC('G', 'A', 'D', 'S')

class GameAdsCC final : public TitledScreenCC {
public:
    explicit GameAdsCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Called by the screen set when the device's graphics are made and released.
    void CreateGraphics();
    void DestroyGraphics();
    // Paging with Prev, Next and Back (the only style of the desktop).
    void UseBrowseStyle() { m_browse_style = 1; }
    // A negative value keeps its setting; the desktop layout does not depend on them.
    void CustomiseAppearence(char style, float scale, float alpha);
    // Called once after the next Back.
    void SetDoneCB(void (*cb)()) { m_done_cb = cb; }

private:
    char AddControls(int layout) override;
    char IsShowing();
    void Show();
    void Act(MWinButton* button);

    MWinButton *m_title, *m_pic1_bg, *m_pic1, *m_pic2_bg, *m_pic2, *m_pic_cen, *m_desc[4], *m_download, *m_tell,
        *m_prev, *m_next;
    MWinButton* m_pending;
    void (*m_done_cb)();
    char m_browse_style;
    char m_style;
    float m_scale, m_alpha;
};
