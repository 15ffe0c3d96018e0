#pragma once

#include <string>

// The window view's settings as text (from the environment or the command
// line) and as the values the viewer uses.
struct WindowViewOptions {
    // As given: ANAGLYPH_VIEW / --view, ANAGLYPH_SCREEN_MM / --screen-mm,
    // ANAGLYPH_CAMERA_FOV / --camera-fov, ANAGLYPH_IPD / --ipd. Empty: the default.
    std::string viewText;
    std::string screenMmText;
    std::string cameraFovText;
    std::string ipdText;

    bool windowView = false;      // start in the window view rather than the classic one
    float screenWidthMm = 0.0f;   // 0: as the X server reports it
    float screenHeightMm = 0.0f;  // 0: as the X server reports it
    float cameraFovDeg = 60.0f;   // the webcam's horizontal field of view
    float ipdMm = 63.0f;          // the viewer's eye separation
};

// The variables that are set and not empty, over base's texts.
WindowViewOptions windowViewOptionsFromEnvironment(const WindowViewOptions& base = {});

// The whole text as one finite number; false otherwise.
bool parseWholeNumber(const std::string& text, double& value);

// Turns the texts into values; the reason the first bad one is wrong, or
// empty when all are good.
std::string parseWindowViewOptions(WindowViewOptions& options);
