// The main menu without a GL context: what each entry changes and what it
// leaves alone, calibration, and values outside the entries.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_rules.h"
#include "realcamera/face/face_model_files.h"

namespace {

// The fields the main menu and the settings can change.
struct Settings {
    bool animate, lighting, centered;
    TrackBox calibCyan, calibRed, calibGlasses;
    bool background;
    bool smooth;

    static Settings of(const App& app) {
        return {app.m_animate,
                app.m_lighting,
                app.m_centered,
                app.m_calibCyan,
                app.m_calibRed,
                app.m_calibGlasses,
                !app.m_realCamera.m_background.empty(),
                app.m_smooth};
    }
    bool operator==(const Settings& o) const {
        return animate == o.animate && lighting == o.lighting && centered == o.centered &&
               calibCyan == o.calibCyan && calibRed == o.calibRed &&
               calibGlasses == o.calibGlasses && background == o.background && smooth == o.smooth;
    }
};

class MenuDispatch : public testing::Test {
  protected:
    void SetUp() override {
        app.m_realCamera.m_out = &log;
        app.m_cyan = {0.1f, 0.2f, 0.05f, 0.06f};
        app.m_red = {0.6f, 0.25f, 0.07f, 0.08f};
        app.m_glasses = {0.15f, 0.2f, 0.5f, 0.1f};
        cv::Mat frame(90, 120, CV_8UC3, cv::Scalar(40, 80, 120));
        app.m_realCamera.processFrame(frame);
        before = Settings::of(app);
    }
    App app;
    std::ostringstream log;
    Settings before{};
};

TEST_F(MenuDispatch, ToggleAnimation) {
    app.menu(0);
    Settings expected = before;
    expected.animate = !before.animate;
    EXPECT_TRUE(Settings::of(app) == expected);
    app.menu(0);
    EXPECT_TRUE(Settings::of(app) == before);
}

TEST_F(MenuDispatch, ToggleCentered) {
    app.menu(2);
    Settings expected = before;
    expected.centered = !before.centered;
    EXPECT_TRUE(Settings::of(app) == expected);
}

TEST_F(MenuDispatch, KillBackgroundTakesAndDropsTheSnapshot) {
    app.menu(3);
    Settings expected = before;
    expected.background = true;
    EXPECT_TRUE(Settings::of(app) == expected);
    app.menu(3);
    EXPECT_TRUE(Settings::of(app) == before);
}

TEST_F(MenuDispatch, CalibrateCopiesTheTrackedBoxes) {
    app.menu(4);
    Settings expected = before;
    expected.calibCyan = app.m_cyan;
    expected.calibRed = app.m_red;
    expected.calibGlasses = app.m_glasses;
    EXPECT_TRUE(Settings::of(app) == expected);
}

TEST_F(MenuDispatch, ToggleSmoothHeadMotion) {
    app.menu(5);
    Settings expected = before;
    expected.smooth = !before.smooth;
    EXPECT_TRUE(Settings::of(app) == expected);
    // Switched on, the view keeps the boxes it had: nothing jumps.
    const smoothing::HeadBoxes applied = app.head_boxes();
    EXPECT_TRUE(applied.cyan == app.m_cyan);
    EXPECT_TRUE(applied.red == app.m_red);
    EXPECT_TRUE(applied.glasses == app.m_glasses);
    app.menu(5);
    EXPECT_TRUE(Settings::of(app) == before);
}

TEST_F(MenuDispatch, ToggleGlassesTracker) {
    ASSERT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic);
    const bool windowView = app.m_windowView;
    app.menu(6);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Glasses);
    EXPECT_TRUE(Settings::of(app) == before);  // nothing else changes
    EXPECT_EQ(app.m_windowView, windowView);
    app.menu(6);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic);
}

TEST_F(MenuDispatch, ToggleWindowView) {
    const bool windowView = app.m_windowView;
    app.menu(7);
    EXPECT_EQ(app.m_windowView, !windowView);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic);  // nothing else changes
    EXPECT_TRUE(Settings::of(app) == before);
    app.menu(7);
    EXPECT_EQ(app.m_windowView, windowView);
}

TEST_F(MenuDispatch, SwapEyes) {
    EXPECT_FALSE(app.m_swapEyes);
    app.menu(11);
    EXPECT_TRUE(app.m_swapEyes);
    app.menu(11);
    EXPECT_FALSE(app.m_swapEyes);
}

