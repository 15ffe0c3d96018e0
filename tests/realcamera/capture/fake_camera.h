#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "realcamera/capture/grabber.h"
#include "realcamera/frames/frame_source.h"

// A camera under the test's control, shared between the test and the capture
// thread: each grab waits until the test hands it a frame or a failure.
struct FakeCamera {
    // A bound on every wait, so that a broken source fails the test instead
    // of hanging it. Nothing correct waits this long.
    static constexpr std::chrono::seconds kGuard{10};

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::optional<cv::Mat>> script;  // what the next grabs return; nullopt fails
    int grabsBegun = 0;
    int opensToFail = 0;                          // the next this many opens fail
    std::vector<CaptureClock::time_point> opens;  // when each open went ahead
    // When each open was called, before any wait below.
    std::vector<CaptureClock::time_point> openCalls;
    // When at least 0: opens past this many wait until it is raised (or
    // unblocked), so a test can look between two opens however slow it runs.
    int opensAllowed = -1;
    int closes = 0;
    bool destroyed = false;  // the capture thread let its grabber go
    bool unblocked = false;  // a grab waiting with nothing scripted returns false
    bool openHangs = false;  // an open waits until this is cleared (or unblocked)
    cv::Mat endless;         // when set, a grab with nothing scripted returns it at once

    void push(std::optional<cv::Mat> grab) {
        std::lock_guard<std::mutex> lock(mutex);
        script.push_back(std::move(grab));
        changed.notify_all();
    }
    void unblock() {
        std::lock_guard<std::mutex> lock(mutex);
        unblocked = true;
        changed.notify_all();
    }
    // Sets a field under the lock, for the capture thread to see.
    template <class Change>
    void change(Change change) {
        std::lock_guard<std::mutex> lock(mutex);
        change(*this);
        changed.notify_all();
    }
    // Waits (bounded) until pred holds under the lock; returns whether it does.
    template <class Pred>
    bool waitUntil(Pred pred) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kGuard, pred);
    }
};

class FakeGrabber : public Grabber {
  public:
    explicit FakeGrabber(std::shared_ptr<FakeCamera> camera) : m_camera(std::move(camera)) {}
    ~FakeGrabber() override {
        std::lock_guard<std::mutex> lock(m_camera->mutex);
        m_camera->destroyed = true;
        m_camera->changed.notify_all();
    }
    bool open() override {
        std::unique_lock<std::mutex> lock(m_camera->mutex);
        FakeCamera& camera = *m_camera;
        camera.openCalls.push_back(CaptureClock::now());
        camera.changed.notify_all();
        camera.changed.wait_for(lock, FakeCamera::kGuard, [&camera] {
            const bool allowed = camera.opensAllowed < 0 ||
                                 static_cast<int>(camera.opens.size()) < camera.opensAllowed;
            return (!camera.openHangs && allowed) || camera.unblocked;
        });
        m_camera->opens.push_back(CaptureClock::now());
        m_camera->changed.notify_all();
        if (m_camera->opensToFail == 0) return true;
        --m_camera->opensToFail;
        return false;
    }
    bool grab(cv::Mat& frame) override {
        std::unique_lock<std::mutex> lock(m_camera->mutex);
        ++m_camera->grabsBegun;
        m_camera->changed.notify_all();
        FakeCamera& camera = *m_camera;
        camera.changed.wait_for(lock, FakeCamera::kGuard, [&camera] {
            return !camera.script.empty() || !camera.endless.empty() || camera.unblocked;
        });
        if (camera.script.empty() && !camera.endless.empty() && !camera.unblocked) {
            camera.endless.copyTo(frame);
            return true;
        }
        if (camera.script.empty()) return false;
        std::optional<cv::Mat> next = std::move(camera.script.front());
        camera.script.pop_front();
        if (!next) return false;
        next->copyTo(frame);  // into the thread's own buffer, as a camera retrieves
        return true;
    }
    void close() override {
        std::lock_guard<std::mutex> lock(m_camera->mutex);
        ++m_camera->closes;
        m_camera->changed.notify_all();
    }

  private:
    std::shared_ptr<FakeCamera> m_camera;
};

// A small frame whose every byte is `value`, to tell frames apart.
inline cv::Mat numberedFrame(int value) {
    return cv::Mat(6, 8, CV_8UC3, cv::Scalar::all(value % 256));
}
inline int frameNumber(const cv::Mat& frame) { return frame.empty() ? -1 : frame.data[0]; }
