// Tests of the in-window menu bar's answers: no bar, nothing taken or added, and the crop calls.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "EngDevice.h"
#include "EngMain.h"
#include "EngMenu.h"
#include "GLTestFixture.h"

namespace {

// Exercises the menu functions in three settings: queries after columns and rows were added, crop
// calls with no device, and crop calls on a live one, where the result is read back from GL's
// scissor box. NoRow only fills the callback argument of the calls that add rows.
void NoRow(char) {}

class MenuCropTest : public GLTestFixture {};

}  // namespace

TEST(MenuTest, EveryQueryAnswersThatThereIsNoBar) {
    EngMenuNew();
    EngMenuTurnOn();
    EngMenuUnhideNow();
    EXPECT_EQ(0, EngMenuAddCol("Game"));
    EXPECT_EQ(0, EngMenuAddRowToCol(0, "Quit", "Q", NoRow, 0));
    EXPECT_EQ(0, EngMenuAddSubMenuToCol(0, "More"));
    EXPECT_EQ(0, EngMenuAddRowToSubMenu(0, 0, "Row", "", NoRow, 1));
    // A braced list is evaluated left to right, so the counts are asked for after enabling and
    // disabling.
    const int answers[] = {EngMenuIsOn(),          EngMenuIsShown(),          EngMenuIsHidden(),
                           EngMenuIsEnabled(),     EngMenuGetMenuBarHeight(), EngMenuGetMenuBarScreenHeight(),
                           EngMenuMouseMove(5, 5), EngMenuMousePress(1, 1),   EngMenuEnable(),
                           EngMenuDisable(),       EngMenuGetNumCols(),       EngMenuGetNumRowsInCol(0),
                           EngMenuGetNumSubsInRow(0, 0)};
    for (int answer : answers) EXPECT_EQ(0, answer);
    EngMenuRender();
    EngMenuExit();
}

TEST(MenuTest, CropWithoutADeviceDoesNothing) {
    // A device left over from another test would make the calls below really crop.
    ASSERT_EQ(nullptr, eng_main_device);
    EngMenuCropToAreaRatioed(0, 0, 320, 240);
    _Dimension area = {0, 0, 320, 240};
    EngMenuCropToAreaRatioed(&area);
}

TEST_F(MenuCropTest, CropClipsToTheRatioedRectangle) {
    EngMenuCropToAreaRatioed(320, 240, 320, 240);
    EXPECT_TRUE(Device()->IsCropOn());
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The bottom-right quarter of the 320x240 window, in GL's bottom-up pixels.
    EXPECT_EQ(160, box[0]);
    // GL measures from the bottom: 240 - 120 - 120 = 0.
    EXPECT_EQ(0, box[1]);
    EXPECT_EQ(160, box[2]);
    EXPECT_EQ(120, box[3]);
    Device()->TurnOffCrop();
    // Cropping was switched off just before, so this shows that a null area does not switch it on.
    EngMenuCropToAreaRatioed(nullptr);
    EXPECT_FALSE(Device()->IsCropOn());
}
