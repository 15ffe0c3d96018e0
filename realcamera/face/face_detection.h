#pragma once
// One face as the face detector finds it: its box, its six keypoints and how
// sure the detector is, in the pixels of the frame it was found in.
#include <array>
#include <opencv2/core.hpp>

namespace face {

// The keypoints in the order the model gives them. "Right" is the person's
// own right: in a camera picture that is not mirrored, kRightEye lies on the
// picture's left.
enum Keypoint { kRightEye, kLeftEye, kNose, kMouth, kRightEar, kLeftEar, kKeypointCount };

struct FaceDetection {
    cv::Rect2f box;
    std::array<cv::Point2f, kKeypointCount> points;
    float score = 0.0f;  // 0..1
};

// Centre to centre of the two eyes, in the detection's pixels.
float eyeDistance(const FaceDetection& face);

}  // namespace face
