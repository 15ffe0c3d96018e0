#pragma once
// The lens boxes a found face gives: the boxes a pair of cardboard glasses
// would make on it, so the face tracker hands the rest of the viewer what
// the glasses trackers do.
#include <opencv2/core.hpp>

#include "realcamera/face/face_detection.h"
#include "realcamera/search/track_box.h"

namespace face {

struct FaceLensBoxes {
    TrackBox red, cyan, glasses;
};

// Each lens box centred on an eye, kLensWidthPerPitch eye distances wide and
// kLensHeightPerPitch high (glasses_geometry.h); the red lens on the eye on
// the picture's right, or on its left when the picture is mirrored; the
// glasses box spanning both. Normalised to `frame` as every TrackBox.
FaceLensBoxes faceLensBoxes(const FaceDetection& face, cv::Size frame, bool mirrored);

}  // namespace face
