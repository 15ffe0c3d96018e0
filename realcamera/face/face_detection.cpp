// The eye distance of a detection.
#include "realcamera/face/face_detection.h"

#include <cmath>

namespace face {

float eyeDistance(const FaceDetection& face) {
    const cv::Point2f d = face.points[kLeftEye] - face.points[kRightEye];
    return std::hypot(d.x, d.y);
}

}  // namespace face
