// The face a search keeps.
#include "realcamera/face/face_choice.h"

#include <cmath>

namespace face {

namespace {

cv::Point2f eyesMid(const FaceDetection& face) {
    return (face.points[kRightEye] + face.points[kLeftEye]) * 0.5f;
}

}  // namespace

std::optional<FaceDetection> sameViewer(const std::vector<FaceDetection>& found,
                                        const FaceDetection& held) {
    const FaceDetection* nearest = nullptr;
    float nearestDistance = kSameViewerEyeDistances * eyeDistance(held);
    for (const FaceDetection& face : found) {
        const cv::Point2f d = eyesMid(face) - eyesMid(held);
        const float distance = std::hypot(d.x, d.y);
        if (distance <= nearestDistance) {
            nearest = &face;
            nearestDistance = distance;
        }
    }
    if (!nearest) return std::nullopt;
    return *nearest;
}

}  // namespace face
