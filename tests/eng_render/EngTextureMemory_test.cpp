// The image in memory between decoding and upload: padding and resampling to power-of-two sizes, halving and
// turning upside down, without a device and with the real one under Xvfb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngDevice.h"
#include "EngDeviceGL.h"
#include "EngTexture.h"
#include "EngTextureGL.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "TextureFixture.h"

namespace {

using fixtures::Rgba;
using namespace texture_fixture;

// (x mod 256, y, 7): every texel tells where it came from.
std::vector<Rgba> Positions(int w, int h) {
    std::vector<Rgba> px((size_t)w * h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            px[(size_t)y * w + x] = {(unsigned char)(x % 256), (unsigned char)y, 7, 255};
        }
    }
    return px;
}

struct MemoryInfo {
    int w, h, orig_w, orig_h, channels;
};

MemoryInfo InfoOf(EngTexture* t) {
    MemoryInfo i = {0, 0, 0, 0, 0};
    EXPECT_EQ(1, t->GetTexInMemoryInfo(&i.w, &i.h, &i.orig_w, &i.orig_h, &i.channels));
    return i;
}

// The RGB of the image in memory at (x, y).
Rgba MemoryPixel(EngTexture* t, int x, int y) {
    MemoryInfo i = InfoOf(t);
    const unsigned char* p = t->GetTexInMemoryData() + ((size_t)y * i.w + x) * i.channels;
    return {p[0], p[1], p[2], (unsigned char)(i.channels == 4 ? p[3] : 255)};
}

class EngTextureMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        m_dir = MakeTempDir("texmem");
    }
    void TearDown() override { RemoveTree(m_dir); }
    std::string Png(const char* name, int w, int h) {
        std::string path = m_dir + "/" + name;
        EXPECT_TRUE(fixtures::WritePng(path, w, h, Positions(w, h), false));
        return path;
    }
    std::string m_dir;
};

// Without a device (the loader's state before the device exists) an image waits to be padded.
TEST_F(EngTextureMemoryTest, WithoutADeviceImagesArePaddedOrResampledTo256) {
    ASSERT_EQ(nullptr, eng_main_device_gl);
    std::string path = Png("wide.png", 300, 200);
    EngTexture t;
    ASSERT_EQ(1, t.LoadFromFileToMemory(path.c_str(), 0, 0, 0, nullptr));
    EXPECT_EQ(1, t.IsTextureLoadedToMemory());
    EXPECT_EQ(0, t.IsTextureLoadedToMemoryAndReadyToBeLoaded());
    EXPECT_EQ(0, t.LoadFromTextureInMemory(nullptr));
    EXPECT_TRUE(LogContains("Image was not converted to power of two"));
    EXPECT_EQ(0, t.UpscaleImageDataInMemoryToNearestPowerOfTwoFast_GL(nullptr));
    EXPECT_TRUE(LogContains("Parameter error"));

    _TexCoords tc = {9, 9, 9, 9};
    ASSERT_EQ(1, t.UpscaleImageDataInMemoryToNearestPowerOfTwoFast_GL(&tc));
    EXPECT_FLOAT_EQ(0, tc.left_u);
    EXPECT_FLOAT_EQ(0, tc.top_v);
    EXPECT_FLOAT_EQ(0.5859375f, tc.right_u);
    EXPECT_FLOAT_EQ(0.78125f, tc.bottom_v);
    MemoryInfo i = InfoOf(&t);
    EXPECT_EQ(512, i.w);
    EXPECT_EQ(256, i.h);
    EXPECT_EQ(300, i.orig_w);
    EXPECT_EQ(200, i.orig_h);
    EXPECT_EQ(1, t.IsTextureLoadedToMemoryAndReadyToBeLoaded());
    // Each row keeps its place at the start of the wider row.
    Rgba corner = MemoryPixel(&t, 299, 199);
    EXPECT_EQ(299 % 256, corner.r);
    EXPECT_EQ(199, corner.g);
    EXPECT_EQ(7, corner.b);
    // Padded once, it needs no more.
    ASSERT_EQ(1, t.UpscaleImageDataInMemoryToNearestPowerOfTwoFast_GL(&tc));
    EXPECT_FLOAT_EQ(1, tc.right_u);
    t.FreeTextureInMemory();
    EXPECT_EQ(0, t.UpscaleImageDataInMemoryToNearestPowerOfTwoFast_GL(&tc));
    EXPECT_TRUE(LogContains("No texture in memory"));

    // Resampled at once: without a device the sizes are 256.
    ResetLogForTest();
    ASSERT_EQ(1, t.LoadFromFileToMemory(path.c_str(), 0, 0, 1, nullptr));
    EXPECT_TRUE(LogContains("GL not setup"));
    i = InfoOf(&t);
    EXPECT_EQ(256, i.w);
    EXPECT_EQ(256, i.h);
    EXPECT_EQ(300, i.orig_w);
    EXPECT_EQ(1, t.IsTextureLoadedToMemoryAndReadyToBeLoaded());
    t.FreeTextureInMemory();
}

