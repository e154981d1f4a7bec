// Textures under Xvfb with the real device: every picture kind loaded from fixtures the test writes, drawn in
// ratioed, pure and 3D coordinates with parts, colours and frames, pixels edited, and the screen captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngBase64.h"
#include "EngDevice.h"
#include "EngDeviceGL.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "EngTextureGL.h"
#include "EngTga.h"
#include "GLTestFixture.h"
#include "ImageFixtures.h"
#include "Jpeg/EngJpeg.h"
#include "LogCapture.h"
#include "ManyScansJpeg.h"
#include "TempHome.h"
#include "TextureFixture.h"

namespace {

using fixtures::Rgba;
using namespace texture_fixture;

// Exercises textures on a live GL device, from picture files and raw memory through upload,
// drawing, pixel editing and screen capture. Tests write their input files under PathOf, load them
// into an EngTexture, then check single texels with Texel or window pixels with ReadPixel. The
// window is 320x240 while ratioed coordinates span 640x480, so a ratioed length is twice its
// window length. Failures are recognised by a zero result together with text in the shared log.
// This helper supplies raw bytes for a damaged picture: it decodes into a buffer with one spare
// byte, then trims to the count the decoder reports.
std::vector<unsigned char> FromBase64(const std::string& text) {
    std::unique_ptr<Base64> coder(Base64::getInstance());
    std::vector<unsigned char> out((size_t)Base64::getDecodeLength((int)text.size()) + 1);
    int n = 0;
    coder->Decode(text.c_str(), (int)text.size(), (char*)out.data(), n);
    out.resize((size_t)n);
    return out;
}

// Writes the same four-colour picture in every format, so one set of expectations serves them all.
// A decoder that flips rows or swaps red and blue puts a wrong colour in at least one quadrant.
TEST_F(EngTextureTest, EveryKindLoadsUprightByContent) {
    std::vector<Rgba> px = Quadrants();
    ASSERT_TRUE(fixtures::WritePng(PathOf("q.png"), 8, 8, px, false));
    ASSERT_TRUE(fixtures::WriteBmp(PathOf("q.bmp"), 8, 8, px));
    std::vector<unsigned char> indices;
    for (const Rgba& p : px) {
        // Maps each pixel to its place in the palette passed to WriteGif below: red 0, green 1,
        // blue 2, and whatever remains is white, 3. The two orders must stay in step.
        indices.push_back(p.r == 255 && p.g == 0 ? 0 : p.g == 255 && p.r == 0 ? 1 : p.b == 255 && p.r == 0 ? 2 : 3);
    }
    ASSERT_TRUE(fixtures::WriteGif(PathOf("q.gif"), 8, 8, {kRed, kGreen, kBlue, kWhite}, indices, -1));
    EngTga tga(8, 8, 32);
    for (int i = 0; i < 64; i++) {
        // Packs alpha, red, green and blue from the top byte down, with alpha forced to 255.
        tga.m_data[i] = 0xFF000000u | ((EngUInt32)px[i].r << 16) | ((EngUInt32)px[i].g << 8) | px[i].b;
    }
    ASSERT_EQ(1, tga.SaveToFile(PathOf("q.tga").c_str()));
    std::vector<unsigned char> rgb;
    for (const Rgba& p : px) {
        rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
    // The JPEG writer takes three bytes per pixel without alpha, hence the separate rgb buffer.
    ASSERT_EQ(1, EngJpegWriteFileFromBuffer(PathOf("q.jpg").c_str(), 100, 0, 8, 8, rgb.data()));
    // A JPEG under a PNG name is still decoded as a JPEG.
    ASSERT_TRUE(fixtures::WriteBytes(PathOf("jpeg_named.png"), fixtures::ReadBytes(PathOf("q.jpg"))));

    const char* names[] = {"q.png", "q.bmp", "q.gif", "q.tga", "q.jpg", "jpeg_named.png"};
    for (const char* name : names) {
        EngTexture t;
        // The PNG loader is called for all the names on purpose: the content, not the method or
        // the extension, picks the decoder.
        ASSERT_EQ(1, t.LoadFromPngFile(PathOf(name).c_str(), 0, 0, 0)) << name;
        EXPECT_EQ(8, t.GetWidth()) << name;
        EXPECT_EQ(8, t.GetHeight()) << name;
        EXPECT_EQ(3, t.GetNumChannels()) << name;
        // JPEG is lossy, so its colours may drift by up to 40, while the other formats must match
        // exactly.
        int tolerance = std::string(name).find("jpg") != std::string::npos || std::string(name) == "jpeg_named.png"
                            ? 40
                            : 0;
        // Texels 1 and 6 lie well inside the quadrants, which meet between texels 3 and 4, so
        // blurring at a JPEG edge has little effect here.
        EXPECT_TRUE(SameColour(Texel(&t, 1, 1), kRed, tolerance)) << name;
        EXPECT_TRUE(SameColour(Texel(&t, 6, 1), kGreen, tolerance)) << name;
        EXPECT_TRUE(SameColour(Texel(&t, 1, 6), kBlue, tolerance)) << name;
        EXPECT_TRUE(SameColour(Texel(&t, 6, 6), kWhite, tolerance)) << name;

        Device()->ClearScreen();
        // Half of the 640x480 ratioed space in each direction covers 160x120 window pixels, the
        // size checked next.
        t.PositionRatioedAndDraw(0, 0, 320, 240);
        ExpectQuadrantsAt(0, 0, 160, 120, tolerance + 2);
    }
}

// The third loading argument switches alpha on and the next picks its source: type 2 keeps the
// file's alpha, and the other types compute it from the colour, as in the brightness table of the
// device-free tests.
TEST_F(EngTextureTest, AlphaIsPremultipliedOrReplacedByType) {
    std::vector<Rgba> px = {{255, 0, 0, 128}, {255, 255, 255, 255}, {0, 0, 0, 255}, {100, 200, 200, 255}};
    ASSERT_TRUE(fixtures::WritePng(PathOf("a.png"), 2, 2, px, true));
    EngTexture keep;
    ASSERT_EQ(1, keep.LoadFromFile(PathOf("a.png").c_str(), 1, 2, 0));
    EXPECT_EQ(4, keep.GetNumChannels());
    // The file holds red 255 with alpha 128. Premultiplied, red becomes 255 * 128 / 255 = 128, and
    // alpha itself is unchanged.
    Rgba half = Texel(&keep, 0, 0);
    EXPECT_EQ(128, half.r);
    EXPECT_EQ(0, half.g);
    EXPECT_EQ(128, half.a);

    EngTexture by_brightness;
    ASSERT_EQ(1, by_brightness.LoadFromFile(PathOf("a.png").c_str(), 1, 6, 0));
    // Type 6 runs against brightness: the white texel at (1, 0) turns clear and the black one at
    // (0, 1) turns opaque.
    EXPECT_EQ(0, Texel(&by_brightness, 1, 0).a);
    EXPECT_EQ(255, Texel(&by_brightness, 0, 1).a);

    std::vector<Rgba> opaque = {{100, 200, 200, 255}, {200, 100, 200, 255}};
    ASSERT_TRUE(fixtures::WritePng(PathOf("rgb.png"), 2, 1, opaque, false));
    EngTexture type3;
    // The file has no alpha channel, yet asking for alpha gives four channels. Its two colours are
    // the type 3 pair of the brightness table, so 100 and 200 are expected again.
    ASSERT_EQ(1, type3.LoadFromFile(PathOf("rgb.png").c_str(), 1, 3, 0));
    EXPECT_EQ(4, type3.GetNumChannels());
    EXPECT_EQ(100, Texel(&type3, 0, 0).a);
    EXPECT_EQ(200, Texel(&type3, 1, 0).a);
    // Type 0 ignores brightness and makes the texel opaque.
    EngTexture type0;
    ASSERT_EQ(1, type0.LoadFromFile(PathOf("rgb.png").c_str(), 1, 0, 0));
    EXPECT_EQ(255, Texel(&type0, 0, 0).a);

    // A GIF's transparent colour comes through as clear alpha.
    ASSERT_TRUE(fixtures::WriteGif(PathOf("t.gif"), 2, 1, {kRed, kGreen}, {0, 1}, 1));
    EngTexture gif;
    ASSERT_EQ(1, gif.LoadFromFile(PathOf("t.gif").c_str(), 1, 2, 0));
    EXPECT_EQ(255, Texel(&gif, 0, 0).a);
    EXPECT_EQ(0, Texel(&gif, 1, 0).a);
}

// Covers loading in two steps, the refusal of a second load, halving on load, and the sizes of
// empty textures. A loaded picture keeps its own size, while CreateEmptyTexture rounds up.
TEST_F(EngTextureTest, SizesCoordinatesAndTwoStepLoading) {
    std::vector<Rgba> px(300 * 200, kGreen);
    ASSERT_TRUE(fixtures::WritePng(PathOf("big.png"), 300, 200, px, false));
    EngTexture t;
    // This step only decodes into memory. The texture is not usable until LoadFromTextureInMemory
    // uploads it, so IsOk still reports 0.
    ASSERT_EQ(1, t.LoadFromFileToMemory(PathOf("big.png").c_str(), 0, 0, 0, nullptr));
    EXPECT_EQ(0, t.IsOk());
    EXPECT_EQ(1, t.IsTextureLoadedToMemoryAndReadyToBeLoaded());
    // Has to come before the upload, because it asks that the next load keep the copy in memory.
    // The copy is then released by hand with FreeTextureInMemory.
    t.DontFreeTextureInMemoryOnNextLoad_GL();
    ASSERT_EQ(1, t.LoadFromTextureInMemory(nullptr));
    EXPECT_EQ(1, t.IsOk());
    EXPECT_EQ(1, t.IsTextureLoadedToMemory());
    t.FreeTextureInMemory();
    EXPECT_EQ(0, t.IsTextureLoadedToMemory());
    EXPECT_EQ(300, t.GetWidth());
    EXPECT_EQ(200, t.GetHeight());
    float l, top, r, b;
    t.GetTCs(&l, &top, &r, &b);
    // The default coordinates are pulled in by one texel on each side, so they run from 1/300 to
    // 299/300 across and from 1/200 to 199/200 down.
    EXPECT_FLOAT_EQ(1.0f / 300, l);
    EXPECT_FLOAT_EQ(1.0f / 200, top);
    EXPECT_FLOAT_EQ(299.0f / 300, r);
    EXPECT_FLOAT_EQ(199.0f / 200, b);

    // A texture object that already holds a picture refuses another load and keeps the first, as
    // the unchanged width shows.
    EXPECT_EQ(0, t.LoadFromFile(PathOf("big.png").c_str(), 0, 0, 0));
    EXPECT_TRUE(LogContains("Texture already created [filename:"));
    EXPECT_EQ(300, t.GetWidth());

    EngTexture halved;
    ASSERT_EQ(1, halved.LoadFromFileAndShrinkToHalfSize(PathOf("big.png").c_str(), 0, 0, 0));
    EXPECT_EQ(150, halved.GetWidth());
    EXPECT_EQ(100, halved.GetHeight());

    EngTexture empty;
    int w = 300, h = 200;
    // The sizes are passed by pointer because they are rounded up to powers of two and handed
    // back: 300 becomes 512 and 200 becomes 256.
    ASSERT_EQ(1, empty.CreateEmptyTexture(&w, &h, 0));
    EXPECT_EQ(512, w);
    EXPECT_EQ(256, h);
    EXPECT_EQ(3, empty.GetNumChannels());
    EXPECT_TRUE(SameColour(Texel(&empty, 100, 100), {0, 0, 0, 255}, 0));
}

// Feeds files that are missing, cut short or lying about their size, and expects a zero result, a
// texture that is not ok and, for the broken files, the stated reason in the log. The last part
// has the graphics card itself refuse an upload.
TEST_F(EngTextureTest, BadFilesAndRefusedUploadsFail) {
    EngTexture t;
    EXPECT_EQ(0, t.LoadFromFile(PathOf("missing.png").c_str(), 0, 0, 0));
    EXPECT_TRUE(LogContains("File does not exist <"));

    std::string text = "this is no picture, only words. ";
    std::vector<unsigned char> random(text.begin(), text.end());
    // A PNG signature and a header chunk whose width and height are both 0x7FFFFFFF, 33 bytes in
    // all. The short and endless variants below are cut from it.
    std::vector<unsigned char> png_huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                           0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // A 4 x 4 PNG whose data chunk claims 28 bytes more than the file holds (the decoder once read past it).
    std::vector<unsigned char> png_cut =
        FromBase64("AIlQTkcNChoKAAAADUlIRFIAAAAEAAAABAgGAAAAqfGefgAAABxJREFUeJxjYGBk//8lLAAAAAABAAEAAE5ErkJkgg==");
    // Without its first byte the data starts at the PNG signature. The copy that keeps that byte
    // is expected to be unrecognised, while this one gets as far as the chunk length check.
    std::vector<unsigned char> png_cut_from_signature(png_cut.begin() + 1, png_cut.end());
    // 29 bytes stop just before the header chunk's four checksum bytes.
    std::vector<unsigned char> png_short(png_huge.begin(), png_huge.begin() + 29);
    // Keeps only the 8 signature bytes, then adds a believable 4x4 header, so the sizes pass and
    // the missing end chunk is what gets reported.
    std::vector<unsigned char> png_no_end(png_huge.begin(), png_huge.begin() + 8);
    const unsigned char ihdr_4x4[25] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 4, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    png_no_end.insert(png_no_end.end(), ihdr_4x4, ihdr_4x4 + 25);
    std::vector<unsigned char> tga_huge = fixtures::TgaBytes(65535, 65535, 32, 0, std::vector<unsigned char>(64, 1));
    // 64 x 64 pixels of 4 bytes need 16384 bytes, but only 4 follow the header.
    std::vector<unsigned char> tga_no_pixels = fixtures::TgaBytes(64, 64, 32, 0, std::vector<unsigned char>(4, 1));
    ASSERT_TRUE(fixtures::WriteBmp(PathOf("whole.bmp"), 8, 8, Quadrants()));
    std::vector<unsigned char> bmp_cut = fixtures::ReadBytes(PathOf("whole.bmp"));
    // Dropping 8 bytes leaves the header believable while the last row is incomplete.
    bmp_cut.resize(bmp_cut.size() - 8);
    std::vector<Rgba> px = Quadrants();
    std::vector<unsigned char> rgb;
    for (const Rgba& p : px) {
        rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
    ASSERT_EQ(1, EngJpegWriteFileFromBuffer(PathOf("cut.jpg").c_str(), 90, 0, 8, 8, rgb.data()));
    std::vector<unsigned char> cut = fixtures::ReadBytes(PathOf("cut.jpg"));
    // A small JPEG whose frame header claims 16384 x 16384 pixels.
    std::vector<unsigned char> jpeg_huge = fixtures::JpegWithFrameSize(cut, 16384, 16384);
    // A start marker, a small application segment and then a scan marker, with no frame header to
    // give a size.
    std::vector<unsigned char> jpeg_no_frame = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xDA, 0, 2};
    // Halved only now, because jpeg_huge above needed the complete file.
    cut.resize(cut.size() / 2);
    const unsigned char kMagenta[3] = {255, 0, 255};
    // Every header is checked against the bytes there before a decoder sees them.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        // The text that must follow "Load failed <" in the log. An empty reason, as for cut.jpg,
        // accepts any failure message.
        const char* reason;
    } cases[] = {
        {"random.png", random, "Image not of any known type"},
        {"huge.png", png_huge, "image sizes out of range"},
        {"short.png", png_short, "PNG too short for its header"},
        {"cut-chunk.png", png_cut, "Image not of any known type"},
        {"cut-chunk-signed.png", png_cut_from_signature, "PNG chunk runs past the end of the file"},
        {"no-end.png", png_no_end, "PNG without its end chunk"},
        {"huge.tga", tga_huge, "image sizes out of range"},
        {"no-pixels.tga", tga_no_pixels, "TGA pixels run past the end of the file"},
        {"cut.bmp", bmp_cut, "BMP pixels run past the end of the file"},
        {"cut.jpg", cut, ""},
        {"huge.jpg", jpeg_huge, "image sizes out of range"},
        {"no-frame.jpg", jpeg_no_frame, "JPEG without its frame header"},
        // Its scans each a pass over the whole picture: refused past the bound, before the next one is read.
        {"many-scans.jpg", fixtures::ManyScansJpeg(64, 64, 3000, kMagenta), "JPEG could not be decoded"},
    };
    for (const auto& c : cases) {
        // Clearing the log for each case keeps one file's message from satisfying the next file's
        // check.
        ResetLogForTest();
        ASSERT_TRUE(fixtures::WriteBytes(PathOf(c.name), c.bytes));
        EngTexture bad;
        EXPECT_EQ(0, bad.LoadFromFile(PathOf(c.name).c_str(), 1, 2, 0)) << c.name;
        EXPECT_EQ(0, bad.IsOk()) << c.name;
        EXPECT_TRUE(LogContains(std::string("Load failed <") + c.reason)) << c.name;
        // The scan count stays within the bound for the other files too, not just for the one
        // built with 3000 scans.
        EXPECT_LE(EngJpegGetLastDecodeScans(), ENG_JPEG_MAX_SCANS) << c.name;
    }
    // Works after the loop only because many-scans.jpg is the last case; the log was reset before
    // it and not since. Move that case and this check loses its message.
    EXPECT_TRUE(LogContains("Refused JPEG <" + PathOf("many-scans.jpg") + ">: more than 100 scans"));

    // Wider than the card allows: the upload reports failure and nothing is drawn from it.
    ResetLogForTest();
    ASSERT_NE(nullptr, eng_main_device_gl);
    // One pixel wider than the card's own limit, so the size is wrong on any card. A height of 1
    // keeps the image small in memory.
    EngTga wide(eng_main_device_gl->GetMaxTextureSize() + 1, 1, 32, 1, 1, 1, 1);
    ASSERT_NE(nullptr, wide.m_data);
    EngTexture refused;
    EXPECT_EQ(0, refused.LoadFromTgaData(&wide, 1, 2, 0));
    EXPECT_EQ(0, refused.IsOk());
    EXPECT_TRUE(LogContains("glTexImage2D() error"));
    // The same image without alpha is refused for a different reason. The object can be tried
    // again since the failed upload left no texture in it.
    EXPECT_EQ(0, refused.LoadFromTgaData(&wide, 0, 2, 0));
    EXPECT_TRUE(LogContains("Not supported for non-alpha textures yet."));
}

// A BMP with a 40-byte header, 24-bit rows given as they stand in the file; width and height may be negative.
std::vector<unsigned char> BmpBytes(int w, int h, const std::vector<unsigned char>& rows) {
    // 54 bytes are the 14-byte file header and the 40-byte info header. Starting from zeros leaves
    // the fields not set below, such as compression, at 0.
    std::vector<unsigned char> b(54, 0);
    // Stores the lowest byte first, as BMP requires. The unsigned cast keeps the bit pattern of
    // negative sizes: -4 is written as FC FF FF FF.
    auto put32 = [&b](size_t at, int v) {
        for (int i = 0; i < 4; i++) {
            b[at + i] = (unsigned char)(((unsigned)v >> (8 * i)) & 0xFF);
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, (int)(54 + rows.size()));
    // Offset 10 says where the pixels start, which is right after the headers. Offsets 18 and 22
    // take the width and the height.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    // One colour plane, then 24 bits per pixel.
    b[26] = 1;
    b[28] = 24;
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A run-length TGA (type 10) with rows stored top first, followed by its packets.
std::vector<unsigned char> RunLengthTga(int w, int h, int bpp, const std::vector<unsigned char>& packets) {
    // The 0x20 flag marks the top row as first. TgaBytes builds the header, after which byte 2,
    // the image type, is changed to 10 for run-length data.
    std::vector<unsigned char> b = fixtures::TgaBytes(w, h, bpp, 0x20, packets);
    b[2] = 10;
    return b;
}

// The sizes in the headers are checked by sign, by side and by total: 16384 x 8193 is 134,234,112
// pixels against the 67,108,864 of 8192 x 8192. For the run-length files the packets must also
// fill the image: 0xFF repeats one pixel 128 times, far short of 64 x 64 = 4096.
TEST_F(EngTextureTest, HostileBmpAndRunLengthTgaAreRefused) {
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        // 102 bytes: the width -4 once came back from the decoder and the alpha pass wrote past the pixels.
        {"negative-width.bmp", BmpBytes(-4, 4, std::vector<unsigned char>(48, 7)), "image sizes out of range"},
        {"zero-width.bmp", BmpBytes(0, 4, std::vector<unsigned char>(48, 7)), "image sizes out of range"},
        // Each side allowed, but more pixels than an 8192 x 8192 texture.
        {"over-cap.bmp", BmpBytes(16384, -8193, std::vector<unsigned char>(48, 7)), "image sizes out of range"},
        // 23 bytes claiming 16384 x 16384 pixels: more than a texture may hold, and one run cannot fill it.
        {"huge-runs.tga", RunLengthTga(16384, 16384, 32, {0xFF, 1, 2, 3, 4}), "image sizes out of range"},
        {"short-runs.tga", RunLengthTga(64, 64, 32, {0xFF, 1, 2, 3, 4}), "TGA runs end before the image is full"},
        // A raw packet of 16 pixels with the bytes of 3.
        {"short-raw.tga", RunLengthTga(4, 4, 24, {0x0F, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         "TGA runs end before the image is full"},
    };
    for (const auto& c : cases) {
        // Repeats each file with several alpha types, since the alpha pass works on decoded pixels
        // and must not be reached with bad sizes whichever type is asked for.
        for (char alpha_type : {0, 1, 3, 6}) {
            ResetLogForTest();
            ASSERT_TRUE(fixtures::WriteBytes(PathOf(c.name), c.bytes));
            EngTexture bad;
            EXPECT_EQ(0, bad.LoadFromFile(PathOf(c.name).c_str(), 1, alpha_type, 0)) << c.name;
            EXPECT_EQ(0, bad.IsOk()) << c.name;
            EXPECT_TRUE(LogContains(std::string("Load failed <") + c.reason)) << c.name << " " << (int)alpha_type;
        }
    }
}

TEST_F(EngTextureTest, RunLengthTgaAndTopFirstBmpLoadUpright) {
    // Row 0: a run of four red; row 1: two raw pixels (green, blue), then a run of two white. Pixels are BGR.
    ASSERT_TRUE(fixtures::WriteBytes(
        PathOf("runs.tga"),
        RunLengthTga(4, 2, 24, {0x83, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0, 0x81, 255, 255, 255})));
    EngTexture tga;
    // In a packet's first byte the top bit means a run and the low seven bits hold the count less
    // one: 0x83 is a run of 4, 0x01 is 2 raw pixels and 0x81 a run of 2.
    ASSERT_EQ(1, tga.LoadFromFile(PathOf("runs.tga").c_str(), 0, 0, 0));
    EXPECT_TRUE(SameColour(Texel(&tga, 0, 0), kRed, 0));
    EXPECT_TRUE(SameColour(Texel(&tga, 3, 0), kRed, 0));
    EXPECT_TRUE(SameColour(Texel(&tga, 0, 1), kGreen, 0));
    EXPECT_TRUE(SameColour(Texel(&tga, 1, 1), kBlue, 0));
    EXPECT_TRUE(SameColour(Texel(&tga, 3, 1), kWhite, 0));

    // A negative height stores the rows top first: red over blue, each row padded to four bytes.
    ASSERT_TRUE(fixtures::WriteBytes(PathOf("top-first.bmp"),
                                     BmpBytes(1, -2, {0, 0, 255, 0, 255, 0, 0, 0})));
    EngTexture bmp;
    ASSERT_EQ(1, bmp.LoadFromFile(PathOf("top-first.bmp").c_str(), 1, 0, 0));
    EXPECT_EQ(1, bmp.GetWidth());
    EXPECT_EQ(2, bmp.GetHeight());
    EXPECT_TRUE(SameColour(Texel(&bmp, 0, 0), kRed, 0));
    EXPECT_TRUE(SameColour(Texel(&bmp, 0, 1), kBlue, 0));
}

// Runs one texture through the three ways of placing it, then through part, colour and position
// state. That state outlives a draw, so later steps depend on what earlier ones set or restored.
TEST_F(EngTextureTest, PureAnd3dPlacementAndParts) {
    ASSERT_TRUE(fixtures::WritePng(PathOf("q.png"), 8, 8, Quadrants(), false));
    EngTexture t;
    ASSERT_EQ(1, t.LoadFromFile(PathOf("q.png").c_str(), 0, 0, 0));

    // Pure coordinates go to the identity matrices of 2D mode with y negated: the top-left quarter.
    t.PositionPureAndDraw(-1, -1, 1, 1);
    ExpectQuadrantsAt(0, 0, 160, 120, 2);

    // 3D corners: first (1, -1), second (0, 0) spans the bottom-right quarter.
    _Vector3d first = {1, -1, 0}, second = {0, 0, 0};
    // Here y is not negated, so -1 is the bottom of the window; the same values in pure
    // coordinates would mean the top.
    t.Position3dVec3(ENG_TEXTURE_AXIS_0, &first, &second);
    t.Draw();
    ExpectQuadrantsAt(160, 120, 160, 120, 2);

    // Axis 1 is not drawn.
    Device()->ClearScreen();
    t.Position3dVec3(ENG_TEXTURE_AXIS_1, &first, &second);
    t.Draw();
    EXPECT_TRUE(LogContains("Not implemented yet for axis 1"));
    // The window was cleared just before, so exact black shows that the skipped axis left no
    // pixels at all.
    EXPECT_TRUE(PixelNear(ReadPixel(240, 180), 0, 0, 0, 0));

    // A part, one texel inside the green quadrant, alone fills the quad.
    t.PositionRatioed(320, 240, 320, 240);
    // In texels of the 8x8 picture this is 5 to 7 across and 1 to 3 down, while green covers 4 to
    // 8 and 0 to 4. The margin keeps filtering from mixing in neighbouring colours.
    t.DrawPart(0.625f, 0.125f, 0.875f, 0.375f);
    // The part stays set after the draw, so the full coordinates have to be restored before the
    // texture is next drawn whole.
    EXPECT_FALSE(t.AreFullTexCoordinatesSet());
    EXPECT_TRUE(PixelNear(ReadPixel(170, 130), 0, 255, 0, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(310, 230), 0, 255, 0, 2));
    t.DrawPart(nullptr);
    t.RestoreTexCoordinates();
    EXPECT_TRUE(t.AreFullTexCoordinatesSet());

    // A colour modulates and stays until restored.
    Device()->ClearScreen();
    t.PositionRatioed(0, 0, 640, 480);
    t.DrawWithColour(1, 0, 0, 1);
    // Pixel (240, 60) lies in the green quadrant, which red light turns black; (240, 180) lies in
    // the white one and shows pure red.
    EXPECT_TRUE(PixelNear(ReadPixel(240, 60), 0, 0, 0, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(240, 180), 255, 0, 0, 2));
    // A plain Draw still uses the red colour; only RestoreColour brings white back.
    t.Draw();
    EXPECT_TRUE(PixelNear(ReadPixel(240, 180), 255, 0, 0, 2));
    t.RestoreColour();
    t.Draw();
    EXPECT_TRUE(PixelNear(ReadPixel(240, 180), 255, 255, 255, 2));

    // A refused pure size keeps the old position.
    t.PositionPure(10, 20, 0, 5);
    EXPECT_TRUE(LogContains("Invalid sizes"));
    // Starting from -1 makes sure the values checked really come from GetPosition. They are those
    // of the ratioed placement above, as the zero width was refused.
    float x = -1, y = -1, w = -1, h = -1;
    t.GetGL()->GetPosition(&x, &y, &w, &h);
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(0.0f, y);
    EXPECT_EQ(640.0f, w);
    EXPECT_EQ(480.0f, h);
}

// Checks colours blended between the corners, then frames cut into nine pieces, where the corner
// pieces keep their size and the middle may be left out.
TEST_F(EngTextureTest, CornerColoursAndNinePieceFrames) {
    std::vector<Rgba> white(16 * 16, kWhite);
    ASSERT_TRUE(fixtures::WritePng(PathOf("w.png"), 16, 16, white, false));
    EngTexture t;
    ASSERT_EQ(1, t.LoadFromFile(PathOf("w.png").c_str(), 0, 0, 0));
    // Corners are numbered clockwise from the top left. The texture is white, so the corner
    // colours show as they are.
    t.SetCornerColour(0, 1, 0, 0, 1);
    t.SetCornerColour(1, 0, 1, 0, 1);
    t.SetCornerColour(2, 0, 0, 1, 1);
    t.SetCornerColour(3, 1, 1, 0, 1);
    t.PositionRatioedAndDraw(0, 0, 640, 480);
    // The probes sit slightly inside the corners, where some of the neighbouring colours is
    // already mixed in, hence the wider tolerance.
    EXPECT_TRUE(PixelNear(ReadPixel(1, 1), 255, 0, 0, 8));
    EXPECT_TRUE(PixelNear(ReadPixel(318, 1), 0, 255, 0, 8));
    EXPECT_TRUE(PixelNear(ReadPixel(318, 238), 0, 0, 255, 8));
    EXPECT_TRUE(PixelNear(ReadPixel(1, 238), 255, 255, 0, 8));

    // A frame without its centre, drawn in pure coordinates, leaves the middle clear and puts state back.
    std::vector<Rgba> frame(16 * 16, kBlue);
    // A red middle of 8 x 8 texels leaves a blue border of 4, a quarter of each side.
    for (int y = 4; y < 12; y++) {
        for (int x = 4; x < 12; x++) {
            frame[(size_t)y * 16 + x] = kRed;
        }
    }
    ASSERT_TRUE(fixtures::WritePng(PathOf("f.png"), 16, 16, frame, false));
    EngTexture f;
    ASSERT_EQ(1, f.LoadFromFile(PathOf("f.png").c_str(), 0, 0, 0));
    Device()->ClearScreen();
    f.PositionPure(-1, -1, 2, 2);
    // The first pair is the border size on screen: 0.25 of a span of 2 is 40 by 30 window pixels.
    // The second pair is its share of the texture: 0.2 of 16 is 3.2 texels, which stays inside the
    // blue border of 4.
    f.DrawInPartsPure(0.25f, 0.25f, 0.2f, 0.2f, 0);
    EXPECT_TRUE(PixelNear(ReadPixel(160, 120), 0, 0, 0, 0));
    EXPECT_TRUE(PixelNear(ReadPixel(10, 10), 0, 0, 255, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(160, 10), 0, 0, 255, 2));
    EXPECT_TRUE(f.AreFullTexCoordinatesSet());
    // Red at the centre again shows that drawing in pieces put both the position and the full
    // texture coordinates back.
    f.DrawPure();
    EXPECT_TRUE(PixelNear(ReadPixel(160, 120), 255, 0, 0, 2));

    // With the centre, in ratioed coordinates.
    Device()->ClearScreen();
    f.PositionRatioed(0, 0, 640, 480);
    // In ratioed units 160 by 120 gives borders of 80 by 60 window pixels, so (20, 20) is in a
    // corner piece and (160, 120) in the centre.
    f.DrawInParts(160, 120, 0.2f, 0.2f, 1);
    EXPECT_TRUE(PixelNear(ReadPixel(160, 120), 255, 0, 0, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(20, 20), 0, 0, 255, 2));
}

// Covers strips of three pieces, which split a texture along one axis only, and then quads whose
// corners, texture coordinates and colours come from the caller.
TEST_F(EngTextureTest, ThreePieceStripsAndCallerBuiltQuads) {
    // Blue ends of four columns (or rows) around a red middle.
    std::vector<Rgba> across(16 * 16, kRed), down(16 * 16, kRed);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            if (x < 4 || x >= 12) {
                across[(size_t)y * 16 + x] = kBlue;
            }
            if (y < 4 || y >= 12) {
                down[(size_t)y * 16 + x] = kBlue;
            }
        }
    }
    ASSERT_TRUE(fixtures::WritePng(PathOf("across.png"), 16, 16, across, false));
    ASSERT_TRUE(fixtures::WritePng(PathOf("down.png"), 16, 16, down, false));
    EngTexture h, v;
    ASSERT_EQ(1, h.LoadFromFile(PathOf("across.png").c_str(), 0, 0, 0));
    ASSERT_EQ(1, v.LoadFromFile(PathOf("down.png").c_str(), 0, 0, 0));
    const struct {
        EngTexture* texture;
        bool horizontal;
        // Whether the middle piece is drawn; without it the cleared black must show through.
        char middle;
        int probe_x, probe_y;  // a window pixel of the middle piece
        int end_x, end_y;      // a window pixel of an end piece
    } cases[] = {
        {&h, true, 0, 160, 120, 20, 120},
        {&h, true, 1, 160, 120, 300, 120},
        {&v, false, 0, 160, 120, 160, 20},
        {&v, false, 1, 160, 120, 160, 230},
    };
    for (const auto& c : cases) {
        Device()->ClearScreen();
        c.texture->PositionRatioed(0, 0, 640, 480);
        if (c.horizontal) {
            // 160 ratioed units make ends 80 window pixels wide, so the middle spans 80 to 240. In
            // the vertical case 120 units give ends 60 high and a middle from 60 to 180.
            c.texture->DrawInPartsHorz(160, 0.2f, c.middle);
        } else {
            c.texture->DrawInPartsVert(120, 0.2f, c.middle);
        }
        int red = c.middle ? 255 : 0;
        EXPECT_TRUE(PixelNear(ReadPixel(c.probe_x, c.probe_y), red, 0, 0, 2)) << c.horizontal << (int)c.middle;
        EXPECT_TRUE(PixelNear(ReadPixel(c.end_x, c.end_y), 0, 0, 255, 2)) << c.horizontal << (int)c.middle;
        EXPECT_TRUE(c.texture->AreFullTexCoordinatesSet());
        float x, y, w, hh;
        // The pieces are drawn by moving the rectangle about, so the full 640x480 must be back
        // afterwards.
        c.texture->GetGL()->GetPosition(&x, &y, &w, &hh);
        EXPECT_EQ(640.0f, w);
        EXPECT_EQ(480.0f, hh);
    }

    // The ratioed strips put a rectangle back as it was, without the pure forms' size check.
    ResetLogForTest();
    // A width of zero is what the pure forms refuse. The ratioed call has to restore it silently,
    // and the pure call that follows must log the refusal.
    h.PositionRatioed(10, 20, 0, 480);
    h.DrawInPartsHorz(0, 0.2f, 0);
    float x, y, w, hh;
    h.GetGL()->GetPosition(&x, &y, &w, &hh);
    EXPECT_EQ(10.0f, x);
    EXPECT_EQ(0.0f, w);
    EXPECT_FALSE(LogContains("Invalid sizes"));
    h.DrawInPartsHorzPure(0, 0.2f, 0);
    EXPECT_TRUE(LogContains("Invalid sizes"));

    // A quad the caller builds: the left half of the window, with its own texture coordinates and colours.
    const struct {
        // Giving all four vertices the same point makes the quad one flat colour. In the texture
        // with blue rows at its ends, v = 0.1 falls in row 1, which is blue, and v = 0.5 in row 8,
        // which is red.
        float u, v;        // one texel for all four vertices
        float colour[4];   // one colour for all four vertices
        int r, g, b;       // what the left half shows
    } quads[] = {
        {0.5f, 0.1f, {1, 1, 1, 1}, 0, 0, 255},  // a blue texel
        {0.5f, 0.5f, {1, 0, 1, 1}, 255, 0, 0},  // a red texel under magenta
        {0.5f, 0.5f, {0, 1, 0, 1}, 0, 0, 0},    // a red texel under green
    };
    for (const auto& q : quads) {
        Device()->ClearScreen();
        // Four vertices of x, y and z cover x from -1 to 0 over the full height, in strip order:
        // two at y = -1, then two at y = 1. Texture coordinates take two floats per vertex and
        // colours four, both filled in below.
        EngTextureCornersInfo info = {{-1, -1, 0, 0, -1, 0, -1, 1, 0, 0, 1, 0}, {}, {}};
        for (int i = 0; i < 4; i++) {
            info.tex[i * 2] = q.u;
            info.tex[i * 2 + 1] = q.v;
            for (int k = 0; k < 4; k++) {
                info.col[i * 4 + k] = q.colour[k];
            }
        }
        v.DrawSpecifyingCorners(&info);
        EXPECT_TRUE(PixelNear(ReadPixel(80, 120), q.r, q.g, q.b, 2)) << q.u << "," << q.v;
        EXPECT_TRUE(PixelNear(ReadPixel(240, 120), 0, 0, 0, 0));
    }
}

TEST_F(EngTextureTest, StarAndTurningHourglassUseTheirSheetCells) {
    // A 4 x 4 sheet of 4-texel cells: the star's cell red, the hourglass's green, the rest blue.
    EngTexture sheet;
    // 16 is already a power of two, so CreateEmptyTexture keeps the size and the cells stay 4
    // texels wide.
    int w = 16, h = 16;
    ASSERT_EQ(1, sheet.CreateEmptyTexture(&w, &h, 1));
    SetTexels(&sheet, [](int x, int y) { return y < 4 && x < 4 ? kRed : y < 4 && x < 8 ? kGreen : kBlue; });

    // Blending is off beforehand, and DrawStar must leave it off again, whatever it needs while
    // drawing.
    ASSERT_EQ(0, Device()->IsBlendingEnabled());
    ASSERT_EQ(1, ME_GraphicsDrawStar(&sheet, 0, 0, 320, 240, 1));
    EXPECT_TRUE(PixelNear(ReadPixel(80, 60), 255, 0, 0, 2));
    EXPECT_EQ(0, Device()->IsBlendingEnabled());

    // Centred on (0, 0) of the 2D mode's identity matrices; a frame of 0.1 s turns it by 0.1 pi.
    Device()->ClearScreen();
    float saved_frame = eng_main_frames_per_second;
    // Despite its name this global holds the length of a frame in seconds. It is shared by the
    // whole program, so the old value is put back after the call.
    eng_main_frames_per_second = 0.1f;
    float angle = 6.2f;
    ASSERT_EQ(1, ME_GraphicsDrawHourglass(&sheet, 0, 0, 0.5f, 0.5f, &angle, 1));
    eng_main_frames_per_second = saved_frame;
    // 6.2 + 0.1 pi is 6.514, past a full turn, so 2 pi is taken off and 0.231 remains.
    EXPECT_NEAR(0.231f, angle, 0.001f);
    EXPECT_TRUE(PixelNear(ReadPixel(160, 120), 0, 255, 0, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(20, 20), 0, 0, 0, 0));

    ResetLogForTest();
    EngTexture empty;
    const struct {
        EngTexture* texture;
        _Dimension* area;
        const char* message;
    } refusals[] = {{nullptr, nullptr, "No tex."}, {&empty, nullptr, "Tex is not ok."}, {&sheet, nullptr, "No area."}};
    for (const auto& r : refusals) {
        EXPECT_EQ(0, ME_GraphicsDrawStar(r.texture, r.area, 1)) << r.message;
        EXPECT_EQ(0, ME_GraphicsDrawHourglass(r.texture, r.area, nullptr, 1)) << r.message;
        EXPECT_TRUE(LogContains(r.message)) << r.message;
    }
}

// Each editing call is checked against pixels written just before it, so the cases do not build on
// one another. The second half copies between textures of different sizes and with partial alpha.
TEST_F(EngTextureTest, PixelEditingTablesAndCopies) {
    EngTexture t;
    int w = 4, h = 4;
    ASSERT_EQ(1, t.CreateEmptyTexture(&w, &h, 1));
    const struct {
        int type;
        // What the four factors do depends on the call. When setting a colour, 1 stores 255 and -1
        // leaves the channel alone. Inverting with 1 turns 10 into 245, while 0.5 leaves 20 as it
        // was. Doubling 200 stops at 255. The power 2 takes 128 to (128 / 255)² * 255, about 64.
        float r, g, b, a;
        Rgba before;
        Rgba after;
    } cases[] = {
        {0, 1, 0, -1, -1, {10, 20, 30, 40}, {255, 0, 30, 40}},
        {1, 1, 0.5f, 1, 1, {10, 20, 30, 40}, {245, 20, 225, 215}},
        {2, 2, 1, 0.5f, 1, {200, 20, 30, 40}, {255, 20, 15, 40}},
        {3, 2, -1, -1, -1, {128, 20, 30, 40}, {64, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        EngTextureGetPixelDataInfo info = {};
        ASSERT_EQ(1, t.PrepareToGetPixelData(&info, 0, 0));
        // 4 pixels of 4 bytes make a row of 16 bytes.
        EXPECT_EQ(16, t.GetPixelDataPitch(&info));
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 4; x++) {
                t.SetPixelData(&info, x, y, c.before.r, c.before.g, c.before.b, c.before.a);
            }
        }
        // SetPixelData only changes the buffer held in info. This call sends it to the texture, so
        // it must come before RestoreAfterGettingPixelData ends the access.
        ASSERT_EQ(1, t.UpdateTextureFromModifiedPixelDataBuffer(&info, 0));
        t.RestoreAfterGettingPixelData(&info);
        char ok = 0;
        switch (c.type) {
            case 0:
                ok = t.SetPartColour(0, 0, -1, -1, c.r, c.g, c.b, c.a);
                break;
            case 1:
                ok = t.InvertTexturePart(0, 0, -1, -1, c.r, c.g, c.b, c.a);
                break;
            case 2:
                ok = t.MultiplyTextPartColour(0, 0, -1, -1, c.r, c.g, c.b, c.a);
                break;
            default:
                ok = t.PowerTextPartColour(0, 0, -1, -1, c.r, c.g, c.b, c.a);
                break;
        }
        ASSERT_EQ(1, ok) << c.type;
        // The far corner is read to show that -1, -1 extends the edit to the end of the texture.
        Rgba p = Texel(&t, 3, 3);
        EXPECT_EQ(c.after.r, p.r) << c.type;
        EXPECT_EQ(c.after.g, p.g) << c.type;
        EXPECT_EQ(c.after.b, p.b) << c.type;
        EXPECT_EQ(c.after.a, p.a) << c.type;
    }
    EXPECT_EQ(0, t.SetPartColour(2, 0, 3, 1, 1, 1, 1, 1));
    EXPECT_TRUE(LogContains("Invalid sizes"));
    ASSERT_EQ(1, t.ClearTexturePart(0, 0, 1, 1));
    Rgba cleared = Texel(&t, 0, 0);
    // None of the channels can be negative, so a sum of zero means all four are zero.
    EXPECT_EQ(0, cleared.r + cleared.g + cleared.b + cleared.a);

    // A 64 x 64 source onto a 32 x 32 rectangle takes every second source pixel.
    EngTexture src, dst;
    int sw = 64, sh = 64, dw = 32, dh = 32;
    ASSERT_EQ(1, src.CreateEmptyTexture(&sw, &sh, 1));
    ASSERT_EQ(1, dst.CreateEmptyTexture(&dw, &dh, 1));
    EngTextureGetPixelDataInfo info = {};
    ASSERT_EQ(1, src.PrepareToGetPixelData(&info, 0, 0));
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            // Storing the coordinates as colour lets a copied texel tell where it came from:
            // target (5, 7) must hold 10 and 14, twice its own position.
            src.SetPixelData(&info, x, y, (unsigned char)x, (unsigned char)y, 0, 255);
        }
    }
    src.UpdateTextureFromModifiedPixelDataBuffer(&info, 0);
    src.RestoreAfterGettingPixelData(&info);
    ASSERT_EQ(1, dst.CopyPartFromAnotherTexture(&src, 0, 0, -1, -1, 0, 0, -1, -1, 1, nullptr));
    Rgba p = Texel(&dst, 5, 7);
    EXPECT_EQ(10, p.r);
    EXPECT_EQ(14, p.g);

