// F12 in the App: every press is a file, presses that come within one drawn frame too (they
// were one), each holding the frame drawn, and a press in a later frame one more.
#include <GL/freeglut.h>
#include <stdlib.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "tests/app/render_fixture.h"
#include "tests/support/model_files.h"

namespace {

std::vector<std::string> pngsIn(const std::string& folder) {
    std::vector<std::string> files;
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") files.push_back(entry.path().string());
    }
    return files;
}

class ScreenshotKeys : public RenderFixture {};

TEST_F(ScreenshotKeys, EveryPressIsAFileThoughFivePressesFallInOneFrame) {
    const std::string pictures = scratchFolder("screenshot_keys");
    ASSERT_EQ(setenv("XDG_PICTURES_DIR", pictures.c_str(), 1), 0);
    const std::string folder = pictures + "/anaglyph";
    constexpr int kPresses = 5;
    for (int press = 0; press < kPresses; ++press) app.special_key(GLUT_KEY_F12, 0, 0);
    app.display();
    std::vector<std::string> files = pngsIn(folder);
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kPresses)) << out.str() << err.str();
    EXPECT_EQ(err.str().find("Cannot save"), std::string::npos) << err.str();
    const cv::Mat first = cv::imread(files.front());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), cv::Size(kTestWindowWidth, kTestWindowHeight));
    // The box is drawn flat white through the eyes' colour masks, on black: the frame drawn
    // is in the file.
    cv::Mat grey, lit;
    cv::cvtColor(first, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, lit, 0, 255, cv::THRESH_BINARY);
    EXPECT_GT(cv::countNonZero(lit), 1000) << "the frame drawn is in the file";
    for (const std::string& file : files) {
        const cv::Mat image = cv::imread(file);
        ASSERT_EQ(image.size(), first.size()) << file;
        EXPECT_EQ(cv::norm(image, first, cv::NORM_INF), 0.0) << file << " holds the same frame";
    }
    std::size_t saidSaved = 0;
    for (std::size_t at = out.str().find("Saved "); at != std::string::npos;
         at = out.str().find("Saved ", at + 1)) {
        ++saidSaved;
    }
    EXPECT_EQ(saidSaved, static_cast<std::size_t>(kPresses));

    app.display();  // a frame without a press saves nothing
    EXPECT_EQ(pngsIn(folder).size(), static_cast<std::size_t>(kPresses));
    app.special_key(GLUT_KEY_F12, 0, 0);
    app.display();
    EXPECT_EQ(pngsIn(folder).size(), static_cast<std::size_t>(kPresses + 1));
    unsetenv("XDG_PICTURES_DIR");
}

}  // namespace
