#include <opencv2/core.hpp>

#include "app/app.h"
#include "app/gl_error.h"
#include "app/texture_upload.h"

namespace {

// Tracking a frame costs far more than drawing one, so the webcam is read at
// most ten times a second, counted from the frame that polled.
constexpr Millis kCameraPollInterval = 100;

void disableTexturing() {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

void App::poll_tracker(Millis now) {
    const bool textureShown = m_cameraInScene || m_cameraPanel;
    if (now <= m_nextCameraTime) {
        // The camera panel of the previous frame switched texturing off.
        if (m_cameraInScene) {
            glBindTexture(GL_TEXTURE_2D, m_texture);
            glEnable(GL_TEXTURE_2D);
        } else if (!textureShown) {
            disableTexturing();
        }
        return;
    }

    m_realCamera.nextFrame();
    m_realCamera.trackGlasses(m_glasses.x, m_glasses.y, m_glasses.w, m_glasses.h, m_cyan.x,
                              m_cyan.y, m_cyan.w, m_cyan.h, m_red.x, m_red.y, m_red.w, m_red.h);
    on_boxes_tracked(now);
    m_nextCameraTime = now + kCameraPollInterval;

    if (!textureShown) {
        // Otherwise a switch from "Scene" to "None" would leave the model textured.
        disableTexturing();
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    if (const cv::Mat* image = m_realCamera.image(m_cameraFilter)) {
        uploadCameraImage(*image, m_cameraFilter);
    }
    check_gl_error("genteximage", *m_err);
    if (!m_cameraInScene) disableTexturing();
}