    // Half-transparent red over black mixes to 128.
    ASSERT_EQ(1, src.SetPartColour(0, 0, -1, -1, 1, 0, 0, 0.503f));
    ASSERT_EQ(1, dst.SetPartColour(0, 0, -1, -1, 0, 0, 0, 1));
    ASSERT_EQ(1, dst.CopyPartFromAnotherTexture(&src, 0, 0, -1, -1, 0, 0, -1, -1, 1, nullptr));
    EXPECT_EQ(128, Texel(&dst, 1, 1).r);
}

// Moves pixels from an image to a texture and back, through an edit in memory, a TGA file and a
// JPEG file. Later comparisons rely on the texture and the image called back holding the same
// edited pixels.
TEST_F(EngTextureTest, ImagesAndTexturesExchangePixels) {
    EngTga image(4, 2, 32);
    for (int i = 0; i < 8; i++) {
        // Only red differs from pixel to pixel, so a swapped position shows up there. Texel (3, 1)
        // is index 7 and carries 70.
        image.m_data[i] = (200u << 24) | ((EngUInt32)(i * 10) << 16) | (7u << 8) | 9u;
    }
    EngTexture t;
    ASSERT_EQ(1, t.LoadFromTgaData(&image, 1, 2, 0));
    Rgba p = Texel(&t, 3, 1);
    // Red stays 70 beside an alpha of 200, so pixels loaded from an image in memory are not
    // premultiplied, unlike the PNG load tested earlier.
    EXPECT_EQ(70, p.r);
    EXPECT_EQ(7, p.g);
    EXPECT_EQ(200, p.a);

    EngTga back;
    ASSERT_EQ(1, back.CreateFromTexture(&t));
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(image.m_data[i], back.m_data[i]) << i;
    }
    // Changes only the image in memory; the texture turns green when FillTexture uploads it.
    back.SetDataPartColour(0, 0, -1, -1, 0, 1, 0, 1);
    ASSERT_EQ(1, back.FillTexture(&t));
    EXPECT_EQ(255, Texel(&t, 0, 0).g);

    EngTga saver;
    ASSERT_EQ(1, saver.SaveToFileFromTexture(PathOf("t.tga").c_str(), &t));
    EngTga loaded;
    ASSERT_EQ(1, loaded.LoadFromFile(PathOf("t.tga").c_str(), 1));
    // The file was written from the texture, which was last filled from back, so back is the image
    // to compare with.
    EXPECT_EQ(back.m_data[5], loaded.m_data[5]);

    // Only 3-channel textures are written as JPEG files.
    EXPECT_EQ(0, EngJpegSaveToFileFromTexture(PathOf("t.jpg").c_str(), &t, 90, 0));
    EXPECT_TRUE(LogContains("Invalid Texture (channels: 4)"));
    EngTexture rgb;
    int w = 8, h = 8;
    // The final 0 asks for no alpha, which gives the three channels the JPEG writer accepts.
    ASSERT_EQ(1, rgb.CreateEmptyTexture(&w, &h, 0));
    ASSERT_EQ(1, EngJpegSaveToFileFromTexture(PathOf("t.jpg").c_str(), &rgb, 90, 150));
    unsigned int jw = 0, jh = 0;
    ASSERT_EQ(1, EngJpegGetFileInfo(PathOf("t.jpg").c_str(), &jw, &jh, nullptr));
    EXPECT_EQ(8u, jw);
}

