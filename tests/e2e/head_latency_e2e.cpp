// How soon the view follows a head that jumps: the real viewer on a paced
// pipeline whose glasses jump between two places, its offset lines
// timestamped as they arrive (line-buffered through stdbuf). Judged within
// one run against the viewer's own frame times: the spread of the delay from
// jump to changed line, and the latency the stats report. The second stats
// window is the one judged: the first holds the start-up's slow frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/timed_lines.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Stats = std::map<std::string, double>;

constexpr unsigned kSeed = 7u;
constexpr int kMovedFrame = 6;     // the sequence frame the head jumps to: about 40 pixels away
constexpr auto kRunTimeout = 60s;  // software GL on a busy machine
constexpr auto kExitTimeout = 20s;
constexpr auto kReadPause = 200us;  // how often the growing output is read
// The window judged: the stats line that closes it.
constexpr int kJudgedStats = 2;
// What the test's own reading of the output may add to a delay (it shares
// the cores with the viewer).
constexpr double kReadingMs = 5.0;
using viewer_text::kTitle;
const char* const kStdbuf = "/usr/bin/stdbuf";

struct Case {
    const char* name;
    const char* framerate;  // as GStreamer caps give it
    double fps;
    int framesPerPlace;  // camera frames between two jumps
    int pollMs;
};

Stats parseStats(const std::string& line) {
    Stats stats;
    std::istringstream words(line.substr(std::string("stats: ").size()));
    for (std::string word; words >> word;) {
        const auto eq = word.find('=');
        const std::string value = word.substr(eq + 1);
        stats[word.substr(0, eq)] = value == "-" ? -1.0 : std::stod(value);
    }
    return stats;
}

// The nearest-rank percentile of values (sorted here).
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(p / 100.0 * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Milliseconds by which each jump's first changed line came later than the
// earliest would have, at the jump period: the offset of the schedule drops
// out, what remains is how much the delay from jump to line varies.
std::vector<double> delaysBeyondSchedule(const std::vector<Clock::time_point>& changes,
                                         double periodMs) {
    std::vector<double> residuals;
    for (const Clock::time_point& at : changes) {
        const double ms = std::chrono::duration<double, std::milli>(at - changes.front()).count();
        residuals.push_back(ms - std::round(ms / periodMs) * periodMs);
    }
    const double earliest = *std::min_element(residuals.begin(), residuals.end());
    for (double& r : residuals) r -= earliest;
    return residuals;
}

class HeadLatency : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_display.ok()) << "Xvfb did not start";
        m_folder = makeTempFolder("anaglyph-jump-");
        ASSERT_FALSE(m_folder.empty());
        const std::vector<GlassesFrame> sequence = makeGlassesSequence(kMovedFrame + 1, kSeed);
        std::vector<GlassesFrame> frames(GetParam().framesPerPlace, sequence.front());
        frames.insert(frames.end(), GetParam().framesPerPlace, sequence.back());
        ASSERT_TRUE(writeSequence(frames, m_folder, "frame%04d.png"));
    }
    void TearDown() override { removeFolder(m_folder); }

    std::string pipeline() const {
        return "multifilesrc location=" + m_folder + "/frame%04d.png loop=true caps=image/png," +
               "framerate=" + GetParam().framerate +
               " ! pngdec ! videoconvert ! video/x-raw,format=BGR ! identity sync=true ! appsink "
               "max-buffers=1 drop=true";
    }

    PrivateDisplay m_display;
    std::string m_folder;
};

