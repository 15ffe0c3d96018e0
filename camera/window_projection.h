#pragma once

#include "camera/vec3.h"

// The window view's projection: the screen as a real window. An eye looks
// through the rectangle that the viewer's window covers on the screen, so the
// frustum is asymmetric and follows the eye. Desk space in millimetres: origin
// at the screen's centre, x right, y up, z towards the viewer; the screen is
// the plane z = 0.

// A rectangle in the screen plane, mm.
struct ScreenRect {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// Where the window's drawing area lies on the screen, in screen pixels (x from
// the left edge, y from the top edge, as X reports it), and the screen's size
// in pixels and in millimetres.
struct DeskPixels {
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 1;
    int windowHeight = 1;
    int screenWidth = 1;
    int screenHeight = 1;
    float screenWidthMm = 1.0f;
    float screenHeightMm = 1.0f;
};

ScreenRect windowOnScreen(const DeskPixels& desk);

// glFrustum's six arguments.
struct Frustum {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    double zNear = 0.0;
    double zFar = 0.0;
};

// The off-axis frustum from eye (eye.z > 0) through window: the near-plane
// bounds are the window's edges seen from the eye, scaled to zNear. Drawn
// with a modelview that translates by minus the eye, a point of the screen
// plane lands where it lies in the window, wherever the eye is.
Frustum frustumThrough(const ScreenRect& window, Vec3 eye, double zNear, double zFar);

// glFrustum's matrix, column-major (row r, column c at 4c + r).
void frustumMatrix(const Frustum& frustum, double out[16]);

// Where a desk point appears in the window seen from eye: the window pixel
// (x from the left, y from the top, fractional) of the point at which the line
// from the eye through the point meets the screen plane.
struct WindowPoint {
    double x = 0.0;
    double y = 0.0;
};
WindowPoint seenInWindow(Vec3 point, Vec3 eye, const ScreenRect& window, int widthPx, int heightPx);
