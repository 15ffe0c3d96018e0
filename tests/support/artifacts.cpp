// Saving the image a failing test saw to the test-artifacts folder.
#include "tests/support/artifacts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <opencv2/imgcodecs.hpp>

// Writes a picture as a PNG named by the caller, replacing an earlier one of that name;
// dumpImageIfFailed derives the name from the running test and reports the returned path in the
// test output.
std::string dumpImage(const std::string& name, const cv::Mat& image) {
    const std::string folder = ANAGLYPH_TEST_ARTIFACTS;
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name + ".png";
    cv::imwrite(path, image);
    return path;
}

void dumpImageIfFailed(const cv::Mat& image, const std::string& suffix) {
    if (!testing::Test::HasFailure()) return;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
    // Parameterised tests have slashes in their names, which the path would take for subfolders.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::string path = dumpImage(name, image);
    ADD_FAILURE() << "image written to " << path;
}
