// JPEG files: written files read by an independent decoder, read back with and without alpha, and bad files
// refused with a log line instead of ending the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EngMemory.h"
#include "EngTextureUtils.h"
#include "EngTga.h"
#include "ImageFixtures.h"
#include "Jpeg/EngJpeg.h"
#include "LogCapture.h"
#include "ManyScansJpeg.h"
#include "TempHome.h"

namespace {

// Writes JPEG files into a fresh temporary directory for each test, reads them back through the
// engine's loaders and compares sizes, colours, alpha and log text. One-colour RGB files come from
// the engine's own writer through WriteColour, while the fixtures make the grey, CMYK and
// many-scan ones. The loaders return buffers that the test owns and gives back with EngFree.
// Colours are compared with a small tolerance because JPEG is lossy. The log is cleared before
// each test, and again inside a test where an earlier message could satisfy a later check.
class EngJpegTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        m_dir = MakeTempDir("jpeg");
    }
    void TearDown() override { RemoveTree(m_dir); }
    std::string PathOf(const char* name) const { return m_dir + "/" + name; }

    // A w x h RGB picture of one colour.
    std::string WriteColour(const char* name, unsigned w, unsigned h, unsigned char r, unsigned char g,
                            unsigned char b, int dpi) {
        // Pixels are packed three bytes each with no padding between rows, so a 37 x 21 picture is
        // 2331 bytes.
        std::vector<unsigned char> rgb;
        for (unsigned i = 0; i < w * h; i++) {
            rgb.insert(rgb.end(), {r, g, b});
        }
        std::string path = PathOf(name);
        // EXPECT, not ASSERT: a fatal assertion needs a void function, and this one returns the
        // path. After a failed write the caller still gets the path and goes on.
        EXPECT_EQ(1, EngJpegWriteFileFromBuffer(path.c_str(), 100, dpi, w, h, rgb.data()));
        return path;
    }

    std::string m_dir;
};

TEST_F(EngJpegTest, AnIndependentDecoderReadsTheSizeAndDensityAskedFor) {
    std::string path = WriteColour("print.jpg", 37, 21, 200, 100, 50, 300);
    // Errors are folded into the output so that a missing or failing tool shows its message in the
    // failure text. The sides are not multiples of eight, so a size rounded up to whole JPEG
    // blocks would be caught.
    std::string info = fixtures::RunCommand("identify -format '%w %h %x %y %U' '" + path + "' 2>&1");
    EXPECT_NE(std::string::npos, info.find("37 21 300")) << info;
    EXPECT_NE(std::string::npos, info.find("PixelsPerInch")) << info;

    std::string plain = WriteColour("plain.jpg", 8, 8, 0, 0, 0, 0);
    // The comparison is exact, so even a warning printed by the tool for a file written with
    // density 0 fails the test.
    std::string plain_info = fixtures::RunCommand("identify -format '%w %h' '" + plain + "' 2>&1");
    EXPECT_EQ("8 8", plain_info);
}

