// Input without a GL context: the mouse rules, the camera-output bits and the
// quit keys.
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
