// Connecting the tracker to the frame source the capture settings name, with
// recording if asked.
#include "realcamera/capture/init_capture.h"

#include <ostream>

#include "realcamera/capture/capture_source.h"

void initCapture(RealCamera& camera, int device, const CaptureSettings& settings) {
    std::unique_ptr<FrameSource> source = openCaptureSource(device, settings);
    if (source && !settings.recordFolder.empty()) {
        source = recordFrames(std::move(source), settings.recordFolder, *camera.m_err);
    }
    if (!source) *camera.m_err << "Could not initialize capturing...\n";
    camera.setCapture(std::move(source));
}

void initCapture(RealCamera& camera, int device) {
    initCapture(camera, device, captureSettingsFromEnvironment());
}
