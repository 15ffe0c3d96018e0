// Head pose over UDP in the App: the received pose turned into the lens boxes
// the webcam would have seen, and the tracked boxes turned into the pose sent.
#include <ostream>

#include "app/app.h"
#include "realcamera/search/glasses_box.h"

void App::open_pose_link() {
    const HeadOptions& head = m_options.head;
    m_poseEyes.reset(m_options.window.ipdMm);
    if (head.sendPose) {
        const std::string why = m_poseSender.open(head.sendTo);
        if (!why.empty()) *m_err << "Cannot send the head pose: " << why << "\n";
    }
    if (head.receivePose) {
        const std::string why = m_poseReceiver.open(head.receiveAt);
        if (!why.empty()) *m_err << "Cannot receive the head pose: " << why << "\n";
    }
}

bool App::take_received_pose() {
    HeadPose pose;
    std::uint64_t dropped = 0;
    const bool got = m_poseReceiver.drain(pose, dropped);
    if (m_options.stats) m_frameStats.addPoseDropped(dropped);
    const CaptureClock::time_point now = m_realCamera.m_clock();
    if (!got) {
        // A sender not started yet is no outage: only one that stopped is.
        if (m_poseOutage.nothingNew(now) == FrameOutage::Change::Paused &&
            m_poseOutage.hadFrame()) {
            *m_err << kOutagePausedLine;
            m_poseOutageSaid = true;
        }
        return false;
    }
    if (m_poseOutage.frameArrived(now) == FrameOutage::Change::Resumed && m_poseOutageSaid) {
        *m_err << kOutageResumedLine;
        m_poseOutageSaid = false;
    }
    // The receiving viewer's own rest: a pose of zeros puts the head there.
    const EyePair eyes = eyesOf(pose, HeadRest{}, m_trackedEyes.ipd());
    const LensBoxes boxes = lensBoxesOf(webcam_model(desk_pixels()), eyes);
    m_red = boxes.red;
    m_cyan = boxes.cyan;
    m_glasses = lens::glassesBoxOf(m_cyan, m_red, m_options.head.mirror);
    m_realCamera.m_redFound = m_realCamera.m_cyanFound = true;
    return true;
}

void App::send_pose() {
    if (!m_poseSender.isOpen()) return;
    m_poseEyes.update(webcam_model(desk_pixels()), centreOf(m_red), m_realCamera.m_redFound,
                      centreOf(m_cyan), m_realCamera.m_cyanFound);
    m_poseSender.send(poseOf(m_poseEyes.eyes(), m_poseRest));
}
