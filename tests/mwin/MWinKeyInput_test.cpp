// The phones' and tablets' parts: the full-screen text entry with its on-screen keyboard in a phone layout, and the
// drag scroller with its threshold, overscroll and taps (the desktop keeps it off).
#include <string>
#include <vector>

#include "EngLayouts.h"
#include "EngScroller.h"
#include "FakeWindowLink.h"
#include "GuiFixture.h"
#include "MWinScreens.h"

namespace {

class KeyInputTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        screens_ = new MWinScreens(mwin_, 0);
        EngWhichDeviceSetTabletMode(0, mwin_);
    }
    void BeforeCloseDown() override {
        EngWhichDeviceSetDesktopMode(mwin_);
        delete screens_;
        GuiFixture::BeforeCloseDown();
    }
    void PressKey(const char* id) {
        MWinButton* b = mwin_->GetButtonFromIDs("MWIN_POPUP", "MainWin", id, 1);
        ASSERT_NE(nullptr, b);
        const _Dimension* a = b->GetActualArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
    }
    MWinScreens* screens_ = nullptr;
};

TEST_F(KeyInputTest, PhoneKeyboardTypesIntoTheBuffer) {
    ASSERT_TRUE(EngLayoutsIsMobile(mwin_->GetScreenLayout()));
    static std::vector<int> answers;
    answers.clear();
    char name[8] = "";
    ASSERT_EQ(1, mwin_->PopupGetText("Player", "Your name:", name, sizeof(name),
                                     [](MWin*, char r, void*) { answers.push_back(r); }, nullptr));
    // Shift starts on: the first letter is a capital, the next ones are not.
    PressKey("KEY_J");
    PressKey("KEY_O");
    PressKey("KEY_E");
    EXPECT_STREQ("Joe", name);
    PressKey("Del");
    EXPECT_STREQ("Jo", name);
    for (int i = 0; i < 8; i++) PressKey("KEY_Y");
    EXPECT_EQ(7u, std::string(name).size());
    Draw();
    PressKey("Done");
    EXPECT_EQ(std::vector<int>{1}, answers);
    EXPECT_EQ(0, mwin_->PopupIsOn());
}

TEST_F(KeyInputTest, NumberKeyboardHasNoShiftAndFiltersTheKeys) {
    char value[8] = "";
    mwin_->PopupGetTextSetType_Mobile(MWIN_TEXT_EDIT_NUMBER, 0, 0);
    ASSERT_EQ(1, mwin_->PopupGetText("Points", nullptr, value, sizeof(value), nullptr, nullptr));
    EXPECT_FALSE(mwin_->GetButtonFromIDs("MWIN_POPUP", "MainWin", "Shift", 1)->IsShown());
    PressKey("KEY_-");
    PressKey("KEY_1");
    PressKey("KEY_-");
    PressKey("KEY_.");
    PressKey("KEY_5");
    PressKey("KEY_.");
    EXPECT_STREQ("-1.5", value);
    Draw();
    mwin_->PopupTurnOff();
}

TEST(ScrollerTest, DesktopScrollerStaysOff) {
    EngScroller s;
    EXPECT_EQ(0, s.MouseButtonPressed(0, 1, 10, 10, 0, 0));
    EXPECT_EQ(0, s.MouseMoved(20, 20, 0));
    EXPECT_EQ(0, s.Tick());
}

TEST(ScrollerTest, DragsPastTheThresholdAndSpringsBack) {
    FakeClock clock;
    FakeClock::Advance(10);
    EngMainUpdateCurrentTime();
    eng_main_frames_per_second = 1.0f / 60;
    // From 50 in 0 ... 100 over an area 400 high with scale 100: a drag of d moves the position by -d / 4.
    const struct {
        float threshold;
        char overscroll;
        float move;
        float expect;
    } cases[] = {
        {-1, 0, 2, 50},        // within the default threshold of 3: no scroll
        {0, 0, 100, 25},       // any movement starts the drag
        {0, 0, -1000, 100},    // dragging far up stops at the maximum
        {0, 1, -1000, 300},    // with overscroll the position follows, and springs back after the release
    };
    for (const auto& c : cases) {
        EngScroller s;
        _Dimension area = {0, 0, 400, 400};
        s.TurnOn(&area, 0, 0, 0, 0, 0, 0, 0, 0, 1, 50, 0, 100, 100, c.threshold, c.overscroll, 1);
        s.MouseButtonPressed(0, 1, 100, 100, 0, 0);
        s.MouseMoved(100, 100, 0);
        // The move that crosses the threshold starts the drag; the ones after it scroll.
        s.MouseMoved(100, c.move > 0 ? 101 : 99, 0);
        s.MouseMoved(100, 100 + c.move, 0);
        EXPECT_NEAR(c.expect, s.GetYPos(), 0.01) << c.move;
        s.MouseButtonPressed(0, 0, 100, 100 + c.move, 0, 0);
        if (c.overscroll) {
            for (int i = 0; i < 200; i++) {
                FakeClock::Advance(1.0 / 60);
                EngMainUpdateCurrentTime();
                s.Tick();
            }
            EXPECT_NEAR(100, s.GetYPos(), 0.5);
        }
    }
}

TEST(ScrollerTest, DoubleClicksCountTaps) {
    FakeClock clock;
    FakeClock::Advance(10);
    EngMainUpdateCurrentTime();
    static std::vector<int> taps;
    taps.clear();
    EngScroller s;
    s.TurnOn(nullptr, 0, 1, 0, 0, 100, 100, -1, 0, 1, 0, 0, 100, 100, -1, 0, 1);
    s.SetTapCallback([](char, int count, float, float, int) { taps.push_back(count); }, 0);
    s.MouseButtonDoubleClicked(0, 50, 50);
    FakeClock::Advance(0.1);
    EngMainUpdateCurrentTime();
    s.MouseButtonDoubleClicked(0, 50, 50);
    FakeClock::Advance(0.35);
    EngMainUpdateCurrentTime();
    s.Tick();
    EXPECT_EQ(std::vector<int>{2}, taps);
}

}  // namespace
