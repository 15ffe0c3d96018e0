#pragma once
// The desk as the window-view tests work it out for themselves, apart from
// the viewer's own camera model: a pinhole webcam and the ray from an eye
// through the screen, each a few lines of plain geometry. Desk space in mm:
// origin at the screen's centre, x right, y up, z towards the viewer.

#include <cmath>
#include <opencv2/core.hpp>

#include "camera/vec3.h"
#include "camera/window_projection.h"  // DeskPixels, the layout only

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

// The window pixel (x right, y down, fractional) at which the line from eye
// to point crosses the screen, for a window and screen laid out as desk says.
inline cv::Point2d seenThroughWindow(const DeskPixels& desk, Vec3 eye, Vec3 point) {
    // How far along from the eye towards the point the screen plane lies.
    const double along = eye.z / (static_cast<double>(eye.z) - point.z);
    const double xMm = eye.x + along * (static_cast<double>(point.x) - eye.x);
    const double yMm = eye.y + along * (static_cast<double>(point.y) - eye.y);
    const double column = 0.5 * desk.screenWidth + xMm * desk.screenWidth / desk.screenWidthMm;
    const double row = 0.5 * desk.screenHeight - yMm * desk.screenHeight / desk.screenHeightMm;
    return {column - desk.windowX, row - desk.windowY};
}

}  // namespace desk_truth
