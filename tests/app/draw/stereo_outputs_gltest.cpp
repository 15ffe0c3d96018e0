// The viewer's stereo outputs drawn for real. Oracles: each eye drawn alone
// (--stereo left and right) and mixed on the CPU with the published matrices;
// rows taken from those two exactly; the box's corners projected into each
// half by GLU or, in the window view, by the desk's own geometry; the colour
// masks' channels picked from the two eyes; and the failures said in one line.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "stereo/anaglyph_combine.h"
#include "stereo/anaglyph_matrices.h"
#include "tests/app/render_fixture.h"
#include "tests/support/desk_truths.h"

using stereo::StereoOutput;

namespace {

constexpr int kW = kTestWindowWidth;
constexpr int kH = kTestWindowHeight;
constexpr int kFirstMethodFilter = 3;  // "Eye Separation Filter" values after the three masks

int filterOf(stereo::AnaglyphMethod method) { return kFirstMethodFilter + int(method); }

// A 2048 x 1152 px screen of 512 x 288 mm, the window in its middle.
DeskPixels centredDesk() {
    DeskPixels desk;
    desk.windowX = 512;
    desk.windowY = 288;
    desk.windowWidth = kW;
    desk.windowHeight = kH;
    desk.screenWidth = 2048;
    desk.screenHeight = 1152;
    desk.screenWidthMm = 512.0f;
    desk.screenHeightMm = 288.0f;
    return desk;
}

class StereoOutputs : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        app.m_realCamera.m_err = &cameraErr;  // no capture is opened
        app.m_deskPixels = [] { return centredDesk(); };
    }
    std::ostringstream cameraErr;

    cv::Mat frameAs(StereoOutput output, bool swap = false) {
        app.set_stereo_output(int(output));
        app.m_swapEyes = swap;
        // As display() does after each frame: the panel leaves line mode behind.
        glPolygonMode(GL_FRONT_AND_BACK, app.m_polygonMode);
        return frame();
    }

    // A lit, solid, turned teapot: mid tones in every channel for the mixes.
    void litTeapot() {
        app.m_model = 0;
        app.m_lighting = true;
        glEnable(GL_LIGHTING);
        app.m_angle = 30.0f;
        app.m_rot.x = app.m_targetRot.x = 15.0f;
    }
};

TEST_F(StereoOutputs, EachMethodIsTheCpuMixOfTheEyesDrawnAlone) {
    for (bool windowView : {false, true}) {
        if (windowView) app.toggle_window_view();
        litTeapot();
        const cv::Mat left = frameAs(StereoOutput::Left);
        const cv::Mat right = frameAs(StereoOutput::Right);
        ASSERT_GT(cv::norm(left, right, cv::NORM_L1), 0.0) << "the eyes must differ";
        for (const stereo::AnaglyphMethodName& name : stereo::anaglyphMethodNames()) {
            SCOPED_TRACE(std::string(name.value) + (windowView ? " window view" : " classic"));
            app.set_eye_filter(filterOf(name.method));
            const cv::Mat seen = frameAs(StereoOutput::Anaglyph);
            const cv::Mat expected = stereo::combineEyes(left, right, stereo::mixFor(name.method),
                                                         stereo::ChannelOrder::Bgr);
            EXPECT_LE(cv::norm(seen, expected, cv::NORM_INF), 1.0);
            dumpImageIfFailed(seen, std::string("_") + name.value);
        }
        EXPECT_EQ(err.str(), "");
    }
}

