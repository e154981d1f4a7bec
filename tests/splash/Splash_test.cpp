// Tests of the splash on the real device with the injected clock: its stages and their timing, the wait and done
// callbacks, the logo rectangle on wide windows, and the bundle's splash picture drawn at the hold stage.
#include <gtest/gtest.h>

#include <string>

#include "EngDevice.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "FakeWindowLink.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "ModulesPictureFiles.h"
#include "Splash.h"

namespace {

int g_done_calls = 0;
void CountDone(void*) { g_done_calls++; }
char NeverDone(double, void*) { return 0; }

// The bundle's pictures lie in the program's working folder, the resources.
char ResourceFile(const char* folder, const char* file, char* result, int size) {
    snprintf(result, (size_t)size, "%s", file);
    return EngFileExists(result);
}

class SplashTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        g_done_calls = 0;
        eng_main_frames_per_second = 0.1f;
    }
    void TearDown() override {
        SplashExit();
        GLTestFixture::TearDown();
    }

    static char Setup(SplashWaitCB wait = nullptr) {
        ModulesSetItemFilenameCB([](int) -> const char* { return nullptr; });
        ModulesSetEngPictureTextureFileOverwriteCB(ResourceFile);
        return SplashSetupPicture(nullptr, "Splash.ttx", nullptr, nullptr, 0, 0, nullptr, wait, CountDone, nullptr);
    }

    // Ticks in tenth-of-a-second frames up to the given time after the start.
    void RunTo(double seconds) {
        while (clock_.Now() - start_ < seconds - 1e-6) {
            FakeClock::Advance(0.1);
            SplashTick();
        }
    }

    FakeClock clock_;
    double start_ = 0;
};

}  // namespace

TEST_F(SplashTest, StagesFollowTheirTiming) {
    EXPECT_EQ(0, SplashTick());
    ASSERT_EQ(1, Setup());
    ASSERT_EQ(1, SplashStart());
    EXPECT_EQ(0, SplashStart());
    EXPECT_TRUE(LogContains("Splash is already on"));
    start_ = clock_.Now();
    SplashTick();
    struct Step {
        double at;
        int stage;
        float level;
    };
    // Fade in from 0.8 s to 2.4 s, hold 2 s, fade out over 1.5 s.
    const Step steps[] = {{0.8, 1, 0.0f}, {1.6, 1, 0.5f}, {2.3, 1, 0.9375f}, {2.5, 2, 1.0f},
                          {4.4, 2, 1.0f}, {4.6, 3, 1.0f}, {5.35, 3, 0.5f}};
    for (const Step& s : steps) {
        RunTo(s.at);
        SCOPED_TRACE("at " + std::to_string(s.at));
        EXPECT_EQ(s.stage, SplashGetStage());
        EXPECT_NEAR(s.level, SplashGetFadeLevel(), 0.07f);
    }
    float text_stage = 0, size = 0, alpha = 0;
    SplashGetLogoText(&text_stage, &size, &alpha);
    EXPECT_EQ(2, text_stage);
    EXPECT_FLOAT_EQ(0.9f, size);
    EXPECT_FLOAT_EQ(1.0f, alpha);
    RunTo(6.5);
    EXPECT_EQ(0, SplashIsOn());
    EXPECT_EQ(1, g_done_calls);
    EXPECT_EQ(0, SplashTick());
}

TEST_F(SplashTest, WaitCallbackHoldsUntilTheEndAndExitSkipsTheDoneCallback) {
    ASSERT_EQ(1, Setup(NeverDone));
    ASSERT_EQ(1, SplashStart());
    SplashShowNow();
    start_ = clock_.Now();
    RunTo(10);
    EXPECT_EQ(2, SplashGetStage());
    EXPECT_FLOAT_EQ(1.0f, SplashGetFadeLevel());
    SplashExit();
    EXPECT_EQ(0, SplashIsOn());
    EXPECT_EQ(0, g_done_calls);
    SplashEnd();
    EXPECT_EQ(0, g_done_calls);
}

TEST_F(SplashTest, LogoStaysSquareOnAWideWindow) {
    const int w = eng_main_window_width, h = eng_main_window_height;
    eng_main_window_width = 1280;
    eng_main_window_height = 720;
    SplashSetPictureDimension(200, 120, 240, 240, 0);
    _Dimension r;
    SplashGetCurrentRect(&r);
    EXPECT_FLOAT_EQ(180, r.width);
    EXPECT_FLOAT_EQ(230, r.x);
    eng_main_window_width = w;
    eng_main_window_height = h;
}

TEST_F(SplashTest, SplashPictureIsShownAtTheHoldStage) {
    ASSERT_EQ(1, Setup());
    ASSERT_EQ(1, SplashStart());
    start_ = clock_.Now();
    RunTo(3.0);
    ASSERT_EQ(2, SplashGetStage());
    Device()->SetClearColour(0, 0, 0);
    ASSERT_EQ(1, SplashRender(2));
    // The picture covers the logo rectangle: its middle is lit, the corners of the frame stay dark.
    GLPixel middle = ReadPixel(window_width_ / 2, window_height_ / 2);
    EXPECT_GT(middle.r + middle.g + middle.b, 120);
    EXPECT_TRUE(PixelNear(ReadPixel(2, 2), 0, 0, 0, 8));
}
