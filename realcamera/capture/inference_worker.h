#pragma once
// A slow per-frame computation (a face network) on a thread of its own, so
// the viewer's drawing never waits for it: the viewer hands over frames, the
// newest one not started yet wins, and each result comes back stamped with
// the frame it was computed on.

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "realcamera/capture/process_quit.h"
#include "realcamera/frames/frame_source.h"

template <class Result>
struct StampedResult {
    Result result{};
    FrameStamp frame;
};

// A worker thread (named "inference") that runs `infer` on the newest frame
// handed over. infer is the worker's alone from construction on: it is
// called, and destroyed, on that thread only. Going away, the worker waits
// for a running inference as long as a capture thread is waited for
// (kLibraryThreadStopWait); an inference that takes longer is left to finish
// on its own, touching only what it shares with the worker, and the process
// end does not tear libraries down under it (process_quit.h).
template <class Result>
class InferenceWorker {
  public:
    using Infer = std::function<Result(const cv::Mat& frame, const FrameStamp& stamp)>;

    explicit InferenceWorker(Infer infer,
                             std::chrono::milliseconds stopWait = kLibraryThreadStopWait)
        : m_shared(std::make_shared<Shared>()), m_stopWait(stopWait) {
        m_link->worker = this;
        m_thread = startCountedThread([shared = m_shared, infer = std::move(infer)]() mutable {
            pthread_setname_np(pthread_self(), "inference");
            work(*shared, infer);
            // Whatever infer owns goes on this thread, before it counts as ended.
            infer = nullptr;
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->finished = true;
            shared->changed.notify_all();
        });
    }

    ~InferenceWorker() {
        {
            // A tap still set on a source hands this worker nothing more.
            std::lock_guard<std::mutex> lock(m_link->mutex);
            m_link->worker = nullptr;
        }
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        m_shared->stop = true;
        m_shared->changed.notify_all();
        const bool ended =
            m_shared->changed.wait_for(lock, m_stopWait, [this] { return m_shared->finished; });
        lock.unlock();
        if (ended) {
            m_thread.join();
        } else {
            m_thread.detach();
        }
    }
    InferenceWorker(const InferenceWorker&) = delete;
    InferenceWorker& operator=(const InferenceWorker&) = delete;

    // Hands a copy of this frame to the worker, in place of one handed over
    // before and not started yet. The pixels are copied into a buffer that
    // goes round, so after the first frames nothing is allocated.
    void submit(const cv::Mat& image, const FrameStamp& stamp) {
        std::lock_guard<std::mutex> link(m_link->mutex);
        submitLinked(image, stamp);
    }
    void submit(const CapturedFrame& frame) {
        submit(frame.image, {frame.arrival, frame.sequence, frame.readOnTake});
    }

    // A tap (frame_source.h) that submits each frame a live source delivers,
    // as it arrives, for as long as this worker lives; the source may outlive it.
    FrameTap tap() {
        return [link = m_link](const cv::Mat& image, const FrameStamp& stamp) {
            std::lock_guard<std::mutex> lock(link->mutex);
            if (link->worker != nullptr) link->worker->submitLinked(image, stamp);
        };
    }

    // The newest result for a frame later than out's, if there is one;
    // otherwise out stays as it is. Never waits for an inference.
    bool takeNewer(StampedResult<Result>& out) {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->done.frame.sequence <= out.frame.sequence) return false;
        out = m_shared->done;
        return true;
    }

    // Waits, at most `limit`, for the result of the frame numbered `sequence`
    // or a later one, and takes it; false when none came in that time.
    bool waitFor(std::uint64_t sequence, StampedResult<Result>& out,
                 std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        if (!m_shared->changed.wait_for(lock, limit,
                                        [&] { return m_shared->done.frame.sequence >= sequence; }))
            return false;
        out = m_shared->done;
        return true;
    }

    // Forgets the results and a frame not started yet: a source that starts
    // again numbers its frames from 1. An inference running now is dropped
    // when it ends.
    void reset() {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->hasPending = false;
        m_shared->done = {};
        ++m_shared->generation;
    }

    // Frames inferred so far, and whether the thread has ended: for the tests.
    std::uint64_t inferred() const {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        return m_shared->inferred;
    }
    bool threadEnded() const {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        return m_shared->finished;
    }

  private:
    // submit's work, under the link's lock: the one caller of m_spare at a time.
    void submitLinked(const cv::Mat& image, const FrameStamp& stamp) {
        image.copyTo(m_spare);
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        cv::swap(m_shared->pending, m_spare);
        m_shared->pendingStamp = stamp;
        m_shared->hasPending = true;
        m_shared->changed.notify_all();
    }

    // Between the worker and the taps it gave out: null once it has gone.
    struct Link {
        std::mutex mutex;
        InferenceWorker* worker = nullptr;
    };

    // What the worker thread and the viewer share; a thread left behind in
    // an inference keeps it alive after the worker has gone.
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable changed;
        cv::Mat pending;
        FrameStamp pendingStamp;
        bool hasPending = false;
        StampedResult<Result> done;
        std::uint64_t inferred = 0;
        std::uint64_t generation = 0;  // counts the resets
        bool stop = false;
        bool finished = false;
    };

    static void work(Shared& shared, Infer& infer) {
        cv::Mat working;
        for (;;) {
            FrameStamp stamp;
            std::uint64_t generation = 0;
            {
                std::unique_lock<std::mutex> lock(shared.mutex);
                shared.changed.wait(lock, [&] { return shared.stop || shared.hasPending; });
                if (shared.stop) return;
                cv::swap(shared.pending, working);
                stamp = shared.pendingStamp;
                shared.hasPending = false;
                generation = shared.generation;
            }
            Result result{};
            try {
                result = infer(working, stamp);
            } catch (const std::exception&) {
                // A frame the computation cannot take (an odd size, say) finds
                // nothing; the frames after it still get their turn.
            }
            std::lock_guard<std::mutex> lock(shared.mutex);
            ++shared.inferred;
            if (generation == shared.generation) shared.done = {std::move(result), stamp};
            shared.changed.notify_all();
        }
    }

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Link> m_link = std::make_shared<Link>();
    std::thread m_thread;
    std::chrono::milliseconds m_stopWait;
    cv::Mat m_spare;  // the next frame's buffer, on the viewer's side
};
