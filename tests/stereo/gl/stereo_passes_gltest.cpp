// The stereo outputs drawn for real with two made-up eye pictures (a red and
// a green rectangle whose edges fall on whole pixels at full and half size):
// each output's window against the pictures painted here where that output
// puts them, the swap, the viewport each eye is drawn with, and the failures:
// a shader that does not compile, and quad buffering on a window without it.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "stereo/gl/gl_extensions.h"
#include "stereo/gl/stereo_passes.h"
#include "tests/support/artifacts.h"
#include "tests/support/gl_window.h"

using namespace stereo;

namespace {

constexpr int kW = kTestWindowWidth;   // 1024
constexpr int kH = kTestWindowHeight;  // 576

// A flat rectangle in the eye's clip coordinates.
struct Picture {
    cv::Scalar bgr;
    float x0, y0, x1, y1;
};
const Picture kLeftPicture{{0, 0, 255}, -0.5f, -0.5f, 0.25f, 0.5f};
const Picture kRightPicture{{0, 255, 0}, -0.25f, -0.5f, 0.5f, 0.25f};

void drawPicture(const Picture& p) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3d(p.bgr[2] / 255.0, p.bgr[1] / 255.0, p.bgr[0] / 255.0);
    glBegin(GL_QUADS);
    glVertex2f(p.x0, p.y0);
    glVertex2f(p.x1, p.y0);
    glVertex2f(p.x1, p.y1);
    glVertex2f(p.x0, p.y1);
    glEnd();
}

// The picture painted into a viewport given as GL gives it: x, y from the bottom left.
void paint(cv::Mat& image, const Picture& p, int vx, int vy, int vw, int vh) {
    const auto col = [&](float ndc) { return vx + int((ndc + 1.0f) * 0.5f * vw); };
    const auto glRow = [&](float ndc) { return vy + int((ndc + 1.0f) * 0.5f * vh); };
    const cv::Rect rect(col(p.x0), kH - glRow(p.y1), col(p.x1) - col(p.x0),
                        glRow(p.y1) - glRow(p.y0));
    image(rect).setTo(p.bgr);
}

cv::Mat alone(const Picture& p) {
    cv::Mat image(kH, kW, CV_8UC3, cv::Scalar::all(0));
    paint(image, p, 0, 0, kW, kH);
    return image;
}

struct Viewport {
    GLint x, y, w, h;
};

struct OutputCase {
    const char* name;
    StereoOutput output;
    bool swap;
    StereoMix mix;
    cv::Mat (*expected)();
    std::vector<Viewport> viewports;  // each eye's, in drawing order
};

