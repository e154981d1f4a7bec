// Country flags in the real program with the game's own flag atlas: where a flag is drawn is measured on the frame,
// as the pixels that change when the atlas is taken away, and compared with the control around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "AccountScreens.h"
#include "Countries.h"
#include "DavaveScreenIds.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Program.h"
#include "TableFixture.h"
#include "UserScreens.h"

namespace {

// A rectangle of window pixels, right and bottom exclusive.
struct PixelBox {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class TableFlagsTest : public TableFixture {
protected:
    TableFlagsTest() { sit_down_ = false; }

    MWin* Gui() { return TheProgram()->GetMWin(); }
    // A control's area in window pixels.
    PixelBox Pixels(const _Dimension& d) { return {Px(d.x), Py(d.y), Px(d.x + d.width), Py(d.y + d.height)}; }

    // Where a flag is drawn inside the given area: the pixels that differ between the frame as it is and the frame
    // without the flag atlas (the atlas is loaded again afterwards).
    PixelBox FlagPixels(const PixelBox& within) {
        EXPECT_EQ(1, CountryGetFlagsTexture()->IsOk()) << "the game's flag atlas is not loaded";
        DrawFrame();
        const std::vector<std::uint8_t> with = ReadFrame();
        CountryDestroyGraphics();
        DrawFrame();
        const std::vector<std::uint8_t> without = ReadFrame();
        EXPECT_EQ(1, CountryCreateGraphics());
        PixelBox box = {within.right, within.bottom, within.left, within.top};
        const int w = eng_main_window_width;
        for (int y = std::max(0, within.top); y < std::min(eng_main_window_height, within.bottom); y++) {
            for (int x = std::max(0, within.left); x < std::min(w, within.right); x++) {
                const size_t i = ((size_t)y * w + x) * 4;
                int change = 0;
                for (int c = 0; c < 3; c++) change += std::abs(with[i + c] - without[i + c]);
                if (change < 24) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
        return box;
    }
    // As wide against its height as the flags are painted to be shown (a pixel's rounding either way).
    void ExpectFlagShape(const PixelBox& flag) {
        EXPECT_NEAR(COUNTRY_FLAG_ASPECT, (float)flag.Width() / (float)flag.Height(), 0.12f)
            << flag.Width() << " x " << flag.Height() << " pixels";
    }
};

// The create-account screen's country list: its flag stands left of the list's arrows, in its own shape.
TEST_F(TableFlagsTest, TheAccountCountryFlagLeavesTheListArrowsClear) {
    UserScreensGoto(Gui(), ACC_SCREEN_NEW_SEL, (void*)"Tabler");
    PressGui("AccNewSel", "Create");
    ASSERT_EQ(ACC_SCREEN_REGISTER, Gui()->GetCurrentScreen());
    MWinButton* country = GuiControl("AccReg", "Country");
    ASSERT_GE(country->ListGetPos(), 0);
    Frames(2);
    _Dimension text_area;
    ASSERT_EQ(1, country->ListGetTextArea(&text_area));
    const PixelBox button = Pixels(*country->GetActualArea());
    const PixelBox flag = FlagPixels(button);
    ASSERT_GT(flag.Width(), 4) << "no flag drawn on the country list";
    ASSERT_GT(flag.Height(), 4);
    // The arrows take the list's right end, from the text area's edge on.
    EXPECT_LE(flag.right, Pixels(text_area).right) << "the flag reaches over the arrows";
    ExpectFlagShape(flag);
    SaveTableScreen();
}

// The players screen's seat pictures: each seat's flag keeps a flag's shape, as wide against its height as the
// flags are painted to be shown.
TEST_F(TableFlagsTest, TheSeatFlagsOnThePlayersScreenKeepTheirShape) {
    PressGui("Main", "GamePlayers");
    ASSERT_EQ(PLAYERS_SCREEN_ID, Gui()->GetCurrentScreen());
    Frames(2);
    for (const char* id : {"Pl2Pic", "Pl3Pic", "Pl4Pic"}) {
        SCOPED_TRACE(id);
        const PixelBox button = Pixels(*GuiControl("Players", id)->GetActualArea());
        // The flag stands at the picture's right; the person's picture at its left is not the atlas.
        const PixelBox right_half = {(button.left + button.right) / 2, button.top, button.right, button.bottom};
        const PixelBox flag = FlagPixels(right_half);
        ASSERT_GT(flag.Width(), 4) << "no flag drawn";
        ASSERT_GT(flag.Height(), 4);
        ExpectFlagShape(flag);
    }
    SaveTableScreen();
}

}  // namespace
