// The engine's matrices against OpenGL's and GLU's own: matrix builders, products, projection and drawing.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <cmath>
#include <functional>

#include "EngMath.h"
#include "EngMatrix.h"

namespace {

// Builds matrices with EngMatrix and compares them with what OpenGL and GLU give for the same
// parameters, first element by element, then through projected points and a drawn pixel. The
// fixture shares one context between the tests, resets both matrix stacks before each test and
// reads GL's error flag after it. FromGL turns a list of GL calls into an EngMatrix, which
// ExpectSameMatrix sets against the engine's. Elements keep GL's order throughout, so the array m
// passes to and from GL without a transpose.
const int kWidth = 128;
const int kHeight = 96;

// One hidden GL window for the whole suite.
class MatrixGLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A failure here only leaves context_ null; the assertion in SetUp then fails each test
        // with SDL's error text.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("matrix", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
    }
    static void TearDownTestSuite() {
        // The context is deleted before the window it was made for.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        ASSERT_NE(nullptr, context_) << SDL_GetError();
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Reading the error flag also clears it, so an error is charged to the test that raised it and
    // not to the next one.
    void TearDown() override { EXPECT_EQ(GL_NO_ERROR, (int)glGetError()); }

    // The model-view matrix GL builds from the given calls.
    static EngMatrix FromGL(const std::function<void()>& calls) {
        // The calls must leave GL in model-view mode, because that is the matrix read back.
        // Frustum, ortho and perspective calls work here too: GL multiplies them onto whichever
        // matrix is current, and starting from identity leaves just their own product.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        calls();
        EngMatrix out;
        glGetFloatv(GL_MODELVIEW_MATRIX, out.m);
        glLoadIdentity();
        return out;
    }

    static SDL_Window* window_;
    static SDL_GLContext context_;
};

SDL_Window* MatrixGLTest::window_ = nullptr;
SDL_GLContext MatrixGLTest::context_ = nullptr;

void ExpectSameMatrix(const EngMatrix& gl, const EngMatrix& eng, const char* name) {
    for (int i = 0; i < 16; i++) {
        // The tolerance is relative above 1 and absolute below it: an element of 5 may differ by
        // 1e-4, an element of 0.5 by 2e-5.
        float tol = 2e-5f * std::fmax(1.0f, std::fabs(gl.m[i]));
        EXPECT_NEAR(gl.m[i], eng.m[i], tol) << name << " element " << i;
    }
}

// GLU takes its matrices as doubles; the element order stays the same.
void ToDouble(const EngMatrix& m, double* out) {
    for (int i = 0; i < 16; i++) out[i] = m.m[i];
}