TEST_F(EngTextureMemoryTest, HalvingAveragesBlocksAndTurningSwapsRows) {
    // (x * 40, y * 100, 0) over 5 x 3: the result is 2 x 1 from the top-left 4 x 2 pixels.
    std::vector<Rgba> px(15);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            px[(size_t)y * 5 + x] = {(unsigned char)(x * 40), (unsigned char)(y * 100), 0, 255};
        }
    }
    std::string path = m_dir + "/five.png";
    ASSERT_TRUE(fixtures::WritePng(path, 5, 3, px, false));
    EngTexture t;
    ASSERT_EQ(1, t.LoadFromFileToMemory(path.c_str(), 0, 0, 0, nullptr));
    ASSERT_EQ(1, t.ShrinkDataInMemoryToHalfSize_GL());
    MemoryInfo i = InfoOf(&t);
    EXPECT_EQ(2, i.w);
    EXPECT_EQ(1, i.h);
    EXPECT_EQ(5, i.orig_w);
    const struct {
        int x;
        int r, g;
    } cases[] = {{0, 20, 50}, {1, 100, 50}};
    for (const auto& c : cases) {
        Rgba p = MemoryPixel(&t, c.x, 0);
        EXPECT_EQ(c.r, p.r) << c.x;
        EXPECT_EQ(c.g, p.g) << c.x;
    }
    // 2 x 1 halves to nothing across: refused, and the image stays.
    EXPECT_EQ(0, t.ShrinkDataInMemoryToHalfSize_GL());
    EXPECT_TRUE(LogContains("Internal error."));
    EXPECT_EQ(2, InfoOf(&t).w);

    std::string column = Png("column.png", 1, 3);
    ASSERT_EQ(1, t.LoadFromFileToMemory(column.c_str(), 0, 0, 0, nullptr));
    EXPECT_TRUE(LogContains("Memory already setup - continuing..."));
    ASSERT_EQ(1, t.GetGL()->InvertImageDataInMemory());
    EXPECT_TRUE(LogContains("Still being called"));
    EXPECT_EQ(2, MemoryPixel(&t, 0, 0).g);
    EXPECT_EQ(1, MemoryPixel(&t, 0, 1).g);
    EXPECT_EQ(0, MemoryPixel(&t, 0, 2).g);
    t.FreeTextureInMemory();
    EXPECT_EQ(0, t.GetGL()->InvertImageDataInMemory());
    EXPECT_TRUE(LogContains("Data in memory not setup"));
}

struct PowerCase {
    int limit;  // the device's image size limit, 0 for none
    int w, h;
    int out_w, out_h;
};