TEST_F(MenuDispatch, StereoOutputsButQuadOnAWindowWithoutIt) {
    app.set_stereo_output(3);
    EXPECT_EQ(app.m_stereoOutput, stereo::StereoOutput::SideBySide);
    app.set_stereo_output(7);  // past the menu: nothing
    app.set_stereo_output(-1);
    EXPECT_EQ(app.m_stereoOutput, stereo::StereoOutput::SideBySide);
    // No GL window here, so none with a left and a right back buffer.
    std::ostringstream said;
    app.m_err = &said;
    app.set_stereo_output(6);
    EXPECT_EQ(app.m_stereoOutput, stereo::StereoOutput::SideBySide);
    EXPECT_EQ(said.str(),
              "Stereo output quad: the window has no quad-buffered stereo visual; the "
              "side-by-side output stays\n");
}

TEST_F(MenuDispatch, CalibrateKeyDoesWhatTheMenuEntryDoes) {
    app.keyboard('c', 3, 4);
    Settings expected = before;
    expected.calibCyan = app.m_cyan;
    expected.calibRed = app.m_red;
    expected.calibGlasses = app.m_glasses;
    EXPECT_TRUE(Settings::of(app) == expected);
    EXPECT_TRUE(input_rules::isCalibrateKey('c'));
    for (int key : {int{'C'}, int{'q'}, int{' '}, 0, 255}) {
        EXPECT_FALSE(input_rules::isCalibrateKey(static_cast<unsigned char>(key))) << key;
    }
}

TEST_F(MenuDispatch, CalibratingWhileSmoothingTakesTheFilteredBoxes) {
    app.set_smooth(true);
    // Polls at 100 ms moving every box: the filter lags behind the raw boxes.
    for (int poll = 1; poll <= 5; ++poll) {
        app.m_cyan.x += 0.01f;
        app.m_red.x += 0.01f;
        app.m_glasses.x += 0.01f;
        app.m_realCamera.m_cyanFound = app.m_realCamera.m_redFound = true;
        app.on_boxes_tracked(100 * poll);
    }
    app.ease_head_boxes(1.0f / 60.0f, 517);
    const smoothing::HeadBoxes filtered = app.m_headSmoother.filtered();
    ASSERT_NE(filtered.cyan.x, app.m_cyan.x);
    ASSERT_NE(app.head_boxes().cyan.x, filtered.cyan.x) << "the view is still easing";
    app.keyboard('c', 0, 0);
    EXPECT_TRUE(app.m_calibCyan == filtered.cyan);
    EXPECT_TRUE(app.m_calibRed == filtered.red);
    EXPECT_TRUE(app.m_calibGlasses == filtered.glasses);
    // No easing across the calibration: the boxes in use are the rest at once.
    const smoothing::HeadBoxes used = app.head_boxes();
    EXPECT_TRUE(used.cyan == app.m_calibCyan);
    EXPECT_TRUE(used.red == app.m_calibRed);
    EXPECT_TRUE(used.glasses == app.m_calibGlasses);
}

TEST_F(MenuDispatch, LearnAndForgetLensColoursWithoutAPair) {
    // The fixture's frame is plain brown: no pair in view.
    std::ostringstream said;
    app.m_out = &said;
    app.menu(8);
    EXPECT_EQ(said.str(), "Lens colours not learned: no pair in view\n");
    app.keyboard('l', 1, 2);
    EXPECT_EQ(said.str(),
              "Lens colours not learned: no pair in view\n"
              "Lens colours not learned: no pair in view\n");
    app.menu(9);
    EXPECT_TRUE(Settings::of(app) == before);
    EXPECT_FALSE(app.m_realCamera.m_colours.any());
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic);
    EXPECT_NE(said.str().find("Lens colours forgotten: back to the fixed gates\n"),
              std::string::npos);
    EXPECT_TRUE(input_rules::isLearnColoursKey('l'));
    for (int key : {int{'L'}, int{'c'}, int{'q'}, 0, 255}) {
        EXPECT_FALSE(input_rules::isLearnColoursKey(static_cast<unsigned char>(key))) << key;
    }
}

