// The capture thread of a live source, driven by a fake camera under the
// test's control: the viewer never waits, gets only the newest frame, a
// failed camera is opened again at the set pace, and the source goes away
// promptly even while the camera hangs in a grab.
#include "realcamera/capture/live_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "tests/realcamera/capture/fake_camera.h"

namespace {

using namespace std::chrono_literals;

// Short enough to keep the tests quick; the rules do not depend on the length.
constexpr LiveTiming kQuick{5ms, 20ms};

class LiveSourceTest : public ::testing::Test {
  protected:
    // A capture thread left behind in a grab ends now rather than at the guard.
    void TearDown() override { m_camera->unblock(); }
    std::unique_ptr<LiveSource> start(LiveTiming timing = kQuick) {
        return std::make_unique<LiveSource>(std::make_unique<FakeGrabber>(m_camera), timing);
    }
    // Until the capture thread waits in grab number n, all grabs before it done.
    bool waitForGrab(int n) {
        return m_camera->waitUntil([this, n] { return m_camera->grabsBegun >= n; });
    }

    std::shared_ptr<FakeCamera> m_camera = std::make_shared<FakeCamera>();
    CapturedFrame m_frame;
};

TEST_F(LiveSourceTest, TakeDoesNotWaitForAGrabAndSaysNothingNewer) {
    auto source = start();
    ASSERT_TRUE(waitForGrab(1));  // the thread now sits in a grab that will not return
    EXPECT_EQ(source->take(m_frame), FrameStatus::NoNewer);
    EXPECT_EQ(source->take(m_frame), FrameStatus::NoNewer);
    cv::Mat plain;
    EXPECT_FALSE(source->read(plain));
    EXPECT_TRUE(m_frame.image.empty());
}

TEST_F(LiveSourceTest, OnlyTheNewestFrameIsHandedOverOnce) {
    auto source = start();
    const CaptureClock::time_point before = CaptureClock::now();
    for (int i = 1; i <= 3; ++i) m_camera->push(numberedFrame(i));
    ASSERT_TRUE(waitForGrab(4));
    ASSERT_EQ(source->take(m_frame), FrameStatus::New);
    EXPECT_EQ(frameNumber(m_frame.image), 3) << "frames 1 and 2 were replaced unseen";
    EXPECT_EQ(m_frame.sequence, 3u);
    EXPECT_GE(m_frame.arrival, before);
    EXPECT_LE(m_frame.arrival, CaptureClock::now());
    EXPECT_EQ(source->take(m_frame), FrameStatus::NoNewer);
    EXPECT_EQ(frameNumber(m_frame.image), 3) << "nothing newer leaves the frame as it was";

    m_camera->push(numberedFrame(4));
    ASSERT_TRUE(waitForGrab(5));
    cv::Mat plain;
    ASSERT_TRUE(source->read(plain));
    EXPECT_EQ(frameNumber(plain), 4);
    EXPECT_FALSE(source->read(plain));
}

TEST_F(LiveSourceTest, FailedCameraIsOpenedAgainAtThePaceSetAndFramesFollow) {
    auto source = start();
    EXPECT_EQ(source->waitForFirstOpen(FakeCamera::kGuard), FirstOpen::Opened);
    m_camera->change([](FakeCamera& camera) { camera.opensToFail = 2; });
    m_camera->push(numberedFrame(1));
    ASSERT_TRUE(waitForGrab(2));
    ASSERT_EQ(source->take(m_frame), FrameStatus::New);

    const CaptureClock::time_point unplugged = CaptureClock::now();  // before the first reopen
    m_camera->push(std::nullopt);
    ASSERT_TRUE(m_camera->waitUntil([this] { return m_camera->opens.size() >= 4; }));
    {
        std::lock_guard<std::mutex> lock(m_camera->mutex);
        EXPECT_EQ(m_camera->closes, 1);
        // The camera had run, so the first attempt comes at once; the two
        // that follow a failed open wait the interval each. The source's
        // attempts come before the fake sees them, so the bounds count from
        // the unplugging, which came before them all.
        ASSERT_EQ(m_camera->openCalls.size(), 4u);
        for (std::size_t i = 2; i < m_camera->openCalls.size(); ++i) {
            EXPECT_GE(m_camera->openCalls[i] - unplugged,
                      static_cast<int>(i - 1) * kQuick.reopenInterval)
                << "open " << i;
        }
    }
    EXPECT_EQ(source->take(m_frame), FrameStatus::NoNewer);

    m_camera->push(numberedFrame(2));  // plugged in again: the third reopen worked
    ASSERT_TRUE(waitForGrab(4));
    ASSERT_EQ(source->take(m_frame), FrameStatus::New);
    EXPECT_EQ(frameNumber(m_frame.image), 2);
    EXPECT_EQ(m_frame.sequence, 2u) << "frames are counted across the reopen";
}

TEST_F(LiveSourceTest, AnEmptyFrameCountsAsAFailure) {
    auto source = start();
    m_camera->push(cv::Mat());
    ASSERT_TRUE(m_camera->waitUntil([this] { return m_camera->opens.size() >= 1; }));
    EXPECT_EQ(source->take(m_frame), FrameStatus::NoNewer);
}

TEST_F(LiveSourceTest, GoesAwayPromptlyWhileTheCameraHangsInAGrab) {
    auto source = start();
    ASSERT_TRUE(waitForGrab(1));
    const auto begin = CaptureClock::now();
    source.reset();  // the grab would block for FakeCamera::kGuard
    const auto took = CaptureClock::now() - begin;
    EXPECT_GE(took, kQuick.stopWait);
    EXPECT_LT(took, FakeCamera::kGuard / 2) << "the destructor waited for the grab";

    // The thread left behind ends cleanly once its grab returns: it reaches
    // only what it shares, which the source no longer owns.
    m_camera->push(numberedFrame(9));
    EXPECT_TRUE(m_camera->waitUntil([this] { return m_camera->destroyed; }));
}

TEST_F(LiveSourceTest, StopsAtOnceDuringAnOutage) {
    auto source = start({1h, 10s});  // the next open would be an hour away
    ASSERT_EQ(source->waitForFirstOpen(FakeCamera::kGuard), FirstOpen::Opened);
    m_camera->change([](FakeCamera& camera) { camera.opensToFail = 1000; });
    m_camera->push(std::nullopt);
    ASSERT_TRUE(m_camera->waitUntil([this] { return m_camera->closes >= 1; }));
    const auto begin = CaptureClock::now();
    source.reset();
    EXPECT_LT(CaptureClock::now() - begin, 5s);
    std::lock_guard<std::mutex> lock(m_camera->mutex);
    EXPECT_TRUE(m_camera->destroyed) << "the thread ended and was joined";
}

// The open is the capture thread's: one that never answers holds up neither
// the source's making, nor a take, nor its going away.
TEST_F(LiveSourceTest, AnOpenThatHangsHoldsUpNothing) {
    m_camera->openHangs = true;
    const auto begin = CaptureClock::now();
    auto source = start();
    EXPECT_EQ(source->waitForFirstOpen(20ms), FirstOpen::Pending);
    EXPECT_EQ(source->take(m_frame), FrameStatus::NoNewer);
    EXPECT_FALSE(source->cameraOpened()) << "an open that has not answered opened nothing";
    source.reset();
    EXPECT_LT(CaptureClock::now() - begin, FakeCamera::kGuard / 2);
    m_camera->change([](FakeCamera& camera) { camera.openHangs = false; });
    EXPECT_TRUE(m_camera->waitUntil([this] { return m_camera->destroyed; }))
        << "the thread left in the open ends once it returns";
}

TEST_F(LiveSourceTest, AnOpenThatHangsIsNotWaitedForAtTheEnd) {
    m_camera->openHangs = true;
    LiveTiming patient = kQuick;
    patient.stopWait = FakeCamera::kGuard / 2;
    auto source = start(patient);
    ASSERT_EQ(source->waitForFirstOpen(20ms), FirstOpen::Pending);
    const auto begin = CaptureClock::now();
    source.reset();
    EXPECT_LT(CaptureClock::now() - begin, 200ms) << "the source waited for an open that hangs";
}

TEST_F(LiveSourceTest, AnOpenThatAnswersLateBringsTheFrames) {
    m_camera->openHangs = true;
    auto source = start();
    ASSERT_EQ(source->waitForFirstOpen(20ms), FirstOpen::Pending);
    m_camera->push(numberedFrame(5));
    m_camera->change([](FakeCamera& camera) { camera.openHangs = false; });
    EXPECT_EQ(source->waitForFirstOpen(FakeCamera::kGuard), FirstOpen::Opened);
    EXPECT_TRUE(source->cameraOpened());
    ASSERT_TRUE(waitForGrab(2));
    ASSERT_EQ(source->take(m_frame), FrameStatus::New);
    EXPECT_EQ(frameNumber(m_frame.image), 5);
}

TEST_F(LiveSourceTest, AFirstOpenThatFailsIsSaidAndTriedAgainAtThePace) {
    m_camera->opensToFail = 1;
    // The second open waits until the test has looked, however late the
    // test's thread runs after the first (a loaded machine, a sanitizer).
    m_camera->opensAllowed = 1;
    const CaptureClock::time_point started = CaptureClock::now();  // before the first attempt
    auto source = start();
    EXPECT_EQ(source->waitForFirstOpen(FakeCamera::kGuard), FirstOpen::Failed);
    EXPECT_FALSE(source->cameraOpened());
    ASSERT_TRUE(m_camera->waitUntil([this] { return m_camera->openCalls.size() >= 2; }));
    EXPECT_FALSE(source->cameraOpened()) << "only an open that succeeds counts";
    m_camera->change([](FakeCamera& camera) { camera.opensAllowed = -1; });
    m_camera->push(numberedFrame(6));
    ASSERT_TRUE(waitForGrab(1));
    EXPECT_TRUE(source->cameraOpened()) << "the open that succeeded later counts";
    std::lock_guard<std::mutex> lock(m_camera->mutex);
    ASSERT_EQ(m_camera->opens.size(), 2u);
    // The pace: the second attempt comes the interval after the first, which
    // came after the start (the fake sees a call only some time after the
    // source's own attempt, so its first call is no bound).
    EXPECT_GE(m_camera->openCalls[1] - started, kQuick.reopenInterval);
}

// A source with frames at once (a file, sync=false) is grabbed about once per
// take; a camera's queue of a few waiting frames still drains to the newest.
TEST_F(LiveSourceTest, ASourceWithoutPaceIsGrabbedOncePerTake) {
    m_camera->endless = numberedFrame(7);
    auto source = start();
    ASSERT_TRUE(waitForGrab(1));
    std::this_thread::sleep_for(50ms);  // unpaced, this is thousands of grabs
    const int idle = [this] {
        std::lock_guard<std::mutex> lock(m_camera->mutex);
        return m_camera->grabsBegun;
    }();
    // Unpaced, this would be thousands. The rule allows 8 quick grabs; a grab
    // that a loaded machine (or a sanitizer) holds up past the quick-grab
    // limit starts the count again, so a few more are no fault.
    constexpr int kIdleGrabsAtMost = 50;
    EXPECT_LE(idle, kIdleGrabsAtMost) << "grabbed with nobody taking";
    constexpr int kTakes = 20;
    for (int i = 0; i < kTakes; ++i) {
        const auto until = CaptureClock::now() + FakeCamera::kGuard;
        while (source->take(m_frame) != FrameStatus::New && CaptureClock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(frameNumber(m_frame.image), 7);
    }
    std::this_thread::sleep_for(20ms);
    std::lock_guard<std::mutex> lock(m_camera->mutex);
    // About one grab per take; again a held-up grab may let a few more through.
    EXPECT_LE(m_camera->grabsBegun, idle + 3 * kTakes);
}

// Only quick grabs in a row mark a source without pace: a camera whose
// queue drained quickly at start and again after a reopen, eight quick grabs
// in all but never eight in a row, is not held back.
TEST_F(LiveSourceTest, QuickGrabsCountOnlyInARow) {
    constexpr int kQuickRun = 5;  // fewer than the rule's eight, two runs more than it
    // Longer than a grab that found its frame waiting may take.
    constexpr auto kPacedWait = 15ms;
    struct Case {
        const char* name;
        bool reopenBetween;  // else a paced grab comes between the two runs
    };
    for (const Case& c : {Case{"a paced grab between", false}, Case{"a reopen between", true}}) {
        SCOPED_TRACE(c.name);
        m_camera = std::make_shared<FakeCamera>();
        m_frame = CapturedFrame{};
        for (int i = 1; i <= kQuickRun; ++i) m_camera->push(numberedFrame(i));
        int grabs = kQuickRun;
        if (c.reopenBetween) {
            m_camera->push(std::nullopt);
            ++grabs;
        }
        auto source = start();
        ASSERT_TRUE(waitForGrab(grabs + 1));
        if (!c.reopenBetween) {
            // The next grab waits for the camera, as a webcam's does.
            std::this_thread::sleep_for(kPacedWait);
            m_camera->push(numberedFrame(50));
            ++grabs;
        }
        for (int i = 1; i <= kQuickRun; ++i) m_camera->push(numberedFrame(100 + i));
        grabs += kQuickRun;
        // Nobody takes a frame: a source held back would wait in the grab
        // after its eighth quick one.
        EXPECT_TRUE(waitForGrab(grabs + 1)) << "held back after quick grabs that were no run";
        ASSERT_EQ(source->take(m_frame), FrameStatus::New);
        EXPECT_EQ(frameNumber(m_frame.image), 100 + kQuickRun);
        m_camera->unblock();
    }
}

TEST_F(LiveSourceTest, WaitingFramesOfACameraStillDrainToTheNewest) {
    auto source = start();
    for (int i = 1; i <= 6; ++i) m_camera->push(numberedFrame(i));  // a queue after a stall
    ASSERT_TRUE(waitForGrab(7));
    ASSERT_EQ(source->take(m_frame), FrameStatus::New);
    EXPECT_EQ(frameNumber(m_frame.image), 6);
}

// read() hands out pixels the caller keeps: the capture thread grabs into the
// buffers that go back to it, never into one the caller holds.
TEST_F(LiveSourceTest, AReadFrameStaysWholeAcrossLaterFrames) {
    auto source = start();
    cv::Mat held;
    m_camera->push(numberedFrame(1));
    ASSERT_TRUE(waitForGrab(2));
    ASSERT_TRUE(source->read(held));
    // Frames handed over this quickly look unpaced: the next grab waits for
    // the read, so the reads wait for the frames instead.
    auto readNext = [&source](cv::Mat& frame) {
        const auto until = CaptureClock::now() + FakeCamera::kGuard;
        while (!source->read(frame) && CaptureClock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        return !frame.empty();
    };
    for (int i = 2; i <= 12; ++i) {
        m_camera->push(numberedFrame(i));
        cv::Mat later;
        ASSERT_TRUE(readNext(later));
        EXPECT_EQ(frameNumber(later), i);
    }
    EXPECT_EQ(cv::norm(held, numberedFrame(1), cv::NORM_INF), 0.0) << "the held frame changed";
}

// What a tap saw, shared with the capture thread.
struct TapLog {
    std::mutex mutex;
    std::vector<std::pair<int, FrameStamp>> seen;  // frame number, stamp
    bool tapGone = false;
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size();
    }
};
struct TapOwned {
    std::shared_ptr<TapLog> log;
    ~TapOwned() {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->tapGone = true;
    }
};
FrameTap loggingTap(std::shared_ptr<TapLog> log) {
    auto owned = std::make_shared<TapOwned>();
    owned->log = std::move(log);
    return [owned](const cv::Mat& frame, const FrameStamp& stamp) {
        std::lock_guard<std::mutex> lock(owned->log->mutex);
        owned->log->seen.emplace_back(frameNumber(frame), stamp);
    };
}

// A tap sees every frame on the capture thread before the viewer can take
// it, numbered and timed as the viewer then gets it; cleared, it is never
// called again, and the source clears it as it goes.
TEST_F(LiveSourceTest, ATapSeesEachFrameFirstAndAClearedOneNeverAgain) {
    auto log = std::make_shared<TapLog>();
    auto source = start();
    ASSERT_TRUE(source->setFrameTap(loggingTap(log)));
    for (int i = 1; i <= 3; ++i) m_camera->push(numberedFrame(i));
    ASSERT_TRUE(waitForGrab(4));
    ASSERT_EQ(source->take(m_frame), FrameStatus::New);
    EXPECT_EQ(m_frame.sequence, 3u);
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        ASSERT_EQ(log->seen.size(), 3u) << "frames 1 and 2, replaced unseen, were tapped too";
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(log->seen[i - 1].first, i);
            EXPECT_EQ(log->seen[i - 1].second.sequence, static_cast<std::uint64_t>(i));
            EXPECT_FALSE(log->seen[i - 1].second.readOnTake);
        }
        EXPECT_EQ(log->seen.back().second.arrival, m_frame.arrival);
    }

    ASSERT_TRUE(source->setFrameTap(nullptr));
    EXPECT_TRUE(log->tapGone);
    m_camera->push(numberedFrame(4));
    ASSERT_TRUE(waitForGrab(5));
    ASSERT_EQ(source->take(m_frame), FrameStatus::New);
    EXPECT_EQ(log->count(), 3u) << "a cleared tap was called";

    auto second = std::make_shared<TapLog>();
    ASSERT_TRUE(source->setFrameTap(loggingTap(second)));
    source.reset();
    std::lock_guard<std::mutex> lock(second->mutex);
    EXPECT_TRUE(second->tapGone) << "the source kept its tap past its end";
}

}  // namespace
