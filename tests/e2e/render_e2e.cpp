// The real viewer, started as a user would start it but with no webcam, draws
// the red/green wireframe teapot and writes its fps and head-offset lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

// Last: its macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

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

// Without a window manager GLUT leaves the window at (-1, -1), partly off the
// screen, where the X server will not hand out its contents.
bool moveOnScreen(const X11Window& window) {
    ChildProcess mover("/usr/bin/xdotool",
                       {"windowmove", "--sync", std::to_string(window.id), "0", "0"});
    return mover.waitExit(10s) && mover.exitStatus() == 0;
}

// The window's contents once the server can give them (it redraws continuously).
cv::Mat grabWhenReady(const X11Window& window) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        cv::Mat image = grabWindow(window);
        if (!image.empty()) return image;
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

// An X server of the test's own: other end-to-end tests start viewers with the
// same window title side by side, and GLUT sets no property that tells them apart.
class PrivateDisplay {
  public:
    PrivateDisplay()
        : m_name(":" + std::to_string(kFirstDisplay + getpid() % kDisplayRange)),
          m_server("/usr/bin/Xvfb", {m_name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}) {}

    // Points this process (and the children it starts) at the server once it answers.
    bool ready() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline && m_server.running()) {
            if (Display* display = XOpenDisplay(m_name.c_str())) {
                XCloseDisplay(display);
                setenv("DISPLAY", m_name.c_str(), 1);
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

  private:
    static constexpr int kFirstDisplay = 200;
    static constexpr int kDisplayRange = 500;
    std::string m_name;
    ChildProcess m_server;
};

class RenderE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.ready());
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
