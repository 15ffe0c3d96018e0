// The distance scenes' geometry against the pinhole worked out here: the
// lenses are as many pixels as 45 x 30 mm are at that distance through that
// field of view, 63 mm apart, and the red lens painted in the picture covers
// that area around that centre. And the evening webcam's effects on a grey
// frame against the lamp, exposure and noise figures worked by hand.
#include "tools/scenes/distance_scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "tests/support/artifacts.h"
#include "tools/scenes/webcam_effects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct GeometryCase {
    int width, height;
    double fovDeg, distanceMm;
    double lensWidthPx, lensHeightPx;  // rounded, as quoted for these webcams
    // How far the painted edges may sit from the true ones, pixels: the
    // scenes are drawn on a grid four times finer at 320 wide, twice at 640.
    double edgeSlackPx;
};

// Pixels per mm at that distance: the frame's width covers 2 d tan(fov / 2) mm there.
double pxPerMm(const GeometryCase& c) {
    return c.width / (2.0 * c.distanceMm * std::tan(c.fovDeg * kPi / 360.0));
}

class DistanceSceneGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(DistanceSceneGeometry, LensesAreTheirRealSizeAtThatDistance) {
    const GeometryCase c = GetParam();
    scenes::Webcam webcam;
    webcam.frame = {c.width, c.height};
    webcam.horizontalFovDeg = c.fovDeg;
    const scenes::DistanceScene scene = scenes::makeDistanceScene(
        scenes::Setting::PlainRoom, scenes::Light::Daylight, c.distanceMm, webcam, 7);
    ASSERT_EQ(scene.image.size(), cv::Size(c.width, c.height));
    EXPECT_EQ(scene.distanceMm, c.distanceMm);
    const double scale = pxPerMm(c);
    for (const cv::RotatedRect& lens : {scene.cyanLens, scene.redLens}) {
        EXPECT_NEAR(lens.size.width, 45.0 * scale, 0.01);
        EXPECT_NEAR(lens.size.height, 30.0 * scale, 0.01);
        EXPECT_NEAR(std::round(lens.size.width), c.lensWidthPx, 0.5 + 1e-9);
        EXPECT_NEAR(std::round(lens.size.height), c.lensHeightPx, 0.5 + 1e-9);
    }
    const cv::Point2f apart = scene.redLens.center - scene.cyanLens.center;
    EXPECT_NEAR(std::hypot(apart.x, apart.y), 63.0 * scale, 0.01);
    EXPECT_GT(apart.x, 0.0f) << "the red lens is the image's right one";

    // The red lens as painted: its redness over the pixels it touches, edge
    // pixels counting by how much of them it covers.
    cv::Mat bgr[3];
    cv::split(scene.image, bgr);
    const cv::Mat redness = bgr[2] - cv::max(bgr[0], bgr[1]);
    const cv::Rect box = scene.red & cv::Rect(0, 0, c.width, c.height);
    const cv::Mat around = redness(box);
    cv::Mat weight;
    cv::threshold(around, weight, 40, 0, cv::THRESH_TOZERO);  // the card round it scores 0
    const cv::Moments w = cv::moments(weight);
    // A fully covered pixel's redness: the mean over the lens's middle half.
    const cv::Size2f half = scene.redLens.size * 0.5f;
    const cv::Rect middle(cv::Point(scene.redLens.center - cv::Point2f(half) * 0.5f),
                          cv::Size(half));
    const double full = cv::mean(redness(middle))[0];
    ASSERT_GT(full, 100.0) << "the middle of the red lens is red";
    const double perimeter = 2.0 * (scene.redLens.size.width + scene.redLens.size.height);
    EXPECT_NEAR(w.m00 / full, scene.redLens.size.area(), c.edgeSlackPx * perimeter + 2.0);
    // Moments count pixel (i, j) at i, j: its centre is at i + 0.5, j + 0.5.
    const cv::Point2d centroid(box.x + w.m10 / w.m00 + 0.5, box.y + w.m01 / w.m00 + 0.5);
    EXPECT_NEAR(centroid.x, scene.redLens.center.x, 0.25);
    EXPECT_NEAR(centroid.y, scene.redLens.center.y, 0.25);
    EXPECT_TRUE(scenes::insideLens(scene.redLens, centroid));
    EXPECT_FALSE(scenes::insideLens(scene.cyanLens, centroid));
    dumpImageIfFailed(scene.image);
}

INSTANTIATE_TEST_SUITE_P(Distances, DistanceSceneGeometry,
                         testing::Values(GeometryCase{320, 240, 60, 350, 36, 24, 0.15},
                                         GeometryCase{320, 240, 60, 600, 21, 14, 0.15},
                                         GeometryCase{320, 240, 60, 1100, 11, 8, 0.15},
                                         GeometryCase{640, 480, 60, 900, 28, 18, 0.35},
                                         GeometryCase{640, 480, 78, 600, 30, 20, 0.35}));

