// Tests of .x models: a small test model parsed into parts with materials and textures and drawn on the real
// device, the quirks the loader keeps, malformed models refused whole, the model's setters, and the deck-side
// model of the bundle drawn with its texture.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <functional>
#include <string>

#include "EngDevice.h"
#include "EngMain.h"
#include "EngMatrix.h"
#include "EngTexture.h"
#include "EngXfile.h"
#include "TextureFixture.h"

using texture_fixture::EngTextureTest;
using texture_fixture::Quadrants;

namespace {

// A textured square (left) and an untextured red triangle with an inline material (right), in the coordinates
// of 2D mode, written clockwise as .x files are.
const char kTestModel[] = R"(xof 0303txt 0032
Material Checker {
 1.000000;1.000000;1.000000;1.000000;;
 0.000000;
 0.000000;0.000000;0.000000;;
 0.000000;0.000000;0.000000;;
 TextureFilename {
  "quad.png";
 }
}
Frame Test {
 Mesh Square {
  4;
  -0.9;-0.9;0.0;,
  -0.1;-0.9;0.0;,
  -0.1;0.9;0.0;,
  -0.9;0.9;0.0;;
  2;
  3;0,2,1;,
  3;0,3,2;;
  MeshNormals {
   1;
   0.0;0.0;1.0;;
   2;
   3;0,0,0;,
   3;0,0,0;;
  }
  MeshMaterialList {
   1;
   2;
   0,
   0;;
   { Checker }
  }
  MeshTextureCoords {
   4;
   0.0;1.0;,
   1.0;1.0;,
   1.0;0.0;,
   0.0;0.0;;
  }
 }
 Mesh Marker {
  3;
  0.1;-0.5;0.0;,
  0.9;-0.5;0.0;,
  0.5;0.5;0.0;;
  1;
  3;0,2,1;;
  MeshNormals {
   1;
   0.0;0.0;1.0;;
   1;
   3;0,0,0;;
  }
  MeshMaterialList {
   1;
   1;
   0;;
   Material {
    1.000000;0.000000;0.000000;1.000000;;
    5.000000;
    0.500000;0.500000;0.500000;;
    0.000000;0.000000;0.000000;;
   }
  }
 }
}
)";

// Changes just the first occurrence, so a pattern found in both meshes alters Square and leaves
// Marker alone. Text without the pattern comes back unchanged, which means a pattern here has to
// match kTestModel down to its line breaks and indentation.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Adds to the texture fixture a model file written from a string and a conversion record. Each
// test edits the text of kTestModel, loads it through Load and looks at the parts or the drawn
// pixels.
class XfileTest : public EngTextureTest {
protected:
    void SetUp() override {
        EngTextureTest::SetUp();
        // The picture has to be in the folder before a load, because a texture file that can't be
        // loaded makes the whole model fail.
        ASSERT_TRUE(fixtures::WritePng(PathOf("quad.png"), 8, 8, Quadrants(), false));
        // The test model lists its corners clockwise; reversing them turns face 0,2,1 into 0,1,2,
        // which runs anticlockwise.
        convert_.reverse_winding = 1;
    }

    // Writes the text over model.x in the test's folder and loads it from there at scale 1, so
    // several loads in one test don't see each other's text. The fixture goes along as the
    // callback's context, which the callbacks used with Load ignore.
    char Load(EngXfile* model, const std::string& text, EngXfileTextureNameCB callback = nullptr) {
        WriteWholeFile(PathOf("model.x"), text);
        return model->LoadFromFile(m_dir.c_str(), "model.x", 1, 1, 1, &convert_, 0, 0, callback, this, nullptr);
    }

    // Starts with the conversions switched off. The test framework builds a new fixture for each
    // test, so a flag set in one test doesn't reach the next, but blocks inside one test do share
    // it.
    _XfileConvert convert_ = {};
};

