// The real viewer without a webcam: its window as the X server sees it, the
// start-up text and its order, and quitting with 'q' or Escape.
#include <gtest/gtest.h>

#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>

#include "tests/support/artifacts.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
constexpr auto kExitTimeout = 20s;
using viewer_text::kNoCamera;
using viewer_text::kTitle;
using viewer_text::kUsage;
// stdbuf makes standard output unbuffered, so the merged file keeps the order
// in which the viewer really wrote its two streams.
const char* const kStdbuf = "/usr/bin/stdbuf";

// A capture that cannot open, so no camera on the machine is ever touched.
const ChildProcess::Env kEnv = {{"ANAGLYPH_CAPTURE", "/nonexistent/none.avi"}};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

void quitWith(ChildProcess& viewer, const X11Window& window, const std::string& key) {
    ASSERT_TRUE(viewer.running()) << "ended early, status " << viewer.exitStatus() << "\n"
                                  << viewer.stderrText().substr(0, 400);
    ASSERT_TRUE(sendKey(window, key));
    ASSERT_TRUE(viewer.waitExit(kExitTimeout)) << key << " did not end the viewer";
    EXPECT_EQ(viewer.exitStatus(), 0);
}

// Each test on an X server of its own: the window found is surely this viewer's.
class StartupE2E : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb did not start"; }
    PrivateDisplay m_display;
};

TEST_F(StartupE2E, WindowUsageOrderAndQuitWithQ) {
    ChildProcess viewer(kStdbuf, {"-o0", ANAGLYPH_BINARY}, kEnv, ChildProcess::Output::Merged);
    const auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window) << "no window; output so far:\n" << viewer.stdoutText();
    EXPECT_EQ(window->width, 1024);
    EXPECT_EQ(window->height, 576);
    ASSERT_TRUE(viewer.waitForStdout(kUsage, kStartTimeout)) << viewer.stdoutText();

    // Frames are being drawn: the wireframe teapot lights some pixels once
    // the first frame has been swapped.
    cv::Mat seen;
    int lit = 0;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (lit == 0 && std::chrono::steady_clock::now() < deadline) {
        seen = grabWindow(*window);
        ASSERT_EQ(seen.size(), cv::Size(1024, 576));
        cv::Mat gray;
        cv::cvtColor(seen, gray, cv::COLOR_BGR2GRAY);
        lit = cv::countNonZero(gray);
        if (lit == 0) std::this_thread::sleep_for(100ms);
    }
    EXPECT_GT(lit, 0) << "the window shows nothing";
    dumpImageIfFailed(seen);

    quitWith(viewer, *window, "q");
    EXPECT_TRUE(startsWith(viewer.stdoutText(), std::string(kNoCamera) + kUsage))
        << viewer.stdoutText().substr(0, 400);
}

TEST_F(StartupE2E, SeparateStreamsAndQuitWithEscape) {
    ChildProcess viewer(ANAGLYPH_BINARY, {}, kEnv);
    const auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window) << "no window; errors so far:\n" << viewer.stderrText();
    EXPECT_EQ(window->width, 1024);
    EXPECT_EQ(window->height, 576);

    quitWith(viewer, *window, "Escape");
    // The exit flushes what the stream buffer still held.
    EXPECT_TRUE(startsWith(viewer.stdoutText(), kUsage)) << viewer.stdoutText().substr(0, 400);
    EXPECT_TRUE(startsWith(viewer.stderrText(), kNoCamera)) << viewer.stderrText().substr(0, 400);
}

TEST_F(StartupE2E, OtherKeysLeaveItRunning) {
    ChildProcess viewer(ANAGLYPH_BINARY, {}, kEnv);
    const auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window);
    for (const char* key : {"a", "x", "1", "space", "Return"}) ASSERT_TRUE(sendKey(*window, key));
    // The keys are handled in order, so once 'q' has ended it, the others
    // have been seen and ignored.
    quitWith(viewer, *window, "q");
}

}  // namespace
