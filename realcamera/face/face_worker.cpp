// The face tracker on its worker: the schedule's clock for live and
// replayed frames, and the replay's wait for its frame's face.
#include "realcamera/face/face_worker.h"

#include <string>

#include "realcamera/face/face_tracker.h"
#include "realcamera/frames/frame_format.h"

namespace face {

namespace {

FaceWorker::Infer trackerInfer(std::unique_ptr<FaceTracker> tracker) {
    std::shared_ptr<FaceTracker> owned = std::move(tracker);
    return [owned](const cv::Mat& frame, const FrameStamp& stamp) {
        cv::Mat bgr;  // the frame itself when it is 8-bit BGR already
        std::string why;
        if (!toBgr8(frame, bgr, why)) return FaceFound{std::nullopt, frame.size()};
        return FaceFound{owned->track(bgr, scheduleMillis(stamp)), bgr.size()};
    };
}

}  // namespace

double scheduleMillis(const FrameStamp& stamp) {
    if (stamp.readOnTake) return static_cast<double>(stamp.sequence) * kReplayFrameMs;
    return std::chrono::duration<double, std::milli>(stamp.arrival.time_since_epoch()).count();
}

FaceWorker::FaceWorker(std::unique_ptr<FaceTracker> tracker)
    : m_worker(trackerInfer(std::move(tracker))) {}

FaceWorker::FaceWorker(Infer infer) : m_worker(std::move(infer)) {}

bool FaceWorker::attach(FrameSource& source) { return source.setFrameTap(m_worker.tap()); }

void FaceWorker::submit(const cv::Mat& frame, const FrameStamp& stamp) {
    m_worker.submit(frame, stamp);
    m_replayFrame = stamp.readOnTake ? stamp.sequence : 0;
}

bool FaceWorker::takeNewer(StampedFace& out) {
    if (m_replayFrame > out.frame.sequence) {
        const std::uint64_t awaited = m_replayFrame;
        m_replayFrame = 0;
        return m_worker.waitFor(awaited, out, kReplayFaceWait);
    }
    return m_worker.takeNewer(out);
}

void FaceWorker::reset() {
    m_worker.reset();
    m_replayFrame = 0;
}

}  // namespace face
