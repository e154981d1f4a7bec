// Proof that the test machine can draw: an SDL OpenGL window under Xvfb, cleared and read back.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

// Makes a hidden 64 by 48 OpenGL window, clears its back buffer to a known colour and reads one
// pixel back, which shows that context, clear and read-back work together.
TEST(GLSmokeTest, ClearColourReadsBack) {
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("smoke", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(nullptr, context) << SDL_GetError();

    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Each byte is the clear value times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153, with 1
    // allowed for rounding.
    EXPECT_NEAR(51, pixel[0], 1);
    EXPECT_NEAR(102, pixel[1], 1);
    EXPECT_NEAR(153, pixel[2], 1);
    EXPECT_EQ(GL_NO_ERROR, (int)glGetError());

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