TEST_F(MatrixGLTest, BuildersMatchGlAndGlu) {
    const _Vector3d eye1 = {3, 4, 5}, target1 = {0, 0, 0}, up1 = {0, 0, 1};
    // This up vector has length 2, and neither up vector is perpendicular to its line of sight, so
    // a match needs the engine to normalise and square the axes as gluLookAt does.
    const _Vector3d eye2 = {-2, 7, 1}, target2 = {0.5f, 0, -3}, up2 = {0, 2, 0};
    const struct {
        const char* name;
        std::function<void()> gl;
        std::function<void(EngMatrix&)> eng;
    } cases[] = {
        {"translate", [] { glTranslatef(5, -6, 7); }, [](EngMatrix& m) { m.SetTranslateMatrix(5, -6, 7); }},
        {"scale", [] { glScalef(2, 3, 4); }, [](EngMatrix& m) { m.SetScaleMatrix(2, 3, 4); }},
        {"rotate x", [] { glRotatef(37, 1, 0, 0); }, [](EngMatrix& m) { m.SetRotateXMatrixDeg(37); }},
        {"rotate y", [] { glRotatef(-120, 0, 1, 0); }, [](EngMatrix& m) { m.SetRotateYMatrixDeg(-120); }},
        {"rotate z", [] { glRotatef(200, 0, 0, 1); }, [](EngMatrix& m) { m.SetRotateZMatrixDeg(200); }},
        {"frustum", [] { glFrustum(-1, 2, -0.5, 1.5, 0.5, 50); },
         [](EngMatrix& m) { m.SetFrustumMatrix(-1, 2, -0.5f, 1.5f, 0.5f, 50); }},
        {"ortho", [] { glOrtho(0, 640, 480, 0, -1, 1); }, [](EngMatrix& m) { m.SetOrthoMatrix(0, 640, 480, 0, -1, 1); }},
        {"perspective", [] { gluPerspective(45, 4.0 / 3.0, 0.1, 100); },
         [](EngMatrix& m) { m.SetPerspectiveMatrix(45, 4.0f / 3.0f, 0.1f, 100); }},
        {"wide perspective", [] { gluPerspective(100, 0.5, 2, 20); },
         [](EngMatrix& m) { m.SetPerspectiveMatrix(100, 0.5f, 2, 20); }},
        {"look at z-up", [] { gluLookAt(3, 4, 5, 0, 0, 0, 0, 0, 1); },
         [&](EngMatrix& m) { m.SetLookAtMatrix(&eye1, &target1, &up1); }},
        {"look at long up", [] { gluLookAt(-2, 7, 1, 0.5, 0, -3, 0, 2, 0); },
         [&](EngMatrix& m) { m.SetLookAtMatrix(&eye2, &target2, &up2); }},
        {"translate, turn, scale",
         [] {
             glTranslatef(1, 2, 3);
             glRotatef(30, 0, 0, 1);
             glScalef(2, 2, 2);
         },
         [](EngMatrix& m) {
             EngMatrix r, t;
             r.SetRotateZMatrixDeg(30);
             t.SetTranslateMatrix(1, 2, 3);
             // MultiplyByMatrix applies its argument after the current matrix, so the steps are
             // written in the order a point meets them, the reverse of the GL calls. The point (1,
             // 0, 0) is scaled to (2, 0, 0), turned to about (1.73, 1, 0) and moved to about
             // (2.73, 3, 3).
             m.SetScaleMatrix(2.0f);
             m.MultiplyByMatrix(&r)->MultiplyByMatrix(&t);
         }},
        // XYZ turns by -x about X first, then -y about Y, then -z about Z; GL applies the last call first.
        {"rotation xyz",
         [] {
             glRotatef(-70, 0, 0, 1);
             glRotatef(25, 0, 1, 0);
             glRotatef(-40, 1, 0, 0);
         },
         [](EngMatrix& m) { m.SetRotationXYZMatrixDeg(40, -25, 70); }},
        {"rotation zyx",
         [] {
             // Here the last call turns about Z first, then Y, then X. The signs are again
             // opposite to the engine's arguments: 40, -25, 70 there is -40, 25, -70 here.
             glRotatef(-40, 1, 0, 0);
             glRotatef(25, 0, 1, 0);
             glRotatef(-70, 0, 0, 1);
         },
         [](EngMatrix& m) { m.SetRotationZYXMatrixDeg(40, -25, 70); }},
    };
    for (const auto& c : cases) {
        EngMatrix eng;
        c.eng(eng);
        ExpectSameMatrix(FromGL(c.gl), eng, c.name);
    }
}

// glMultMatrixf applies its argument before the current matrix: PreMultiplyByMatrix.
TEST_F(MatrixGLTest, ProductsMatchGlMultMatrix) {
    EngMatrix a;
    EngMatrix b;
    a.SetRotationYXZMatrix(0.3f, -1.1f, 2.0f);
    // Elements 12 and 13 are the x and y translation. A turned and shifted matrix does not commute
    // with a perspective one, so a product taken in the wrong order cannot pass.
    a.m[12] = 4;
    a.m[13] = -2;
    b.SetPerspectiveMatrix(60, 1.5f, 1, 30);
    EngMatrix gl = FromGL([&] {
        // Loading a replaces the identity that FromGL set, so the result is a times b, with b
        // applied to a point first.
        glLoadMatrixf(a.m);
        glMultMatrixf(b.m);
    });
    EngMatrix pre = a;
    pre.PreMultiplyByMatrix(&b);
    ExpectSameMatrix(gl, pre, "pre-multiply");
    EngMatrix free_product;
    // The free function takes the factors in written order: a times b, the same as pre-multiplying
    // a by b.
    EngMatrixMultiplyMatrixByMatrix(&a, &b, &free_product);
    ExpectSameMatrix(gl, free_product, "free product");
    EngMatrix post = b;
    post.MultiplyByMatrix(&a);
    ExpectSameMatrix(gl, post, "multiply the other way round");
}

