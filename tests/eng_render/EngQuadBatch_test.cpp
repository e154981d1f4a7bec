// EngQuadBatch_test.cpp: the frame's quad batch keeps the draw order across textures, crops and other draws, and
// draws each quad under the state it was given, on the real device.
#include <gtest/gtest.h>

#include <vector>

#include "EngDevice.h"
#include "EngQuadBatchGL.h"
#include "EngTexture.h"
#include "TextureFixture.h"

using namespace texture_fixture;

namespace {

class EngQuadBatchTest : public EngTextureTest {
protected:
    void SetUp() override {
        EngTextureTest::SetUp();
        save_screen_ = true;
        std::vector<Rgba> white(16 * 16, kWhite), green(16 * 16, kGreen);
        ASSERT_TRUE(fixtures::WritePng(PathOf("w.png"), 16, 16, white, false));
        ASSERT_TRUE(fixtures::WritePng(PathOf("g.png"), 16, 16, green, false));
        ASSERT_EQ(1, white_.LoadFromFile(PathOf("w.png").c_str(), 0, 0, 0));
        ASSERT_EQ(1, green_.LoadFromFile(PathOf("g.png").c_str(), 0, 0, 0));
        Device()->EnableBlendingType(0);
        EngQuadBatchResetDrawCalls();
    }
    void TearDown() override {
        Device()->SetQuadBatching(1);
        while (EngQuadBatchIsOpen()) Device()->EndQuadBatch();
        Device()->TurnOffCrop();
        white_.Destroy();
        green_.Destroy();
        EngTextureTest::TearDown();
    }

    // The white texture tinted, over a rectangle of the 640 x 480 virtual screen (half size in window pixels).
    void Tinted(float r, float g, float b, float x, float y, float w, float h) {
        white_.PositionRatioed(x, y, w, h);
        white_.DrawWithColour(r, g, b, 1);
        white_.RestoreColour();
    }

    EngTexture white_, green_;
};

// Red, then green over red's corner, then blue over green's: each later quad must show on top, however the calls
// are gathered; the far red quad touches nothing queued after the first and joins its call.
TEST_F(EngQuadBatchTest, LaterQuadsStayOnTopAcrossTextures) {
    Device()->BeginQuadBatch();
    Tinted(1, 0, 0, 0, 0, 320, 240);
    green_.PositionRatioedAndDraw(160, 120, 320, 240);
    Tinted(1, 0, 0, 480, 0, 160, 80);
    Tinted(0, 0, 1, 320, 240, 320, 240);
    EXPECT_TRUE(PixelNear(ReadPixel(40, 40), 0, 0, 0, 0)) << "queued quads are drawn only when the batch ends";
    Device()->EndQuadBatch();

    struct Case {
        int x, y, r, g, b;
        const char* what;
    };
    const Case cases[] = {
        {40, 40, 255, 0, 0, "red alone"},
        {120, 90, 0, 255, 0, "green over red"},
        {200, 150, 0, 0, 255, "blue over green"},
        {280, 20, 255, 0, 0, "the far red quad"},
        {300, 100, 0, 0, 0, "untouched"},
    };
    for (const Case& c : cases) EXPECT_TRUE(PixelNear(ReadPixel(c.x, c.y), c.r, c.g, c.b, 2)) << c.what;
    EXPECT_EQ(3, EngQuadBatchDrawCalls()) << "the far red quad joins the first call; blue, over green, its own";
}

// A crop in force when a quad is queued clips that quad alone, whatever crop is in force when the batch draws.
TEST_F(EngQuadBatchTest, EachQuadKeepsItsCrop) {
    Device()->BeginQuadBatch();
    Device()->CropToAreaRatioed(0, 0, 200, 200);
    Tinted(1, 0, 0, 0, 0, 400, 400);
    Device()->CropToAreaRatioed(300, 100, 200, 200);
    Tinted(0, 0, 1, 200, 0, 400, 400);
    Device()->TurnOffCrop();
    Tinted(0, 1, 0, 0, 400, 100, 80);
    Device()->EndQuadBatch();

    EXPECT_TRUE(PixelNear(ReadPixel(50, 50), 255, 0, 0, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(120, 50), 0, 0, 0, 0)) << "red outside its crop";
    EXPECT_TRUE(PixelNear(ReadPixel(200, 100), 0, 0, 255, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(200, 30), 0, 0, 0, 0)) << "blue outside its crop";
    EXPECT_TRUE(PixelNear(ReadPixel(20, 220), 0, 255, 0, 2)) << "the quad queued after the crop went off";
}

// A draw the batch does not take (corner colours, lit quads) draws what is queued first.
TEST_F(EngQuadBatchTest, OtherDrawsComeAfterWhatIsQueued) {
    Device()->BeginQuadBatch();
    Tinted(1, 0, 0, 0, 0, 320, 240);
    for (int corner = 0; corner < 4; corner++) white_.SetCornerColour(corner, 0, 1, 0, 1);
    white_.PositionRatioedAndDraw(160, 120, 320, 240);
    EXPECT_TRUE(PixelNear(ReadPixel(40, 40), 255, 0, 0, 2)) << "the queued quad was drawn before the other draw";
    Device()->EndQuadBatch();
    EXPECT_TRUE(PixelNear(ReadPixel(120, 90), 0, 255, 0, 2));
}

// Batching off, every quad is drawn at once.
TEST_F(EngQuadBatchTest, OffDrawsAtOnce) {
    Device()->SetQuadBatching(0);
    EXPECT_EQ(0, Device()->IsQuadBatchingOn());
    Device()->BeginQuadBatch();
    Tinted(1, 0, 0, 0, 0, 320, 240);
    EXPECT_TRUE(PixelNear(ReadPixel(40, 40), 255, 0, 0, 2));
    Device()->EndQuadBatch();
    EXPECT_EQ(0, EngQuadBatchDrawCalls());
}

}  // namespace
