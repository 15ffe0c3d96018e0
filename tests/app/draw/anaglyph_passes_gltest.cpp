// The anaglyph passes drawn for real: the channels each eye lands in for either filter, full
// colour, the offset lines of every frame, and how the glasses and each lens move the images.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/render_fixture.h"

namespace {

constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;

// The head-offset lines of the frames drawn so far (the fps lines left out).
std::vector<std::string> offsetLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("fps: ", 0) != 0) lines.push_back(line);
    }
    return lines;
}

// Pixels outside the camera panel's top-left quarter where the channel is set.
int countOutsidePanel(const cv::Mat& image, int channel) {
    int count = 0;
    for (int row = 0; row < image.rows; ++row) {
        for (int col = 0; col < image.cols; ++col) {
            const bool inPanel = row < image.rows / 2 && col < image.cols / 2;
            if (!inPanel && image.at<cv::Vec3b>(row, col)[channel] != 0) ++count;
        }
    }
    return count;
}

using AnaglyphTest = RenderFixture;

TEST_F(AnaglyphTest, RedGreenPutsTheLeftEyeInRedAndTheRightInGreen) {
    app.m_eyeFilter = 0;
    const cv::Mat image = frame();
    const PixelRect left = projectBox(kLeftEye, kRestTarget, kRestUp, kBoxLo, kBoxHi);
    const PixelRect right = projectBox(kRightEye, kRestTarget, kRestUp, kBoxLo, kBoxHi);
    // The two views differ by far more than the tolerance, so a swap shows.
    ASSERT_GT(left.left - right.left, 10.0);
    expectCovers(channelBounds(image, kRed), left);
    expectCovers(channelBounds(image, kGreen), right);
    EXPECT_EQ(countOutsidePanel(image, kBlue), 0);
    // Where the images overlap each keeps its own channel: the second pass
    // neither writes red nor loses to the first pass's depth.
    const int midRow = kTestWindowHeight / 2;
    const int overlapCol = int((left.left + right.right) / 2);
    EXPECT_EQ(image.at<cv::Vec3b>(midRow, overlapCol), cv::Vec3b(0, 255, 255));
    EXPECT_EQ(image.at<cv::Vec3b>(midRow, int(right.left) + 3), cv::Vec3b(0, 255, 0));
    EXPECT_EQ(image.at<cv::Vec3b>(midRow, int(left.right) - 3), cv::Vec3b(0, 0, 255));
    dumpImageIfFailed(image);
}

TEST_F(AnaglyphTest, RedCyanWritesTheRightEyeToGreenAndBlue) {
    app.m_eyeFilter = 1;
    const cv::Mat image = frame();
    const PixelRect right = projectBox(kRightEye, kRestTarget, kRestUp, kBoxLo, kBoxHi);
    expectCovers(channelBounds(image, kGreen), right);
    expectCovers(channelBounds(image, kBlue), right);
    expectCovers(channelBounds(image, kRed),
                 projectBox(kLeftEye, kRestTarget, kRestUp, kBoxLo, kBoxHi));
    std::vector<cv::Mat> planes;
    cv::split(image, planes);
    EXPECT_EQ(cv::norm(planes[kGreen], planes[kBlue], cv::NORM_INF), 0);
    dumpImageIfFailed(image);
}

TEST_F(AnaglyphTest, NoBlueOutsideThePanelInRedGreenWithThePanelOn) {
    app.m_eyeFilter = 0;
    app.m_cameraPanel = true;
    app.m_model = 0;
    app.m_polygonMode = GL_LINE;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const cv::Mat image = frame();
    EXPECT_EQ(countOutsidePanel(image, kBlue), 0);
    EXPECT_GT(countOutsidePanel(image, kRed), 0);
    EXPECT_GT(countOutsidePanel(image, kGreen), 0);
    dumpImageIfFailed(image);
}

TEST_F(AnaglyphTest, FullColourDrawsAWhiteModelAndNoOffsetLines) {
    app.m_eyeFilter = 2;
    app.m_glasses.x += 0.1f;  // head coupling would move the view if it applied here
    const cv::Mat image = frame();
    const PixelRect expected = projectBox(kRestPosition, kRestTarget, kRestUp, kBoxLo, kBoxHi);
    expectCovers(channelBounds(image, kRed), expected);
    expectCovers(channelBounds(image, kGreen), expected);
    expectCovers(channelBounds(image, kBlue), expected);
    EXPECT_EQ(image.at<cv::Vec3b>(kTestWindowHeight / 2, kTestWindowWidth / 2),
              cv::Vec3b(255, 255, 255));
    EXPECT_TRUE(offsetLines(out.str()).empty()) << out.str();
    dumpImageIfFailed(image);
}

TEST_F(AnaglyphTest, EveryStereoFrameWritesRedThenCyanOffset) {
    struct Case {
        bool centered;
        TrackBox red;
        TrackBox cyan;
        std::vector<std::string> lines;
    };
    const TrackBox zero{};
    const std::vector<Case> cases = {
        {true, app.m_calibRed, app.m_calibCyan, {"0:0", "0:0"}},
        {false, app.m_calibRed, app.m_calibCyan, {"0:0", "0:0"}},
        {true, zero, zero, {"-0.5:-0.5", "-0.5:-0.5"}},
        {false, zero, zero, {"-0.5:-0.5", "-0.5:-0.5"}},
        {true, {0.55f, 0.5f, 0.1f, 0.1f}, {0.5f, 0.25f, 0.1f, 0.1f}, {"0.05:0", "0:-0.25"}},
    };
    for (const Case& c : cases) {
        out.str("");
        app.m_centered = c.centered;
        app.m_red = c.red;
        app.m_cyan = c.cyan;
        frame();
        EXPECT_EQ(offsetLines(out.str()), c.lines) << out.str();
    }
}

