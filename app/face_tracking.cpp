// The face tracker in the App: its networks loaded onto their worker, the
// capture's frames handed to it, and each drawn frame taking the newest face
// into the lens boxes, the smoother and the pose sent.
#include <chrono>
#include <ostream>
#include <string>

#include "app/app.h"
#include "realcamera/face/face_lens_boxes.h"
#include "realcamera/face/face_model_files.h"
#include "realcamera/face/face_tracker.h"

std::string App::start_face_tracker() {
    if (m_faceWorker) return "";
    const face::ModelLookup models = face::faceModelDirectory(face::currentExecutablePath());
    if (!models.problem.empty()) return models.problem;
    std::string error;
    std::unique_ptr<face::FaceTracker> tracker = face::FaceTracker::load(models.directory, error);
    if (!tracker) return error + ": " + face::kModelFetchHint;
    m_faceWorker = std::make_unique<face::FaceWorker>(std::move(tracker));
    attach_face_worker();
    return "";
}

void App::attach_face_worker() {
    if (m_faceWorker && m_realCamera.m_capture)
        m_faceLive = m_faceWorker->attach(*m_realCamera.m_capture);
}

void App::use_tracker(TrackerKind kind) {
    const TrackerKind now = m_realCamera.m_trackerKind;
    if (kind != TrackerKind::Face) {
        m_realCamera.setTracker(kind);
        return;
    }
    if (now == TrackerKind::Face) return;
    const std::string problem = start_face_tracker();
    if (!problem.empty()) {
        *m_err << "anaglyph: face tracker: " << problem << "\n";
        return;
    }
    m_trackerBeforeFace = now;
    m_realCamera.setTracker(TrackerKind::Face);
}

void App::toggle_face_tracker() {
    const bool face = m_realCamera.m_trackerKind == TrackerKind::Face;
    use_tracker(face ? m_trackerBeforeFace : TrackerKind::Face);
}

bool App::take_face_result(Millis now) {
    if (!face_tracking() || !m_faceWorker->takeNewer(m_faceFound)) return false;
    const face::FaceFound& found = m_faceFound.result;
    // No face keeps the boxes where they were, as a lens not found does.
    m_realCamera.m_redFound = m_realCamera.m_cyanFound = found.face.has_value();
    if (found.face) {
        const face::FaceLensBoxes boxes =
            face::faceLensBoxes(*found.face, found.frame, m_options.head.mirror);
        m_red = boxes.red;
        m_cyan = boxes.cyan;
        m_glasses = boxes.glasses;
        // The head's angles only go out with the pose sent.
        if (m_poseSender.isOpen())
            m_facePose = facePoseOf(webcam_model(desk_pixels()), found.frame, found.face->points);
    }
    on_boxes_tracked(sample_millis(now, m_faceFound.frame));
    send_pose();
    if (m_options.stats) m_unshownArrival = m_faceFound.frame.arrival;
    return true;
}

double App::sample_millis(Millis now, const FrameStamp& frame) const {
    // A replay's frame was read and its face waited for in this drawn frame.
    if (frame.readOnTake) return static_cast<double>(now);
    const CaptureClock::duration age = m_realCamera.m_clock() - frame.arrival;
    return now - std::chrono::duration<double, std::milli>(age).count();
}
