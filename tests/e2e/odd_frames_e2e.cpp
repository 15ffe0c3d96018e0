// Replays recordings with awkward frame sizes through the real viewer: tiny
// frames below the lens search's minimum width, odd sizes, full HD, and a
// recording whose size changes part way. The viewer must keep running and,
// in a sanitized build, must not produce a single sanitizer report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Long enough for a sanitized build to poll a full HD recording past its end.
constexpr auto kReplayTimeout = 120s;
constexpr auto kStartTimeout = 60s;
// A sanitized build checks for leaks on the way out, which takes a while.
constexpr auto kQuitTimeout = 60s;
constexpr const char* kWindowTitle = "OpenGL - Anaglyph";
// Frames recorded beyond the sequence's length: proof it looped at least once.
constexpr int kExtraPolls = 3;

struct OddFramesCase {
    const char* name;
    std::vector<cv::Size> sizes;  // one entry per frame of the recording
};

std::vector<cv::Size> repeated(cv::Size size, int count) {
    return std::vector<cv::Size>(count, size);
}

std::vector<cv::Size> changingSize() {
    std::vector<cv::Size> sizes = repeated({320, 240}, 3);
    for (cv::Size size : {cv::Size(640, 360), cv::Size(200, 150)}) {
        const std::vector<cv::Size> more = repeated(size, 3);
        sizes.insert(sizes.end(), more.begin(), more.end());
    }
    return sizes;
}

// A noisy background with a red and a cyan blob where a pair of glasses
// would be, moving a little from frame to frame.
cv::Mat glassesFrame(cv::Size size, int index, std::mt19937& random) {
    cv::Mat frame(size, CV_8UC3);
    std::uniform_int_distribution<int> noise(40, 200);
    cv::Mat bytes = frame.reshape(1);  // the same pixels, one channel at a time
    for (auto it = bytes.begin<uint8_t>(); it != bytes.end<uint8_t>(); ++it) {
        *it = static_cast<uint8_t>(noise(random));
    }
    std::uniform_int_distribution<int> jitter(-2, 2);
    const int radius = std::max(1, size.width / 16);
    const cv::Point shift(index * 2 + jitter(random), jitter(random));
    const cv::Point red(size.width * 3 / 8, size.height / 2);
    const cv::Point cyan(size.width * 5 / 8, size.height / 2);
    cv::circle(frame, red + shift, radius, cv::Scalar(30, 30, 220), cv::FILLED);
    cv::circle(frame, cyan + shift, radius, cv::Scalar(220, 220, 30), cv::FILLED);
    return frame;
}

std::string sanitizerReports(const std::string& stderrText) {
    std::string reports;
    for (const char* marker : {"Sanitizer", "runtime error:"}) {
        const size_t at = stderrText.find(marker);
        if (at != std::string::npos) reports += stderrText.substr(at > 200 ? at - 200 : 0, 2000);
    }
    return reports;
}

int countFiles(const fs::path& dir) {
    std::error_code error;
    int count = 0;
    for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        ++count;
    }
    return count;
}

class OddFramesReplay : public ::testing::TestWithParam<OddFramesCase> {
  protected:
    void SetUp() override {
        // A server of the test's own, so the one window on it is this viewer's.
        ASSERT_TRUE(m_display.ok()) << "Xvfb did not start";
        char pattern[] = "/tmp/anaglyph-odd-frames-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        fs::create_directory(m_dir / "recorded");
    }
    void TearDown() override {
        std::error_code ignored;
        if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
    }

    PrivateDisplay m_display;
    fs::path m_dir;
};

TEST_P(OddFramesReplay, ViewerKeepsRunningWithoutSanitizerReports) {
    const OddFramesCase& param = GetParam();
    std::mt19937 random(1);
    for (size_t i = 0; i < param.sizes.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%04zu.png", i);
        ASSERT_TRUE(cv::imwrite((m_dir / name).string(),
                                glassesFrame(param.sizes[i], static_cast<int>(i), random)));
    }

    const fs::path recorded = m_dir / "recorded";
    ChildProcess viewer(ANAGLYPH_BINARY, {},
                        {{"ANAGLYPH_CAPTURE", (m_dir / "frame%04d.png").string()},
                         {"ANAGLYPH_CAPTURE_LOOP", "1"},
                         {"ANAGLYPH_RECORD", recorded.string()}});
    // The window says the viewer is up; its standard output goes to a file and
    // is not flushed until its buffer fills, so it tells nothing this early.
    const std::optional<X11Window> window = waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_TRUE(window) << "no window; stderr: " << viewer.stderrText();

    // Every polled frame is recorded, so the count says how far the replay got.
    const int wanted = static_cast<int>(param.sizes.size()) + kExtraPolls;
    const auto deadline = std::chrono::steady_clock::now() + kReplayTimeout;
    while (viewer.running() && countFiles(recorded) < wanted &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    const bool stillRunning = viewer.running();
    const int polled = countFiles(recorded);

    // Quitting with 'q' ends the process normally, so a sanitized build also
    // runs its leak check on the way out. The viewer may be gone before
    // xdotool sends the key release, which then fails; whether it quit is
    // told by its exit alone.
    sendKey(*window, "q");
    const bool quit = viewer.waitExit(kQuitTimeout);
    if (!quit) viewer.terminate();

    const std::string errors = viewer.stderrText();
    EXPECT_TRUE(stillRunning) << "the viewer stopped; stderr:\n" << errors;
    EXPECT_GE(polled, wanted) << "the replay did not get past its last frame";
    EXPECT_TRUE(quit) << "the viewer did not quit on 'q'";
    if (quit) {
        EXPECT_EQ(viewer.exitStatus(), 0) << errors;
    }
    EXPECT_EQ(sanitizerReports(errors), "");
    EXPECT_EQ(errors.find("Could not initialize capturing"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("no capture in nextframe"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OddFramesReplay,
    ::testing::Values(OddFramesCase{"OnePixel", repeated({1, 1}, 4)},
                      OddFramesCase{"NarrowerThanTheSearch", repeated({80, 60}, 4)},
                      OddFramesCase{"OddWidthAndHeight", repeated({321, 241}, 4)},
                      OddFramesCase{"EvenWidthNotMultipleOfFour", repeated({322, 240}, 4)},
                      OddFramesCase{"FullHd", repeated({1920, 1080}, 3)},
                      OddFramesCase{"SizeChangesPartWay", changingSize()}),
    [](const ::testing::TestParamInfo<OddFramesCase>& info) { return info.param.name; });

}  // namespace