TEST_F(AnaglyphTest, GlassesOffsetMovesBothEyesWhenCentered) {
    app.m_eyeFilter = 0;
    const cv::Mat still = frame();
    app.m_glasses.x += 0.1f;
    const cv::Mat moved = frame();
    // Both eyes move by -2 x 0.1 along side, which is -x: towards +x.
    const Vec3 shift{0.2f, 0.0f, 0.0f};
    const PixelRect left = projectBox(kLeftEye + shift, kRestTarget, kRestUp, kBoxLo, kBoxHi);
    const PixelRect right = projectBox(kRightEye + shift, kRestTarget, kRestUp, kBoxLo, kBoxHi);
    expectCovers(channelBounds(moved, kRed), left);
    expectCovers(channelBounds(moved, kGreen), right);
    // Moving to the viewer's left, the model nearer than the target slides right.
    EXPECT_GT(channelBounds(moved, kRed).x, channelBounds(still, kRed).x + 10);
    EXPECT_GT(channelBounds(moved, kGreen).x, channelBounds(still, kGreen).x + 10);
    dumpImageIfFailed(moved);
}

TEST_F(AnaglyphTest, GlassesOffsetMovesNothingWhenNotCentered) {
    app.m_eyeFilter = 0;
    app.m_centered = false;
    const cv::Mat still = frame();
    app.m_glasses.x += 0.1f;
    app.m_red.y -= 0.2f;
    const cv::Mat moved = frame();
    EXPECT_EQ(cv::norm(still, moved, cv::NORM_INF), 0);
    dumpImageIfFailed(moved);
}

TEST_F(AnaglyphTest, EachLensSkewsOnlyItsOwnEyesImage) {
    app.m_eyeFilter = 0;
    const cv::Mat still = frame();
    std::vector<cv::Mat> stillPlanes;
    cv::split(still, stillPlanes);

    app.m_red.x += 0.05f;
    const cv::Mat redSkewed = frame();
    std::vector<cv::Mat> planes;
    cv::split(redSkewed, planes);
    EXPECT_GT(cv::norm(planes[kRed], stillPlanes[kRed], cv::NORM_L1), 0);
    EXPECT_EQ(cv::norm(planes[kGreen], stillPlanes[kGreen], cv::NORM_INF), 0);
    dumpImageIfFailed(redSkewed, "_red");

    app.m_red = app.m_calibRed;
    app.m_cyan.y += 0.05f;
    const cv::Mat cyanSkewed = frame();
    cv::split(cyanSkewed, planes);
    EXPECT_EQ(cv::norm(planes[kRed], stillPlanes[kRed], cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(planes[kGreen], stillPlanes[kGreen], cv::NORM_L1), 0);
    dumpImageIfFailed(cyanSkewed, "_cyan");
}

// A box as a camera that flips its picture left to right sees it.
TrackBox mirroredBox(const TrackBox& b) { return {1.0f - b.x - b.w, b.y, b.w, b.h}; }

// --mirror with a mirrored camera: the offset lines and both eyes' images are those of an
// unmirrored camera seeing the same head (the red lens 0.05 right of its rest, the cyan one
// 0.2 left and 0.05 up), not turned the other way.
TEST_F(AnaglyphTest, AMirroredCameraWithMirrorGivesTheUnmirroredOffsets) {
    app.m_eyeFilter = 0;
    const TrackBox rest{0.5f, 0.5f, 0.1f, 0.1f};
    const TrackBox red{0.55f, 0.5f, 0.1f, 0.1f};
    const TrackBox cyan{0.3f, 0.45f, 0.12f, 0.1f};
    const TrackBox glasses{0.3f, 0.45f, 0.35f, 0.15f};
    const auto draw = [&](bool mirrored) {
        const auto seen = [mirrored](const TrackBox& b) { return mirrored ? mirroredBox(b) : b; };
        app.m_options.head.mirror = mirrored;
        app.m_calibRed = app.m_calibCyan = app.m_calibGlasses = seen(rest);
        app.m_red = seen(red);
        app.m_cyan = seen(cyan);
        app.m_glasses = seen(glasses);
        out.str("");
        return frame();
    };
    const cv::Mat plain = draw(false);
    const std::vector<std::string> plainLines = offsetLines(out.str());
    EXPECT_EQ(plainLines, (std::vector<std::string>{"0.05:0", "-0.2:-0.05"}));
    const cv::Mat flipped = draw(true);
    EXPECT_EQ(offsetLines(out.str()), plainLines);
    for (const int channel : {kRed, kGreen}) {
        const cv::Rect a = channelBounds(plain, channel), b = channelBounds(flipped, channel);
        EXPECT_NEAR(b.x, a.x, 1) << channel;
        EXPECT_NEAR(b.y, a.y, 1) << channel;
        EXPECT_NEAR(b.width, a.width, 1) << channel;
        EXPECT_NEAR(b.height, a.height, 1) << channel;
    }
    dumpImageIfFailed(flipped);
}

}  // namespace
