// When a live camera's silence is reported, and what the tracker keeps
// meanwhile: driven by a scripted live source and a clock of the test's own.
#include "realcamera/frames/frame_outage.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>

#include "realcamera/real_camera.h"
#include "tests/support/scripted_source.h"

namespace {

using namespace std::chrono_literals;
using Change = FrameOutage::Change;

// Well past the clock's zero, so that times before it, such as kT0 - 30ms, stay positive and no
// poll falls on the zero time the fixture uses as its first arrival.
const CaptureClock::time_point kT0 = CaptureClock::time_point{} + 100h;

struct Poll {
    int ms;         // the poll's time after kT0
    bool frame;     // it took a new frame
    Change change;  // what the rule says
};

struct OutageCase {
    const char* what;
    std::vector<Poll> polls;
};

class FrameOutageRule : public ::testing::TestWithParam<OutageCase> {};

TEST_P(FrameOutageRule, SaysPausedOnceAfterTwoSecondsAndResumedOnce) {
    // One object sees every poll of a case, since each answer depends on the polls before it. The
    // times in a case must therefore not go backwards.
    FrameOutage outage;
    for (const Poll& poll : GetParam().polls) {
        const CaptureClock::time_point now = kT0 + std::chrono::milliseconds(poll.ms);
        const Change change = poll.frame ? outage.frameArrived(now) : outage.nothingNew(now);
        EXPECT_EQ(change, poll.change) << GetParam().what << ", poll at " << poll.ms << " ms";
    }
}

const Change N = Change::None;

// The limit is inclusive: silence of 1999 ms says nothing, 2000 ms says Paused. It counts from the
// last frame, so in the second outage a frame at 2100 makes 4000 (1900 ms) too early and 4100 due.
// With no frame at all it counts from the first poll: 500 leads to 2500. Resumed comes only after
// a Paused, which is why the frame at 2050 gets None.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameOutageRule,
    ::testing::Values(
        OutageCase{
            "a slow camera: every other poll has nothing",
            {{0, true, N}, {100, false, N}, {200, true, N}, {300, false, N}, {400, true, N}}},
        OutageCase{"a gap just short of two seconds",
                   {{0, true, N}, {1000, false, N}, {1999, false, N}, {2050, true, N}}},
        OutageCase{"an outage, reported once, then frames again",
                   {{0, true, N},
                    {1900, false, N},
                    {2000, false, Change::Paused},
                    {2100, false, N},
                    {9000, false, N},
                    {9100, true, Change::Resumed},
                    {9200, true, N},
                    {9300, false, N}}},
        OutageCase{"a second outage is reported again",
                   {{0, true, N},
                    {2000, false, Change::Paused},
                    {2100, true, Change::Resumed},
                    {4000, false, N},
                    {4100, false, Change::Paused}}},
        OutageCase{"a camera that never delivers, counted from the first poll",
                   {{500, false, N}, {2499, false, N}, {2500, false, Change::Paused}}}));

// Noise with a saturated cyan and a red square, where the lenses would be.
cv::Mat lensesScene(cv::Size size, unsigned seed) {
    std::mt19937 rng(seed);
    cv::Mat m(size, CV_8UC3);
    // Noise bytes stay below 200, so the full 255 of the squares never occurs in the background.
    for (size_t b = 0; b < m.total() * 3; ++b) m.data[b] = static_cast<uchar>(rng() % 200);
    // Colours are in BGR order: full blue and green make cyan here, and red alone makes the next
    // square. That one is placed from the right edge, at x 90 in a 160-pixel frame and x 250 in a
    // 320-pixel one.
    cv::rectangle(m, cv::Rect(20, 20, 40, 40), cv::Scalar(255, 255, 0), cv::FILLED);
    cv::rectangle(m, cv::Rect(size.width - 70, 25, 40, 40), cv::Scalar(0, 0, 255), cv::FILLED);
    return m;
}

class TrackerOutage : public ::testing::Test {
  protected:
    TrackerOutage() {
        m_camera.m_out = &m_out;
        m_camera.m_err = &m_err;
        // The lambda reads m_now at each call, so a test moves the camera's time just by assigning
        // it, with no real waiting.
        m_camera.m_clock = [this] { return m_now; };
        m_script->arrival = CaptureClock::time_point{};
        // The source and the fixture share one script, so frames and arrival times added later
        // reach a source that is already installed.
        m_camera.setCapture(scriptedSource(m_script, ScriptedSource::Kind::Live));
    }
    // One poll at `ms` after kT0; a frame, or an empty Mat for nothing newer.
    bool pollAt(int ms, const cv::Mat& frame = cv::Mat()) {
        // The time is set and the script entry added before nextFrame, which reads both. An empty
        // Mat still takes an entry, so a silent poll is scripted as well.
        m_now = kT0 + std::chrono::milliseconds(ms);
        m_script->frames.push_back(frame);
        return m_camera.nextFrame();
    }