// Callbacks the tests hand the loader.
std::string g_seen_texture;
// Returning null keeps the name from the file: the test that uses this callback still gets
// quad.png loaded as the square's texture.
const char* RecordName(EngXfile*, int, const char*, const char* name, void*, void*) {
    g_seen_texture = name;
    return nullptr;
}
// An empty string, unlike null, tells the loader to give the part no texture at all.
const char* NoTexture(EngXfile*, int, const char*, const char*, void*, void*) { return ""; }
const char* LongName(EngXfile*, int, const char*, const char*, void*, void*) {
    // Static, because the loader reads the characters through the returned pointer after this
    // function has ended.
    static std::string name(300, 'a');
    return name.c_str();
}

}  // namespace

TEST_F(XfileTest, TestModelParsesIntoPartsWithMaterialsAndTextures) {
    EngXfile model;
    EXPECT_EQ(0, model.IsOk());
    ASSERT_EQ(1, Load(&model, kTestModel, RecordName));
    EXPECT_EQ("quad.png", g_seen_texture);
    ASSERT_EQ(2, model.GetNumMaterials());

    EngXfilePart* square = model.GetPart(0);
    // Corners are stored per face without sharing: two triangles of three corners give 6 vertices,
    // although the mesh lists only 4.
    EXPECT_EQ(6, square->vertex_count);
    ASSERT_NE(nullptr, square->texture);
    EXPECT_EQ(1, square->texture->IsOk());
    EXPECT_FLOAT_EQ(1.0f, square->diffuse[0]);
    // The file gives Checker a power of 0, and the loader turns that into 127. Marker's power of 5
    // is kept as written.
    EXPECT_FLOAT_EQ(127.0f, square->shininess);
    // Face 3;0,2,1 with the winding reversed is drawn as corners 0, 1, 2.
    const float first[9] = {-0.9f, -0.9f, 0, -0.1f, -0.9f, 0, -0.1f, 0.9f, 0};
    for (int i = 0; i < 9; i++) EXPECT_FLOAT_EQ(first[i], square->positions[i]) << i;
    EXPECT_FLOAT_EQ(0.0f, square->tex_coords[0]);
    EXPECT_FLOAT_EQ(1.0f, square->tex_coords[1]);
    EXPECT_FLOAT_EQ(1.0f, square->normals[2]);

    EngXfilePart* marker = model.GetPart(1);
    EXPECT_EQ(3, marker->vertex_count);
    EXPECT_EQ(nullptr, marker->texture);
    EXPECT_FLOAT_EQ(1.0f, marker->diffuse[0]);
    EXPECT_FLOAT_EQ(0.0f, marker->diffuse[1]);
    EXPECT_FLOAT_EQ(0.5f, marker->specular[0]);
    // The file has only three specular numbers, so the fourth component is filled in by the
    // loader.
    EXPECT_FLOAT_EQ(1.0f, marker->specular[3]);
    EXPECT_FLOAT_EQ(5.0f, marker->shininess);

    model.Destroy();
    // After Destroy the object must look as it did before its first load: not ok and without
    // parts.
    EXPECT_EQ(0, model.IsOk());
    EXPECT_EQ(0, model.GetNumMaterials());
}

