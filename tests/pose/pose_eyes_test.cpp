// A head pose and the eyes, both ways, and the lens boxes a webcam would see
// for them: expected values from a pinhole and a head written out here, then
// the round trip pose -> boxes -> tracked eyes -> pose.
#include "pose/pose_eyes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kIpd = 63.0f;
constexpr float kScreenHeightMm = 300.0f;

struct Placement {
    bool mirrored;
    float offsetX, offsetY;
};

WebcamModel webcamAt(const Placement& p) {
    WebcamModel w;
    w.screenHeightMm = kScreenHeightMm;
    w.horizontalFovDeg = 60.0f;
    w.imageAspect = 4.0f / 3.0f;
    w.mirrored = p.mirrored;
    w.offsetXMm = p.offsetX;
    w.offsetYMm = p.offsetY;
    return w;
}

// The eyes of a pose, worked out afresh: the head 600 mm before the screen's
// centre at rest, moved by the pose in cm, the eyes ipd apart along the roll.
void eyesByHand(const HeadPose& pose, double eyes[2][3]) {
    const double cx = pose.x * 10.0, cy = pose.y * 10.0, cz = 600.0 + pose.z * 10.0;
    const double r = pose.roll * kPi / 180.0;
    for (int side = 0; side < 2; ++side) {
        const double s = side == 0 ? -0.5 : 0.5;
        eyes[side][0] = cx + s * kIpd * std::cos(r);
        eyes[side][1] = cy + s * kIpd * std::sin(r);
        eyes[side][2] = cz;
    }
}

// Where a pinhole at the top edge's middle (moved by the offset) facing the
// viewer sees a desk point, as fractions of the image.
void pixelByHand(const Placement& p, const double eye[3], double& u, double& v) {
    const double halfWidth = std::tan(30.0 * kPi / 180.0);
    const double halfHeight = halfWidth * 3.0 / 4.0;
    const double right = (eye[0] - p.offsetX) / eye[2];
    const double up = (eye[1] - (0.5 * kScreenHeightMm + p.offsetY)) / eye[2];
    // Facing the viewer, the desk's right is the image's left, unless mirrored.
    u = 0.5 + (p.mirrored ? 1.0 : -1.0) * right / (2.0 * halfWidth);
    v = 0.5 - up / (2.0 * halfHeight);
}

TEST(PoseEyes, PosesGiveTheLensBoxesAPinholeSees) {
    const HeadPose poses[] = {
        {0, 0, 0, 0, 0, 0},       {12.5, -4, 0, 0, 0, 0}, {-20, 8, 25, 0, 0, 0},
        {0, 0, -30, 0, 0, 15},    {5, 5, 10, 0, 0, -25},  {-15, -10, 60, 0, 0, 40},
        {30, 12, 100, 0, 0, 179}, {0, 0, 0, 33, -12, 0},
    };
    const Placement placements[] = {
        {false, 0, 0}, {true, 0, 0}, {false, 150, 20}, {true, -80, -320}};
    for (const Placement& placement : placements) {
        const WebcamModel webcam = webcamAt(placement);
        for (const HeadPose& pose : poses) {
            double eyes[2][3];
            eyesByHand(pose, eyes);
            const EyePair made = eyesOf(pose, HeadRest{}, kIpd);
            const Vec3 madeEyes[2] = {made.left, made.right};
            const LensBoxes boxes = lensBoxesOf(webcam, made);
            const TrackBox lensBoxes[2] = {boxes.red, boxes.cyan};
            for (int side = 0; side < 2; ++side) {
                EXPECT_NEAR(madeEyes[side].x, eyes[side][0], 1e-3);
                EXPECT_NEAR(madeEyes[side].y, eyes[side][1], 1e-3);
                EXPECT_NEAR(madeEyes[side].z, eyes[side][2], 1e-3);
                double u = 0, v = 0;
                pixelByHand(placement, eyes[side], u, v);
                const TrackBox& box = lensBoxes[side];
                EXPECT_NEAR(box.x + 0.5 * box.w, u, 1e-5) << "mirrored " << placement.mirrored;
                EXPECT_NEAR(box.y + 0.5 * box.h, v, 1e-5);
                // A lens of cardboard glasses (45 mm wide) at that depth,
                // square in pixels of a 4:3 image.
                const double width = 45.0 / eyes[side][2] / (2.0 * std::tan(30.0 * kPi / 180.0));
                EXPECT_NEAR(box.w, width, 1e-5);
                EXPECT_NEAR(box.h, box.w * 4.0 / 3.0, 1e-5);
            }
        }
    }
}

