// The lens boxes a face gives, against boxes worked out by hand from a
// cardboard pair's size: lenses 45 x 30 mm, centres 63 mm apart.
#include "realcamera/face/face_lens_boxes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/realcamera/face/eyes_at.h"

namespace {

void expectBox(const TrackBox& box, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(box.x, x, 1e-5f) << what;
    EXPECT_NEAR(box.y, y, 1e-5f) << what;
    EXPECT_NEAR(box.w, w, 1e-5f) << what;
    EXPECT_NEAR(box.h, h, 1e-5f) << what;
}

TEST(FaceLensBoxes, EachLensCentredOnAnEyeAtGlassesSize) {
    // Eyes 63 px apart on pixel centres 199.5 and 262.5 (edges 200 and 263),
    // so a lens is 45 x 30 px: the left one spans x 177.5 .. 222.5 and
    // y 100 - 15 .. 100 + 15 (pixel centre 99.5).
    const cv::Size frame(640, 480);
    struct Case {
        bool mirrored;
        bool rightEyeOnTheLeft;
    };
    for (const Case c :
         {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        const cv::Point2f onLeft(199.5f, 99.5f), onRight(262.5f, 99.5f);
        const face::FaceLensBoxes boxes = face::faceLensBoxes(
            c.rightEyeOnTheLeft ? eyesAt(onLeft, onRight) : eyesAt(onRight, onLeft), frame,
            c.mirrored);
        const float leftX = 177.5f / 640, rightX = 240.5f / 640;
        const float y = 85.0f / 480, w = 45.0f / 640, h = 30.0f / 480;
        // Red on the picture's right unless the picture is mirrored,
        // whichever keypoint the eye was.
        expectBox(boxes.red, c.mirrored ? leftX : rightX, y, w, h, "red");
        expectBox(boxes.cyan, c.mirrored ? rightX : leftX, y, w, h, "cyan");
        // The glasses: from the left lens's left edge to the right one's
        // right edge.
        expectBox(boxes.glasses, leftX, y, (285.5f - 177.5f) / 640, h, "glasses");
    }
}

TEST(FaceLensBoxes, SizeFollowsTheEyeDistanceAndTheFrame) {
    // 126 px apart on a rolled line (dx 120, dy 38.42...): lenses 90 x 60 px.
    const float dy = std::sqrt(126.0f * 126.0f - 120.0f * 120.0f);
    const face::FaceLensBoxes boxes =
        face::faceLensBoxes(eyesAt({100, 100}, {220, 100 + dy}), {320, 240}, false);
    EXPECT_NEAR(boxes.red.w, 90.0f / 320, 1e-5f);
    EXPECT_NEAR(boxes.red.h, 60.0f / 240, 1e-5f);
    EXPECT_NEAR(boxes.red.x + boxes.red.w / 2, 220.5f / 320, 1e-5f);
    EXPECT_NEAR(boxes.red.y + boxes.red.h / 2, (100.5f + dy) / 240, 1e-5f);
    EXPECT_NEAR(boxes.cyan.y + boxes.cyan.h / 2, 100.5f / 240, 1e-5f);
}

}  // namespace
