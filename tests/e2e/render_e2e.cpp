// The real viewer, started as a user would start it but with no webcam, draws
// the red/green wireframe teapot and writes its fps and head-offset lines.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

struct ChannelCounts {
    int redOnly = 0;
    int greenOnly = 0;
    int blue = 0;
};

// Counts over the part of the image that lies inside area and outside the
// camera panel's top-left quarter.
ChannelCounts countChannels(const cv::Mat& bgr, const cv::Rect& area) {
    ChannelCounts counts;
    for (int row = area.y; row < area.y + area.height; ++row) {
        for (int col = area.x; col < area.x + area.width; ++col) {
            if (row < bgr.rows / 2 && col < bgr.cols / 2) continue;
            const cv::Vec3b px = bgr.at<cv::Vec3b>(row, col);
            if (px[0] != 0) ++counts.blue;
            if (px[2] > 0 && px[1] == 0 && px[0] == 0) ++counts.redOnly;
            if (px[1] > 0 && px[2] == 0 && px[0] == 0) ++counts.greenOnly;
        }
    }
    return counts;
}

class RenderE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        viewer =
            std::make_unique<ChildProcess>(ANAGLYPH_BINARY, std::vector<std::string>{},
                                           ChildProcess::Env{{"ANAGLYPH_CAPTURE", "/nonexistent"}});
    }
    void TearDown() override {
        if (viewer && viewer->running()) viewer->terminate();
    }

    PrivateDisplay display;
    std::unique_ptr<ChildProcess> viewer;
};

TEST_F(RenderE2E, ShowsTheStereoTeapotAndWritesItsLines) {
    const auto window = waitForWindow("OpenGL - Anaglyph", 30s);
    ASSERT_TRUE(window.has_value()) << viewer->stderrText();
    EXPECT_EQ(window->width, 1024);
    EXPECT_EQ(window->height, 576);

    // Standard output is not flushed per line; the offset lines fill it quickly.
    ASSERT_TRUE(viewer->waitForStdout("-0.5:-0.5\n", 60s)) << viewer->stdoutText();
    const std::string text = viewer->stdoutText();
    EXPECT_NE(text.find("fps: "), std::string::npos);
    // No tracker result and the default calibration: both offsets are -0.5.
    EXPECT_NE(text.find("-0.5:-0.5\n-0.5:-0.5\n"), std::string::npos);

    ASSERT_TRUE(moveOnScreen(*window));
    const cv::Mat image = grabWhenReady(*window);
    ASSERT_EQ(image.cols, 1024);
    ASSERT_EQ(image.rows, 576);
    const cv::Rect centre(image.cols / 4, image.rows / 4, image.cols / 2, image.rows / 2);
    const ChannelCounts nearCentre = countChannels(image, centre);
    EXPECT_GT(nearCentre.redOnly, 100);
    EXPECT_GT(nearCentre.greenOnly, 100);
    EXPECT_EQ(countChannels(image, cv::Rect(0, 0, image.cols, image.rows)).blue, 0);
    dumpImageIfFailed(image);

    ASSERT_TRUE(viewer->running()) << viewer->stderrText();
    // 'q' quits cleanly.
    ASSERT_TRUE(sendKey(*window, "q"));
    EXPECT_TRUE(viewer->waitExit(20s));
    EXPECT_EQ(viewer->exitStatus(), 0);
}

}  // namespace
