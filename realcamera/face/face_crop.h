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
// towards the mouth, so the face sits in it as the 128 model was trained.
inline constexpr float kFollowCropDrop = 0.4f;

// The frame padded at its short sides to a square.
CropSquare wholeFrameSquare(cv::Size frame);
// Around the eyes of the last face, turned with them.
CropSquare followSquare(const FaceDetection& last);

// A point given as fractions of the crop (0..1 across it) in frame pixels.
cv::Point2f toFrame(const CropSquare& crop, cv::Point2f fraction);
// A detection decoded in crop fractions, in frame pixels: its keypoints
// mapped, its box the upright bounds of the mapped box.
FaceDetection toFrame(const CropSquare& crop, const FaceDetection& inCrop);

// The crop resampled to size x size (bilinear), outside the frame black.
cv::Mat cropPixels(const cv::Mat& bgr, const CropSquare& crop, int size);

}  // namespace face
