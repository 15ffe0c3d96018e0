// A live camera on a capture thread of its own: the thread opens it, grabs
// into the newest-frame slot, paces a source without pace, reopens a lost
// camera, and hands the viewer owned frames without waiting.
#include "realcamera/capture/live_source.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "realcamera/capture/newest_frame_slot.h"
#include "realcamera/capture/process_quit.h"
#include "realcamera/capture/reopen_rule.h"

namespace {

// A grab this quick found its frame waiting instead of waiting for the camera.
constexpr std::chrono::milliseconds kInstantGrab{4};
// A camera's queue (V4L2 keeps a few buffers) drains in fewer quick grabs than
// this; a longer run of them is a source with no pace of its own.
constexpr int kInstantGrabsOfAnUnpacedSource = 8;
// What `top -H` and debuggers show for the thread (at most 15 characters).
constexpr const char* kThreadName = "capture";

}  // namespace

// What the capture thread and the source share. Held by both through a
// shared_ptr, so a thread left behind in a grab outlives the source safely.
struct LiveSource::Shared {
    NewestFrameSlot slot;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;      // the source is going away
    bool finished = false;  // the capture thread has let the camera go
    FirstOpen firstOpen = FirstOpen::Pending;
    bool opened = false;  // some open succeeded, the first or a later one
    // Its own lock, held while the tap runs: so the viewer's take never
    // waits for it, and a tap cleared is a tap no longer running.
    std::mutex tapMutex;
    FrameTap tap;

    bool stopping() {
        std::lock_guard<std::mutex> lock(mutex);
        return stop;
    }
    void answerFirstOpen(bool opened) {
        std::lock_guard<std::mutex> lock(mutex);
        firstOpen = opened ? FirstOpen::Opened : FirstOpen::Failed;
        this->opened = opened;
        wake.notify_all();
    }
    void reopened() {
        std::lock_guard<std::mutex> lock(mutex);
        opened = true;
    }
    // Waits until `until` or until the source stops; true when it stopped.
    bool sleepUntil(CaptureClock::time_point until) {
        std::unique_lock<std::mutex> lock(mutex);
        return wake.wait_until(lock, until, [this] { return stop; });
    }
    // Waits until the viewer took the newest frame or the source stops.
    void waitForTake() {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return stop || !slot.holdsUntaken(); });
    }
    void taken() {
        std::lock_guard<std::mutex> lock(mutex);
        wake.notify_all();
    }
};

void LiveSource::captureLoop(Shared& shared, Grabber& grabber, LiveTiming timing) {
    pthread_setname_np(pthread_self(), kThreadName);
    ReopenRule reopen(timing.reopenInterval);
    reopen.attempted(CaptureClock::now());
    bool open = grabber.open();
    shared.answerFirstOpen(open);
    int instantGrabs = 0;
    cv::Mat buffer;
    while (!shared.stopping()) {
        if (!open) {
            if (shared.sleepUntil(reopen.nextAttempt())) break;
            reopen.attempted(CaptureClock::now());
            open = grabber.open();
            if (open) shared.reopened();
            continue;
        }
        const CaptureClock::time_point begin = CaptureClock::now();
        if (!grabber.grab(buffer) || buffer.empty()) {
            grabber.close();
            open = false;
            instantGrabs = 0;
            continue;
        }
        const CaptureClock::time_point arrival = CaptureClock::now();
        instantGrabs = arrival - begin < kInstantGrab ? instantGrabs + 1 : 0;
        {
            // Only this thread publishes, so the frame's number is known now.
            std::lock_guard<std::mutex> lock(shared.tapMutex);
            if (shared.tap) shared.tap(buffer, {arrival, shared.slot.published() + 1, false});
        }
        shared.slot.publish(buffer, arrival);
        // A camera paces its own grabs; a source that has frames at once would
        // spin a core on frames nobody sees.
        if (instantGrabs >= kInstantGrabsOfAnUnpacedSource) shared.waitForTake();
    }
    grabber.close();
}

LiveSource::LiveSource(std::unique_ptr<Grabber> grabber, LiveTiming timing)
    : m_shared(std::make_shared<Shared>()), m_timing(timing) {
    m_thread =
        startCountedThread([shared = m_shared, grabber = std::move(grabber), timing]() mutable {
            captureLoop(*shared, *grabber, timing);
            // The camera's objects go on this thread, before it counts as ended:
            // after that nothing of the camera library may run here.
            grabber.reset();
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->finished = true;
            shared->wake.notify_all();
        });
}

LiveSource::~LiveSource() {
    setFrameTap(nullptr);  // whatever it reaches may go with the source
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->wake.notify_all();
    // A first open that has not answered is not waited for: a pipeline that
    // never prerolls would hold up every quit by the whole wait.
    const auto wait = m_shared->firstOpen == FirstOpen::Pending ? std::chrono::milliseconds(0)
                                                                : m_timing.stopWait;
    const bool ended = m_shared->wake.wait_for(lock, wait, [this] { return m_shared->finished; });
    lock.unlock();
    // A joinable thread must not reach its destructor; one stuck in a grab is
    // detached and ends with the process (see quitProcess).
    if (ended) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

FrameStatus LiveSource::take(CapturedFrame& frame) {
    if (!m_shared->slot.takeNewer(frame)) return FrameStatus::NoNewer;
    m_shared->taken();
    return FrameStatus::New;
}

bool LiveSource::setFrameTap(FrameTap tap) {
    std::lock_guard<std::mutex> lock(m_shared->tapMutex);
    m_shared->tap = std::move(tap);
    return true;
}

bool LiveSource::read(cv::Mat& frame) {
    if (take(m_readFrame) != FrameStatus::New) return false;
    // The buffer taken goes back to the capture thread at the next take, to
    // be grabbed into: the caller gets pixels of its own, shared with nothing.
    frame = m_readFrame.image.clone();
    return true;
}

FirstOpen LiveSource::waitForFirstOpen(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->wake.wait_for(lock, limit,
                            [this] { return m_shared->firstOpen != FirstOpen::Pending; });
    return m_shared->firstOpen;
}

bool LiveSource::cameraOpened() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->opened;
}

bool LiveSource::captureThreadEnded() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->finished;
}
