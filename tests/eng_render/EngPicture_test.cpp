// Tests of layered pictures: the .ttx file saved and loaded back, damaged or unsafe files refused whole, the
// layers' animations in time (the frame time set by the test), and a two-layer picture drawn at fixed times.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "EngDevice.h"
#include "EngMain.h"
#include "EngPicture.h"
#include "TextureFixture.h"

using texture_fixture::EngTextureTest;

namespace {

// Takes EngPicture through building, saving, loading, ticking and drawing, with small red and blue
// images written to the test's folder. TwoLayers builds the picture that most tests start from,
// and Run moves it on by setting the global frame time and calling Tick. Despite its name,
// eng_main_frames_per_second holds the seconds one frame lasts; the fixture saves and restores it
// around each test. Text writes a small valid picture file, and Replace changes the first match in
// it to damage one value, returning the text unchanged if nothing matches.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

class PictureTest : public EngTextureTest {
protected:
    void SetUp() override {
        EngTextureTest::SetUp();
        saved_frame_ = eng_main_frames_per_second;
        ASSERT_TRUE(fixtures::WritePng(PathOf("red.png"), 4, 4, std::vector<fixtures::Rgba>(16, {255, 0, 0, 255}),
                                       false));
        ASSERT_TRUE(fixtures::WritePng(PathOf("blue.png"), 4, 4, std::vector<fixtures::Rgba>(16, {0, 0, 255, 255}),
                                       false));
    }
    void TearDown() override {
        eng_main_frames_per_second = saved_frame_;
        EngTextureTest::TearDown();
    }

    // Ticks the picture for the given seconds in quarter-second frames.
    static void Run(EngPicture* picture, float seconds) {
        eng_main_frames_per_second = 0.25f;
        // The small margin keeps a rounding error from adding a frame: 0.5 seconds gives two
        // ticks, 0 gives none.
        for (float t = 0; t < seconds - 0.001f; t += 0.25f) picture->Tick(1.0f);
    }

    // A picture of a full red background and a blue square in its top-left quarter.
    void TwoLayers(EngPicture* picture) {
        // Textures named relative to the picture's folder, as the bundle's pictures name them.
        ASSERT_EQ(1, picture->SetPath(m_dir.c_str()));
        ASSERT_EQ(1, picture->AddTexture(nullptr, "red.png"));
        ASSERT_EQ(1, picture->AddTexture(nullptr, "blue.png"));
        ASSERT_EQ(1, picture->AddLayer("Back"));
        // A layer added without a name gets one from its index, here "Layer 1", which the save
        // test expects to read back.
        ASSERT_EQ(1, picture->AddLayer(nullptr));
        picture->GetLayer(0)->texture_number = 0;
        picture->GetLayer(1)->texture_number = 1;
        // Areas are fractions of the picture, so the square glides from the top-left quarter to
        // the bottom-right one.
        picture->GetLayer(1)->main_area = {0, 0, 0.5f, 0.5f};
        picture->GetLayer(1)->trans_end_area = {0.5f, 0.5f, 0.5f, 0.5f};
        picture->GetLayer(1)->trans_type = 2;
        // Speed times factor is 0.5 x 2 = 1, so one crossing takes a second.
        picture->GetLayer(1)->trans_speed = 0.5f;
        picture->GetLayer(1)->trans_speed_factor = 2;
        // A tick of no time places the layers where their settings say.
        eng_main_frames_per_second = 0.0f;
        picture->Tick(1.0f);
    }

    // layer_extra is pasted after the last key of the layer, so it must start with a comma. A
    // non-empty textures argument replaces the whole texture list. Replace looks for these keys by
    // their exact spelling and spacing, so a change here must be matched in the cases that use it.
    std::string Text(const std::string& layer_extra, const std::string& textures = "") {
        return "{\"Draw Area\": [0, 0, 640, 480], \"Textures\": [" +
               (textures.empty() ? std::string("{\"Number\": 0, \"Path\": \"\", \"Filename\": \"red.png\"}") : textures) +
               "], \"Layers\": [{\"Name\": \"L\", \"TexNum\": 0, \"Alpha Level\": 1, \"Alpha Throb On\": 0, "
               "\"Alpha Throb Min Level\": 0, \"Alpha Throb Speed\": 0, \"Alpha Throb Mult\": 1, \"Show\": 1" +
               layer_extra + "}]}";
    }

    float saved_frame_ = 0;
};

}  // namespace

