// The mouse and key rules behind the input callbacks: button masks, the wheel, drags and the keys,
// kept apart from GL state so tests call them directly.
#include "app/input_rules.h"

#include <GL/freeglut.h>

#include <cmath>

namespace input_rules {

static_assert(kWheelAway == 3 && kWheelToward == 4, "freeglut's wheel buttons");
static_assert(kLeftBit == 1 << GLUT_LEFT_BUTTON && kMiddleBit == 1 << GLUT_MIDDLE_BUTTON,
              "mask bits follow GLUT's button numbers");

// Buttons that have no bit in an int (never reported by GLUT) leave the mask
// alone instead of shifting out of range.
constexpr int kMaskBits = 31;

int nextButtonMask(int mask, int button, int state) {
    if (state == GLUT_DOWN) {
        return button >= 0 && button < kMaskBits ? mask | (1 << button) : mask;
    }
    if (state == GLUT_UP) return 0;
    return mask;
}

float wheelDepth(float z, int button) {
    if (button == kWheelAway) return z - kWheelStep;
    if (button == kWheelToward) return z + kWheelStep;
    return z;
}

// The drag rules compute in double from the float fields and round when storing.
ViewTarget drag(ViewTarget target, int mask, int dx, int dy) {
    const double fdy = static_cast<float>(dy);
    if (mask == kZoomMask) {
        const double z = target.pos.z;
        target.pos.z = static_cast<float>(z + ((fdy / kZoomPixels) * kZoomShare) * std::fabs(z));
        return target;
    }
    const double fdx = static_cast<float>(dx);
    if (mask & kMiddleBit) {
        target.pos.x = static_cast<float>(target.pos.x + fdx / kPanPixelsPerUnit);
        target.pos.y = static_cast<float>(target.pos.y + fdy / -kPanPixelsPerUnit);
    } else if (mask & kLeftBit) {
        target.rot.x = static_cast<float>(target.rot.x + fdy / kRotatePixelsPerDegree);
        target.rot.y = static_cast<float>(target.rot.y + fdx / kRotatePixelsPerDegree);
    }
    return target;
}

CameraOutput cameraOutputFromMenu(int value) { return {(value & 1) != 0, (value & 2) != 0}; }

bool isQuitKey(unsigned char key) { return key == 'q' || key == kEscapeKey; }

bool isCalibrateKey(unsigned char key) { return key == 'c'; }

bool isFullScreenKey(unsigned char key) { return key == 'f'; }

bool isScreenshotKey(int specialKey) { return specialKey == GLUT_KEY_F12; }
bool isLearnColoursKey(unsigned char key) { return key == 'l'; }

}  // namespace input_rules
