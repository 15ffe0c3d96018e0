#pragma once
// Which of the faces a search found the tracker keeps: the viewer it was
// following, so that a second person in view does not take over at the
// once-a-second search (the best face otherwise, which the tracker takes).
#include <optional>
#include <vector>

#include "realcamera/face/face_detection.h"

namespace face {

// A found face is the held one when its eyes' midpoint lies within this many
// of the held face's eye distances of the held midpoint.
inline constexpr float kSameViewerEyeDistances = 1.0f;
// Eyes closer than this (pixels) are no face the models can see: a
// degenerate result, taken as no face.
inline constexpr float kMinEyeDistancePx = 4.0f;

// The found face nearest the held one within kSameViewerEyeDistances, or
// nothing.
std::optional<FaceDetection> sameViewer(const std::vector<FaceDetection>& found,
                                        const FaceDetection& held);

}  // namespace face
