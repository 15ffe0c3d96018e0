#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "tools/scenes/scene_geometry.h"

// Webcam scenes of a viewer in cardboard red/cyan glasses at a known
// distance: the lenses, the face and what stands near them are drawn at
// their real sizes through a pinhole webcam, so a lens is as many pixels as
// it would be at that distance, field of view and frame size. The true
// lenses (sub-pixel) and the true distance come with the picture.
namespace scenes {

enum class Setting {
    PlainRoom,   // the viewer in front of a plain room, the glasses in a dark card frame
    Face,        // a thin frame: the face's skin close around each lens
    RedTop,      // the viewer in a red top
    RedMug,      // a red mug on the desk in front, below the glasses
    CyanPoster,  // a cyan poster on the wall behind
};

enum class Light {
    Daylight,       // a webcam in good light: a little grain
    EveningWebcam,  // tungsten cast, under-exposed at high gain, its noise, MJPEG 4:2:0
};

struct DistanceScene {
    cv::Mat image;  // CV_8UC3 BGR at the webcam's frame size
    // The true lenses in continuous pixel coordinates (pixel (i, j) covers
    // [i, i + 1) x [j, j + 1)): sub-pixel centre, size, roll in degrees.
    cv::RotatedRect cyanLens;  // the image's left
    cv::RotatedRect redLens;   // the image's right
    cv::Rect cyan, red;        // whole pixels covering each lens
    double distanceMm = 0.0;   // from the webcam to the glasses, along its axis
};

const std::vector<Setting>& allSettings();
const char* settingName(Setting setting);
const char* lightName(Light light);

// Scene `seed` of a setting at a distance: the head's place and roll, the
// colours and the distractor's place are drawn from that seed, the same for
// both lights and every frame size (the same scene, another webcam). Frame
// `frame` of it is the same still head with the webcam's noise drawn afresh;
// frame 0 is the scene itself.
DistanceScene makeDistanceScene(Setting setting, Light light, double distanceMm,
                                const Webcam& webcam, unsigned seed, int frame = 0);

// Whether a point (continuous pixel coordinates) lies on the true lens.
bool insideLens(const cv::RotatedRect& lens, cv::Point2d point);

}  // namespace scenes