TEST_F(EngTextureTest, PowerOfTwoSizesFollowTheDevicesLimits) {
    ASSERT_NE(nullptr, eng_main_device_gl);
    int max = eng_main_device_gl->GetMaxTextureSize();
    ASSERT_GT(max, 2048);
    const PowerCase cases[] = {
        {2048, 300, 200, 256, 256}, {2048, 1000, 700, 1024, 512}, {2048, 3000, 100, 2048, 128},
        {2048, 768, 1, 1024, 1},    {0, max + 5, 300, max, 256},  {max + 100, max * 2, 400, max, 512},
    };
    for (const PowerCase& c : cases) {
        eng_main_device_gl->SetMaxTextureSizeForLoadingImages_GL(c.limit);
        int w = 0, h = 0;
        EngTextureGetClosestPowerOf2_GL(c.w, c.h, &w, &h);
        EXPECT_EQ(c.out_w, w) << c.limit << ": " << c.w << " x " << c.h;
        EXPECT_EQ(c.out_h, h) << c.limit << ": " << c.w << " x " << c.h;
    }
    eng_main_device_gl->SetMaxTextureSizeForLoadingImages_GL(0);
}

TEST_F(EngTextureTest, ResamplingKeepsOrFlipsRowsAndPaddingUploadsWhite) {
    // A 4 x 2 image is already a power of two: resampling with flip only turns it.
    std::vector<Rgba> rows = {kRed, kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue};
    ASSERT_TRUE(fixtures::WritePng(PathOf("rows.png"), 4, 2, rows, false));
    EngTexture t;
    ASSERT_EQ(1, t.LoadFromFileToMemory(PathOf("rows.png").c_str(), 0, 0, 0, nullptr));
    ASSERT_EQ(1, t.GetGL()->UpscaleImageDataInMemoryToNearestPowerOfTwo(1));
    EXPECT_EQ(255, t.GetTexInMemoryData()[2]);  // blue first
    // A 3 x 2 image is scaled to 4 x 2, turned as well.
    ASSERT_TRUE(fixtures::WritePng(PathOf("three.png"), 3, 2, {kRed, kRed, kRed, kBlue, kBlue, kBlue}, false));
    ASSERT_EQ(1, t.LoadFromFileToMemory(PathOf("three.png").c_str(), 0, 0, 0, nullptr));
    ASSERT_EQ(1, t.GetGL()->UpscaleImageDataInMemoryToNearestPowerOfTwo(1));
    int w = 0, h = 0;
    ASSERT_EQ(1, t.GetTexInMemoryInfo(&w, &h, nullptr, nullptr, nullptr));
    EXPECT_EQ(4, w);
    EXPECT_EQ(2, h);
    const unsigned char* data = t.GetTexInMemoryData();
    EXPECT_NEAR(254, data[2], 1);                     // first row: blue, one step lost to the weights
    EXPECT_NEAR(254, data[(size_t)(1 * 4 + 3) * 3], 1);  // last row: red
    t.FreeTextureInMemory();

    // Decoded while no device was there, the image waits for padding; the upload pads it with opaque white.
    ASSERT_TRUE(fixtures::WritePng(PathOf("wide.png"), 300, 200, std::vector<Rgba>(300 * 200, kGreen), false));
    EngDeviceGL* device = eng_main_device_gl;
    eng_main_device_gl = nullptr;
    char loaded = t.LoadFromFileToMemory(PathOf("wide.png").c_str(), 0, 0, 0, nullptr);
    eng_main_device_gl = device;
    ASSERT_EQ(1, loaded);
    EXPECT_EQ(0, t.LoadFromTextureInMemory(nullptr));
    _TexCoords tc;
    ASSERT_EQ(1, t.LoadFromTextureInMemory(&tc));
    EXPECT_EQ(512, t.GetWidth());
    EXPECT_EQ(256, t.GetHeight());
    EXPECT_EQ(300, t.GetOrigWidth());
    EXPECT_FLOAT_EQ(300.0f / 512, tc.right_u);
    EXPECT_FLOAT_EQ(200.0f / 256, tc.bottom_v);
    EXPECT_TRUE(SameColour(Texel(&t, 10, 10), kGreen, 0));
    EXPECT_TRUE(SameColour(Texel(&t, 400, 10), kWhite, 0));
    EXPECT_TRUE(SameColour(Texel(&t, 10, 230), kWhite, 0));
}

}  // namespace
