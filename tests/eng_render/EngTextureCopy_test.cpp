// Texture to texture copies under Xvfb: parts with their blends, a texture onto itself, alpha channels, whole
// textures and caller buffers, each checked on texels read back from the card.
#include <gtest/gtest.h>

#include <vector>

#include "EngTexture.h"
#include "EngTextureGL.h"
#include "LogCapture.h"
#include "TextureFixture.h"

namespace {

using fixtures::Rgba;
using namespace texture_fixture;

// A texture of w x h texels (powers of two) with 4 channels, or 3 without alpha.
void MakeTexture(EngTexture* t, int w, int h, char alpha) {
    int tw = w, th = h;
    ASSERT_EQ(1, t->CreateEmptyTexture(&tw, &th, alpha));
    ASSERT_EQ(w, tw);
    ASSERT_EQ(h, th);
}

bool SameTexel(const Rgba& a, const Rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(EngTextureTest, BlendTypesMixByTheSourcesDarkestChannel) {
    // Source (200, 100, 50, 200): its darkest channel m is 50. Destination (100, 100, 100, 240).
    const struct {
        int blend;
        char use_alpha;
        Rgba expected;
    } cases[] = {
        {1, 1, {179, 99, 59, 240}},     // D x m / 255 + S x (255 - m) / 255, alpha the larger
        {2, 1, {19, 19, 19, 240}},      // D x m / 255
        {0, 1, {177, 99, 60, 240}},     // ordinary alpha: D x 55 / 255 + S x 200 / 255
        {1, 0, {100, 100, 100, 240}},   // multiply without alpha is not done
        {0, 0, {200, 100, 50, 200}},    // without alpha the source is copied whole
    };
    for (const auto& c : cases) {
        EngTexture src, dst;
        MakeTexture(&src, 4, 4, 1);
        MakeTexture(&dst, 4, 4, 1);
        SetTexels(&src, [](int, int) { return Rgba{200, 100, 50, 200}; });
        SetTexels(&dst, [](int, int) { return Rgba{100, 100, 100, 240}; });
        EngTextureCopyPartSettings settings = {c.blend};
        ASSERT_EQ(1, dst.CopyPartFromAnotherTexture(&src, 0, 0, -1, -1, 0, 0, -1, -1, c.use_alpha, &settings));
        Rgba got = Texel(&dst, 2, 1);
        EXPECT_TRUE(SameTexel(c.expected, got))
            << "blend " << c.blend << " alpha " << (int)c.use_alpha << ": " << (int)got.r << "," << (int)got.g
            << "," << (int)got.b << "," << (int)got.a;
    }

    // A 3-channel source cannot fill a 4-channel destination: nothing of it is written.
    EngTexture rgb, rgba;
    MakeTexture(&rgb, 4, 4, 0);
    MakeTexture(&rgba, 4, 4, 1);
    SetTexels(&rgba, [](int, int) { return Rgba{1, 2, 3, 4}; });
    EXPECT_EQ(0, rgba.CopyPartFromAnotherTexture(&rgb, 0, 0, -1, -1, 0, 0, -1, -1, 1, nullptr));
    EXPECT_TRUE(LogContains("From BPP 24, To BPP 32 not supported"));
    EXPECT_TRUE(SameTexel(Rgba{1, 2, 3, 4}, Texel(&rgba, 0, 0)));
}

TEST_F(EngTextureTest, ATextureCopiesOntoItselfFromTheUnchangedPicture) {
    // One row of texels 0, 10, 20, ... 70; columns 0..5 copied onto columns 2..7 of the same texture.
    EngTexture t;
    MakeTexture(&t, 8, 1, 1);
    SetTexels(&t, [](int x, int) { return Rgba{(unsigned char)(x * 10), 0, 0, 255}; });
    ASSERT_EQ(1, t.CopyPartFromAnotherTexture(&t, 0, 0, 6, 1, 2, 0, 6, 1, 1, nullptr));
    const int expected[8] = {0, 10, 0, 10, 20, 30, 40, 50};
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(expected[x], Texel(&t, x, 0).r) << x;
    }

    // The alpha copy onto itself reads the unchanged alpha too: buffer rows 0..1 (y 2 counted from the last
    // row) raise rows 1..2 (y 1), so row 2 takes row 1's alpha from before the copy.
    EngTexture a;
    MakeTexture(&a, 2, 4, 1);
    SetTexels(&a, [](int, int y) { return Rgba{0, 0, 0, (unsigned char)(y == 0 ? 200 : 0)}; });
    ASSERT_EQ(1, a.CopyAlphaChannelFromAnotherTexture(&a, 0, 2, 2, 2, 0, 1, 2, 2));
    const int alphas[4] = {200, 200, 0, 0};
    for (int y = 0; y < 4; y++) {
        EXPECT_EQ(alphas[y], Texel(&a, 1, y).a) << y;
    }
}

TEST_F(EngTextureTest, AlphaChannelCopiesKeepTheLargerAlphaAndCheckTheirRectangles) {
    EngTexture src, dst;
    MakeTexture(&src, 4, 4, 1);
    MakeTexture(&dst, 4, 4, 1);
    SetTexels(&src, [](int x, int y) { return Rgba{9, 9, 9, (unsigned char)(x * 10 + y * 50)}; });
    SetTexels(&dst, [](int, int) { return Rgba{1, 2, 3, 30}; });
    // Source rectangle (0, 0, 2, 2) is buffer rows 2..3; destination (2, 2, 2, 2) is buffer rows 0..1.
    ASSERT_EQ(1, dst.CopyAlphaChannelFromAnotherTexture(&src, 0, 0, 2, 2, 2, 2, 2, 2));
    EXPECT_TRUE(SameTexel(Rgba{1, 2, 3, 100}, Texel(&dst, 2, 0)));
    EXPECT_TRUE(SameTexel(Rgba{1, 2, 3, 110}, Texel(&dst, 3, 0)));
    EXPECT_TRUE(SameTexel(Rgba{1, 2, 3, 160}, Texel(&dst, 3, 1)));
    EXPECT_TRUE(SameTexel(Rgba{1, 2, 3, 30}, Texel(&dst, 0, 0)));
    EXPECT_TRUE(SameTexel(Rgba{1, 2, 3, 30}, Texel(&dst, 2, 2)));

    EngTexture rgb;
    MakeTexture(&rgb, 4, 4, 0);
    const struct {
        EngTexture* from;
        EngTexture* to;
        int sx, sw, dx, dw;
        const char* message;
    } refusals[] = {
        {&rgb, &dst, 0, 2, 0, 2, "3 channels (from) not supported"},
        {&src, &rgb, 0, 2, 0, 2, "3 channels (to) not supported"},
        {&src, &dst, 3, 2, 0, 2, "Invalid from sizes"},
        {&src, &dst, 0, 2, 3, 2, "Invalid to sizes"},
        {&src, &dst, 0, 0, 0, 2, "Invalid from sizes"},
    };
    for (const auto& r : refusals) {
        ResetLogForTest();
        EXPECT_EQ(0, r.to->CopyAlphaChannelFromAnotherTexture(r.from, r.sx, 0, r.sw, 2, r.dx, 0, r.dw, 2)) << r.message;
        EXPECT_TRUE(LogContains(r.message)) << r.message;
    }
}

TEST_F(EngTextureTest, WholeTexturesAndCallerBuffersReplaceThePicture) {
    EngTexture src;
    MakeTexture(&src, 8, 4, 1);
    SetTexels(&src, [](int x, int y) { return Rgba{(unsigned char)x, (unsigned char)y, 7, 200}; });
    EngTexture copy;
    ASSERT_EQ(1, copy.GetGL()->CopyFromTexture(&src));
    EXPECT_EQ(1, copy.IsOk());
    EXPECT_EQ(8, copy.GetWidth());
    EXPECT_EQ(4, copy.GetNumChannels());
    EXPECT_TRUE(copy.AreFullTexCoordinatesSet());
    EXPECT_TRUE(SameTexel(Rgba{5, 3, 7, 200}, Texel(&copy, 5, 3)));

    // A source that is not a power of two in size cannot be matched by an empty texture.
    std::vector<Rgba> px(6 * 2, kGreen);
    ASSERT_TRUE(fixtures::WritePng(PathOf("odd.png"), 6, 2, px, true));
    EngTexture odd;
    ASSERT_EQ(1, odd.LoadFromFile(PathOf("odd.png").c_str(), 1, 2, 0));
    EngTexture refused;
    EXPECT_EQ(0, refused.GetGL()->CopyFromTexture(&odd));
    EXPECT_TRUE(LogContains("Internal error."));

    // A caller's buffer of the texture's size and channel count.
    std::vector<unsigned char> pixels(8 * 4 * 4, 0);
    pixels[(1 * 8 + 2) * 4 + 0] = 99;
    pixels[(1 * 8 + 2) * 4 + 3] = 255;
    ASSERT_EQ(1, copy.SetTextureFromExternalPixelDataBuffer(pixels.data(), 1));
    EXPECT_TRUE(SameTexel(Rgba{99, 0, 0, 255}, Texel(&copy, 2, 1)));
    EXPECT_EQ(0, copy.SetTextureFromExternalPixelDataBuffer(pixels.data(), 0));
    EXPECT_TRUE(LogContains("Num channels inconsistency (4,0)"));
}

}  // namespace
