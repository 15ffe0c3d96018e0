#pragma once
// What the camera panel draws of a found face: its box and its six points,
// in the units every TrackBox uses (fractions of the picture, origin at its
// top-left corner, y down), so they land on the face in the panel's picture.
#include <array>
#include <opencv2/core.hpp>

#include "realcamera/face/face_detection.h"
#include "realcamera/search/track_box.h"

namespace face {

struct FaceMarks {
    TrackBox box;
    std::array<cv::Point2f, kKeypointCount> points;
};

// The detection's pixels (OpenCV's pixel centres) over a frame of that size.
FaceMarks faceMarksOf(const FaceDetection& face, cv::Size frame);

}  // namespace face
