// The right monitor end to end: an X server of the test's own is given two
// monitors with xrandr --setmonitor, and the viewer, in the window view, is
// placed on one and then the other. The head pose it sends for a still
// painted pair of glasses puts the webcam on the top edge of the monitor
// under the window's centre (plus --camera-offset-mm), so the head's height
// follows that monitor's height in mm; and with two monitors alike, a window
// at the same place on either draws the same picture, which on one whole
// screen it does not.
#include <gtest/gtest.h>

#include <chrono>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "tests/support/artifacts.h"
#include "tests/support/painted_head.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLeftWidth = 640;
constexpr double kLeftWidthMm = 200.0;
constexpr double kLeftHeightMm = 320.0;
constexpr double kRightHeightMm = 420.0;

bool runXrandr(const std::vector<std::string>& args) {
    ChildProcess xrandr("/usr/bin/xrandr", args);
    return xrandr.waitExit(20s) && xrandr.exitStatus() == 0;
}

class MonitorsE2E : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        ASSERT_TRUE(port.ok());
        m_screen = screenSize();
        ASSERT_GT(m_screen.width, 2 * kLeftWidth - 1);
        m_folder = makeTempFolder("anaglyph-monitors-");
        ASSERT_FALSE(m_folder.empty());
        for (int i = 0; i < 2; ++i) {
            cv::imwrite(m_folder + "/frame000" + std::to_string(i) + ".png", paintedLensFrame());
        }
    }
    void TearDown() override { removeFolder(m_folder); }

    // The left monitor takes the screen's one output; the right has none of
    // its own, as a monitor of a split output.
    void setMonitors(int rightWidth, double rightWidthMm, double rightHeightMm) {
        const std::string height = std::to_string(m_screen.height);
        ASSERT_TRUE(runXrandr({"--setmonitor", "left",
                               std::to_string(kLeftWidth) + "/" + mm(kLeftWidthMm) + "x" + height +
                                   "/" + mm(kLeftHeightMm) + "+0+0",
                               "screen"}));
        ASSERT_TRUE(
            runXrandr({"--setmonitor", "right",
                       std::to_string(rightWidth) + "/" + mm(rightWidthMm) + "x" + height + "/" +
                           mm(rightHeightMm) + "+" + std::to_string(kLeftWidth) + "+0",
                       "none"}));
    }
    static std::string mm(double value) { return std::to_string(static_cast<int>(value)); }

    // The window view's picture with the window's top-left corner at (x, 150),
    // once the viewer tracks the painted head.
    cv::Mat windowViewAt(int x) {
        ChildProcess viewer(
            ANAGLYPH_BINARY,
            {"--capture", m_folder + "/frame%04d.png", "--loop", "--still", "--poll-ms", "0",
             "--view", "window", "--draw", "solid", "--filter", "red-cyan", "--send-pose",
             std::to_string(port.port()), "-geometry", "400x300+" + std::to_string(x) + "+150"});
        const auto window = waitForWindow("OpenGL - Anaglyph", 30s);
        EXPECT_TRUE(window.has_value()) << viewer.stderrText();
        if (!window) return {};
        (void)newestTrackedPose(port, viewer);
        cv::Mat image;
        for (int attempt = 0; attempt < 50 && image.empty(); ++attempt) {
            image = grabWindow(*window);
            if (image.empty()) std::this_thread::sleep_for(100ms);
        }
        viewer.terminate();
        (void)port.receiveFor(100ms);
        return image;
    }

    // The pose sent with the window's centre at (centreX, 300).
    SixDoubles poseWithWindowAt(int centreX, const std::string& cameraOffset) {
        std::vector<std::string> args{
            "--capture",   m_folder + "/frame%04d.png",
            "--loop",      "--still",
            "--poll-ms",   "0",
            "--view",      "window",
            "--send-pose", std::to_string(port.port()),
            "-geometry",   "400x300+" + std::to_string(centreX - 200) + "+150"};
        if (!cameraOffset.empty()) {
            args.push_back("--camera-offset-mm");
            args.push_back(cameraOffset);
        }
        ChildProcess viewer(ANAGLYPH_BINARY, args);
        EXPECT_TRUE(waitForWindow("OpenGL - Anaglyph", 30s).has_value()) << viewer.stderrText();
        const SixDoubles pose = newestTrackedPose(port, viewer);
        viewer.terminate();
        (void)port.receiveFor(100ms);
        return pose;
    }

    PrivateDisplay display;
    UdpPort port;
    cv::Size m_screen;
    std::string m_folder;
};

TEST_F(MonitorsE2E, TheWebcamSitsOnTheWindowsMonitor) {
    setMonitors(m_screen.width - kLeftWidth, 250, kRightHeightMm);
    struct Case {
        const char* what;
        int centreX;
        const char* offset;
        double heightMm, cameraX, cameraY;
    };
    const int rightMiddle = kLeftWidth + (m_screen.width - kLeftWidth) / 2;
    const Case cases[] = {
        {"on the left monitor", kLeftWidth / 2, "", kLeftHeightMm, 0, 0},
        {"on the right monitor", rightMiddle, "", kRightHeightMm, 0, 0},
        {"overlapping both, centre on the right", kLeftWidth + 60, "", kRightHeightMm, 0, 0},
        {"on the right, webcam moved", rightMiddle, "-150,25", kRightHeightMm, -150, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SixDoubles expected = paintedPose(c.heightMm, c.cameraX, c.cameraY);
        expectPose(poseWithWindowAt(c.centreX, c.offset), expected, kPaintedCmTolerance,
                   kPaintedDepthTolerance);
    }
}

// The shares of pixels that differ between two pictures by more than a
// rounding of the software rasteriser would.
double differingShare(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    cv::Mat difference, grey;
    cv::absdiff(a, b, difference);
    cv::cvtColor(difference, grey, cv::COLOR_BGR2GRAY);
    return static_cast<double>(cv::countNonZero(grey > 8)) / grey.total();
}

TEST_F(MonitorsE2E, TwoLikeMonitorsShowTheSameWindowAlike) {
    // The window 100 px from the left edge of the whole screen, then of the
    // right monitor: on one screen the two are different windows into the
    // scene, each off the screen's centre its own way.
    const cv::Mat wholeLeft = windowViewAt(100);
    const cv::Mat wholeRight = windowViewAt(kLeftWidth + 100);
    ASSERT_FALSE(wholeLeft.empty());
    ASSERT_FALSE(wholeRight.empty());
    EXPECT_GT(differingShare(wholeLeft, wholeRight), 0.01);

    // Two monitors alike in pixels and mm: the same place on either is the
    // same window, and its picture is the same.
    setMonitors(kLeftWidth, kLeftWidthMm, kLeftHeightMm);
    const cv::Mat onLeft = windowViewAt(100);
    const cv::Mat onRight = windowViewAt(kLeftWidth + 100);
    EXPECT_LT(differingShare(onLeft, onRight), 0.001);
    // And it is not the whole screen's picture of either place.
    EXPECT_GT(differingShare(onLeft, wholeLeft), 0.01);
    if (HasFailure()) {
        dumpImage("whole_left", wholeLeft);
        dumpImage("whole_right", wholeRight);
        dumpImage("monitor_left", onLeft);
        dumpImage("monitor_right", onRight);
    }
}

}  // namespace
