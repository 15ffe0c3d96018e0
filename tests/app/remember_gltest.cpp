// --remember in a real GL context: a remembered state applied at start sets
// every menu setting and the calibration, except the settings that an option
// gave; and a calibration writes the state back to its file.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "app/state_file.h"
#include "tests/app/unusual_state.h"
#include "tests/support/clean_environment.h"
#include "tests/support/model_files.h"

namespace {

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

}  // namespace
