// Tests of the player's photo: pictures decoded as every texture is (the header and its size checked before any
// decoder runs, JPEG by the texture loader's libjpeg), halved to at most 256 pixels a side and coded as PNG.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AccountPhoto.h"
#include "EngMemory.h"
#include "Jpeg/EngJpeg.h"
#include "LogCapture.h"
#include "ManyScansJpeg.h"
#include "TempHome.h"

namespace {

// A JPEG whose left half holds one pixel value and right half another, each `components` bytes as stored in `space`.
bool WriteHalvesJpeg(const std::string& path, int w, int h, const unsigned char* left, const unsigned char* right,
                     int components, J_COLOR_SPACE space) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> line((size_t)w * components);
    for (int x = 0; x < w; x++) memcpy(&line[(size_t)x * components], x < w / 2 ? left : right, components);
    for (int y = 0; y < h; y++) {
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(file);
    return true;
}

class AccountPhotoTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }

    std::string Path(const char* name) const { return home_.Path() + "/" + name; }

    // A colour JPEG of w x h: red across, green down.
    std::string Jpeg(const char* name, int w, int h) const {
        std::vector<unsigned char> rgb;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                rgb.insert(rgb.end(), {(unsigned char)(x * 255 / w), (unsigned char)(y * 255 / h), 90});
            }
        }
        EXPECT_EQ(1, EngJpegWriteFileFromBuffer(Path(name).c_str(), 90, 0, (unsigned)w, (unsigned)h, rgb.data()));
        return ReadWholeFile(Path(name));
    }

    // The photo's PNG decoded back; empty when there is none.
    std::vector<unsigned char> Photo(const std::string& path, unsigned* w, unsigned* h) const {
        EngUInt32 size = 0;
        void* png = Account_GetPngDataFromPhoto(path.c_str(), &size);
        std::vector<unsigned char> rgb;
        if (!png) return rgb;
        unsigned char* pixels = nullptr;
        EXPECT_EQ(0u, lodepng_decode24(&pixels, w, h, (const unsigned char*)png, size));
        if (pixels) rgb.assign(pixels, pixels + (size_t)*w * *h * 3);
        free(pixels);
        EngFree(png, 0, nullptr);
        return rgb;
    }

    TempHome home_;
};

// The frame header's height and width (SOF0, as libjpeg writes it) set to claim another size.
std::string WithFrameSize(std::string jpeg, int w, int h) {
    const size_t at = jpeg.find("\xFF\xC0");
    if (at == std::string::npos || at + 9 > jpeg.size()) {
        ADD_FAILURE() << "no frame header";
        return jpeg;
    }
    jpeg[at + 5] = (char)(h >> 8);
    jpeg[at + 6] = (char)h;
    jpeg[at + 7] = (char)(w >> 8);
    jpeg[at + 8] = (char)w;
    return jpeg;
}

TEST_F(AccountPhotoTest, AJpegBecomesAHalvedPngThroughTheTextureDecoder) {
    Jpeg("wide.jpg", 600, 400);
    unsigned w = 0, h = 0;
    const std::vector<unsigned char> rgb = Photo(Path("wide.jpg"), &w, &h);
    ASSERT_FALSE(rgb.empty());
    EXPECT_EQ(150u, w);
    EXPECT_EQ(100u, h);
    // Halving averages neighbours: the right edge stays red, the bottom edge green, within the JPEG's error.
    const unsigned char* bottom_right = &rgb[((size_t)(h - 1) * w + (w - 1)) * 3];
    EXPECT_NEAR(250, bottom_right[0], 12);
    EXPECT_NEAR(250, bottom_right[1], 12);
    EXPECT_NEAR(90, bottom_right[2], 12);
}

// A grey photo, as many cameras' black-and-white mode writes it (one channel), comes out grey in the PNG's colour.
TEST_F(AccountPhotoTest, AGreyJpegBecomesAPhotoToo) {
    const int w = 64, h = 32;
    const unsigned char dark = 40, light = 200;
    ASSERT_TRUE(WriteHalvesJpeg(Path("grey.jpg"), w, h, &dark, &light, 1, JCS_GRAYSCALE));

    unsigned pw = 0, ph = 0;
    const std::vector<unsigned char> rgb = Photo(Path("grey.jpg"), &pw, &ph);
    ASSERT_FALSE(rgb.empty()) << (LoggedMessages().empty() ? "" : LoggedMessages().back());
    ASSERT_EQ((unsigned)w, pw);
    ASSERT_EQ((unsigned)h, ph);
    for (unsigned x : {2u, 61u}) {
        const unsigned char* p = &rgb[((size_t)8 * pw + x) * 3];
        EXPECT_EQ(p[0], p[1]) << x;
        EXPECT_EQ(p[1], p[2]) << x;
        EXPECT_NEAR(x < 32 ? 40 : 200, p[0], 6) << x;
    }
}

