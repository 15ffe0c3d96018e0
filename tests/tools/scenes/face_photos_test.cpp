// The real faces' table and how a photograph cut from a figure is placed:
// every measured eye inside its photograph and far enough apart to measure;
// and on a painted picture with two dots where its "eyes" are, the dots
// land on the frame where the placement's own geometry (worked here with
// sines and cosines) puts the eyes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "tools/scenes/face_scenes.h"

namespace {

namespace faces = scenes::faces;

// Below this many pixels between the eyes a face cannot be measured by hand
// to a few per cent.
constexpr double kMinMeasurableEyeDistancePx = 25.0;

TEST(FacePhotos, EveryEyeLiesInsideItsPhotographFarEnoughApart) {
    for (const faces::FacePhoto& photo : faces::facePhotos()) {
        const cv::Mat pixels = faces::loadFacePhoto(photo);
        // The photographs come with the test packages (scripts/common.sh).
        ASSERT_FALSE(pixels.empty()) << photo.path << " is missing: run scripts/test once";
        if (!photo.region.empty()) {
            EXPECT_EQ(pixels.size(), photo.region.size()) << photo.name << ": region off the file";
        }
        const cv::Rect2d inside(0, 0, pixels.cols - 1, pixels.rows - 1);
        const cv::Point2d left = faces::eyeOnLeftIn(photo), right = faces::eyeOnRightIn(photo);
        EXPECT_TRUE(inside.contains(left)) << photo.name << " " << left;
        EXPECT_TRUE(inside.contains(right)) << photo.name << " " << right;
        EXPECT_LT(left.x, right.x) << photo.name;
        EXPECT_GE(cv::norm(right - left), kMinMeasurableEyeDistancePx) << photo.name;
    }
}

TEST(FacePhotos, APanelsEyesLandWhereThePlacementPutsThem) {
    // A 300 x 200 figure of two panels; the right one, x 150..299, is the
    // photograph, its eyes painted as dots at (190, 90) and (250, 100) of
    // the file.
    cv::Mat figure(200, 300, CV_8UC3, cv::Scalar(90, 90, 90));
    figure(cv::Rect(0, 0, 150, 200)).setTo(cv::Scalar(0, 0, 255));  // the other panel
    const cv::Scalar dot(255, 255, 0);
    cv::circle(figure, {190, 90}, 3, dot, cv::FILLED);
    cv::circle(figure, {250, 100}, 3, dot, cv::FILLED);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("face_panel_" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(cv::imwrite(path, figure));
    const faces::FacePhoto photo{"panel", path.c_str(), {190, 90}, {250, 100}, {150, 0, 150, 200}};
    const cv::Mat pixels = faces::loadFacePhoto(photo);
    std::filesystem::remove(path);
    ASSERT_EQ(pixels.size(), cv::Size(150, 200));

    faces::Placement place;
    place.eyeDistancePx = 80;
    place.rollDeg = 10;
    place.eyesMid = {300, 220};
    const cv::Mat room(480, 640, CV_8UC3, cv::Scalar(30, 60, 30));
    const faces::FaceFrame frame =
        faces::placeFace(pixels, photo, room, place, faces::Glasses::None);
    // The eyes 40 px either side of the middle along the roll (clockwise on
    // the picture, y down).
    const double a = 10 * CV_PI / 180;
    const cv::Point2d half(40 * std::cos(a), 40 * std::sin(a));
    const cv::Point2d expected[] = {place.eyesMid - half, place.eyesMid + half};
    const cv::Point2d truth[] = {frame.eyeOnLeft, frame.eyeOnRight};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(truth[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(truth[i].y, expected[i].y, 1e-6) << i;
        // The dot painted there (3 px scaled by 80/61 is about 4 px).
        const cv::Vec3b seen =
            frame.image.at<cv::Vec3b>(cvRound(expected[i].y), cvRound(expected[i].x));
        EXPECT_GT(seen[0], 200) << i << " " << seen;
        EXPECT_GT(seen[1], 200) << i << " " << seen;
        EXPECT_LT(seen[2], 60) << i << " " << seen;
    }
    // The other panel is left out: no pure red anywhere in the frame.
    cv::Mat red;
    cv::inRange(frame.image, cv::Scalar(0, 0, 200), cv::Scalar(40, 40, 255), red);
    EXPECT_EQ(cv::countNonZero(red), 0);
}

}  // namespace
