// --remember in a real GL context: a remembered state applied at start sets
// every menu setting, the calibration and the learned lens colours, except the
// settings that an option gave; a calibration writes the state back to its
// file, and so do learning and forgetting lens colours (continuous learning
// at the exit only).
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "app/app.h"
#include "app/home/state_file.h"
#include "tests/app/unusual_state.h"
#include "tests/support/artifacts.h"
#include "tests/support/clean_environment.h"
#include "tests/support/model_files.h"
#include "tests/support/scripted_source.h"

namespace {

// A grey room, a face, and glasses in dark card with a cyan and a red lens;
// blueScale dims the blue channel as a warm cast does.
cv::Mat glassesFrame(double blueScale = 1.0) {
    cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(130 * blueScale, 140, 150));
    cv::ellipse(frame, cv::Point(164, 120), cv::Size(85, 105), 0, 0, 360,
                cv::Scalar(120 * blueScale, 160, 205), cv::FILLED);
    cv::rectangle(frame, cv::Rect(106, 86, 48, 42), cv::Scalar(30, 30, 30), cv::FILLED);
    cv::rectangle(frame, cv::Rect(174, 88, 48, 42), cv::Scalar(30, 30, 30), cv::FILLED);
    cv::rectangle(frame, cv::Rect(110, 90, 40, 34), cv::Scalar(215 * blueScale, 200, 40),
                  cv::FILLED);
    cv::rectangle(frame, cv::Rect(178, 92, 40, 34), cv::Scalar(40 * blueScale, 35, 205),
                  cv::FILLED);
    return frame;
}

void trackOnce(RealCamera& camera, const cv::Mat& frame) {
    ASSERT_TRUE(camera.processFrame(frame));
    float b[12];
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
}

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool sameBytes(const cv::Mat* a, const cv::Mat* b) {
    return a && b && a->size() == b->size() && a->type() == b->type() &&
           cv::norm(*a, *b, cv::NORM_INF) == 0;
}

class Remember : public testing::Test {
  protected:
    void SetUp() override {
        app.m_out = &out;
        app.m_err = &err;
        app.m_realCamera.m_out = &out;
        app.apply_start_options();
        app.m_remembered = unusualState();
    }
    void TearDown() override {
        glEnable(GL_LIGHTING);  // the next test's App starts lit
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    std::ostringstream out;
    std::ostringstream err;
    App app;
};

TEST_F(Remember, EveryRememberedSettingIsApplied) {
    CleanEnvironment clean;
    app.apply_remembered_state();
    const RememberedState want = unusualState();
    EXPECT_TRUE(app.m_calibCyan == want.calibCyan);
    EXPECT_TRUE(app.m_calibRed == want.calibRed);
    EXPECT_TRUE(app.m_calibGlasses == want.calibGlasses);
    EXPECT_EQ(app.m_model, 2);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(app.m_eyeFilter, 1);
    EXPECT_FALSE(app.m_cameraPanel);
    EXPECT_TRUE(app.m_cameraInScene);
    EXPECT_EQ(app.m_cameraFilter, 2);
    EXPECT_FALSE(app.m_animate);
    EXPECT_FALSE(app.m_lighting);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
    EXPECT_FALSE(app.m_centered);
    EXPECT_TRUE(app.m_smooth);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Glasses);
    EXPECT_TRUE(app.m_windowView);

    // Read back, the state is what was applied, with the GL test's window.
    RememberedState expected = want;
    expected.windowX = glutGet(GLUT_WINDOW_X);
    expected.windowY = glutGet(GLUT_WINDOW_Y);
    expected.windowWidth = 1024;
    expected.windowHeight = 576;
    EXPECT_EQ(stateText(app.current_state()), stateText(expected));
}

TEST_F(Remember, GivenOptionsWinOverTheRememberedMenuSettings) {
    CleanEnvironment clean;
    app.m_explicitOptions = {"model-type", "draw", "filter", "smooth", "tracker", "view", "still"};
    app.apply_remembered_state();
    // What the options started (here their defaults) stays.
    EXPECT_EQ(app.m_model, 0);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_EQ(app.m_eyeFilter, 0);
    EXPECT_FALSE(app.m_smooth);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic);
    EXPECT_FALSE(app.m_windowView);
    EXPECT_TRUE(app.m_animate);
    // No option sets these: the remembered values.
    EXPECT_TRUE(app.m_calibRed == unusualState().calibRed);
    EXPECT_FALSE(app.m_lighting);
    EXPECT_FALSE(app.m_centered);
    EXPECT_EQ(app.m_cameraFilter, 2);
}

TEST_F(Remember, VariablesCountAsGivenToo) {
    CleanEnvironment clean({{"ANAGLYPH_SMOOTH", "0"},
                            {"ANAGLYPH_TRACKER", "classic"},
                            {"ANAGLYPH_VIEW", "classic"},
                            {"ANAGLYPH_STILL", "0"}});
    app.apply_remembered_state();
    EXPECT_FALSE(app.m_smooth);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic);
    EXPECT_FALSE(app.m_windowView);
    EXPECT_TRUE(app.m_animate);
    EXPECT_EQ(app.m_eyeFilter, 1);  // no variable: remembered
}

TEST_F(Remember, AModelFileNamedAtStartIsShown) {
    app.m_options.modelFile = "part.stl";
    app.m_model = kLoadedModel;
    app.apply_remembered_state();
    EXPECT_EQ(app.m_model, kLoadedModel);
}

