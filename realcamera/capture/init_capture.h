#pragma once
// Connecting a tracker to the frame source that the capture settings name.
// It lives with the capture, not the tracker, so that the tracker needs no
// video library.
#include "realcamera/capture/capture_settings.h"
#include "realcamera/real_camera.h"

// Opens the capture: device index `device`, unless settings.location names
// another device index, a video file or an image sequence, and records it
// when settings.recordFolder is set. A device that gives another size than
// settings.cameraSize is said once per size (see noteCameraSize). Writes "Could not initialize
// capturing...\n" to the tracker's standard error when that fails.
void initCapture(RealCamera& camera, int device, const CaptureSettings& settings);
// The same with the settings of the environment (ANAGLYPH_CAPTURE and friends).
void initCapture(RealCamera& camera, int device);
