// A face's box and points in picture fractions: worked out here from the
// pixel-centre rule (pixel i covers i - 0.5 to i + 0.5 of a picture W wide).
#include "realcamera/face/face_marks.h"

#include <gtest/gtest.h>

namespace {

TEST(FaceMarks, BoxAndPointsAreFractionsOfTheFrame) {
    face::FaceDetection detection;
    detection.box = cv::Rect2f(99.5f, 59.5f, 160.0f, 200.0f);
    const cv::Point2f points[] = {{150, 120}, {210, 118}, {180, 160},
                                  {181, 200}, {110, 140}, {250, 138}};
    for (int i = 0; i < face::kKeypointCount; ++i) detection.points[i] = points[i];
    struct Case {
        cv::Size frame;
        TrackBox box;  // by hand: (99.5 + 0.5) / W, (59.5 + 0.5) / H, 160 / W, 200 / H
    };
    const Case cases[] = {
        {{640, 480}, {100.0f / 640, 60.0f / 480, 160.0f / 640, 200.0f / 480}},
        {{320, 400}, {100.0f / 320, 60.0f / 400, 160.0f / 320, 200.0f / 400}},
    };
    for (const Case& c : cases) {
        const face::FaceMarks marks = face::faceMarksOf(detection, c.frame);
        EXPECT_FLOAT_EQ(marks.box.x, c.box.x);
        EXPECT_FLOAT_EQ(marks.box.y, c.box.y);
        EXPECT_FLOAT_EQ(marks.box.w, c.box.w);
        EXPECT_FLOAT_EQ(marks.box.h, c.box.h);
        for (int i = 0; i < face::kKeypointCount; ++i) {
            EXPECT_FLOAT_EQ(marks.points[i].x, (points[i].x + 0.5f) / c.frame.width) << i;
            EXPECT_FLOAT_EQ(marks.points[i].y, (points[i].y + 0.5f) / c.frame.height) << i;
        }
    }
    // The picture's first and last pixel centres land half a pixel inside it.
    detection.points[0] = {0, 0};
    detection.points[1] = {639, 479};
    const face::FaceMarks edges = face::faceMarksOf(detection, {640, 480});
    EXPECT_FLOAT_EQ(edges.points[0].x, 0.5f / 640);
    EXPECT_FLOAT_EQ(edges.points[1].y, 1.0f - 0.5f / 480);
}

}  // namespace
