// The tracker poll: when it reads the webcam, what it stores, and what it
// leaves GL's texturing state and the camera texture holding.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "realcamera/frames/frame_source.h"
#include "realcamera/search/glasses_box.h"
#include "realcamera/search/lens_search.h"
#include "tests/support/artifacts.h"
#include "tests/support/gl_window.h"
#include "tests/support/scripted_source.h"
#include "tests/support/tracking_sequence.h"

namespace {

constexpr int kFrameWidth = 320;  // the size of the generated frames
constexpr unsigned kSeed = 42u;

// A textured background with a saturated cyan and red patch.
GlassesFrame patchFrame() { return makeGlassesSequence(1, kSeed).front(); }

struct TextureState {
    bool enabled;
    GLint bound;
    GLint width;
    GLint internalFormat;
};

class TrackerPoll : public testing::Test {
  protected:
    void SetUp() override {
        drainGlErrors();
        m_app.m_out = &m_out;
        m_app.m_err = &m_err;
        m_app.m_realCamera.m_out = &m_out;
        m_app.m_realCamera.m_err = &m_err;
        m_app.m_elapsedMillis = [this] { return m_rawMillis; };
        m_app.setup_gl();
    }
    void TearDown() override {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &m_app.m_texture);
        EXPECT_EQ(m_err.str(), "") << "nothing is reported on standard error";
    }

    // One frame for ever; m_script counts the reads.
    void giveFrame(const cv::Mat& frame) {
        m_script->thereafter = frame;
        m_app.m_realCamera.setCapture(scriptedSource(m_script));
    }
    // Camera output: "None" (false, false), "Panel", "Scene", "Panel+Scene".
    void showCamera(bool panel, bool scene) {
        m_app.m_cameraPanel = panel;
        m_app.m_cameraInScene = scene;
    }
    void frameAt(int millis) {
        m_rawMillis = millis;
        m_app.poll_tracker(m_app.now_millis());
    }
    // Texturing as the passes would see it, and the camera texture's level 0.
    TextureState textureState() {
        TextureState s{};
        s.enabled = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound);
        glBindTexture(GL_TEXTURE_2D, m_app.m_texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &s.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &s.internalFormat);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.bound));
        return s;
    }
    void expectBoundAndEnabled() {
        const TextureState s = textureState();
        EXPECT_TRUE(s.enabled);
        EXPECT_EQ(s.bound, static_cast<GLint>(m_app.m_texture));
    }
    void expectDisabledAndUnbound() {
        const TextureState s = textureState();
        EXPECT_FALSE(s.enabled);
        EXPECT_EQ(s.bound, 0);
    }
    // The camera texture's texels, tightly packed: RGB or one grey byte each.
    cv::Mat textureTexels(int channels) {
        const TextureState s = textureState();
        GLint height = 0;
        glBindTexture(GL_TEXTURE_2D, m_app.m_texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        cv::Mat texels(height, s.width, CV_MAKETYPE(CV_8U, channels));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, channels == 3 ? GL_RGB : GL_LUMINANCE, GL_UNSIGNED_BYTE,
                      texels.data);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.bound));
        return texels;
    }

    App m_app;
    std::ostringstream m_out;
    std::ostringstream m_err;
    int m_rawMillis = 0;
    std::shared_ptr<SourceScript> m_script = std::make_shared<SourceScript>();
};

// --- when the webcam is read ----------------------------------------------

TEST_F(TrackerPoll, PollsOnlyOnceTheDeadlineHasPassed) {
    giveFrame(patchFrame().image);
    m_app.m_cameraPanel = false;
    struct Step {
        int millis;
        bool polls;
    };
    // The first poll at 1 makes 101 due; 101 itself is not later, 102 is.
    const Step steps[] = {{0, false},   {1, true},   {50, false},  {100, false},
                          {101, false}, {102, true}, {150, false}, {201, false},
                          {202, false}, {203, true}, {400, true},  {450, false},
                          {500, false}, {501, true}, {651, true},  {801, true}};
    for (const Step& step : steps) {
        const int before = m_script->calls;
        frameAt(step.millis);
        EXPECT_EQ(m_script->calls - before, step.polls ? 1 : 0)
            << "frame at " << step.millis << " ms";
    }
}

