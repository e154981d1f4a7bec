// Tests of the system calls that reach the real main window: moving it, drawing outside the loop, waiting.
#include <gtest/gtest.h>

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

TEST_F(SystemWindowTest, RenderOutsideTheLoopOnTheRealDevice) {
    EngMiscRenderAndSwapBuffers(1, 1);
    EngMiscRenderAndSwapBuffers(1, 0);
    EXPECT_EQ(0, CountGLErrors());
}

TEST_F(SystemWindowTest, SleepKeepsTheWindowAnswering) {
    EXPECT_EQ(1, EngMiscSleep(0.03));
    program_->QuitMainLoop();
    EXPECT_EQ(0, EngMiscSleep(5.0));
}

}  // namespace
