#pragma once
// The face tracker off the drawing thread: frames go to an inference worker
// that runs the face networks, and the viewer takes the newest face found,
// stamped with its frame. A replay's frame (one read when the viewer asks)
// is waited for, so drawn frame k shows frame k's face.
#include <chrono>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>

#include "realcamera/capture/inference_worker.h"
#include "realcamera/face/face_detection.h"

namespace face {

class FaceTracker;

// What the worker made of one frame (any layout the tracker reads, made
// 8-bit BGR on the worker).
struct FaceFound {
    std::optional<FaceDetection> face;
    cv::Size frame;  // the size of the frame it was found on
};
using StampedFace = StampedResult<FaceFound>;

// A replay is counted at a webcam's usual 30 frames a second, whatever the
// time it is read at: the tracker then searches and follows on the same
// frames in every run.
inline constexpr double kReplayFrameMs = 1000.0 / 30.0;
// The time the face tracker's schedule counts a frame at (ms): a live frame
// at its arrival, a replay's frame at its place in the replay.
double scheduleMillis(const FrameStamp& stamp);

// The longest a replay's frame is waited for: a network that has not
// answered by then has hung, and the drawing goes on without its face.
inline constexpr std::chrono::milliseconds kReplayFaceWait{5000};

class FaceWorker {
  public:
    using Infer = InferenceWorker<FaceFound>::Infer;
    // The face tracker on the worker (which owns it from here on).
    explicit FaceWorker(std::unique_ptr<FaceTracker> tracker);
    // Any computation, for the tests.
    explicit FaceWorker(Infer infer);

    // Frames from a live source go to the worker as they arrive, on the
    // source's thread; true when the source has such a thread. Otherwise the
    // viewer submits each frame it takes.
    bool attach(FrameSource& source);
    // A frame the viewer just took, handed over.
    void submit(const cv::Mat& frame, const FrameStamp& stamp);
    // The newest face found for a frame later than out's, if any. Waits only
    // for a replay's frame submitted and not yet taken.
    bool takeNewer(StampedFace& out);
    // A new source: its frames count from 1 again.
    void reset();

  private:
    InferenceWorker<FaceFound> m_worker;
    std::uint64_t m_replayFrame = 0;  // a replay's frame handed over, its face not yet taken
};

}  // namespace face