// Copies a drawn frame into a texture and checks it twice: texel by texel against the window, then
// by drawing the copy again.
TEST_F(EngTextureTest, ScreenCaptureMatchesTheFrame) {
    ASSERT_TRUE(fixtures::WritePng(PathOf("q.png"), 8, 8, Quadrants(), false));
    EngTexture t;
    ASSERT_EQ(1, t.LoadFromFile(PathOf("q.png").c_str(), 0, 0, 0));
    t.PositionRatioedAndDraw(0, 0, 640, 480);
    // Read before anything is cleared or redrawn, because both later checks compare with these
    // pixels.
    GLPixel top_left = ReadPixel(40, 30);
    GLPixel bottom_right = ReadPixel(280, 210);

    EngTexture capture;
    _TexCoords tc;
    ASSERT_NE(nullptr, capture.GetGL());
    ASSERT_EQ(1, capture.GetGL()->CreateFromScreen(&tc));
    // The 320x240 window is held in a texture rounded up to powers of two. The returned
    // coordinates mark the part in use: 320 / 512 across and 240 / 256 up.
    EXPECT_EQ(512, capture.GetWidth());
    EXPECT_EQ(256, capture.GetHeight());
    EXPECT_FLOAT_EQ(320.0f / 512, tc.right_u);
    EXPECT_FLOAT_EQ(240.0f / 256, tc.top_v);
    // Buffer row 0 is the window's bottom row.
    Rgba low = Texel(&capture, 280, 240 - 1 - 210);
    EXPECT_TRUE(SameColour(low, {(unsigned char)bottom_right.r, (unsigned char)bottom_right.g,
                                 (unsigned char)bottom_right.b, 255},
                           0));
    // Window row 30 from the top is buffer row 240 - 1 - 30 = 209 from the bottom.
    Rgba high = Texel(&capture, 40, 240 - 1 - 30);
    EXPECT_TRUE(
        SameColour(high, {(unsigned char)top_left.r, (unsigned char)top_left.g, (unsigned char)top_left.b, 255}, 0));

    // Drawn again over the whole window, the capture shows the same picture the right way up.
    Device()->ClearScreen();
    // The probes match only if the part in use, and not the whole 512x256 texture, is stretched
    // over the window.
    capture.PositionRatioedAndDraw(0, 0, 640, 480);
    EXPECT_TRUE(PixelNear(ReadPixel(40, 30), top_left.r, top_left.g, top_left.b, 3));
    EXPECT_TRUE(PixelNear(ReadPixel(280, 210), bottom_right.r, bottom_right.g, bottom_right.b, 3));
}

}  // namespace
