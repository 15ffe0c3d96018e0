#pragma once
// A detection that is only its two eyes, for the tests of what is made from
// the eyes (crops, lens boxes).
#include "realcamera/face/face_detection.h"

inline face::FaceDetection eyesAt(cv::Point2f right, cv::Point2f left) {
    face::FaceDetection f;
    f.points[face::kRightEye] = right;
    f.points[face::kLeftEye] = left;
    return f;
}