// gluProject and gluUnProject against the engine's transform and inverse of perspective times view.
TEST_F(MatrixGLTest, ProjectionAndInverseMatchGluProject) {
    const _Vector3d eye = {4, -6, 3}, target = {0, 0, 0.5f}, up = {0, 0, 1};
    EngMatrix view;
    EngMatrix persp;
    view.SetLookAtMatrix(&eye, &target, &up);
    persp.SetPerspectiveMatrix(45, (float)kWidth / kHeight, 0.5f, 50);
    EngMatrix both;
    // The view is the second factor and so applies first; the inverse therefore leads from
    // normalised coordinates straight back to the world.
    EngMatrixMultiplyMatrixByMatrix(&persp, &view, &both);
    EngMatrix inverse;
    char ok = 1;
    both.GetInverseMatrix(&inverse, &ok);
    ASSERT_EQ(1, ok);

    double mv[16];
    double pr[16];
    ToDouble(view, mv);
    ToDouble(persp, pr);
    const GLint viewport[4] = {0, 0, kWidth, kHeight};
    const _Vector3d points[] = {{0, 0, 0}, {1, 2, 0.5f}, {-1.5f, 0.3f, 1}, {0.2f, -1, -0.7f}};
    for (const _Vector3d& p : points) {
        double wx, wy, wz;
        ASSERT_EQ(GL_TRUE, gluProject(p.x, p.y, p.z, mv, pr, viewport, &wx, &wy, &wz));
        _Vector3d ndc;
        both.TransformVectorByMatrix2(&p, &ndc);
        // Normalised coordinates run from -1 to 1, so x = 0 maps to 64 of the 128 pixels and a
        // depth of 0 to 0.5. This holds only if TransformVectorByMatrix2 has already divided by w.
        EXPECT_NEAR(wx, kWidth * (ndc.x + 1) / 2, 1e-3);
        EXPECT_NEAR(wy, kHeight * (ndc.y + 1) / 2, 1e-3);
        EXPECT_NEAR(wz, (ndc.z + 1) / 2, 1e-5);

        double ux, uy, uz;
        ASSERT_EQ(GL_TRUE, gluUnProject(wx, wy, wz, mv, pr, viewport, &ux, &uy, &uz));
        _Vector3d back;
        inverse.TransformVectorByMatrix2(&ndc, &back);
        EXPECT_NEAR(ux, back.x, 2e-3);
        EXPECT_NEAR(uy, back.y, 2e-3);
        EXPECT_NEAR(uz, back.z, 2e-3);
        // Comparing with the starting point as well closes the round trip, so the result does not
        // rest on agreement with GLU alone.
        EXPECT_NEAR(p.x, back.x, 2e-3);
    }
}

// The 16 floats go to GL unchanged: a point drawn through them lands on the pixel the engine predicts.
TEST_F(MatrixGLTest, DrawnPointLandsWherePredicted) {
    const _Vector3d eye = {0, -8, 4}, target = {0, 0, 0}, up = {0, 0, 1};
    EngMatrix view;
    EngMatrix projection;
    view.SetLookAtMatrix(&eye, &target, &up);
    projection.SetPerspectiveMatrix(50, (float)kWidth / kHeight, 1, 40);
    // Pre-multiplying puts the view before the perspective, so GL's projection matrix carries both
    // and the model-view matrix only places the point.
    projection.PreMultiplyByMatrix(&view);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    EngMatrix place;
    place.SetTranslateMatrix(1.5f, 0.5f, 0.75f);
    glLoadMatrixf(place.m);

    // Depth testing, lighting or texturing could drop the point or change its colour, and the
    // check below expects plain white.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Three pixels wide, the point still covers the predicted pixel if GL's rounding differs by
    // one.
    glPointSize(3);
    glColor3f(1, 1, 1);
    glBegin(GL_POINTS);
    glVertex3f(0, 0, 0);
    glEnd();
    glFinish();

    EngMatrix full = place;
    full.MultiplyByMatrix(&projection);
    _Vector3d ndc;
    full.TransformVectorByMatrix3(0, 0, 0, &ndc);
    int px = (int)std::floor(kWidth * (ndc.x + 1) / 2);
    int py = (int)std::floor(kHeight * (ndc.y + 1) / 2);
    // The margin keeps the whole point inside the window, and its mirror image too. With these
    // matrices the prediction is about pixel (81, 58), whose mirror is (46, 37).
    ASSERT_TRUE(px > 2 && px < kWidth - 3 && py > 2 && py < kHeight - 3) << px << "," << py;
    unsigned char hit[4] = {0, 0, 0, 0};
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, hit);
    EXPECT_EQ(255, hit[0]) << "at " << px << "," << py;
    // Mirrored across the centre there is nothing.
    unsigned char miss[4] = {9, 9, 9, 9};
    // The array starts at 9, so a zero must come from the read itself.
    glReadPixels(kWidth - 1 - px, kHeight - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, miss);
    EXPECT_EQ(0, miss[0]);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace
