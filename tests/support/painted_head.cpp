// The painted glasses frame and the pose a pinhole camera gives for it.
#include "tests/support/painted_head.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kIpdMm = 63.0;

}  // namespace

cv::Mat paintedLensFrame() {
    // Colours are in OpenCV's blue, green, red order: a near-neutral grey background, then cyan
    // (255, 255, 0) and red (0, 0, 255).
    cv::Mat frame(kPaintedHeight, kPaintedWidth, CV_8UC3, cv::Scalar(100, 104, 108));
    cv::rectangle(frame, kPaintedCyan, cv::Scalar(255, 255, 0), cv::FILLED);
    cv::rectangle(frame, kPaintedRed, cv::Scalar(0, 0, 255), cv::FILLED);
    return frame;
}

SixDoubles paintedPose(double screenHeightMm, double cameraXMm, double cameraYMm) {
    // The width the camera sees at depth 1, about 1.155 for 60 degrees.
    const double unitWidth = 2.0 * std::tan(30.0 * kPi / 180.0);
    const double uCyan = (kPaintedCyan.x + 0.5 * kPaintedCyan.width) / kPaintedWidth;
    const double uRed = (kPaintedRed.x + 0.5 * kPaintedRed.width) / kPaintedWidth;
    const double v = (kPaintedCyan.y + 0.5 * kPaintedCyan.height) / kPaintedHeight;
    // The lens centres lie 60 of 640 pixels apart, so 63 mm is 0.09375 of the width seen at that
    // depth: 63 / (0.09375 * 1.155) is about 582 mm, or z = -1.8 cm from the rest.
    const double depth = kIpdMm / ((uRed - uCyan) * unitWidth);
    const double u = 0.5 * (uCyan + uRed);
    const double aspect = static_cast<double>(kPaintedWidth) / kPaintedHeight;
    // Facing the viewer: the image's right is the desk's left.
    const double x = cameraXMm - (u - 0.5) * unitWidth * depth;
    // The camera sits half a screen height above the centre. Image rows grow downwards, hence the
    // minus, and dividing by the aspect turns the width seen into the height.
    const double y = 0.5 * screenHeightMm + cameraYMm - (v - 0.5) * unitWidth / aspect * depth;
    return {{x / 10.0, y / 10.0, (depth - 600.0) / 10.0, 0.0, 0.0, 0.0}};
}

bool isZero(const SixDoubles& pose) {
    for (double v : pose.v) {
        if (v != 0.0) return false;
    }
    return true;
}

// A head exactly at rest cannot be told from an untracked one, so the painted pose must differ
// from zero.
SixDoubles newestTrackedPose(UdpPort& port, ChildProcess& viewer) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::vector<SixDoubles> tracked;
    while (tracked.size() < 10 && std::chrono::steady_clock::now() < deadline) {
        for (const SixDoubles& p : port.receiveFor(200ms)) {
            if (!isZero(p)) tracked.push_back(p);
        }
    }
    // EXPECT records a failure but lets the test go on, so the line below also handles fewer than
    // ten poses, or none.
    EXPECT_GE(tracked.size(), 10u) << viewer.stderrText();
    return tracked.empty() ? SixDoubles{} : tracked.back();
}

void expectPose(const SixDoubles& got, const SixDoubles& expected, double cmTolerance,
                double depthTolerance) {
    EXPECT_NEAR(got.v[0], expected.v[0], cmTolerance);
    EXPECT_NEAR(got.v[1], expected.v[1], cmTolerance);
    EXPECT_NEAR(got.v[2], expected.v[2], depthTolerance);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(got.v[i], expected.v[i], 0.5) << "angle " << i;
}
