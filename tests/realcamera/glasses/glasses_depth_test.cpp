// The eye distance the window view takes from the glasses tracker's fitted
// lens centres, against the true distance of the distance scenes: the depth
// table at both frame sizes, and a still head's depth jitter under a noisy
// evening webcam with smoothing on.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "camera/eye_geometry.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_geometry.h"
#include "smoothing/head_smoother.h"
#include "tests/support/artifacts.h"
#include "tools/scenes/distance_scenes.h"

namespace {

// The scenes' lens centres, and the default --ipd.
constexpr float kLensPitchMm = static_cast<float>(glasses_geometry::kLensPitchMm);
constexpr int kSeeds = 4;

struct Boxes {
    bool found = false;
    TrackBox cyan, red;
};

Boxes track(RealCamera& camera, const cv::Mat& image) {
    float b[12] = {};
    EXPECT_TRUE(camera.processFrame(image));
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    return {camera.m_cyanFound && camera.m_redFound,
            {b[4], b[5], b[6], b[7]},
            {b[8], b[9], b[10], b[11]}};
}

ImagePoint centreOf(const TrackBox& box) { return {box.x + 0.5f * box.w, box.y + 0.5f * box.h}; }

double depthMm(const Boxes& boxes, cv::Size frame) {
    WebcamModel webcam;  // 60 degrees, as the scenes' webcam
    webcam.imageAspect = static_cast<float>(frame.width) / frame.height;
    return pairDepth(webcam, centreOf(boxes.red), centreOf(boxes.cyan), kLensPitchMm);
}

struct DepthCase {
    int width;
    double tolerance;  // share of the true distance
};

TEST(GlassesDepth, TheDepthTableMatchesTheScenesDistances) {
    for (const DepthCase c : {DepthCase{320, 0.08}, DepthCase{640, 0.05}}) {
        scenes::Webcam webcam;
        webcam.frame = {c.width, c.width * 3 / 4};
        for (const double mm : {400.0, 600.0, 800.0, 1000.0, 1200.0}) {
            for (const scenes::Setting setting : scenes::allSettings()) {
                for (unsigned seed = 1; seed <= kSeeds; ++seed) {
                    const scenes::DistanceScene scene = scenes::makeDistanceScene(
                        setting, scenes::Light::Daylight, mm, webcam, seed);
                    std::ostringstream quiet;
                    RealCamera camera;
                    camera.m_out = camera.m_err = &quiet;
                    camera.setTracker(TrackerKind::Glasses);
                    const Boxes boxes = track(camera, scene.image);
                    const std::string name =
                        std::to_string(c.width) + " px, " + scenes::settingName(setting) + ", " +
                        std::to_string(mm) + " mm, seed " + std::to_string(seed);
                    ASSERT_TRUE(boxes.found) << name;
                    EXPECT_NEAR(depthMm(boxes, webcam.frame), scene.distanceMm,
                                c.tolerance * scene.distanceMm)
                        << name;
                    dumpImageIfFailed(scene.image, std::to_string(c.width));
                }
            }
        }
    }
}

TEST(GlassesDepth, AStillHeadsSmoothedDepthJittersUnderOnePercent) {
    // Ten polls a second of the same still head, each frame with the evening
    // webcam's sensor noise (sigma 8) and compression drawn afresh.
    constexpr int kPolls = 40, kSettle = 10;
    for (const int width : {320, 640}) {
        scenes::Webcam webcam;
        webcam.frame = {width, width * 3 / 4};
        for (const double mm : {600.0, 900.0}) {
            std::ostringstream quiet;
            RealCamera camera;
            camera.m_out = camera.m_err = &quiet;
            camera.setTracker(TrackerKind::Glasses);
            smoothing::HeadSmoother smoother;
            std::vector<double> depths;
            for (int poll = 0; poll < kPolls; ++poll) {
                const scenes::DistanceScene scene = scenes::makeDistanceScene(
                    scenes::Setting::Face, scenes::Light::EveningWebcam, mm, webcam, 5, poll);
                const Boxes boxes = track(camera, scene.image);
                ASSERT_TRUE(boxes.found) << width << " px, " << mm << " mm, poll " << poll;
                smoother.track({{}, boxes.cyan, boxes.red}, true, true, 0.1 * poll);
                const smoothing::HeadBoxes& smoothed = smoother.filtered();
                if (poll >= kSettle) {
                    depths.push_back(depthMm({true, smoothed.cyan, smoothed.red}, webcam.frame));
                }
            }
            double mean = 0.0, spread = 0.0;
            for (const double d : depths) mean += d / depths.size();
            for (const double d : depths) spread += (d - mean) * (d - mean) / depths.size();
            EXPECT_LT(std::sqrt(spread), 0.01 * mm) << width << " px, " << mm << " mm";
        }
    }
}

}  // namespace
