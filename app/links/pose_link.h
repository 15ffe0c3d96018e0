#pragma once

#include <iosfwd>
#include <optional>

#include "app/links/pose_socket.h"
#include "app/options/head_options.h"
#include "camera/eye_geometry.h"
#include "camera/tracked_eyes.h"
#include "pose/face_pose.h"
#include "pose/pose_eyes.h"
#include "realcamera/frames/frame_outage.h"
#include "realcamera/search/track_box.h"

// Head pose over UDP: the received pose turned into the lens boxes the webcam
// would have seen, and the tracked boxes turned into the pose sent.

// Opens the sockets head names; a failure is one line to err and no socket.
void openPoseLink(const HeadOptions& head, PoseSender& sender, PoseReceiver& receiver,
                  std::ostream& err);

// Says to err when received poses stop (only after one came) and when they
// come again, as the webcam's outage lines do; returns got.
bool notePoseOutage(bool got, CaptureClock::time_point now, FrameOutage& outage, bool& said,
                    std::ostream& err);

// The boxes a webcam would have seen of the glasses at the received pose,
// from the receiving viewer's own rest.
struct ReceivedBoxes {
    TrackBox glasses;
    TrackBox cyan;
    TrackBox red;
};
ReceivedBoxes boxesOfReceivedPose(const HeadPose& pose, float ipdMm, const WebcamModel& webcam,
                                  bool mirrored);

// The pose of the boxes just tracked, from rest, one datagram; eyes follows
// them. With a face, its angles from those at rest (withFaceAngles).
void sendTrackedPose(PoseSender& sender, TrackedEyes& eyes, const WebcamModel& webcam,
                     const TrackBox& red, bool redFound, const TrackBox& cyan, bool cyanFound,
                     const HeadRest& rest, const std::optional<FacePose>& face = std::nullopt,
                     const FacePose& faceRest = {});
