// A received pose with --mirror: the boxes made of it are those a mirrored webcam would see,
// each the mirror image of an unmirrored webcam's, the glasses box too; so the classic view's
// offsets are an unmirrored camera's whether the camera mirrors or not.
#include "app/links/pose_link.h"

#include <gtest/gtest.h>

#include "app/draw/anaglyph_passes.h"

namespace {

TrackBox mirroredBox(const TrackBox& b) { return {1.0f - b.x - b.w, b.y, b.w, b.h}; }

void expectBoxNear(const TrackBox& seen, const TrackBox& expected, const char* what) {
    constexpr float kTolerance = 1e-5f;
    EXPECT_NEAR(seen.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(seen.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(seen.w, expected.w, kTolerance) << what;
    EXPECT_NEAR(seen.h, expected.h, kTolerance) << what;
}

TEST(ReceivedPose, MirroredBoxesAreTheMirrorImagesAndGiveTheSameOffsets) {
    WebcamModel webcam;
    webcam.screenHeightMm = 300.0f;
    WebcamModel mirroredWebcam = webcam;
    mirroredWebcam.mirrored = true;
    const ReceivedBoxes rest = boxesOfReceivedPose(HeadPose{}, 63.0f, webcam, false);
    const ReceivedBoxes mirroredRest = boxesOfReceivedPose(HeadPose{}, 63.0f, mirroredWebcam, true);
    for (const HeadPose& pose : {HeadPose{6, 2, 0, 0, 0, 0}, HeadPose{-10, -3, 8, 0, 0, 7},
                                 HeadPose{0, 0, -20, 0, 0, -12}}) {
        SCOPED_TRACE("x " + std::to_string(pose.x) + " roll " + std::to_string(pose.roll));
        const ReceivedBoxes plain = boxesOfReceivedPose(pose, 63.0f, webcam, false);
        const ReceivedBoxes mirrored = boxesOfReceivedPose(pose, 63.0f, mirroredWebcam, true);
        expectBoxNear(mirrored.cyan, mirroredBox(plain.cyan), "cyan");
        expectBoxNear(mirrored.red, mirroredBox(plain.red), "red");
        expectBoxNear(mirrored.glasses, mirroredBox(plain.glasses), "glasses");
        // The webcam faces the user: a head to the user's right is to the image's left.
        if (pose.x > 0) {
            EXPECT_LT(plain.red.x, rest.red.x);
        }
        for (const auto box :
             {&ReceivedBoxes::glasses, &ReceivedBoxes::cyan, &ReceivedBoxes::red}) {
            const Vec3 a = headOffset(plain.*box, rest.*box, false);
            const Vec3 b = headOffset(mirrored.*box, mirroredRest.*box, true);
            EXPECT_NEAR(b.x, a.x, 1e-5f);
            EXPECT_NEAR(b.y, a.y, 1e-5f);
        }
    }
}

}  // namespace
