// GameAdsControl.h: the other-games browser 'GADS': one catalogue entry at a time (title, four description lines,
// two pictures) with Prev, Next, the action button (download, App Store or home page), Tell A Friend and Back,
// laid out for the GUI's screen layout (GameAdsLayouts). A press is acted on in the tick after the GUI's callback;
// the arrow keys page too.
#pragma once

#include "GameAdsLayouts.h"
#include "TitledScreen.h"

#define GAME_ADS_SCREEN ENG_FOURCC('G', 'A', 'D', 'S')

class GameAdsCC final : public TitledScreenCC {
public:
    explicit GameAdsCC(MWinScreens* screens);

    // Places the window for the GUI's layout, then makes the collection and the layout's controls.
    char CreateCollection(MWin* mwin) override;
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
    // The layout's action button: "Download" on the desktop, "GetApp" on the phones and tablets.
    MWinButton* ActionButton() const { return m_b.download ? m_b.download : m_b.get_app; }
    // The layout's own "Back", else the title bar's.
    MWinButton* BackControl() const;
    void Show();
    void Act(MWinButton* button);

    GameAdsButtons m_b;
    MWinButton* m_pending;
    void (*m_done_cb)();
    char m_browse_style;
    char m_style;
    float m_scale, m_alpha;
};
