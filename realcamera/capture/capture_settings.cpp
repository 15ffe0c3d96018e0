// The capture settings' defaults from the environment, and the camera size read from its text.
#include "realcamera/capture/capture_settings.h"

#include <cstdlib>
#include <cstring>

namespace {

std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

bool environmentFlag(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

CaptureSettings captureSettingsFromEnvironment() {
    CaptureSettings settings;
    settings.location = environmentText("ANAGLYPH_CAPTURE");
    settings.loop = environmentFlag("ANAGLYPH_CAPTURE_LOOP");
    settings.recordFolder = environmentText("ANAGLYPH_RECORD");
    settings.cameraSizeText = environmentText("ANAGLYPH_CAMERA_SIZE");
    // A bad text leaves the default here; the command line reports it.
    parseCameraSizeSetting(settings, "ANAGLYPH_CAMERA_SIZE");
    settings.cameraLock = environmentFlag("ANAGLYPH_CAMERA_LOCK");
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
