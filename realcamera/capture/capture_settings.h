#pragma once

#include <opencv2/core.hpp>
#include <string>

#include "realcamera/capture/camera_size.h"
#include "settings/variable_overlay.h"  // setVariable, overlayText, overlayFlag

// Where the tracker's frames come from and what is done with them. The
// environment gives the defaults; the command line may override each field.
struct CaptureSettings {
    std::string location;      // a device index, a file or a sequence; empty: the default webcam
    bool loop = false;         // a replay starts again at its end
    std::string recordFolder;  // every frame read is also saved here; empty: no recording
    // The size asked of a camera device, as given (ANAGLYPH_CAMERA_SIZE or
    // --camera-size; empty: the default) and as parseCameraSizeSetting reads
    // it. Pipelines, files and sequences keep their own size.
    std::string cameraSizeText;
    cv::Size cameraSize{kDefaultCameraWidth, kDefaultCameraHeight};
    bool cameraLock = false;  // a device's exposure and white balance held once settled
};

// ANAGLYPH_CAPTURE, ANAGLYPH_CAPTURE_LOOP=1, ANAGLYPH_RECORD, ANAGLYPH_CAMERA_SIZE
// (read into cameraSize when it is good) and ANAGLYPH_CAMERA_LOCK=1, each
// laid over base (the settings file's or the defaults) when set and not empty.
CaptureSettings captureSettingsFromEnvironment(const CaptureSettings& base = {});

// Reads settings.cameraSizeText into settings.cameraSize; the reason it is
// wrong, starting with `givenAs` (the option or variable it came from), or
// empty when it is good or empty.
std::string parseCameraSizeSetting(CaptureSettings& settings, const std::string& givenAs);
