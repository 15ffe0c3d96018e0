// The viewer replays a recorded sequence of a viewer's glasses and its
// head-offset lines follow the two lenses from frame to frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/artifacts.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 10;
constexpr unsigned kSeed = 20240611u;
constexpr float kCalibrated = 0.5f;  // the default calibration of every box
// Only a guard against a viewer that never tracks: the wait ends at the last
// pair, and a starved machine has taken more than 30 s to get there.
constexpr auto kTrackingTimeout = 120s;

// What the lens search makes of one frame, as the two offset lines print it.
OffsetPair expectedOffsets(const GlassesFrame& frame) {
    const SearchedLenses found = searchLenses(frame.image);
    EXPECT_TRUE(found.cyanFound);
    EXPECT_TRUE(found.redFound);
    const lens::Square& cyan = found.cyan;
    const lens::Square& red = found.red;
    // The generated frames must really put each box on its own patch.
    const cv::Point cyanCentre(cyan.x + cyan.side / 2, cyan.y + cyan.side / 2);
    const cv::Point redCentre(red.x + red.side / 2, red.y + red.side / 2);
    EXPECT_TRUE(frame.cyan.contains(cyanCentre)) << cyanCentre;
    EXPECT_TRUE(frame.red.contains(redCentre)) << redCentre;
    dumpImageIfFailed(frame.image);
    return {found.redBox.x - kCalibrated, found.redBox.y - kCalibrated,
            found.cyanBox.x - kCalibrated, found.cyanBox.y - kCalibrated};
}

class TrackingE2E : public testing::Test {
  protected:
    void SetUp() override {
        m_folder = makeTempFolder("anaglyph-tracking-");
        ASSERT_FALSE(m_folder.empty());
        m_frames = makeGlassesSequence(kFrames, kSeed);
        ASSERT_TRUE(writeSequence(m_frames, m_folder, "frame%04d.png"));
    }
    void TearDown() override { removeFolder(m_folder); }

    std::string m_folder;
    std::vector<GlassesFrame> m_frames;
};

TEST_F(TrackingE2E, HeadOffsetsFollowTheLenses) {
    std::vector<OffsetPair> expected;
    for (const GlassesFrame& frame : m_frames) {
        expected.push_back(expectedOffsets(frame));
        ASSERT_FALSE(expected.size() > 1 && nearlyEqual(expected.back(), expected.end()[-2]))
            << "the patches must move the offsets on every frame";
    }
    ASSERT_FALSE(HasFailure());

    ChildProcess viewer(
        ANAGLYPH_BINARY, {},
        {{"ANAGLYPH_CAPTURE", m_folder + "/frame%04d.png"}, {"ANAGLYPH_RECORD", ""}});
    std::vector<OffsetPair> seen;
    const auto deadline = std::chrono::steady_clock::now() + kTrackingTimeout;
    while (std::chrono::steady_clock::now() < deadline && viewer.running()) {
        seen = distinctPairs(parseOffsetPairs(viewer.stdoutText()));
        if (!seen.empty() && nearlyEqual(seen.back(), expected.back())) break;
        std::this_thread::sleep_for(100ms);
    }
    viewer.terminate();
    seen = withoutUntrackedStart(distinctPairs(parseOffsetPairs(viewer.stdoutText())));

    ASSERT_EQ(seen.size(), expected.size()) << "stderr:\n" << viewer.stderrText();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(nearlyEqual(seen[i], expected[i]))
            << "frame " << i << ": printed " << toString(seen[i]) << ", expected "
            << toString(expected[i]);
    }
}

}  // namespace
