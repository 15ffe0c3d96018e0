// The viewer replays a moving pair of glasses with a red top and a cyan
// poster in view: with --tracker glasses the head offsets follow the lenses;
// without it they are the classic tracker's, unchanged, which the
// distractors mislead.
#include <gtest/gtest.h>

#include <chrono>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <thread>

#include "realcamera/real_camera.h"
#include "tests/support/artifacts.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tools/scenes/glasses_scenes.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 12;
constexpr unsigned kSeed = 4;
constexpr float kCalibrated = 0.5f;  // the default calibration of every box
constexpr auto kTrackingTimeout = 30s;

std::vector<GlassesFrame> makeTake() {
    std::vector<GlassesFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const scenes::Scene scene = scenes::makeScene(scenes::Kind::RedTop, kSeed, f);
        GlassesFrame frame{scene.image.clone(), scene.cyan, scene.red};
        // A cyan poster high up on the side away from the head.
        const bool left = scene.cyan.x > 110;
        const cv::Rect poster(left ? 4 : 236, 2, 80, 44);
        cv::rectangle(frame.image, poster, cv::Scalar(225, 205, 35), cv::FILLED);
        EXPECT_TRUE((poster & scene.cyan).empty() && (poster & scene.red).empty());
        frames.push_back(frame);
    }
    return frames;
}

// What the tracker makes of the take, frame after frame, as the offset lines print it.
std::vector<OffsetPair> trackedOffsets(const std::vector<GlassesFrame>& frames, TrackerKind kind,
                                       int& framesOnLenses) {
    std::ostringstream quiet;
    RealCamera camera;
    camera.m_out = camera.m_err = &quiet;
    camera.setTracker(kind);
    float b[12] = {};
    std::vector<OffsetPair> offsets;
    framesOnLenses = 0;
    for (const GlassesFrame& frame : frames) {
        camera.processFrame(frame.image);
        camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                            b[11]);
        const int w = frame.image.cols, h = frame.image.rows;
        auto on = [&](const cv::Rect& lens, const float* box) {
            return scenes::onLens(lens, static_cast<int>(box[0] * w + 0.5f),
                                  static_cast<int>(box[1] * h + 0.5f),
                                  static_cast<int>(box[2] * w + 0.5f));
        };
        framesOnLenses += on(frame.cyan, b + 4) && on(frame.red, b + 8);
        offsets.push_back(
            {b[8] - kCalibrated, b[9] - kCalibrated, b[4] - kCalibrated, b[5] - kCalibrated});
    }
    return distinctPairs(offsets);
}

class GlassesTrackerE2E : public testing::Test {
  protected:
    void SetUp() override {
        m_folder = makeTempFolder("anaglyph-glasses-");
        ASSERT_FALSE(m_folder.empty());
        m_frames = makeTake();
        ASSERT_TRUE(writeSequence(m_frames, m_folder, "frame%04d.png"));
    }
    void TearDown() override { removeFolder(m_folder); }

    // The distinct offset pairs the viewer prints over the whole take.
    std::vector<OffsetPair> replay(const std::vector<std::string>& args, const OffsetPair& last) {
        ChildProcess viewer(ANAGLYPH_BINARY, args,
                            {{"ANAGLYPH_CAPTURE", m_folder + "/frame%04d.png"},
                             {"ANAGLYPH_RECORD", ""},
                             {"ANAGLYPH_TRACKER", ""}});
        const auto deadline = std::chrono::steady_clock::now() + kTrackingTimeout;
        while (std::chrono::steady_clock::now() < deadline && viewer.running()) {
            const std::vector<OffsetPair> seen =
                distinctPairs(parseOffsetPairs(viewer.stdoutText()));
            if (!seen.empty() && nearlyEqual(seen.back(), last)) break;
            std::this_thread::sleep_for(100ms);
        }
        viewer.terminate();
        m_stderr = viewer.stderrText();
        return withoutUntrackedStart(distinctPairs(parseOffsetPairs(viewer.stdoutText())));
    }

    void expectSame(const std::vector<OffsetPair>& seen, const std::vector<OffsetPair>& expected) {
        ASSERT_EQ(seen.size(), expected.size()) << "stderr:\n" << m_stderr;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(nearlyEqual(seen[i], expected[i]))
                << "pair " << i << ": printed " << toString(seen[i]) << ", expected "
                << toString(expected[i]);
        }
    }

    std::string m_folder, m_stderr;
    std::vector<GlassesFrame> m_frames;
};

TEST_F(GlassesTrackerE2E, OffsetsFollowTheLensesWithTheGlassesTracker) {
    int onLenses = 0;
    const std::vector<OffsetPair> expected =
        trackedOffsets(m_frames, TrackerKind::Glasses, onLenses);
    ASSERT_EQ(onLenses, kFrames) << "the glasses tracker must find the lenses in every frame";
    ASSERT_GT(expected.size(), static_cast<size_t>(kFrames / 2)) << "the head must move";
    for (const GlassesFrame& frame : m_frames) dumpImageIfFailed(frame.image);
    expectSame(replay({"--tracker", "glasses"}, expected.back()), expected);
}

TEST_F(GlassesTrackerE2E, WithoutTheOptionTheClassicOutputStands) {
    int onLenses = 0;
    const std::vector<OffsetPair> expected =
        trackedOffsets(m_frames, TrackerKind::Classic, onLenses);
    EXPECT_LT(onLenses, kFrames / 2) << "the red top and the poster must mislead it";
    // The classic boxes are the plain search's, frame by frame.
    const SearchedLenses first = searchLenses(m_frames.front().image);
    EXPECT_TRUE(nearlyEqual(expected.front(),
                            {first.redBox.x - kCalibrated, first.redBox.y - kCalibrated,
                             first.cyanBox.x - kCalibrated, first.cyanBox.y - kCalibrated}));
    expectSame(replay({}, expected.back()), expected);
}

}  // namespace
