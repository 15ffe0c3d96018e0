// GL set-up, resize, the two settings applied at once, and the GL error
// report, all against a real context.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <sstream>
#include <streambuf>

#include "app/app.h"
#include "app/draw/gl_error.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int kSetupMillis = 4321;

class GlSetup : public testing::Test {
  protected:
    void SetUp() override {
        drainGlErrors();
        app.m_elapsedMillis = [] { return kSetupMillis; };
        app.m_err = &errors;
        app.m_out = &output;
    }
    void TearDown() override { EXPECT_EQ(drainGlErrors(), 0); }

    App app;
    std::ostringstream errors;
    std::ostringstream output;
};

// The opposite of every setting setup_gl makes, so each one has to be written.
void spoilState() {
    glClearColor(1, 0.5f, 0.25f, 1);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_DITHER);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    const GLfloat dark[4] = {0.1f, 0.1f, 0.1f, 0.5f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dark);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
}

std::array<GLint, 2> polygonMode() {
    std::array<GLint, 2> mode{};
    glGetIntegerv(GL_POLYGON_MODE, mode.data());
    return mode;
}

TEST_F(GlSetup, StateAfterSetup) {
    spoilState();
    app.setup_gl();

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    for (float c : clear) EXPECT_EQ(c, 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLfloat ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.6f);
    EXPECT_FLOAT_EQ(ambient[1], 0.6f);
    EXPECT_FLOAT_EQ(ambient[2], 0.6f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    EXPECT_EQ(polygonMode()[0], GL_LINE);
    EXPECT_EQ(polygonMode()[1], GL_LINE);
    EXPECT_EQ(app.m_lastTime, kSetupMillis);

    // Texturing is off and nothing is bound once set-up is done.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    ASSERT_NE(app.m_texture, 0u);
    glBindTexture(GL_TEXTURE_2D, app.m_texture);
    EXPECT_TRUE(glIsTexture(app.m_texture));
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);

    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(output.str(), "");
}

TEST_F(GlSetup, EachSetupMakesItsOwnTexture) {
    app.setup_gl();
    const GLuint first = app.m_texture;
    App other;
    other.m_elapsedMillis = [] { return 0; };
    other.setup_gl();
    EXPECT_NE(other.m_texture, first);
}

struct ResizeCase {
    int width;
    int height;
    int viewportWidth;
    int viewportHeight;
};

class Resize : public GlSetup, public testing::WithParamInterface<ResizeCase> {};

// The matrix gluPerspective documents, in double, column-major.
std::array<double, 16> perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    const double f = 1.0 / std::tan(fovyDegrees * M_PI / 360.0);
    std::array<double, 16> m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

TEST_P(Resize, ViewportProjectionAndCamera) {
    const ResizeCase& c = GetParam();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);  // resize must leave the modelview at the identity

    app.resize(c.width, c.height);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.viewportWidth);
    EXPECT_EQ(viewport[3], c.viewportHeight);
    EXPECT_EQ(app.m_camera.viewportWidth(), c.viewportWidth);
    EXPECT_EQ(app.m_camera.viewportHeight(), c.viewportHeight);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    const float aspect = static_cast<float>(c.viewportWidth) / static_cast<float>(c.viewportHeight);
    const auto expected = perspective(45.0, aspect, static_cast<double>(0.1f), 500.0);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(projection[i], expected[i], 1e-6 * std::fabs(expected[i]) + 1e-7)
            << "element " << i;
    }
    EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Resize,
                         testing::Values(ResizeCase{1024, 576, 1024, 576},
                                         ResizeCase{800, 600, 800, 600}, ResizeCase{0, 300, 1, 300},
                                         ResizeCase{640, 0, 640, 1}, ResizeCase{0, 0, 1, 1},
                                         ResizeCase{-20, -1, 1, 1}));

TEST_F(GlSetup, DrawModeIsAppliedAtOnce) {
    app.setup_gl();
    struct {
        int value;
        GLenum mode;
    } const cases[] = {{1, GL_FILL}, {0, GL_LINE}, {7, GL_FILL}, {0, GL_LINE}, {-1, GL_FILL}};
    for (const auto& c : cases) {
        app.set_draw_mode(c.value);
        EXPECT_EQ(app.m_polygonMode, c.mode) << "value " << c.value;
        EXPECT_EQ(polygonMode()[0], static_cast<GLint>(c.mode)) << "value " << c.value;
        EXPECT_EQ(polygonMode()[1], static_cast<GLint>(c.mode)) << "value " << c.value;
    }
}

