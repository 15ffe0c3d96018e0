#pragma once
// The square of the frame a model looks at, and the way back from the
// model's input to the frame: the whole frame padded to a square for the
// search, and a square around the last eyes, turned with them, for
// following.
#include <opencv2/core.hpp>

#include "realcamera/face/face_detection.h"

namespace face {

// A square in frame pixels, turned by `angle` (radians, clockwise on the
// picture as y grows downwards) about its centre; it may reach past the
// frame's edges, which the model then sees as black.
struct CropSquare {
    cv::Point2f centre;
    float side = 0.0f;
    float angle = 0.0f;
};

// The following crop is this many eye distances wide: the whole head with a
// margin for the motion between two frames.
inline constexpr float kFollowCropEyeDistances = 4.0f;
// ...and its centre lies this many eye distances below the eyes' midpoint,
// towards the nose: of 0.2, 0.4 and 0.6 (and widths 3.2, 4 and 4.8) the one
// whose eyes came out closest on the face benchmark's real faces.
inline constexpr float kFollowCropDrop = 0.2f;

// The frame padded at its short sides to a square.
CropSquare wholeFrameSquare(cv::Size frame);
// Around the eyes of the last face, turned with them.
CropSquare followSquare(const FaceDetection& last);

// The crop holds still while the face does: it moves to `wanted` only when
// that lies more than this fraction of the side away from `held`, or is this
// much larger or smaller, or turned by more than kCropHoldTurn. A crop cut
// afresh around every frame's slightly different eyes would add its own
// resampling to the eyes' noise.
inline constexpr float kCropHoldShift = 0.03f;
inline constexpr float kCropHoldTurn = 0.03f;  // radians, about 1.7 degrees
CropSquare steadyCrop(const CropSquare& held, const CropSquare& wanted);

// A point given as fractions of the crop (0..1 across it) in frame pixels.
cv::Point2f toFrame(const CropSquare& crop, cv::Point2f fraction);
// A detection decoded in crop fractions, in frame pixels: its keypoints
// mapped, its box the upright bounds of the mapped box.
FaceDetection toFrame(const CropSquare& crop, const FaceDetection& inCrop);

// The crop resampled to size x size (bilinear), outside the frame black.
cv::Mat cropPixels(const cv::Mat& bgr, const CropSquare& crop, int size);

}  // namespace face