TEST_F(EngJpegTest, ReadsBackWhatWasWritten) {
    std::string path = WriteColour("back.jpg", 16, 8, 200, 100, 50, 72);
    unsigned int w = 0, h = 0, n = 0;
    ASSERT_EQ(1, EngJpegGetFileInfo(path.c_str(), &w, &h, &n));
    EXPECT_EQ(16u, w);
    EXPECT_EQ(8u, h);
    EXPECT_EQ(3u, n);
    unsigned char* rgb = EngJpegReadFileToBuffer(path.c_str(), &w, &h);
    ASSERT_NE(nullptr, rgb);
    EXPECT_NEAR(200, rgb[0], 3);
    EXPECT_NEAR(100, rgb[1], 3);
    EXPECT_NEAR(50, rgb[2], 3);
    EngFree(rgb, 0, "test");

    int iw = 0, ih = 0, channels = 0;
    unsigned char* rgba = EngTextureGL_JpegLoadTextureToData(path.c_str(), 4, 5, &iw, &ih, &channels);
    ASSERT_NE(nullptr, rgba);
    EXPECT_EQ(4, channels);
    // Type 5: the largest channel is above 31, so opaque.
    EXPECT_EQ(255, rgba[3]);
    EngFree(rgba, 0, "test");

    // The largest channel is now 30, under the limit of 31, so type 5 works the alpha out from the
    // brightness instead of making the pixel opaque.
    std::string dark = WriteColour("dark.jpg", 8, 8, 10, 20, 30, 0);
    rgba = EngTextureGL_JpegLoadTextureToData(dark.c_str(), 4, 5, &iw, &ih, &channels);
    ASSERT_NE(nullptr, rgba);
    // The expected alpha is computed from the decoded pixel, not from 10, 20, 30, so the loss in
    // the file cannot upset an exact comparison. The looser check against 240 then catches a fault
    // shared by the loader and the helper.
    EXPECT_EQ(EngTexture_GetPixelAlphaFromBrightness(5, rgba[0], rgba[1], rgba[2]), rgba[3]);
    EXPECT_NEAR(240, rgba[3], 16);
    EngFree(rgba, 0, "test");
    // The same file with alpha type 1 gives 0, which shows that the type decides the alpha and not
    // the pixel alone.
    rgba = EngTextureGL_JpegLoadTextureToData(dark.c_str(), 4, 1, &iw, &ih, &channels);
    ASSERT_NE(nullptr, rgba);
    EXPECT_EQ(0, rgba[3]);
    EngFree(rgba, 0, "test");
}

TEST_F(EngJpegTest, GreyFilesConvertOnlyToTheirOwnCount) {
    std::string grey = PathOf("grey.jpg");
    ASSERT_TRUE(fixtures::WriteGreyJpeg(grey, 5, 4, 128));
    int w = 0, h = 0, n = 0;
    // Asking for three channels from a one-channel file is refused, while 0 below takes the file's
    // own count.
    EXPECT_EQ(nullptr, EngTextureGL_JpegLoadTextureToData(grey.c_str(), 3, 0, &w, &h, &n));
    EXPECT_TRUE(LogContains("Converting channels not supported for [ 1 to 3 ]"));
    unsigned char* data = EngTextureGL_JpegLoadTextureToData(grey.c_str(), 0, 0, &w, &h, &n);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(1, n);
    EXPECT_EQ(5, w);
    EXPECT_NEAR(128, data[0], 2);
    EngFree(data, 0, "test");
    // Both size pointers are null, so the refusal must not write through them.
    EXPECT_EQ(nullptr, EngJpegReadFileToBufferWithAlpha(grey.c_str(), 0, nullptr, nullptr));
    EXPECT_TRUE(LogContains("Not supported (yet) for jpegs with 1 components"));
    // Two channels are refused with a message of their own, apart from the one for a pair of
    // counts that cannot be converted.
    EXPECT_EQ(nullptr, EngTextureGL_JpegLoadTextureToData(grey.c_str(), 2, 0, &w, &h, &n));
    EXPECT_TRUE(LogContains("Force channels 2 not supported"));
}

// A CMYK file comes as RGB with the alpha type's alpha, its own four channels: Adobe's files keep the inks
// inverted, others as they are. Orange here: no cyan, half magenta, all yellow, a fifth black.
TEST_F(EngJpegTest, CmykFilesComeAsRgb) {
    // Both rows are the same colour, since each Adobe value is 255 minus the plain one. With black
    // at 51 of 255, four fifths of the light is left: red 255 * 0.8 = 204, green 127 * 0.8 = 102
    // after rounding, blue 0.
    const struct {
        const char* name;
        unsigned char ink[4];
        bool adobe;
    } files[] = {{"adobe.jpg", {255, 127, 0, 204}, true}, {"plain.jpg", {0, 128, 255, 51}, false}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = PathOf(f.name);
        ASSERT_TRUE(fixtures::WriteCmykJpeg(path, 8, 8, f.ink, f.adobe));
        // Forcing four channels and keeping the file's own count must agree, because the file
        // already has four; the fourth byte returned is alpha, no longer black ink.
        for (int force : {0, 4}) {
            int w = 0, h = 0, n = 0;
            unsigned char* data = EngTextureGL_JpegLoadTextureToData(path.c_str(), force, 9, &w, &h, &n);
            ASSERT_NE(nullptr, data) << force;
            EXPECT_EQ(4, n);
            EXPECT_EQ(8, w);
            // Row 4, column 4 of an 8-wide picture at four bytes a pixel: offset 144, inside the
            // picture and away from its edges.
            const unsigned char* p = &data[(4 * 8 + 4) * 4];
            EXPECT_NEAR(204, p[0], 4) << force;
            EXPECT_NEAR(102, p[1], 4) << force;
            EXPECT_NEAR(0, p[2], 4) << force;
            EXPECT_EQ(255, p[3]) << force;
            EngFree(data, 0, "test");
        }
    }
}

