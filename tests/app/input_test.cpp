// Input without a GL context: the mouse rules, the menu entries that make no GL
// call, calibration, the camera-output bits, the calibrate key and the quit keys.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <climits>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_rules.h"

namespace {

struct MouseEvent {
    enum Kind { Press, Release, OtherState, Move } kind;
    int button;  // unused for Move
    int x;
    int y;
};

MouseEvent press(int button, int x = 100, int y = 100) { return {MouseEvent::Press, button, x, y}; }
MouseEvent release(int button, int x = 100, int y = 100) {
    return {MouseEvent::Release, button, x, y};
}
MouseEvent moveTo(int x, int y) { return {MouseEvent::Move, 0, x, y}; }

constexpr int kLeft = GLUT_LEFT_BUTTON;
constexpr int kMiddle = GLUT_MIDDLE_BUTTON;
constexpr int kRight = GLUT_RIGHT_BUTTON;
constexpr int kWheelAway = 3;
constexpr int kWheelToward = 4;

struct InputCase {
    const char* name;
    float startZ;
    std::vector<MouseEvent> events;
    int mask;
    Vec3 pos;
    Vec3 rot;
};

void replay(App& app, const std::vector<MouseEvent>& events) {
    for (const MouseEvent& e : events) {
        switch (e.kind) {
            case MouseEvent::Press:
                app.mouse(e.button, GLUT_DOWN, e.x, e.y);
                break;
            case MouseEvent::Release:
                app.mouse(e.button, GLUT_UP, e.x, e.y);
                break;
            case MouseEvent::OtherState:
                app.mouse(e.button, 7, e.x, e.y);
                break;
            case MouseEvent::Move:
                app.motion(e.x, e.y);
                break;
        }
    }
}

class MouseInput : public testing::TestWithParam<InputCase> {};

TEST_P(MouseInput, MaskAndTargets) {
    const InputCase& c = GetParam();
    App app;
    app.m_targetPos.z = c.startZ;
    replay(app, c.events);
    EXPECT_EQ(app.m_buttons, c.mask);
    // The rules are exact: compare float for float.
    EXPECT_EQ(app.m_targetPos.x, c.pos.x);
    EXPECT_EQ(app.m_targetPos.y, c.pos.y);
    EXPECT_EQ(app.m_targetPos.z, c.pos.z);
    EXPECT_EQ(app.m_targetRot.x, c.rot.x);
    EXPECT_EQ(app.m_targetRot.y, c.rot.y);
    EXPECT_EQ(app.m_targetRot.z, c.rot.z);
    EXPECT_EQ(app.m_lastX, c.events.back().x);
    EXPECT_EQ(app.m_lastY, c.events.back().y);
    // The drawn view only follows in the frame driver, never here.
    EXPECT_TRUE(app.m_pos == (Vec3{0, 0, -5}));
    EXPECT_TRUE(app.m_rot == (Vec3{0, 0, 0}));
}

const InputCase kInputCases[] = {
    {"ReleaseClearsEveryBitSoAFurtherDragDoesNothing",
     -5.0f,
     {press(kLeft), press(kMiddle), release(kMiddle), moveTo(110, 120)},
     0,
     {0, 0, -5},
     {0, 0, 0}},
    {"LeftAndMiddleZoomDownTowardsZero",
     -5.0f,
     {press(kLeft), press(kMiddle), moveTo(130, 110)},
     3,
     {0, 0, -4.75f},
     {0, 0, 0}},
    {"LeftAndMiddleZoomUpAway",
     -5.0f,
     {press(kMiddle), press(kLeft), moveTo(100, 90)},
     3,
     {0, 0, -5.25f},
     {0, 0, 0}},
    {"ZoomLeavesZeroDepthAlone",
     0.0f,
     {press(kLeft), press(kMiddle), moveTo(100, 150)},
     3,
     {0, 0, 0},
     {0, 0, 0}},
    {"WheelMovesZeroDepth", 0.0f, {press(kWheelToward)}, 1 << 4, {0, 0, 0.1f}, {0, 0, 0}},
    {"WheelPressAndReleaseMoveTwice",
     0.0f,
     {press(kWheelAway), release(kWheelAway)},
     0,
     {0, 0, -0.2f},
     {0, 0, 0}},
    {"WheelAwayOnPress", -5.0f, {press(kWheelAway)}, 1 << 3, {0, 0, -5.1f}, {0, 0, 0}},
    {"WheelAwayOnRelease", -5.0f, {release(kWheelAway)}, 0, {0, 0, -5.1f}, {0, 0, 0}},
    {"MiddleDragPans", -5.0f, {press(kMiddle), moveTo(110, 110)}, 2, {0.1f, -0.1f, -5}, {0, 0, 0}},
    {"MiddleWithLeftAndAWheelBitPans",
     -5.0f,
     {press(kLeft), press(kWheelAway), press(kMiddle), moveTo(110, 110)},
     1 | 2 | 8,
     {0.1f, -0.1f, -5.1f},
     {0, 0, 0}},
    {"LeftDragRightRotatesAboutY",
     -5.0f,
     {press(kLeft), moveTo(110, 100)},
     1,
     {0, 0, -5},
     {0, 2, 0}},
    {"LeftDragDownRotatesAboutX",
     -5.0f,
     {press(kLeft), moveTo(100, 125)},
     1,
     {0, 0, -5},
     {5, 0, 0}},
    {"RightButtonAloneOnlyMovesTheLastPosition",
     -5.0f,
     {press(kRight), moveTo(150, 20)},
     4,
     {0, 0, -5},
     {0, 0, 0}},
    {"WheelBitAloneOnlyMovesTheLastPosition",
     -5.0f,
     {press(kWheelToward), moveTo(150, 20)},
     1 << 4,
     {0, 0, -4.9f},
     {0, 0, 0}},
    {"UnknownStateKeepsTheMask",
     -5.0f,
     {press(kLeft), {MouseEvent::OtherState, kMiddle, 100, 100}, moveTo(105, 100)},
     1,
     {0, 0, -5},
     {0, 1, 0}},
    {"DragStepsAddUp",
     -5.0f,
     {press(kLeft), moveTo(105, 100), moveTo(110, 100), moveTo(110, 95)},
     1,
     {0, 0, -5},
     {-1, 2, 0}},
};

INSTANTIATE_TEST_SUITE_P(Rules, MouseInput, testing::ValuesIn(kInputCases),
                         [](const testing::TestParamInfo<InputCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MouseInputMask, ButtonsWithoutABitLeaveTheMaskAlone) {
    App app;
    app.mouse(kLeft, GLUT_DOWN, 0, 0);
    for (int button : {-1, 31, 40, INT_MAX}) app.mouse(button, GLUT_DOWN, 0, 0);
    EXPECT_EQ(app.m_buttons, 1);
    app.mouse(7, GLUT_DOWN, 0, 0);  // extra mouse buttons have bits like any other
    EXPECT_EQ(app.m_buttons, 1 | 1 << 7);
}

TEST(MouseInputLastPosition, PressStoresThePointerForTheNextDrag) {
    App app;
    app.mouse(kLeft, GLUT_DOWN, 40, 60);
    EXPECT_EQ(app.m_lastX, 40);
    EXPECT_EQ(app.m_lastY, 60);
    app.motion(45, 60);  // dx 5 from the press position, not from 0
    EXPECT_EQ(app.m_targetRot.y, 1.0f);
}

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
    app.menu(6);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Glasses);
    EXPECT_TRUE(Settings::of(app) == before);  // nothing else changes
    app.menu(6);
    EXPECT_EQ(app.m_realCamera.m_trackerKind, TrackerKind::Classic);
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

TEST_F(MenuDispatch, ValuesOutsideTheEntriesDoNothing) {
    for (int value : {6, 7, 100, -1, -2, -4294, INT_MIN, INT_MAX}) {
        app.menu(value);
        EXPECT_TRUE(Settings::of(app) == before) << "value " << value;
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

struct CameraOutputCase {
    int value;
    bool panel;
    bool scene;
};

class CameraOutputBits : public testing::TestWithParam<CameraOutputCase> {};

TEST_P(CameraOutputBits, MenuValueToBothFlags) {
    const CameraOutputCase& c = GetParam();
    const input_rules::CameraOutput output = input_rules::cameraOutputFromMenu(c.value);
    EXPECT_EQ(output.panel, c.panel);
    EXPECT_EQ(output.scene, c.scene);
    App app;
    // Start from the opposite so every flag has to be written.
    app.m_cameraPanel = !c.panel;
    app.m_cameraInScene = !c.scene;
    app.set_camera_output(output.panel, output.scene);
    EXPECT_EQ(app.m_cameraPanel, c.panel);
    EXPECT_EQ(app.m_cameraInScene, c.scene);
}

INSTANTIATE_TEST_SUITE_P(Entries, CameraOutputBits,
                         testing::Values(CameraOutputCase{0, false, false},
                                         CameraOutputCase{1, true, false},
                                         CameraOutputCase{2, false, true},
                                         CameraOutputCase{3, true, true}));

TEST(QuitKey, OnlyQAndEscape) {
    EXPECT_TRUE(input_rules::isQuitKey('q'));
    EXPECT_TRUE(input_rules::isQuitKey(27));
    for (int key : {int{'Q'}, int{'a'}, int{' '}, int{'\r'}, 0, 255}) {
        EXPECT_FALSE(input_rules::isQuitKey(static_cast<unsigned char>(key))) << key;
    }
}

TEST(QuitKeyDeathTest, QAndEscapeEndTheProgramWithStatusZero) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(App().keyboard('q', 0, 0), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(App().keyboard(27, 5, 5), testing::ExitedWithCode(0), "");
}

TEST(QuitKey, OtherKeysChangeNothing) {
    App app;
    for (int key = 0; key < 256; ++key) {
        if (input_rules::isQuitKey(static_cast<unsigned char>(key))) continue;
        if (input_rules::isCalibrateKey(static_cast<unsigned char>(key))) continue;
        app.keyboard(static_cast<unsigned char>(key), 10, 20);
    }
    EXPECT_TRUE(app.m_calibCyan == (TrackBox{0.5f, 0.5f, 0.1f, 0.1f}));
    EXPECT_FALSE(app.m_smooth);
    EXPECT_EQ(app.m_buttons, 0);
    EXPECT_EQ(app.m_lastX, 0);
    EXPECT_TRUE(app.m_targetPos == (Vec3{0, 0, -5}));
    EXPECT_TRUE(app.m_animate);
    EXPECT_EQ(app.m_model, 0);
}

}  // namespace
