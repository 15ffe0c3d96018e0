// Asking the X server's XRandR extension for its monitors, and listening for its screen
// changes.
#include "app/links/xrandr_monitors.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

int queries = 0;

std::vector<Monitor> monitorsOf(Display* display) {
    std::vector<Monitor> monitors;
    int eventBase = 0, errorBase = 0;
    if (display == nullptr || !XRRQueryExtension(display, &eventBase, &errorBase)) return monitors;
    int major = 0, minor = 0;
    // Monitors came with version 1.5.
    if (!XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 105) return monitors;
    int count = 0;
    ++queries;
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

// A connection that hears the screen's changes; opened once, for the process's life.
struct ChangeListener {
    Display* display = nullptr;
    int eventBase = 0;
    bool heardNothingYet = true;
};

}  // namespace

std::vector<Monitor> xrandrMonitors() { return monitorsOf(glXGetCurrentDisplay()); }

std::vector<Monitor> xrandrMonitorsOn(const std::string& displayName) {
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display == nullptr) return {};
    std::vector<Monitor> monitors = monitorsOf(display);
    XCloseDisplay(display);
    return monitors;
}

int xrandrMonitorQueries() { return queries; }

bool monitorsMayHaveChanged() {
    static ChangeListener listener;
    Display* glDisplay = glXGetCurrentDisplay();
    if (glDisplay == nullptr) return true;
    if (listener.display == nullptr) {
        listener.display = XOpenDisplay(DisplayString(glDisplay));
        int errorBase = 0;
        if (listener.display == nullptr ||
            !XRRQueryExtension(listener.display, &listener.eventBase, &errorBase)) {
            return true;
        }
        XRRSelectInput(
            listener.display, DefaultRootWindow(listener.display),
            RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    bool changed = listener.heardNothingYet;
    listener.heardNothingYet = false;
    // Only the events already here: the frame never waits for the server.
    while (XPending(listener.display) > 0) {
        XEvent event;
        XNextEvent(listener.display, &event);
        // A screen resized, or an output or its controller changed (a monitor plugged in).
        if (event.type == listener.eventBase + RRScreenChangeNotify ||
            event.type == listener.eventBase + RRNotify) {
            changed = true;
        }
    }
    return changed;
}
