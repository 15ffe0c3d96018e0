// Monitors that change while the viewer runs: the list is kept between frames, and a screen
// change XRandR announces must still reach the window view. The monitor under the window is
// set anew taller in mm, and the head pose the viewer sends for a still painted pair of
// glasses moves to where the webcam on that taller monitor's top edge puts it.
#include <gtest/gtest.h>

#include <chrono>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/painted_head.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int kMonitorWidth = 640;
constexpr int kMonitorWidthMm = 200;
constexpr double kShorterMm = 320.0;
constexpr double kTallerMm = 480.0;

bool runXrandr(const std::vector<std::string>& args) {
    ChildProcess xrandr("/usr/bin/xrandr", args);
    return xrandr.waitExit(20s) && xrandr.exitStatus() == 0;
}

bool setMonitor(int screenHeight, double heightMm) {
    return runXrandr({"--setmonitor", "left",
                      std::to_string(kMonitorWidth) + "/" + std::to_string(kMonitorWidthMm) + "x" +
                          std::to_string(screenHeight) + "/" +
                          std::to_string(static_cast<int>(heightMm)) + "+0+0",
                      "screen"});
}

bool near(const SixDoubles& got, const SixDoubles& expected) {
    for (int i = 0; i < 2; ++i) {
        if (std::abs(got.v[i] - expected.v[i]) > kPaintedCmTolerance) return false;
    }
    return std::abs(got.v[2] - expected.v[2]) <= kPaintedDepthTolerance;
}

TEST(MonitorChangeE2E, AMonitorSetAnewWhileTheViewerRunsReachesTheWindowView) {
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    UdpPort port;
    ASSERT_TRUE(port.ok());
    const cv::Size screen = screenSize();
    const std::string folder = makeTempFolder("anaglyph-monitor-change-");
    ASSERT_FALSE(folder.empty());
    for (int i = 0; i < 2; ++i) {
        cv::imwrite(folder + "/frame000" + std::to_string(i) + ".png", paintedLensFrame());
    }
    ASSERT_TRUE(setMonitor(screen.height, kShorterMm));

    ChildProcess viewer(
        ANAGLYPH_BINARY,
        {"--capture", folder + "/frame%04d.png", "--loop", "--still", "--poll-ms", "0", "--view",
         "window", "--send-pose", std::to_string(port.port()), "-geometry", "400x300+120+150"});
    ASSERT_TRUE(waitForWindow("OpenGL - Anaglyph", 30s).has_value()) << viewer.stderrText();
    expectPose(newestTrackedPose(port, viewer), paintedPose(kShorterMm), kPaintedCmTolerance,
               kPaintedDepthTolerance);

    // A monitor is set anew by taking it away and setting it again (xrandr refuses a name twice).
    ASSERT_TRUE(runXrandr({"--delmonitor", "left"}));
    ASSERT_TRUE(setMonitor(screen.height, kTallerMm));
    const SixDoubles taller = paintedPose(kTallerMm);
    bool followed = false;
    SixDoubles last{};
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!followed && std::chrono::steady_clock::now() < deadline) {
        for (const SixDoubles& pose : port.receiveFor(200ms)) {
            last = pose;
            followed = followed || near(pose, taller);
        }
    }
    EXPECT_TRUE(followed) << "the last pose sent: " << last.v[0] << ", " << last.v[1] << ", "
                          << last.v[2] << "; the taller monitor's: " << taller.v[1];
    viewer.terminate();
    removeFolder(folder);
}

}  // namespace
