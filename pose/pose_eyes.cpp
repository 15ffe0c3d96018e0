// Between a head pose (cm, degrees) and the two eyes (desk mm) of the window
// view, and from the eyes to the lens boxes a webcam would report.
#include "pose/pose_eyes.h"

#include <algorithm>
#include <cmath>

#include "realcamera/search/glasses_geometry.h"

namespace {

constexpr float kLensWidthMm = static_cast<float>(glasses_geometry::kLensWidthMm);
constexpr double kPi = 3.14159265358979323846;
constexpr double kMmPerCm = 10.0;

double rollOf(const EyePair& eyes) {
    return std::atan2(static_cast<double>(eyes.right.y) - eyes.left.y,
                      static_cast<double>(eyes.right.x) - eyes.left.x) *
           180.0 / kPi;
}

TrackBox boxAround(ImagePoint centre, float widthShare, float imageAspect) {
    const float heightShare = widthShare * imageAspect;
    return {centre.x - 0.5f * widthShare, centre.y - 0.5f * heightShare, widthShare, heightShare};
}

}  // namespace

double wrappedDeg(double degrees) {
    while (degrees > 180.0) degrees -= 360.0;
    while (degrees <= -180.0) degrees += 360.0;
    return degrees;
}

HeadRest restOf(const EyePair& eyes) { return {0.5f * (eyes.left + eyes.right), rollOf(eyes)}; }

HeadPose poseOf(const EyePair& eyes, const HeadRest& rest) {
    const Vec3 centre = 0.5f * (eyes.left + eyes.right);
    HeadPose pose;
    pose.x = (static_cast<double>(centre.x) - rest.centre.x) / kMmPerCm;
    pose.y = (static_cast<double>(centre.y) - rest.centre.y) / kMmPerCm;
    pose.z = (static_cast<double>(centre.z) - rest.centre.z) / kMmPerCm;
    pose.roll = wrappedDeg(rollOf(eyes) - rest.rollDeg);
    return pose;
}

EyePair eyesOf(const HeadPose& pose, const HeadRest& rest, float ipdMm) {
    const double cx = rest.centre.x + pose.x * kMmPerCm;
    const double cy = rest.centre.y + pose.y * kMmPerCm;
    const double cz =
        std::clamp(rest.centre.z + pose.z * kMmPerCm, static_cast<double>(kNearestEyeDepthMm),
                   static_cast<double>(kFarthestEyeDepthMm));
    const double roll = (rest.rollDeg + pose.roll) * kPi / 180.0;
    const double hx = 0.5 * ipdMm * std::cos(roll);
    const double hy = 0.5 * ipdMm * std::sin(roll);
    EyePair eyes;
    eyes.left = {static_cast<float>(cx - hx), static_cast<float>(cy - hy), static_cast<float>(cz)};
    eyes.right = {static_cast<float>(cx + hx), static_cast<float>(cy + hy), static_cast<float>(cz)};
    return eyes;
}

LensBoxes lensBoxesOf(const WebcamModel& webcam, const EyePair& eyes) {
    const auto box = [&](Vec3 eye) {
        const ImagePoint centre = imagePointOf(webcam, eye);
        const ImagePoint beside = imagePointOf(webcam, eye + Vec3{kLensWidthMm, 0.0f, 0.0f});
        return boxAround(centre, std::abs(beside.x - centre.x), webcam.imageAspect);
    };
    return {box(eyes.left), box(eyes.right)};
}