TEST_P(HeadLatency, JumpToChangedLine) {
    const Case& c = GetParam();
    const double periodMs = 1000.0 / c.fps;
    // The box, the lightest model: the frames stay short even on two cores,
    // so that a frame or two is small beside a camera period.
    ChildProcess viewer(kStdbuf,
                        {"-oL", ANAGLYPH_BINARY, "--poll-ms", std::to_string(c.pollMs), "--stats",
                         "--model-type", "box"},
                        {{"ANAGLYPH_CAPTURE", pipeline()},
                         {"ANAGLYPH_CAPTURE_LOOP", ""},
                         {"ANAGLYPH_RECORD", ""},
                         {"ANAGLYPH_SMOOTH", ""},
                         {"ANAGLYPH_POLL_MS", ""},
                         {"ANAGLYPH_PREDICT_MS", ""}});
    LineReader reader(viewer.stdoutPath());
    std::vector<TimedLine> lines;
    std::optional<Stats> stats;
    int statsLines = 0;
    std::size_t windowBegin = 0, windowEnd = 0;  // the judged window's lines
    const auto deadline = Clock::now() + kRunTimeout;
    while (!stats && viewer.running() && Clock::now() < deadline) {
        const std::size_t before = lines.size();
        reader.poll(lines);
        for (std::size_t i = before; i < lines.size(); ++i) {
            if (lines[i].text.rfind("stats: ", 0) != 0) continue;
            if (++statsLines == kJudgedStats) {
                stats = parseStats(lines[i].text);
                windowEnd = i;
            } else {
                windowBegin = i + 1;
            }
        }
        std::this_thread::sleep_for(kReadPause);
    }
    const auto window = waitForWindow(kTitle, kExitTimeout);
    ASSERT_TRUE(window) << "no window";
    EXPECT_TRUE(sendKey(*window, "q"));
    EXPECT_TRUE(viewer.waitExit(kExitTimeout));
    ASSERT_TRUE(stats) << viewer.stderrText();

    // The red lens's line, the first of each frame's pair: the first change
    // of it after each jump, in the judged window (whose first line is no jump).
    std::vector<Clock::time_point> changes;
    const std::vector<TimedOffset> red = redOffsets(
        std::vector<TimedLine>(lines.begin() + long(windowBegin), lines.begin() + long(windowEnd)));
    for (std::size_t i = 1; i < red.size(); ++i) {
        if (red[i].x != red[i - 1].x || red[i].y != red[i - 1].y) changes.push_back(red[i].at);
    }
    ASSERT_GE(changes.size(), 6u) << "too few jumps seen";
    const std::vector<double> late = delaysBeyondSchedule(changes, periodMs * c.framesPerPlace);
    const double spread = percentile(late, 95) - percentile(late, 5);
    // A new frame waits for the next drawn frame to start and is shown at
    // its end: up to two frames, taken at the window's 99th percentile so
    // that the bound grows with a busy machine's longer frames.
    const double frameMs = stats->at("frame_p99_ms");
    const double twoFrames = 2 * frameMs + kReadingMs;
    std::cout << c.name << ": " << changes.size() << " jumps, spread " << spread
              << " ms, frame_p50 " << stats->at("frame_p50_ms") << " ms, frame_p99 " << frameMs
              << " ms, latency_p50 " << stats->at("latency_p50_ms") << " ms, latency_max "
              << stats->at("latency_max_ms") << " ms\n";
    // Polled every pollMs, a jump also waits up to a poll interval.
    EXPECT_LE(spread, c.pollMs + twoFrames)
        << (c.pollMs == 0 ? "the line waited for more than a frame or two"
                          : "the line waited for more than a poll interval and two frames");
    // An analysed frame is at most a camera period old when polled (a newer
    // one replaces it), and is shown by the end of the frame after.
    ASSERT_GT(stats->at("latency_max_ms"), 0.0);
    EXPECT_LE(stats->at("latency_max_ms"), periodMs + twoFrames);
}

INSTANTIATE_TEST_SUITE_P(Rates, HeadLatency,
                         testing::Values(Case{"EveryFrameAt30", "30/1", 30.0, 10, 0},
                                         Case{"EveryFrameAt7_5", "15/2", 7.5, 4, 0},
                                         Case{"PolledAt30", "30/1", 30.0, 10, 100}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
