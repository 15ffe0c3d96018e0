#pragma once

#include "camera/eye_geometry.h"
#include "camera/tracked_eyes.h"
#include "pose/pose_datagram.h"
#include "realcamera/search/track_box.h"

// A head pose and the window view's eyes, both ways, and the lens boxes a
// webcam would see for a pair of eyes: so a pose from elsewhere drives the
// viewer through the same boxes as its own webcam.

// The head at rest: the point between the eyes (desk mm) and the roll of the
// line through them.
struct HeadRest {
    Vec3 centre{0.0f, 0.0f, kRestingEyeDepthMm};
    double rollDeg = 0.0;
};

// The rest that these eyes give when "Calibrate Position" takes them.
HeadRest restOf(const EyePair& eyes);

// The eyes' pose relative to rest: desk axes (x right, y up, z towards the
// viewer, which is away from the screen) in cm; yaw and pitch are 0, as two
// points at one depth cannot show them.
HeadPose poseOf(const EyePair& eyes, const HeadRest& rest);

// Eyes ipd apart, level but for the roll, about the head that the pose puts
// relative to rest; yaw and pitch are not used. The head comes no nearer to
// the screen than the window view's nearest eye depth.
EyePair eyesOf(const HeadPose& pose, const HeadRest& rest, float ipdMm);

// Into (-180, 180]: an angle just past a half turn is the other way round.
double wrappedDeg(double degrees);

// A lens box's centre: the lens's image point.
inline ImagePoint centreOf(const TrackBox& box) {
    return {box.x + 0.5f * box.w, box.y + 0.5f * box.h};
}

struct LensBoxes {
    TrackBox red;   // before the left eye
    TrackBox cyan;  // before the right eye
};
// Square boxes (in image pixels) centred where the webcam sees each eye, as
// wide as a lens (glasses_geometry::kLensWidthMm) at the eye's depth.
LensBoxes lensBoxesOf(const WebcamModel& webcam, const EyePair& eyes);
