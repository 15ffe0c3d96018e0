// The capture settings' defaults from the environment, and the camera size read from its text.
#include "realcamera/capture/capture_settings.h"

CaptureSettings captureSettingsFromEnvironment(const CaptureSettings& base) {
    CaptureSettings settings = base;
    overlayText("ANAGLYPH_CAPTURE", settings.location);
    overlayFlag("ANAGLYPH_CAPTURE_LOOP", settings.loop);
    overlayText("ANAGLYPH_RECORD", settings.recordFolder);
    overlayText("ANAGLYPH_CAMERA_SIZE", settings.cameraSizeText);
    // A bad text leaves the default here; the command line reports it.
    parseCameraSizeSetting(settings, "ANAGLYPH_CAMERA_SIZE");
    overlayFlag("ANAGLYPH_CAMERA_LOCK", settings.cameraLock);
    return settings;
}

std::string parseCameraSizeSetting(CaptureSettings& settings, const std::string& givenAs) {
    if (settings.cameraSizeText.empty()) return "";
    const std::optional<cv::Size> size = parseCameraSize(settings.cameraSizeText);
    if (!size) {
        return givenAs + ": " + settings.cameraSizeText + " is not WIDTHxHEIGHT in pixels up to " +
               std::to_string(kLargestCameraSide) + ", such as 640x480";
    }
    settings.cameraSize = *size;
    return "";
}
