// Collections on the desktop: drawing order and the darkening layer, which collection and window take an event,
// activation under the cursor, and a callback that removes the screen while an event is being handled.
#include <string>
#include <vector>

#include "EngDim.h"
#include "GuiFixture.h"

namespace {

class GuiDesktopTest : public GuiFixture {
protected:
    static void Count(MWin*, MWinButtonCallbackInfo* info, int, int) { clicks.push_back(info->button_id); }
    static std::vector<std::string> clicks;

    void SetUp() override {
        GuiFixture::SetUp();
        clicks.clear();
    }
};

std::vector<std::string> GuiDesktopTest::clicks;

// A screen of one collection: a titled window with nine-part push buttons, a whole-drawn checkbox and a static
// label, each at its place.
TEST_F(GuiDesktopTest, ScreenDrawsItsWindowAndControlsAtTheirPlaces) {
    MWinWindow* w = AddWindow("SCRN", "Main", 120, 100, 400, 300, "Options");
    ASSERT_NE(nullptr, w);
    MWinButton* ok = Style(w->AddButton("OK", MWIN_BUTTON_PUSH, mwt_default_id, "OK", 40, 240, 140, 36, Count, 0, 0));
    MWinButton* cancel = Style(
        w->AddButton("CANCEL", MWIN_BUTTON_PUSH, mwt_default_id, "Cancel", 220, 240, 140, 36, Count, 0, 0));
    MWinButton* check = Style(w->AddButton("SOUND", MWIN_BUTTON_CHECKBOX, mwt_none_id, "Sound", 40, 40, 160, 24));
    MWinButton* label = Style(w->AddButton("NOTE", MWIN_BUTTON_STATIC, mwt_none_id, "Choose and press OK", 40, 100,
                                           320, 30));
    ASSERT_TRUE(ok && cancel && check && label);
    check->CheckboxSet(1, 0);
    check->SetTextAlign(MWIN_ALIGN_LEFT);
    label->SetTextColour(0.1f, 0.15f, 0.3f, 1);
    MoveTo(5, 5);
    Draw();
    // The window's background inside, its title bar above it, the page around it.
    EXPECT_TRUE(PixelIs(320, 230, TestSkinCentre(MWIN_STD_WIN_BACK, 1), 12));
    MWinLayoutSettings* l = mwin_->GetLayoutSettings();
    EXPECT_TRUE(PixelIs(500, 100 - l->title_bar_height / 2, TestSkinCentre(MWIN_STD_WIN_TITLE, 1), 20));
    EXPECT_TRUE(PixelIs(60, 60, TestSkinRGB{26, 31, 41}, 3));
    // The push buttons' fill at their middles (away from the text), their corners rounded off.
    EXPECT_TRUE(PixelIs(120 + 40 + 10, 100 + 240 + 18, TestSkinCentre(MWIN_STD_PUSH_BUTTON, 0), 14));
    EXPECT_TRUE(PixelIs(120 + 220 + 10, 100 + 240 + 18, TestSkinCentre(MWIN_STD_PUSH_BUTTON, 0), 14));
    EXPECT_FALSE(PixelIs(120 + 40, 100 + 240, TestSkinCentre(MWIN_STD_PUSH_BUTTON, 0), 14));
    // The checked box, whole, at the left of its control: its tick is dark blue.
    const float bx = 120 + 40 + l->box_offset, by = 100 + 40 + 12 - l->box_height / 2;
    int dark = 0;
    for (int y = 0; y < (int)l->box_height; y++) {
        for (int x = 0; x < (int)l->box_width; x++) {
            GLPixel p = ReadPixel((int)bx + x, (int)by + y);
            if (p.b > 120 && p.r < 90) dark++;
        }
    }
    EXPECT_GT(dark, 4);
    // Text was drawn in the title bar (white) and on the OK button (black).
    int white = 0, black = 0;
    for (int x = 130; x < 260; x++) {
        GLPixel p = ReadPixel(x, (int)(100 - l->title_bar_height / 2));
        if (p.r > 230 && p.g > 230 && p.b > 230) white++;
    }
    for (int x = 160; x < 300; x++) {
        GLPixel p = ReadPixel(x, 358);
        if (p.r < 60 && p.g < 60 && p.b < 60) black++;
    }
    EXPECT_GT(white, 3);
    EXPECT_GT(black, 3);
}

// The popups darken what lies under them: inactive collections, then the layer, then the active ones.
TEST_F(GuiDesktopTest, DarkeningLayerLiesBetweenInactiveAndActiveCollections) {
    MWinWindow* under = AddWindow("BACK", "W", 40, 40, 200, 200);
    MWinWindow* over = AddWindow("FRONT", "W", 400, 40, 200, 200);
    ASSERT_TRUE(under && over);
    mwin_->GetDesktop()->SetActiveCollection("FRONT");
    mwin_->GetDesktop()->SetDarken(1);
    mwin_->GetDesktop()->SetDarkenLevel(0.5f);
    Draw();
    TestSkinRGB back = TestSkinCentre(MWIN_STD_WIN_BACK, 0);
    // The inactive collection's window is halved, the active one is not.
    EXPECT_TRUE(PixelIs(140, 140, TestSkinRGB{back.r / 2, back.g / 2, back.b / 2}, 12));
    EXPECT_TRUE(PixelIs(500, 140, TestSkinCentre(MWIN_STD_WIN_BACK, 0), 14));
}

TEST_F(GuiDesktopTest, ClickGoesToTheCollectionAddedLast) {
    MWinWindow* first = AddWindow("ONE", "W", 100, 100, 200, 100);
    MWinWindow* second = AddWindow("TWO", "W", 100, 100, 200, 100);
    ASSERT_TRUE(first && second);
    first->AddButton("B1", MWIN_BUTTON_PUSH, mwt_default_id, "1", 10, 10, 100, 40, Count, 0, 0);
    second->AddButton("B2", MWIN_BUTTON_PUSH, mwt_default_id, "2", 10, 10, 100, 40, Count, 0, 0);
    Click(150, 130);
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ("B2", clicks[0]);
    EXPECT_STREQ("TWO", mwin_->GetDesktop()->GetActiveCollection()->GetID());
}

TEST_F(GuiDesktopTest, CollectionWithAnAreaTakesOnlyWhatLiesInIt) {
    MWinWindow* left = AddWindow("LEFT", "W", 20, 100, 200, 100);
    MWinWindow* right = AddWindow("RIGHT", "W", 400, 100, 200, 100);
    left->AddButton("L", MWIN_BUTTON_PUSH, mwt_default_id, "L", 10, 10, 100, 40, Count, 0, 0);
    right->AddButton("R", MWIN_BUTTON_PUSH, mwt_default_id, "R", 10, 10, 100, 40, Count, 0, 0);
    ASSERT_EQ(1, mwin_->GetCollectionFromID("RIGHT", 1)->SetOverallAreaToSizeOfFirstWindow());
    // RIGHT lies on top, but covers only its window: a click on the left goes to LEFT.
    Click(70, 130);
    Click(450, 130);
    ASSERT_EQ(2u, clicks.size());
    EXPECT_EQ("L", clicks[0]);
    EXPECT_EQ("R", clicks[1]);
}

// A press outside every window of the active collection only moves the activation; the buttons see nothing.
TEST_F(GuiDesktopTest, PressOutsideWindowsMovesActivationOnly) {
    MWinWindow* a = AddWindow("SCRN", "A", 20, 60, 200, 120);
    MWinWindow* b = AddWindow("SCRN", "B", 300, 60, 200, 120);
    a->AddButton("PA", MWIN_BUTTON_PUSH, mwt_default_id, "A", 10, 10, 100, 40, Count, 0, 0);
    b->AddButton("PB", MWIN_BUTTON_PUSH, mwt_default_id, "B", 10, 10, 100, 40, Count, 0, 0);
    mwin_->GetSettings()->activate_window_under_mouse = 0;
    // B, added last, is active: the first click on A's button only activates A; the second presses the button.
    Click(70, 90);
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(clicks.empty());
    Click(70, 90);
    EXPECT_EQ(1u, clicks.size());
    clicks.clear();
    // The first press lands on B's button while A is active: it activates B and goes no further.
    MoveTo(350, 90);
    Press();
    Release();
    EXPECT_TRUE(b->IsActive());
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(clicks.empty());
    // A right press outside every window changes nothing.
    MoveTo(600, 400);
    Press(1);
    Release(1);
    EXPECT_TRUE(b->IsActive());
}

// A button whose callback removes every collection during a key: the key counts as used and nothing else sees it.
TEST_F(GuiDesktopTest, CallbackThatRemovesTheScreenEndsTheEvent) {
    MWinWindow* w = AddWindow("SCRN", "W", 100, 100, 300, 200);
    static MWin* gui;
    gui = mwin_;
    MWinButton* b = w->AddButton("GONE", MWIN_BUTTON_PUSH, mwt_default_id, "Go", 20, 20, 120, 40,
                                 [](MWin*, MWinButtonCallbackInfo*, int, int) {
                                     gui->GetDesktop()->RemoveAllCollections();
                                 },
                                 0, 0);
    MoveTo(150, 140);
    MoveTo(150, 140);
    ASSERT_TRUE(b->IsActive());
    EXPECT_EQ(1, mwin_->ProcessInput(ENG_INPUT_KEY_DOWN, ENG_KEY_RETURN, 0));
    EXPECT_EQ(nullptr, mwin_->GetDesktop()->GetFirstCollection());
    EXPECT_EQ(0, mwin_->ProcessInput(ENG_INPUT_KEY_DOWN, ENG_KEY_RETURN, 0));
}

TEST_F(GuiDesktopTest, CollectionRegistryReportsAndRefuses) {
    MWinDesktop* d = mwin_->GetDesktop();
    ASSERT_NE(nullptr, d->AddCollection("SCRN"));
    ResetLogForTest();
    EXPECT_EQ(nullptr, d->AddCollection("SCRN"));
    EXPECT_TRUE(LogContains("Collection already exists <SCRN>"));
    EXPECT_EQ(0, d->RemoveCollection("NONE"));
    EXPECT_TRUE(LogContains("ID <NONE> not found"));
    EXPECT_EQ(0, d->DoesCollectionExist(""));
    EXPECT_TRUE(LogContains("No Collection ID"));
    EXPECT_EQ(1, d->RemoveCollection("SCRN"));
    EXPECT_EQ(nullptr, d->GetFirstCollection());
}

// The background picture: set from a file, kept when the same name comes again, dropped for an empty name.
TEST_F(GuiDesktopTest, BackgroundPicture) {
    MWinCollection* c = mwin_->GetDesktop()->AddCollection("SCRN");
    AddWindow("SCRN", "W", 200, 200, 100, 60);
    std::string skin = TestSkinPicturePath();
    EXPECT_EQ(1, c->SetBackgroundTextureFilename(skin.c_str(), 1, 2, 0));
    EXPECT_EQ(1, c->SetBackgroundTextureFilename(skin.c_str(), 1, 2, 0));
    ResetLogForTest();
    EXPECT_EQ(0, c->SetBackgroundTextureFilename("NoSuch.png", 0, 0, 0));
    EXPECT_TRUE(LogContains("File does not exist <NoSuch.png>"));
    EXPECT_EQ(1, c->SetBackgroundTextureFilename(skin.c_str(), 1, 2, 0));
    Draw();
    // The skin picture stretched over the screen: its first cell (the window background) fills the top left.
    EXPECT_TRUE(PixelIs(20, 15, TestSkinCentre(MWIN_STD_WIN_BACK, 0), 20));
}

}  // namespace
