// The right monitor end to end: an X server of the test's own is given two
// monitors of different sizes with xrandr --setmonitor, and the viewer, in
// the window view, is placed on one and then the other. The head pose it
// sends for a still painted pair of glasses puts the webcam on the top edge
// of the monitor under the window's centre (plus --camera-offset-mm), so the
// head's height follows that monitor's height in mm.
#include <gtest/gtest.h>

#include <chrono>
#include <opencv2/imgcodecs.hpp>

#include "tests/support/painted_head.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLeftWidth = 640;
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
        // The left monitor takes the screen's one output; the right has none
        // of its own, as a monitor of a split output.
        ASSERT_TRUE(
            runXrandr({"--setmonitor", "left",
                       std::to_string(kLeftWidth) + "/200x" + std::to_string(m_screen.height) +
                           "/" + std::to_string(static_cast<int>(kLeftHeightMm)) + "+0+0",
                       "screen"}));
        const int rightWidth = m_screen.width - kLeftWidth;
        ASSERT_TRUE(
            runXrandr({"--setmonitor", "right",
                       std::to_string(rightWidth) + "/250x" + std::to_string(m_screen.height) +
                           "/" + std::to_string(static_cast<int>(kRightHeightMm)) + "+" +
                           std::to_string(kLeftWidth) + "+0",
                       "none"}));
        m_folder = makeTempFolder("anaglyph-monitors-");
        ASSERT_FALSE(m_folder.empty());
        for (int i = 0; i < 2; ++i) {
            cv::imwrite(m_folder + "/frame000" + std::to_string(i) + ".png", paintedLensFrame());
        }
    }
    void TearDown() override { removeFolder(m_folder); }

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

}  // namespace
