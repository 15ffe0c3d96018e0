// Reading and checking the window view's options.
#include "app/options/window_view_options.h"

#include <cmath>
#include <cstdlib>

#include "app/options/environment_overlay.h"

namespace {

// Beyond these a value is a typing slip, not a desk: a screen of 10 m, a lens
// wider than a fish-eye, eyes farther apart than a head is wide.
constexpr float kLargestScreenMm = 10000.0f;
constexpr float kWidestCameraFovDeg = 170.0f;
constexpr float kWidestIpdMm = 200.0f;

// The whole text as one number in (0, largest]; false otherwise.
bool parsePositive(const std::string& text, float largest, float& value) {
    double parsed = 0.0;
    if (!parseWholeNumber(text, parsed) || parsed <= 0.0 || parsed > largest) return false;
    value = static_cast<float>(parsed);
    return true;
}

}  // namespace

bool parseWholeNumber(const std::string& text, double& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

WindowViewOptions windowViewOptionsFromEnvironment(const WindowViewOptions& base) {
    WindowViewOptions options = base;
    overlayText("ANAGLYPH_VIEW", options.viewText);
    overlayText("ANAGLYPH_SCREEN_MM", options.screenMmText);
    overlayText("ANAGLYPH_CAMERA_FOV", options.cameraFovText);
    overlayText("ANAGLYPH_IPD", options.ipdText);
    return options;
}

std::string parseWindowViewOptions(WindowViewOptions& o) {
    if (o.viewText == "window") {
        o.windowView = true;
    } else if (o.viewText.empty() || o.viewText == "classic") {
        o.windowView = false;
    } else {
        return "--view: " + o.viewText + " is not classic or window";
    }
    if (!o.screenMmText.empty()) {
        const std::size_t by = o.screenMmText.find('x');
        if (by == std::string::npos ||
            !parsePositive(o.screenMmText.substr(0, by), kLargestScreenMm, o.screenWidthMm) ||
            !parsePositive(o.screenMmText.substr(by + 1), kLargestScreenMm, o.screenHeightMm)) {
            return "--screen-mm: " + o.screenMmText +
                   " is not WIDTHxHEIGHT in millimetres, such as 527x296";
        }
    }
    if (!o.cameraFovText.empty() &&
        !parsePositive(o.cameraFovText, kWidestCameraFovDeg, o.cameraFovDeg)) {
        return "--camera-fov: " + o.cameraFovText + " is not an angle in degrees up to 170";
    }
    if (!o.ipdText.empty() && !parsePositive(o.ipdText, kWidestIpdMm, o.ipdMm)) {
        return "--ipd: " + o.ipdText + " is not a distance in millimetres up to 200";
    }
    return "";
}