// A made-up camera picture in the camera texture: stripes of three colours.
void paintCameraTexture(GLuint texture) {
    cv::Mat bgr(240, 320, CV_8UC3);
    for (int row = 0; row < bgr.rows; ++row) {
        bgr.row(row).setTo(row % 60 < 20   ? cv::Scalar(200, 60, 30)
                           : row % 60 < 40 ? cv::Scalar(40, 180, 90)
                                           : cv::Scalar(20, 70, 230));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, bgr.cols, bgr.rows, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 bgr.data);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(StereoOutputs, TheCameraInTheSceneIsMixedTooAndThePanelLiesOverTheMix) {
    litTeapot();
    paintCameraTexture(app.m_texture);
    app.m_cameraInScene = true;
    app.m_cameraPanel = true;
    const cv::Mat left = frameAs(StereoOutput::Left);
    const cv::Mat right = frameAs(StereoOutput::Right);
    app.set_eye_filter(filterOf(stereo::AnaglyphMethod::GreenMagentaDubois));
    const cv::Mat seen = frameAs(StereoOutput::Anaglyph);
    const cv::Mat expected =
        stereo::combineEyes(left, right, stereo::mixFor(stereo::AnaglyphMethod::GreenMagentaDubois),
                            stereo::ChannelOrder::Bgr);
    // Outside the panel's quarter the mix of the textured eyes; inside it the
    // panel, the same in all three frames, lies over each (so not the mix there).
    const cv::Rect panel(0, 0, kW / 2, kH / 2);
    cv::Mat difference;
    cv::absdiff(seen, expected, difference);
    difference(panel).setTo(cv::Scalar::all(0));
    EXPECT_LE(cv::norm(difference, cv::NORM_INF), 1.0);
    // The textured model shows outside the panel, so the texture was mixed.
    EXPECT_GT(cv::norm(left(cv::Rect(kW / 2, kH / 2, kW / 2, kH / 2)), cv::NORM_INF), 100.0);
    // The panel over the mix differs from the mix of the panels.
    EXPECT_GT(cv::norm(seen(panel), expected(panel), cv::NORM_INF), 10.0);
    dumpImageIfFailed(seen);
}

TEST_F(StereoOutputs, RowsAlternateFromTheLeftEyeAtTheTopAndSwapExactly) {
    litTeapot();
    const cv::Mat left = frameAs(StereoOutput::Left);
    const cv::Mat right = frameAs(StereoOutput::Right);
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swapped" : "as worn");
        const cv::Mat seen = frameAs(StereoOutput::Rows, swap);
        int wrong = 0;
        for (int row = 0; row < kH; ++row) {
            const bool leftRow = (row % 2 == 0) != swap;
            wrong += cv::norm(seen.row(row), (leftRow ? left : right).row(row), cv::NORM_INF) != 0;
        }
        EXPECT_EQ(wrong, 0);
        dumpImageIfFailed(seen);
    }
}

// The box's pixels in a part of the window, seen from eye, as GLU projects
// them into that part with the whole window's projection.
PixelRect boxInPart(Vec3 eye, int x, int y, int w, int h) {
    glViewport(x, y, w, h);
    PixelRect rect = projectBox(eye, kRestTarget, kRestUp, kBoxLo, kBoxHi);
    glViewport(0, 0, kW, kH);
    // projectBox gives h minus GL's window row; the window's rows count from kH.
    rect.top += kH - h;
    rect.bottom += kH - h;
    return rect;
}

TEST_F(StereoOutputs, EachHalfShowsItsEyeSqueezedWithTheWindowsAspect) {
    struct HalfCase {
        StereoOutput output;
        bool swap;
        int leftX, leftY, rightX, rightY, w, h;  // each place, GL's rows from the bottom
    };
    const HalfCase cases[] = {
        {StereoOutput::SideBySide, false, 0, 0, kW / 2, 0, kW / 2, kH},
        {StereoOutput::SideBySide, true, kW / 2, 0, 0, 0, kW / 2, kH},
        {StereoOutput::TopBottom, false, 0, kH / 2, 0, 0, kW, kH / 2},
    };
    for (const HalfCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.output)) + (c.swap ? " swapped" : ""));
        const cv::Mat seen = frameAs(c.output, c.swap);
        const cv::Rect leftPart(c.leftX, kH - c.leftY - c.h, c.w, c.h);
        const cv::Rect rightPart(c.rightX, kH - c.rightY - c.h, c.w, c.h);
        cv::Mat onlyLeft = cv::Mat::zeros(seen.size(), seen.type());
        seen(leftPart).copyTo(onlyLeft(leftPart));
        cv::Mat onlyRight = cv::Mat::zeros(seen.size(), seen.type());
        seen(rightPart).copyTo(onlyRight(rightPart));
        expectCovers(channelBounds(onlyLeft, 1), boxInPart(kLeftEye, c.leftX, c.leftY, c.w, c.h));
        expectCovers(channelBounds(onlyRight, 1),
                     boxInPart(kRightEye, c.rightX, c.rightY, c.w, c.h));
        dumpImageIfFailed(seen);
    }
}

TEST_F(StereoOutputs, WindowViewHalvesKeepTheScreensSizeInMillimetres) {
    app.toggle_window_view();
    const cv::Mat seen = frameAs(StereoOutput::SideBySide);
    // No lenses found: the eyes rest 600 mm before the screen's centre, 63 mm apart.
    const DeskPixels desk = centredDesk();
    constexpr float kHalfBoxMm = 0.5f * 0.6f * kH * 0.25f;  // 60 % of the window's height
    for (int place = 0; place < 2; ++place) {
        const Vec3 eye{place == 0 ? -31.5f : 31.5f, 0.0f, 600.0f};
        PixelRect expected{1e9, 1e9, -1e9, -1e9};
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{(corner & 1) ? kHalfBoxMm : -kHalfBoxMm,
                         (corner & 2) ? kHalfBoxMm : -kHalfBoxMm,
                         (corner & 4) ? kHalfBoxMm : -kHalfBoxMm};
            const cv::Point2d px = desk_truth::seenThroughWindow(desk, eye, p);
            // Half as wide: every column halves, then moves into its half.
            const double column = 0.5 * px.x + place * (kW / 2);
            expected.left = std::min(expected.left, column);
            expected.right = std::max(expected.right, column);
            expected.top = std::min(expected.top, px.y);
            expected.bottom = std::max(expected.bottom, px.y);
        }
        const cv::Rect part(place * (kW / 2), 0, kW / 2, kH);
        cv::Mat only = cv::Mat::zeros(seen.size(), seen.type());
        seen(part).copyTo(only(part));
        expectCovers(channelBounds(only, 1), expected, 1.5);
    }
    dumpImageIfFailed(seen);
}

