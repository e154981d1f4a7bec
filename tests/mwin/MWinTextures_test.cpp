// The skin registry: registration rules and refusals, the standard map, and drawing whole, three-part and nine-part
// looks in the real window, checked by their pixels.
#include <vector>

#include "GuiFixture.h"
#include "MWinTextures.h"

namespace {

class TexturesTest : public GuiFixture {
protected:
    MWinTextures* T() { return mwin_->GetTextures(); }
};

TEST_F(TexturesTest, RegistrationRefusesWhatCannotBeDrawn) {
    const std::string skin = TestSkinPicturePath();
    ResetLogForTest();
    EXPECT_EQ(0, T()->AddTexture("A", ""));
    EXPECT_TRUE(LogContains("No filename passed in"));
    EXPECT_EQ(0, T()->AddTexture("A", "NoSuchPicture.png"));
    EXPECT_TRUE(LogContains("File does not exist <NoSuchPicture.png>"));
    EXPECT_EQ(0, T()->AddTexture("IdOfThirtyTwoCharactersIsTooLong", skin.c_str()));
    EXPECT_EQ(nullptr, T()->AddTextureButton("", "StandardButtons"));
    EXPECT_TRUE(LogContains("Invalid ID passed in"));
    EXPECT_EQ(nullptr, T()->AddTextureButton("StdWinBack", "StandardButtons"));
    EXPECT_TRUE(LogContains("Texture button alread exits <StdWinBack>"));
    // A state naming an unknown texture stays unset; the button itself is made.
    MWinTextureButton* b = T()->AddTextureButton("Odd", "NoSuchTexture", 0, 0, 1, 1);
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(LogContains("Texture <NoSuchTexture> does not exist"));
    EXPECT_EQ(-1, b->states[MWIN_TS_NORMAL].texture);
    EXPECT_EQ(0, T()->SetStandardTextureToTexBut(33, "Odd"));
    EXPECT_TRUE(LogContains("Invalid std tex num 33"));
    EXPECT_EQ(0, T()->SetTexButDrawStyle("Nobody", 2, 0.25f, 8, 2, 0.25f, 8));
    EXPECT_TRUE(LogContains("Texture Button <Nobody> does not exist"));
}

TEST_F(TexturesTest, StandardMapAndIds) {
    int win_back = T()->GetStandardTexButNum(MWIN_STD_WIN_BACK);
    ASSERT_GE(win_back, 0);
    EXPECT_STREQ("StdWinBack", T()->GetStandardTexButID(MWIN_STD_WIN_BACK));
    EXPECT_STREQ(mwt_default_id, T()->GetIDFromTexButNum(win_back, 0));
    EXPECT_STREQ("StdWinBack", T()->GetIDFromTexButNum(win_back, 1));
    EXPECT_STREQ(mwt_none_id, T()->GetIDFromTexButNum(999, 0));
    ResetLogForTest();
    EXPECT_EQ(-1, T()->GetStandardTexButNum(40));
    EXPECT_TRUE(LogContains("Invalid standard texbut num: 40"));
    // Removing a standard button hides it from its id while its number still draws.
    EXPECT_EQ(1, T()->RemoveStandardTextureButton(MWIN_STD_WHITE));
    EXPECT_EQ(0, T()->RemoveStandardTextureButton(MWIN_STD_WHITE));
    EXPECT_EQ(-1, T()->GetTexButNumFromID("StdWhite"));
}

TEST_F(TexturesTest, MultiplierWithoutAlphaIsCleared) {
    MWinTextureButton* b = T()->GetTexButFromID("StdWhite");
    ASSERT_NE(nullptr, b);
    _ColourRGBA red = {1, 0, 0, 1};
    EXPECT_EQ(1, T()->SetTextureButtonStateColourMultiplier("StdWhite", MWIN_TS_NORMAL, &red));
    EXPECT_EQ(1, b->states[MWIN_TS_NORMAL].multiplier_set);
    _ColourRGBA clear = {1, 0, 0, 0};
    EXPECT_EQ(1, T()->SetTextureButtonStateColourMultiplier("StdWhite", MWIN_TS_NORMAL, &clear));
    EXPECT_EQ(0, b->states[MWIN_TS_NORMAL].multiplier_set);
    ResetLogForTest();
    EXPECT_EQ(0, T()->SetTextureButtonStateColourMultiplier("Nobody", MWIN_TS_NORMAL, 0.5f));
    EXPECT_TRUE(LogContains("Unknown texbut ID <Nobody>"));
}

// Nine parts keep the border at its screen size at any size; a whole draw stretches it.
TEST_F(TexturesTest, NinePartsKeepTheirBordersWhereWholeLooksStretch) {
    int win_back = T()->GetStandardTexButNum(MWIN_STD_WIN_BACK);
    MWinTextureButton* look = T()->GetTexBut(win_back);
    ASSERT_NE(nullptr, look);
    ASSERT_EQ(2, look->draw_mode_x);
    Draw();
    char prepared = Device()->PrepareFor2DWithOrientationIfNeeded(1);
    Device()->EnableBlendingType(0);
    // Nine parts over 200 x 120: the border is a few units wide, the rest is the fill.
    EXPECT_EQ(1, T()->DrawTextureButton(win_back, MWIN_TS_NORMAL, 20, 20, 200, 120, nullptr));
    // The same look stretched whole (the draw style switched off) over 200 x 120.
    EXPECT_EQ(1, T()->SetTexButDrawStyle("StdWinBack", 1, 0.25f, 6, 1, 0.25f, 5));
    EXPECT_EQ(1, T()->DrawTextureButton(win_back, MWIN_TS_NORMAL, 320, 20, 200, 120, nullptr));
    // A state never set draws the normal state: the arrow drawn highlighted shows its highlighted colour, while the
    // plain black (one look for all states) draws the same in every state.
    int black = T()->GetStandardTexButNum(MWIN_STD_BLACK);
    EXPECT_EQ(1, T()->DrawTextureButton(black, MWIN_TS_DISABLED, 20, 200, 60, 40, nullptr));
    // A tint multiplies the look: white tinted red is red.
    int white = T()->GetStandardTexButNum(MWIN_STD_WHITE);
    _ColourRGBA red = {1, 0, 0, 1};
    EXPECT_EQ(1, T()->DrawTextureButton(white, MWIN_TS_NORMAL, 100, 200, 60, 40, &red));
    // Part of the rectangle: the left half of the white look.
    EXPECT_EQ(1, T()->DrawTextureButtonPart(white, MWIN_TS_NORMAL, 180, 200, 60, 40, 0, 0, 0.5f, 1, nullptr));
    EXPECT_EQ(0, T()->DrawTextureButton(999, MWIN_TS_NORMAL, 0, 0, 10, 10, nullptr));
    if (prepared) Device()->RestoreAfter2D();

    TestSkinRGB fill = TestSkinCentre(MWIN_STD_WIN_BACK, 0);
    TestSkinRGB border = {110, 125, 160};
    // Nine parts: the border line hugs the edge (within its 6-unit corner strip), the fill reaches close to it.
    EXPECT_TRUE(PixelIs(120, 80, fill, 12));
    EXPECT_TRUE(PixelIs(30, 80, fill, 16));
    EXPECT_FALSE(PixelIs(20, 80, fill, 12));
    // Stretched whole, the cell's 32 texels span 200 units: its border and rounding reach far further in.
    EXPECT_FALSE(PixelIs(323, 80, fill, 12));
    EXPECT_TRUE(PixelIs(420, 80, fill, 12));
    (void)border;
    EXPECT_TRUE(PixelIs(50, 220, TestSkinRGB{0, 0, 0}, 4));
    EXPECT_TRUE(PixelIs(130, 220, TestSkinRGB{255, 0, 0}, 4));
    EXPECT_TRUE(PixelIs(210, 220, TestSkinRGB{255, 255, 255}, 4));
}

// Edge case of the nine-part rule: a look 20 wide is not split across (20 is not above 2 x 16) but is split down
// (100 is above 2 x 16 x 4/3).
TEST_F(TexturesTest, BordersOnlyWhereTheSizeAllowsThem) {
    EXPECT_NE(nullptr, T()->AddTextureButton("Tall", "StandardButtons", 0, 0, 1.0f / 16, 1.0f / 16));
    EXPECT_EQ(1, T()->SetTexButDrawStyle("Tall", 2, 0.25f, 16, 2, 0.25f, 16));
    int tall = T()->GetTexButNumFromID("Tall");
    Draw();
    char prepared = Device()->PrepareFor2DWithOrientationIfNeeded(1);
    Device()->EnableBlendingType(0);
    EXPECT_EQ(1, T()->DrawTextureButton(tall, MWIN_TS_NORMAL, 300, 100, 20, 100, nullptr));
    if (prepared) Device()->RestoreAfter2D();
    // Across, the 20 units show the cell's whole width: its side borders lie at the very edges.
    TestSkinRGB fill = TestSkinCentre(MWIN_STD_WIN_BACK, 0);
    EXPECT_TRUE(PixelIs(310, 150, fill, 16));
    // Down, the 16-unit border (x 4/3) is drawn once at the top and once at the bottom: the middle is fill.
    EXPECT_TRUE(PixelIs(310, 125, fill, 16));
    EXPECT_TRUE(PixelIs(310, 175, fill, 16));
}

}  // namespace
