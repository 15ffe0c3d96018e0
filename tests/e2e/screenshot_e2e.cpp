// F12 in the real viewer: the PNG it names holds what the window shows, at its
// size; a second F12 in the same second keeps the first (each F12 sent once
// the save before it is done, so that a loaded machine cannot merge two
// presses into one frame); a folder that cannot be written gives one line on
// standard error and the viewer goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/model_files.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

// The saved files named by "Saved FILE" lines, in order.
std::vector<std::string> savedFiles(const std::string& out) {
    std::vector<std::string> files;
    for (std::size_t at = out.find("Saved "); at != std::string::npos;
         at = out.find("Saved ", at + 1)) {
        const std::size_t end = out.find('\n', at);
        if (end == std::string::npos) break;
        files.push_back(out.substr(at + 6, end - at - 6));
    }
    return files;
}

bool waitForSaved(ChildProcess& viewer, std::size_t count) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (savedFiles(viewer.stdoutText()).size() >= count) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

class ScreenshotE2E : public ::testing::Test {
  protected:
    void start(const std::string& pictures) {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        // Still and solid: every frame is the same picture, so the window
        // grabbed after the key shows what the screenshot took.
        viewer = std::make_unique<ChildProcess>(
            ANAGLYPH_BINARY,
            std::vector<std::string>{"--still", "--draw", "solid", "--model-type", "box"},
            ChildProcess::Env{{"ANAGLYPH_CAPTURE", "/nonexistent"},
                              {"XDG_PICTURES_DIR", pictures},
                              {"XDG_CONFIG_HOME", scratchFolder("screenshot_config")}});
        window = waitForWindow("OpenGL - Anaglyph", 30s);
        ASSERT_TRUE(window.has_value()) << viewer->stderrText();
        ASSERT_TRUE(moveOnScreen(*window));
        ASSERT_FALSE(grabWhenReady(*window).empty());
    }
    void TearDown() override {
        if (viewer && viewer->running()) viewer->terminate();
    }

    PrivateDisplay display;
    std::unique_ptr<ChildProcess> viewer;
    std::optional<X11Window> window;
};

// The time stamp in a saved file's name, box-YYYYMMDD-HHMMSS[-N].png, and
// which save of that second it is (N, 1 without it).
std::string stampOf(const std::string& file) {
    const std::size_t at = file.rfind("/box-");
    return at == std::string::npos ? "" : file.substr(at + 5, 15);
}
int attemptOf(const std::string& file) {
    const std::size_t at = file.rfind("/box-");
    if (at == std::string::npos || file.size() < at + 5 + 15 + 4) return 0;
    const std::string rest = file.substr(at + 5 + 15);  // "-N.png" or ".png"
    return rest == ".png" ? 1 : std::atoi(rest.c_str() + 1);
}

TEST_F(ScreenshotE2E, F12SavesWhatTheWindowShows) {
    const std::string pictures = scratchFolder("screenshot_pictures");
    start(pictures);
    // Each F12 waits for the save before it: two presses the viewer sees in
    // one frame would be one save on a loaded machine. A pair whose saves
    // fall in two seconds is pressed again, so that one pair shares a second.
    constexpr int kMostPairs = 5;
    std::vector<std::string> files;
    bool sameSecond = false;
    for (int pair = 0; pair < kMostPairs && !sameSecond; ++pair) {
        for (int press = 0; press < 2; ++press) {
            ASSERT_TRUE(sendKey(*window, "F12"));
            ASSERT_TRUE(waitForSaved(*viewer, files.size() + 1))
                << viewer->stdoutText() << viewer->stderrText();
            files = savedFiles(viewer->stdoutText());
        }
        const std::string& first = files[files.size() - 2];
        const std::string& second = files.back();
        EXPECT_NE(first, second);
        sameSecond = stampOf(first) == stampOf(second);
        // The second save of a second keeps the first and takes the next name.
        if (sameSecond) {
            EXPECT_EQ(attemptOf(second), attemptOf(first) + 1) << second;
        }
    }
    EXPECT_TRUE(sameSecond) << "no two saves in one second in " << kMostPairs << " pairs";
    for (const std::string& file : files) {
        EXPECT_EQ(file.rfind(pictures + "/anaglyph/box-", 0), 0u) << file;
        EXPECT_EQ(file.substr(file.size() - 4), ".png") << file;
    }

    const cv::Mat shown = grabWhenReady(*window);
    for (const std::string& file : files) {
        const cv::Mat saved = cv::imread(file, cv::IMREAD_COLOR);
        ASSERT_FALSE(saved.empty()) << file;
        ASSERT_EQ(saved.cols, window->width);
        ASSERT_EQ(saved.rows, window->height);
        ASSERT_EQ(saved.size(), shown.size());
        // The same picture, upright: every pixel as the X server shows it.
        cv::Mat diff;
        cv::absdiff(saved, shown, diff);
        diff = diff.reshape(1);
        EXPECT_EQ(cv::countNonZero(diff), 0) << file;
        // And it is the stereo box: red-only and green-only pixels, no blue.
        int redOnly = 0, greenOnly = 0, blue = 0;
        for (int row = saved.rows / 2; row < saved.rows; ++row) {
            for (int col = 0; col < saved.cols; ++col) {
                const cv::Vec3b px = saved.at<cv::Vec3b>(row, col);
                redOnly += px[2] > 0 && px[1] == 0 && px[0] == 0;
                greenOnly += px[1] > 0 && px[2] == 0 && px[0] == 0;
                blue += px[0] > 0;
            }
        }
        EXPECT_GT(redOnly, 100);
        EXPECT_GT(greenOnly, 100);
        EXPECT_EQ(blue, 0);
        dumpImageIfFailed(saved, "saved");
    }
    dumpImageIfFailed(shown, "shown");
    EXPECT_TRUE(viewer->running());
}

TEST_F(ScreenshotE2E, AFolderThatCannotBeWrittenGivesOneLineAndTheViewerGoesOn) {
    const std::string base = scratchFolder("screenshot_blocked");
    writeTextFile(base + "/pictures", "a file where the folder should be");
    start(base + "/pictures");
    ASSERT_TRUE(sendKey(*window, "F12"));
    // The capture's own complaints share standard error; ours is one whole line.
    const std::string says = "Cannot save the screenshot: " + base + "/pictures";
    std::string err;
    for (int attempt = 0; attempt < 300; ++attempt) {
        err = viewer->stderrText();
        const std::size_t at = err.find(says);
        if (at != std::string::npos && err.find('\n', at) != std::string::npos) break;
        std::this_thread::sleep_for(100ms);
    }
    const std::size_t at = err.find(says);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string line = err.substr(at, err.find('\n', at) - at);
    EXPECT_NE(line.find("Not a directory"), std::string::npos) << line;
    EXPECT_EQ(err.find("Cannot save", at + 1), std::string::npos) << "one line: " << err;
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(viewer->running());
    ASSERT_TRUE(sendKey(*window, "q"));
    EXPECT_TRUE(viewer->waitExit(20s));
    EXPECT_EQ(viewer->exitStatus(), 0);
}

}  // namespace
