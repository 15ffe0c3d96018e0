#pragma once

#include <opencv2/core.hpp>

#include "tests/support/process.h"
#include "tests/support/udp_port.h"

// A still webcam frame of a pair of glasses, painted, and the head pose it
// shows, worked out from the painted pixels with a pinhole of this file's
// own: for the tests of the head pose the viewer sends.

constexpr int kPaintedWidth = 640;
constexpr int kPaintedHeight = 480;
// The lenses: cyan on the image's left, red on its right, 60 px apart.
const cv::Rect kPaintedCyan{270, 200, 30, 30};
const cv::Rect kPaintedRed{330, 200, 30, 30};

cv::Mat paintedLensFrame();

// The head between the painted lenses, in cm from the rest 60 cm in front of
// the screen's centre: a 60 degree pinhole looking back at the viewer from
// (cameraXMm, cameraYMm) of the middle of the top edge of a screen
// screenHeightMm high, lenses 63 mm apart at one depth.
SixDoubles paintedPose(double screenHeightMm, double cameraXMm = 0.0, double cameraYMm = 0.0);

// A pixel at 58 cm spans 1.1 mm, and in the 60 px between the lenses 1.7 %
// of the depth: the viewer's square search may settle a pixel off.
constexpr double kPaintedCmTolerance = 0.3;
constexpr double kPaintedDepthTolerance = 1.5;

bool isZero(const SixDoubles& pose);

// The newest of the poses that reach port once the viewer tracks the lenses
// (before that it sends the rest's zeros); zeros when none came in 30 s.
SixDoubles newestTrackedPose(UdpPort& port, ChildProcess& viewer);

// x, y within cmTolerance, z within depthTolerance, the angles within half a degree.
void expectPose(const SixDoubles& got, const SixDoubles& expected, double cmTolerance,
                double depthTolerance);
