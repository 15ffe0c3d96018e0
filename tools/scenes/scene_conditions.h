#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "tools/scenes/distance_scenes.h"

// The conditions a real webcam meets beside its own effects: casts of a
// white balance set for other light, exposures, blur, darker real filters
// and a real photograph behind the viewer; each one pure transform of a
// distance scene's picture (the scene is left alone). Also the same scene
// with the glasses taken off, which must give no lens box.
namespace scenes::conditions {

enum class Condition {
    Clean,
    WarmCast,        // a tungsten lamp, white balance at daylight
    StrongWarmCast,  // the same, stronger: blue x 0.5
    CoolCast,        // daylight, white balance left at tungsten
    UnderExposed,
    OverExposed,
    SensorNoise,
    Mjpeg,
    Chroma420,
    MotionBlur,
    Defocus,
    DarkerFilters,  // cardboard filters over skin: maroon and dark teal
    PhotoBehind,    // a real photograph behind the viewer
    EveningWebcam,
};

const std::vector<Condition>& allConditions();
const char* conditionName(Condition condition);

// Blue, green and red gains of the casts.
constexpr double kStrongWarmBlue = 0.5;
constexpr double kCoolCastRed = 0.75, kCoolCastBlue = 1.3;
// Exposure scales: half the light, and enough to clip the bright face.
constexpr double kUnderExposure = 0.45, kOverExposure = 1.7;
// Sensor noise of a webcam at high gain, per channel on 0..255.
constexpr double kNoiseSigma = 8.0;
// A head turning during a 30 ms exposure at 640 x 480: about 9 pixels.
constexpr int kMotionBlurPx = 9;
// A fixed-focus webcam at arm's length: a blur disc of this radius in pixels.
constexpr int kDefocusRadiusPx = 3;
// What a cardboard filter lets through of the skin behind it, per channel
// (blue, green, red): the camera sees maroon and dark teal.
const cv::Scalar kRedFilterTransmission(0.25, 0.2, 0.55);
const cv::Scalar kCyanFilterTransmission(0.7, 0.5, 0.12);

// The photographs shipped with the system's OpenCV documentation that this
// looks for, in the folder given; the ones found, in this order.
std::vector<cv::Mat> loadPhotos(const std::string& folder);
// Where the Debian package opencv-doc puts them.
constexpr const char* kPhotoFolder = "/usr/share/doc/opencv-doc/examples/data";

// The scene's picture under the condition. seed draws the noise; photos are
// used in turn by seed for PhotoBehind (the scene as it is without photos).
cv::Mat apply(Condition condition, const DistanceScene& scene, uint64_t seed,
              const std::vector<cv::Mat>& photos);

// The scene with the glasses off: the lenses and their card painted over
// with the skin of the face below them. Its true lenses no longer exist.
DistanceScene withoutLenses(const DistanceScene& scene, uint64_t seed);

}  // namespace scenes::conditions
