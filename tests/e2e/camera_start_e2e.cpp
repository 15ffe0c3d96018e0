// The viewer's start with a camera that does not answer: a live pipeline
// whose valve holds back every frame, so its open never returns (as with a
// network camera that is offline). The viewer draws all the same, from the
// moment its window appears, says that capturing could not be initialised,
// and quits at once whenever 'q' comes. A device index that fails at once
// keeps the start-up output it always had.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "tests/support/artifacts.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
constexpr auto kExitTimeout = 20s;
// Quitting must take under a second, counted from when the X server has the
// key; the margin covers seeing the exit on a loaded machine, so a failure
// means the viewer really waited.
constexpr auto kQuitAtOnce = 1000ms;
constexpr auto kQuitMargin = 500ms;
constexpr std::size_t kDrawnFrames = 20;
// Seen from outside: the window shows a drawn frame this soon after it
// appears, and a 'q' ends the viewer this soon after the X server has it.
// Each bound grows by the time a viewer that waits for no camera takes from
// its spawn to its window, measured just before (about 250 ms on an idle
// machine), up to kMostPace: both bounds stay under the capture's 2 s wait
// for the camera's answer, which a viewer that waited for it would spend.
constexpr auto kFirstDrawWithin = 500ms;
constexpr auto kQuitWithin = 500ms;
constexpr auto kMostPace = 1000ms;
// When 'q' comes after the window appeared, one start each: from at once to
// well after the capture's 2 s wait for the camera's answer would have ended.
constexpr std::chrono::milliseconds kQuitMoments[] = {0ms,    100ms,  250ms,  500ms,  750ms,
                                                      1000ms, 1500ms, 2000ms, 2500ms, 3000ms};
// The first frame: the red/green teapot's lines, in a colour neither black
// nor grey (what the server shows before the viewer draws). Far fewer
// pixels than the teapot covers.
constexpr int kDrawnPixels = 200;
constexpr int kBright = 100;
constexpr int kDark = 50;
using viewer_text::kNoCamera;
using viewer_text::kTitle;
using viewer_text::kUsage;
const char* const kSilentPipeline =
    "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=30/1 ! videoconvert ! "
    "video/x-raw,format=BGR ! valve drop=true ! appsink max-buffers=1 drop=true";
// No machine has this many cameras: the open fails at once, nothing is touched.
const char* const kMissingDevice = "9999";
// Unbuffered or line-buffered, so the output can be read as it is written.
const char* const kStdbuf = "/usr/bin/stdbuf";

ChildProcess::Env captureEnv(const std::string& location) {
    return {{"ANAGLYPH_CAPTURE", location},
            {"ANAGLYPH_STATS", ""},
            {"ANAGLYPH_CAPTURE_LOOP", ""},
            {"ANAGLYPH_RECORD", ""}};
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// Pixels that only a pass through one colour channel can have made: bright
// red or bright green with the other channels dark.
int onePassPixels(const cv::Mat& image) {
    int count = 0;
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            const cv::Vec3b bgr = image.at<cv::Vec3b>(y, x);
            const bool red = bgr[2] > kBright && bgr[1] < kDark && bgr[0] < kDark;
            const bool green = bgr[1] > kBright && bgr[2] < kDark && bgr[0] < kDark;
            count += red || green;
        }
    }
    return count;
}

// How long this machine takes now to start a viewer that waits for no
// camera, from its spawn to its window; at most kMostPace.
std::chrono::milliseconds startUpPace() {
    const auto spawned = std::chrono::steady_clock::now();
    ChildProcess viewer(ANAGLYPH_BINARY, {}, captureEnv("/nonexistent"));
    const auto window = waitForWindow(kTitle, kStartTimeout);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - spawned);
    viewer.terminate();  // its window goes with it, before the next viewer's
    return window ? std::min(took, std::chrono::milliseconds(kMostPace)) : kMostPace;
}

class CameraStartE2E : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb did not start"; }
    PrivateDisplay m_display;
};

