// Tests of the lights on a real device: lit quads read back against unlit ones by the colour gains, what each
// setter sends to GL, and the checks of the light systems.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "EngDevice.h"
#include "EngLights.h"
#include "EngMatrix.h"
#include "GLTestFixture.h"
#include "LogCapture.h"

namespace {

// Draws squares on a real device under the engine's lights and reads pixels back, or asks GL for
// the values that the setters sent. SetUp places the camera on the z axis and leaves only the
// diffuse term, so a lit pixel directly shows the light's colour, its gain and its angle. A light
// system has to be chosen before its lights are set, since setters of the other system are refused
// with a log line. Expected colours come from a gain of 1.3, applied once for the directional
// light and twice for point lights.
class LightsTest : public GLTestFixture {
protected:
    void SetUp() override {
        // The base set-up goes first, as the device and window size are used right after it.
        GLTestFixture::SetUp();
        ResetLogForTest();
        EngDevice* d = Device();
        d->SetClearColour(0, 0, 0);
        d->ClearScreenAndDepthBuffers();
        const _Vector3d eye = {0, 0, 10}, target = {0, 0, 0}, up = {0, 1, 0};
        d->SetPerspectiveAspect((float)window_width_ / (float)window_height_, 1);
        d->SetupLookAtViewAxisUp(&eye, &target, &up);
        // A white, matt material with no ambient part, and no ambient light: only the diffuse term is left.
        const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        EngLightsSetOverallAmbientLightLevel(0.0f);
    }

    // A square on the plane z = 0 facing the camera, its normal up the z axis, in a fine grid: lighting is
    // worked out at the vertices only.
    static void Square(float x0, float x1) {
        // Twenty steps over -1 to 1 put a vertex exactly at 0, so the point straight under a light
        // is lit directly and not blended from distant corners.
        const int steps = 20;
        // The normal stays current for every vertex that follows, so setting it once is enough.
        glNormal3f(0, 0, 1);
        glBegin(GL_QUADS);
        for (int i = 0; i < steps; i++) {
            float xa = x0 + (x1 - x0) * (float)i / steps, xb = x0 + (x1 - x0) * (float)(i + 1) / steps;
            for (int j = 0; j < steps; j++) {
                float ya = -1.0f + 2.0f * (float)j / steps, yb = -1.0f + 2.0f * (float)(j + 1) / steps;
                glVertex3f(xa, ya, 0);
                glVertex3f(xb, ya, 0);
                glVertex3f(xb, yb, 0);
                glVertex3f(xa, yb, 0);
            }
        }
        glEnd();
    }

    // GL writes four floats for a colour or a position, so out must have room for four. A position
    // comes back as transformed by the model-view in force when it was set.
    static void LightSent(GLenum light, GLenum which, float* out) { glGetLightfv(light, which, out); }
};

}  // namespace

TEST_F(LightsTest, DirectionalLightIsBrighterThanItsColourByTheGain) {
    EngDevice* d = Device();
    EngLightsSetDirectionalLightSystem();
    // The direction runs along the squares' normal, so the angle takes nothing away and only the
    // gain changes the colour.
    EngLightsSetDirectionalLightDirection(0, 0, 1);
    EngLightsSetDirectionalLightColour(0.5f, 0.5f, 0.5f);

    d->SetTransformMatrixIdentity();
    d->TurnOnLighting();
    Square(-2.5f, -0.5f);
    d->TurnOffLighting();
    // With lighting off the current colour is drawn as it is. It is put back to white afterwards
    // so that it does not leak into later drawing.
    glColor4f(0.5f, 0.5f, 0.5f, 1);
    Square(0.5f, 2.5f);
    glColor4f(1, 1, 1, 1);

    _Vector3d left = {-1.5f, 0, 0}, right = {1.5f, 0, 0};
    _Vector2d ls, rs;
    // The centres of the two squares are projected to window coordinates, so the pixels read
    // follow the window's size.
    d->Convert3DPointTo2D(&left, &ls, 0);
    d->Convert3DPointTo2D(&right, &rs, 0);
    GLPixel lit = ReadPixel((int)ls.x, (int)ls.y);
    GLPixel unlit = ReadPixel((int)rs.x, (int)rs.y);
    EXPECT_TRUE(PixelNear(unlit, 128, 128, 128, 1));
    // 0.5 * 1.3 = 0.65, which is 166 of 255, against 128 for the unlit 0.5; 166 / 128 is about
    // 1.30.
    EXPECT_TRUE(PixelNear(lit, 166, 166, 166, 2));
    EXPECT_NEAR(1.3, (double)lit.r / unlit.r, 0.03);
}