TEST(PoseEyes, EyesGiveTheirPoseFromTheRest) {
    struct Case {
        const char* what;
        Vec3 left, right;
        HeadRest rest;
        HeadPose expected;
    };
    const float up10 = static_cast<float>(0.5 * kIpd * std::sin(10.0 * kPi / 180.0));
    const float across10 = static_cast<float>(0.5 * kIpd * std::cos(10.0 * kPi / 180.0));
    const Case cases[] = {
        {"at the default rest", {-31.5f, 0, 600}, {31.5f, 0, 600}, {}, {}},
        {"right, down and back", {68.5f, -50, 800}, {131.5f, -50, 800}, {}, {10, -5, 20, 0, 0, 0}},
        {"right eye higher: positive roll",
         {-across10, -up10, 600},
         {across10, up10, 600},
         {},
         {0, 0, 0, 0, 0, 10}},
        {"against a calibrated rest",
         {-31.5f + 20, 30, 450},
         {31.5f + 20, 30, 450},
         {{-10, 10, 500}, 0},
         {3, 2, -5, 0, 0, 0}},
        {"a rolled rest",
         {-31.5f, 0, 600},
         {31.5f, 0, 600},
         {{0, 0, 600}, -170},
         {0, 0, 0, 0, 0, 170}},
        {"past a half turn wraps round",
         {31.5f, 0, 600},
         {-31.5f, 0, 600},
         {{0, 0, 600}, -170},
         {0, 0, 0, 0, 0, -10}},
    };
    for (const Case& c : cases) {
        const HeadPose pose = poseOf({c.left, c.right}, c.rest);
        EXPECT_NEAR(pose.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(pose.y, c.expected.y, 1e-4) << c.what;
        EXPECT_NEAR(pose.z, c.expected.z, 1e-4) << c.what;
        EXPECT_EQ(pose.yaw, 0.0) << c.what;
        EXPECT_EQ(pose.pitch, 0.0) << c.what;
        EXPECT_NEAR(pose.roll, c.expected.roll, 1e-4) << c.what;
    }
    // Calibrated where it is, a head sends zeros.
    const EyePair somewhere{{40, -20, 700}, {100, -10, 705}};
    const HeadPose zero = poseOf(somewhere, restOf(somewhere));
    for (double value : {zero.x, zero.y, zero.z, zero.roll}) EXPECT_NEAR(value, 0.0, 1e-5);
}

TEST(PoseEyes, PoseThroughLensBoxesAndTrackedEyesComesBack) {
    const HeadPose poses[] = {{0, 0, 0, 0, 0, 0},
                              {7, -3, 12, 0, 0, 0},
                              {-25, 15, -20, 0, 0, 20},
                              {18, 9, 150, 0, 0, -35}};
    for (bool mirrored : {false, true}) {
        const WebcamModel webcam = webcamAt({mirrored, 60, 10});
        for (const HeadPose& pose : poses) {
            const LensBoxes boxes = lensBoxesOf(webcam, eyesOf(pose, HeadRest{}, kIpd));
            TrackedEyes tracked(kIpd);
            tracked.update(webcam, centreOf(boxes.red), true, centreOf(boxes.cyan), true);
            const HeadPose back = poseOf(tracked.eyes(), HeadRest{});
            EXPECT_NEAR(back.x, pose.x, 0.01) << mirrored;
            EXPECT_NEAR(back.y, pose.y, 0.01);
            EXPECT_NEAR(back.z, pose.z, 0.05);
            EXPECT_NEAR(back.roll, pose.roll, 0.01);
        }
    }
}

TEST(PoseEyes, AHeadIsKeptInFrontOfTheScreen) {
    // 2 m towards the screen from a 60 cm rest would be behind the glass.
    const EyePair eyes = eyesOf({0, 0, -200, 0, 0, 0}, HeadRest{}, kIpd);
    EXPECT_FLOAT_EQ(eyes.left.z, kNearestEyeDepthMm);
    EXPECT_FLOAT_EQ(eyes.right.z, kNearestEyeDepthMm);
}

}  // namespace