TEST_F(TrackerPoll, FastFramesPollAboutTenTimesASecond) {
    giveFrame(patchFrame().image);
    constexpr int kFrameStep = 16;
    std::vector<int> pollTimes;
    for (int t = 1; t <= 2000; t += kFrameStep) {
        const int before = m_script->calls;
        frameAt(t);
        if (m_script->calls != before) pollTimes.push_back(t);
    }
    ASSERT_GE(pollTimes.size(), 2u);
    for (std::size_t i = 1; i < pollTimes.size(); ++i) {
        const int gap = pollTimes[i] - pollTimes[i - 1];
        EXPECT_GT(gap, 100);
        EXPECT_LE(gap, 100 + kFrameStep);
    }
}

TEST_F(TrackerPoll, SlowFramesPollEveryFrame) {
    giveFrame(patchFrame().image);
    for (int i = 1; i <= 10; ++i) frameAt(i * 150);
    EXPECT_EQ(m_script->calls, 10);
}

// The poll's frames, as offsets from the first, for frames 16 ms apart over
// two seconds on a viewer whose GLUT clock reads startRaw at set-up.
std::vector<int> pollOffsets(int startRaw, const cv::Mat& frame) {
    App app;
    std::ostringstream sink;
    app.m_out = app.m_realCamera.m_out = app.m_err = app.m_realCamera.m_err = &sink;
    int raw = startRaw;
    app.m_elapsedMillis = [&raw] { return raw; };
    app.m_cameraPanel = false;
    auto script = std::make_shared<SourceScript>();
    script->thereafter = frame;
    app.m_realCamera.setCapture(scriptedSource(script));
    const int& reads = script->calls;
    app.setup_gl();
    std::vector<int> offsets;
    for (int elapsed = 16; elapsed <= 2000; elapsed += 16) {
        raw = static_cast<int>(static_cast<unsigned>(startRaw) + static_cast<unsigned>(elapsed));
        const int before = reads;
        app.poll_tracker(app.now_millis());
        if (reads != before) offsets.push_back(elapsed);
    }
    glDeleteTextures(1, &app.m_texture);
    return offsets;
}

TEST_F(TrackerPoll, PollsAlikeAfterDaysAndAcrossTheClockWrap) {
    const cv::Mat frame = patchFrame().image;
    const std::vector<int> fresh = pollOffsets(0, frame);
    ASSERT_GE(fresh.size(), 15u);
    constexpr int kThreeDaysMillis = 3 * 24 * 60 * 60 * 1000;
    // GLUT's int of milliseconds goes negative 24.8 days in, a second into this run.
    constexpr int kJustBeforeWrap = INT_MAX - 1000;
    EXPECT_EQ(pollOffsets(kThreeDaysMillis, frame), fresh);
    EXPECT_EQ(pollOffsets(kJustBeforeWrap, frame), fresh);
}

// --- what each camera output leaves behind ----------------------------------