const StereoMix kLeftOnly{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}};
const StereoMix kRedCyan{{{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
const Viewport kFull{0, 0, kW, kH};

cv::Mat sideBySide(bool swap) {
    cv::Mat image(kH, kW, CV_8UC3, cv::Scalar::all(0));
    paint(image, swap ? kRightPicture : kLeftPicture, 0, 0, kW / 2, kH);
    paint(image, swap ? kLeftPicture : kRightPicture, kW / 2, 0, kW / 2, kH);
    return image;
}

cv::Mat topBottom() {
    cv::Mat image(kH, kW, CV_8UC3, cv::Scalar::all(0));
    paint(image, kLeftPicture, 0, kH / 2, kW, kH / 2);  // the top half
    paint(image, kRightPicture, 0, 0, kW, kH / 2);
    return image;
}

cv::Mat rows(bool swap) {
    const cv::Mat top = alone(swap ? kRightPicture : kLeftPicture);
    const cv::Mat next = alone(swap ? kLeftPicture : kRightPicture);
    cv::Mat image(kH, kW, CV_8UC3);
    for (int row = 0; row < kH; ++row) (row % 2 == 0 ? top : next).row(row).copyTo(image.row(row));
    return image;
}

cv::Mat redCyanMix() {
    cv::Mat image;
    cv::add(alone(kLeftPicture), alone(kRightPicture), image);  // red and green never mix
    return image;
}

const std::vector<OutputCase> kCases{
    {"side_by_side",
     StereoOutput::SideBySide,
     false,
     kLeftOnly,
     [] { return sideBySide(false); },
     {{0, 0, kW / 2, kH}, {kW / 2, 0, kW / 2, kH}}},
    {"side_by_side_swapped",
     StereoOutput::SideBySide,
     true,
     kLeftOnly,
     [] { return sideBySide(true); },
     {{0, 0, kW / 2, kH}, {kW / 2, 0, kW / 2, kH}}},
    {"top_bottom",
     StereoOutput::TopBottom,
     false,
     kLeftOnly,
     topBottom,
     {{0, kH / 2, kW, kH / 2}, {0, 0, kW, kH / 2}}},
    {"left", StereoOutput::Left, false, kLeftOnly, [] { return alone(kLeftPicture); }, {kFull}},
    {"right", StereoOutput::Right, false, kLeftOnly, [] { return alone(kRightPicture); }, {kFull}},
    {"left_swapped",
     StereoOutput::Left,
     true,
     kLeftOnly,
     [] { return alone(kRightPicture); },
     {kFull}},
    {"rows", StereoOutput::Rows, false, kLeftOnly, [] { return rows(false); }, {kFull, kFull}},
    {"rows_swapped",
     StereoOutput::Rows,
     true,
     kLeftOnly,
     [] { return rows(true); },
     {kFull, kFull}},
    {"anaglyph_left_matrix",
     StereoOutput::Anaglyph,
     false,
     kLeftOnly,
     [] { return alone(kLeftPicture); },
     {kFull, kFull}},
    {"anaglyph_left_matrix_swapped",
     StereoOutput::Anaglyph,
     true,
     kLeftOnly,
     [] { return alone(kRightPicture); },
     {kFull, kFull}},
    {"anaglyph_red_cyan", StereoOutput::Anaglyph, false, kRedCyan, redCyanMix, {kFull, kFull}},
};

class StereoPassesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(0, 0, kW, kH);
        glClearColor(0, 0, 0, 0);
    }
    void TearDown() override { EXPECT_EQ(drainGlErrors(), 0); }

    // Clears the window as a frame does, then draws; the eyes drawn and their viewports.
    std::string draw(StereoPasses& passes, const StereoFrame& frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawn.clear();
        viewports.clear();
        return passes.draw(frame, [this](StereoEye eye) {
            drawn.push_back(eye);
            Viewport v{};
            glGetIntegerv(GL_VIEWPORT, &v.x);
            viewports.push_back(v);
            drawPicture(eye == StereoEye::Left ? kLeftPicture : kRightPicture);
        });
    }

    std::vector<StereoEye> drawn;
    std::vector<Viewport> viewports;
};

TEST_F(StereoPassesTest, EachOutputPutsTheEyesWherePaintedHere) {
    StereoPasses passes;
    for (const OutputCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(draw(passes, {c.output, c.swap, c.mix, kW, kH}), "");
        const cv::Mat seen = readFramebuffer();
        const cv::Mat expected = c.expected();
        EXPECT_EQ(cv::norm(seen, expected, cv::NORM_INF), 0);
        ASSERT_EQ(viewports.size(), c.viewports.size());
        for (std::size_t i = 0; i < viewports.size(); ++i) {
            EXPECT_EQ(viewports[i].x, c.viewports[i].x);
            EXPECT_EQ(viewports[i].y, c.viewports[i].y);
            EXPECT_EQ(viewports[i].w, c.viewports[i].w);
            EXPECT_EQ(viewports[i].h, c.viewports[i].h);
        }
        GLint after[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, after);
        EXPECT_EQ(after[2], kW);
        EXPECT_EQ(after[3], kH);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(framebuffer, 0);
        dumpImageIfFailed(seen, std::string("_") + c.name);
    }
}

TEST_F(StereoPassesTest, AShaderThatFailsIsSaidOnceAndTheOthersStillDraw) {
    StereoPasses passes;
    passes.setFragmentSource("#version 120\nvoid main() { broken }\n");
    const StereoFrame anaglyph{StereoOutput::Anaglyph, false, kLeftOnly, kW, kH};
    const std::string error = draw(passes, anaglyph);
    EXPECT_EQ(error.rfind("the fragment shader does not compile: ", 0), 0u) << error;
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(cv::countNonZero(readFramebuffer().reshape(1)), 0);
    // Not tried again: the same words, still nothing drawn.
    EXPECT_EQ(draw(passes, {StereoOutput::Rows, false, kLeftOnly, kW, kH}), error);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(passes.framebufferFailure(), error);
    ASSERT_EQ(draw(passes, {StereoOutput::SideBySide, false, kLeftOnly, kW, kH}), "");
    EXPECT_EQ(drawn.size(), 2u);
    // One eye alone goes straight into the window then, unsaid.
    ASSERT_EQ(draw(passes, {StereoOutput::Left, false, kLeftOnly, kW, kH}), "");
    EXPECT_EQ(drawn, std::vector<StereoEye>{StereoEye::Left});
    EXPECT_EQ(cv::norm(readFramebuffer(), alone(kLeftPicture), cv::NORM_INF), 0);
}

TEST_F(StereoPassesTest, QuadBufferingOnAWindowWithoutItIsRefusedUndrawn) {
    GLboolean stereo = GL_TRUE;
    glGetBooleanv(GL_STEREO, &stereo);
    ASSERT_EQ(stereo, GL_FALSE) << "the test window is not meant to be quad-buffered";
    StereoPasses passes;
    EXPECT_EQ(draw(passes, {StereoOutput::Quad, false, kLeftOnly, kW, kH}),
              "the window has no quad-buffered stereo visual");
    EXPECT_TRUE(drawn.empty());
    GLint buffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(buffer, GL_BACK);
}

TEST_F(StereoPassesTest, TheBuffersFollowTheWindowsSize) {
    StereoPasses passes;
    ASSERT_EQ(draw(passes, {StereoOutput::Anaglyph, false, kLeftOnly, kW, kH}), "");
    constexpr int kSmallW = 400;
    constexpr int kSmallH = 300;
    ASSERT_EQ(draw(passes, {StereoOutput::Anaglyph, false, kLeftOnly, kSmallW, kSmallH}), "");
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0].w, kSmallW);
    EXPECT_EQ(viewports[0].h, kSmallH);
    // The picture at the smaller size, in the window's bottom-left corner.
    const cv::Mat seen = readFramebuffer(kSmallW, kSmallH);
    cv::Mat expected(kSmallH, kSmallW, CV_8UC3, cv::Scalar::all(0));
    // Left picture: x -0.5..0.25 -> 100..250, y -0.5..0.5 -> rows 75..225.
    expected(cv::Rect(100, 75, 150, 150)).setTo(kLeftPicture.bgr);
    EXPECT_EQ(cv::norm(seen, expected, cv::NORM_INF), 0);
    glViewport(0, 0, kW, kH);
    dumpImageIfFailed(seen);
}

}  // namespace
