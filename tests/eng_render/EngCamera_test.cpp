// Tests of the device's camera on a real device: the perspective and look-at view drawn and read back, projecting
// world points to the window and picking them back off a plane, the projection in GL and the model transforms.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>

#include "EngDevice.h"
#include "EngDeviceGL.h"
#include "EngMatrix.h"
#include "EngWindowGlobals.h"
#include "GLTestFixture.h"
#include "LogCapture.h"

namespace {

// Checks the camera mainly by comparing independent results: a projected point against the pixel
// drawn there, a pick against the projection it should undo, and the device's matrices against
// what GL holds. Each test starts from a black, unlit screen and an emptied log, then sets up its
// own camera, mostly with the shared oblique one. Projection settings and the view live in the
// device, so the order of calls within a test matters: a setter's last argument decides whether
// the change goes to GL now or waits for the next rebuild. Log checks look for a message anywhere
// since the last reset.
class CameraTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        Device()->TurnOffLighting();
        Device()->SetClearColour(0, 0, 0);
        Device()->ClearScreenAndDepthBuffers();
    }

    // A camera up and behind the origin, looking at it, with the world's z up.
    void ObliqueCamera() {
        // The first two setters pass 0 and the last passes 1, so GL gets one rebuild with all
        // three settings in place.
        Device()->SetPerspectiveFOV(45.0f, 0);
        Device()->SetPerspectiveAspect((float)window_width_ / (float)window_height_, 0);
        Device()->SetPerspectiveNearAndFarPlanes(0.1f, 100.0f, 1);
        const _Vector3d eye = {2.0f, -8.0f, 6.0f}, target = {0.5f, 0.5f, 0.0f};
        Device()->SetupLookAtView(&eye, &target);
    }

    // A square on the plane z = height around (cx, cy), counter-clockwise seen from above.
    static void FloorSquare(float cx, float cy, float half, float height, float r, float g, float b) {
        // The colour is GL state that outlives this call, so it is put back to white after the
        // square for whatever is drawn next.
        glColor4f(r, g, b, 1);
        glBegin(GL_QUADS);
        glVertex3f(cx - half, cy - half, height);
        glVertex3f(cx + half, cy - half, height);
        glVertex3f(cx + half, cy + half, height);
        glVertex3f(cx - half, cy + half, height);
        glEnd();
        glColor4f(1, 1, 1, 1);
    }
};

}  // namespace

TEST_F(CameraTest, PerspectiveLookAtDrawsWhereTheProjectionSays) {
    ObliqueCamera();
    Device()->SetTransformMatrixIdentity();
    // The red square is centred on the camera's target, so it must cover the middle of the window.
    // The green one stands apart, so a projection that is right only at the centre still fails.
    FloorSquare(0.5f, 0.5f, 0.3f, 0.0f, 1, 0, 0);
    FloorSquare(-2.0f, 1.0f, 0.3f, 0.0f, 0, 1, 0);

    _Vector2d at;
    const _Vector3d target = {0.5f, 0.5f, 0.0f};
    ASSERT_EQ(1, Device()->Convert3DPointTo2D(&target, &at, 0));
    EXPECT_NEAR(window_width_ / 2.0f, at.x, 0.01f);
    EXPECT_NEAR(window_height_ / 2.0f, at.y, 0.01f);
    EXPECT_TRUE(PixelNear(ReadPixel((int)at.x, (int)at.y), 255, 0, 0, 1));

    const _Vector3d green = {-2.0f, 1.0f, 0.0f};
    ASSERT_EQ(1, Device()->Convert3DPointTo2D(&green, &at, 0));
    // The camera looks mostly along +y, so a smaller world x must land further left. A mirrored
    // view would fail here.
    EXPECT_LT(at.x, window_width_ / 2.0f);
    EXPECT_TRUE(PixelNear(ReadPixel((int)at.x, (int)at.y), 0, 255, 0, 1));

    // The virtual 640x480 screen: the centre of view is its centre.
    ASSERT_EQ(1, Device()->Convert3DPointTo2D(&target, &at, 1));
    EXPECT_NEAR(320.0f, at.x, 0.01f);
    EXPECT_NEAR(240.0f, at.y, 0.01f);
    EXPECT_EQ(0, Device()->Convert3DPointTo2D(nullptr, &at, 0));
    EXPECT_TRUE(LogContains("Invalid parameters"));
}

