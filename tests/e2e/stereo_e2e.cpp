// The real viewer's stereo outputs from its command line: a Dubois frame as
// the CPU mixes the grabs of the eyes drawn alone, side by side halves against
// those grabs squeezed, and quad buffering refused where the X server has no
// stereo visual (Xvfb has none): status 2 and one line.
#include <gtest/gtest.h>

#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>
#include <vector>

#include "stereo/anaglyph_combine.h"
#include "stereo/anaglyph_matrices.h"
#include "tests/support/artifacts.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
constexpr auto kExitTimeout = 20s;
const ChildProcess::Env kEnv = {{"ANAGLYPH_CAPTURE", "/nonexistent/none.avi"}};
// The solid teapot covers far more of the window than this.
constexpr int kDrawnPixels = 20000;
// Still, solid and lit: the same picture every frame (the camera panel, empty, is left out).
const std::vector<std::string> kScene = {"--still", "--draw", "solid", "--model-type", "teapot"};

class StereoE2E : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb did not start"; }

    // The window of a viewer started with these options, once drawn; it is then quit.
    cv::Mat grab(const std::vector<std::string>& options) {
        std::vector<std::string> args = kScene;
        args.insert(args.end(), options.begin(), options.end());
        ChildProcess viewer(ANAGLYPH_BINARY, args, kEnv);
        const auto window = waitForWindow(viewer_text::kTitle, kStartTimeout);
        if (!window) {
            ADD_FAILURE() << "no window: " << viewer.stderrText();
            return {};
        }
        EXPECT_TRUE(moveOnScreen(*window));
        // The first frames may come before the model is drawn: two grabs alike, not black.
        cv::Mat image = grabWhenReady(*window);
        const auto until = std::chrono::steady_clock::now() + kStartTimeout;
        for (cv::Mat last; std::chrono::steady_clock::now() < until;) {
            last = image;
            std::this_thread::sleep_for(100ms);
            image = grabWindow(*window);
            const bool drawn = !image.empty() && cv::countNonZero(image.reshape(1)) > kDrawnPixels;
            if (drawn && last.size() == image.size() && cv::norm(last, image, cv::NORM_INF) == 0) {
                break;
            }
        }
        EXPECT_TRUE(sendKey(*window, "q"));
        EXPECT_TRUE(viewer.waitExit(kExitTimeout));
        EXPECT_EQ(viewer.stderrText().find("Stereo output"), std::string::npos)
            << viewer.stderrText();
        return image;
    }

    PrivateDisplay m_display;
};

// Everything outside the camera panel's top-left quarter.
cv::Mat outsidePanel(const cv::Mat& image) {
    cv::Mat masked = image.clone();
    masked(cv::Rect(0, 0, image.cols / 2, image.rows / 2)).setTo(cv::Scalar::all(0));
    return masked;
}

TEST_F(StereoE2E, ADuboisFrameIsTheMixOfTheEyesAlone) {
    const cv::Mat left = grab({"--stereo", "left"});
    const cv::Mat right = grab({"--stereo", "right"});
    const cv::Mat mixed = grab({"--filter", "red-cyan-dubois"});
    ASSERT_FALSE(left.empty() || right.empty() || mixed.empty());
    const cv::Mat expected =
        stereo::combineEyes(left, right, stereo::mixFor(stereo::AnaglyphMethod::RedCyanDubois),
                            stereo::ChannelOrder::Bgr);
    ASSERT_GT(cv::norm(outsidePanel(left), outsidePanel(right), cv::NORM_L1), 0.0);
    EXPECT_LE(cv::norm(outsidePanel(mixed), outsidePanel(expected), cv::NORM_INF), 1.0);
    dumpImageIfFailed(mixed, "_seen");
    dumpImageIfFailed(expected, "_expected");
}

TEST_F(StereoE2E, SwappedSideBySideHasTheRightEyeInTheLeftHalf) {
    const cv::Mat plain = grab({"--stereo", "side-by-side"});
    const cv::Mat swapped = grab({"--stereo", "side-by-side", "--swap-eyes"});
    ASSERT_FALSE(plain.empty() || swapped.empty());
    const int half = plain.cols / 2;
    // Below the panel, each half of one is the other half of the other (Mesa
    // shades a picture moved by half a window a level apart here and there).
    const cv::Rect lowLeft(0, plain.rows / 2, half, plain.rows / 2);
    const cv::Rect lowRight(half, plain.rows / 2, half, plain.rows / 2);
    EXPECT_GT(cv::norm(plain(lowLeft), plain(lowRight), cv::NORM_INF), 100.0);
    EXPECT_LE(cv::norm(plain(lowLeft), swapped(lowRight), cv::NORM_INF), 1.0);
    EXPECT_LE(cv::norm(plain(lowRight), swapped(lowLeft), cv::NORM_INF), 1.0);
    dumpImageIfFailed(swapped);
}

TEST_F(StereoE2E, QuadBufferingWithoutAStereoVisualEndsWithOneLine) {
    for (const ChildProcess::Env& how :
         {ChildProcess::Env{}, ChildProcess::Env{{"ANAGLYPH_STEREO", "quad"}}}) {
        ChildProcess::Env env = kEnv;
        env.insert(env.end(), how.begin(), how.end());
        ChildProcess viewer(
            ANAGLYPH_BINARY,
            how.empty() ? std::vector<std::string>{"--stereo", "quad"} : std::vector<std::string>{},
            env);
        ASSERT_TRUE(viewer.waitExit(kStartTimeout));
        EXPECT_EQ(viewer.exitStatus(), 2);
        const std::string said = viewer.stderrText();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("quad-buffered stereo"), std::string::npos) << said;
        EXPECT_EQ(viewer.stdoutText(), "");
    }
}

}  // namespace
