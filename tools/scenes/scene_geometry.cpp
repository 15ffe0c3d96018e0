// The pinhole model of the distance scenes' webcam.
#include "tools/scenes/scene_geometry.h"

#include <cmath>

namespace scenes {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double focalPx(const Webcam& webcam) {
    return 0.5 * webcam.frame.width / std::tan(0.5 * webcam.horizontalFovDeg * kPi / 180.0);
}

double sizePx(const Webcam& webcam, double sizeMm, double distanceMm) {
    return sizeMm * focalPx(webcam) / distanceMm;
}

cv::Point2d project(const Webcam& webcam, cv::Point3d point) {
    const double f = focalPx(webcam);
    return {0.5 * webcam.frame.width + f * point.x / point.z,
            0.5 * webcam.frame.height + f * point.y / point.z};
}

}  // namespace scenes
