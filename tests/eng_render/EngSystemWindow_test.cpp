// Tests of the system calls that reach the real main window: moving it, drawing outside the loop, waiting.
#include <gtest/gtest.h>

#include "EngDevice.h"
#include "EngMain.h"
#include "EngSystem.h"
#include "EngWindow.h"
#include "GLTestFixture.h"

namespace {

class SystemWindowTest : public GLTestFixture {};

TEST_F(SystemWindowTest, MoveMainWindowPlacesItsContent) {
    const struct {
        int x, y;
    } cases[] = {{100, 80}, {0, 0}, {333, 211}};
    for (const auto& c : cases) {
        ASSERT_EQ(1, EngMiscMoveMainWindow(c.x, c.y));
        int x = -1, y = -1;
        ASSERT_EQ(1, Window()->GetWindowPos(&x, &y));
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
    }
}

// The program's drawing reaches the real device: its clear colour is the one the device holds afterwards.
TEST_F(SystemWindowTest, RenderOutsideTheLoopOnTheRealDevice) {
    for (char measure : {1, 0}) {
        SCOPED_TRACE(measure ? "measured" : "not measured");
        Device()->SetClearColour(0.0f, 0.0f, 0.0f);
        EngMiscRenderAndSwapBuffers(1, measure);
        _ColourRGB colour;
        Device()->GetClearColour(&colour);
        EXPECT_FLOAT_EQ(0.2f, colour.r);
        EXPECT_FLOAT_EQ(0.4f, colour.g);
        EXPECT_FLOAT_EQ(0.3f, colour.b);
        EXPECT_EQ(0, CountGLErrors());
    }
}

TEST_F(SystemWindowTest, SleepKeepsTheWindowAnswering) {
    EXPECT_EQ(1, EngMiscSleep(0.03));
    program_->QuitMainLoop();
    EXPECT_EQ(0, EngMiscSleep(5.0));
}

}  // namespace
