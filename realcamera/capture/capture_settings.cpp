// The capture settings' defaults from the environment.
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
    settings.cameraLock = environmentFlag("ANAGLYPH_CAMERA_LOCK");
    return settings;
}