TEST_F(TrackerPoll, NoneStillTracksButUploadsNothing) {
    const GlassesFrame frame = patchFrame();
    giveFrame(frame.image);
    showCamera(false, false);
    ASSERT_FALSE(m_app.m_cameraPanel || m_app.m_cameraInScene);
    frameAt(1);

    // The boxes the search gives on this frame's own score images.
    const SearchedLenses found = searchLenses(frame.image);
    ASSERT_TRUE(found.cyanFound && found.redFound);
    EXPECT_EQ(m_app.m_cyan, found.cyanBox);
    EXPECT_EQ(m_app.m_red, found.redBox);
    EXPECT_EQ(m_app.m_glasses, lens::glassesBox(found.cyanBox, found.redBox));

    // And each box sits on its own patch, whatever the search's details.
    const int width = frame.image.cols, height = frame.image.rows;
    const cv::Point2f cyanCentre((m_app.m_cyan.x + m_app.m_cyan.w / 2) * width,
                                 (m_app.m_cyan.y + m_app.m_cyan.h / 2) * height);
    const cv::Point2f redCentre((m_app.m_red.x + m_app.m_red.w / 2) * width,
                                (m_app.m_red.y + m_app.m_red.h / 2) * height);
    EXPECT_TRUE(cv::Rect2f(frame.cyan).contains(cyanCentre)) << cyanCentre;
    EXPECT_TRUE(cv::Rect2f(frame.red).contains(redCentre)) << redCentre;
    dumpImageIfFailed(frame.image);

    EXPECT_EQ(textureState().width, 0) << "nothing uploaded";
    expectDisabledAndUnbound();
    frameAt(150);  // a second poll, still nothing uploaded
    EXPECT_EQ(m_script->calls, 2);
    EXPECT_EQ(textureState().width, 0);
    expectDisabledAndUnbound();
}

TEST_F(TrackerPoll, PanelUploadsThenSwitchesTexturingOff) {
    const cv::Mat frame = patchFrame().image;
    giveFrame(frame);
    showCamera(true, false);
    frameAt(1);
    const TextureState s = textureState();
    EXPECT_EQ(s.width, kFrameWidth);
    EXPECT_EQ(s.internalFormat, GL_RGBA8);
    expectDisabledAndUnbound();
    cv::Mat expected;
    cv::cvtColor(frame, expected, cv::COLOR_BGR2RGB);
    EXPECT_EQ(cv::norm(textureTexels(3), expected, cv::NORM_INF), 0.0);
    frameAt(50);  // between polls the panel draws the texture itself
    expectDisabledAndUnbound();
}

// "Scene" (false) and "Panel+Scene" (true).
class TrackerPollScene : public TrackerPoll, public testing::WithParamInterface<bool> {};

TEST_P(TrackerPollScene, KeepsTheTextureBoundAndEnabled) {
    giveFrame(patchFrame().image);
    showCamera(GetParam(), true);
    frameAt(1);
    EXPECT_EQ(textureState().width, kFrameWidth);
    expectBoundAndEnabled();
    // What the camera panel does at the end of a frame.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    frameAt(50);  // no poll: switched on again before the passes
    EXPECT_EQ(m_script->calls, 1);
    expectBoundAndEnabled();
    frameAt(150);  // the next poll uploads again and leaves it on
    EXPECT_EQ(m_script->calls, 2);
    expectBoundAndEnabled();
}

INSTANTIATE_TEST_SUITE_P(CameraOutput, TrackerPollScene, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "PanelAndScene" : "Scene";
                         });

TEST_F(TrackerPoll, ScoreFiltersUploadGreyLevelsAndFilterZeroTheFrameAgain) {
    const cv::Mat frame = patchFrame().image;
    giveFrame(frame);
    showCamera(true, false);
    const struct {
        int filter;
        GLint internalFormat;
        int channels;
    } steps[] = {{1, GL_LUMINANCE8, 1}, {2, GL_LUMINANCE8, 1}, {0, GL_RGBA8, 3}};
    int t = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.filter);
        m_app.m_cameraFilter = step.filter;
        frameAt(t);
        t += 150;
        EXPECT_EQ(textureState().internalFormat, step.internalFormat);
        const cv::Mat* image = m_app.m_realCamera.image(step.filter);
        ASSERT_NE(image, nullptr);
        cv::Mat expected = *image;
        if (step.channels == 3) cv::cvtColor(*image, expected, cv::COLOR_BGR2RGB);
        EXPECT_EQ(cv::norm(textureTexels(step.channels), expected, cv::NORM_INF), 0.0);
    }
    // The score images are not blank: the grey levels really are the scores.
    EXPECT_GT(cv::countNonZero(*m_app.m_realCamera.image(1)), 0);
    EXPECT_GT(cv::countNonZero(*m_app.m_realCamera.image(2)), 0);
}

