// The real binary on the command line: a model file in red/cyan, bad files
// and bad options ending it before any window, GLUT's X options, full screen
// and a start without OpenCV's own warnings.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>

#include "tests/support/artifacts.h"
#include "tests/support/model_files.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
constexpr auto kExitTimeout = 20s;
using viewer_text::kTitle;
// A capture that cannot open, so no camera on the machine is ever touched.
const std::vector<std::string> kNoCamera = {"--capture", "/nonexistent/none.avi"};

std::vector<std::string> withNoCamera(std::vector<std::string> args) {
    args.insert(args.begin(), kNoCamera.begin(), kNoCamera.end());
    return args;
}

// Pixels outside the camera panel (the top-left quarter) that only the one
// eye's colour reaches.
struct EyePixels {
    int redOnly = 0;
    int cyanOnly = 0;
};
EyePixels countEyePixels(const cv::Mat& bgr) {
    EyePixels count;
    for (int row = 0; row < bgr.rows; ++row) {
        for (int col = 0; col < bgr.cols; ++col) {
            if (row < bgr.rows / 2 && col < bgr.cols / 2) continue;
            const cv::Vec3b px = bgr.at<cv::Vec3b>(row, col);
            count.redOnly += px[2] > 0 && px[1] == 0 && px[0] == 0;
            count.cyanOnly += px[2] == 0 && px[1] > 0 && px[0] > 0;
        }
    }
    return count;
}

class ModelE2E : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb did not start"; }

    void quit(ChildProcess& viewer, const X11Window& window) {
        ASSERT_TRUE(sendKey(window, "q"));
        ASSERT_TRUE(viewer.waitExit(kExitTimeout));
        EXPECT_EQ(viewer.exitStatus(), 0);
    }

    PrivateDisplay m_display;
};

TEST_F(ModelE2E, RedCyanModelFileShowsBothEyesColours) {
    const std::string model = writeCubeBinaryStl(scratchFolder("e2e") + "/model.stl");
    ChildProcess viewer(ANAGLYPH_BINARY, withNoCamera({"--filter", "red-cyan", model}));
    const auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window) << viewer.stderrText();
    EyePixels seen;
    cv::Mat image;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while ((seen.redOnly < 200 || seen.cyanOnly < 200) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        image = grabWindow(*window);
        seen = countEyePixels(image);
    }
    EXPECT_GE(seen.redOnly, 200);
    EXPECT_GE(seen.cyanOnly, 200);
    dumpImageIfFailed(image);
    quit(viewer, *window);
}

struct BadStart {
    const char* name;
    std::function<std::vector<std::string>(const std::string& folder)> args;
    int exitCode;
    std::function<void(const std::string& out, const std::string& err, const std::string& folder)>
        check;
};

const BadStart kBadStarts[] = {
    {"missing model",
     [](const std::string& d) { return std::vector<std::string>{d + "/none.stl"}; }, 1,
     [](const std::string& out, const std::string& err, const std::string& d) {
         EXPECT_EQ(err, "Cannot load model " + d + "/none.stl: no such file\n");
         EXPECT_EQ(out, "");
     }},
    {"truncated stl",
     [](const std::string& d) {
         return std::vector<std::string>{writeTruncatedBinaryStl(d + "/cut.stl")};
     },
     1,
     [](const std::string&, const std::string& err, const std::string& d) {
         EXPECT_EQ(err.rfind("Cannot load model " + d + "/cut.stl: not a model file", 0), 0u)
             << err;
         EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
     }},
    {"unknown option", [](const std::string&) { return std::vector<std::string>{"--frobnicate"}; },
     2,
     [](const std::string& out, const std::string& err, const std::string&) {
         EXPECT_EQ(err.rfind("anaglyph: ", 0), 0u);
         EXPECT_NE(err.find("Usage: anaglyph"), std::string::npos);
         EXPECT_EQ(out, "");
     }},
    {"help", [](const std::string&) { return std::vector<std::string>{"--help"}; }, 0,
     [](const std::string& out, const std::string& err, const std::string&) {
         EXPECT_NE(out.find("Usage: anaglyph [OPTIONS] [MODEL]"), std::string::npos);
         EXPECT_EQ(err, "");
     }},
};

