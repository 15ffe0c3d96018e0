// Smooth head motion in the drawn frames: the passes use the eased boxes, so
// after the head moves the view and the offset lines change on every frame
// until they reach the new position, and calibrating zeroes them at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "realcamera/frames/frame_source.h"
#include "tests/app/render_fixture.h"
#include "tests/support/scripted_source.h"
#include "tests/support/tracking_sequence.h"

namespace {

constexpr int kRed = 2;
constexpr unsigned kSeed = 7u;
constexpr int kMovedFrame = 6;  // the sequence frame the head moves to: about 40 pixels right

// The last frame's two offset lines, as printed.
std::vector<std::string> lastPair(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("fps: ", 0) != 0) lines.push_back(line);
    }
    if (lines.size() < 2) return lines;
    return {lines.end()[-2], lines.end()[-1]};
}

std::string printed(float x, float y) {
    std::ostringstream out;
    out << x << ":" << y;
    return out.str();
}

class HeadSmoothing : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        const std::vector<GlassesFrame> frames = makeGlassesSequence(kMovedFrame + 1, kSeed);
        m_before = frames.front();
        m_after = frames.back();
        app.m_eyeFilter = 0;
    }
    // The head at the first place for the first `reads` polls.
    void startHead(int reads) { moveHead(m_before.image, reads, m_after.image); }
    // `before` for the first `reads` polls, then `after` for ever.
    void moveHead(const cv::Mat& before, int reads, const cv::Mat& after) {
        m_script->frames.assign(static_cast<size_t>(reads), before);
        m_script->thereafter = after;
        app.m_realCamera.setCapture(scriptedSource(m_script));
    }
    // Frames until one polls, that one included.
    cv::Mat framesUntilPoll() {
        const int before = m_script->calls;
        cv::Mat image;
        while (m_script->calls == before) image = frame();
        return image;
    }

    GlassesFrame m_before, m_after;
    std::shared_ptr<SourceScript> m_script = std::make_shared<SourceScript>();
};

TEST_F(HeadSmoothing, AfterTheHeadMovesEveryFrameMovesTheViewUntilItArrives) {
    app.set_smooth(true);
    startHead(10);
    while (m_script->calls < 10) frame();  // a second at the first place
    for (int i = 0; i < 4; ++i) frame();
    const cv::Mat still = frame();
    ASSERT_EQ(m_script->calls, 10) << "no poll since the last one at the first place";
    const int stillLeft = channelBounds(still, kRed).x;

    framesUntilPoll();  // the first poll that sees the head moved
    std::vector<int> lefts;
    std::vector<std::vector<std::string>> pairs;
    for (int i = 0; i < 12; ++i) {
        const cv::Mat image = frame();
        lefts.push_back(channelBounds(image, kRed).x);
        pairs.push_back(lastPair(out.str()));
        // The lines show the boxes the view uses.
        const smoothing::HeadBoxes used = app.head_boxes();
        EXPECT_EQ(pairs.back().front(),
                  printed(used.red.x - app.m_calibRed.x, used.red.y - app.m_calibRed.y));
        if (i > 0) {
            EXPECT_NE(pairs[i], pairs[i - 1]) << "frame " << i << " after the poll";
        }
    }
    for (int i = 0; i < 240; ++i) frame();  // four seconds at the new place
    const int movedLeft = channelBounds(frame(), kRed).x;

    // The head moved right in the image, so the eyes move and the picture
    // shifts; mid-way it lies strictly between the two rests, never past.
    ASSERT_GT(std::abs(movedLeft - stillLeft), 20);
    const int direction = movedLeft > stillLeft ? 1 : -1;
    for (std::size_t i = 0; i < lefts.size(); ++i) {
        EXPECT_GE((lefts[i] - stillLeft) * direction, 0) << "frame " << i;
        EXPECT_LE((lefts[i] - movedLeft) * direction, 0) << "frame " << i;
        if (i > 0) {
            EXPECT_GE((lefts[i] - lefts[i - 1]) * direction, 0) << "frame " << i;
        }
    }
    EXPECT_GT((lefts[2] - stillLeft) * direction, 0);
    EXPECT_LT((lefts[2] - movedLeft) * direction, 0);
    dumpImageIfFailed(still);
}

TEST_F(HeadSmoothing, CalibratingWhileMovingZeroesTheNextFrame) {
    app.set_smooth(true);
    startHead(3);
    for (int i = 0; i < 4; ++i) framesUntilPoll();
    frame();  // easing toward the filtered boxes, which still trail the head
    ASSERT_NE(lastPair(out.str()).front(), "0:0");
    app.keyboard('c', 0, 0);
    const int reads = m_script->calls;
    frame();
    ASSERT_EQ(m_script->calls, reads) << "that frame must not poll";
    EXPECT_EQ(lastPair(out.str()), (std::vector<std::string>{"0:0", "0:0"}));
}

