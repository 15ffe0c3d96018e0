// How far the smoothed view trails a head that moves at a steady speed, on
// the test's own clock: the camera is the test, writing painted frames into a
// pipe as it goes (tests/support/fifo_camera.h), so it knows where the head
// was at every moment, and the viewer's offset lines are stamped as they
// arrive. The lead (--predict-ms) must move the view ahead, by no more than
// it says, and never past the head itself. Runs that a loaded machine held
// up (their frames' lags spread over seconds) are run again, not judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

#include "tests/support/fifo_camera.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/timed_lines.h"
#include "tests/support/tracking_sequence.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const cv::Size kFrame{320, 240};
constexpr auto kCameraPeriod = 33ms;  // about 30 fps
// The glasses: a cyan and a red square on grey, the red one to the right.
constexpr int kLensSide = 24;
constexpr int kStartX = 30;  // the cyan lens's left edge while the head is still
constexpr int kLensGap = 90;
constexpr int kLensY = 100;
// A twentieth of the frame width a second, for four seconds; the first 1.5 s
// are left out, while the filter's speed estimate builds up.
constexpr double kPixelsPerSecond = 16.0;
constexpr double kMoveSeconds = 4.0;
constexpr double kSettleSeconds = 1.5;
// Drawn frames in a row that show the still head the same, before it moves.
constexpr std::size_t kStillLines = 60;
constexpr auto kStartTimeout = 30s;
constexpr int kLead = 100;  // ms: far more than the default, to be seen against the timing
// Less than the lead gains at this speed: it carries the view to the newest
// camera frame, about 20 ms ahead of where the filter alone leaves it.
constexpr double kLeadGainMs = 10.0;
// What the test's own reading of the output may take off the lag.
constexpr double kReadingMs = 2.0;
// A run counts when the view kept up with the head: its frames' lags lie
// within this many camera periods of each other (10th to 90th percentile).
// Idle, they spread over two to three (the view's staircase between camera
// frames, the smoothing catching up); a viewer, camera or reader held up by
// a loaded machine spreads them over seconds.
constexpr double kCleanSpreadPeriods = 6.0;
// Runs of each lead, in turn, until two of each are clean; no more than this.
constexpr int kMostRounds = 6;
constexpr int kCleanRunsNeeded = 2;
const char* const kStdbuf = "/usr/bin/stdbuf";

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Where the cyan lens's left edge is at `at`, the head starting to move at
// `moveStart` (the epoch: not yet).
double headX(Clock::time_point at, Clock::time_point moveStart) {
    if (moveStart == Clock::time_point{} || at < moveStart) return kStartX;
    return kStartX + kPixelsPerSecond * std::min(seconds(at - moveStart), kMoveSeconds);
}

cv::Mat glassesAt(int x) {
    cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(60, 60, 60));
    cv::rectangle(frame, cv::Rect(x, kLensY, kLensSide, kLensSide), cv::Scalar(255, 255, 0),
                  cv::FILLED);
    cv::rectangle(frame, cv::Rect(x + kLensGap, kLensY, kLensSide, kLensSide),
                  cv::Scalar(0, 0, 255), cv::FILLED);
    return frame;
}

