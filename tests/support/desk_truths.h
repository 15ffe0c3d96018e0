#pragma once
// The desk as the window-view tests work it out for themselves, apart from
// the viewer's own camera model: a pinhole webcam and the ray from an eye
// through the screen, each a few lines of plain geometry. Desk space in mm:
// origin at the screen's centre, x right, y up, z towards the viewer.

#include <cmath>
#include <opencv2/core.hpp>

#include "camera/vec3.h"

namespace desk_truth {

// A webcam at the middle of the screen's top edge, looking straight out at
// the viewer. Its picture is what it sees: the viewer's left (desk -x) on
// the picture's right, up at the top.
struct Webcam {
    double screenHeightMm = 0.0;
    double fovDeg = 60.0;  // horizontal
    double widthOverHeight = 4.0 / 3.0;
};

// Where the webcam sees a desk point, as fractions of the picture's width
// and height from its top-left corner.
inline cv::Point2d seenByWebcam(const Webcam& webcam, Vec3 point) {
    const double pi = std::acos(-1.0);
    // The focal length in picture widths: half a width subtends half the field.
    const double focal = 0.5 / std::tan(webcam.fovDeg / 2.0 * pi / 180.0);
    const double leftOfLens = -point.x;                              // mm
    const double belowLens = 0.5 * webcam.screenHeightMm - point.y;  // mm
    const double ahead = point.z;                                    // mm
    return {0.5 + focal * leftOfLens / ahead,
            0.5 + focal * webcam.widthOverHeight * belowLens / ahead};
}

// A screen of width x height pixels at mmPerPixel, with a window whose
// top-left pixel is at (windowX, windowY).
struct Screen {
    double mmPerPixel = 0.25;
    int width = 0;
    int height = 0;
    int windowX = 0;
    int windowY = 0;
};

// The window pixel (x right, y down, fractional) at which the line from eye
// to point crosses the screen.
inline cv::Point2d seenThroughWindow(const Screen& screen, Vec3 eye, Vec3 point) {
    // How far along from the eye towards the point the screen plane lies.
    const double along = eye.z / (static_cast<double>(eye.z) - point.z);
    const double xMm = eye.x + along * (static_cast<double>(point.x) - eye.x);
    const double yMm = eye.y + along * (static_cast<double>(point.y) - eye.y);
    const double column = 0.5 * screen.width + xMm / screen.mmPerPixel;
    const double row = 0.5 * screen.height - yMm / screen.mmPerPixel;
    return {column - screen.windowX, row - screen.windowY};
}

}  // namespace desk_truth