TEST_F(PictureTest, SavedPictureLoadsBackTheSame) {
    EngPicture picture;
    TwoLayers(&picture);
    picture.SetDrawArea(10, 20, 300, 200);
    _EngPictureLayer* l = picture.GetLayer(1);
    l->rotation_on = 1, l->rotation_type = 3, l->rotation_start = 10, l->rotation_end = 80;
    l->throb_on = 1, l->throb_min_level = 0.25f, l->blend_type = 1, l->tc_move = 1, l->tc_speed = {0.5f, 0};
    ASSERT_EQ(1, picture.SaveToFile(m_dir.c_str(), "Saved", 1));

    EngPicture loaded;
    ASSERT_EQ(1, loaded.LoadFromFile(m_dir.c_str(), "Saved", 1));
    EXPECT_STREQ(m_dir.c_str(), loaded.GetPath());
    ASSERT_EQ(2, loaded.GetNumLayers());
    ASSERT_EQ(2, loaded.GetNumTextures());
    EXPECT_STREQ("blue.png", loaded.GetTexture(1)->file);
    EXPECT_FLOAT_EQ(300, loaded.GetDrawArea()->width);
    EXPECT_STREQ("Back", loaded.GetLayer(0)->name);
    EXPECT_STREQ("Layer 1", loaded.GetLayer(1)->name);
    const _EngPictureLayer* b = loaded.GetLayer(1);
    // This compares every byte, padding included. A field that saving or loading drops is caught
    // only if the test has given it a value other than its default, hence the settings above.
    EXPECT_EQ(0, memcmp(l, b, sizeof *l));
}

TEST_F(PictureTest, DamagedOrUnsafeFilesAreRefusedWhole) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    std::string many_layers = "{\"Textures\": [], \"Layers\": [";
    // The empty objects lack the required alpha level, yet the expected message is about the
    // count, so the count has to be checked before the layers are read.
    for (int i = 0; i < 65; i++) many_layers += std::string(i ? "," : "") + "{}";
    many_layers += "]}";
    const Case cases[] = {
        {"not JSON", "{\"Textures\": [", ""},
        {"no layers", "{\"Textures\": []}", "json::Exception"},
        {"no alpha level", Replace(Text(""), "\"Alpha Level\": 1, ", ""), "json::Exception"},
        {"alpha level as text", Replace(Text(""), "\"Alpha Level\": 1", "\"Alpha Level\": \"x\""), "json::Exception"},
        {"texture climbing out", Text("", "{\"Path\": \"../..\", \"Filename\": \"red.png\"}"), "leaves the picture"},
        {"absolute folder", Text("", "{\"Path\": \"/etc\", \"Filename\": \"passwd\"}"), "leaves the picture"},
        {"file name with a folder", Text("", "{\"Path\": \"\", \"Filename\": \"../x.png\"}"), "leaves the picture"},
        {"65 layers", many_layers, "Too many textures (0) or layers (65)"},
        {"layers not an array", "{\"Textures\": [], \"Layers\": 5}", "json::Exception"},
        {"a flag past its whole-number field", Replace(Text(""), "\"Show\": 1", "\"Show\": 166666"),
         "Show is out of range"},
        {"a rotation flag past its field", Text(", \"RotFlags\": [-300, 0]"), "RotFlags is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is cleared for each case, so a message from an earlier one cannot satisfy the
        // check.
        ResetLogForTest();
        WriteWholeFile(PathOf("Bad.ttx"), c.text);
        EngPicture picture;
        // The name is given without its extension; the loader adds .ttx.
        EXPECT_EQ(0, picture.LoadFromFile(m_dir.c_str(), "Bad", 1));
        EXPECT_TRUE(LogContains(c.logged));
        // Nothing may stay behind from a refused file. In the case of the Show flag the texture
        // entry is valid, yet the picture must end up without textures too.
        EXPECT_EQ(0, picture.GetNumLayers());
        EXPECT_EQ(0, picture.GetNumTextures());
    }
    // Values the reader mends: a texture number past the textures, an unknown transition.
    WriteWholeFile(PathOf("Mended.ttx"), Replace(Text(", \"Trans Type\": 7"), "\"TexNum\": 0", "\"TexNum\": 5"));
    ResetLogForTest();
    EngPicture picture;
    ASSERT_EQ(1, picture.LoadFromFile(m_dir.c_str(), "Mended", 1));
    // The file lists one texture, so number 5 is out of range and becomes -1, while the unknown
    // transition becomes 0; neither makes the load fail.
    EXPECT_EQ(-1, picture.GetLayer(0)->texture_number);
    EXPECT_EQ(0, picture.GetLayer(0)->trans_type);
    EXPECT_TRUE(LogContains("Invalid trans type 7."));
    // A lone layer is both first and last, so it cannot move either way.
    EXPECT_EQ(0, picture.MoveLayerUp(0));
    EXPECT_EQ(0, picture.MoveLayerDown(0));
    EXPECT_EQ(0, picture.LoadFromFile(m_dir.c_str(), "Missing", 1));
    EXPECT_TRUE(LogContains("File not found"));
}

