#pragma once
// From a BlazeFace model's raw outputs to faces: scores through a clipped
// sigmoid, boxes and keypoints relative to the anchors. Pure arithmetic on
// arrays, so it is tested with hand-built tensors and needs no network.
#include <vector>

#include "realcamera/face/face_anchors.h"
#include "realcamera/face/face_detection.h"

namespace face {

// Each anchor's regressor row: box centre x, y, width, height, then the six
// keypoints as x, y; all in input pixels relative to the anchor.
inline constexpr int kRegressorValues = 4 + 2 * kKeypointCount;
// Raw scores beyond +-this are clipped before the sigmoid, as MediaPipe does,
// so a wild logit cannot overflow.
inline constexpr float kScoreClip = 100.0f;

// sigmoid(clip(raw)).
float faceScore(float raw);

// The anchors whose score reaches minScore, decoded; coordinates as
// fractions of the model's input (0..1 across it). scores has one value per
// anchor, regressors kRegressorValues per anchor, both in anchor order.
std::vector<FaceDetection> decodeFaces(const float* scores, const float* regressors,
                                       const std::vector<Anchor>& anchors, int inputSize,
                                       float minScore);

}  // namespace face
