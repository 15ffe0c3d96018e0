#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "realcamera/capture/grabber.h"
#include "realcamera/capture/reopen_rule.h"
#include "realcamera/frame_source.h"

struct LiveTiming {
    // How often a camera that keeps failing is opened again.
    std::chrono::milliseconds reopenInterval = ReopenRule::kInterval;
    // How long the destructor waits for the capture thread to end. A camera
    // stuck in a grab must not hold up quitting, so after this the thread is
    // left to the process end (it touches nothing the source owned).
    std::chrono::milliseconds stopWait{250};
};

// A webcam or pipeline read on a thread of its own, so the viewer never waits
// for the camera: the thread grabs and retrieves without pause and keeps only
// the newest frame; take() hands that over, or says there is nothing newer.
// A camera that fails or ends is opened again on that thread.
class LiveSource : public FrameSource {
  public:
    // grabber has been opened; the capture thread owns it from here on.
    explicit LiveSource(std::unique_ptr<Grabber> grabber, LiveTiming timing = {});
    ~LiveSource() override;
    LiveSource(const LiveSource&) = delete;
    LiveSource& operator=(const LiveSource&) = delete;

    FrameStatus take(CapturedFrame& frame) override;
    // The newest frame if there is one newer than the last read; false otherwise.
    bool read(cv::Mat& frame) override;

    // False once the destructor would have to leave the thread behind: the
    // thread has not ended. For the tests.
    bool captureThreadEnded() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    CapturedFrame m_readFrame;  // what read() hands out
    LiveTiming m_timing;
};
