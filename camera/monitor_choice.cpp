// Choosing the monitor under the window's centre, and the desk measured on it.
#include "camera/monitor_choice.h"

#include <algorithm>
#include <limits>

namespace {

// Squared pixels from the point to the nearest pixel of the monitor; 0 inside.
double distanceSquared(const Monitor& m, int x, int y) {
    const double dx = std::max({0, m.x - x, x - (m.x + m.width - 1)});
    const double dy = std::max({0, m.y - y, y - (m.y + m.height - 1)});
    return dx * dx + dy * dy;
}

}  // namespace

int monitorHolding(const std::vector<Monitor>& monitors, int x, int y) {
    int nearest = -1;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].width < 1 || monitors[i].height < 1) continue;
        const double distance = distanceSquared(monitors[i], x, y);
        // Strictly nearer: of monitors that overlap (a mirrored pair), the first.
        if (distance < nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

DeskPixels onMonitor(const DeskPixels& desk, const Monitor& monitor) {
    DeskPixels on = desk;
    on.windowX = desk.windowX - monitor.x;
    on.windowY = desk.windowY - monitor.y;
    on.screenWidth = monitor.width;
    on.screenHeight = monitor.height;
    on.screenWidthMm = monitor.widthMm;
    on.screenHeightMm = monitor.heightMm;
    return on;
}

DeskPixels deskOnItsMonitor(const DeskPixels& desk, const std::vector<Monitor>& monitors) {
    const int index = monitorHolding(monitors, desk.windowX + desk.windowWidth / 2,
                                     desk.windowY + desk.windowHeight / 2);
    if (index < 0) return desk;
    return onMonitor(desk, monitors[static_cast<std::size_t>(index)]);
}
