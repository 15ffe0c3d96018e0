// The head pose from six face points: the generic face put at known angles
// and places, its points projected here by a pinhole written out afresh (and
// named as a detector would name them on a mirrored picture), the pose
// recovered within 2 degrees, with and without a little pixel noise.
#include "pose/face_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr float kScreenHeightMm = 300.0f;
const cv::Size kFrame(640, 480);
constexpr double kFovDeg = 60.0;
// The brief's tolerance for a recovered angle.
constexpr double kAngleToleranceDeg = 2.0;

struct Placed {
    double yaw, pitch, roll;  // degrees
    double x, y, z;           // desk mm of the point between the eyes
};

struct V {
    double x, y, z;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator*(double k, V v) { return {k * v.x, k * v.y, k * v.z}; }

// The head's axes in desk axes, built from where the face looks: yaw and
// pitch give the direction of the gaze (yaw towards desk +x, pitch up), the
// ear-to-ear line stays level under them, and roll turns both about the gaze,
// the right eye going up.
void headAxes(const Placed& p, V& right, V& up, V& back) {
    const double y = p.yaw * kRad, t = p.pitch * kRad, r = p.roll * kRad;
    const V gaze{std::cos(t) * std::sin(y), std::sin(t), -std::cos(t) * std::cos(y)};
    const V levelRight{std::cos(y), 0.0, std::sin(y)};
    // levelRight x gaze: up for a face looking straight at the screen.
    const V levelUp{levelRight.y * gaze.z - levelRight.z * gaze.y,
                    levelRight.z * gaze.x - levelRight.x * gaze.z,
                    levelRight.x * gaze.y - levelRight.y * gaze.x};
    right = std::cos(r) * levelRight + std::sin(r) * levelUp;
    up = -std::sin(r) * levelRight + std::cos(r) * levelUp;
    back = -1.0 * gaze;
}

// Where a webcam at the top edge's middle, facing the viewer, sees a desk
// point, in frame pixels (pixel centres: the picture's left edge is x = -0.5):
// desk right is the picture's left unless mirrored.
cv::Point2f pixelOf(V point, bool mirrored) {
    const double halfWidth = std::tan(0.5 * kFovDeg * kRad);
    const double halfHeight = halfWidth * kFrame.height / kFrame.width;
    const double right = point.x / point.z;
    const double up = (point.y - 0.5 * kScreenHeightMm) / point.z;
    const double u = 0.5 + (mirrored ? 1.0 : -1.0) * right / (2.0 * halfWidth);
    const double v = 0.5 - up / (2.0 * halfHeight);
    return {static_cast<float>(u * kFrame.width - 0.5),
            static_cast<float>(v * kFrame.height - 0.5)};
}

FacePoints seenPoints(const Placed& p, bool mirrored, double noisePx, cv::RNG& rng) {
    V right, up, back;
    headAxes(p, right, up, back);
    FacePoints seen;
    for (int i = 0; i < kFacePointCount; ++i) {
        const cv::Point3d m = genericFacePoint(static_cast<FacePoint>(i));
        const V desk = V{p.x, p.y, p.z} + m.x * right + m.y * up + m.z * back;
        seen[i] = pixelOf(desk, mirrored);
        seen[i].x += static_cast<float>(rng.gaussian(noisePx));
        seen[i].y += static_cast<float>(rng.gaussian(noisePx));
    }
    if (mirrored) {
        // On a mirrored picture a detector names each side as on a plain one.
        std::swap(seen[kFaceRightEye], seen[kFaceLeftEye]);
        std::swap(seen[kFaceRightEar], seen[kFaceLeftEar]);
    }
    return seen;
}

WebcamModel webcam(bool mirrored) {
    WebcamModel w;
    w.screenHeightMm = kScreenHeightMm;
    w.horizontalFovDeg = static_cast<float>(kFovDeg);
    w.imageAspect = static_cast<float>(kFrame.width) / kFrame.height;
    w.mirrored = mirrored;
    return w;
}

TEST(FacePose, TheGenericFaceIsAnUprightAdultFacingTheScreen) {
    const cv::Point3d rightEye = genericFacePoint(kFaceRightEye);
    const cv::Point3d leftEye = genericFacePoint(kFaceLeftEye);
    // The eyes 63 mm apart about the origin, the right one to the person's right.
    EXPECT_DOUBLE_EQ(rightEye.x - leftEye.x, 63.0);
    EXPECT_DOUBLE_EQ(rightEye.x + leftEye.x, 0.0);
    EXPECT_EQ(rightEye.y, 0.0);
    EXPECT_EQ(rightEye.z, 0.0);
    const cv::Point3d nose = genericFacePoint(kFaceNose), mouth = genericFacePoint(kFaceMouth);
    EXPECT_EQ(nose.x, 0.0);
    EXPECT_EQ(mouth.x, 0.0);
    EXPECT_LT(nose.z, 0.0) << "the nose stands out towards the screen";
    EXPECT_LT(mouth.y, nose.y);
    EXPECT_LT(nose.y, 0.0);
    const cv::Point3d rightEar = genericFacePoint(kFaceRightEar);
    const cv::Point3d leftEar = genericFacePoint(kFaceLeftEar);
    EXPECT_GT(rightEar.x, rightEye.x);
    EXPECT_EQ(rightEar.x, -leftEar.x);
    EXPECT_GT(rightEar.z, 0.0) << "the ears lie behind the eyes";
    EXPECT_EQ(rightEar.z, leftEar.z);
}

TEST(FacePose, RecoversTheAnglesAndPlaceOfAProjectedFace) {
    struct Case {
        const char* what;
        Placed placed;
        bool mirrored;
        double noisePx;
    };
    const Case cases[] = {
        {"facing the screen", {0, 0, 0, 0, 0, 600}, false, 0.0},
        {"turned right", {25, 0, 0, 0, 0, 600}, false, 0.0},
        {"turned left", {-30, 0, 0, 0, 0, 600}, false, 0.0},
        {"looking up", {0, 20, 0, 0, 0, 600}, false, 0.0},
        {"looking down", {0, -25, 0, 0, 0, 600}, false, 0.0},
        {"leaning to its left shoulder", {0, 0, 20, 0, 0, 600}, false, 0.0},
        {"leaning to its right shoulder", {0, 0, -35, 0, 0, 600}, false, 0.0},
        {"all three, off to the side", {20, -10, 15, 150, -60, 500}, false, 0.0},
        {"all three, mirrored", {-15, 12, -20, -120, 40, 700}, true, 0.0},
        {"far and small", {10, 5, -5, 0, 0, 1200}, false, 0.0},
        {"noise, facing the screen", {0, 0, 0, 0, 0, 550}, false, 1.0},
        {"noise, all three", {18, -12, 10, 80, -30, 550}, false, 1.0},
        {"noise, mirrored", {-20, 10, -15, -60, 20, 550}, true, 1.0},
    };
    cv::RNG rng(28);
    for (const Case& c : cases) {
        const FacePoints seen = seenPoints(c.placed, c.mirrored, c.noisePx, rng);
        const std::optional<FacePose> pose = facePoseOf(webcam(c.mirrored), kFrame, seen);
        ASSERT_TRUE(pose.has_value()) << c.what;
        EXPECT_NEAR(pose->yawDeg, c.placed.yaw, kAngleToleranceDeg) << c.what;
        EXPECT_NEAR(pose->pitchDeg, c.placed.pitch, kAngleToleranceDeg) << c.what;
        EXPECT_NEAR(pose->rollDeg, c.placed.roll, kAngleToleranceDeg) << c.what;
        // Noise-free the fit is exact; noise moves mostly the depth.
        const double placeMm = c.noisePx == 0.0 ? 1.0 : 0.05 * c.placed.z;
        EXPECT_NEAR(pose->centre.x, c.placed.x, placeMm) << c.what;
        EXPECT_NEAR(pose->centre.y, c.placed.y, placeMm) << c.what;
        EXPECT_NEAR(pose->centre.z, c.placed.z, placeMm) << c.what;
        if (c.noisePx == 0.0) {
            EXPECT_NEAR(pose->yawDeg, c.placed.yaw, 0.05) << c.what;
            EXPECT_NEAR(pose->pitchDeg, c.placed.pitch, 0.05) << c.what;
            EXPECT_NEAR(pose->rollDeg, c.placed.roll, 0.05) << c.what;
        }
    }
}

TEST(FacePose, PointsThatCannotBeAFaceGiveNoPose) {
    cv::RNG rng(3);
    const FacePoints good = seenPoints({0, 0, 0, 0, 0, 600}, false, 0.0, rng);
    ASSERT_TRUE(facePoseOf(webcam(false), kFrame, good).has_value());
    struct Case {
        const char* what;
        int point;
        cv::Point2f value;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"a NaN nose", kFaceNose, {nan, 10.0f}},
        {"an infinite ear", kFaceLeftEar, {20.0f, INFINITY}},
        {"both eyes on one spot", kFaceLeftEye, good[kFaceRightEye]},
    };
    for (const Case& c : cases) {
        FacePoints bad = good;
        bad[c.point] = c.value;
        EXPECT_FALSE(facePoseOf(webcam(false), kFrame, bad).has_value()) << c.what;
    }
    EXPECT_FALSE(facePoseOf(webcam(false), cv::Size(0, 0), good).has_value()) << "no frame";
}

TEST(FacePose, TheSentAnglesAreTheFacesFromItsRestWithinAHalfTurn) {
    const HeadPose eyes{3, -2, 7, 0, 0, 12};  // what the eyes gave, roll from the lens line
    struct Case {
        FacePose face, rest;
        double yaw, pitch, roll;
    };
    const Case cases[] = {
        {{20, -5, 4, {}}, {}, 20, -5, 4},
        {{20, -5, 4, {}}, {5, 10, -6, {}}, 15, -15, 10},
        {{170, 0, -175, {}}, {-170, 0, 175, {}}, -20, 0, 10},
    };
    for (const Case& c : cases) {
        const HeadPose sent = withFaceAngles(eyes, c.face, c.rest);
        EXPECT_EQ(sent.x, eyes.x);
        EXPECT_EQ(sent.y, eyes.y);
        EXPECT_EQ(sent.z, eyes.z);
        EXPECT_NEAR(sent.yaw, c.yaw, 1e-9);
        EXPECT_NEAR(sent.pitch, c.pitch, 1e-9);
        EXPECT_NEAR(sent.roll, c.roll, 1e-9);
    }
}

}  // namespace