TEST_F(StereoOutputs, ThePanelIsDrawnOnceOverTheWholeWindow) {
    const cv::Mat bare = frameAs(StereoOutput::SideBySide);
    app.m_cameraPanel = true;
    const cv::Mat withPanel = frameAs(StereoOutput::SideBySide);
    const cv::Rect panel(0, 0, kW / 2, kH / 2);
    const cv::Rect rightHalfsCorner(kW / 2, 0, kW / 4, kH / 2);
    EXPECT_GT(cv::norm(withPanel(panel), bare(panel), cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(withPanel(rightHalfsCorner), bare(rightHalfsCorner), cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(withPanel(cv::Rect(0, kH / 2, kW, kH / 2)),
                       bare(cv::Rect(0, kH / 2, kW, kH / 2)), cv::NORM_INF),
              0.0);
    dumpImageIfFailed(withPanel);
}

// A frame whose channels come from the two eyes as colour masks pick them.
cv::Mat maskedFrom(const cv::Mat& left, const cv::Mat& right, const bool leftRgb[3]) {
    std::vector<cv::Mat> l;
    std::vector<cv::Mat> r;
    cv::split(left, l);
    cv::split(right, r);
    std::vector<cv::Mat> out(3);
    for (int rgb = 0; rgb < 3; ++rgb) out[2 - rgb] = leftRgb[rgb] ? l[2 - rgb] : r[2 - rgb];
    cv::Mat merged;
    cv::merge(out, merged);
    return merged;
}

TEST_F(StereoOutputs, ABrokenShaderIsSaidOnceAndTheMethodFallsBackToColourMasks) {
    struct FallbackCase {
        stereo::AnaglyphMethod method;
        bool leftRgb[3];  // the channels the left eye keeps; the right eye has the rest
    };
    const FallbackCase cases[] = {
        {stereo::AnaglyphMethod::RedCyanDubois, {true, false, false}},
        {stereo::AnaglyphMethod::RedCyanOptimized, {true, false, false}},
        {stereo::AnaglyphMethod::AmberBlueDubois, {true, true, false}},
        {stereo::AnaglyphMethod::GreenMagentaDubois, {false, true, false}},
    };
    // Broken before any frame builds the shader; the eyes alone then go straight to the window.
    app.m_stereoPasses.setFragmentSource("#version 120\nvoid main() { not glsl }\n");
    const cv::Mat left = frameAs(StereoOutput::Left);
    const cv::Mat right = frameAs(StereoOutput::Right);
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(stereo::methodValue(c.method));
        app.set_eye_filter(filterOf(c.method));
        const cv::Mat seen = frameAs(StereoOutput::Anaglyph);
        EXPECT_EQ(cv::norm(seen, maskedFrom(left, right, c.leftRgb), cv::NORM_INF), 0.0);
        dumpImageIfFailed(seen);
    }
    frame();
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("the fragment shader does not compile"), std::string::npos) << said;
    EXPECT_NE(said.find("colour masks"), std::string::npos) << said;
}

TEST_F(StereoOutputs, QuadBufferingWithoutAStereoWindowIsSaidAndTheAnaglyphStays) {
    app.m_eyeFilter = 1;
    const cv::Mat anaglyph = frameAs(StereoOutput::Anaglyph);
    const cv::Mat seen = frameAs(StereoOutput::Quad);
    EXPECT_EQ(app.m_stereoOutput, StereoOutput::Anaglyph);
    EXPECT_EQ(cv::norm(seen, anaglyph, cv::NORM_INF), 0.0);  // that frame fell back already
    EXPECT_EQ(cv::norm(frame(), anaglyph, cv::NORM_INF), 0.0);
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("quad-buffered"), std::string::npos) << said;
}

TEST_F(StereoOutputs, SwappedColourMasksPutTheLeftEyeBehindTheCyanLens) {
    const cv::Mat left = frameAs(StereoOutput::Left);
    const cv::Mat right = frameAs(StereoOutput::Right);
    app.m_eyeFilter = 1;
    const bool rightInRed[3] = {true, false, false};
    EXPECT_EQ(cv::norm(frameAs(StereoOutput::Anaglyph, true), maskedFrom(right, left, rightInRed),
                       cv::NORM_INF),
              0.0);
    EXPECT_EQ(cv::norm(frameAs(StereoOutput::Anaglyph, false), maskedFrom(left, right, rightInRed),
                       cv::NORM_INF),
              0.0);
}

}  // namespace