TEST_F(GlSetup, ToggleLightingIsAppliedAtOnceAndTwiceRestores) {
    app.setup_gl();
    ASSERT_TRUE(app.m_lighting);
    app.toggle_lighting();
    EXPECT_FALSE(app.m_lighting);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    app.toggle_lighting();
    EXPECT_TRUE(app.m_lighting);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(GlSetup, LightingMenuEntryTogglesOnlyLighting) {
    app.setup_gl();
    app.menu(1);
    EXPECT_FALSE(app.m_lighting);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(app.m_animate);
    EXPECT_TRUE(app.m_centered);
    app.menu(1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// Counts flushes, to see that each error line is flushed on its own.
class CountingBuffer : public std::stringbuf {
  public:
    int syncs = 0;

  protected:
    int sync() override {
        ++syncs;
        return std::stringbuf::sync();
    }
};

std::string invalidEnumLine(const char* label) {
    std::string line = "--OPENGL-ERROR-- invalid enumerant";
    if (label != nullptr) line += std::string(" at ") + label;
    return line + "\n";
}

TEST(CheckGlError, RealErrorWithAndWithoutLabel) {
    drainGlErrors();
    std::ostringstream out;
    glEnable(0xFFFF);
    EXPECT_EQ(check_gl_error("label", out), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(out.str(), invalidEnumLine("label"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));  // drained

    std::ostringstream unlabelled;
    glEnable(0xFFFF);
    check_gl_error(nullptr, unlabelled);
    EXPECT_EQ(unlabelled.str(), "--OPENGL-ERROR-- invalid enumerant\n");
}

TEST(CheckGlError, EveryRaisedErrorIsReportedBeforeItReturns) {
    drainGlErrors();
    // An implementation may keep one error flag or a queue; either way the
    // report must leave nothing pending and give one line per error it read.
    glEnable(0xFFFF);
    glEnable(0xFFFF);
    glEnable(0xFFFF);
    std::ostringstream out;
    check_gl_error("at once", out);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::string text = out.str();
    ASSERT_FALSE(text.empty());
    std::string expectedLines;
    while (expectedLines.size() < text.size()) expectedLines += invalidEnumLine("at once");
    EXPECT_EQ(text, expectedLines);
}

TEST(CheckGlError, NoPendingErrorWritesNothing) {
    drainGlErrors();
    CountingBuffer buffer;
    std::ostream out(&buffer);
    EXPECT_EQ(check_gl_error("App::display", out), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(buffer.str(), "");
    EXPECT_EQ(buffer.syncs, 0);
}

// A queue of errors as a driver with several error flags would hand them out.
std::deque<GLenum> fakeQueue;
GLenum readFake() {
    if (fakeQueue.empty()) return GL_NO_ERROR;
    const GLenum e = fakeQueue.front();
    fakeQueue.pop_front();
    return e;
}

TEST(CheckGlError, ThreeErrorsThreeFlushedLinesInOrder) {
    fakeQueue = {GL_INVALID_ENUM, GL_INVALID_VALUE, GL_INVALID_ENUM};
    CountingBuffer buffer;
    std::ostream out(&buffer);
    EXPECT_EQ(check_gl_error("App::resize", out, readFake), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(buffer.str(),
              "--OPENGL-ERROR-- invalid enumerant at App::resize\n"
              "--OPENGL-ERROR-- invalid value at App::resize\n"
              "--OPENGL-ERROR-- invalid enumerant at App::resize\n");
    EXPECT_EQ(buffer.syncs, 3);
    EXPECT_TRUE(fakeQueue.empty());
}

TEST(CheckGlError, CodeWithoutTextGivesTheBarePrefix) {
    fakeQueue = {0x7777};  // no text from gluErrorString
    std::ostringstream out;
    check_gl_error(nullptr, out, readFake);
    EXPECT_EQ(out.str(), "--OPENGL-ERROR-- \n");
}

}  // namespace