TEST_F(TrackerPoll, SceneThenNoneLeavesTexturingDisabled) {
    giveFrame(patchFrame().image);
    showCamera(false, true);
    frameAt(1);
    expectBoundAndEnabled();
    showCamera(false, false);
    frameAt(50);  // not yet due, and the model must not keep the last image
    expectDisabledAndUnbound();
    frameAt(150);
    expectDisabledAndUnbound();
}

TEST_F(TrackerPoll, ErrorsPendingAtTheUploadAreReportedUnderItsLabel) {
    giveFrame(patchFrame().image);
    showCamera(true, false);
    glEnable(GL_TEXTURE_GEN_MODE);  // not a capability: GL_INVALID_ENUM waits in the queue
    frameAt(1);
    EXPECT_EQ(m_err.str(), "--OPENGL-ERROR-- invalid enumerant at genteximage\n");
    EXPECT_EQ(drainGlErrors(), 0);
    m_err.str("");
}

// --- a live camera with nothing newer -----------------------------------------

TEST_F(TrackerPoll, NothingNewerKeepsTheBoxesAndTheTextureAndTheTextureState) {
    int t = 1;
    for (const auto& [panel, scene] : {std::pair{true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::to_string(panel) + std::to_string(scene));
        showCamera(panel, scene);
        // A live camera that delivered one frame and nothing since.
        auto script = std::make_shared<SourceScript>();
        script->frames.push_back(patchFrame().image);
        m_app.m_realCamera.setCapture(scriptedSource(script, ScriptedSource::Kind::Live));
        const int& takes = script->calls;
        frameAt(t += 150);
        ASSERT_EQ(takes, 1);
        ASSERT_EQ(textureState().width, kFrameWidth);
        // Marks that a second scoring or upload of the old frame would overwrite.
        const TrackBox marked{0.125f, 0.25f, 0.0625f, 0.0625f};
        m_app.m_cyan = m_app.m_red = m_app.m_glasses = marked;
        glBindTexture(GL_TEXTURE_2D, m_app.m_texture);
        // Rows of 4 bytes: whole rows under the default unpack alignment.
        const unsigned char grey[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, 4, 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     grey);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);

        frameAt(t += 150);  // due, but the camera has nothing newer
        EXPECT_EQ(takes, 2) << "the poll did ask";
        EXPECT_EQ(m_app.m_cyan, marked);
        EXPECT_EQ(m_app.m_red, marked);
        EXPECT_EQ(m_app.m_glasses, marked);
        EXPECT_EQ(textureState().width, 4) << "the old frame was not uploaded again";
        // Texturing is left as a polling frame leaves it.
        if (scene) {
            expectBoundAndEnabled();
        } else {
            expectDisabledAndUnbound();
        }
    }
}

// --- without a webcam -------------------------------------------------------

TEST_F(TrackerPoll, NoCaptureReturnsNormallyAndChangesNothing) {
    const TrackBox cyan{0.2f, 0.3f, 0.1f, 0.1f};
    const TrackBox red{0.6f, 0.3f, 0.1f, 0.1f};
    const TrackBox glasses{0.25f, 0.3f, 0.45f, 0.1f};
    m_app.m_cyan = cyan;
    m_app.m_red = red;
    m_app.m_glasses = glasses;
    int t = 1;
    int polls = 0;
    for (const auto& [panel, scene] : {std::pair{true, false}, {false, true}, {true, true}}) {
        showCamera(panel, scene);
        for (int i = 0; i < 3; ++i, t += 150) {
            frameAt(t);
            if (m_app.m_nextCameraTime == t + 100) ++polls;
        }
        EXPECT_EQ(m_app.m_cyan, cyan);
        EXPECT_EQ(m_app.m_red, red);
        EXPECT_EQ(m_app.m_glasses, glasses);
        EXPECT_EQ(textureState().width, 0);
    }
    EXPECT_EQ(polls, 9);  // every due frame did poll
    m_err.str("");        // the tracker reports the missing capture there
}

}  // namespace
