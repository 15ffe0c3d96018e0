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
#include <vector>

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
constexpr std::size_t kDrawnFrames = 20;
// A loaded machine holds a viewer's first draw and its exit up by seconds
// now and then, the hanging camera or not, so the times are judged against
// those of a viewer that waits for no camera, started, drawn and quit the
// same way just before each: the medians of the ten starts may lie at most
// this far apart. A viewer that waited for the camera (the capture's 2 s)
// or for its thread at the quit lies farther; one that hangs never quits.
constexpr auto kFirstDrawWithin = 500ms;
constexpr auto kQuitWithin = 500ms;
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

using Clock = std::chrono::steady_clock;

// What a viewer did after its window appeared, seen from outside.
struct Watched {
    bool drawn = false;
    std::chrono::milliseconds drawnAfter{0}, quitIn{0};
    bool quit = false;
};

// Watches the viewer's window for its first drawn frame, then sends 'q'
// `moment` after the window appeared and waits for the exit. The frame was
// drawn after the last grab that did not see it began (a grab on a loaded
// machine takes long, and is not the viewer's time); the quit counts from
// when the X server has the key (the press on its own, before the release).
Watched watch(ChildProcess& viewer, const X11Window& window, std::chrono::milliseconds moment) {
    Watched seen;
    const Clock::time_point appeared = Clock::now();
    cv::Mat image;
    Clock::time_point notYet = appeared;
    for (;;) {
        const Clock::time_point grabStart = Clock::now();
        image = grabWindow(window);
        if (onePassPixels(image) >= kDrawnPixels) break;
        notYet = grabStart;
        if (Clock::now() - appeared >= kStartTimeout) break;
    }
    seen.drawn = onePassPixels(image) >= kDrawnPixels;
    seen.drawnAfter = std::chrono::duration_cast<std::chrono::milliseconds>(notYet - appeared);
    if (!seen.drawn) dumpImage("camera_start_first_draw", image);
    std::this_thread::sleep_until(std::max(appeared + moment, Clock::now()));
    if (!pressKey(window, "q")) return seen;
    const Clock::time_point pressed = Clock::now();
    seen.quit = viewer.waitExit(kExitTimeout);
    seen.quitIn = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    releaseKey(window, "q");
    return seen;
}

std::chrono::milliseconds median(std::vector<std::chrono::milliseconds> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? std::chrono::milliseconds(0) : values[values.size() / 2];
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

    // That it quits at once, against a viewer without the camera, is judged
    // over the ten starts of the next test; here that it quits at all.
    ASSERT_TRUE(pressKey(*window, "q"));
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(viewer.waitExit(kExitTimeout)) << "'q' did not end the viewer";
    const auto took = std::chrono::steady_clock::now() - pressed;
    releaseKey(*window, "q");
    std::cout << "'q' while the open hangs: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
    EXPECT_EQ(viewer.exitStatus(), 0);
    EXPECT_EQ(viewer.stdoutText().rfind(kUsage, 0), 0u) << "the output was not flushed whole";
    EXPECT_EQ(viewer.stderrText(), kNoCamera) << "one line, no 'no capture in nextframe'";
}

TEST_F(CameraStartE2E, ACameraThatNeverAnswersDrawsOnceTheWindowIsThereAndQuitsAtAnyMoment) {
    std::vector<std::chrono::milliseconds> drawn, quit, plainDrawn, plainQuit;
    for (const std::chrono::milliseconds moment : kQuitMoments) {
        SCOPED_TRACE("'q' " + std::to_string(moment.count()) + " ms after the window appeared");
        Watched plain;
        {
            ChildProcess viewer(ANAGLYPH_BINARY, {}, captureEnv("/nonexistent"));
            const auto window = waitForWindow(kTitle, kStartTimeout);
            ASSERT_TRUE(window) << viewer.stderrText();
            plain = watch(viewer, *window, moment);
            ASSERT_TRUE(plain.drawn && plain.quit) << "the viewer without a camera";
        }
        ChildProcess viewer(kStdbuf, {"-oL", ANAGLYPH_BINARY}, captureEnv(kSilentPipeline));
        const auto window = waitForWindow(kTitle, kStartTimeout);
        ASSERT_TRUE(window) << viewer.stderrText();
        const Watched seen = watch(viewer, *window, moment);
        EXPECT_TRUE(seen.drawn) << "nothing drawn";
        ASSERT_TRUE(seen.quit) << "'q' did not end the viewer";
        EXPECT_EQ(viewer.exitStatus(), 0);
        std::cout << "'q' at " << moment.count() << " ms: drawn after " << seen.drawnAfter.count()
                  << " ms, quit in " << seen.quitIn.count() << " ms; without a camera "
                  << plain.drawnAfter.count() << " and " << plain.quitIn.count() << " ms\n";
        drawn.push_back(seen.drawnAfter);
        quit.push_back(seen.quitIn);
        plainDrawn.push_back(plain.drawnAfter);
        plainQuit.push_back(plain.quitIn);
    }
    EXPECT_LT(median(drawn), median(plainDrawn) + kFirstDrawWithin)
        << "median first draw " << median(drawn).count() << " ms, without a camera "
        << median(plainDrawn).count() << " ms";
    EXPECT_LT(median(quit), median(plainQuit) + kQuitWithin)
        << "median quit " << median(quit).count() << " ms, without a camera "
        << median(plainQuit).count() << " ms";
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
