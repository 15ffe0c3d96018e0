#pragma once
// The face tracker: searches the whole frame with the 256 model, then
// follows the face in a square crop about four eye distances wide around the
// last eyes with the 128 model; searches again when the crop loses the face
// and at least once a second, and with no face at most ten times a second
// (face_schedule.h). Not thread-safe: one caller thread.
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "realcamera/face/face_anchors.h"
#include "realcamera/face/face_crop.h"
#include "realcamera/face/face_detection.h"
#include "realcamera/face/face_schedule.h"

namespace face {

// Below this score an anchor is no face. The search asks for more than the
// follower, which sees only the crop where a face just was.
inline constexpr float kSearchMinScore = 0.6f;
inline constexpr float kFollowMinScore = 0.5f;

class FaceNet;

class FaceTracker {
  public:
    // Loads both models from the folder (see face_model_files.h for where
    // it is and for checking it first); nullptr and `error` set when either
    // cannot be read. Limits OpenCV's threads (face_net.h).
    static std::unique_ptr<FaceTracker> load(const std::string& modelDirectory, std::string& error);
    ~FaceTracker();

    // The face in an 8-bit BGR frame taken at frameMillis (any clock that
    // grows; the caller's), or nothing. On a Wait step (no face, a search
    // ran less than 100 ms ago) nothing is returned; an empty frame or one
    // of another type is no frame: nothing, and nothing changes.
    std::optional<FaceDetection> track(const cv::Mat& bgr, double frameMillis);

    // What the last track() call ran, for the panel and the benchmark.
    struct LastRun {
        bool searched = false;  // the 256 model ran on the whole frame
        bool followed = false;  // the 128 model ran on the crop
    };
    LastRun lastRun() const { return m_lastRun; }
    // Forget the face and the schedule (a new source).
    void reset();

    // Each step alone, for tests and the benchmark: every face the 256
    // model finds in the whole frame, best first; the face in the crop
    // around `last` (the last crop, while `last` is where it was:
    // steadyCrop), if the 128 model finds one there.
    std::vector<FaceDetection> searchFrame(const cv::Mat& bgr);
    std::optional<FaceDetection> followFace(const cv::Mat& bgr, const FaceDetection& last);

  private:
    FaceTracker(std::unique_ptr<FaceNet> search, std::unique_ptr<FaceNet> follow);
    std::unique_ptr<FaceNet> m_search;
    std::unique_ptr<FaceNet> m_follow;
    std::vector<Anchor> m_searchAnchors, m_followAnchors;
    FaceSchedule m_schedule;
    std::optional<FaceDetection> m_face;
    CropSquare m_crop;  // the last crop followed in, held while the face is still
    LastRun m_lastRun;
};

}  // namespace face
