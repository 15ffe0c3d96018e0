// The inference worker, driven by a fake computation under the test's
// control: results come back stamped with their own frame, the newest frame
// not started wins, a replay gets every frame's own result, and the worker
// goes away while an inference hangs, leaving the thread to end on its own,
// and a live source's tap hands frames over as they arrive.
// Judged by events (what the fake has begun and finished), never by times.
#include "realcamera/capture/inference_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "realcamera/capture/live_source.h"
#include "tests/realcamera/capture/fake_camera.h"

namespace {

using namespace std::chrono_literals;

// Short, so that the hang test is quick; the rule does not depend on it.
constexpr std::chrono::milliseconds kQuickStop{20};
const CaptureClock::time_point kT0 = CaptureClock::time_point{} + std::chrono::hours(3);

// What the fake computation and the test share.
struct FakeNet {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> begun;                // frame numbers, in the order inferences began
    int finished = 0;                      // inferences that returned
    int holdAt = -1;                       // an inference of this frame number waits for release
    bool released = false;                 // lets a held inference return
    int throwAt = -1;                      // an inference of this frame number throws
    bool destroyed = false;                // the worker let the computation go
    std::vector<std::thread::id> threads;  // where each inference ran

    template <class Pred>
    bool waitUntil(Pred pred) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, FakeCamera::kGuard, pred);
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// Owned by the worker's callback: says when it is destroyed.
struct Owned {
    std::shared_ptr<FakeNet> net;
    ~Owned() {
        std::lock_guard<std::mutex> lock(net->mutex);
        net->destroyed = true;
        net->changed.notify_all();
    }
};

// The computation: the frame's number, read from its pixels, plus 1000.
InferenceWorker<int>::Infer fakeInfer(std::shared_ptr<FakeNet> net) {
    auto owned = std::make_shared<Owned>();
    owned->net = std::move(net);
    return [owned](const cv::Mat& frame, const FrameStamp&) {
        FakeNet& n = *owned->net;
        const int number = frameNumber(frame);
        std::unique_lock<std::mutex> lock(n.mutex);
        n.begun.push_back(number);
        n.threads.push_back(std::this_thread::get_id());
        n.changed.notify_all();
        if (number == n.holdAt)
            n.changed.wait_for(lock, FakeCamera::kGuard, [&n] { return n.released; });
        ++n.finished;
        n.changed.notify_all();
        if (number == n.throwAt) throw std::runtime_error("a frame it cannot take");
        return 1000 + number;
    };
}

class InferenceWorkerTest : public ::testing::Test {
  protected:
    void TearDown() override { m_net->release(); }
    void submit(InferenceWorker<int>& worker, int number, bool readOnTake = false) {
        worker.submit(numberedFrame(number), {kT0 + std::chrono::milliseconds(number),
                                              static_cast<std::uint64_t>(number), readOnTake});
    }
    std::shared_ptr<FakeNet> m_net = std::make_shared<FakeNet>();
};

TEST_F(InferenceWorkerTest, AResultIsStampedWithItsOwnFrameOnTheWorkersThread) {
    InferenceWorker<int> worker(fakeInfer(m_net));
    StampedResult<int> taken;
    EXPECT_FALSE(worker.takeNewer(taken)) << "no result before the first frame";
    for (bool readOnTake : {false, true}) {
        const int number = readOnTake ? 8 : 7;
        submit(worker, number, readOnTake);
        ASSERT_TRUE(worker.waitFor(number, taken, FakeCamera::kGuard));
        EXPECT_EQ(taken.result, 1000 + number);
        EXPECT_EQ(taken.frame.sequence, static_cast<std::uint64_t>(number));
        EXPECT_EQ(taken.frame.arrival, kT0 + std::chrono::milliseconds(number));
        EXPECT_EQ(taken.frame.readOnTake, readOnTake);
        EXPECT_FALSE(worker.takeNewer(taken)) << "a result is handed over once";
    }
    std::lock_guard<std::mutex> lock(m_net->mutex);
    for (std::thread::id id : m_net->threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(InferenceWorkerTest, TheNewestFrameNotStartedWinsAndTakingNeverWaits) {
    m_net->holdAt = 1;
    InferenceWorker<int> worker(fakeInfer(m_net));
    submit(worker, 1);
    ASSERT_TRUE(m_net->waitUntil([this] { return m_net->begun.size() == 1; }));
    // Frame 1 is held in its inference: taking returns at once with nothing.
    StampedResult<int> taken;
    EXPECT_FALSE(worker.takeNewer(taken));
    for (int number = 2; number <= 4; ++number) submit(worker, number);
    m_net->release();
    ASSERT_TRUE(worker.waitFor(4, taken, FakeCamera::kGuard));
    EXPECT_EQ(taken.result, 1004);
    EXPECT_EQ(taken.frame.sequence, 4u);
    std::lock_guard<std::mutex> lock(m_net->mutex);
    EXPECT_EQ(m_net->begun, (std::vector<int>{1, 4})) << "frames 2 and 3 were replaced unseen";
}

// A replay hands frame k over and waits for its result: every drawn frame
// shows its own camera frame's result, none skipped, none late.
TEST_F(InferenceWorkerTest, AReplayWaitingForEachFrameGetsEveryFramesOwnResult) {
    InferenceWorker<int> worker(fakeInfer(m_net));
    StampedResult<int> taken;
    for (int number = 1; number <= 40; ++number) {
        submit(worker, number, true);
        ASSERT_TRUE(worker.waitFor(number, taken, FakeCamera::kGuard));
        EXPECT_EQ(taken.result, 1000 + number);
        EXPECT_EQ(taken.frame.sequence, static_cast<std::uint64_t>(number));
    }
    EXPECT_EQ(worker.inferred(), 40u);
}

// Polls: the count changes on a thread that signals nothing the test can wait on.
bool countFallsTo(int running) {
    const auto deadline = std::chrono::steady_clock::now() + FakeCamera::kGuard;
    while (runningCaptureThreads() != running) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(InferenceWorkerTest, GoesAwayWhileAnInferenceHangsAndTheThreadEndsOnItsOwn) {
    const int runningBefore = runningCaptureThreads();
    m_net->holdAt = 5;
    auto worker = std::make_unique<InferenceWorker<int>>(fakeInfer(m_net), kQuickStop);
    EXPECT_EQ(runningCaptureThreads(), runningBefore + 1);
    submit(*worker, 5);
    ASSERT_TRUE(m_net->waitUntil([this] { return m_net->begun.size() == 1; }));
    worker.reset();
    {
        // The destructor returned with the inference still inside: not waited for.
        std::lock_guard<std::mutex> lock(m_net->mutex);
        EXPECT_EQ(m_net->finished, 0);
        EXPECT_FALSE(m_net->destroyed);
    }
    // Still counted, so a quit now skips the libraries' teardown.
    EXPECT_EQ(runningCaptureThreads(), runningBefore + 1);
    m_net->release();
    ASSERT_TRUE(m_net->waitUntil([this] { return m_net->destroyed; }))
        << "the thread left behind let its computation go once it returned";
    {
        std::lock_guard<std::mutex> lock(m_net->mutex);
        EXPECT_EQ(m_net->begun, std::vector<int>{5}) << "nothing inferred after the stop";
    }
    // The thread uncounts itself just after letting its computation go; the
    // next test counts from here.
    EXPECT_TRUE(countFallsTo(runningBefore)) << "the thread left behind stays counted";
}

TEST_F(InferenceWorkerTest, AnIdleWorkerEndsItsThreadBeforeItsDestructorReturns) {
    const int runningBefore = runningCaptureThreads();
    auto worker = std::make_unique<InferenceWorker<int>>(fakeInfer(m_net));
    submit(*worker, 2);
    StampedResult<int> taken;
    ASSERT_TRUE(worker->waitFor(2, taken, FakeCamera::kGuard));
    worker.reset();
    std::lock_guard<std::mutex> lock(m_net->mutex);
    EXPECT_TRUE(m_net->destroyed) << "joined, its computation gone";
    EXPECT_EQ(runningCaptureThreads(), runningBefore);
}

TEST_F(InferenceWorkerTest, AResetDropsTheResultOfAFrameFromBefore) {
    m_net->holdAt = 9;
    InferenceWorker<int> worker(fakeInfer(m_net));
    submit(worker, 9);
    ASSERT_TRUE(m_net->waitUntil([this] { return m_net->begun.size() == 1; }));
    worker.reset();  // the source started again; its frames count from 1
    m_net->release();
    ASSERT_TRUE(m_net->waitUntil([this] { return m_net->finished == 1; }));
    submit(worker, 1);
    StampedResult<int> taken;
    ASSERT_TRUE(worker.waitFor(1, taken, FakeCamera::kGuard));
    EXPECT_EQ(taken.result, 1001) << "frame 9's result from before the reset is not frame 1's";
}

TEST_F(InferenceWorkerTest, AFrameThatThrowsFindsNothingAndTheNextStillRuns) {
    m_net->throwAt = 3;
    InferenceWorker<int> worker(fakeInfer(m_net));
    StampedResult<int> taken;
    submit(worker, 3);
    ASSERT_TRUE(worker.waitFor(3, taken, FakeCamera::kGuard));
    EXPECT_EQ(taken.result, 0) << "an empty result, stamped with its frame";
    submit(worker, 4);
    ASSERT_TRUE(worker.waitFor(4, taken, FakeCamera::kGuard));
    EXPECT_EQ(taken.result, 1004);
}

// A live source's tap starts the inference as each frame arrives, the viewer
// submitting nothing; the worker gone first, the tap the source still holds
// hands it nothing more.
TEST_F(InferenceWorkerTest, ALiveSourcesTapStartsEachInferenceAtArrival) {
    auto camera = std::make_shared<FakeCamera>();
    auto source =
        std::make_unique<LiveSource>(std::make_unique<FakeGrabber>(camera), LiveTiming{5ms, 20ms});
    auto worker = std::make_unique<InferenceWorker<int>>(fakeInfer(m_net));
    ASSERT_TRUE(source->setFrameTap(worker->tap()));
    camera->push(numberedFrame(7));
    StampedResult<int> taken;
    ASSERT_TRUE(worker->waitFor(1, taken, FakeCamera::kGuard));
    EXPECT_EQ(taken.result, 1007);
    EXPECT_EQ(taken.frame.sequence, 1u);
    CapturedFrame frame;
    ASSERT_TRUE(camera->waitUntil([&camera] { return camera->grabsBegun >= 2; }));
    ASSERT_EQ(source->take(frame), FrameStatus::New);
    EXPECT_EQ(taken.frame.arrival, frame.arrival) << "stamped with the frame's arrival";

    worker.reset();
    camera->push(numberedFrame(8));
    ASSERT_TRUE(camera->waitUntil([&camera] { return camera->grabsBegun >= 3; }));
    ASSERT_EQ(source->take(frame), FrameStatus::New);
    EXPECT_EQ(frameNumber(frame.image), 8);
    std::lock_guard<std::mutex> lock(m_net->mutex);
    EXPECT_EQ(m_net->begun, std::vector<int>{7}) << "a gone worker was handed a frame";
    camera->unblock();
}

}  // namespace
