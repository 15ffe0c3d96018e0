// The tracker poll in the App: when a drawn frame reads a camera frame, tracks the lenses on it,
// uploads the image the texture shows and leaves GL's texturing as the outputs want it.
#include <chrono>
#include <opencv2/core.hpp>

#include "app/app.h"
#include "app/draw/gl_error.h"
#include "app/draw/texture_upload.h"

namespace {

void disableTexturing() {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

double App::sample_millis(Millis now) const {
    // A frame read in the poll itself (a replay) is due at the drawn frame's
    // time, however long the read or a recording of it took: so a replay
    // stays the same from run to run.
    if (m_realCamera.m_captured.readOnTake) return static_cast<double>(now);
    return now - std::chrono::duration<double, std::milli>(m_realCamera.m_frameAge).count();
}

void App::upload_camera_texture(bool newFrame) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Without a new frame the kept image is uploaded only when the texture
    // owes it: an ended replay or an unplugged camera has no next frame to
    // bring a new "Camera Filter" choice.
    const cv::Mat* image =
        newFrame || m_textureStale ? m_realCamera.image(m_cameraFilter) : nullptr;
    if (image != nullptr) uploadCameraImage(*image, m_cameraFilter);
    m_textureStale = false;
    check_gl_error("genteximage", *m_err);
    if (!m_cameraInScene) disableTexturing();
}

void App::poll_tracker(Millis now) {
    const bool textureShown = m_cameraInScene || m_cameraPanel;
    // Received poses are drained at every frame, so the newest one is drawn.
    const bool receiving = m_options.head.receivePose;
    const bool everyFrame = m_options.pollMs == 0 || receiving;
    if (!everyFrame && now <= m_nextCameraTime) {
        // The camera panel of the previous frame switched texturing off.
        if (m_cameraInScene) {
            glBindTexture(GL_TEXTURE_2D, m_texture);
            glEnable(GL_TEXTURE_2D);
        } else if (!textureShown) {
            disableTexturing();
        }
        if (textureShown && m_textureStale) upload_camera_texture(false);
        // The face worker's newest result is taken at every drawn frame.
        take_face_result(now);
        return;
    }

    const CaptureClock::time_point pollStart = CaptureClock::now();
    // A live camera with nothing newer leaves the last boxes and texture as
    // they are: the same frame is not scored again.
    const bool newFrame = receiving ? take_received_pose() : m_realCamera.nextFrame();
    const bool face = !receiving && face_tracking();
    if (newFrame && face && !m_faceLive) {
        // A replay's frame: handed over here, its face waited for below.
        const CapturedFrame& frame = m_realCamera.m_captured;
        m_faceWorker->submit(frame.image, {frame.arrival, frame.sequence, frame.readOnTake});
    }
    if (newFrame && !face) {
        if (!receiving) {
            m_realCamera.trackGlasses(m_glasses.x, m_glasses.y, m_glasses.w, m_glasses.h, m_cyan.x,
                                      m_cyan.y, m_cyan.w, m_cyan.h, m_red.x, m_red.y, m_red.w,
                                      m_red.h);
        }
        on_boxes_tracked(sample_millis(now));
        send_pose();
        if (m_options.stats) m_unshownArrival = m_realCamera.m_captured.arrival;
    }
    if (face) take_face_result(now);
    // Tracking a frame costs far more than drawing one, so by default the
    // webcam is read at most ten times a second, counted from the frame that polled.
    m_nextCameraTime = now + m_options.pollMs;

    if (!textureShown) {
        // Otherwise a switch from "Scene" to "None" would leave the model textured.
        disableTexturing();
        // Nothing uploads the frame meanwhile, so it is owed once shown.
        if (newFrame) m_textureStale = true;
    } else {
        upload_camera_texture(newFrame);
    }
    // Polling at every frame, a frame that finds nothing newer has done no
    // camera work and counts as a frame that did not poll.
    if (m_options.stats && (newFrame || !everyFrame)) record_poll_stats(pollStart, newFrame);
}