TEST_F(CameraStartE2E, ACameraThatNeverAnswersLeavesTheViewerDrawingAndQuitting) {
    ChildProcess viewer(kStdbuf, {"-oL", ANAGLYPH_BINARY}, captureEnv(kSilentPipeline));
    const auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window) << viewer.stderrText();
    // Every drawn frame prints its offset pair: the viewer draws while the
    // open waits, and says so once the camera stays silent.
    ASSERT_TRUE(
        waitFor([&] { return parseOffsetPairs(viewer.stdoutText()).size() >= kDrawnFrames; },
                kStartTimeout))
        << "no frames drawn; stderr:\n"
        << viewer.stderrText();
    ASSERT_TRUE(waitFor([&] { return viewer.stderrText() == kNoCamera; }, kStartTimeout))
        << viewer.stderrText();
    const std::size_t drawnBefore = parseOffsetPairs(viewer.stdoutText()).size();
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(parseOffsetPairs(viewer.stdoutText()).size(), drawnBefore) << "drawing stopped";

    ASSERT_TRUE(pressKey(*window, "q"));
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(viewer.waitExit(kExitTimeout)) << "'q' did not end the viewer";
    const auto took = std::chrono::steady_clock::now() - pressed;
    releaseKey(*window, "q");
    std::cout << "'q' while the open hangs: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
    EXPECT_EQ(viewer.exitStatus(), 0);
    EXPECT_LT(took, kQuitAtOnce + kQuitMargin);
    EXPECT_EQ(viewer.stdoutText().rfind(kUsage, 0), 0u) << "the output was not flushed whole";
    EXPECT_EQ(viewer.stderrText(), kNoCamera) << "one line, no 'no capture in nextframe'";
}

TEST_F(CameraStartE2E, ACameraThatNeverAnswersDrawsOnceTheWindowIsThereAndQuitsAtAnyMoment) {
    using Clock = std::chrono::steady_clock;
    for (const std::chrono::milliseconds moment : kQuitMoments) {
        SCOPED_TRACE("'q' " + std::to_string(moment.count()) + " ms after the window appeared");
        const std::chrono::milliseconds pace = startUpPace();
        ChildProcess viewer(kStdbuf, {"-oL", ANAGLYPH_BINARY}, captureEnv(kSilentPipeline));
        const auto window = waitForWindow(kTitle, kStartTimeout);
        ASSERT_TRUE(window) << viewer.stderrText();
        const Clock::time_point appeared = Clock::now();
        // The frame was drawn after the last grab that did not see it began:
        // a grab of a loaded machine takes long, and is not the viewer's time.
        cv::Mat seen;
        Clock::time_point notYet = appeared;
        for (;;) {
            const Clock::time_point grabStart = Clock::now();
            seen = grabWindow(*window);
            if (onePassPixels(seen) >= kDrawnPixels) break;
            notYet = grabStart;
            if (Clock::now() - appeared >= kFirstDrawWithin + pace) break;
        }
        const auto drawnAfter =
            std::chrono::duration_cast<std::chrono::milliseconds>(notYet - appeared);
        EXPECT_GE(onePassPixels(seen), kDrawnPixels)
            << "nothing drawn " << drawnAfter.count() << " ms after the window appeared; saw "
            << dumpImage("camera_start_first_draw", seen);
        EXPECT_LT(drawnAfter, kFirstDrawWithin + pace);

        std::this_thread::sleep_until(std::max(appeared + moment, Clock::now()));
        ASSERT_TRUE(pressKey(*window, "q"));
        const Clock::time_point pressed = Clock::now();
        ASSERT_TRUE(viewer.waitExit(kExitTimeout)) << "'q' did not end the viewer";
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
        releaseKey(*window, "q");
        std::cout << "'q' at " << moment.count() << " ms: start-up " << pace.count()
                  << " ms, drawn after " << drawnAfter.count() << " ms, quit in " << took.count()
                  << " ms\n";
        EXPECT_EQ(viewer.exitStatus(), 0);
        EXPECT_LT(took, kQuitWithin + pace);
    }
}

TEST_F(CameraStartE2E, ADeviceThatFailsAtOnceKeepsTheStartUpOutput) {
    ChildProcess viewer(kStdbuf, {"-o0", ANAGLYPH_BINARY}, captureEnv(kMissingDevice),
                        ChildProcess::Output::Merged);
    const auto window = waitForWindow(kTitle, kStartTimeout);
    ASSERT_TRUE(window) << viewer.stdoutText();
    const std::string start = std::string(kNoCamera) + kUsage;
    ASSERT_TRUE(waitFor(
        [&] { return viewer.stdoutText().find("no capture in nextframe") != std::string::npos; },
        kStartTimeout))
        << viewer.stdoutText().substr(0, 400);
    EXPECT_EQ(viewer.stdoutText().rfind(start, 0), 0u) << viewer.stdoutText().substr(0, 400);
    ASSERT_TRUE(sendKey(*window, "q"));
    ASSERT_TRUE(viewer.waitExit(kExitTimeout));
    EXPECT_EQ(viewer.exitStatus(), 0);
}

}  // namespace