TEST_F(LightsTest, PointLightColoursPassTheGainTwice) {
    EngDevice* d = Device();
    EngLightsSetOnePointLightSystem();
    // The light stands at (0, 0, 5) with constant attenuation 1 and no linear or quadratic part,
    // so its distance does not dim it.
    EngLightsSetPointLightAttributes(0, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1, 0, 0, 0);
    float diffuse[4];
    LightSent(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // 0.5 * 1.3 * 1.3 = 0.845, which is 215 of 255 in the pixel read below. Alpha is not raised
    // and stays 1.
    EXPECT_NEAR(0.845f, diffuse[0], 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, diffuse[3]);

    d->SetTransformMatrixIdentity();
    d->TurnOnLighting();
    Square(-1, 1);
    d->TurnOffLighting();
    // Straight under the light the surface faces it fully.
    _Vector3d under = {0, 0, 0};
    _Vector2d s;
    d->Convert3DPointTo2D(&under, &s, 0);
    EXPECT_TRUE(PixelNear(ReadPixel((int)s.x, (int)s.y), 215, 215, 215, 2));
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_LIGHT1));
}

TEST_F(LightsTest, SettersSendTheirValuesToGL) {
    float v[4];
    EngLightsSetDirectionalLightSystem();
    // The diffuse 0.5 goes out as 0.65, but the ambient colour is sent without the gain.
    EngLightsSetDirectionalLightLevels(0.5f, 0.5f, 0.5f, 0.1f, 0.2f, 0.3f);
    LightSent(GL_LIGHT0, GL_DIFFUSE, v);
    EXPECT_NEAR(0.65f, v[0], 1e-5f);
    LightSent(GL_LIGHT0, GL_AMBIENT, v);
    EXPECT_FLOAT_EQ(0.2f, v[1]);
    EngLightsSetDirectionalSpecularColour(0.1f, 0.1f, 0.1f);
    LightSent(GL_LIGHT0, GL_SPECULAR, v);
    EXPECT_NEAR(0.13f, v[0], 1e-5f);
    // Locking sends the main colour as specular at once, in place of the 0.13 just set, and later
    // changes of the main colour carry it along. GL keeps light colours above 1, so 1.3 can be
    // read back.
    EngLightsLockDirectionalSpecularColourWithMainColour(1);
    LightSent(GL_LIGHT0, GL_SPECULAR, v);
    EXPECT_NEAR(0.65f, v[0], 1e-5f);
    EngLightsSetDirectionalLightColour(1, 1, 1);
    LightSent(GL_LIGHT0, GL_SPECULAR, v);
    EXPECT_NEAR(1.3f, v[0], 1e-5f);

    // Positions go out in world coordinates, and the model-view is left at identity.
    Device()->SetTransformMatrixPos(4, 5, 6);
    // A w of 0 marks the light as directional. The translation set just before must be gone
    // afterwards: m[12] would otherwise still be 4.
    EngLightsSetDirectionalLightDirection(0, 1, 5);
    LightSent(GL_LIGHT0, GL_POSITION, v);
    EXPECT_FLOAT_EQ(1.0f, v[1]);
    EXPECT_FLOAT_EQ(0.0f, v[3]);
    EngMatrix mv;
    Device()->GetTransformMatrix(&mv);
    EXPECT_FLOAT_EQ(0.0f, mv.m[12]);

    EngLightsSetTwoPointsLightSystem();
    EngLightsSetPointLightAttributes(1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1, 0.5f, 0.25f, 0);
    LightSent(GL_LIGHT1, GL_DIFFUSE, v);
    // 1 * 1.3 * 1.3 = 1.69.
    EXPECT_NEAR(1.69f, v[0], 1e-5f);
    LightSent(GL_LIGHT1, GL_POSITION, v);
    EXPECT_FLOAT_EQ(3.0f, v[2]);
    glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, v);
    EXPECT_FLOAT_EQ(0.5f, v[0]);
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_LIGHT1));
    // This setter sends the specular colour as given, with no gain.
    EngLightsSetPointLightSpecularColour_GL(1, 0.4f, 0.4f, 0.4f);
    LightSent(GL_LIGHT1, GL_SPECULAR, v);
    EXPECT_FLOAT_EQ(0.4f, v[0]);

    EngLightsSetOverallAmbientLightColour(0.1f, 0.2f, 0.3f);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
    EXPECT_FLOAT_EQ(0.3f, v[2]);
    EngLightsSetSpecularColourLocalViewpoint_GL(1);
    GLint local = 0;
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &local);
    EXPECT_EQ(1, local);
    // A value of -1 must not switch the local viewer off; the last call does, so that it does not
    // stay on.
    EngLightsSetSpecularColourLocalViewpoint_GL(-1);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &local);
    EXPECT_EQ(1, local);
    EngLightsSetSpecularColourLocalViewpoint_GL(0);
}

