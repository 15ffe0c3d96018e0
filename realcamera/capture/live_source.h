#pragma once
// A webcam or GStreamer pipeline read on a capture thread of its own, so that
// the viewer takes the newest frame without ever waiting for the camera.

#include <chrono>
#include <memory>
#include <thread>

#include "realcamera/capture/grabber.h"
#include "realcamera/capture/process_quit.h"
#include "realcamera/capture/reopen_rule.h"
#include "realcamera/frames/frame_source.h"

struct LiveTiming {
    // How often a camera that keeps failing is opened again.
    std::chrono::milliseconds reopenInterval = ReopenRule::kInterval;
    // How long the destructor waits for the capture thread to end; a thread
    // still in a grab then is left to the process end (it touches nothing the
    // source owned).
    std::chrono::milliseconds stopWait = kLibraryThreadStopWait;
};

// What became of the first open, which the capture thread makes.
enum class FirstOpen {
    Pending,  // still inside the open: a camera or pipeline that has not answered
    Opened,
    Failed,
};

// A webcam or pipeline read on a thread of its own (named "capture"), so the
// viewer never waits for the camera, not even for its open: the thread opens
// it, grabs and retrieves, and keeps only the newest frame; take() hands that
// over, or says there is nothing newer. A camera that fails or ends is opened
// again on that thread. A source whose grabs return at once (a file or an
// unpaced pipeline) is grabbed no faster than the viewer takes its frames.
class LiveSource : public FrameSource {
  public:
    // grabber is not open yet; the capture thread owns it from here on and opens it.
    explicit LiveSource(std::unique_ptr<Grabber> grabber, LiveTiming timing = {});
    ~LiveSource() override;
    LiveSource(const LiveSource&) = delete;
    LiveSource& operator=(const LiveSource&) = delete;

    FrameStatus take(CapturedFrame& frame) override;
    bool cameraOpened() const override;
    // The tap runs on the capture thread, before the frame is published.
    bool setFrameTap(FrameTap tap) override;
    // A copy of the newest frame, if there is one newer than the last read, for
    // the caller to keep; false otherwise.
    bool read(cv::Mat& frame) override;

    // Waits at most `limit` for the first open to answer.
    FirstOpen waitForFirstOpen(std::chrono::milliseconds limit);

    // False once the destructor would have to leave the thread behind: the
    // thread has not ended. For the tests.
    bool captureThreadEnded() const;

  private:
    struct Shared;
    // The capture thread's work from the first open to the last close.
    static void captureLoop(Shared& shared, Grabber& grabber, LiveTiming timing);
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    CapturedFrame m_readFrame;  // what read() copies out
    LiveTiming m_timing;
};
