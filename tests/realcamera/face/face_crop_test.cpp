// The squares the models see: where they lie for the search and for
// following, their pixels (a painted dot found where the maths here puts
// it), and the way back to the frame.
#include "realcamera/face/face_crop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "tests/realcamera/face/eyes_at.h"

namespace {

// The weighted centre of the bright pixels of a grey picture.
cv::Point2d brightCentre(const cv::Mat& bgr) {
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    const cv::Moments m = cv::moments(grey);
    return {m.m10 / m.m00, m.m01 / m.m00};
}

TEST(FaceCrop, WholeFramePaddedToASquareAtItsCentre) {
    const face::CropSquare s = face::wholeFrameSquare({640, 480});
    EXPECT_FLOAT_EQ(s.side, 640.0f);
    EXPECT_FLOAT_EQ(s.angle, 0.0f);
    // The model's first pixel, 0.5 / 256 in, covers frame x -0.5 .. 2.0:
    // centre 0.75; its top lies 80 rows above the frame (the padding).
    const cv::Point2f first = face::toFrame(s, {0.5f / 256, 0.5f / 256});
    EXPECT_NEAR(first.x, 0.75f, 1e-4f);
    EXPECT_NEAR(first.y, 0.75f - 80.0f, 1e-4f);
    EXPECT_NEAR(face::toFrame(s, {1.0f, 1.0f}).x, 639.5f, 1e-4f);
}

TEST(FaceCrop, FollowingSquareFourEyeDistancesWideBelowTheEyes) {
    // Eyes 40 px apart: 160 px square, centre 0.2 x 40 = 8 px below them.
    face::CropSquare s = face::followSquare(eyesAt({100, 100}, {140, 100}));
    EXPECT_FLOAT_EQ(s.side, 160.0f);
    EXPECT_NEAR(s.angle, 0.0f, 1e-6f);
    EXPECT_NEAR(s.centre.x, 120.0f, 1e-4f);
    EXPECT_NEAR(s.centre.y, 108.0f, 1e-4f);
    // A mirrored picture (the right eye on the right) gives the same square.
    const face::CropSquare m = face::followSquare(eyesAt({140, 100}, {100, 100}));
    EXPECT_NEAR(m.angle, 0.0f, 1e-6f);
    EXPECT_NEAR(m.centre.y, 108.0f, 1e-4f);
    // Rolled by 15 degrees clockwise: the square turns with the eyes and its
    // centre drops square to their line.
    const float a = static_cast<float>(15.0 * CV_PI / 180.0);
    const cv::Point2f mid(200, 200), half(20 * std::cos(a), 20 * std::sin(a));
    s = face::followSquare(eyesAt(mid - half, mid + half));
    EXPECT_NEAR(s.angle, a, 1e-5f);
    EXPECT_NEAR(s.side, 160.0f, 1e-3f);
    EXPECT_NEAR(s.centre.x, 200.0f - 8.0f * std::sin(a), 1e-3f);
    EXPECT_NEAR(s.centre.y, 200.0f + 8.0f * std::cos(a), 1e-3f);
}

TEST(FaceCrop, HeldWhileTheFaceIsStillMovedWhenItIsNot) {
    const face::CropSquare held{{200, 150}, 100, 0.0f};
    struct Case {
        face::CropSquare wanted;
        bool kept;
    };
    // 3 % of a 100 px side is 3 px; the turn limit 0.03 radians.
    const Case cases[] = {
        {{{201, 151}, 101, 0.01f}, true},     // noise: a pixel, a pixel wider, a little turn
        {{{203, 150}, 100, 0.0f}, true},      // just at the limit
        {{{203.5f, 150}, 100, 0.0f}, false},  // moved
        {{{200, 147.5f}, 100, 0.0f}, true},  {{{200, 150}, 104, 0.0f}, false},  // came nearer
        {{{200, 150}, 100, -0.04f}, false},                                     // turned
    };
    for (const Case& c : cases) {
        const face::CropSquare got = face::steadyCrop(held, c.wanted);
        const face::CropSquare& expected = c.kept ? held : c.wanted;
        EXPECT_EQ(got.centre, expected.centre) << c.wanted.centre << " " << c.wanted.side;
        EXPECT_EQ(got.side, expected.side);
        EXPECT_EQ(got.angle, expected.angle);
    }
    // No crop held yet: the wanted one.
    EXPECT_EQ(face::steadyCrop({}, held).centre, held.centre);
}

TEST(FaceCrop, PixelsAndTheWayBackAgreeOnAPaintedDot) {
    struct Case {
        cv::Point2f right, left;  // the eyes that place the crop
        int size;
    };
    const Case cases[] = {
        {{300, 200}, {340, 200}, 128},  // 160 px into 128: shrunk by area first
        {{300, 200}, {330, 208}, 128},  // rolled
        {{310, 230}, {322, 230}, 128},  // 48 px into 128: only sampled
    };
    for (const Case& c : cases) {
        const face::CropSquare s = face::followSquare(eyesAt(c.right, c.left));
        // A dot a quarter of the side right of the crop's centre and an eighth
        // up, along the crop's own axes.
        const cv::Point2f across(std::cos(s.angle), std::sin(s.angle));
        const cv::Point2f down(-std::sin(s.angle), std::cos(s.angle));
        const cv::Point2f dot = s.centre + across * (0.25f * s.side) - down * (0.125f * s.side);
        cv::Mat frame = cv::Mat::zeros(480, 640, CV_8UC3);
        cv::circle(frame, cv::Point(cvRound(dot.x * 16), cvRound(dot.y * 16)), 4 * 16,
                   cv::Scalar::all(255), cv::FILLED, cv::LINE_AA, 4);
        const cv::Mat square = face::cropPixels(frame, s, c.size);
        ASSERT_EQ(square.size(), cv::Size(c.size, c.size));
        // The painted dot's centre is at ((0.75, 0.375) x size) - 0.5 in the
        // square's pixel centres.
        const cv::Point2d seen = brightCentre(square);
        const double tolerance = 0.1 * c.size / s.side + 0.15;
        EXPECT_NEAR(seen.x, 0.75 * c.size - 0.5, tolerance);
        EXPECT_NEAR(seen.y, 0.375 * c.size - 0.5, tolerance);
        // And back: that fraction lands on the dot.
        const cv::Point2f back = face::toFrame(s, {0.75f, 0.375f});
        EXPECT_NEAR(back.x, dot.x, 1e-3f);
        EXPECT_NEAR(back.y, dot.y, 1e-3f);
    }
}

TEST(FaceCrop, OutsideTheFrameIsBlack) {
    const cv::Mat white(240, 320, CV_8UC3, cv::Scalar::all(255));
    const cv::Mat square = face::cropPixels(white, face::wholeFrameSquare(white.size()), 128);
    // 320 x 240 in a 320 square: 40 rows of padding above and below, 16 of 128.
    EXPECT_EQ(square.at<cv::Vec3b>(5, 64), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(square.at<cv::Vec3b>(122, 64), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(square.at<cv::Vec3b>(64, 64), cv::Vec3b(255, 255, 255));
}

TEST(FaceCrop, DetectionMappedBackTurnsItsKeypointsAndBoundsItsBox) {
    face::CropSquare s{{100, 100}, 80, static_cast<float>(CV_PI / 2)};  // a quarter turn
    face::FaceDetection in;
    in.box = cv::Rect2f(0.25f, 0.5f, 0.5f, 0.25f);
    in.points[face::kNose] = {0.75f, 0.5f};
    const face::FaceDetection out = face::toFrame(s, in);
    // Turned a quarter, the crop's x runs down the frame and its y to the left.
    EXPECT_NEAR(out.points[face::kNose].x, 100.0f, 1e-3f);
    EXPECT_NEAR(out.points[face::kNose].y, 120.0f, 1e-3f);
    // The box 40 x 20 (crop x, y) becomes 20 wide and 40 high: x from
    // 100 - 0.25 * 80 = 80 to 100, y from 80 to 120.
    EXPECT_NEAR(out.box.x, 80.0f, 1e-3f);
    EXPECT_NEAR(out.box.width, 20.0f, 1e-3f);
    EXPECT_NEAR(out.box.y, 80.0f, 1e-3f);
    EXPECT_NEAR(out.box.height, 40.0f, 1e-3f);
}

}  // namespace
