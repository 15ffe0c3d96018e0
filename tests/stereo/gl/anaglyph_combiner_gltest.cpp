// The combining pass drawn for real: random eye images through a table of
// colour matrices against the same mix worked in doubles here, the clamp, the
// red exponent, rows that alternate from the top, the GL state it leaves, and
// a shader that does not compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "stereo/gl/anaglyph_combiner.h"
#include "stereo/gl/eye_framebuffers.h"
#include "stereo/gl/gl_extensions.h"
#include "tests/support/artifacts.h"
#include "tests/support/gl_window.h"

using namespace stereo;

namespace {

constexpr int kWidth = kTestWindowWidth;
constexpr int kHeight = kTestWindowHeight;
constexpr uint64_t kSeed = 29;

// Random BGR pixels, row 0 at the top, put into an eye's texture.
cv::Mat paintEye(const EyeFramebuffers& eyes, StereoEye eye, uint64_t seed) {
    cv::Mat bgr(eyes.height(), eyes.width(), CV_8UC3);
    cv::RNG rng(seed);
    rng.fill(bgr, cv::RNG::UNIFORM, 0, 256);
    cv::Mat rgbaBottomUp;
    cv::cvtColor(bgr, rgbaBottomUp, cv::COLOR_BGR2RGBA);
    cv::flip(rgbaBottomUp, rgbaBottomUp, 0);
    glBindTexture(GL_TEXTURE_2D, eyes.texture(eye));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bgr.cols, bgr.rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgbaBottomUp.data);
    glBindTexture(GL_TEXTURE_2D, 0);
    return bgr;
}

// The mix of one pixel pair, in doubles: the oracle.
cv::Vec3b mixed(const cv::Vec3b& leftBgr, const cv::Vec3b& rightBgr, const StereoMix& m) {
    const double l[3] = {leftBgr[2] / 255.0, leftBgr[1] / 255.0, leftBgr[0] / 255.0};
    const double r[3] = {rightBgr[2] / 255.0, rightBgr[1] / 255.0, rightBgr[0] / 255.0};
    double out[3];
    for (int row = 0; row < 3; ++row) {
        double sum = 0.0;
        for (int col = 0; col < 3; ++col) {
            sum += m.left[row][col] * l[col] + m.right[row][col] * r[col];
        }
        out[row] = std::min(1.0, std::max(0.0, sum));
    }
    out[0] = std::pow(out[0], 1.0 / m.redGamma);
    auto byte = [](double v) { return static_cast<uchar>(std::lround(v * 255.0)); };
    return {byte(out[2]), byte(out[1]), byte(out[0])};
}

struct MixCase {
    const char* name;
    StereoMix mix;
};

Matrix3 rows3(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    return {{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// Hand-picked: each eye alone (the mix must give the eye back), one channel
// from another (a mixed-up row or column shows), sums past 1 and below 0 (the
// clamp), and a red gamma.
const MixCase kMixes[] = {
    {"left alone", {rows3(1, 0, 0, 0, 1, 0, 0, 0, 1), rows3(0, 0, 0, 0, 0, 0, 0, 0, 0), 1.0f}},
    {"right alone", {rows3(0, 0, 0, 0, 0, 0, 0, 0, 0), rows3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1.0f}},
    {"rows and columns",
     {rows3(0, 1, 0, 0, 0, 0, 0, 0, 0.5f), rows3(0, 0, 0, 0, 0, 1, 0.25f, 0, 0), 1.0f}},
    {"clamped",
     {rows3(1.2f, 0.5f, 0, -0.8f, 0, 0.3f, 0, 0, 1), rows3(0.4f, 0, 0, 0, 1, 0, 0, -1.5f, 1),
      1.0f}},
    {"red gamma", {rows3(0, 0.7f, 0.3f, 0, 0, 0, 0, 0, 0), rows3(0, 0, 0, 0, 1, 0, 0, 0, 1), 1.5f}},
};

class CombinerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(eyes.resize(kWidth, kHeight), "");
        ASSERT_EQ(combiner.build(), "");
        left = paintEye(eyes, StereoEye::Left, kSeed);
        right = paintEye(eyes, StereoEye::Right, kSeed + 1);
        // States of the viewer's frames that must not reach the quad.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        glViewport(0, 0, kWidth / 2, kHeight / 2);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, kWidth, kHeight);
        EXPECT_EQ(drainGlErrors(), 0);
    }
    EyeFramebuffers eyes;
    AnaglyphCombiner combiner;
    cv::Mat left;
    cv::Mat right;
};

TEST_F(CombinerTest, EveryPixelIsTheMixWorkedOutHereWithinOneLevel) {
    for (const MixCase& mix : kMixes) {
        SCOPED_TRACE(mix.name);
        combiner.combine(eyes.texture(StereoEye::Left), eyes.texture(StereoEye::Right), mix.mix,
                         kWidth, kHeight);
        const cv::Mat seen = readFramebuffer();
        cv::Mat expected(kHeight, kWidth, CV_8UC3);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                expected.at<cv::Vec3b>(y, x) =
                    mixed(left.at<cv::Vec3b>(y, x), right.at<cv::Vec3b>(y, x), mix.mix);
            }
        }
        EXPECT_LE(cv::norm(seen, expected, cv::NORM_INF), 1.0);
        dumpImageIfFailed(seen, std::string("_") + mix.name);
    }
}

TEST_F(CombinerTest, RowsAlternateFromTheLeftEyeAtTheTopForEvenAndOddHeights) {
    for (int height : {kHeight, kHeight - 1}) {
        SCOPED_TRACE(height);
        // The eyes' buffers are always the window's size.
        ASSERT_EQ(eyes.resize(kWidth, height), "");
        left = paintEye(eyes, StereoEye::Left, kSeed + 2);
        right = paintEye(eyes, StereoEye::Right, kSeed + 3);
        glClear(GL_COLOR_BUFFER_BIT);
        // The top row is GL's row height - 1: the left eye's parity is worked out here.
        const int leftParity = (height - 1) % 2;
        combiner.interleaveRows(eyes.texture(StereoEye::Left), eyes.texture(StereoEye::Right),
                                leftParity, kWidth, height);
        const cv::Mat seen = readFramebuffer(kWidth, height);
        int wrong = 0;
        for (int row = 0; row < height; ++row) {
            const cv::Mat& from = row % 2 == 0 ? left : right;
            wrong += cv::norm(seen.row(row), from.row(row), cv::NORM_INF) != 0;
        }
        EXPECT_EQ(wrong, 0);
        dumpImageIfFailed(seen);
    }
}

TEST_F(CombinerTest, LeavesTheViewersStateAsItFoundIt) {
    combiner.combine(eyes.texture(StereoEye::Left), eyes.texture(StereoEye::Right), kMixes[0].mix,
                     kWidth, kHeight);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth / 2);
    EXPECT_EQ(viewport[3], kHeight / 2);
    GLboolean mask[4] = {0, 0, 0, 0};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && !mask[1] && !mask[2] && mask[3]);
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
}

TEST(CombinerBuild, AShaderThatDoesNotCompileIsSaidAndNothingKept) {
    AnaglyphCombiner combiner;
    const std::string error = combiner.build("#version 120\nvoid main() { gl_FragColor = ; }\n");
    EXPECT_EQ(error.rfind("the fragment shader does not compile: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(combiner.ready());
    ASSERT_EQ(combiner.build(), "");  // the real source still builds afterwards
    EXPECT_TRUE(combiner.ready());
    EXPECT_EQ(drainGlErrors(), 0);
}

}  // namespace
