#include <ostream>

#include "realcamera/capture/capture_source.h"
#include "realcamera/real_camera.h"

void RealCamera::initCapture(int device) {
    m_capture = openCaptureSource(device);
    if (!m_capture) *m_err << "Could not initialize capturing...\n";
}
