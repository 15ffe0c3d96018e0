// A camera that mirrors its picture: the painted lenses of a scene, flipped
// left to right, give with the mirror set the same lens pair and the same
// eyes as the scene as painted gives without it; without the mirror the
// flipped scene is no pair of glasses at all.
#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "camera/tracked_eyes.h"
#include "realcamera/glasses/lens_pairing.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/track_box.h"
#include "tests/support/artifacts.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Tracked {
    bool pair = false;
    EyePair eyes;
    float redCentreX = 0, cyanCentreX = 0;
    TrackBox glasses;
};

// A grey room, a mug as red as the lens and a cyan poster in a corner, and
// the glasses: cyan lens on the image's left, red on its right, as a webcam
// facing the viewer sees them.
cv::Mat paintedScene(cv::Rect& cyan, cv::Rect& red) {
    cv::Mat frame(kHeight, kWidth, CV_8UC3, cv::Scalar(120, 125, 130));
    cv::rectangle(frame, cv::Rect(20, 170, 30, 50), cv::Scalar(0, 0, 255), cv::FILLED);
    cv::rectangle(frame, cv::Rect(260, 10, 40, 24), cv::Scalar(255, 255, 0), cv::FILLED);
    cyan = cv::Rect(110, 90, 32, 32);
    red = cv::Rect(180, 94, 32, 32);
    cv::rectangle(frame, cyan, cv::Scalar(255, 255, 0), cv::FILLED);
    cv::rectangle(frame, red, cv::Scalar(0, 0, 255), cv::FILLED);
    return frame;
}

Tracked track(const cv::Mat& frame, bool mirrored) {
    std::ostringstream quiet;
    RealCamera camera;
    camera.m_out = camera.m_err = &quiet;
    camera.setTracker(TrackerKind::Glasses);
    camera.m_mirrored = mirrored;
    EXPECT_TRUE(camera.processFrame(frame));
    float b[12] = {};
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    Tracked t;
    t.pair = camera.m_cyanFound && camera.m_redFound;
    t.glasses = {b[0], b[1], b[2], b[3]};
    const ImagePoint cyan{b[4] + 0.5f * b[6], b[5] + 0.5f * b[7]};
    const ImagePoint red{b[8] + 0.5f * b[10], b[9] + 0.5f * b[11]};
    t.cyanCentreX = cyan.x;
    t.redCentreX = red.x;
    WebcamModel webcam;
    webcam.screenHeightMm = 300.0f;
    webcam.mirrored = mirrored;
    TrackedEyes eyes(63.0f);
    eyes.update(webcam, red, camera.m_redFound, cyan, camera.m_cyanFound);
    t.eyes = eyes.eyes();
    return t;
}

TEST(MirroredPicture, AFlippedSceneGivesTheSameEyesWithTheMirror) {
    cv::Rect cyan, red;
    const cv::Mat painted = paintedScene(cyan, red);
    cv::Mat flipped;
    cv::flip(painted, flipped, 1);

    const Tracked asPainted = track(painted, false);
    ASSERT_TRUE(asPainted.pair);
    // The painted truth: the lens centres, as fractions of the width.
    EXPECT_NEAR(asPainted.cyanCentreX, (cyan.x + 0.5 * cyan.width) / kWidth, 2.0 / kWidth);
    EXPECT_NEAR(asPainted.redCentreX, (red.x + 0.5 * red.width) / kWidth, 2.0 / kWidth);

    const Tracked mirrored = track(flipped, true);
    ASSERT_TRUE(mirrored.pair);
    dumpImageIfFailed(flipped);
    // The red lens is now on the image's left, where the flip put it (the
    // square search may settle a pixel off within a painted lens).
    const double pixel = 1.0 / kWidth;
    EXPECT_NEAR(mirrored.redCentreX, 1.0 - asPainted.redCentreX, 1.01 * pixel);
    EXPECT_NEAR(mirrored.cyanCentreX, 1.0 - asPainted.cyanCentreX, 1.01 * pixel);
    // So the eyes agree to within what a pixel spans at their depth.
    const double pixelMm =
        asPainted.eyes.left.z * 2.0 * std::tan(30.0 * 3.14159265 / 180.0) / kWidth;
    for (const auto& pair : {std::make_pair(mirrored.eyes.left, asPainted.eyes.left),
                             std::make_pair(mirrored.eyes.right, asPainted.eyes.right)}) {
        EXPECT_NEAR(pair.first.x, pair.second.x, 1.01 * pixelMm);
        EXPECT_NEAR(pair.first.y, pair.second.y, 1.01 * pixelMm);
        // One lens a pixel off changes the gap by 1 in some 70 pixels.
        EXPECT_NEAR(pair.first.z, pair.second.z, 0.02 * pair.second.z);
    }
    // The glasses box is the flip of the one as painted.
    EXPECT_NEAR(mirrored.glasses.w, asPainted.glasses.w, 1.01 * pixel);
    EXPECT_NEAR(mirrored.glasses.x + mirrored.glasses.w, 1.0 - asPainted.glasses.x, 1.01 * pixel);
    EXPECT_GT(mirrored.glasses.w, 0.0f);
    // Not swapped: the eye behind the red lens is the left one.
    EXPECT_LT(mirrored.eyes.left.x, mirrored.eyes.right.x);

    // Without the mirror the flipped scene has red left of cyan: no glasses.
    EXPECT_FALSE(track(flipped, false).pair);
}

TEST(MirroredPicture, TheSideRuleTurnsWithTheMirror) {
    // Centres, widths and heights in pixels: two 30 x 20 lenses 60 px apart.
    const lens::LensBox cyanLeft{115, 115, 30, 20}, redRight{175, 115, 30, 20};
    EXPECT_TRUE(lens::pairAllowed(cyanLeft, redRight, false));
    EXPECT_FALSE(lens::pairAllowed(cyanLeft, redRight, true));
    EXPECT_FALSE(lens::pairAllowed(redRight, cyanLeft, false));
    EXPECT_TRUE(lens::pairAllowed(redRight, cyanLeft, true));
    // One above the other is neither side, mirrored or not.
    const lens::LensBox below{115, 116, 30, 20};
    EXPECT_FALSE(lens::pairAllowed(cyanLeft, below, false));
    EXPECT_FALSE(lens::pairAllowed(cyanLeft, below, true));
}

}  // namespace