TEST_F(CameraTest, ProjectingAndPickingAgreeBothWays) {
    ObliqueCamera();
    const float heights[] = {0.0f, 0.5f, -1.0f};
    for (float h : heights) {
        // Steps of 1.0 are exact in a float, so the end values 2.0 are reached: 5 x 4 points on
        // each of the three planes.
        for (float x = -2.0f; x <= 2.0f; x += 1.0f) {
            for (float y = -1.0f; y <= 2.0f; y += 1.0f) {
                const _Vector3d p = {x, y, h};
                _Vector2d s;
                ASSERT_EQ(1, Device()->Convert3DPointTo2D(&p, &s, 0));
                float px = 0, py = 0;
                ASSERT_EQ(1, Device()->GetScreenPointInFullScreen((int)std::lround(s.x), (int)std::lround(s.y), h, &px,
                                                                  &py));
                // Half a pixel of rounding on the screen, seen at this distance.
                EXPECT_NEAR(x, px, 0.06f) << x << ", " << y << ", " << h;
                // The camera looks mostly along y and down at a slant, so one pixel spans more of
                // y than of x, and this is the tighter of the two checks.
                EXPECT_NEAR(y, py, 0.06f) << x << ", " << y << ", " << h;
            }
        }
    }
    // A window point picked on the plane projects back onto the same point.
    float wx = 0, wy = 0;
    // This direction starts from a whole pixel and nothing is rounded on the way back, which
    // allows a far smaller tolerance than above.
    ASSERT_EQ(1, Device()->GetScreenPointInFullScreen(40, 200, 0.0f, &wx, &wy));
    const _Vector3d back = {wx, wy, 0.0f};
    _Vector2d s;
    Device()->Convert3DPointTo2D(&back, &s, 0);
    EXPECT_NEAR(40.0f, s.x, 0.01f);
    EXPECT_NEAR(200.0f, s.y, 0.01f);
}

TEST_F(CameraTest, PickingInsideAViewportUsesItsOwnSizeAndCorner) {
    ObliqueCamera();
    _EngDeviceViewport vp;
    EngDeviceSetViewportStructToSize(&vp, 100, 50, window_width_, window_height_);
    float ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_EQ(1, Device()->GetScreenPointInFullScreen(60, 70, 0.0f, &ax, &ay));
    // Less the viewport's corner, (160, 120) is (160 - 100, 120 - 50) = (60, 70), the point picked
    // in the full window above.
    ASSERT_EQ(1, Device()->GetScreenPointInViewportStruct(&vp, 160, 120, 0.0f, &bx, &by));
    EXPECT_FLOAT_EQ(ax, bx);
    EXPECT_FLOAT_EQ(ay, by);

    // The side planes: picked points lie on them, and points outside the viewport are refused.
    float x = 0, z = 0;
    ASSERT_EQ(1, Device()->GetScreenPointInViewportStructXZ(&vp, 200, 100, 3.0f, &x, &z));
    // One pixel left of the viewport's edge at 100. The results of the pick before are still
    // needed below, so the test also relies on refused picks leaving x and z alone.
    EXPECT_EQ(0, Device()->GetScreenPointInViewportStructXZ(&vp, 99, 100, 3.0f, &x, &z));
    EXPECT_EQ(0, Device()->GetScreenPointInViewportStructYZ(&vp, 100, 50 + window_height_ + 1, 0.0f, &x, &z));
    // The corner pixel itself counts as inside, and a caller may pass null for results it does not
    // want.
    EXPECT_EQ(1, Device()->GetScreenPointInViewportStructYZ(&vp, 100, 50, 0.0f, nullptr, nullptr));
    _Vector3d on_plane = {x, 3.0f, z};
    _Vector2d s;
    Device()->Convert3DPointTo2D(&on_plane, &s, 0);
    // Window point (200, 100) less the corner (100, 50) gives the expected (100, 50).
    EXPECT_NEAR(100.0f, s.x, 0.05f);
    EXPECT_NEAR(50.0f, s.y, 0.05f);

    _EngDeviceViewport empty;
    // A viewport of zero width has no point to pick, so the call must return 0.
    EngDeviceSetViewportStructToSize(&empty, 0, 0, 0, 10);
    EXPECT_EQ(0, Device()->GetScreenPointInViewportStruct(&empty, 1, 1, 0.0f, &x, &z));
}

