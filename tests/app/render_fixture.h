#pragma once
// A fresh App drawing into the test window, with a clock the test moves and its
// output captured, plus the projections that pixel checks compare against.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "tests/support/artifacts.h"
#include "tests/support/gl_window.h"

// An axis-aligned rectangle in window pixels, row 0 at the top, right/bottom exclusive.
struct PixelRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Screen rectangle spanned by the corners of the box [lo, hi], seen from eye
// towards target under the current projection matrix.
inline PixelRect projectBox(Vec3 eye, Vec3 target, Vec3 up, Vec3 lo, Vec3 hi) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    GLdouble model[16];
    GLdouble proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPopMatrix();
    PixelRect rect{1e9, 1e9, -1e9, -1e9};
    for (int corner = 0; corner < 8; ++corner) {
        const double x = (corner & 1) ? hi.x : lo.x;
        const double y = (corner & 2) ? hi.y : lo.y;
        const double z = (corner & 4) ? hi.z : lo.z;
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz);
        const double row = viewport[3] - wy;
        rect.left = std::min(rect.left, wx);
        rect.right = std::max(rect.right, wx);
        rect.top = std::min(rect.top, row);
        rect.bottom = std::max(rect.bottom, row);
    }
    return rect;
}

// Bounding rectangle of the pixels whose channel (0 blue, 1 green, 2 red) is set.
inline cv::Rect channelBounds(const cv::Mat& bgr, int channel) {
    cv::Mat plane;
    cv::extractChannel(bgr, plane, channel);
    std::vector<cv::Point> points;
    cv::findNonZero(plane, points);
    return points.empty() ? cv::Rect() : cv::boundingRect(points);
}

// Rasterised pixels cover the projected rectangle to within a pixel at each edge.
inline void expectCovers(const cv::Rect& seen, const PixelRect& expected, double tolerance = 1.0) {
    EXPECT_NEAR(seen.x, expected.left, tolerance);
    EXPECT_NEAR(seen.x + seen.width, expected.right, tolerance);
    EXPECT_NEAR(seen.y, expected.top, tolerance);
    EXPECT_NEAR(seen.y + seen.height, expected.bottom, tolerance);
}

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        app.m_out = &out;
        app.m_err = &err;
        app.m_elapsedMillis = [this] { return rawMillis; };
        app.setup_gl();
        app.resize(kTestWindowWidth, kTestWindowHeight);
        // Flat white solids, still: every channel a frame writes is 0 or 255.
        app.m_animate = false;
        app.m_cameraPanel = false;
        app.m_lighting = false;
        glDisable(GL_LIGHTING);
        app.m_polygonMode = GL_FILL;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        app.m_model = 1;
        // Head at the calibrated rest: the plain eye views.
        app.m_cyan = app.m_calibCyan;
        app.m_red = app.m_calibRed;
        app.m_glasses = app.m_calibGlasses;
    }

    void TearDown() override { EXPECT_EQ(drainGlErrors(), 0); }

    // One frame a 60th of a second after the last, read back.
    cv::Mat frame() {
        rawMillis += 16;
        app.draw_frame(app.now_millis());
        return readFramebuffer();
    }

    App app;
    std::ostringstream out;
    std::ostringstream err;
    int rawMillis = 1000;
};

// The pose the untouched view controls give: 5 units behind the origin on -z,
// looking at +z with y up; the viewer's right is -x.
constexpr Vec3 kRestPosition{0.0f, 0.0f, -5.0f};
constexpr Vec3 kRestTarget{0.0f, 0.0f, 5.0f};
constexpr Vec3 kRestUp{0.0f, 1.0f, 0.0f};
constexpr float kHalfEyeSeparation = 0.165f;
constexpr Vec3 kLeftEye{kHalfEyeSeparation, 0.0f, -5.0f};
constexpr Vec3 kRightEye{-kHalfEyeSeparation, 0.0f, -5.0f};
constexpr Vec3 kBoxLo{-0.5f, -0.5f, -0.5f};
constexpr Vec3 kBoxHi{0.5f, 0.5f, 0.5f};