// Each of these ends before glutInit: the display they are given does not
// exist, and GLUT would fail on it ("failed to open display").
TEST(ModelE2EStart, BadFilesAndOptionsEndBeforeAnyWindow) {
    const std::string folder = scratchFolder("e2e-bad");
    for (const BadStart& start : kBadStarts) {
        SCOPED_TRACE(start.name);
        ChildProcess viewer(ANAGLYPH_BINARY, start.args(folder), {{"DISPLAY", ":65000"}});
        ASSERT_TRUE(viewer.waitExit(kExitTimeout));
        EXPECT_EQ(viewer.exitStatus(), start.exitCode);
        start.check(viewer.stdoutText(), viewer.stderrText(), folder);
    }
}

// DISPLAY names a server that does not exist; -display names ours.
TEST_F(ModelE2E, DisplayAndGeometryGoToGlut) {
    ChildProcess viewer(ANAGLYPH_BINARY,
                        withNoCamera({"-display", m_display.name(), "-geometry", "640x360+0+0"}),
                        {{"DISPLAY", ":65000"}});
    const auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window) << viewer.stderrText();
    EXPECT_EQ(window->width, 640);
    EXPECT_EQ(window->height, 360);
    quit(viewer, *window);
}

// The window as it is once its size has settled on `size`, or as last seen.
X11Window waitForSize(const X11Window& window, cv::Size size) {
    X11Window now = window;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (cv::Size(now.width, now.height) != size && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        if (auto found = waitForWindow(kTitle, 1s)) now = *found;
    }
    return now;
}

// The camera panel: with no capture its texture is empty, so it shows as a
// half-strength grey over the top-left quarter of whatever the window is.
cv::Rect greyPanel(const cv::Mat& bgr) {
    cv::Mat grey;
    cv::inRange(bgr, cv::Scalar(110, 110, 110), cv::Scalar(145, 145, 145), grey);
    return cv::boundingRect(grey);
}

TEST_F(ModelE2E, FullScreenFromTheStartAndWithTheFKey) {
    const cv::Size screen = screenSize();
    ChildProcess viewer(ANAGLYPH_BINARY, withNoCamera({"--fullscreen"}));
    auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window) << viewer.stderrText();
    X11Window full = waitForSize(*window, screen);
    EXPECT_EQ(cv::Size(full.width, full.height), screen);
    std::this_thread::sleep_for(500ms);  // a frame at the new size
    cv::Mat image = grabWindow(full);
    EXPECT_EQ(greyPanel(image), cv::Rect(0, 0, screen.width / 2, screen.height / 2));
    dumpImageIfFailed(image, "_full");

    ASSERT_TRUE(sendKey(full, "f"));
    const X11Window back = waitForSize(full, {1024, 576});
    EXPECT_EQ(cv::Size(back.width, back.height), cv::Size(1024, 576));
    std::this_thread::sleep_for(500ms);
    image = grabWindow(back);
    EXPECT_EQ(greyPanel(image), cv::Rect(0, 0, 512, 288));
    dumpImageIfFailed(image, "_window");

    ASSERT_TRUE(sendKey(back, "f"));
    full = waitForSize(back, screen);
    EXPECT_EQ(cv::Size(full.width, full.height), screen);
    quit(viewer, full);
}

// A camera index with no device behind it: OpenCV's back ends would warn at
// length; only the viewer's own line is seen, unless ANAGLYPH_DEBUG=1.
TEST_F(ModelE2E, QuietStartWithoutACameraUnlessDebugging) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "ANAGLYPH_DEBUG=1" : "quiet");
        ChildProcess viewer(ANAGLYPH_BINARY, {"--capture", "99"},
                            {{"ANAGLYPH_DEBUG", debug ? "1" : "0"}});
        const auto window = waitForWindow(kTitle, kStartTimeout);
        ASSERT_TRUE(window) << viewer.stderrText();
        ASSERT_TRUE(viewer.waitForStdout("Usage\n", kStartTimeout));
        quit(viewer, *window);
        const std::string err = viewer.stderrText();
        if (debug) {
            EXPECT_NE(err.find("[ WARN"), std::string::npos) << err.substr(0, 400);
        } else {
            EXPECT_EQ(err.rfind("Could not initialize capturing...\n", 0), 0u)
                << err.substr(0, 400);
            EXPECT_EQ(err.find("[ WARN"), std::string::npos) << err.substr(0, 400);
        }
    }
}

}  // namespace
