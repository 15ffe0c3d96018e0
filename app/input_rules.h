#pragma once

#include "camera/vec3.h"

// The mouse and key rules of the viewer, free of GL and GLUT so tests can call
// them directly. Buttons and states are GLUT's numbers.
namespace input_rules {

constexpr int kWheelAway = 3;  // GLUT reports a wheel step as a click of button 3 or 4
constexpr int kWheelToward = 4;
constexpr float kWheelStep = 0.1f;  // depth change per wheel event, press and release alike
constexpr int kLeftBit = 1 << 0;
constexpr int kMiddleBit = 1 << 1;
constexpr int kZoomMask = kLeftBit | kMiddleBit;  // left and middle, nothing else
constexpr double kZoomPixels = 100.0;             // with kZoomShare: 0.5 % of |z| per pixel
constexpr double kZoomShare = 0.5;
constexpr double kPanPixelsPerUnit = 100.0;
constexpr double kRotatePixelsPerDegree = 5.0;
constexpr unsigned char kEscapeKey = 27;

// A press of button n sets bit n; a release clears every bit, not only that
// button's; any other state leaves the mask as it is.
int nextButtonMask(int mask, int button, int state);

// The depth target after one event of `button` (only the wheel buttons move it).
float wheelDepth(float z, int button);

// What a drag changes: the view translation and rotation the user asks for.
struct ViewTarget {
    Vec3 pos;
    Vec3 rot;  // degrees
};

// One drag step of dx, dy pixels (y growing downwards) with `mask` held: zoom
// when exactly left and middle are held, else pan with middle, else rotate
// with left, else nothing.
ViewTarget drag(ViewTarget target, int mask, int dx, int dy);

// The "Camera Output To" entries: bit 0 shows the panel, bit 1 the scene texture.
struct CameraOutput {
    bool panel;
    bool scene;
};
CameraOutput cameraOutputFromMenu(int value);

// 'q' and Escape end the viewer.
bool isQuitKey(unsigned char key);

// 'c' takes the head's position as the rest, as "Calibrate Position" does.
bool isCalibrateKey(unsigned char key);

// 'f' switches between full screen and the window.
bool isFullScreenKey(unsigned char key);

// F12 (a GLUT special key) saves what the window shows.
bool isScreenshotKey(int specialKey);
// 'l' learns the lens colours from the pair in view, as "Learn lens colours" does.
bool isLearnColoursKey(unsigned char key);

}  // namespace input_rules