TEST_F(HeadSmoothing, SwitchedOffTheViewUsesTheTrackedBoxesAtOnce) {
    app.set_smooth(true);
    startHead(3);
    for (int i = 0; i < 5; ++i) framesUntilPoll();
    frame();
    ASSERT_FALSE(app.head_boxes().red == app.m_red) << "the view still trails the head";
    app.menu(5);  // off, between polls
    frame();
    EXPECT_EQ(lastPair(out.str()),
              (std::vector<std::string>{
                  printed(app.m_red.x - app.m_calibRed.x, app.m_red.y - app.m_calibRed.y),
                  printed(app.m_cyan.x - app.m_calibCyan.x, app.m_cyan.y - app.m_calibCyan.y)}));
}

TEST_F(HeadSmoothing, ALensThePollDoesNotFindKeepsItsSmoothedBox) {
    // The red lens taken off after the first polls: the tracker keeps its old
    // box, and the smoother must not take that stale box for a still head.
    cv::Mat cyanOnly = m_after.image.clone();
    cv::rectangle(cyanOnly, m_after.red, cv::Scalar(128, 128, 128), cv::FILLED);
    app.set_smooth(true);
    moveHead(m_before.image, 3, cyanOnly);
    while (m_script->calls < 3) frame();
    EXPECT_TRUE(app.m_realCamera.m_cyanFound && app.m_realCamera.m_redFound);
    const TrackBox redBefore = app.m_headSmoother.filtered().red;
    const TrackBox cyanBefore = app.m_headSmoother.filtered().cyan;
    for (int i = 0; i < 3; ++i) framesUntilPoll();
    EXPECT_TRUE(app.m_realCamera.m_cyanFound);
    EXPECT_FALSE(app.m_realCamera.m_redFound);
    EXPECT_TRUE(app.m_headSmoother.filtered().red == redBefore);
    EXPECT_FALSE(app.m_headSmoother.filtered().cyan == cyanBefore);
}

// A live camera's frames, each polled some milliseconds after it arrived:
// the smoother's samples are timed by the arrival, so how late each poll
// came changes nothing of what the filter made of them.
TEST_F(HeadSmoothing, LiveSamplesAreTimedByTheFramesArrivalNotByThePoll) {
    constexpr int kCameraPeriodMs = 100;
    const CaptureClock::time_point captureBase = CaptureClock::now();
    app.m_realCamera.m_clock = [this, captureBase] {
        return captureBase + std::chrono::milliseconds(rawMillis);
    };
    app.m_options.pollMs = 0;
    app.m_options.predictMs = 0;
    const std::vector<GlassesFrame> moving = makeGlassesSequence(kMovedFrame + 1, kSeed);
    // The same frames and arrivals, polled 5 ms after each, or alternately 5
    // and 70 ms after: 100 ms apart as they arrived, 35 and 165 as polled.
    const auto filteredAfter = [&](const std::vector<int>& pollDelaysMs) {
        auto script = std::make_shared<SourceScript>();
        app.m_realCamera.setCapture(scriptedSource(script, ScriptedSource::Kind::Live));
        app.set_smooth(false);
        app.set_smooth(true);
        const int start = rawMillis + kCameraPeriodMs;
        for (std::size_t k = 0; k < moving.size(); ++k) {
            const int arrival = start + int(k) * kCameraPeriodMs;
            script->arrival = captureBase + std::chrono::milliseconds(arrival);
            script->frames.push_back(moving[k].image);
            rawMillis = arrival + pollDelaysMs[k % pollDelaysMs.size()];
            app.draw_frame(app.now_millis());
            EXPECT_TRUE(script->frames.empty()) << "frame " << k << " was not polled";
        }
        return app.m_headSmoother.filtered().red;
    };
    const TrackBox steady = filteredAfter({5});
    const TrackBox uneven = filteredAfter({5, 70});
    EXPECT_NEAR(uneven.x, steady.x, 1e-6f);
    EXPECT_NEAR(uneven.y, steady.y, 1e-6f);
    EXPECT_NEAR(uneven.w, steady.w, 1e-6f);
    // The fixture means something only if the filter is still on its way.
    EXPECT_GT(std::fabs(steady.x - app.m_red.x), 1e-3f) << "the filter already sat on the head";
}

}  // namespace