TEST_F(LightsTest, PointLightRecordComesBackAsItWasGiven) {
    EngLightsSetTwoPointsLightSystem();
    _EngLightsPointInfo info;
    // Defaults are filled in first, so fields that the later calls leave alone still hold defined
    // values.
    EngLightsSetPointInfoAttrDefaults_GL(&info);
    EngLightsSetPointInfoAttrColours(&info, 0.3f, 0.4f, 0.5f, 0.1f, 0.1f, 0.1f);
    EngLightsSetPointInfoAttrSpecularColoursSameAsMainColours(&info, 0.5f);
    EngLightsSetPointInfoAttrPos(&info, 1, 2, 3);
    EngLightsSetPointLightAttributesEx(1, &info);
    _EngLightsPointInfo back;
    EngLightsGetPointLightAttributes_GL(1, &back);
    for (int i = 0; i < 4; i++) {
        // Compared with the record and not with the 0.3 passed in, so the test holds whatever the
        // colour setters store, while any further gain on the way to the light and back would fail
        // it.
        EXPECT_NEAR(info.diffuse[i], back.diffuse[i], 1e-6f);
        EXPECT_NEAR(info.specular[i], back.specular[i], 1e-6f);
        EXPECT_FLOAT_EQ(info.position[i], back.position[i]);
    }
    _Vector3d pos;
    EngLightsGetPointLightPos(1, &pos);
    EXPECT_FLOAT_EQ(2.0f, pos.y);
}

TEST_F(LightsTest, WrongSystemOrLightNumberIsRefused) {
    float v[4];
    EngLightsSetOnePointLightSystem();
    EngLightsSetPointLightPos(0, 1, 1, 1);
    // Light 1 does not belong to the one-point system, so its position must not be stored, though
    // reading it is still allowed.
    EngLightsSetPointLightPos(1, 7, 7, 7);
    EXPECT_TRUE(LogContains("Invalid point light number <1>"));
    _Vector3d pos;
    EngLightsGetPointLightPos(1, &pos);
    EXPECT_NE(7.0f, pos.x);
    EngLightsGetPointLightPos(2, &pos);
    EXPECT_TRUE(LogContains("Invalid point light number <2>"));
    EngLightsSetDirectionalLightColour(1, 0, 0);
    EXPECT_TRUE(LogContains("Directional light system not setup"));
    EngLightsSetPointLightAttributesEx(0, nullptr);
    EXPECT_TRUE(LogContains("Invalid parameter"));

    EngLightsSetLightSystem(3);
    EXPECT_TRUE(LogContains("Unknown light sytem (3)"));
    // An unknown number leaves the system that was in force.
    EXPECT_EQ(ENG_LIGHT_SYSTEM_ONE_POINT, EngLightsGetLightSystem());

    EngLightsSetDirectionalLightSystem();
    EngLightsSetPointLightPos(0, 1, 1, 1);
    EXPECT_TRUE(LogContains("Point light system not setup"));
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_LIGHT0));
    LightSent(GL_LIGHT0, GL_POSITION, v);
    // A w still at 0 shows that the refused point position never reached GL, although both systems
    // use GL_LIGHT0.
    EXPECT_FLOAT_EQ(0.0f, v[3]);
}

TEST_F(LightsTest, DeviceCreationResetsTheLightsToTheirDefaults) {
    // The system and a light's position are moved off their defaults first, otherwise the checks
    // would pass without a reset.
    EngLightsSetTwoPointsLightSystem();
    EngLightsSetPointLightPos(1, 9, 9, 9);
    Device()->MiscResetVariables();
    EXPECT_EQ(ENG_LIGHT_SYSTEM_DIRECTIONAL, EngLightsGetLightSystem());
    _Vector3d direction;
    EngLightsGetDirectionalLightDirection(&direction);
    EXPECT_FLOAT_EQ(5.0f, direction.z);
    // The stored light is read directly, as the reset has made the directional system current.
    EXPECT_FLOAT_EQ(-10.0f, elgl_point_lights[1].position[0]);
    EXPECT_FLOAT_EQ(0.8f, elgl_point_lights[1].diffuse[0]);
}
