// Connecting the tracker to the frame source the capture settings name, with
// recording if asked.
#include <ostream>

#include "realcamera/capture/capture_source.h"
#include "realcamera/real_camera.h"

void RealCamera::initCapture(int device, const CaptureSettings& settings) {
    std::unique_ptr<FrameSource> source = openCaptureSource(device, settings);
    if (source && !settings.recordFolder.empty()) {
        source = recordFrames(std::move(source), settings.recordFolder, *m_err);
    }
    if (!source) *m_err << "Could not initialize capturing...\n";
    setCapture(std::move(source));
}

void RealCamera::initCapture(int device) { initCapture(device, captureSettingsFromEnvironment()); }
