#include "realcamera/capture/live_source.h"

#include <condition_variable>
#include <mutex>

#include "realcamera/capture/newest_frame_slot.h"
#include "realcamera/capture/reopen_rule.h"

// What the capture thread and the source share. Held by both through a
// shared_ptr, so a thread left behind in a grab outlives the source safely.
struct LiveSource::Shared {
    NewestFrameSlot slot;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;      // the source is going away
    bool finished = false;  // the capture thread has let the camera go

    bool stopping() {
        std::lock_guard<std::mutex> lock(mutex);
        return stop;
    }
    // Waits until `until` or until the source stops; true when it stopped.
    bool sleepUntil(CaptureClock::time_point until) {
        std::unique_lock<std::mutex> lock(mutex);
        return wake.wait_until(lock, until, [this] { return stop; });
    }
};

LiveSource::LiveSource(std::unique_ptr<Grabber> grabber, LiveTiming timing)
    : m_shared(std::make_shared<Shared>()), m_timing(timing) {
    m_thread = std::thread([shared = m_shared, grabber = std::move(grabber), timing]() {
        ReopenRule reopen(timing.reopenInterval);
        reopen.attempted(CaptureClock::now());  // the open that made this source
        bool open = true;
        cv::Mat buffer;
        while (!shared->stopping()) {
            if (!open) {
                if (shared->sleepUntil(reopen.nextAttempt())) break;
                reopen.attempted(CaptureClock::now());
                open = grabber->open();
                continue;
            }
            if (grabber->grab(buffer) && !buffer.empty()) {
                shared->slot.publish(buffer, CaptureClock::now());
            } else {
                grabber->close();
                open = false;
            }
        }
        grabber->close();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->finished = true;
        shared->wake.notify_all();
    });
}

LiveSource::~LiveSource() {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->wake.notify_all();
    const bool ended =
        m_shared->wake.wait_for(lock, m_timing.stopWait, [this] { return m_shared->finished; });
    lock.unlock();
    // A joinable thread must not reach its destructor; one stuck in a grab is
    // detached and ends with the process.
    if (ended) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

FrameStatus LiveSource::take(CapturedFrame& frame) {
    return m_shared->slot.takeNewer(frame) ? FrameStatus::New : FrameStatus::NoNewer;
}

bool LiveSource::read(cv::Mat& frame) {
    if (take(m_readFrame) != FrameStatus::New) return false;
    frame = m_readFrame.image;
    return true;
}

bool LiveSource::captureThreadEnded() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->finished;
}
