// Whole frames through the App: the state each leaves for the next, the fps line, the view's
// translation, rotations and smoothing, the animation, and frames across the clock's wrap.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <opencv2/core.hpp>
#include <sstream>
#include <string>

#include "tests/app/render_fixture.h"

namespace {

using FrameDriverTest = RenderFixture;

void expectVec(Vec3 seen, Vec3 expected) {
    EXPECT_NEAR(seen.x, expected.x, 1e-5f);
    EXPECT_NEAR(seen.y, expected.y, 1e-5f);
    EXPECT_NEAR(seen.z, expected.z, 1e-5f);
}

TEST_F(FrameDriverTest, EveryFrameLeavesTheStateTheNextOneNeeds) {
    struct Case {
        GLenum polygonMode;
        bool lighting;
        int eyeFilter;
        bool panel;
    };
    for (const Case& c :
         {Case{GL_LINE, true, 0, true}, Case{GL_FILL, true, 1, true}, Case{GL_FILL, false, 2, true},
          Case{GL_LINE, false, 0, false}, Case{GL_FILL, true, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.polygonMode << " lighting " << c.lighting
                                        << " filter " << c.eyeFilter << " panel " << c.panel);
        app.m_polygonMode = c.polygonMode;
        app.m_lighting = c.lighting;
        c.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        app.m_eyeFilter = c.eyeFilter;
        app.m_cameraPanel = c.panel;
        rawMillis += 16;
        app.display();
        GLint modes[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(GLenum(modes[0]), c.polygonMode);
        EXPECT_EQ(GLenum(modes[1]), c.polygonMode);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lighting ? GL_TRUE : GL_FALSE);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        for (GLboolean channel : mask) EXPECT_TRUE(channel);
        GLfloat modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(err.str(), "");
}

TEST_F(FrameDriverTest, FirstFrameWritesOneFifthFps) {
    frame();
    EXPECT_EQ(out.str().rfind("fps: 0.2\n", 0), 0u) << out.str();
}

TEST_F(FrameDriverTest, TranslationIsAppliedWithYNegated) {
    app.m_eyeFilter = 2;
    app.m_targetPos = {0.0f, 0.5f, -5.0f};
    app.m_pos = app.m_targetPos;
    const cv::Mat image = frame();
    expectVec(app.m_camera.position(), {0.0f, -0.5f, -5.0f});
    const Vec3 eye{0.0f, -0.5f, -5.0f};
    const Vec3 target{0.0f, -0.5f, 5.0f};
    expectCovers(channelBounds(image, 1), projectBox(eye, target, kRestUp, kBoxLo, kBoxHi));
    dumpImageIfFailed(image);
}

TEST_F(FrameDriverTest, RotationsApplyInOrderXThenYThenAnimation) {
    struct Case {
        float rotX, rotY, angle;
        Vec3 direction;
    };
    // The third column of Rx(rotX) Ry(-rotY) Ry(-angle) is the viewing direction.
    for (const Case& c :
         {Case{0, 90, 0, {-1, 0, 0}}, Case{90, 0, 0, {0, -1, 0}}, Case{90, 90, 0, {-1, 0, 0}},
          Case{0, 0, 90, {-1, 0, 0}}, Case{0, 45, 45, {-1, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.rotX << " " << c.rotY << " " << c.angle);
        app.m_rot = app.m_targetRot = {c.rotX, c.rotY, 0.0f};
        app.m_angle = c.angle;
        frame();
        expectVec(app.m_camera.direction(), c.direction);
    }
}

TEST_F(FrameDriverTest, SmoothingFollowsTheTargetAndLandsOnItAfterASlowFrame) {
    app.m_targetPos = {0.0f, 0.5f, -5.0f};
    rawMillis += 50;  // 0.05 s: half the way at rate 10
    app.draw_frame(app.now_millis());
    EXPECT_FLOAT_EQ(app.m_pos.y, 0.25f);
    app.m_targetRot = {10.0f, -20.0f, 0.0f};
    rawMillis += 300;  // far slower than the rate allows: no overshoot
    app.draw_frame(app.now_millis());
    EXPECT_EQ(app.m_pos.y, 0.5f);
    EXPECT_EQ(app.m_rot.x, 10.0f);
    EXPECT_EQ(app.m_rot.y, -20.0f);
}

TEST_F(FrameDriverTest, AnimationPausesAndResumesWhereItStopped) {
    app.m_eyeFilter = 2;
    app.m_animate = true;
    const cv::Mat start = frame();
    rawMillis += 500;
    app.draw_frame(app.now_millis());
    const float turned = app.m_angle;
    EXPECT_NEAR(turned, 0.16f + 5.0f, 1e-4f);  // the first 16 ms step, then half a second
    app.m_animate = false;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(app.m_angle, turned);
    app.m_animate = true;
    rawMillis += 1000;
    app.draw_frame(app.now_millis());
    EXPECT_NEAR(app.m_angle, turned + 10.0f, 1e-4f);
    EXPECT_GT(cv::norm(readFramebuffer(), start, cv::NORM_L1), 0);
}

TEST_F(FrameDriverTest, AcrossTheClocksWrapFramesMatchAFreshStart) {
    // A second viewer whose GLUT clock is 24.8 days in and wraps negative mid-run.
    App late;
    std::ostringstream lateOut;
    late.m_out = &lateOut;
    late.m_err = &err;
    int lateRaw = INT_MAX - 3000;
    late.m_elapsedMillis = [&lateRaw] { return lateRaw; };
    late.setup_gl();
    late.m_animate = app.m_animate = true;
    late.m_eyeFilter = app.m_eyeFilter = 0;
    late.m_cameraPanel = false;
    late.m_lighting = false;
    late.m_polygonMode = GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);  // set-up put the default line mode back
    glDisable(GL_LIGHTING);
    late.m_model = app.m_model;
    late.m_cyan = app.m_cyan;
    late.m_red = app.m_red;
    late.m_glasses = app.m_glasses;
    late.m_targetPos = app.m_targetPos = {0.2f, 0.1f, -4.0f};
    bool wrapped = false;
    for (int i = 0; i < 400; ++i) {
        rawMillis += 20;
        lateRaw = static_cast<int>(static_cast<unsigned>(lateRaw) + 20u);
        wrapped = wrapped || lateRaw < 0;
        app.draw_frame(app.now_millis());
        const cv::Mat fresh = readFramebuffer();
        late.draw_frame(late.now_millis());
        const cv::Mat image = readFramebuffer();
        ASSERT_EQ(cv::norm(image, fresh, cv::NORM_INF), 0) << "frame " << i;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(late.m_angle, app.m_angle);
    EXPECT_EQ(late.m_pos.x, app.m_pos.x);
    // The same fps lines, at the same frames.
    std::string freshFps;
    std::string lateFps;
    std::istringstream freshLines(out.str());
    std::istringstream lateLines(lateOut.str());
    for (std::string line; std::getline(freshLines, line);) {
        if (line.rfind("fps: ", 0) == 0) freshFps += line + "\n";
    }
    for (std::string line; std::getline(lateLines, line);) {
        if (line.rfind("fps: ", 0) == 0) lateFps += line + "\n";
    }
    EXPECT_EQ(lateFps, freshFps);
    EXPECT_EQ(freshFps, "fps: 0.2\nfps: 50.2\n");
}

}  // namespace
