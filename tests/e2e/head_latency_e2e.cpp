// How soon the view follows a head that jumps: the real viewer on a paced
// pipeline whose glasses jump between two places, its offset lines
// timestamped as they arrive (line-buffered through stdbuf). Judged as
// ratios within one run: the spread of the delay from jump to changed line
// against the viewer's own frame time, and the latency the stats report.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/private_display.h"
#include "tests/support/process.h"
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
constexpr double kMostFramePerCameraPeriod = 1.0 / 3;
using viewer_text::kTitle;
const char* const kStdbuf = "/usr/bin/stdbuf";

struct Case {
    const char* name;
    const char* framerate;  // as GStreamer caps give it
    double fps;
    int framesPerPlace;  // camera frames between two jumps
    int pollMs;
};

// One line of the viewer's output and when the test saw it.
struct TimedLine {
    Clock::time_point at;
    std::string text;
};

// Reads the child's standard output as it grows, stamping each complete line.
class LineReader {
  public:
    explicit LineReader(const std::string& path) : m_in(path, std::ios::binary) {}
    void poll(std::vector<TimedLine>& lines) {
        char buffer[65536];
        m_in.clear();
        while (m_in.read(buffer, sizeof buffer) || m_in.gcount() > 0) {
            const Clock::time_point now = Clock::now();
            m_partial.append(buffer, std::size_t(m_in.gcount()));
            for (std::size_t end; (end = m_partial.find('\n')) != std::string::npos;) {
                lines.push_back({now, m_partial.substr(0, end)});
                m_partial.erase(0, end + 1);
            }
            m_in.clear();
        }
    }

  private:
    std::ifstream m_in;
    std::string m_partial;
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
    ChildProcess viewer(kStdbuf,
                        {"-oL", ANAGLYPH_BINARY, "--poll-ms", std::to_string(c.pollMs), "--stats"},
                        {{"ANAGLYPH_CAPTURE", pipeline()},
                         {"ANAGLYPH_CAPTURE_LOOP", ""},
                         {"ANAGLYPH_RECORD", ""},
                         {"ANAGLYPH_SMOOTH", ""},
                         {"ANAGLYPH_POLL_MS", ""},
                         {"ANAGLYPH_PREDICT_MS", ""}});
    // The first stats window: the run judged.
    LineReader reader(viewer.stdoutPath());
    std::vector<TimedLine> lines;
    std::optional<Stats> stats;
    const auto deadline = Clock::now() + kRunTimeout;
    while (!stats && viewer.running() && Clock::now() < deadline) {
        reader.poll(lines);
        for (const TimedLine& line : lines) {
            if (line.text.rfind("stats: ", 0) == 0) stats = parseStats(line.text);
        }
        std::this_thread::sleep_for(kReadPause);
    }
    const auto window = waitForWindow(kTitle, kExitTimeout);
    ASSERT_TRUE(window) << "no window";
    EXPECT_TRUE(sendKey(*window, "q"));
    EXPECT_TRUE(viewer.waitExit(kExitTimeout));
    ASSERT_TRUE(stats) << viewer.stderrText();

    // The red lens's line, the first of each frame's pair: the first change
    // of it after each jump. The first found boxes are no jump.
    std::vector<Clock::time_point> changes;
    std::string previous;
    int offsetLines = 0;
    int founds = 0;
    for (const TimedLine& line : lines) {
        if (line.text.find(':') == std::string::npos || line.text.rfind("fps", 0) == 0 ||
            line.text.rfind("stats", 0) == 0) {
            continue;
        }
        if (offsetLines++ % 2 != 0) continue;
        if (line.text != previous && !previous.empty() && ++founds > 1) {
            changes.push_back(line.at);
        }
        previous = line.text;
    }
    ASSERT_GE(changes.size(), 6u) << "too few jumps seen";
    const std::vector<double> late = delaysBeyondSchedule(changes, periodMs * c.framesPerPlace);
    const double spread = percentile(late, 95) - percentile(late, 5);
    const double frameMs = stats->at("frame_p50_ms");
    const double bound = 2 * frameMs + 5.0;
    std::cout << c.name << ": " << changes.size() << " jumps, spread " << spread
              << " ms, frame_p50 " << frameMs << " ms, latency_p50 " << stats->at("latency_p50_ms")
              << " ms, latency_max " << stats->at("latency_max_ms") << " ms\n";
    // The bounds compare the delay with the viewer's median frame time; they
    // say something only while the viewer draws three frames or more per
    // camera frame (at 30 fps, frames under 11 ms). On a machine busy with
    // other work the frames are longer and vary too much for a median.
    if (frameMs > kMostFramePerCameraPeriod * periodMs) {
        GTEST_SKIP() << "frames of " << frameMs << " ms: too slow here to judge";
    }
    if (c.pollMs == 0) {
        EXPECT_LE(spread, bound) << "the line waited for more than a frame or two";
        ASSERT_GT(stats->at("latency_max_ms"), 0.0);
        EXPECT_LE(stats->at("latency_max_ms"), periodMs + 2 * frameMs);
    } else {
        // Polled every 100 ms, a jump waits up to a poll interval: the old spread.
        EXPECT_GT(spread, bound);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, HeadLatency,
                         testing::Values(Case{"EveryFrameAt30", "30/1", 30.0, 10, 0},
                                         Case{"EveryFrameAt7_5", "15/2", 7.5, 4, 0},
                                         Case{"PolledAt30", "30/1", 30.0, 10, 100}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