TEST_F(EngJpegTest, BadFilesFailWithALogLine) {
    std::string good = WriteColour("good.jpg", 64, 64, 90, 180, 30, 0);
    std::vector<unsigned char> bytes = fixtures::ReadBytes(good);
    // Stops the test before the iterator sums below could run past the end, and keeps the half
    // file longer than the 40-byte one.
    ASSERT_GT(bytes.size(), 200u);
    std::vector<unsigned char> truncated(bytes.begin(), bytes.begin() + (long)bytes.size() / 2);
    std::vector<unsigned char> header_only(bytes.begin(), bytes.begin() + 40);
    std::vector<unsigned char> random;
    for (int i = 0; i < 500; i++) {
        // Unsigned arithmetic wraps, so the same bytes come out on every run and a failure can be
        // repeated.
        random.push_back((unsigned char)((i * 2654435761u) >> 13));
    }
    std::vector<unsigned char> marker_then_noise = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char green[3] = {90, 180, 30};
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* logged;  // the reason, where one is ours
    } cases[] = {{"truncated.jpg", truncated, ""},
                 {"header.jpg", header_only, ""},
                 {"random.jpg", random, ""},
                 {"noise.jpg", marker_then_noise, ""},
                 {"empty.jpg", {}, ""},
                 // Each scan is a pass over the whole picture: thousands of them once froze the game for a minute.
                 {"many-scans.jpg", fixtures::ManyScansJpeg(64, 64, ENG_JPEG_MAX_SCANS + 1, green),
                  "Refused JPEG <"},
                 {"thousands-of-scans.jpg", fixtures::ManyScansJpeg(256, 256, 5000, green), "Refused JPEG <"}};
    for (const auto& c : cases) {
        // Cleared for each case, or the lines of the case before would satisfy the check that
        // something was logged.
        ResetLogForTest();
        std::string path = PathOf(c.name);
        ASSERT_TRUE(fixtures::WriteBytes(path, c.bytes));
        unsigned int w = 0, h = 0;
        EXPECT_EQ(nullptr, EngJpegReadFileToBuffer(path.c_str(), &w, &h)) << c.name;
        // The refusal has to come while decoding, at the bound: even the file of 5000 scans may
        // not cost more passes than that.
        EXPECT_LE(EngJpegGetLastDecodeScans(), ENG_JPEG_MAX_SCANS) << c.name;
        EXPECT_EQ(nullptr, EngJpegReadFileToBufferWithAlpha(path.c_str(), 3, &w, &h)) << c.name;
        int iw, ih, n;
        EXPECT_EQ(nullptr, EngTextureGL_JpegLoadTextureToData(path.c_str(), 4, 0, &iw, &ih, &n)) << c.name;
        EXPECT_FALSE(LoggedMessages().empty()) << c.name;
        // The number 100 is spelled out in this text while the files are built from
        // ENG_JPEG_MAX_SCANS, so look here when changing the bound.
        EXPECT_TRUE(LogContains(std::string(c.logged) + (c.logged[0] ? path + ">: more than 100 scans" : "")))
            << c.name;
    }
    // At the bound the picture is read whole.
    ResetLogForTest();
    const std::string bound = PathOf("hundred-scans.jpg");
    ASSERT_TRUE(fixtures::WriteBytes(bound, fixtures::ManyScansJpeg(64, 48, ENG_JPEG_MAX_SCANS, green)));
    unsigned int w = 0, h = 0;
    unsigned char* rgb = EngJpegReadFileToBuffer(bound.c_str(), &w, &h);
    ASSERT_NE(nullptr, rgb);
    // The bound is inclusive: one scan more was refused above, and here each of the permitted
    // scans is decoded.
    EXPECT_EQ(ENG_JPEG_MAX_SCANS, EngJpegGetLastDecodeScans());
    EXPECT_EQ(64u, w);
    EXPECT_EQ(48u, h);
    // Green of row 20, column 30 in a 64-wide picture: byte (20 * 64 + 30) * 3 + 1 = 3931.
    EXPECT_NEAR(green[1], rgb[(size_t)(20 * 64 + 30) * 3 + 1], 3);
    EngFree(rgb, 0, "test");
    EXPECT_EQ(0, EngJpegGetFileInfo(PathOf("missing.jpg").c_str(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(LogContains("Cannot open file"));
}

TEST_F(EngJpegTest, ImagesInMemoryAreWrittenWithoutAlpha) {
    EngTga image(4, 2, 32);
    // Alpha sits in the top byte, then red, green and blue. The half alpha must be dropped, not
    // multiplied in: red has to come back as 255, not near 128.
    for (int i = 0; i < 8; i++) {
        image.m_data[i] = (128u << 24) | (255u << 16) | (128u << 8);
    }
    std::string path = PathOf("tga.jpg");
    ASSERT_EQ(1, EngJpegSaveToFileFromTga(path.c_str(), &image, 100, 0));
    unsigned int w = 0, h = 0;
    unsigned char* rgb = EngJpegReadFileToBuffer(path.c_str(), &w, &h);
    ASSERT_NE(nullptr, rgb);
    EXPECT_EQ(4u, w);
    EXPECT_NEAR(255, rgb[0], 3);
    EXPECT_NEAR(128, rgb[1], 3);
    EXPECT_NEAR(0, rgb[2], 3);
    EngFree(rgb, 0, "test");

    EngTga empty;
    // An image without pixels is refused, and the good file already at this path must survive,
    // because it is read again just below.
    EXPECT_EQ(0, EngJpegSaveToFileFromTga(path.c_str(), &empty, 100, 0));
    EXPECT_TRUE(LogContains("Invalid Parameters"));

    EngTga composed(2, 2, 32, 0, 0, 0, 1);
    ASSERT_EQ(1, composed.FillFromJpeg(0, 0, -1, -1, path.c_str(), 0, 0, -1, -1, 0, 0, 0, 0, 1, 0));
    EXPECT_NEAR(255, (composed.m_data[0] >> 16) & 0xFF, 3);
    EXPECT_NEAR(128, (composed.m_data[0] >> 8) & 0xFF, 3);
    // The file carries no alpha, so composed pixels come out opaque, although the picture it was
    // written from was half transparent.
    EXPECT_EQ(255u, composed.m_data[0] >> 24);

    // A grey file cannot be composed: refused, and the image keeps its pixels.
    std::string grey = PathOf("grey.jpg");
    ASSERT_TRUE(fixtures::WriteGreyJpeg(grey, 2, 2, 128));
    EngUInt32 before = composed.m_data[0];
    ResetLogForTest();
    EXPECT_EQ(0, composed.FillFromJpeg(0, 0, -1, -1, grey.c_str(), 0, 0, -1, -1, 0, 0, 0, 0, 1, 0));
    EXPECT_TRUE(LogContains("Not supported (yet) for jpegs with 1 components"));
    EXPECT_EQ(before, composed.m_data[0]);
}

// Case does not matter, a name that is nothing but the extension does not count, and null is
// answered with 0.
TEST(EngJpegNamesTest, ExtensionsAreCompared) {
    EXPECT_EQ(1, EngJpegDoesFileHaveJpegExtension("a.JPG"));
    EXPECT_EQ(1, EngJpegDoesFileHaveJpegExtension("b.jpeg"));
    EXPECT_EQ(0, EngJpegDoesFileHaveJpegExtension(".jpg"));
    EXPECT_EQ(0, EngJpegDoesFileHaveJpegExtension("c.png"));
    EXPECT_EQ(0, EngJpegDoesFileHaveJpegExtension(nullptr));
    EXPECT_EQ(0, EngJpegIsFilled());
}

}  // namespace
