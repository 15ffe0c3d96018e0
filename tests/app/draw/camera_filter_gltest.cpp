// A replay that has ended brings no new frame, yet a "Camera Filter" change, or a camera output
// that shows the texture again, must show the kept image of the chosen kind in the panel.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>

#include "tests/app/render_fixture.h"
#include "tests/support/scripted_source.h"
#include "tests/support/tracking_sequence.h"

namespace {

constexpr unsigned kSeed = 7u;

// The panel's window pixel over the centre of `patch` in an image of `size`:
// the panel spans the window's top-left quarter.
cv::Point panelPixelOver(const cv::Rect& patch, cv::Size size) {
    const double x = (patch.x + patch.width / 2.0) / size.width;
    const double y = (patch.y + patch.height / 2.0) / size.height;
    return {int(x * kTestWindowWidth / 2), int(y * kTestWindowHeight / 2)};
}

bool isGrey(cv::Vec3b pixel) {
    return std::abs(pixel[0] - pixel[1]) <= 1 && std::abs(pixel[1] - pixel[2]) <= 1;
}

class CameraFilterAfterTheEnd : public RenderFixture, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        app.m_realCamera.m_out = &cameraOut;
        app.m_realCamera.m_err = &cameraErr;
        app.m_options.pollMs = GetParam();
        app.m_cameraPanel = true;
    }

    // A replay of these frames that then ends.
    void replay(const std::vector<GlassesFrame>& frames) {
        for (const GlassesFrame& f : frames) m_script->frames.push_back(f.image);
        app.m_realCamera.setCapture(std::make_unique<ScriptedSource>(m_script));
    }
    // One poll 150 ms on: always due.
    void poll() {
        rawMillis += 150;
        app.poll_tracker(app.now_millis());
    }
    // The next frame's poll, 10 ms on: due only when polling every frame.
    void pollSoon() {
        rawMillis += 10;
        app.poll_tracker(app.now_millis());
    }
    // The panel alone over black: each pixel is half the texel under it.
    cv::Mat panel() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
        app.draw_camera_panel();
        return readFramebuffer();
    }
    // The camera texture's texels as RGB, tightly packed.
    cv::Mat texelsRgb() {
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, app.m_texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        cv::Mat out(height, width, CV_8UC3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, out.data);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        return out;
    }

    std::shared_ptr<SourceScript> m_script = std::make_shared<SourceScript>();
    std::ostringstream cameraOut;
    std::ostringstream cameraErr;
};

TEST_P(CameraFilterAfterTheEnd, EachFilterChangeShowsItsKeptImage) {
    const GlassesFrame frame = makeGlassesSequence(1, kSeed).front();
    replay({frame});
    poll();
    poll();  // the replay has ended: nothing newer will come
    ASSERT_EQ(m_script->calls, 2);
    const cv::Size size = frame.image.size();
    const cv::Point overCyan = panelPixelOver(frame.cyan, size);
    const cv::Point overRed = panelPixelOver(frame.red, size);

    // The painted colours at half strength: cyan is blue and green, red only red.
    cv::Mat shown = panel();
    const cv::Vec3b cyanAsFrame = shown.at<cv::Vec3b>(overCyan);
    EXPECT_GT(cyanAsFrame[1], 100);
    EXPECT_LT(cyanAsFrame[2], 30);
    dumpImageIfFailed(shown, "_frame");

    struct Step {
        int filter;
        cv::Point bright;  // over the patch whose score this is
    };
    for (const Step& step : {Step{1, overCyan}, Step{2, overRed}}) {
        SCOPED_TRACE("filter " + std::to_string(step.filter));
        app.set_camera_filter(step.filter);
        pollSoon();
        shown = panel();
        const cv::Vec3b seen = shown.at<cv::Vec3b>(step.bright);
        EXPECT_TRUE(isGrey(seen)) << seen;
        EXPECT_GT(seen[0], 20) << "the lens scores high";
        // The texture is the kept score image, byte for byte.
        const cv::Mat* score = app.m_realCamera.image(step.filter);
        ASSERT_NE(score, nullptr);
        cv::Mat expected;
        cv::cvtColor(*score, expected, cv::COLOR_GRAY2RGB);
        const cv::Mat texels = texelsRgb();
        ASSERT_EQ(texels.size(), expected.size());
        cv::Mat redPlane, expectedRed;
        cv::extractChannel(texels, redPlane, 0);
        cv::extractChannel(expected, expectedRed, 0);
        EXPECT_EQ(cv::norm(redPlane, expectedRed, cv::NORM_INF), 0.0);
        dumpImageIfFailed(shown, "_filter" + std::to_string(step.filter));
    }

    app.set_camera_filter(0);
    pollSoon();
    cv::Mat rgb;
    cv::cvtColor(frame.image, rgb, cv::COLOR_BGR2RGB);
    EXPECT_EQ(cv::norm(texelsRgb(), rgb, cv::NORM_INF), 0.0) << "the painted frame again";
    shown = panel();
    EXPECT_EQ(shown.at<cv::Vec3b>(overCyan), cyanAsFrame);
    EXPECT_EQ(m_script->calls, GetParam() == 0 ? 5 : 2) << "the changes read no frame";
    dumpImageIfFailed(shown, "_frame_again");
}

TEST_P(CameraFilterAfterTheEnd, OutputShownAgainShowsTheFrameThatCameMeanwhile) {
    const std::vector<GlassesFrame> frames = makeGlassesSequence(2, kSeed);
    replay(frames);
    poll();  // the first frame, shown
    app.set_camera_output(false, false);
    poll();  // the second, tracked while nothing shows it
    poll();  // the end
    app.set_camera_output(true, false);
    pollSoon();
    cv::Mat rgb;
    cv::cvtColor(frames[1].image, rgb, cv::COLOR_BGR2RGB);
    const cv::Mat texels = texelsRgb();
    ASSERT_EQ(texels.size(), rgb.size());
    EXPECT_EQ(cv::norm(texels, rgb, cv::NORM_INF), 0.0);
    // The first frame's cyan patch has moved on: where only it was, the panel shows background.
    const cv::Rect onlyFirst = frames[0].cyan & cv::Rect(0, 0, frames[1].cyan.x, rgb.rows);
    ASSERT_FALSE(onlyFirst.empty());
    const cv::Mat shown = panel();
    const cv::Vec3b seen = shown.at<cv::Vec3b>(panelPixelOver(onlyFirst, rgb.size()));
    EXPECT_FALSE(seen[0] > 100 && seen[1] > 100 && seen[2] < 30)
        << "still the first frame's cyan: " << seen;
    dumpImageIfFailed(shown);
}

INSTANTIATE_TEST_SUITE_P(PollMs, CameraFilterAfterTheEnd, testing::Values(0, 100),
                         [](const testing::TestParamInfo<int>& info) {
                             return "poll" + std::to_string(info.param) + "ms";
                         });

}  // namespace
