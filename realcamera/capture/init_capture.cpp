#include <ostream>

#include "realcamera/capture/capture_source.h"
#include "realcamera/real_camera.h"

void RealCamera::initCapture(int device, const CaptureSettings& settings) {
    m_capture = openCaptureSource(device, settings);
    if (m_capture && !settings.recordFolder.empty()) {
        m_capture = recordFrames(std::move(m_capture), settings.recordFolder, *m_err);
    }
    if (!m_capture) *m_err << "Could not initialize capturing...\n";
}

void RealCamera::initCapture(int device) { initCapture(device, captureSettingsFromEnvironment()); }