TEST(DistanceScenes, TheSameSeedDrawsTheSameScene) {
    const scenes::Webcam webcam;
    const auto a = scenes::makeDistanceScene(scenes::Setting::RedMug, scenes::Light::EveningWebcam,
                                             650, webcam, 4);
    const auto b = scenes::makeDistanceScene(scenes::Setting::RedMug, scenes::Light::EveningWebcam,
                                             650, webcam, 4);
    const auto other = scenes::makeDistanceScene(scenes::Setting::RedMug,
                                                 scenes::Light::EveningWebcam, 650, webcam, 5);
    EXPECT_EQ(cv::norm(a.image, b.image, cv::NORM_INF), 0.0);
    EXPECT_GT(cv::norm(a.image, other.image, cv::NORM_L1), 0.0);
    EXPECT_NE(a.redLens.center, other.redLens.center) << "the head sits elsewhere";
    // A later frame: the head still, the noise new.
    const auto next = scenes::makeDistanceScene(scenes::Setting::RedMug,
                                                scenes::Light::EveningWebcam, 650, webcam, 4, 1);
    EXPECT_EQ(next.redLens.center, a.redLens.center);
    EXPECT_EQ(next.cyanLens.center, a.cyanLens.center);
    EXPECT_GT(cv::norm(a.image, next.image, cv::NORM_L1), 0.0);
    EXPECT_LT(cv::norm(a.image, next.image, cv::NORM_L1) / a.image.total(), 3 * 16.0)
        << "no more than the noise tells them apart";
}

TEST(WebcamEffects, AnEveningLampDimsAndWarmsAGreyFrame) {
    const cv::Mat grey(240, 320, CV_8UC3, cv::Scalar(128, 128, 128));
    const cv::Mat evening = scenes::webcam::eveningWebcam(grey, 11);
    EXPECT_EQ(cv::norm(grey, cv::Mat(240, 320, CV_8UC3, cv::Scalar(128, 128, 128)), cv::NORM_INF),
              0.0)
        << "the input is left alone";
    // 128 x (0.70, 0.90, 1.10) x 0.45 + 10, noise of mean zero on top.
    cv::Scalar mean, sigma;
    cv::meanStdDev(evening, mean, sigma);
    EXPECT_NEAR(mean[0], 50.3, 2.0);
    EXPECT_NEAR(mean[1], 61.8, 2.0);
    EXPECT_NEAR(mean[2], 73.4, 2.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(sigma[i], 2.0) << "channel " << i << ": the noise survives the JPEG";
        EXPECT_LT(sigma[i], 8.5) << "channel " << i;
    }
    const cv::Mat again = scenes::webcam::eveningWebcam(grey, 11);
    EXPECT_EQ(cv::norm(evening, again, cv::NORM_INF), 0.0);
}

TEST(WebcamEffects, SensorNoiseHasTheSigmaAsked) {
    const cv::Mat grey(240, 320, CV_8UC3, cv::Scalar(100, 100, 100));
    cv::Scalar mean, sigma;
    cv::meanStdDev(scenes::webcam::sensorNoise(grey, 8.0, 3), mean, sigma);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mean[i], 100.0, 0.3);
        EXPECT_NEAR(sigma[i], 8.0, 0.3);  // rounding to whole levels adds 1/12
    }
}

TEST(WebcamEffects, MjpegSpreadsAPixelWideColourOverItsNeighbours) {
    // A one-pixel red column on grey: with the colour kept at half resolution
    // (4:2:0) its redness is shared with the next column, even at a quality
    // high enough to keep a grey column's edge.
    cv::Mat frame(64, 64, CV_8UC3, cv::Scalar(128, 128, 128));
    frame.col(31).setTo(cv::Scalar(0, 0, 255));
    const cv::Mat out = scenes::webcam::mjpeg(frame, 95);
    auto redness = [&](int x) {
        const cv::Vec3b p = out.at<cv::Vec3b>(32, x);
        return p[2] - p[0];
    };
    EXPECT_LT(redness(31), 200) << "drawn at 255";
    EXPECT_GT(redness(30) + redness(32), 60) << "drawn at 0";
    cv::Mat grey(64, 64, CV_8UC3, cv::Scalar(128, 128, 128));
    grey.col(31).setTo(cv::Scalar(255, 255, 255));
    EXPECT_GT(scenes::webcam::mjpeg(grey, 95).at<cv::Vec3b>(32, 31)[1], 230);
}

}  // namespace
