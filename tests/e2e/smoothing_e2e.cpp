// The viewer replays a moving head that then keeps still, once as specified
// and once with ANAGLYPH_SMOOTH=1: smoothed, the head-offset lines change on
// far more frames, and once the lenses stop they come to the plain values.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"

namespace {

using namespace std::chrono_literals;

constexpr int kMovingFrames = 10;
constexpr int kStillFrames = 60;  // six seconds of polls on the last position
constexpr unsigned kSeed = 20261223u;
constexpr auto kRunTimeout = 40s;
// A thirtieth of a camera pixel at 320 x 240: the residual the filter may
// still carry a few seconds after the head stopped.
constexpr float kConverged = 1e-4f;
// Of the frames drawn while the smoothed offsets move, at least this share
// change: all or nearly all of them idle, 160 of 278 on fifteen busy cores;
// unsmoothed, only the polls' frames, 9 of 59 to 142.
constexpr double kMostFramesChange = 0.4;

struct Replay {
    std::vector<OffsetPair> pairs;  // every frame's pair, in order
    std::string stderrText;
};

float distance(const OffsetPair& a, const OffsetPair& b) {
    return std::max({std::fabs(a.redX - b.redX), std::fabs(a.redY - b.redY),
                     std::fabs(a.cyanX - b.cyanX), std::fabs(a.cyanY - b.cyanY)});
}

int changes(const std::vector<OffsetPair>& pairs) {
    int changed = 0;
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        changed += distance(pairs[i], pairs[i - 1]) > 0.0f;
    }
    return changed;
}

// The frames from the first change to the last, both counted: the frames
// drawn while the offsets moved.
int movingFrames(const std::vector<OffsetPair>& pairs) {
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        if (distance(pairs[i], pairs[i - 1]) == 0.0f) continue;
        if (first == 0) first = i;
        last = i;
    }
    return first == 0 ? 0 : static_cast<int>(last - first + 1);
}

class SmoothingE2E : public testing::Test {
  protected:
    void SetUp() override {
        m_folder = makeTempFolder("anaglyph-smoothing-");
        ASSERT_FALSE(m_folder.empty());
        std::vector<GlassesFrame> frames = makeGlassesSequence(kMovingFrames, kSeed);
        for (int i = 0; i < kStillFrames; ++i) frames.push_back(frames.back());
        ASSERT_TRUE(writeSequence(frames, m_folder, "frame%04d.png"));
        const SearchedLenses last = searchLenses(frames.back().image);
        ASSERT_TRUE(last.cyanFound && last.redFound);
        constexpr float kCalibrated = 0.5f;
        m_still = {last.redBox.x - kCalibrated, last.redBox.y - kCalibrated,
                   last.cyanBox.x - kCalibrated, last.cyanBox.y - kCalibrated};
    }
    void TearDown() override { removeFolder(m_folder); }

    // Runs the viewer on the sequence until its offsets sit within `near` of
    // the still head's, and a second longer, or until the timeout.
    Replay replay(const char* smooth, float near) {
        ChildProcess viewer(ANAGLYPH_BINARY, {},
                            {{"ANAGLYPH_CAPTURE", m_folder + "/frame%04d.png"},
                             {"ANAGLYPH_CAPTURE_LOOP", ""},
                             {"ANAGLYPH_RECORD", ""},
                             {"ANAGLYPH_SMOOTH", smooth}});
        const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
        while (std::chrono::steady_clock::now() < deadline && viewer.running()) {
            const std::vector<OffsetPair> pairs = parseOffsetPairs(viewer.stdoutText());
            if (!pairs.empty() &&
                (nearlyEqual(pairs.back(), m_still) || distance(pairs.back(), m_still) <= near)) {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(1s);
        viewer.terminate();
        return {withoutUntrackedStart(parseOffsetPairs(viewer.stdoutText())), viewer.stderrText()};
    }

    std::string m_folder;
    OffsetPair m_still{};
};

TEST_F(SmoothingE2E, SmoothedOffsetsMoveOnMoreFramesAndComeToThePlainOnes) {
    const Replay plain = replay("0", 0.0f);
    ASSERT_FALSE(plain.pairs.empty()) << plain.stderrText;
    EXPECT_TRUE(nearlyEqual(plain.pairs.back(), m_still)) << toString(plain.pairs.back());
    // Unsmoothed, a pair changes only at a poll that saw the head move.
    EXPECT_LE(changes(plain.pairs), kMovingFrames);

    const auto start = std::chrono::steady_clock::now();
    const Replay smoothed = replay("1", kConverged);
    std::cout << "smoothed run: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s, " << smoothed.pairs.size() << " frames, " << changes(smoothed.pairs)
              << " changes; plain " << plain.pairs.size() << " frames, " << changes(plain.pairs)
              << " changes\n";
    ASSERT_FALSE(smoothed.pairs.empty()) << smoothed.stderrText;
    // Smoothed, the offsets change on many frames while they move, not only
    // at polls. How many frames that is depends on how fast this machine
    // draws against the polls (at 7 frames a second, loaded, nearly every
    // frame polls), so the changes are counted against the frames drawn
    // while the offsets moved: unsmoothed they change on a poll's frame
    // only, a third of them or fewer when idle.
    const int smoothedChanges = changes(smoothed.pairs);
    const int moving = movingFrames(smoothed.pairs);
    std::cout << "smoothed: " << smoothedChanges << " changes in " << moving
              << " frames while moving; plain: " << changes(plain.pairs) << " in "
              << movingFrames(plain.pairs) << "\n";
    EXPECT_GT(smoothedChanges, 2 * changes(plain.pairs))
        << "smoothed " << smoothedChanges << " changes in " << smoothed.pairs.size() << " frames";
    EXPECT_GE(smoothedChanges, kMostFramesChange * moving)
        << "smoothed " << smoothedChanges << " changes in " << moving << " frames while moving";
    EXPECT_LE(distance(smoothed.pairs.back(), m_still), kConverged)
        << "last smoothed " << toString(smoothed.pairs.back()) << ", plain " << toString(m_still);
    // It comes there without swinging past: every lens coordinate stays on the
    // side it approached from, to within the printed precision.
    const OffsetPair& first = smoothed.pairs.front();
    const float startGap[] = {first.redX - m_still.redX, first.redY - m_still.redY,
                              first.cyanX - m_still.cyanX, first.cyanY - m_still.cyanY};
    for (const OffsetPair& pair : smoothed.pairs) {
        const float gap[] = {pair.redX - m_still.redX, pair.redY - m_still.redY,
                             pair.cyanX - m_still.cyanX, pair.cyanY - m_still.cyanY};
        for (int i = 0; i < 4; ++i) EXPECT_GE(gap[i] * startGap[i], -1e-6f) << toString(pair);
    }
}

}  // namespace