class HeadLead : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_display.ok()) << "Xvfb did not start";
        m_folder = makeTempFolder("anaglyph-lead-");
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override { removeFolder(m_folder); }

    // The lag of the view behind the moving head with this lead: how long ago
    // the head was where the view shows it, its mean over the frames and the
    // spread of the frames' lags, in ms.
    struct Run {
        double lagMs = 0.0, spreadMs = 0.0;
        int frames = 0;
        bool clean() const {
            return frames > 50 &&
                   spreadMs <= kCleanSpreadPeriods *
                                   std::chrono::duration<double, std::milli>(kCameraPeriod).count();
        }
    };
    Run lagMs(int predictMs) {
        FifoCamera camera(m_folder, kFrame);
        EXPECT_TRUE(camera.ok());
        std::atomic<Clock::rep> moveStart{0};
        const auto started = [&moveStart] {
            return Clock::time_point(Clock::duration(moveStart.load()));
        };
        camera.start(
            [&](Clock::time_point now) {
                return glassesAt(int(std::lround(headX(now, started()))));
            },
            kCameraPeriod);
        ChildProcess viewer(kStdbuf,
                            {"-oL", ANAGLYPH_BINARY, "--smooth", "--poll-ms", "0", "--predict-ms",
                             std::to_string(predictMs), "--model-type", "box"},
                            {{"ANAGLYPH_CAPTURE", camera.pipeline()},
                             {"ANAGLYPH_STATS", ""},
                             {"ANAGLYPH_SMOOTH", ""},
                             {"ANAGLYPH_POLL_MS", ""},
                             {"ANAGLYPH_PREDICT_MS", ""}});
        LineReader reader(viewer.stdoutPath());
        std::vector<TimedLine> lines;
        const auto deadline = Clock::now() + kStartTimeout;
        const auto settled = [](const std::vector<TimedOffset>& red) {
            return red.size() >= kStillLines &&
                   std::all_of(red.end() - kStillLines, red.end(),
                               [&red](const TimedOffset& o) { return o.x == red.back().x; });
        };
        while (!settled(redOffsets(lines)) && viewer.running() && Clock::now() < deadline) {
            reader.poll(lines);
            std::this_thread::sleep_for(1ms);
        }
        const std::vector<TimedOffset> still = redOffsets(lines);
        if (!settled(still)) {
            ADD_FAILURE() << "the view of the still head did not settle; stderr:\n"
                          << viewer.stderrText();
            return {};
        }
        // The still head's line: the red lens at kStartX + kLensGap.
        const float stillX = still.back().x;

        const Clock::time_point start = Clock::now();
        moveStart = start.time_since_epoch().count();
        const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(kMoveSeconds));
        while (Clock::now() < end && viewer.running()) {
            reader.poll(lines);
            std::this_thread::sleep_for(200us);
        }
        viewer.terminate();

        std::vector<double> lags;
        for (const TimedOffset& line : redOffsets(lines)) {
            const double t = seconds(line.at - start);
            if (t < kSettleSeconds || t > kMoveSeconds) continue;
            const double shownPixels = (line.x - stillX) * kFrame.width;
            const double headWasThere = shownPixels / kPixelsPerSecond;
            lags.push_back((t - headWasThere) * 1000.0);
        }
        Run run;
        run.frames = static_cast<int>(lags.size());
        if (!lags.empty()) {
            // The mean of the frames between the 10th and 90th percentiles:
            // a frame the machine held up now and then does not move it.
            std::sort(lags.begin(), lags.end());
            const size_t low = lags.size() / 10, high = lags.size() * 9 / 10;
            double sum = 0.0;
            for (size_t i = low; i <= high; ++i) sum += lags[i];
            run.lagMs = sum / static_cast<double>(high - low + 1);
            run.spreadMs = lags[high] - lags[low];
        }
        std::cout << "--predict-ms " << predictMs << ": the view trails the head by " << run.lagMs
                  << " ms, spread " << run.spreadMs << " ms (" << run.frames << " frames, "
                  << camera.framesWritten() << " camera frames)" << (run.clean() ? "" : ", held up")
                  << "\n";
        return run;
    }

    PrivateDisplay m_display;
    std::string m_folder;
};

TEST_F(HeadLead, TheLeadMovesTheViewAheadByNoMoreThanItSaysAndNeverPastTheHead) {
    // Each lead at least twice, in turn: a run's lag moves by a few ms with
    // how the camera's frames fall between the viewer's. Only clean runs
    // are compared: one the machine held up says nothing of the lead.
    std::vector<double> without, with;
    for (int round = 0; round < kMostRounds; ++round) {
        if (static_cast<int>(without.size()) >= kCleanRunsNeeded &&
            static_cast<int>(with.size()) >= kCleanRunsNeeded) {
            break;
        }
        for (const int lead : {0, kLead}) {
            const Run run = lagMs(lead);
            if (HasFatalFailure() || HasNonfatalFailure()) return;
            if (run.clean()) (lead == 0 ? without : with).push_back(run.lagMs);
        }
    }
    ASSERT_GE(without.size(), static_cast<size_t>(kCleanRunsNeeded))
        << "too few runs without a lead kept up with the head in " << kMostRounds << " rounds";
    ASSERT_GE(with.size(), static_cast<size_t>(kCleanRunsNeeded))
        << "too few runs with the lead kept up with the head in " << kMostRounds << " rounds";
    auto mean = [](const std::vector<double>& lags) {
        double sum = 0.0;
        for (const double lag : lags) sum += lag;
        return sum / lags.size();
    };
    const double lagWithout = mean(without), lagWith = mean(with);
    // The view is carried forward at most to the newest camera frame, which
    // shows the head as it was.
    EXPECT_GE(lagWithout, -kReadingMs);
    EXPECT_GE(lagWith, -kReadingMs) << "the view ran ahead of the head";
    // The lead moves it ahead: measurably (two runs of one lead differ by
    // less than a third of this), and not further than the lead.
    EXPECT_GT(lagWithout - lagWith, kLeadGainMs) << "the lead did not move the view";
    EXPECT_LE(lagWithout - lagWith, kLead + kReadingMs);
}

}  // namespace
