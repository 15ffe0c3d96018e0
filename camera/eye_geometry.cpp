// Lens image points to eye positions and back, through the webcam's pinhole.
#include "camera/eye_geometry.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The image point's offset from the image centre on a plane at unit depth in
// front of the pinhole, in desk axes (x right, y up).
struct UnitOffset {
    double right = 0.0;
    double up = 0.0;
};

// Desk x per image x: the webcam faces the viewer, so its image right is the
// desk's left, unless the picture comes mirrored.
double deskSide(const WebcamModel& webcam) { return webcam.mirrored ? 1.0 : -1.0; }

double halfWidthAtUnitDepth(const WebcamModel& webcam) {
    return std::tan(0.5 * webcam.horizontalFovDeg * kPi / 180.0);
}

UnitOffset unitOffset(const WebcamModel& webcam, ImagePoint seen) {
    const double halfWidth = halfWidthAtUnitDepth(webcam);
    const double halfHeight = halfWidth / webcam.imageAspect;
    return {deskSide(webcam) * (seen.x - 0.5) * 2.0 * halfWidth,
            -(seen.y - 0.5) * 2.0 * halfHeight};
}

}  // namespace

Vec3 webcamPinhole(const WebcamModel& webcam) {
    return {webcam.offsetXMm, 0.5f * webcam.screenHeightMm + webcam.offsetYMm, 0.0f};
}

Vec3 pointOnRay(const WebcamModel& webcam, ImagePoint seen, float depth) {
    const UnitOffset offset = unitOffset(webcam, seen);
    const Vec3 pinhole = webcamPinhole(webcam);
    return {static_cast<float>(pinhole.x + offset.right * depth),
            static_cast<float>(pinhole.y + offset.up * depth), depth};
}

ImagePoint imagePointOf(const WebcamModel& webcam, Vec3 point) {
    const Vec3 pinhole = webcamPinhole(webcam);
    const double right = (point.x - static_cast<double>(pinhole.x)) / point.z;
    const double up = (point.y - static_cast<double>(pinhole.y)) / point.z;
    const double halfWidth = halfWidthAtUnitDepth(webcam);
    const double halfHeight = halfWidth / webcam.imageAspect;
    return {static_cast<float>(0.5 + deskSide(webcam) * right / (2.0 * halfWidth)),
            static_cast<float>(0.5 - up / (2.0 * halfHeight))};
}

float pairDepth(const WebcamModel& webcam, ImagePoint red, ImagePoint cyan, float ipdMm) {
    const UnitOffset a = unitOffset(webcam, red);
    const UnitOffset b = unitOffset(webcam, cyan);
    // At depth d the two eyes are d times their unit-depth distance apart.
    const double apart = std::hypot(a.right - b.right, a.up - b.up);
    if (apart <= 0.0) return 0.0f;
    return static_cast<float>(ipdMm / apart);
}