TEST_F(XfileTest, TestModelIsDrawnWithItsTextureAndColour) {
    EngXfile model;
    ASSERT_EQ(1, Load(&model, kTestModel));
    // A textured part is multiplied by the current colour, so white is needed here to read the
    // picture's own colours.
    glColor4f(1, 1, 1, 1);
    model.Render();
    // The square's quadrants, in window pixels of the 320 x 240 frame.
    EXPECT_TRUE(PixelNear(ReadPixel(48, 66), 255, 0, 0, 2));
    // The square's x from -0.9 to -0.1 covers pixels 16 to 144, and its y from -0.9 to 0.9 covers
    // 12 to 228. The points 48 and 112 across, 66 and 174 down are therefore the middles of the
    // four quadrants, far from any filtered edge.
    EXPECT_TRUE(PixelNear(ReadPixel(112, 66), 0, 255, 0, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(48, 174), 0, 0, 255, 2));
    EXPECT_TRUE(PixelNear(ReadPixel(112, 174), 255, 255, 255, 2));
    // The triangle spans pixels 176 to 304 across and 60 to 180 down, with its tip at x 240, so
    // this point is well inside. The next one lies outside both shapes and must still be plain
    // background.
    EXPECT_TRUE(PixelNear(ReadPixel(240, 130), 255, 0, 0, 1));
    EXPECT_TRUE(PixelNear(ReadPixel(300, 20), 0, 0, 0, 0));
    // The untextured part set its colour and the drawing put the default back.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Green is the component that tells: the red part sets it to 0, while red itself would read 1
    // whether or not the colour was put back.
    EXPECT_FLOAT_EQ(1.0f, colour[1]);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);
}

TEST_F(XfileTest, TexturedPartsKeepTheCallersColour) {
    EngXfile model;
    const size_t marker = std::string(kTestModel).find(" Mesh Marker");
    // Cuts the text just before the second mesh and closes the frame again, leaving the textured
    // square alone. An untextured part would change the current colour and spoil the last check.
    ASSERT_EQ(1, Load(&model, std::string(kTestModel).substr(0, marker) + "}\n"));
    ASSERT_EQ(1, model.GetNumMaterials());
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    model.Render();
    // White at half colour: 0.5 * 255 is 127.5, hence 128 with a tolerance of 2.
    EXPECT_TRUE(PixelNear(ReadPixel(112, 174), 128, 128, 128, 2));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(0.5f, colour[0]);
}

