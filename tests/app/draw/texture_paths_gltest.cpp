// The camera frame goes into the texture as RGBA now; what the viewer shows must be the bytes the
// former upload (BGR into an RGB texture) showed: the same texels read back, and the same pixels
// drawn by the camera panel and on the textured model, for colour frames of odd widths and for
// the grey score images.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>

#include "app/draw/texture_upload.h"
#include "tests/app/noise_image.h"
#include "tests/app/render_fixture.h"

namespace {

constexpr int kFrameFilter = 0;
constexpr int kCyanScoreFilter = 1;

// The upload as it was before: the BGR bytes into an RGB texture, the grey
// levels into a luminance one, tightly packed.
void uploadAsBefore(const cv::Mat& image) {
    const cv::Mat packed = image.clone();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (packed.channels() == 3) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, packed.cols, packed.rows, 0, GL_BGR,
                     GL_UNSIGNED_BYTE, packed.data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, packed.cols, packed.rows, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, packed.data);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Level 0 of the bound texture read back tightly packed, in `format` (GL_RGB, GL_RGBA).
cv::Mat texels(GLenum format, int channels) {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    cv::Mat out(height, width, CV_MAKETYPE(CV_8U, channels));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return out;
}

bool sameBytes(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

class TexturePaths : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        glGenTextures(1, &m_before);
        glBindTexture(GL_TEXTURE_2D, m_before);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_now = app.m_texture;  // set up by setup_gl as the viewer's camera texture
    }
    void TearDown() override {
        app.m_texture = m_now;
        glDeleteTextures(1, &m_before);
        RenderFixture::TearDown();
    }

    // Fills both textures with image: the former way and the viewer's.
    void uploadBoth(const cv::Mat& image, int filter) {
        glBindTexture(GL_TEXTURE_2D, m_before);
        uploadAsBefore(image);
        glBindTexture(GL_TEXTURE_2D, m_now);
        ASSERT_TRUE(uploadCameraImage(image, filter));
        glBindTexture(GL_TEXTURE_2D, 0);
        ASSERT_EQ(drainGlErrors(), 0);
    }

    // The panel alone over a mid-grey background, drawn from `texture`.
    cv::Mat panelFrom(GLuint texture) {
        app.m_texture = texture;
        glClearColor(0.4f, 0.2f, 0.6f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        glColor3f(1, 1, 1);
        app.draw_camera_panel();
        return readFramebuffer();
    }

    // A whole frame with the texture on the box, under an eye filter, from `texture`.
    cv::Mat sceneFrom(GLuint texture, int eyeFilter) {
        app.m_texture = texture;
        app.set_camera_output(false, true);
        app.m_eyeFilter = eyeFilter;
        return frame();
    }

    void expectSameDrawn(const std::string& what) {
        const cv::Mat panelBefore = panelFrom(m_before);
        const cv::Mat panelNow = panelFrom(m_now);
        EXPECT_TRUE(sameBytes(panelBefore, panelNow)) << what << ": the panel";
        // Full colour, and red/green, where each eye's pass masks the colours.
        for (const int eyeFilter : {2, 0}) {
            const std::string pass = what + (eyeFilter == 2 ? "_full" : "_red_green");
            const cv::Mat sceneBefore = sceneFrom(m_before, eyeFilter);
            const cv::Mat sceneNow = sceneFrom(m_now, eyeFilter);
            EXPECT_TRUE(sameBytes(sceneBefore, sceneNow)) << pass << ": the textured box";
            // The box's front really shows the image: it is not one flat colour.
            cv::Mat grey;
            cv::cvtColor(sceneNow, grey, cv::COLOR_BGR2GRAY);
            double low = 0, high = 0;
            cv::minMaxLoc(grey, &low, &high);
            EXPECT_GT(high - low, 100.0) << pass;
            dumpImageIfFailed(sceneNow, "_scene_" + pass);
            dumpImageIfFailed(sceneBefore, "_scene_before_" + pass);
        }
        dumpImageIfFailed(panelNow, "_panel_" + what);
    }

    GLuint m_before = 0;
    GLuint m_now = 0;
};

TEST_F(TexturePaths, ColourFramesOfOddWidthsReadBackAndDrawAsBefore) {
    for (const cv::Size size : {cv::Size(321, 37), cv::Size(322, 37), cv::Size(333, 20),
                                cv::Size(640, 480), cv::Size(1, 5)}) {
        const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(what);
        const cv::Mat frame = noiseImage(size.width, size.height, 3, 900u + size.width);
        uploadBoth(frame, kFrameFilter);

        cv::Mat rgb;
        cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
        glBindTexture(GL_TEXTURE_2D, m_before);
        const cv::Mat before = texels(GL_RGB, 3);
        glBindTexture(GL_TEXTURE_2D, m_now);
        const cv::Mat now = texels(GL_RGB, 3);
        const cv::Mat nowRgba = texels(GL_RGBA, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_TRUE(sameBytes(before, rgb)) << "the former upload holds the frame";
        EXPECT_TRUE(sameBytes(now, before)) << "the RGBA texture holds the same bytes";
        // Opaque, as an RGB texture reads: nothing that blends or modulates can tell them apart.
        cv::Mat alpha;
        cv::extractChannel(nowRgba, alpha, 3);
        EXPECT_EQ(cv::countNonZero(alpha != 255), 0);

        if (size.width > 1) expectSameDrawn(what);
    }
}

TEST_F(TexturePaths, RegionOfAWiderFrameReadsBackAsBefore) {
    const cv::Mat parent = noiseImage(400, 60, 3, 77u);
    const cv::Mat roi = parent(cv::Rect(13, 5, 321, 41));
    uploadBoth(roi, kFrameFilter);
    glBindTexture(GL_TEXTURE_2D, m_before);
    const cv::Mat before = texels(GL_RGB, 3);
    glBindTexture(GL_TEXTURE_2D, m_now);
    const cv::Mat now = texels(GL_RGB, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    cv::Mat rgb;
    cv::cvtColor(roi, rgb, cv::COLOR_BGR2RGB);
    EXPECT_TRUE(sameBytes(before, rgb));
    EXPECT_TRUE(sameBytes(now, rgb));
}

TEST_F(TexturePaths, ScoreImagesDrawAsTheSameGreyLevels) {
    for (const int width : {321, 322, 640}) {
        const std::string what = "score " + std::to_string(width);
        SCOPED_TRACE(what);
        const cv::Mat score = noiseImage(width, 48, 1, 300u + width);
        uploadBoth(score, kCyanScoreFilter);
        expectSameDrawn(what);
    }
}

// The poll replaces only the pixels once size and format are known; a frame
// after a score image (another format) and back must still draw as before.
TEST_F(TexturePaths, FrameAfterAScoreImageDrawsAsBefore) {
    const cv::Mat frame = noiseImage(321, 37, 3, 41u);
    uploadBoth(noiseImage(321, 37, 1, 42u), kCyanScoreFilter);
    uploadBoth(frame, kFrameFilter);
    uploadBoth(noiseImage(321, 37, 3, 43u), kFrameFilter);  // the storage kept
    uploadBoth(frame, kFrameFilter);
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, m_now);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(format, GL_RGBA8);
    expectSameDrawn("again");
}

}  // namespace
