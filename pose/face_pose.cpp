// The head pose from six face points: a generic adult face fitted to them by
// cv::solvePnP through the webcam's pinhole, then turned from the camera's
// axes into the desk's and split into yaw, pitch and roll.
#include "pose/face_pose.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <utility>
#include <vector>

#include "pose/pose_eyes.h"
#include "realcamera/search/glasses_geometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;

// An average adult face (anthropometric means, rounded to 5 mm), measured
// from the point between the pupils. The eyes sit as far apart as the lenses
// of the glasses do, since the lenses are made to sit before them.
constexpr double kHalfEyeDistanceMm = 0.5 * glasses_geometry::kLensPitchMm;
// The nose tip: below the eyes and standing out in front of them.
constexpr double kNoseBelowEyesMm = 45.0;
constexpr double kNoseBeforeEyesMm = 20.0;
// The middle of the mouth: lower still, a little behind the nose tip.
constexpr double kMouthBelowEyesMm = 75.0;
constexpr double kMouthBeforeEyesMm = 10.0;
// The ear points (the tragus): a head's width apart, a little below the eyes
// and well behind them.
constexpr double kHalfEarDistanceMm = 72.5;
constexpr double kEarsBelowEyesMm = 15.0;
constexpr double kEarsBehindEyesMm = 85.0;

// The camera's axes (OpenCV's: x along the picture's rows, y down the
// picture, z out of the lens) against the desk's: the webcam looks at the
// viewer, so its picture's right is the desk's left and its down the desk's
// down. The same matrix takes desk axes to the camera's and back.
const cv::Matx33d kCameraFromDesk(-1, 0, 0, 0, -1, 0, 0, 0, 1);

bool finite(const cv::Point2f& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The points as a webcam that does not mirror would have seen them. A
// detector that looked at a mirrored picture named each side as on an
// unmirrored one, so its "right" eye is the person's left: the names swap
// back with the picture.
FacePoints unmirrored(const FacePoints& seen, cv::Size frame) {
    FacePoints points = seen;
    for (cv::Point2f& p : points) p.x = static_cast<float>(frame.width - 1) - p.x;
    std::swap(points[kFaceRightEye], points[kFaceLeftEye]);
    std::swap(points[kFaceRightEar], points[kFaceLeftEar]);
    return points;
}

}  // namespace

cv::Point3d genericFacePoint(FacePoint point) {
    switch (point) {
        case kFaceRightEye:
            return {kHalfEyeDistanceMm, 0.0, 0.0};
        case kFaceLeftEye:
            return {-kHalfEyeDistanceMm, 0.0, 0.0};
        case kFaceNose:
            return {0.0, -kNoseBelowEyesMm, -kNoseBeforeEyesMm};
        case kFaceMouth:
            return {0.0, -kMouthBelowEyesMm, -kMouthBeforeEyesMm};
        case kFaceRightEar:
            return {kHalfEarDistanceMm, -kEarsBelowEyesMm, kEarsBehindEyesMm};
        case kFaceLeftEar:
        default:
            return {-kHalfEarDistanceMm, -kEarsBelowEyesMm, kEarsBehindEyesMm};
    }
}

std::optional<FacePose> facePoseOf(const WebcamModel& webcam, cv::Size frame,
                                   const FacePoints& seen) {
    if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
    for (const cv::Point2f& p : seen)
        if (!finite(p)) return std::nullopt;
    const FacePoints points = webcam.mirrored ? unmirrored(seen, frame) : seen;
    const cv::Point2f eyes = points[kFaceRightEye] - points[kFaceLeftEye];
    if (std::hypot(eyes.x, eyes.y) < 1.0) return std::nullopt;

    const double focal = 0.5 * frame.width / std::tan(0.5 * webcam.horizontalFovDeg / kDegPerRad);
    // The picture's middle, in pixel centres.
    const double middleX = 0.5 * (frame.width - 1), middleY = 0.5 * (frame.height - 1);
    const cv::Matx33d lens(focal, 0, middleX, 0, focal, middleY, 0, 0, 1);
    std::vector<cv::Point3d> model;
    std::vector<cv::Point2d> image;
    for (int i = 0; i < kFacePointCount; ++i) {
        model.push_back(genericFacePoint(static_cast<FacePoint>(i)));
        image.emplace_back(points[i].x, points[i].y);
    }
    cv::Vec3d rotation, translation;
    try {
        // SQPnP finds the global least-squares fit without a first guess.
        if (!cv::solvePnP(model, image, lens, cv::noArray(), rotation, translation, false,
                          cv::SOLVEPNP_SQPNP))
            return std::nullopt;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    if (!(translation[2] > 0.0)) return std::nullopt;

    cv::Matx33d cameraFromHead;
    cv::Rodrigues(rotation, cameraFromHead);
    // Head axes to desk axes: R = Ry(-yaw) Rx(pitch) Rz(roll).
    const cv::Matx33d r = kCameraFromDesk * cameraFromHead;
    FacePose pose;
    pose.pitchDeg = std::asin(std::clamp(-r(1, 2), -1.0, 1.0)) * kDegPerRad;
    pose.rollDeg = std::atan2(r(1, 0), r(1, 1)) * kDegPerRad;
    pose.yawDeg = -std::atan2(r(0, 2), r(2, 2)) * kDegPerRad;
    const cv::Vec3d offset = kCameraFromDesk * translation;
    const Vec3 pinhole = webcamPinhole(webcam);
    pose.centre = {static_cast<float>(pinhole.x + offset[0]),
                   static_cast<float>(pinhole.y + offset[1]),
                   static_cast<float>(pinhole.z + offset[2])};
    return pose;
}

HeadPose withFaceAngles(HeadPose pose, const FacePose& face, const FacePose& rest) {
    pose.yaw = wrappedDeg(face.yawDeg - rest.yawDeg);
    pose.pitch = wrappedDeg(face.pitchDeg - rest.pitchDeg);
    pose.roll = wrappedDeg(face.rollDeg - rest.rollDeg);
    return pose;
}