// A CMYK photo, as print-ready files are written (the inks inverted, as Adobe's files keep them): the left half
// pure red, the right half a dark grey of black ink alone. The decoder gives its colours, every pixel opaque, and
// the four channels are coded as an RGBA PNG.
TEST_F(AccountPhotoTest, ACmykJpegBecomesAnRgbaPhoto) {
    const int w = 64, h = 64;
    const unsigned char red[4] = {255, 0, 0, 255}, grey[4] = {255, 255, 255, 100};
    ASSERT_TRUE(WriteHalvesJpeg(Path("cmyk.jpg"), w, h, red, grey, 4, JCS_CMYK));

    EngUInt32 size = 0;
    void* png = Account_GetPngDataFromPhoto(Path("cmyk.jpg").c_str(), &size);
    ASSERT_NE(nullptr, png) << (LoggedMessages().empty() ? "" : LoggedMessages().back());
    unsigned pw = 0, ph = 0;
    unsigned char* pixels = nullptr;
    ASSERT_EQ(0u, lodepng_decode32(&pixels, &pw, &ph, (const unsigned char*)png, size));
    EngFree(png, 0, nullptr);
    ASSERT_EQ((unsigned)w, pw);
    ASSERT_EQ((unsigned)h, ph);
    const struct {
        unsigned x;
        int r, g, b;
    } spots[] = {{4, 255, 0, 0}, {60, 100, 100, 100}};
    for (const auto& spot : spots) {
        const unsigned char* p = &pixels[((size_t)20 * pw + spot.x) * 4];
        EXPECT_NEAR(spot.r, p[0], 8) << spot.x;
        EXPECT_NEAR(spot.g, p[1], 8) << spot.x;
        EXPECT_NEAR(spot.b, p[2], 8) << spot.x;
        EXPECT_EQ(255, p[3]) << spot.x;
    }
    free(pixels);
}

// A 512 x 512 progressive picture of 3,000 scans.
std::string ManyScans() {
    const unsigned char blue[3] = {20, 40, 200};
    const std::vector<unsigned char> jpeg = fixtures::ManyScansJpeg(512, 512, 3000, blue);
    return std::string(jpeg.begin(), jpeg.end());
}

TEST_F(AccountPhotoTest, HostileJpegsAreRefusedBeforeAnyPixelIsDecoded) {
    const std::string whole = Jpeg("small.jpg", 16, 16);
    // Large enough that two thirds of it end inside the picture's data.
    const std::string longer = Jpeg("longer.jpg", 64, 64);
    const struct {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        // A small file whose frame header claims 16384 x 16384 pixels (once decoded in full, then refused).
        {"huge.jpg", WithFrameSize(whole, 16384, 16384), "Refused JPEG <"},
        {"huge-named.png", WithFrameSize(whole, 16384, 16384), "image sizes out of range"},
        {"zero-height.jpg", WithFrameSize(whole, 16, 0), "image sizes out of range"},
        {"no-frame.jpg", std::string("\xFF\xD8\xFF\xD9", 4), "JPEG without its frame header"},
        // The texture loader's decoder refuses a cut-off file where the old one filled in a grey tail.
        {"cut.jpg", longer.substr(0, longer.size() * 2 / 3), "JPEG error"},
        // Thousands of progressive scans, each a pass over the picture: refused past the bound.
        {"many-scans.jpg", ManyScans(), "more than 100 scans"},
        {"many-scans-named.png", ManyScans(), "more than 100 scans"},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        WriteWholeFile(Path(c.name), c.bytes);
        unsigned w = 0, h = 0;
        EXPECT_TRUE(Photo(Path(c.name), &w, &h).empty()) << c.name;
        EXPECT_TRUE(LogContains(c.logged)) << c.name;
        EXPECT_TRUE(LogContains("Could not load <" + Path(c.name) + ">")) << c.name;
        EXPECT_LE(EngJpegGetLastDecodeScans(), ENG_JPEG_MAX_SCANS) << c.name;
    }
}

}  // namespace
