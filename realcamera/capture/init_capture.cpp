#include <cstdlib>
#include <ostream>

#include "realcamera/capture/capture_source.h"
#include "realcamera/real_camera.h"

void RealCamera::initCapture(int device) {
    m_capture = openCaptureSource(device);
    const char* folder = std::getenv("ANAGLYPH_RECORD");
    if (m_capture && folder != nullptr && *folder != '\0') {
        m_capture = recordFrames(std::move(m_capture), folder, *m_err);
    }
    if (!m_capture) *m_err << "Could not initialize capturing...\n";
}
