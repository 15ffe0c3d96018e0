// The bench's webcam conditions on painted frames, against what each does
// worked out here: the casts' gains, the exposures, the blurs' spread, the
// chroma's halved resolution, the filters' colour over the skin, the glasses
// taken off, and the photographs from the system's OpenCV documentation.
#include "tools/scenes/scene_conditions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgproc.hpp>

#include "tests/support/artifacts.h"

namespace {

using scenes::conditions::Condition;

// A scene of a painted grey frame: a white dot, a red bar one pixel wide,
// and two "lenses" on a face (rectangles, no roll).
scenes::DistanceScene painted() {
    scenes::DistanceScene scene;
    scene.image = cv::Mat(120, 160, CV_8UC3, cv::Scalar(100, 100, 100));
    cv::rectangle(scene.image, cv::Rect(40, 20, 80, 90), cv::Scalar(120, 160, 205), cv::FILLED);
    scene.cyan = cv::Rect(50, 40, 24, 16);
    scene.red = cv::Rect(86, 40, 24, 16);
    cv::rectangle(scene.image, scene.cyan, cv::Scalar(215, 200, 40), cv::FILLED);
    cv::rectangle(scene.image, scene.red, cv::Scalar(40, 35, 205), cv::FILLED);
    scene.cyanLens = cv::RotatedRect(cv::Point2f(62, 48), cv::Size2f(24, 16), 0);
    scene.redLens = cv::RotatedRect(cv::Point2f(98, 48), cv::Size2f(24, 16), 0);
    scene.image.at<cv::Vec3b>(10, 10) = cv::Vec3b(255, 255, 255);
    cv::line(scene.image, {150, 0}, {150, 119}, cv::Scalar(0, 0, 255));
    return scene;
}

cv::Vec3b at(const cv::Mat& image, int x, int y) { return image.at<cv::Vec3b>(y, x); }

struct GainCase {
    Condition condition;
    double blue, green, red;  // the gain each channel of a mid grey gets
};

class ConditionGains : public testing::TestWithParam<GainCase> {};

TEST_P(ConditionGains, MidGreyTakesTheGains) {
    const GainCase c = GetParam();
    const cv::Mat out = scenes::conditions::apply(c.condition, painted(), 1, {});
    const cv::Vec3b grey = at(out, 5, 100);  // the frame's grey 100
    EXPECT_NEAR(grey[0], 100 * c.blue, 1.0);
    EXPECT_NEAR(grey[1], 100 * c.green, 1.0);
    EXPECT_NEAR(grey[2], 100 * c.red, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Casts, ConditionGains,
                         testing::Values(GainCase{Condition::Clean, 1, 1, 1},
                                         GainCase{Condition::WarmCast, 0.7, 0.9, 1.1},
                                         GainCase{Condition::StrongWarmCast, 0.5, 0.9, 1.1},
                                         GainCase{Condition::CoolCast, 1.3, 1.0, 0.75},
                                         GainCase{Condition::UnderExposed, 0.45, 0.45, 0.45},
                                         GainCase{Condition::OverExposed, 1.7, 1.7, 1.7}));

TEST(Conditions, BlursSpreadADotAsTheirKernels) {
    const scenes::DistanceScene scene = painted();
    // Motion: along the row only, over 9 pixels.
    const cv::Mat motion = scenes::conditions::apply(Condition::MotionBlur, scene, 1, {});
    EXPECT_GT(at(motion, 14, 10)[0], 100);
    EXPECT_EQ(at(motion, 15, 10)[0], 100);
    EXPECT_EQ(at(motion, 10, 11)[0], 100);
    // Defocus: a disc of radius 3 either way, nothing beyond.
    const cv::Mat defocus = scenes::conditions::apply(Condition::Defocus, scene, 1, {});
    EXPECT_GT(at(defocus, 10, 13)[0], 100);
    EXPECT_GT(at(defocus, 13, 10)[0], 100);
    EXPECT_EQ(at(defocus, 10, 14)[0], 100);
    EXPECT_EQ(at(defocus, 12, 13)[0], 100);  // outside the disc's rim
}

TEST(Conditions, HalfResolutionChromaSpreadsAOnePixelRedLine) {
    const cv::Mat out = scenes::conditions::apply(Condition::Chroma420, painted(), 1, {});
    // Beside the line its red bleeds in, while the grey far away stays grey.
    EXPECT_GT(at(out, 151, 60)[2], at(out, 151, 60)[0] + 20);
    EXPECT_LT(at(out, 150, 60)[2], 200);
    const cv::Vec3b far = at(out, 5, 100);
    EXPECT_NEAR(far[0], 100, 2);
    EXPECT_NEAR(far[2], 100, 2);
}

TEST(Conditions, DarkerFiltersAreTheSkinThroughThem) {
    const cv::Mat out = scenes::conditions::apply(Condition::DarkerFilters, painted(), 1, {});
    dumpImageIfFailed(out);
    // The skin below the lenses is (120, 160, 205); the red filter passes
    // (0.25, 0.2, 0.55) of it, the cyan one (0.7, 0.5, 0.12); noise sigma 3.
    const cv::Scalar red = cv::mean(out(cv::Rect(90, 44, 16, 8)));
    const cv::Scalar cyan = cv::mean(out(cv::Rect(54, 44, 16, 8)));
    EXPECT_NEAR(red[0], 30, 3);
    EXPECT_NEAR(red[1], 32, 3);
    EXPECT_NEAR(red[2], 113, 3);
    EXPECT_NEAR(cyan[0], 84, 3);
    EXPECT_NEAR(cyan[1], 80, 3);
    EXPECT_NEAR(cyan[2], 25, 3);
}

TEST(Conditions, GlassesOffLeavesSkinWhereTheLensesWere) {
    const scenes::DistanceScene bare = scenes::conditions::withoutLenses(painted(), 1);
    dumpImageIfFailed(bare.image);
    for (const cv::Rect& lens : {cv::Rect(50, 40, 24, 16), cv::Rect(86, 40, 24, 16)}) {
        const cv::Scalar mean = cv::mean(bare.image(lens));
        EXPECT_NEAR(mean[0], 120, 3);
        EXPECT_NEAR(mean[1], 160, 3);
        EXPECT_NEAR(mean[2], 205, 3);
    }
    EXPECT_EQ(bare.cyanLens.size.area(), 0);
    EXPECT_EQ(bare.redLens.size.area(), 0);
    // With the glasses off, the darker filters have nothing to paint.
    const cv::Mat filtered = scenes::conditions::apply(Condition::DarkerFilters, bare, 2, {});
    EXPECT_NEAR(cv::mean(filtered(cv::Rect(90, 44, 16, 8)))[2], 205, 3);
}

TEST(Conditions, ARealPhotographBehindKeepsTheViewer) {
    if (!std::filesystem::is_directory(scenes::conditions::kPhotoFolder)) {
        GTEST_SKIP() << scenes::conditions::kPhotoFolder << " missing: install opencv-doc";
    }
    const std::vector<cv::Mat> photos =
        scenes::conditions::loadPhotos(scenes::conditions::kPhotoFolder);
    ASSERT_GE(photos.size(), 4u);
    const scenes::DistanceScene scene = painted();
    const cv::Mat out = scenes::conditions::apply(Condition::PhotoBehind, scene, 0, photos);
    dumpImageIfFailed(out);
    // The lenses are kept as they were; the grey corner far from the viewer is the photo.
    EXPECT_EQ(cv::norm(out(scene.red), scene.image(scene.red), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(out(scene.cyan), scene.image(scene.cyan), cv::NORM_INF), 0);
    cv::Mat photo;
    cv::resize(photos[0], photo, scene.image.size(), 0, 0, cv::INTER_AREA);
    EXPECT_EQ(cv::norm(out(cv::Rect(0, 0, 10, 10)), photo(cv::Rect(0, 0, 10, 10)), cv::NORM_INF),
              0);
}

}  // namespace
