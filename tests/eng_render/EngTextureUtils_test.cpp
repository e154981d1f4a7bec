// Device-free image helpers: alpha from brightness, kinds by name, averaging, reduction and the resampler.
#include <gtest/gtest.h>

#include <vector>

#include "EngImageScale.h"
#include "EngMemory.h"
#include "EngTextureUtils.h"
#include "LogCapture.h"

namespace {

// Checks image helpers that need no graphics device, by feeding them small hand-made inputs and
// comparing exact results. Tables drive the alpha and file-kind tests, while the reduction and
// scaling tests work on buffers of a few pixels, plus one large block for repeated halving.
// Messages are read back from a shared captured log, so tests that look for one reset it first.
// Integer truncation is part of what is pinned down.
struct AlphaCase {
    int type;
    unsigned char r, g, b;
    int alpha;
};

// The type 7 rows fit (223 - smallest channel) * 8 clamped to 0..255: 200 gives 184, 191 gives 256
// and so 255, and 230 falls below zero. The first two type 3 rows swap red and green, so mixing up
// those channels would fail.
TEST(EngTextureUtilsTest, AlphaFromBrightnessFollowsTheTable) {
    const AlphaCase cases[] = {
        {0, 1, 2, 3, 255},      {1, 200, 200, 200, 0},  {3, 100, 200, 200, 100}, {3, 200, 100, 200, 200},
        {3, 10, 20, 30, 30},    {4, 31, 0, 0, 0},       {4, 40, 0, 0, 64},       {4, 64, 0, 0, 255},
        {5, 10, 20, 30, 240},   {5, 32, 0, 0, 255},     {6, 255, 255, 255, 0},   {6, 0, 0, 0, 255},
        {7, 191, 250, 250, 255}, {7, 200, 210, 220, 184}, {7, 230, 240, 250, 0},   {8, 223, 250, 250, 255},
        {8, 250, 251, 252, 40}, {9, 1, 2, 3, 255},      {2, 1, 2, 3, 0},         {42, 1, 2, 3, 0},
    };
    ResetLogForTest();
    for (const AlphaCase& c : cases) {
        EXPECT_EQ(c.alpha, EngTexture_GetPixelAlphaFromBrightness((char)c.type, c.r, c.g, c.b))
            << "type " << c.type << " (" << (int)c.r << "," << (int)c.g << "," << (int)c.b << ")";
    }
    EXPECT_TRUE(LogContains("Alpha from file specified"));
    EXPECT_TRUE(LogContains("Unknown alpha type 42"));
}

TEST(EngTextureUtilsTest, FileKindsComeFromTheExtension) {
    const struct {
        const char* name;
        // This is the kind handed in for ".dat" names. Only "g.dat" takes it; a null name, "png"
        // and "noext" stay unknown although PNG is offered.
        EngTextureFileExt dat_kind;
        EngTextureFileExt kind;
    } cases[] = {
        {nullptr, ENG_TEXTURE_FILE_EXT_PNG, ENG_TEXTURE_FILE_EXT_UNKNOWN},
        {"png", ENG_TEXTURE_FILE_EXT_PNG, ENG_TEXTURE_FILE_EXT_UNKNOWN},
        {"a.bmp", ENG_TEXTURE_FILE_EXT_UNKNOWN, ENG_TEXTURE_FILE_EXT_BMP},
        {"dir/b.TGA", ENG_TEXTURE_FILE_EXT_UNKNOWN, ENG_TEXTURE_FILE_EXT_TGA},
        {"c.JPEG", ENG_TEXTURE_FILE_EXT_UNKNOWN, ENG_TEXTURE_FILE_EXT_JPG},
        {"c.jpg", ENG_TEXTURE_FILE_EXT_UNKNOWN, ENG_TEXTURE_FILE_EXT_JPG},
        {"d.tiff", ENG_TEXTURE_FILE_EXT_UNKNOWN, ENG_TEXTURE_FILE_EXT_UNKNOWN},
        {"e.gif", ENG_TEXTURE_FILE_EXT_UNKNOWN, ENG_TEXTURE_FILE_EXT_GIF},
        {"f.png", ENG_TEXTURE_FILE_EXT_UNKNOWN, ENG_TEXTURE_FILE_EXT_PNG},
        {"g.dat", ENG_TEXTURE_FILE_EXT_PNG, ENG_TEXTURE_FILE_EXT_PNG},
        {"noext", ENG_TEXTURE_FILE_EXT_PNG, ENG_TEXTURE_FILE_EXT_UNKNOWN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind, EngTexture_GetFileExt(c.name, c.dat_kind)) << (c.name ? c.name : "(null)");
    }
}

TEST(EngTextureUtilsTest, AveragingTruncatesPerChannel) {
    // Each byte is halved by itself with no carry into its neighbour: FF and 00 give 7F, while 01
    // and 02 give 01.
    unsigned int a = 0x01FF0201u, b = 0x02000102u;
    EXPECT_EQ(0x017F0101u, EngTexture_AverageTwoPixels(&a, &b));
    EngTextureRGBPixel p = {255, 1, 0}, q = {0, 2, 0}, out;
    EngTexture_AverageTwoRGBPixels(&p, &q, &out);
    EXPECT_EQ(127, out.r);
    EXPECT_EQ(1, out.g);
    EngTextureRGBAPixel s = {255, 255, 255, 255}, t = {0, 0, 0, 1}, o;
    EngTexture_AverageTwoRGBAPixels(&s, &t, &o);
    EXPECT_EQ(127, o.r);
    EXPECT_EQ(128, o.a);
}

TEST(EngTextureUtilsTest, ReducingHalvesUntilTheMaximumFits) {
    EngTextureReduceTextureDataSizeParms parms;
    parms.width = 1000;
    parms.height = 600;
    parms.data = EngMalloc(1000u * 600u * 4u, "test", 1);
    ((unsigned int*)parms.data)[0] = 0x04040404u;
    ResetLogForTest();
    // One halving leaves 500x300, still above 256, so a second follows. The first pixel's bytes go
    // from 4 to 1 and then truncate to 0.
    ASSERT_EQ(1, EngTexture_ReduceTextureDataSizeIfNeeded(&parms, 256));
    EXPECT_EQ(250, parms.width);
    EXPECT_EQ(150, parms.height);
    // The first pixel averaged with three zero neighbours, twice.
    EXPECT_EQ(0x00000000u, ((unsigned int*)parms.data)[0]);
    EXPECT_TRUE(LogContains("Reducing size to 250x150 as 500x300 is too big (256)."));
    EngFree(parms.data, 0, "test");

    EXPECT_EQ(0, EngTexture_ReduceTextureDataSizeIfNeeded(nullptr, 256));
    EngTextureReduceTextureDataSizeParms empty = {4, 4, nullptr};
    EXPECT_EQ(0, EngTexture_ReduceTextureDataSizeIfNeeded(&empty, 256));

    unsigned int src[4] = {0x10101010u, 0x30303030u, 0x50505050u, 0x70707070u};
    unsigned int dst[4] = {0, 0, 0, 0};
    // All four pixels merge here: (10 + 30 + 50 + 70) / 4 is 40 in hex. With two rows kept, only
    // horizontal neighbours merge, giving 20 and 60.
    ASSERT_EQ(1, EngTextureReducePixelsDataSize(2, 2, src, 1, 1, dst));
    EXPECT_EQ(0x40404040u, dst[0]);
    ASSERT_EQ(1, EngTextureReducePixelsDataSize(2, 2, src, 1, 2, dst));
    EXPECT_EQ(0x20202020u, dst[0]);
    EXPECT_EQ(0x60606060u, dst[1]);
    // Equal sizes return 0 but still copy the pixels, which is why dst[3] must match the source.
    EXPECT_EQ(0, EngTextureReducePixelsDataSize(2, 2, src, 2, 2, dst));
    EXPECT_TRUE(LogContains("Nothing to do."));
    EXPECT_EQ(src[3], dst[3]);
}

TEST(EngImageScaleTest, UpscalingAWhiteRowLosesOneStep) {
    unsigned char src[6] = {255, 255, 255, 255, 255, 255};
    unsigned char dst[12] = {0};
    C2PassScale<CBilinearFilter> scaler;
    ASSERT_EQ(dst, scaler.Scale(src, 3, 2, 6, 1, dst, 4, 12, 1, 0));
    for (unsigned char v : dst) {
        EXPECT_EQ(254, v);
    }
}

TEST(EngImageScaleTest, FlipTurnsRowsAndShrinkingAverages) {
    // One column of four grey levels, 1 byte per pixel, kept in height and flipped.
    unsigned char src[4] = {0, 100, 200, 255};
    unsigned char dst[4] = {0};
    C2PassScale<CBilinearFilter> scaler;
    // Source and target are both four rows high, so only the flip moves values: the last grey,
    // 255, comes first, less the rounding step.
    ASSERT_NE(nullptr, scaler.Scale(src, 1, 1, 1, 4, dst, 1, 1, 4, 1));
    EXPECT_EQ(254, dst[0]);
    EXPECT_EQ(0, dst[3]);
    EXPECT_NEAR(199, dst[1], 1);

    unsigned char row[4] = {0, 0, 200, 200};
    unsigned char half[2] = {0};
    ASSERT_NE(nullptr, scaler.Scale(row, 1, 4, 4, 1, half, 2, 2, 1, 0));
    EXPECT_LT(half[0], half[1]);
    EXPECT_LE(half[1], 200);

    ResetLogForTest();
    // A pixel size of 5 has to be refused before any access, since the row and target buffers are
    // far smaller than the sizes passed.
    EXPECT_EQ(nullptr, scaler.Scale(row, 5, 4, 20, 1, half, 2, 10, 1, 0));
    EXPECT_TRUE(LogContains("size of pixel is too big"));
}

}  // namespace
