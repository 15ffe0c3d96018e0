// Weighted merging of the detections of one face.
#include "realcamera/face/face_overlap.h"

#include <algorithm>

namespace face {

float overlap(const cv::Rect2f& a, const cv::Rect2f& b) {
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return 0.0f;
    const float common = (a & b).area();
    const float either = a.area() + b.area() - common;
    return either > 0 ? common / either : 0.0f;
}

std::vector<FaceDetection> mergeOverlaps(std::vector<FaceDetection> detections,
                                         float sameFaceOverlap) {
    std::stable_sort(
        detections.begin(), detections.end(),
        [](const FaceDetection& a, const FaceDetection& b) { return a.score > b.score; });
    std::vector<FaceDetection> merged;
    std::vector<FaceDetection> rest;
    while (!detections.empty()) {
        const FaceDetection best = detections.front();
        FaceDetection sum{};
        float weights = 0.0f;
        rest.clear();
        for (const FaceDetection& d : detections) {
            if (overlap(best.box, d.box) <= sameFaceOverlap) {
                rest.push_back(d);
                continue;
            }
            weights += d.score;
            sum.box.x += d.score * d.box.x;
            sum.box.y += d.score * d.box.y;
            sum.box.width += d.score * d.box.width;
            sum.box.height += d.score * d.box.height;
            for (int k = 0; k < kKeypointCount; ++k) sum.points[k] += d.score * d.points[k];
        }
        // The best one overlaps itself, unless its box is empty.
        FaceDetection face = best;
        if (weights > 0.0f) {
            const float w = 1.0f / weights;
            face.box =
                cv::Rect2f(sum.box.x * w, sum.box.y * w, sum.box.width * w, sum.box.height * w);
            for (int k = 0; k < kKeypointCount; ++k) face.points[k] = sum.points[k] * w;
        } else {
            rest.erase(rest.begin());
        }
        merged.push_back(face);
        detections.swap(rest);
    }
    return merged;
}

}  // namespace face
