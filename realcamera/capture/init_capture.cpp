// Connecting the tracker to the frame source the capture settings name, with
// recording if asked and a word when a camera device gives another size.
#include "realcamera/capture/init_capture.h"

#include <ostream>

#include "realcamera/capture/capture_source.h"

void initCapture(RealCamera& camera, int device, const CaptureSettings& settings) {
    std::unique_ptr<FrameSource> source = openCaptureSource(device, settings);
    // The tracker works at any size; the line says why it is not the one asked.
    if (isDeviceIndex(captureLocation(device, settings))) {
        source = noteCameraSize(std::move(source), settings.cameraSize, *camera.m_err);
    }
    if (source && !settings.recordFolder.empty()) {
        source = recordFrames(std::move(source), settings.recordFolder, *camera.m_err);
    }
    if (!source) *camera.m_err << "Could not initialize capturing...\n";
    camera.setCapture(std::move(source));
}

void initCapture(RealCamera& camera, int device) {
    initCapture(camera, device, captureSettingsFromEnvironment());
}