TEST_F(Remember, CalibratingWritesTheState) {
    app.m_statePath = scratchFolder("remember_calibrate") + "/anaglyph/state";
    app.m_cyan = {0.11f, 0.22f, 0.033f, 0.044f};
    app.keyboard('c', 0, 0);
    std::ostringstream warnings;
    const RememberedState written = loadStateFile(app.m_statePath, warnings);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_TRUE(written.calibCyan == (TrackBox{0.11f, 0.22f, 0.033f, 0.044f}));
    EXPECT_EQ(written.windowWidth, 1024);
    EXPECT_EQ(err.str(), "");

    // Each main menu choice writes too.
    app.menu(1);  // "Toggle Lighting"
    EXPECT_FALSE(loadStateFile(app.m_statePath, warnings).lighting);
}

TEST_F(Remember, ARememberedLensColourScoresAsTheOneLearned) {
    // A tracker of its own learns from the painted pair, as a run before did.
    std::ostringstream said;
    RealCamera learner;
    learner.m_out = &said;
    learner.setTracker(TrackerKind::Glasses);
    trackOnce(learner, glassesFrame());
    const std::string line = learner.learnColoursNow();
    ASSERT_TRUE(learner.m_colours.cyan && learner.m_colours.red) << line;

    // That run's state on disk; this run starts from it.
    const std::string path = scratchFolder("remember_lens_colours") + "/anaglyph/state";
    RememberedState before;
    before.glassesTracker = true;
    before.lensColours = learner.m_colours;
    std::string error;
    ASSERT_TRUE(writeStateFile(path, stateText(before), error)) << error;
    std::ostringstream warnings;
    app.m_remembered = loadStateFile(path, warnings);
    EXPECT_EQ(warnings.str(), "");
    app.m_statePath = path;
    app.apply_remembered_state();
    ASSERT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Glasses);

    // A camera that never learned scores with the fixed gates.
    RealCamera fixed;
    fixed.m_out = &said;
    fixed.setTracker(TrackerKind::Glasses);
    for (double blueScale : {1.0, 0.5}) {
        const cv::Mat frame = glassesFrame(blueScale);
        trackOnce(learner, frame);
        trackOnce(app.m_realCamera, frame);
        trackOnce(fixed, frame);
        // The learned scores, not the fixed ones: under the warm cast the
        // cyan lens is gone from both, but the red still scores otherwise.
        int unlikeFixed = 0;
        for (int which : {1, 2}) {
            EXPECT_TRUE(sameBytes(app.m_realCamera.image(which), learner.image(which)))
                << "score " << which << ", blue x " << blueScale;
            unlikeFixed += !sameBytes(app.m_realCamera.image(which), fixed.image(which));
            if (app.m_realCamera.image(which)) {
                dumpImageIfFailed(*app.m_realCamera.image(which), "_" + std::to_string(which));
            }
        }
        EXPECT_GE(unlikeFixed, 1) << "the fixed gates' scores, blue x " << blueScale;
    }
}

TEST_F(Remember, LearningAndForgettingWriteTheLensColours) {
    const std::string path = scratchFolder("remember_learn_forget") + "/anaglyph/state";
    app.m_statePath = path;
    app.m_realCamera.setTracker(TrackerKind::Glasses);
    trackOnce(app.m_realCamera, glassesFrame());
    app.keyboard('l', 0, 0);
    ASSERT_TRUE(app.m_realCamera.m_colours.cyan && app.m_realCamera.m_colours.red) << out.str();
    std::ostringstream warnings;
    const RememberedState learned = loadStateFile(path, warnings);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_TRUE(learned.lensColours == app.m_realCamera.m_colours);

    app.menu(9);  // "Forget lens colours"
    const std::string text = contents(path);
    EXPECT_NE(text.find("\nlens-colour-cyan = none learned\nlens-colour-red = none learned\n"),
              std::string::npos)
        << text;
}

// Continuous learning changes the colours poll after poll: the state is not
// written in a frame (each write flushes to the disk twice) but at the exit.
TEST_F(Remember, ContinuousLearningIsWrittenAtTheExitNotByThePoll) {
    const std::string path = scratchFolder("remember_poll") + "/anaglyph/state";
    app.m_statePath = path;
    app.m_remembered = RememberedState{};
    app.m_cameraPanel = false;
    app.m_options.pollMs = 0;
    app.m_realCamera.m_learnColours = true;
    app.m_realCamera.setTracker(TrackerKind::Glasses);
    auto script = std::make_shared<SourceScript>();
    script->thereafter = glassesFrame();
    app.m_realCamera.setCapture(scriptedSource(script));
    app.setup_gl();
    // The same pair on poll after poll: confident after five, learned then;
    // polls well past a second of them.
    for (Millis now = 16; now <= 16 * 120; now += 16) app.poll_tracker(now);
    glDeleteTextures(1, &app.m_texture);
    ASSERT_TRUE(app.m_realCamera.m_colours.cyan && app.m_realCamera.m_colours.red) << out.str();
    EXPECT_FALSE(std::filesystem::exists(path)) << contents(path);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path()))
        << "not even the folder was made";

    // What quit() writes before the process ends.
    app.save_state();
    std::ostringstream warnings;
    EXPECT_TRUE(loadStateFile(path, warnings).lensColours == app.m_realCamera.m_colours)
        << contents(path);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
