// Raw BlazeFace outputs to faces in the model input's fractions.
#include "realcamera/face/face_decode.h"

#include <algorithm>
#include <cmath>

namespace face {

float faceScore(float raw) {
    const float clipped = std::clamp(raw, -kScoreClip, kScoreClip);
    return 1.0f / (1.0f + std::exp(-clipped));
}

std::vector<FaceDetection> decodeFaces(const float* scores, const float* regressors,
                                       const std::vector<Anchor>& anchors, int inputSize,
                                       float minScore) {
    std::vector<FaceDetection> faces;
    const float scale = 1.0f / static_cast<float>(inputSize);
    for (size_t i = 0; i < anchors.size(); ++i) {
        const float score = faceScore(scores[i]);
        if (score < minScore) continue;
        const float* r = regressors + i * kRegressorValues;
        const Anchor& a = anchors[i];
        FaceDetection face;
        const float cx = r[0] * scale + a.x, cy = r[1] * scale + a.y;
        const float w = r[2] * scale, h = r[3] * scale;
        face.box = cv::Rect2f(cx - 0.5f * w, cy - 0.5f * h, w, h);
        for (int k = 0; k < kKeypointCount; ++k) {
            face.points[k] = {r[4 + 2 * k] * scale + a.x, r[5 + 2 * k] * scale + a.y};
        }
        face.score = score;
        faces.push_back(face);
    }
    return faces;
}

}  // namespace face
