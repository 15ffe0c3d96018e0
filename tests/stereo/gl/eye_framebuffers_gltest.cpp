// The eyes' framebuffers drawn into for real: each eye's drawing lands in its
// own texture and not in the window nor the other eye's, depth works inside
// them, a new size remakes them, and a size the driver refuses is said.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "stereo/gl/eye_framebuffers.h"
#include "stereo/gl/gl_extensions.h"
#include "tests/support/artifacts.h"
#include "tests/support/gl_window.h"

using namespace stereo;

namespace {

// A texture's pixels as BGR, row 0 at the top.
cv::Mat readTexture(GLuint texture, int width, int height) {
    cv::Mat bottomUp(height, width, CV_8UC3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, bottomUp.data);
    glBindTexture(GL_TEXTURE_2D, 0);
    cv::Mat topDown;
    cv::flip(bottomUp, topDown, 0);
    return topDown;
}

// A flat quad over the clip-space rectangle [x0, x1] x [y0, y1] at depth z.
void quad(float x0, float y0, float x1, float y1, float z) {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

class EyeFramebuffersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
    }
    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(drainGlErrors(), 0);
    }
};

TEST_F(EyeFramebuffersTest, EachEyeDrawsIntoItsOwnTextureAndNotTheWindow) {
    EyeFramebuffers eyes;
    ASSERT_EQ(eyes.resize(kTestWindowWidth, kTestWindowHeight), "");
    ASSERT_TRUE(eyes.ready());
    glViewport(0, 0, kTestWindowWidth, kTestWindowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the window: black

    eyes.bind(StereoEye::Left);
    glClearColor(0, 0, 1, 1);  // a blue background, red square: both must show
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 0, 0);
    quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
    eyes.bind(StereoEye::Right);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0, 0, 1);
    quad(-1.0f, -1.0f, 0.0f, 0.0f, 0.0f);  // the bottom-left quarter
    eyes.finish();
    glClearColor(0, 0, 0, 0);

    const int w = kTestWindowWidth;
    const int h = kTestWindowHeight;
    const cv::Mat left = readTexture(eyes.texture(StereoEye::Left), w, h);
    const cv::Mat right = readTexture(eyes.texture(StereoEye::Right), w, h);
    // Centre red, corners the clear colour (blue in BGR is (255,0,0)).
    EXPECT_EQ(left.at<cv::Vec3b>(h / 2, w / 2), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(left.at<cv::Vec3b>(2, 2), cv::Vec3b(255, 0, 0));
    // Right eye: its clear colour red, blue in the bottom-left quarter only.
    EXPECT_EQ(right.at<cv::Vec3b>(h - 3, 3), cv::Vec3b(255, 0, 0));
    EXPECT_EQ(right.at<cv::Vec3b>(3, w - 3), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(right.at<cv::Vec3b>(h / 2 - 2, w / 2 - 2), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(right.at<cv::Vec3b>(h / 2 + 2, w / 2 - 2), cv::Vec3b(255, 0, 0));
    // The window saw neither.
    const cv::Mat window = readFramebuffer();
    EXPECT_EQ(cv::countNonZero(window.reshape(1)), 0);
    dumpImageIfFailed(left, "_left");
    dumpImageIfFailed(right, "_right");
    dumpImageIfFailed(window, "_window");
}

TEST_F(EyeFramebuffersTest, DepthHidesAFarQuadDrawnAfterANearOne) {
    EyeFramebuffers eyes;
    ASSERT_EQ(eyes.resize(64, 48), "");
    eyes.bind(StereoEye::Right);
    glViewport(0, 0, 64, 48);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0, 1, 0);
    quad(-1, -1, 1, 1, -0.5f);  // near (GL's default depth test: less passes)
    glColor3f(1, 0, 0);
    quad(-1, -1, 1, 1, 0.5f);  // far, drawn later: hidden everywhere
    eyes.finish();
    glViewport(0, 0, kTestWindowWidth, kTestWindowHeight);
    const cv::Mat image = readTexture(eyes.texture(StereoEye::Right), 64, 48);
    cv::Mat expected(48, 64, CV_8UC3, cv::Scalar(0, 255, 0));
    EXPECT_EQ(cv::norm(image, expected, cv::NORM_INF), 0);
    dumpImageIfFailed(image);
}

TEST_F(EyeFramebuffersTest, ANewSizeRemakesBothAndTheSameSizeKeepsThem) {
    EyeFramebuffers eyes;
    ASSERT_EQ(eyes.resize(100, 50), "");
    const GLuint first = eyes.texture(StereoEye::Left);
    ASSERT_EQ(eyes.resize(100, 50), "");
    EXPECT_EQ(eyes.texture(StereoEye::Left), first);
    ASSERT_EQ(eyes.resize(37, 91), "");
    EXPECT_EQ(eyes.width(), 37);
    EXPECT_EQ(eyes.height(), 91);
    for (StereoEye eye : {StereoEye::Left, StereoEye::Right}) {
        GLint width = 0;
        GLint height = 0;
        glBindTexture(GL_TEXTURE_2D, eyes.texture(eye));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, 37);
        EXPECT_EQ(height, 91);
    }
    EXPECT_NE(eyes.texture(StereoEye::Left), eyes.texture(StereoEye::Right));
}

TEST_F(EyeFramebuffersTest, ASizeBeyondTheDriversLargestIsSaidAndNothingKept) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ASSERT_GT(largest, 0);
    EyeFramebuffers eyes;
    ASSERT_EQ(eyes.resize(64, 64), "");
    const std::string error = eyes.resize(largest + 1, 64);
    EXPECT_NE(error.find("exceeds the largest framebuffer"), std::string::npos) << error;
    EXPECT_FALSE(eyes.ready());
    EXPECT_EQ(eyes.texture(StereoEye::Left), 0u);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

}  // namespace
