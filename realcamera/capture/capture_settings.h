#pragma once

#include <string>

// Where the tracker's frames come from and what is done with them. The
// environment gives the defaults; the command line may override each field.
struct CaptureSettings {
    std::string location;      // a device index, a file or a sequence; empty: the default webcam
    bool loop = false;         // a replay starts again at its end
    std::string recordFolder;  // every frame read is also saved here; empty: no recording
    bool cameraLock = false;   // a device's exposure and white balance held once settled
};

// ANAGLYPH_CAPTURE, ANAGLYPH_CAPTURE_LOOP=1, ANAGLYPH_RECORD and ANAGLYPH_CAMERA_LOCK=1.
CaptureSettings captureSettingsFromEnvironment();

// True when the environment variable `name` is exactly "1".
bool environmentFlag(const char* name);
