// Off-axis frusta through the viewer's window, and where the window lies on the
// screen in millimetres.
#include "camera/window_projection.h"

ScreenRect windowOnScreen(const DeskPixels& desk) {
    const double mmPerPixelX = static_cast<double>(desk.screenWidthMm) / desk.screenWidth;
    const double mmPerPixelY = static_cast<double>(desk.screenHeightMm) / desk.screenHeight;
    const double left = (desk.windowX - 0.5 * desk.screenWidth) * mmPerPixelX;
    const double top = (0.5 * desk.screenHeight - desk.windowY) * mmPerPixelY;
    ScreenRect rect;
    rect.left = static_cast<float>(left);
    rect.right = static_cast<float>(left + desk.windowWidth * mmPerPixelX);
    rect.top = static_cast<float>(top);
    rect.bottom = static_cast<float>(top - desk.windowHeight * mmPerPixelY);
    return rect;
}

Frustum frustumThrough(const ScreenRect& window, Vec3 eye, double zNear, double zFar) {
    // Similar triangles: an edge at distance eye.z from the eye lies at
    // zNear / eye.z of its offset on the near plane.
    const double toNear = zNear / eye.z;
    Frustum frustum;
    frustum.left = (window.left - static_cast<double>(eye.x)) * toNear;
    frustum.right = (window.right - static_cast<double>(eye.x)) * toNear;
    frustum.bottom = (window.bottom - static_cast<double>(eye.y)) * toNear;
    frustum.top = (window.top - static_cast<double>(eye.y)) * toNear;
    frustum.zNear = zNear;
    frustum.zFar = zFar;
    return frustum;
}

void frustumMatrix(const Frustum& f, double out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = 0.0;
    const double width = f.right - f.left;
    const double height = f.top - f.bottom;
    const double depth = f.zFar - f.zNear;
    out[0] = 2.0 * f.zNear / width;
    out[5] = 2.0 * f.zNear / height;
    out[8] = (f.right + f.left) / width;
    out[9] = (f.top + f.bottom) / height;
    out[10] = -(f.zFar + f.zNear) / depth;
    out[11] = -1.0;
    out[14] = -2.0 * f.zFar * f.zNear / depth;
}

WindowPoint seenInWindow(Vec3 point, Vec3 eye, const ScreenRect& window, int widthPx,
                         int heightPx) {
    const double along = static_cast<double>(eye.z) / (static_cast<double>(eye.z) - point.z);
    const double x = eye.x + (static_cast<double>(point.x) - eye.x) * along;
    const double y = eye.y + (static_cast<double>(point.y) - eye.y) * along;
    WindowPoint seen;
    seen.x = (x - window.left) / (static_cast<double>(window.right) - window.left) * widthPx;
    seen.y = (window.top - y) / (static_cast<double>(window.top) - window.bottom) * heightPx;
    return seen;
}
