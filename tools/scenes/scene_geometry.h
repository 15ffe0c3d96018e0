#pragma once

#include <opencv2/core.hpp>

#include "realcamera/search/glasses_geometry.h"

// The pinhole webcam the distance scenes are seen through and the cardboard
// glasses' real sizes: how many pixels a length in millimetres spans at a
// distance, and where a point in front of the webcam lands in its image.
namespace scenes {

// The painted pair is the pair the trackers assume.
using glasses_geometry::kLensHeightMm;
using glasses_geometry::kLensInnerGapMm;
using glasses_geometry::kLensPitchMm;
using glasses_geometry::kLensWidthMm;
// A typical laptop or desk webcam's horizontal field of view.
constexpr double kDefaultFovDeg = 60.0;

struct Webcam {
    cv::Size frame{320, 240};
    double horizontalFovDeg = kDefaultFovDeg;
};

// The focal length in pixels: half the width over the tangent of half the field.
double focalPx(const Webcam& webcam);

// The pixels a length square to the webcam's axis spans at that distance.
double sizePx(const Webcam& webcam, double sizeMm, double distanceMm);

// Where a point in the webcam's own axes (mm; x image right, y image down, z
// along the axis, z > 0) lands: continuous pixel coordinates, pixel (i, j)
// covering [i, i + 1) x [j, j + 1), the axis through the frame's centre.
cv::Point2d project(const Webcam& webcam, cv::Point3d point);

}  // namespace scenes