    std::shared_ptr<SourceScript> m_script = std::make_shared<SourceScript>();
    CaptureClock::time_point m_now = kT0;
    RealCamera m_camera;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(TrackerOutage, NothingNewerKeepsImagesUntouchedAndPrintsNothing) {
    const cv::Mat first = lensesScene({160, 120}, 1);
    // The frame arrived 30 ms before the poll that takes it, which is the age expected below.
    m_script->arrival = kT0 - 30ms;
    ASSERT_TRUE(pollAt(0, first));
    EXPECT_EQ(m_camera.m_frameAge, std::chrono::duration_cast<CaptureClock::duration>(30ms));
    EXPECT_EQ(m_camera.m_frameSequence, 1u);
    // Clones are needed because a plain Mat copy shares its pixels and would change along with the
    // camera's own image, hiding any overwrite.
    const cv::Mat frame = m_camera.m_frame.clone(), hls = m_camera.m_hls.clone();
    const uchar* data = m_camera.m_frame.data;
    // The last poll is at 1900 ms, still short of the two-second limit, so no outage line may
    // appear yet.
    for (int ms = 100; ms < 2000; ms += 100) EXPECT_FALSE(pollAt(ms)) << ms;
    EXPECT_EQ(m_camera.m_frame.data, data);
    EXPECT_EQ(cv::norm(m_camera.m_frame, frame, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(m_camera.m_hls, hls, cv::NORM_INF), 0.0);
    EXPECT_EQ(m_err.str(), "");
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(TrackerOutage, OutageLinesOnceEachAndTheSnapshotSurvives) {
    ASSERT_TRUE(pollAt(0, lensesScene({160, 120}, 2)));
    m_camera.killBackground();
    // Clears whatever taking the snapshot printed, so the check at the end sees only output from
    // the outage and the return.
    m_out.str("");
    // The limit is reached at 2000 ms. The thirty silent polls after it, 2100 to 5000, must not
    // repeat the line.
    for (int ms = 100; ms <= 5000; ms += 100) pollAt(ms);
    EXPECT_EQ(m_err.str(), "Camera delivered no frame; tracking paused\n");
    ASSERT_TRUE(pollAt(5100, lensesScene({160, 120}, 3)));
    ASSERT_TRUE(pollAt(5200, lensesScene({160, 120}, 4)));
    // Only 100 ms after the last frame: the silence is counted afresh from that frame, so no
    // second pause is reported.
    pollAt(5300);
    EXPECT_EQ(m_err.str(),
              "Camera delivered no frame; tracking paused\n"
              "Camera frames again; tracking resumed\n");
    EXPECT_FALSE(m_camera.m_background.empty()) << "the same camera, the same background";
    EXPECT_EQ(m_out.str(), "");
}

// A live source silent from the first poll: one whose open has not answered
// (it runs on the capture thread) could not be initialised; one that opened
// and sends nothing yet is silent. Either way its first frame starts the
// tracking; nothing had been tracked to resume.
struct SilentStart {
    bool opened;
    const char* outageLine;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that TrackerOutage already has.
class TrackerSilentStart : public TrackerOutage,
                           public ::testing::WithParamInterface<SilentStart> {};

TEST_P(TrackerSilentStart, IsSaidForWhatItIsAndItsFirstFrameStartsTheTracking) {
    m_script->cameraOpened = GetParam().opened;
    // Silence counts from the first poll at 0, so the line falls due at 2000 ms and the ten polls
    // after it must add nothing.
    for (int ms = 0; ms <= 3000; ms += 100) EXPECT_FALSE(pollAt(ms)) << ms;
    EXPECT_EQ(m_err.str(), GetParam().outageLine);
    ASSERT_TRUE(pollAt(3100, lensesScene({160, 120}, 7)));
    // These polls reach 900 ms of silence after the first frame, too little for a new outage line.
    for (int ms = 3200; ms <= 4000; ms += 100) pollAt(ms);
    // m_err is never cleared, so the expected text is the outage line followed by the start line.
    // The wording differs from the resumed line because no frame had come before.
    EXPECT_EQ(m_err.str(),
              std::string(GetParam().outageLine) + "Camera frames at last; tracking started\n");
    EXPECT_EQ(m_out.str(), "");
}

// The same silence gives a different line depending only on whether the camera opened.
INSTANTIATE_TEST_SUITE_P(
    Opens, TrackerSilentStart,
    ::testing::Values(SilentStart{false, "Could not initialize capturing...\n"},
                      SilentStart{true, "Camera delivered no frame; tracking paused\n"}));

TEST_F(TrackerOutage, CameraBackAtAnotherSizeDropsTheSnapshot) {
    ASSERT_TRUE(pollAt(0, lensesScene({160, 120}, 5)));
    m_camera.killBackground();
    m_out.str("");
    // Runs past the two-second limit, so the new size arrives after a reported outage, not in the
    // middle of steady frames.
    for (int ms = 100; ms <= 2500; ms += 100) pollAt(ms);
    ASSERT_TRUE(pollAt(2600, lensesScene({320, 240}, 6)));
    // The full text is compared, so the size change must be reported exactly once and nothing else
    // printed to this stream.
    EXPECT_EQ(m_out.str(), "background dropped: frame size changed\n");
    EXPECT_EQ(m_camera.m_frame.size(), cv::Size(320, 240));
    // The integral follows the new frame size, with its one extra column and row: 320 by 240 gives
    // 321 by 241.
    EXPECT_EQ(m_camera.m_integral.size(), cv::Size(321, 241));
}

}  // namespace
