#pragma once
// Many anchors fire on one face: their detections are merged into one, each
// box and keypoint the score-weighted mean of the detections overlapping the
// best one (MediaPipe's weighted non-maximum suppression).
#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/face/face_detection.h"

namespace face {

// Detections that overlap the best remaining one by more than this
// intersection over union are the same face.
inline constexpr float kSameFaceOverlap = 0.3f;

// Intersection over union of two boxes (0 when either is empty).
float overlap(const cv::Rect2f& a, const cv::Rect2f& b);

// The merged faces, best first; each keeps its best member's score.
std::vector<FaceDetection> mergeOverlaps(std::vector<FaceDetection> detections,
                                         float sameFaceOverlap = kSameFaceOverlap);

}  // namespace face
