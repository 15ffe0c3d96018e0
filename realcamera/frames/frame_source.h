#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>

// The clock that frame arrival times are taken on, on every thread.
using CaptureClock = std::chrono::steady_clock;

// A frame as the viewer takes it, with when it arrived and its place in the
// source's run of frames.
struct CapturedFrame {
    cv::Mat image;
    CaptureClock::time_point arrival{};  // when the source had it
    std::uint64_t sequence = 0;          // counts every frame the source delivered, from 1
    bool readOnTake = false;             // read inside take() (a replay): due when asked for
};

// The frame a result computed from it belongs to, as the source delivered it.
struct FrameStamp {
    CaptureClock::time_point arrival{};
    std::uint64_t sequence = 0;  // 0: no frame yet
    bool readOnTake = false;
};

// Sees each frame of a live source as it arrives, on the source's own
// thread, before the viewer can take it: for work that should start at once
// rather than at the next drawn frame. The frame is only lent for the call.
using FrameTap = std::function<void(const cv::Mat& frame, const FrameStamp& stamp)>;

enum class FrameStatus {
    New,      // a frame the viewer has not had yet
    NoNewer,  // a live source has nothing newer yet; it may well have later
    Failed,   // a synchronous source has no frame (an ended replay, a read error)
};

// Where the tracker's frames come from: a webcam, a replayed recording, or a
// test. The tracker never opens a device itself; it only reads from this.
class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // Fills frame with the next frame; false when none came. The frame may be
    // borrowed from the source and is valid until the next read.
    virtual bool read(cv::Mat& frame) = 0;

    // What the viewer calls: never waits for a camera. A synchronous source
    // (a replay, one frame per call) reads here, so its frame arrives now.
    virtual FrameStatus take(CapturedFrame& frame) {
        if (!read(frame.image) || frame.image.empty()) return FrameStatus::Failed;
        frame.arrival = CaptureClock::now();
        frame.readOnTake = true;
        ++frame.sequence;
        return FrameStatus::New;
    }

    // Whether the camera behind the source has opened: false only for a live
    // source whose open failed or has not answered yet (it opens on a thread
    // of its own), so that a silence can be told from a camera never set up.
    virtual bool cameraOpened() const { return true; }

    // Sets the tap (empty: none); false for a source without a thread of its
    // own, whose frames arrive only when taken. Once this returns, the tap
    // set before is not running and is never called again.
    virtual bool setFrameTap(FrameTap tap) {
        (void)tap;
        return false;
    }
};
