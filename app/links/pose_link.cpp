// Head pose over UDP: the received pose turned into the lens boxes the webcam would have seen,
// and the tracked boxes turned into the pose sent.
#include "app/links/pose_link.h"

#include <ostream>

#include "realcamera/search/glasses_box.h"

void openPoseLink(const HeadOptions& head, PoseSender& sender, PoseReceiver& receiver,
                  std::ostream& err) {
    if (head.sendPose) {
        const std::string why = sender.open(head.sendTo);
        if (!why.empty()) err << "Cannot send the head pose: " << why << "\n";
    }
    if (head.receivePose) {
        const std::string why = receiver.open(head.receiveAt);
        if (!why.empty()) err << "Cannot receive the head pose: " << why << "\n";
    }
}

bool notePoseOutage(bool got, CaptureClock::time_point now, FrameOutage& outage, bool& said,
                    std::ostream& err) {
    if (!got) {
        // A sender not started yet is no outage: only one that stopped is.
        if (outage.nothingNew(now) == FrameOutage::Change::Paused && outage.hadFrame()) {
            err << kOutagePausedLine;
            said = true;
        }
        return false;
    }
    if (outage.frameArrived(now) == FrameOutage::Change::Resumed && said) {
        err << kOutageResumedLine;
        said = false;
    }
    return true;
}

ReceivedBoxes boxesOfReceivedPose(const HeadPose& pose, float ipdMm, const WebcamModel& webcam,
                                  bool mirrored) {
    // The receiving viewer's own rest: a pose of zeros puts the head there.
    const EyePair eyes = eyesOf(pose, HeadRest{}, ipdMm);
    const LensBoxes boxes = lensBoxesOf(webcam, eyes);
    return {lens::glassesBoxOf(boxes.cyan, boxes.red, mirrored), boxes.cyan, boxes.red};
}

void sendTrackedPose(PoseSender& sender, TrackedEyes& eyes, const WebcamModel& webcam,
                     const TrackBox& red, bool redFound, const TrackBox& cyan, bool cyanFound,
                     const HeadRest& rest, const std::optional<FacePose>& face,
                     const FacePose& faceRest) {
    eyes.update(webcam, centreOf(red), redFound, centreOf(cyan), cyanFound);
    const HeadPose pose = poseOf(eyes.eyes(), rest);
    sender.send(face ? withFaceAngles(pose, *face, faceRest) : pose);
}
