// Writing a screenshot: the PNG holds the painted pixels, a second one in the
// same second takes the next name, and a folder that cannot be made says why.
#include "app/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tests/support/artifacts.h"
#include "tests/support/model_files.h"

namespace {

std::tm fixedTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    return t;
}

cv::Mat painted(cv::Scalar colour) {
    cv::Mat image(48, 64, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::rectangle(image, cv::Rect(8, 4, 20, 30), colour, cv::FILLED);
    return image;
}

TEST(Screenshot, WritesTheImageAndNeverOverAnEarlierOne) {
    const std::string folder = scratchFolder("screenshots") + "/made/below";
    const cv::Mat first = painted(cv::Scalar(0, 0, 255));
    const cv::Mat second = painted(cv::Scalar(255, 255, 0));
    const SavedScreenshot a = saveScreenshot(first, folder, "teapot", fixedTime());
    const SavedScreenshot b = saveScreenshot(second, folder, "teapot", fixedTime());
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(a.path, folder + "/teapot-20261224-235958.png");
    EXPECT_EQ(b.path, folder + "/teapot-20261224-235958-2.png");
    for (const auto& [path, image] : {std::pair{a.path, first}, std::pair{b.path, second}}) {
        const cv::Mat read = cv::imread(path, cv::IMREAD_UNCHANGED);
        ASSERT_EQ(read.type(), CV_8UC3) << path;
        ASSERT_EQ(read.size(), image.size()) << path;
        EXPECT_EQ(cv::norm(read, image, cv::NORM_INF), 0.0) << path;
        dumpImageIfFailed(read);
    }
}

TEST(Screenshot, AFolderThatCannotBeMadeSaysWhy) {
    const std::string base = scratchFolder("screenshots_blocked");
    writeTextFile(base + "/file", "not a folder");
    const SavedScreenshot saved =
        saveScreenshot(painted(cv::Scalar(0, 255, 0)), base + "/file/anaglyph", "box", fixedTime());
    EXPECT_EQ(saved.path, "");
    EXPECT_NE(saved.error.find(base + "/file"), std::string::npos) << saved.error;
    EXPECT_NE(saved.error.find("Not a directory"), std::string::npos) << saved.error;
}

TEST(Screenshot, AFolderWithoutWritePermissionSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const std::string base = scratchFolder("screenshots_locked");
    ASSERT_EQ(::mkdir((base + "/locked").c_str(), 0500), 0);
    const SavedScreenshot locked =
        saveScreenshot(painted(cv::Scalar(0, 255, 0)), base + "/locked", "box", fixedTime());
    EXPECT_EQ(locked.path, "");
    EXPECT_NE(locked.error.find("Permission denied"), std::string::npos) << locked.error;
}

}  // namespace
