// Reading the window's rectangle and the screen's size from GLUT each frame, and the
// monitor the window is on from XRandR's list, asked anew only when it may have changed.
#include "app/links/window_desk.h"

#include <GL/freeglut.h>

#include <chrono>

#include "app/links/monitor_cache.h"
#include "app/links/xrandr_monitors.h"

namespace {

// X's fallback resolution, and the usual one of a desktop screen.
constexpr float kMmPerPixelAt96Dpi = 25.4f / 96.0f;

}  // namespace

DeskPixels deskPixelsFromGlut() {
    DeskPixels desk;
    if (glutGet(GLUT_INIT_STATE) == 0 || glutGetWindow() == 0) {
        GLint viewport[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, viewport);
        desk.windowWidth = desk.screenWidth = viewport[2];
        desk.windowHeight = desk.screenHeight = viewport[3];
        desk.screenWidthMm = 0.0f;
        desk.screenHeightMm = 0.0f;
        return desk;
    }
    desk.windowX = glutGet(GLUT_WINDOW_X);
    desk.windowY = glutGet(GLUT_WINDOW_Y);
    desk.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
    desk.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    desk.screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    desk.screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    desk.screenWidthMm = static_cast<float>(glutGet(GLUT_SCREEN_WIDTH_MM));
    desk.screenHeightMm = static_cast<float>(glutGet(GLUT_SCREEN_HEIGHT_MM));
    // On a desk of several monitors the window's own monitor is the screen.
    static MonitorCache cache;
    const bool changed = monitorsMayHaveChanged();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return deskOnItsMonitor(
        desk, cache.monitors(desk.windowX, desk.windowY, changed, seconds, xrandrMonitors));
}

DeskPixels withScreenMm(DeskPixels desk, float widthMm, float heightMm) {
    // Nothing may divide by an empty window or screen.
    if (desk.windowWidth < 1) desk.windowWidth = 1;
    if (desk.windowHeight < 1) desk.windowHeight = 1;
    if (desk.screenWidth < 1) desk.screenWidth = 1;
    if (desk.screenHeight < 1) desk.screenHeight = 1;
    if (widthMm > 0.0f && heightMm > 0.0f) {
        desk.screenWidthMm = widthMm;
        desk.screenHeightMm = heightMm;
    }
    if (!(desk.screenWidthMm > 0.0f)) desk.screenWidthMm = desk.screenWidth * kMmPerPixelAt96Dpi;
    if (!(desk.screenHeightMm > 0.0f)) {
        desk.screenHeightMm = desk.screenHeight * kMmPerPixelAt96Dpi;
    }
    return desk;
}
