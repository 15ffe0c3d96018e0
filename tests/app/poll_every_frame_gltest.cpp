// The tracker polled at every drawn frame (--poll-ms 0): a replay reads one
// frame per drawn frame in order, a live camera with nothing newer costs no
// polling frame, samples are timed by the frame's arrival, and the latency
// of each newly tracked frame is counted once, at the swap that shows it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "realcamera/capture/capture_source.h"
#include "realcamera/frames/frame_source.h"
#include "tests/support/gl_window.h"
#include "tests/support/scripted_source.h"
#include "tests/support/tracking_sequence.h"

namespace {

using namespace std::chrono_literals;

constexpr unsigned kSeed = 42u;
constexpr int kFrames = 5;

class PollEveryFrame : public testing::Test {
  protected:
    void SetUp() override {
        drainGlErrors();
        m_app.m_out = &m_out;
        m_app.m_err = &m_err;
        m_app.m_realCamera.m_out = &m_out;
        m_app.m_realCamera.m_err = &m_err;
        m_app.m_elapsedMillis = [this] { return m_rawMillis; };
        m_app.m_options.pollMs = 0;
        m_app.setup_gl();
        m_frames = makeGlassesSequence(kFrames, kSeed);
    }
    void TearDown() override {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &m_app.m_texture);
        EXPECT_EQ(m_err.str(), "");
    }
    void frameAt(int millis) {
        m_rawMillis = millis;
        m_app.poll_tracker(m_app.now_millis());
    }

    App m_app;
    std::ostringstream m_out, m_err;
    int m_rawMillis = 0;
    std::vector<GlassesFrame> m_frames;
};

TEST_F(PollEveryFrame, AReplayReadsOneFramePerDrawnFrameInOrder) {
    std::vector<cv::Mat> images;
    for (const GlassesFrame& frame : m_frames) images.push_back(frame.image);
    m_app.m_realCamera.setCapture(listSource(images));
    // Two frames within one millisecond poll too: the rule is per frame, not per time.
    const int times[kFrames] = {1, 1, 2, 40, 41};
    // Each poll's boxes hold that frame's painted patches: the cyan patch
    // moves 7 px a frame, more than the box may reach past it, so a frame
    // skipped or repeated shows.
    for (int i = 0; i < kFrames; ++i) {
        frameAt(times[i]);
        const cv::Size size = m_frames[i].image.size();
        EXPECT_TRUE(boxHoldsPatch(m_app.m_cyan, m_frames[i].cyan, size))
            << "frame " << i << ": cyan at " << inPixels(m_app.m_cyan, size) << ", painted at "
            << m_frames[i].cyan;
        EXPECT_TRUE(boxHoldsPatch(m_app.m_red, m_frames[i].red, size))
            << "frame " << i << ": red at " << inPixels(m_app.m_red, size) << ", painted at "
            << m_frames[i].red;
    }
}

// The time a sample is given: the frame's arrival on the frame driver's
// clock, or, for a frame read in the poll itself, the drawn frame's time.
TEST_F(PollEveryFrame, SamplesAreTimedByTheFramesArrival) {
    struct Case {
        CaptureClock::duration age;
        bool readOnTake;
        double expected;
    };
    for (const Case& c :
         {Case{40ms, false, 960.0}, Case{2500us, false, 997.5}, Case{300us, false, 999.7},
          Case{0us, true, 1000.0}, Case{40ms, true, 1000.0}}) {
        m_app.m_realCamera.m_frameAge = c.age;
        m_app.m_realCamera.m_captured.readOnTake = c.readOnTake;
        EXPECT_DOUBLE_EQ(m_app.sample_millis(1000), c.expected);
    }
    // As the poll takes them: a replay's frame, and a live camera's.
    std::vector<cv::Mat> images{m_frames[0].image};
    m_app.m_realCamera.setCapture(listSource(images));
    frameAt(300);
    EXPECT_EQ(m_app.sample_millis(300), 300.0);
    // Recorded as it is replayed: writing the frame takes time, the frame is still due now.
    const std::string folder = makeTempFolder("anaglyph-sample-time-");
    ASSERT_FALSE(folder.empty());
    m_app.m_realCamera.setCapture(recordFrames(listSource(images), folder, m_err));
    frameAt(400);
    EXPECT_GT(m_app.m_realCamera.m_frameAge, 0us) << "the recording took its time";
    EXPECT_EQ(m_app.sample_millis(400), 400.0);
    removeFolder(folder);
    // As the poll takes it from a live camera.
    auto live = std::make_shared<SourceScript>();
    live->frames.push_back(m_frames[0].image);
    live->arrival = CaptureClock::now() - 30ms;
    m_app.m_realCamera.setCapture(scriptedSource(live, ScriptedSource::Kind::Live));
    frameAt(500);
    EXPECT_NEAR(m_app.sample_millis(500), 470.0, 5.0);
}

TEST_F(PollEveryFrame, NothingNewerIsNoPollingFrameAndEachShownFrameCountsOnce) {
    m_app.m_options.stats = true;
    auto live = std::make_shared<SourceScript>();  // nothing newer until a frame is pushed
    m_app.m_realCamera.setCapture(scriptedSource(live, ScriptedSource::Kind::Live));
    frameAt(10);
    EXPECT_FALSE(m_app.m_framePolled) << "nothing newer: no camera work was done";
    live->frames.push_back(m_frames[0].image);
    live->arrival = CaptureClock::now() - 20ms;
    frameAt(11);
    EXPECT_TRUE(m_app.m_framePolled);
    m_app.record_swap_stats();
    m_app.record_swap_stats();  // the next frame shows no newly tracked boxes
    frameAt(12);
    m_app.record_swap_stats();
    std::istringstream line(m_app.m_frameStats.report(1.0));
    int polls = 0;
    std::string latencyMedian;
    double latencyMax = -1.0;
    for (std::string word; line >> word;) {
        if (word.rfind("latency_p50_ms=", 0) == 0) latencyMedian = word.substr(15);
        if (word.rfind("latency_max_ms=", 0) == 0) latencyMax = std::stod(word.substr(15));
        if (word.rfind("polls=", 0) == 0) polls = std::stoi(word.substr(6));
    }
    EXPECT_EQ(polls, 1) << "only the poll that took a frame";
    // One sample: a later swap counted again would be a second, larger one.
    EXPECT_EQ(std::stod(latencyMedian), latencyMax);
    EXPECT_GE(latencyMax, 20.0) << "from the arrival, 20 ms before the take";
    EXPECT_LT(latencyMax, 1000.0);
}

}  // namespace