TEST_F(CameraTest, CameraLookingStraightDownPicksThePointUnderIt) {
    // The view runs along z, so z cannot serve as the up direction here; y is given instead.
    const _Vector3d eye = {2.0f, 3.0f, 10.0f}, target = {2.0f, 3.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
    Device()->SetupLookAtViewAxisUp(&eye, &target, &up);
    Device()->SetPerspectiveFOV(45.0f, 1);
    float x = 0, y = 0;
    // The ray through the centre is vertical, so it meets a plane at any height below the eye at x
    // = 2, y = 3.
    ASSERT_EQ(1, Device()->GetScreenPointInFullScreen(window_width_ / 2, window_height_ / 2, 1.5f, &x, &y));
    EXPECT_NEAR(2.0f, x, 1e-4f);
    EXPECT_NEAR(3.0f, y, 1e-4f);
    // A ray parallel to the plane meets it nowhere.
    const _Vector3d side_eye = {0, -5, 1}, side_target = {0, 0, 1};
    Device()->SetupLookAtView(&side_eye, &side_target);
    EXPECT_EQ(0, Device()->GetScreenPointInFullScreen(window_width_ / 2, window_height_ / 2, 0.0f, &x, &y));
}

TEST_F(CameraTest, ProjectionInGLIsThePerspectiveTimesTheView) {
    ObliqueCamera();
    EngMatrix perspective, view, expected;
    eng_main_device_gl->GetPerspectiveMatrix(&perspective);
    Device()->GetViewMatrix(&view);
    expected = view;
    // The view goes first because a point passes through it before the perspective. GL's
    // projection matrix holds both, which leaves the model-view matrix to the model transforms
    // alone.
    expected.MultiplyByMatrix(&perspective);
    GLfloat gl[16];
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    const EngMatrix* projection = Device()->GetProjectionMatrix();
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(expected.m[i], gl[i], 1e-5f);
        EXPECT_FLOAT_EQ(projection->m[i], gl[i]);
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // A rebuild has to leave the model-view matrix selected, or later matrix calls would change
    // the projection.
    EXPECT_EQ(GL_MODELVIEW, mode);

    // Without the update flag nothing reaches GL until the next rebuild.
    Device()->SetPerspectiveFOV(90.0f, 0);
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_FLOAT_EQ(gl[5], after[5]);
    // The planes are the same as before, so any change in element 5 comes from the field of view
    // that was waiting.
    Device()->SetPerspectiveNearAndFarPlanes(0.1f, 100.0f, 1);
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_NE(gl[5], after[5]);

    Device()->SetProjectionMatrixToMatrix(nullptr);
    EXPECT_TRUE(LogContains("No matrix."));
    Device()->SetProjectionMatrixFor2D();
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_FLOAT_EQ(1.0f, after[0]);
    EXPECT_FLOAT_EQ(0.0f, after[4]);
}

TEST_F(CameraTest, RelativeAspectFollowsWideWindowsOnly) {
    // The fixture's window is 320 x 240, shaped 1.333:1.
    Device()->SetPerspectiveAspectRelative(1.28f, 0);
    EXPECT_NEAR(320.0f / 240.0f, Device()->GetPerspectiveAspect(), 1e-5f);
    int saved_width = eng_main_window_width;
    // A square window, 1:1, is narrower than 1.28:1, so the given aspect is expected instead of
    // the window's own.
    eng_main_window_width = eng_main_window_height;
    Device()->SetPerspectiveAspectRelative(1.28f, 0);
    EXPECT_NEAR(1.28f, Device()->GetPerspectiveAspect(), 1e-5f);
    // The checks above are EXPECTs, which do not end the test, so the global width is restored
    // even when one fails.
    eng_main_window_width = saved_width;
}

TEST_F(CameraTest, TwoDModeDuringAPerspectiveRebuildWarns) {
    Device()->PrepareFor2D(1);
    // The flag must be 1: the warning belongs to a rebuild made while 2D mode is on.
    Device()->SetPerspectiveFOV(50.0f, 1);
    EXPECT_TRUE(LogContains("Warning: 2d is prepared."));
    Device()->RestoreAfter2D();
}

TEST_F(CameraTest, ModelTransformsBuildTheGLModelView) {
    EngDevice* d = Device();
    d->SetTransformMatrixPosRot(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.5707964f);
    EngMatrix mv;
    d->GetTransformMatrix(&mv);
    _Vector3d p = {1.0f, 0.0f, 0.0f};
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the move by (1, 2, 3) then gives
    // (1, 3, 3).
    mv.TransformVectorByMatrix(&p);
    EXPECT_NEAR(1.0f, p.x, 1e-5f);
    EXPECT_NEAR(3.0f, p.y, 1e-5f);
    EXPECT_NEAR(3.0f, p.z, 1e-5f);

    // Translate, then scale: the scale applies to the point first.
    d->SetTransformMatrixPosScale(1.0f, 0.0f, 0.0f, 2.0f, 3.0f, 4.0f);
    // The added rotation acts on the point before the scale: (1, 0, 0) turns to (0, 1, 0), scales
    // to (0, 3, 0) and moves to (1, 3, 0). Scaling first would give y = 2.
    d->MultTransformMatrixRotZ(1.5707964f, 0);
    d->GetTransformMatrix(&mv);
    p = {1.0f, 0.0f, 0.0f};
    mv.TransformVectorByMatrix(&p);
    EXPECT_NEAR(1.0f, p.x, 1e-5f);
    EXPECT_NEAR(3.0f, p.y, 1e-5f);

    const _Vector3d pos = {5, 6, 7};
    // A null rotation and scale stand for none, so only the position shows in the matrix.
    d->SetTransformMatrixPosRotScale(&pos, nullptr, nullptr);
    d->GetTransformMatrix(&mv);
    EXPECT_FLOAT_EQ(5.0f, mv.m[12]);
    EXPECT_FLOAT_EQ(1.0f, mv.m[0]);

    d->SetTransformMatrix(nullptr);
    d->GetTransformMatrix(&mv);
    EXPECT_FLOAT_EQ(0.0f, mv.m[12]);
}

// An unmatched pop is refused before it reaches GL, where it would underflow the matrix stack.
TEST_F(CameraTest, UnmatchedPopIsRefusedOnce) {
    EngDevice* d = Device();
    d->PushTransformMatrix();
    d->SetTransformMatrixPos(1, 2, 3);
    d->PopTransformMatrix();
    EngMatrix mv;
    d->GetTransformMatrix(&mv);
    // Element 12 is the x translation; 0 shows that the pop brought back the matrix from before
    // the move to (1, 2, 3).
    EXPECT_FLOAT_EQ(0.0f, mv.m[12]);
    EXPECT_FALSE(LogContains("Too many pops"));
    d->PopTransformMatrix();
    EXPECT_TRUE(LogContains("Too many pops"));
    EXPECT_EQ(0, CountGLErrors());
    ResetLogForTest();
    // The refused pop must not upset the depth count: a matched pair after it still has to work
    // without a message.
    d->PushTransformMatrix();
    d->PopTransformMatrix();
    EXPECT_FALSE(LogContains("Too many pops"));
}
