// Tests of the board's pictures on a real window: picture sizes by quality, tiling with mirrored tiles, the
// colouring, the shape mask, the table mesh's place and the table drawn lit and unlit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngDevice.h"
#include "EngTga.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "ManyScansJpeg.h"
#include "PrefFolder.h"
#include "Sets.h"
#include "TempHome.h"

namespace {

EngUInt32 Red(EngUInt32 p) {
    return (p >> 16) & 0xFF;
}
EngUInt32 Blue(EngUInt32 p) {
    return p & 0xFF;
}

class SetsBoardTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        PrefFolderSetup("Davave Test", 0, nullptr, 1);
        SetsSetDefaultOptions(&options_);
        save_screen_ = true;
    }
    void TearDown() override {
        sets_.BoardDestroyGraphics();
        PrefFolderSetup("", 0, nullptr, 1);
        GLTestFixture::TearDown();
    }
    static SetOptionsNew* Options(void* test) { return &static_cast<SetsBoardTest*>(test)->options_; }

    // A 64 x 64 picture: red on its left half, blue on its right, its top quarter (in the stored rows) green.
    std::string TwoColourPicture() {
        EngTga pic;
        EXPECT_EQ(1, pic.CreateWithColour(64, 64, 32, 1, 0, 0, 1));
        pic.SetDataPartColour(32, 0, 32, 64, 0, 0, 1, 1);
        const std::string path = home_.Path() + "/two.tga";
        EXPECT_EQ(1, pic.SaveToFile(path.c_str()));
        return path;
    }
    // The table part set to a picture file with the tiling given.
    void TablePicture(const std::string& path, int tx, int ty) {
        SetDesktop* s = sets_.GetCurrentSetDesktop();
        sets_.SetDefaultSettingsDesktop(s);
        s->TABLE_TYPE = 2;
        strcpy(s->TABLE_FILENAME, path.c_str());
        s->TABLE_TILING[0] = tx;
        s->TABLE_TILING[1] = ty;
        s->TABLE_GRADIENT_TYPE = 0;
    }

    TempHome home_;
    SetOptionsNew options_;
    Sets sets_{Options, this};
};

}  // namespace

TEST_F(SetsBoardTest, PicturesTakeTheSizeOfTheQuality) {
    const int sizes[3][2] = {{512, 256}, {1024, 512}, {2048, 1024}};
    for (int q = 0; q < 3; q++) {
        sets_.BoardSetupTableAndBackgroundTexturesQuality(q);
        EXPECT_EQ(sizes[q][0], sets_.GetTableTextureSize());
        EXPECT_EQ(sizes[q][1], sets_.GetBackgroundTextureSize());
    }
    // Built at the two lower qualities only: the highest takes long and shows nothing more.
    for (int q = 0; q < 2; q++) {
        sets_.BoardSetupTableAndBackgroundTexturesQuality(q);
        SetDesktop* s = sets_.GetCurrentSetDesktop();
        sets_.SetDefaultSettingsDesktop(s);
        s->BG_TYPE = 1;
        strcpy(s->BG_STD_TEX, "Leather");
        ASSERT_EQ(1, sets_.BoardLoadTable()) << q;
        ASSERT_EQ(1, sets_.BoardLoadBackgroundTexture()) << q;
        EXPECT_EQ(sizes[q][0], sets_.GetTableTexture()->GetWidth());
        EXPECT_EQ(sizes[q][1], sets_.GetBackgroundTexture()->GetWidth());
        EXPECT_EQ(1, sets_.HasBackgroundPicture());
    }
    // A plain background builds no picture; no table builds nothing.
    SetDesktop* s = sets_.GetCurrentSetDesktop();
    s->BG_TYPE = 0;
    EXPECT_EQ(1, sets_.BoardLoadBackgroundTexture());
    EXPECT_EQ(0, sets_.HasBackgroundPicture());
}

