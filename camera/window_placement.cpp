// Fitting the window's size and place to the monitors it may open on.
#include "camera/window_placement.h"

#include <algorithm>

namespace {

bool holds(const Monitor& m, int x, int y) {
    return x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
}

// The largest by area: where a window the window manager places is sure to fit.
int largest(const std::vector<Monitor>& monitors) {
    int best = 0;
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        const Monitor& b = monitors[best];
        if (1LL * m.width * m.height > 1LL * b.width * b.height) best = static_cast<int>(i);
    }
    return best;
}

std::string sizeText(const WindowPlace& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height);
}

std::string placeText(const WindowPlace& p) {
    const auto signed_ = [](int v) { return (v < 0 ? "" : "+") + std::to_string(v); };
    return sizeText(p) + signed_(p.x) + signed_(p.y);
}

}  // namespace

Placement placeOnMonitors(const WindowPlace& asked, bool positioned,
                          const std::vector<Monitor>& monitors, int screenWidth, int screenHeight) {
    std::vector<Monitor> usable;
    for (const Monitor& m : monitors) {
        if (m.width > 0 && m.height > 0) usable.push_back(m);
    }
    if (usable.empty())
        usable.push_back({0, 0, std::max(screenWidth, 1), std::max(screenHeight, 1)});

    Placement placed{asked};
    const int centreX = asked.x + asked.width / 2, centreY = asked.y + asked.height / 2;
    int target = largest(usable);
    if (positioned) {
        placed.moved = std::none_of(usable.begin(), usable.end(),
                                    [&](const Monitor& m) { return holds(m, centreX, centreY); });
        target = monitorHolding(usable, centreX, centreY);
    }
    const Monitor& m = usable[target];
    WindowPlace& p = placed.place;
    p.width = std::clamp(asked.width, 1, m.width);
    p.height = std::clamp(asked.height, 1, m.height);
    placed.resized = p.width != asked.width || p.height != asked.height;
    if (positioned && (placed.moved || placed.resized)) {
        p.x = std::clamp(asked.x, m.x, m.x + m.width - p.width);
        p.y = std::clamp(asked.y, m.y, m.y + m.height - p.height);
    }
    return placed;
}

std::string placementNote(const char* source, const WindowPlace& asked, const Placement& placed) {
    if (placed.moved) {
        return std::string(source) + " " + placeText(asked) +
               " lies off every monitor; the window opens at " + placeText(placed.place) + "\n";
    }
    if (placed.resized) {
        return std::string(source) + " " + sizeText(asked) +
               " is larger than the monitor; the window opens at " + sizeText(placed.place) + "\n";
    }
    return "";
}
