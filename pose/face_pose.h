#pragma once
// The head's full pose (where it is and how it is turned) from the six points
// a face detector finds, fitted to a generic face seen through the webcam of
// the window view's geometry: the angles a pair of lens centres cannot show.

#include <array>
#include <opencv2/core.hpp>
#include <optional>

#include "camera/eye_geometry.h"
#include "camera/vec3.h"
#include "pose/pose_datagram.h"

// The six face points in the order the face detector gives them. "Right" is
// the person's own right, as the detector names it on the picture it saw.
enum FacePoint {
    kFaceRightEye,
    kFaceLeftEye,
    kFaceNose,
    kFaceMouth,
    kFaceRightEar,
    kFaceLeftEar,
    kFacePointCount
};
// Frame pixels, OpenCV's pixel centres: pixel (i, j) is the point (i, j).
using FacePoints = std::array<cv::Point2f, kFacePointCount>;

// The generic face in mm, in the head's own axes, which are the desk's for a
// head facing the screen upright: x to the person's right, y up, z out of the
// back of the head; origin between the eyes.
cv::Point3d genericFacePoint(FacePoint point);

// Desk axes (camera/eye_geometry.h), angles in degrees, applied as yaw about
// the desk's vertical, then pitch about the turned head's ear-to-ear line,
// then roll about its nose line:
//   yaw   positive when the face turns to the person's right (towards desk +x),
//   pitch positive when it looks up,
//   roll  positive when it leans to its left shoulder (the right eye higher).
struct FacePose {
    double yawDeg = 0.0;
    double pitchDeg = 0.0;
    double rollDeg = 0.0;
    Vec3 centre;  // desk mm: the point between the eyes
};

// The pose whose generic face the webcam would see at these points in a
// frame of `frame` pixels (the webcam's field of view across its width,
// square pixels). A mirrored picture's points are taken as the detector named
// them on it. Nothing when the points cannot be a face before the webcam: not
// finite, the eyes on one spot, or a fit that fails or puts the face behind
// the camera.
std::optional<FacePose> facePoseOf(const WebcamModel& webcam, cv::Size frame,
                                   const FacePoints& points);

// The pose sent while a face is tracked: where the head is as the eyes give
// it (pose), how it is turned as the face gives it, from the face's angles
// at rest (each difference within a half turn).
HeadPose withFaceAngles(HeadPose pose, const FacePose& face, const FacePose& rest);