TEST_F(SetsBoardTest, TilesAreMirroredEverySecondColumnAndRow) {
    const std::string pic = TwoColourPicture();
    TablePicture(pic, 4, 4);
    EngTga image;
    ASSERT_EQ(1, image.CreateWithColour(512, 512, 32, 0.5f, 0.5f, 0.5f, 1));
    ASSERT_EQ(1, sets_.BoardApplyTextureToData(SETS_PART_TABLE, &image));
    // Sixteen tiles of 128: the left quarter of each tile is red, unless its column is mirrored.
    for (int col = 0; col < 4; col++) {
        for (int row = 0; row < 4; row++) {
            const EngUInt32 left = image.m_data[(size_t)(row * 128 + 64) * 512 + col * 128 + 10];
            const bool mirrored = col % 2 == 1;
            EXPECT_EQ(mirrored ? 0u : 255u, Red(left)) << col << "," << row;
            EXPECT_EQ(mirrored ? 255u : 0u, Blue(left)) << col << "," << row;
        }
    }
    // Rows mirrored top to bottom: a picture with a band in its first stored rows shows it at the far end.
    EngTga band;
    ASSERT_EQ(1, band.CreateWithColour(64, 64, 32, 0, 0, 0, 1));
    band.SetDataPartColour(0, 0, 64, 8, 1, 1, 1, 1);
    const std::string band_path = home_.Path() + "/band.tga";
    ASSERT_EQ(1, band.SaveToFile(band_path.c_str()));
    TablePicture(band_path, 0, 2);
    ASSERT_EQ(1, sets_.BoardApplyTextureToData(SETS_PART_TABLE, &image));
    const auto at = [&](int y) { return Red(image.m_data[(size_t)y * 512 + 100]); };
    EXPECT_NE(at(4), at(255 - 4)) << "each tile's band lies at one end";
    EXPECT_EQ(at(4), at(511 - 4)) << "the second tile is the first turned over";

    // Tiling 5 places nothing: the grey stays.
    EngTga grey;
    ASSERT_EQ(1, grey.CreateWithColour(256, 256, 32, 0.5f, 0.5f, 0.5f, 1));
    TablePicture(pic, 5, 0);
    ASSERT_EQ(1, sets_.BoardApplyTextureToData(SETS_PART_TABLE, &grey));
    EXPECT_EQ(127u, Red(grey.m_data[100]));
    // A picture that is not there is logged; images too small are refused.
    TablePicture(home_.Path() + "/gone.png", 0, 0);
    EXPECT_EQ(0, sets_.BoardApplyTextureToData(SETS_PART_TABLE, &grey));
    EXPECT_TRUE(LogContains("File does not exist"));
    EngTga small;
    ASSERT_EQ(1, small.CreateWithColour(128, 128, 32, 0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(0, sets_.BoardApplyTextureToData(SETS_PART_TABLE, &small));
    EXPECT_EQ(0, sets_.BoardApplyGradientToData(SETS_PART_TABLE, &small));
    // A picture of thousands of progressive scans, each a pass over it, once froze the game at every start while
    // the board was built: refused past the bound, the grey kept.
    const unsigned char red[3] = {220, 0, 0};
    const std::vector<unsigned char> scans = fixtures::ManyScansJpeg(512, 512, 3000, red);
    const std::string scans_path = home_.Path() + "/scans.jpg";
    WriteWholeFile(scans_path, std::string(scans.begin(), scans.end()));
    TablePicture(scans_path, 0, 0);
    ResetLogForTest();
    EXPECT_EQ(0, sets_.BoardApplyTextureToData(SETS_PART_TABLE, &grey));
    EXPECT_TRUE(LogContains("Refused JPEG <" + scans_path + ">: more than 100 scans"));
    EXPECT_TRUE(LogContains("Could not load file <" + scans_path + ">"));
    EXPECT_EQ(127u, Red(grey.m_data[100]));
}

TEST_F(SetsBoardTest, TheColouringMixesTheTwoColours) {
    // Mid-grey takes the mixed colour; white stays white; black goes darker than it.
    EXPECT_NEAR(128, SetsBlendChannel(128, 128), 1);
    EXPECT_EQ(255, SetsBlendChannel(128, 255));
    EXPECT_EQ(0, SetsBlendChannel(100, 0));
    EXPECT_EQ(255, SetsBlendChannel(255, 40));

    SetDesktop* s = sets_.GetCurrentSetDesktop();
    s->TABLE_COL_1 = {1, 0, 0};
    s->TABLE_COL_2 = {0, 0, 1};
    s->TABLE_GRADIENT_TYPE = 2;
    EngTga image;
    ASSERT_EQ(1, image.CreateWithColour(256, 256, 32, 0.5f, 0.5f, 0.5f, 1));
    ASSERT_EQ(1, sets_.BoardApplyGradientToData(SETS_PART_TABLE, &image));
    // The first stored row is colour 2 alone, the last colour 1 alone, alpha kept.
    const EngUInt32 first = image.m_data[10], last = image.m_data[255 * 256 + 10];
    EXPECT_LE(Red(first), 2u);
    EXPECT_GE(Blue(first), 252u);
    EXPECT_GE(Red(last), 252u);
    EXPECT_LE(Blue(last), 2u);
    EXPECT_EQ(255u, first >> 24);
    // Colouring 0 leaves the picture alone.
    s->TABLE_GRADIENT_TYPE = 0;
    EngTga untouched;
    ASSERT_EQ(1, untouched.CreateWithColour(256, 256, 32, 0.25f, 0.5f, 0.75f, 1));
    const EngUInt32 before = untouched.m_data[500];
    ASSERT_EQ(1, sets_.BoardApplyGradientToData(SETS_PART_TABLE, &untouched));
    EXPECT_EQ(before, untouched.m_data[500]);
    // The diagonal gradients run between opposite corners.
    float a, b;
    SetsGradientWeights(5, 0, 0, 256, 256, &a, &b);
    EXPECT_FLOAT_EQ(0, a);
    EXPECT_FLOAT_EQ(255, b);
    SetsGradientWeights(5, 255, 255, 256, 256, &a, &b);
    EXPECT_FLOAT_EQ(255, a);
    SetsGradientWeights(3, 0, 7, 256, 256, &a, &b);
    EXPECT_FLOAT_EQ(255, a);
    EXPECT_FLOAT_EQ(0, b);
}

TEST_F(SetsBoardTest, TheMeshGrowsAboutTheTablesCentre) {
    sets_.BoardSetTableDimensions(0, 0, 80, 60, 1, 1);
    SetDesktop* s = sets_.GetCurrentSetDesktop();
    s->TABLE_EXTRA_SIZE[0] = 0.575f;
    s->TABLE_EXTRA_SIZE[1] = 0.575f;
    ASSERT_EQ(1, sets_.BoardLoadTable());
    EngTriangleList* mesh = sets_.GetTableMesh();
    ASSERT_EQ(40u, mesh->GetNumTriangles());
    const float* p = mesh->GetPositions();
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (int v = 0; v < 120; v++) {
        min_x = std::min(min_x, p[v * 3]);
        max_x = std::max(max_x, p[v * 3]);
        min_y = std::min(min_y, p[v * 3 + 1]);
        max_y = std::max(max_y, p[v * 3 + 1]);
        EXPECT_EQ(0, p[v * 3 + 2]);
    }
    EXPECT_NEAR(-40 * 1.575f, min_x, 1e-3);
    EXPECT_NEAR(40 * 1.575f, max_x, 1e-3);
    EXPECT_NEAR(-30 * 1.575f, min_y, 1e-3);
    EXPECT_NEAR(30 * 1.575f, max_y, 1e-3);
    // The whole picture spans the mesh once: s from 0 to 1 across, t from 1 at the first edge.
    const float* tc = mesh->GetTextureCoordinates();
    EXPECT_FLOAT_EQ(0, tc[0]);
    EXPECT_FLOAT_EQ(0.75f, tc[1]);
    EXPECT_FLOAT_EQ(1.0f, tc[3]);
}

TEST_F(SetsBoardTest, TheTableIsDrawnInItsShapeLitOrUnlit) {
    // A flat 2D view of the table: the rectangle fills the window.
    sets_.BoardSetTableDimensions(-1, -1, 2, 2, 0, 0);
    SetDesktop* s = sets_.GetCurrentSetDesktop();
    *s = *Sets::GetBuiltInSetDesktop(4);  // the green felt, unlit, with the soft-edged cloth
    s->TABLE_SHAPE = 6;                   // an oval: the corners are cut away
    ASSERT_EQ(1, sets_.BoardLoadTable());
    Device()->SetClearColour(0.2f, 0.3f, 0.9f);
    Device()->ClearScreen();
    Device()->TurnOnLighting();
    Device()->PrepareFor2D(1);
    sets_.BoardRender();
    Device()->RestoreAfter2D();
    EXPECT_EQ(1, Device()->IsLightingOn()) << "lighting back on after an unlit table";
    EXPECT_EQ(0, Device()->IsBlendingEnabled());
    const GLPixel middle = ReadPixel(160, 120), corner = ReadPixel(3, 3);
    EXPECT_GT(middle.g, middle.b + 20) << "felt green in the middle";
    EXPECT_TRUE(PixelNear(corner, 51, 76, 229, 12)) << "the background shows past the oval";
    // No table: nothing drawn.
    s->TABLE_TYPE = 0;
    Device()->ClearScreen();
    sets_.BoardRender();
    EXPECT_TRUE(PixelNear(ReadPixel(160, 120), 51, 76, 229, 2));
    s->TABLE_TYPE = 1;
    Device()->PrepareFor2D(1);
    sets_.BoardRender();
    Device()->RestoreAfter2D();
    EXPECT_EQ(0, CountGLErrors());
}