TEST_F(XfileTest, MalformedModelsFailWholeWithTheirReason) {
    const std::string model_text = kTestModel;
    std::string many_meshes;
    // The meshes are empty and the text has no header line, yet the number of parts alone is what
    // gets reported.
    for (int i = 0; i < 150; i++) many_meshes += "Mesh M" + std::to_string(i) + " {\n}\n";
    std::string tabbed;
    for (char c : model_text) {
        // Turns only the indentation into tabs: a space counts as indentation when it follows a
        // line break or a tab already made from one. Spaces inside a line stay, so "Mesh Square {"
        // is still recognised and the load gets as far as the texture name.
        if (c == ' ' && (tabbed.empty() || tabbed.back() == '\n' || tabbed.back() == '\t'))
            tabbed += '\t';
        else
            tabbed += c;
    }
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // Each case spoils one thing and names the message it must cause. Some faults surface later
    // than they are made: a vertex count of 6 over 4 vertices is noticed only at the faces. The 53
    // in the five-corner message is the character code of the digit 5.
    const Case cases[] = {
        {"no mesh", "xof 0303txt 0032\nFrame A {\n}\n", "Could not find any meshes in model"},
        {"150 meshes", many_meshes, "Too many parts in model"},
        {"truncated inside a mesh", model_text.substr(0, model_text.find("MeshTextureCoords")), "File ends inside"},
        {"truncated in the vertices", model_text.substr(0, model_text.find("-0.1;0.9")), "File ends inside"},
        {"material name of 300 characters", Replace(model_text, "Material Checker", "Material " + std::string(300, 'n')),
         "Material name too long"},
        {"texture name of 300 characters", Replace(model_text, "\"quad.png\"", "\"" + std::string(300, 't') + "\""),
         "Bad texture file name"},
        {"10000 vertices", Replace(model_text, "  4;\n  -0.9", "  10000;\n  -0.9"), "Too many m_vertices"},
        {"4000 faces", Replace(model_text, "  2;\n  3;0,2,1", "  4000;\n  3;0,2,1"), "Too many m_faces (4000)"},
        {"face past the vertices", Replace(model_text, "3;0,3,2;;", "3;0,3,7;;"), "Bad Vertices (0 3 7)"},
        {"negative face index", Replace(model_text, "3;0,3,2;;", "3;0,-3,2;;"), "Bad Vertices <0,-3,2>"},
        {"lying vertex count", Replace(model_text, "  4;\n  -0.9", "  6;\n  -0.9"), "point m_faces not supported"},
        {"lying normal face count", Replace(model_text, "   2;\n   3;0,0,0;,", "   3;\n   3;0,0,0;,"),
         "Num normal m_faces (3) is not equal num m_faces(2)"},
        {"21 materials", Replace(model_text, "  MeshMaterialList {\n   1;", "  MeshMaterialList {\n   21;"),
         "Invalid num. mesh materials (21)"},
        {"lying texture coordinate count", Replace(model_text, "   4;\n   0.0;1.0", "   5;\n   0.0;1.0"),
         "Invalid num. text coordinates (5 not 4)"},
        {"five-corner face", Replace(model_text, "3;0,3,2;;", "5;0,3,2,1,1;;"), "<53> point m_faces not supported"},
        {"missing texture file", Replace(model_text, "\"quad.png\"", "\"none.png\""), "Could not load texture"},
        {"indented with tabs", tabbed, "Bad texture file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the log for each case, so that a message left by an earlier one can't satisfy the
        // check. "File ends inside", for instance, is expected twice.
        ResetLogForTest();
        EngXfile model;
        EXPECT_EQ(0, Load(&model, c.text));
        EXPECT_TRUE(LogContains(c.logged));
        EXPECT_EQ(0, model.IsOk());
        // Refusal is total: parts read before the error must be gone too, not just flagged as
        // unusable.
        EXPECT_EQ(nullptr, model.GetParts());
    }
    ResetLogForTest();
    EngXfile model;
    // Here the file is good and the callback's 300-character name is what makes the load fail.
    EXPECT_EQ(0, Load(&model, model_text, LongName));
    EXPECT_TRUE(LogContains("Material name to long <aaa"));
}

TEST_F(XfileTest, AcceptedQuirksOfTheFormat) {
    const std::string model_text = kTestModel;
    {
        SCOPED_TRACE("a template line counts as a part that stays empty");
        EngXfile model;
        // The template comes first in the text, but the real meshes still get parts 0 and 1, and
        // the empty extra part ends up last.
        ASSERT_EQ(1, Load(&model, Replace(model_text, "Frame Test {", "template Mesh {\n <3D82AB44>\n}\nFrame Test {")));
        EXPECT_EQ(3, model.GetNumMaterials());
        EXPECT_EQ(0, model.GetPart(2)->vertex_count);
        // Drawing has to cope with a part that has no vertices.
        model.Render();
    }
    {
        SCOPED_TRACE("an empty name from the callback leaves the part untextured");
        EngXfile model;
        ASSERT_EQ(1, Load(&model, model_text, NoTexture));
        EXPECT_EQ(nullptr, model.GetPart(0)->texture);
        EXPECT_EQ(-1, model.GetPart(0)->texture_index);
    }
    {
        SCOPED_TRACE("an unknown material reference leaves the part untextured");
        ResetLogForTest();
        EngXfile model;
        // A reference to a missing material is only logged and the load succeeds, whereas a
        // missing texture file refuses the model.
        ASSERT_EQ(1, Load(&model, Replace(model_text, "{ Checker }", "{ Other }")));
        EXPECT_TRUE(LogContains("Could not find m_material <Other> in file"));
        EXPECT_EQ(nullptr, model.GetPart(0)->texture);
    }
    {
        SCOPED_TRACE("two materials in one mesh: a warning, the first is used");
        ResetLogForTest();
        EngXfile model;
        // The inner replacement raises the count to 2 in Marker's list only, as Square's list goes
        // on with 2 faces instead of 1. The outer one adds a green material after the red one.
        // Green has a red component of 0, so reading 1 proves that the first was used.
        ASSERT_EQ(1, Load(&model, Replace(Replace(model_text, "  MeshMaterialList {\n   1;\n   1;\n   0;;",
                                                  "  MeshMaterialList {\n   2;\n   1;\n   0;;"),
                                          "   }\n  }\n }\n}", "   }\n   Material {\n    0.0;1.0;0.0;1.0;;\n    1.0;\n"
                                                              "    0.0;0.0;0.0;;\n    0.0;0.0;0.0;;\n   }\n  }\n }\n}")));
        EXPECT_FLOAT_EQ(1.0f, model.GetPart(1)->diffuse[0]);
    }
    {
        SCOPED_TRACE("a frame transform moves the vertices");
        EngXfile model;
        // The translation stands in the last four numbers of the matrix, so the first corner's x
        // becomes -0.9 + 0.5 = -0.4.
        ASSERT_EQ(1, Load(&model, Replace(model_text, "Frame Test {",
                                          "Frame Test {\n FrameTransformMatrix {\n  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,"
                                          "0.0,0.0,1.0,0.0,0.5,0.0,0.0,1.0;;\n }")));
        EXPECT_FLOAT_EQ(-0.4f, model.GetPart(0)->positions[0]);
    }
    {
        SCOPED_TRACE("scales and the conversion record");
        EngXfile model;
        convert_.negate_vertex_x = 1;
        convert_.flip_v = 1;
        WriteWholeFile(PathOf("model.x"), model_text);
        // Called directly because Load fixes the scales at 1. For the first corner, x is -0.9 * 2
        // negated, 1.8; y is -0.9 * 3 = -2.7; and v is flipped from 1 to 0.
        ASSERT_EQ(1, model.LoadFromFile(m_dir.c_str(), "model.x", 2, 3, 1, &convert_, 0, 0, nullptr, nullptr, nullptr));
        EXPECT_FLOAT_EQ(1.8f, model.GetPart(0)->positions[0]);
        EXPECT_FLOAT_EQ(-2.7f, model.GetPart(0)->positions[1]);
        EXPECT_FLOAT_EQ(0.0f, model.GetPart(0)->tex_coords[1]);
        convert_.negate_vertex_x = 0;
        convert_.flip_v = 0;
    }
}

TEST_F(XfileTest, SettersAndSwitchesCheckTheirPart) {
    EngXfile model;
    ASSERT_EQ(1, Load(&model, kTestModel));
    ResetLogForTest();
    model.SetMaterialColour(5, 1, 1, 1);
    EXPECT_TRUE(LogContains("XFile only has 2 materials (num = 5)"));
    model.SetMaterialColour(1, 0, 0, 1);
    // Marker's blue was 0 in the file, so 1 can only come from the setter.
    EXPECT_FLOAT_EQ(1.0f, model.GetPart(1)->diffuse[2]);

    // Only-when-loaded on an untextured part loads nothing; an empty name removes a texture.
    EXPECT_EQ(1, model.SetMaterialTextureFromFile(1, PathOf("quad.png").c_str(), 0, 0, 1));
    EXPECT_EQ(nullptr, model.GetPart(1)->texture);
    EXPECT_EQ(1, model.SetMaterialTextureFromFile(0, "", 0, 0, 0));
    EXPECT_EQ(nullptr, model.GetPart(0)->texture);
    EXPECT_EQ(1, model.SetMaterialTextureFromFile(0, PathOf("quad.png").c_str(), 0, 0, 0));
    EngTexture* texture = nullptr;
    EXPECT_EQ(1, model.GetPartMaterialTexture(0, &texture));
    EXPECT_NE(nullptr, texture);
    EXPECT_EQ(0, model.SetMaterialTextureFromFile(0, PathOf("none.png").c_str(), 0, 0, 0));
    // The failed load doesn't fall back to the texture the part had before: the getter no longer
    // finds one.
    EXPECT_EQ(0, model.GetPartMaterialTexture(0, &texture));

    ResetLogForTest();
    EngXfileUseAdvancedMaterials(1);
    EXPECT_TRUE(LogContains("Call EngMaterialsUseAdvancedMaterials(1) first"));
    // The refused request must leave the switch off as well as log its reason.
    EXPECT_EQ(0, glxf_use_advanced_materials);
    EngXfileDatFilesHaveType(5);
    EXPECT_TRUE(LogContains("Invalid type"));

    // Without a device the model still releases everything it holds.
    ResetLogForTest();
    EngDevice* device = eng_main_device;
    // The device pointer is a global, so it is saved and put back right after Destroy. Left null,
    // it would affect everything that runs after this check.
    eng_main_device = nullptr;
    model.Destroy();
    eng_main_device = device;
    EXPECT_TRUE(LogContains("Not destroyed properly."));
    EXPECT_EQ(nullptr, model.GetParts());
}

namespace {

const char* DeckTextures(EngXfile*, int, const char*, const char* name, void* fixture, void*) {
    static std::string path;
    path = static_cast<std::string*>(fixture)->c_str();
    path += std::string(name) == "DeckSide.bmp" ? "/side.png" : "/back.png";
    return path.c_str();
}

}  // namespace

TEST_F(XfileTest, DeckSideModelShowsItsTextureWhereItLies) {
    // Stripes of card edges: alternating light and dark rows.
    std::vector<fixtures::Rgba> side(64);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) side[(size_t)y * 8 + x] = y % 2 ? fixtures::Rgba{40, 40, 40, 255} : fixtures::Rgba{240, 240, 220, 255};
    ASSERT_TRUE(fixtures::WritePng(PathOf("side.png"), 8, 8, side, false));
    ASSERT_TRUE(fixtures::WritePng(PathOf("back.png"), 8, 8, Quadrants(), false));

    EngXfile model;
    ASSERT_EQ(1, model.LoadFromFile(nullptr, "DeckSide4.x", 0.029f, 0.0406f, 0.0381971f, &convert_, 0, 0,
                                    DeckTextures, &m_dir, nullptr));
    ASSERT_EQ(2, model.GetNumMaterials());
    // 24 corners make eight triangles and 6 make two, as corners are not shared between faces.
    EXPECT_EQ(24, model.GetPart(0)->vertex_count);
    EXPECT_EQ(6, model.GetPart(1)->vertex_count);
    ASSERT_NE(nullptr, model.GetPart(0)->texture);

    // The program runs in the bundle's resources folder, where the game finds the model. The stack's front side
    // (y = -4.06) is turned to face the viewer and its 3.82 units of height (100 at this depth scale) stretched over
    // the frame.
    EngMatrix view;
    // Clears the whole matrix first, as only five entries are set below.
    for (float& v : view.m) v = 0.0f;
    view(0, 0) = 0.31f;
    // Height becomes the vertical direction: z from 0 to 3.81971 is scaled to 0 to 1.8 and then
    // shifted by -0.9, so it fills -0.9 to 0.9.
    view(1, 2) = 1.8f / 3.81971f;
    view(1, 3) = -0.9f;
    // Depth comes from y with its sign turned: the front side at -4.06 lands at about 0.41.
    view(2, 1) = -0.1f;
    view(3, 3) = 1.0f;
    Device()->SetTransformMatrix(&view);
    model.Render();
    int light = 0, dark = 0;
    // Walks down the middle column, counting every second pixel. The dark band starts above 20 to
    // leave out the black background, and pixels blended between two stripes count for neither.
    // The low bound of 10 makes the test independent of exact stripe edges.
    for (int y = 0; y < 240; y += 2) {
        GLPixel p = ReadPixel(160, y);
        if (p.r > 200) light++;
        if (p.r > 20 && p.r < 60) dark++;
    }
    EXPECT_GT(light, 10);
    // Dark stripes are the real proof of the right picture, since the quadrants' colours have red
    // at 0 or 255 and never near 40.
    EXPECT_GT(dark, 10);
}
