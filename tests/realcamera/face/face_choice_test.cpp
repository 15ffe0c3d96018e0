// Which found face is the viewer being followed: the nearest within one eye
// distance of where the held one's eyes were, or none.
#include "realcamera/face/face_choice.h"

#include <gtest/gtest.h>

#include "tests/realcamera/face/eyes_at.h"

namespace {

TEST(FaceChoice, TheNearestFaceWithinOneEyeDistanceIsTheSameViewer) {
    const face::FaceDetection held = eyesAt({100, 100}, {140, 100});  // midpoint (120, 100), 40 px
    struct Case {
        std::vector<cv::Point2f> midpoints;  // found faces, best first, 40 px eyes each
        int expected;                        // index of the same viewer, -1 none
    };
    const Case cases[] = {
        {{{400, 300}, {130, 104}}, 1},             // the best is another person
        {{{400, 300}, {155, 115}, {124, 98}}, 2},  // two near: the nearest
        {{{400, 300}, {160, 100}}, 1},             // exactly one eye distance away
        {{{400, 300}, {161, 100}}, -1},            // just beyond
        {{}, -1},
    };
    for (const Case& c : cases) {
        std::vector<face::FaceDetection> found;
        for (const cv::Point2f& m : c.midpoints) {
            found.push_back(eyesAt(m - cv::Point2f(20, 0), m + cv::Point2f(20, 0)));
        }
        const std::optional<face::FaceDetection> same = face::sameViewer(found, held);
        ASSERT_EQ(same.has_value(), c.expected >= 0) << c.midpoints.size();
        if (same) {
            EXPECT_EQ(same->points[face::kRightEye], found[c.expected].points[face::kRightEye]);
        }
    }
}

}  // namespace
