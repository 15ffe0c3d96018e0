// Asking the X server's XRandR extension for its monitors.
#include "app/links/xrandr_monitors.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

std::vector<Monitor> xrandrMonitors() {
    std::vector<Monitor> monitors;
    Display* display = glXGetCurrentDisplay();
    int eventBase = 0, errorBase = 0;
    if (display == nullptr || !XRRQueryExtension(display, &eventBase, &errorBase)) return monitors;
    int major = 0, minor = 0;
    // Monitors came with version 1.5.
    if (!XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 105) return monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (info == nullptr) return monitors;
    for (int i = 0; i < count; ++i) {
        monitors.push_back({info[i].x, info[i].y, info[i].width, info[i].height,
                            static_cast<float>(info[i].mwidth),
                            static_cast<float>(info[i].mheight)});
    }
    XRRFreeMonitors(info);
    return monitors;
}