TEST_F(PictureTest, LayersAnimateWithTheFrameTime) {
    EngPicture picture;
    TwoLayers(&picture);
    _EngPictureLayer* l = picture.GetLayer(1);
    _EngPictureLayerVars* v = picture.GetLayerVars(1);
    l->rotation_on = 1;
    l->rotation_type = 2;
    l->rotation_speed = 90;
    l->rotation_speed_factor = 1;
    l->tc_move = 1;
    l->tc_tile = {2, 1};
    l->tc_speed = {0.5f, 0};
    // The tiling was changed after the layer was set up, so its coordinates are reset before the
    // loop, which expects the right edge to stay 2 past the left.
    picture.ResetTextureCoordinates(1);
    struct Step {
        float seconds;
        float t, x, rotation, left_u;
    };
    // Back and forth at 0.5 x 2 a second; a quarter turn a second; left u one unit a second, wrapped.
    const Step steps[] = {{0.5f, 0.5f, 0.25f, 45, 0.5f},  {0.5f, 1.0f, 0.5f, 90, 0.0f},
                          {0.5f, 0.5f, 0.25f, 135, 0.5f}, {0.5f, 0.0f, 0.0f, 180, 0.0f},
                          {2.5f, 0.5f, 0.25f, 45, 0.5f}};
    // Each step carries on from the one before. In the last, 2.5 seconds take t from 0 up to 1,
    // back to 0 and up to 0.5, and the rotation from 180 by 225 to 405, which wraps to 45.
    for (const Step& s : steps) {
        Run(&picture, s.seconds);
        EXPECT_NEAR(s.t, v->t, 1e-4);
        EXPECT_NEAR(s.x, v->area.x, 1e-4);
        EXPECT_NEAR(s.rotation, v->rotation, 1e-3);
        EXPECT_NEAR(s.left_u, v->tc.left_u, 1e-4);
        // The right edge follows the left one and is not wrapped by itself, so the tiled width
        // survives the wrap.
        EXPECT_NEAR(v->tc.left_u + 2, v->tc.right_u, 1e-4);
    }

    // An eased glide is slow at its ends; a back-and-forth turn stops at its ends.
    l->trans_type = 3;
    l->rotation_type = 3;
    l->rotation_start = 0;
    l->rotation_end = 30;
    // Tick continues from these stored values, so they are set back by hand for the new transition
    // and rotation types.
    v->t = 0, v->direction = 1, v->rotation = 0, v->rotation_direction = 1;
    Run(&picture, 0.25f);
    // At a steady speed x would be 0.125 after a quarter second; easing must leave it short of
    // that.
    EXPECT_LT(v->area.x, 0.25f * 0.5f);
    Run(&picture, 0.25f);
    // Halfway through, the eased glide meets the steady one again.
    EXPECT_NEAR(0.25f, v->area.x, 1e-4);
    // At 90 degrees a second the turn would reach 45, but it is held at its end of 30.
    EXPECT_NEAR(30, v->rotation, 1e-3);
    Run(&picture, 0.25f);
    // The way back starts from 30, and the overshoot is dropped: 30 - 22.5 = 7.5. Reflecting the
    // extra 15 would have given -7.5 here.
    EXPECT_NEAR(7.5f, v->rotation, 1e-3);
}

TEST_F(PictureTest, TwoLayerPictureIsDrawnWhereItsLayersAreAtFixedTimes) {
    EngPicture picture;
    TwoLayers(&picture);
    ASSERT_EQ(1, picture.CreateGraphics());
    struct Step {
        float seconds;
        bool blue_top_left, blue_bottom_right;
    };
    // Times add up: the first draw shows the starting place that TwoLayers ticked in, the second
    // the far end after one second, the third the return.
    const Step steps[] = {{0.0f, true, false}, {1.0f, false, true}, {1.0f, true, false}};
    for (const Step& s : steps) {
        Run(&picture, s.seconds);
        Device()->ClearScreen();
        picture.Draw();
        // The three samples lie in the top-left, bottom-right and top-right quarters. The blue
        // square is never over the last at these times, so the background must show there.
        EXPECT_TRUE(PixelNear(ReadPixel(40, 30), s.blue_top_left ? 0 : 255, 0, s.blue_top_left ? 255 : 0, 1));
        EXPECT_TRUE(PixelNear(ReadPixel(280, 210), s.blue_bottom_right ? 0 : 255, 0, s.blue_bottom_right ? 255 : 0, 1));
        EXPECT_TRUE(PixelNear(ReadPixel(280, 30), 255, 0, 0, 1));
    }
    // Half the alpha over black, with alpha blending, halves the red.
    picture.GetLayer(0)->blend_type = 1;
    Device()->ClearScreen();
    picture.DrawWithAlpha(0.5f);
    // 255 x 0.5 is 127.5, and the tolerance accepts either rounding. The sample lies outside the
    // blue square, whose blend type was left alone.
    EXPECT_TRUE(PixelNear(ReadPixel(280, 30), 128, 0, 0, 2));
}
