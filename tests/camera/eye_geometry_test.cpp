// Eyes from lens pixels through the webcam's pinhole, round trip: the known
// camera model predicts the pixels, and the pixels give the head back,
// mirrored as a webcam facing the viewer sees it, tilted heads included. Then
// the kept eyes: a lost lens, no pair yet, a misread pair.
#include "camera/eye_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera/tracked_eyes.h"

namespace {

constexpr float kIpd = 63.0f;

WebcamModel webcam(float fovDeg = 60.0f, float aspect = 4.0f / 3.0f) {
    WebcamModel w;
    w.screenHeightMm = 300.0f;
    w.horizontalFovDeg = fovDeg;
    w.imageAspect = aspect;
    return w;
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The two eyes of a head centred at head, rolled by rollDeg (positive: the
// left eye higher), facing the screen.
EyePair headAt(Vec3 head, float rollDeg) {
    const float roll = rollDeg * 3.14159265f / 180.0f;
    const Vec3 half{0.5f * kIpd * std::cos(roll), -0.5f * kIpd * std::sin(roll), 0.0f};
    return {head - half, head + half};
}

TEST(EyeGeometry, PinholePixelsOfKnownPoints) {
    const WebcamModel w = webcam();
    // On the webcam's axis: the image centre.
    const ImagePoint centre = imagePointOf(w, {0.0f, 150.0f, 500.0f});
    EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-6f);
    // At 30 degrees to the desk's right, the edge of a 60 degree view: the
    // image's left edge, since the webcam looks back at the viewer.
    const float atEdge = 500.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(imagePointOf(w, {atEdge, 150.0f, 500.0f}).x, 0.0f, 1e-5f);
    EXPECT_NEAR(imagePointOf(w, {-atEdge, 150.0f, 500.0f}).x, 1.0f, 1e-5f);
    // Below the webcam is down in the image; the 4:3 image is 3/4 as tall.
    EXPECT_NEAR(imagePointOf(w, {0.0f, 150.0f - 0.75f * atEdge, 500.0f}).y, 1.0f, 1e-5f);
}

TEST(EyeGeometry, LensPixelsGiveTheHeadBack) {
    struct Case {
        Vec3 head;
        float rollDeg;
        float fovDeg;
        float aspect;
    };
    const Case cases[] = {
        {{0, 0, 600}, 0, 60, 4.0f / 3},       {{-180, 60, 450}, 0, 60, 4.0f / 3},
        {{150, -90, 900}, 0, 60, 4.0f / 3},   {{0, 0, 600}, 20, 60, 4.0f / 3},
        {{-60, 30, 500}, -35, 60, 4.0f / 3},  {{40, 10, 1200}, 10, 75, 16.0f / 9},
        {{-20, -150, 350}, 5, 45, 16.0f / 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.head.x << "," << c.head.y << "," << c.head.z << " roll " << c.rollDeg);
        const WebcamModel w = webcam(c.fovDeg, c.aspect);
        const EyePair truth = headAt(c.head, c.rollDeg);
        const ImagePoint red = imagePointOf(w, truth.left);
        const ImagePoint cyan = imagePointOf(w, truth.right);
        // Mirrored: the viewer's left eye, behind the red lens, is the image's right.
        if (c.rollDeg == 0.0f) {
            EXPECT_GT(red.x, cyan.x);
        }
        const float depth = pairDepth(w, red, cyan, kIpd);
        EXPECT_NEAR(depth, c.head.z, 1e-3f * c.head.z);
        expectNear(pointOnRay(w, red, depth), truth.left, 0.05f);
        expectNear(pointOnRay(w, cyan, depth), truth.right, 0.05f);

        TrackedEyes eyes(kIpd);
        eyes.update(w, red, true, cyan, true);
        expectNear(eyes.eyes().left, truth.left, 0.05f);
        expectNear(eyes.eyes().right, truth.right, 0.05f);
    }
}

TEST(EyeGeometry, KeptEyes) {
    const WebcamModel w = webcam();
    TrackedEyes eyes(kIpd);
    const EyePair rest = restingEyes(kIpd);
    expectNear(rest.left, {-31.5f, 0.0f, 600.0f}, 0.0f);
    expectNear(rest.right, {31.5f, 0.0f, 600.0f}, 0.0f);

    // Nothing found, or one lens alone before any pair: the eyes rest.
    eyes.update(w, {0.3f, 0.6f}, false, {0.7f, 0.6f}, false);
    expectNear(eyes.eyes().left, rest.left, 0.0f);
    const EyePair first = headAt({-100, 20, 500}, 0);
    eyes.update(w, imagePointOf(w, first.left), true, {0.1f, 0.1f}, false);
    expectNear(eyes.eyes().left, rest.left, 0.0f);
    expectNear(eyes.eyes().right, rest.right, 0.0f);

    // A pair: both eyes where the head is.
    eyes.update(w, imagePointOf(w, first.left), true, imagePointOf(w, first.right), true);
    expectNear(eyes.eyes().left, first.left, 0.05f);
    expectNear(eyes.eyes().right, first.right, 0.05f);

    // The cyan lens lost while the head moves 40 mm right at the same depth:
    // the left eye follows its lens, the right eye stays where it was.
    const EyePair moved = headAt({-60, 20, 500}, 0);
    eyes.update(w, imagePointOf(w, moved.left), true, {0.9f, 0.9f}, false);
    expectNear(eyes.eyes().left, moved.left, 0.05f);
    expectNear(eyes.eyes().right, first.right, 0.05f);

    // Both lenses on one spot give no distance: nothing moves.
    const EyePair before = eyes.eyes();
    eyes.update(w, {0.4f, 0.4f}, true, {0.4f, 0.4f}, true);
    expectNear(eyes.eyes().left, before.left, 0.0f);
    expectNear(eyes.eyes().right, before.right, 0.0f);

    // Lenses a whole image apart would put the head at the webcam: held at
    // the nearest depth a viewer can see the screen from.
    eyes.update(w, {0.99f, 0.5f}, true, {0.01f, 0.5f}, true);
    EXPECT_EQ(eyes.eyes().left.z, kNearestEyeDepthMm);

    // A new eye separation starts over at rest.
    eyes.reset(70.0f);
    expectNear(eyes.eyes().left, {-35.0f, 0.0f, 600.0f}, 0.0f);
}

// A mirrored picture and a webcam away from the top edge's middle, against
// points placed by hand: on the moved axis a point is the image centre, and
// mirrored, the desk's right is the image's right.
TEST(EyeGeometry, MirroredAndOffsetWebcams) {
    WebcamModel w = webcam();
    w.offsetXMm = 120.0f;
    w.offsetYMm = 25.0f;
    const ImagePoint onAxis = imagePointOf(w, {120.0f, 175.0f, 700.0f});
    EXPECT_NEAR(onAxis.x, 0.5f, 1e-6f);
    EXPECT_NEAR(onAxis.y, 0.5f, 1e-6f);
    const float atEdge = 700.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(imagePointOf(w, {120.0f + atEdge, 175.0f, 700.0f}).x, 0.0f, 1e-5f);
    w.mirrored = true;
    EXPECT_NEAR(imagePointOf(w, {120.0f + atEdge, 175.0f, 700.0f}).x, 1.0f, 1e-5f);
    EXPECT_NEAR(imagePointOf(w, {120.0f, 175.0f - 0.75f * atEdge, 700.0f}).y, 1.0f, 1e-5f);
    // And back: the ray through the image's right edge at that depth.
    expectNear(pointOnRay(w, {1.0f, 0.5f}, 700.0f), {120.0f + atEdge, 175.0f, 700.0f}, 1e-3f);
    // Moving right moves both eyes right, mirrored or not.
    for (bool mirrored : {false, true}) {
        w.mirrored = mirrored;
        TrackedEyes eyes(kIpd);
        const EyePair before = headAt({0.0f, 0.0f, 600.0f}, 0.0f);
        eyes.update(w, imagePointOf(w, before.left), true, imagePointOf(w, before.right), true);
        expectNear(eyes.eyes().left, before.left, 0.05f);
        const EyePair after = headAt({80.0f, 0.0f, 600.0f}, 0.0f);
        eyes.update(w, imagePointOf(w, after.left), true, imagePointOf(w, after.right), true);
        expectNear(eyes.eyes().left, after.left, 0.05f);
        expectNear(eyes.eyes().right, after.right, 0.05f);
    }
}

}  // namespace