TEST_F(MenuDispatch, LearnLensColoursFromThePairInViewThenForget) {
    std::ostringstream said;
    app.m_out = &said;
    // Painted glasses on a face: a cyan and a red lens in dark card.
    cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(130, 140, 150));
    cv::ellipse(frame, cv::Point(164, 120), cv::Size(85, 105), 0, 0, 360, cv::Scalar(120, 160, 205),
                cv::FILLED);
    cv::rectangle(frame, cv::Rect(106, 86, 48, 42), cv::Scalar(30, 30, 30), cv::FILLED);
    cv::rectangle(frame, cv::Rect(174, 88, 48, 42), cv::Scalar(30, 30, 30), cv::FILLED);
    cv::rectangle(frame, cv::Rect(110, 90, 40, 34), cv::Scalar(215, 200, 40), cv::FILLED);
    cv::rectangle(frame, cv::Rect(178, 92, 40, 34), cv::Scalar(40, 35, 205), cv::FILLED);
    app.m_realCamera.processFrame(frame);
    app.menu(6);  // the glasses tracker
    float b[12];
    app.m_realCamera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                                  b[11]);
    app.keyboard('l', 0, 0);
    EXPECT_EQ(said.str().rfind("Lens colours learned: cyan hue ", 0), 0u) << said.str();
    const std::string line = said.str();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_TRUE(app.m_realCamera.m_colours.cyan && app.m_realCamera.m_colours.red);
    app.menu(9);
    EXPECT_FALSE(app.m_realCamera.m_colours.any());
    app.menu(8);
    EXPECT_TRUE(app.m_realCamera.m_colours.any());
    EXPECT_TRUE(Settings::of(app) == before);  // nothing else changes
}

// "Toggle face tracker" goes to the face tracker and back to the one in use
// before it, whichever that was; without the model files it says which one
// is missing in one line and changes nothing.
TEST_F(MenuDispatch, ToggleFaceTrackerGoesBackToTheTrackerBefore) {
    std::ostringstream errors;
    app.m_err = &errors;
    const bool models = face::faceModelDirectory(face::currentExecutablePath()).problem.empty();
    for (TrackerKind start : {TrackerKind::Classic, TrackerKind::Glasses}) {
        app.m_realCamera.setTracker(start);
        app.menu(10);
        if (!models) {
            EXPECT_EQ(app.m_realCamera.m_trackerKind, start);
            const std::string line = errors.str();
            EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
            EXPECT_NE(line.find("face model "), std::string::npos) << line;
            GTEST_SKIP() << "no face model files: " << line;
        }
        EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Face);
        EXPECT_TRUE(app.face_tracking());
        app.menu(10);
        EXPECT_EQ(app.m_realCamera.m_trackerKind, start);
        EXPECT_FALSE(app.face_tracking());
    }
    // The glasses toggle from the face tracker leaves it for the glasses tracker.
    app.menu(10);
    app.menu(6);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Glasses);
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(Settings::of(app) == before);
}

TEST_F(MenuDispatch, ValuesOutsideTheEntriesDoNothing) {
    const bool windowView = app.m_windowView;
    for (int value : {11, 12, 100, -1, -2, -4294, INT_MIN, INT_MAX}) {
        app.menu(value);
        EXPECT_TRUE(Settings::of(app) == before) << "value " << value;
        EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic) << "value " << value;
        EXPECT_EQ(app.m_windowView, windowView) << "value " << value;
    }
    EXPECT_EQ(log.str(), "");
}

TEST(Calibrate, CopiesKeepTheirValuesWhenTheTrackedBoxesChange) {
    App app;
    app.m_cyan = {0.11f, 0.22f, 0.033f, 0.044f};
    app.m_red = {0.55f, 0.66f, 0.077f, 0.088f};
    app.m_glasses = {0.12f, 0.23f, 0.45f, -0.02f};  // a glasses box may be negative in width
    app.calibrate();
    app.m_cyan = {0.9f, 0.9f, 0.9f, 0.9f};
    app.m_red = {};
    app.m_glasses.x = 0.7f;
    EXPECT_TRUE(app.m_calibCyan == (TrackBox{0.11f, 0.22f, 0.033f, 0.044f}));
    EXPECT_TRUE(app.m_calibRed == (TrackBox{0.55f, 0.66f, 0.077f, 0.088f}));
    EXPECT_TRUE(app.m_calibGlasses == (TrackBox{0.12f, 0.23f, 0.45f, -0.02f}));
}

TEST(Settings, InitialCalibrationBoxes) {
    App app;
    const TrackBox rest{0.5f, 0.5f, 0.1f, 0.1f};
    EXPECT_TRUE(app.m_calibCyan == rest);
    EXPECT_TRUE(app.m_calibRed == rest);
    EXPECT_TRUE(app.m_calibGlasses == rest);
    EXPECT_TRUE(app.m_cyan == TrackBox{});
}

TEST(Settings, PlainSettersStoreWhatTheMenuGives) {
    App app;
    app.set_model(2);
    app.set_eye_filter(1);
    app.set_camera_filter(2);
    EXPECT_EQ(app.m_model, 2);
    EXPECT_EQ(app.m_eyeFilter, 1);
    EXPECT_EQ(app.m_cameraFilter, 2);
}

}  // namespace
