// The squares the models look at, their pixels, and the way back to the
// frame. Frame coordinates are OpenCV's: pixel (i, j) has its centre at
// (i, j). Crop fractions run 0..1 from one edge of the square to the other.
#include "realcamera/face/face_crop.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace face {

namespace {

constexpr float kHalfTurn = static_cast<float>(CV_PI);
// Shrinking by more than this is done by area averaging first: bilinear
// sampling alone would alias the face's fine detail into the model's input.
constexpr float kMaxBilinearShrink = 1.25f;

// The crop's unit vectors in the frame: along its x and along its y.
cv::Point2f acrossOf(const CropSquare& c) { return {std::cos(c.angle), std::sin(c.angle)}; }
cv::Point2f downOf(const CropSquare& c) { return {-std::sin(c.angle), std::cos(c.angle)}; }

}  // namespace

CropSquare wholeFrameSquare(cv::Size frame) {
    return {{(frame.width - 1) * 0.5f, (frame.height - 1) * 0.5f},
            static_cast<float>(std::max(frame.width, frame.height)),
            0.0f};
}

CropSquare followSquare(const FaceDetection& last) {
    const cv::Point2f a = last.points[kRightEye], b = last.points[kLeftEye];
    const cv::Point2f mid = (a + b) * 0.5f;
    const cv::Point2f d = b - a;
    // The roll of the line through the eyes, whichever eye is on the left
    // (a mirrored picture swaps them): within a quarter turn of upright.
    float angle = std::atan2(d.y, d.x);
    if (angle > kHalfTurn / 2) angle -= kHalfTurn;
    if (angle <= -kHalfTurn / 2) angle += kHalfTurn;
    const float eyes = std::hypot(d.x, d.y);
    CropSquare crop{mid, kFollowCropEyeDistances * eyes, angle};
    crop.centre += downOf(crop) * (kFollowCropDrop * eyes);
    return crop;
}

CropSquare steadyCrop(const CropSquare& held, const CropSquare& wanted) {
    if (held.side <= 0.0f) return wanted;
    const cv::Point2f d = wanted.centre - held.centre;
    const bool still = std::hypot(d.x, d.y) <= kCropHoldShift * held.side &&
                       std::abs(wanted.side - held.side) <= kCropHoldShift * held.side &&
                       std::abs(wanted.angle - held.angle) <= kCropHoldTurn;
    return still ? held : wanted;
}

cv::Point2f toFrame(const CropSquare& crop, cv::Point2f fraction) {
    return crop.centre + acrossOf(crop) * ((fraction.x - 0.5f) * crop.side) +
           downOf(crop) * ((fraction.y - 0.5f) * crop.side);
}

FaceDetection toFrame(const CropSquare& crop, const FaceDetection& inCrop) {
    FaceDetection out = inCrop;
    for (int k = 0; k < kKeypointCount; ++k) out.points[k] = toFrame(crop, inCrop.points[k]);
    const cv::Rect2f& b = inCrop.box;
    const cv::Point2f corners[] = {toFrame(crop, {b.x, b.y}), toFrame(crop, {b.x + b.width, b.y}),
                                   toFrame(crop, {b.x, b.y + b.height}),
                                   toFrame(crop, {b.x + b.width, b.y + b.height})};
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const cv::Point2f& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    out.box = cv::Rect2f(left, top, right - left, bottom - top);
    return out;
}

cv::Mat cropPixels(const cv::Mat& bgr, const CropSquare& crop, int size) {
    // Output pixel (i, j) samples the frame at toFrame((i + 0.5) / size, ...).
    const float step = crop.side / static_cast<float>(size);
    const cv::Point2f across = acrossOf(crop) * step, down = downOf(crop) * step;
    cv::Point2f origin = toFrame(crop, {0.5f / size, 0.5f / size});

    cv::Mat source = bgr;
    cv::Point2f scale(1.0f, 1.0f);
    if (step > kMaxBilinearShrink) {
        // Average the part of the frame the crop covers down to about the
        // crop's own resolution, then sample that.
        const float reach =
            0.5f * crop.side * (std::abs(std::cos(crop.angle)) + std::abs(std::sin(crop.angle)));
        cv::Rect area(cv::Point(static_cast<int>(std::floor(crop.centre.x - reach)),
                                static_cast<int>(std::floor(crop.centre.y - reach))),
                      cv::Point(static_cast<int>(std::ceil(crop.centre.x + reach)) + 1,
                                static_cast<int>(std::ceil(crop.centre.y + reach)) + 1));
        area &= cv::Rect(0, 0, bgr.cols, bgr.rows);
        if (area.area() > 0) {
            const cv::Size small(std::max(1, static_cast<int>(std::lround(area.width / step))),
                                 std::max(1, static_cast<int>(std::lround(area.height / step))));
            cv::resize(bgr(area), source, small, 0, 0, cv::INTER_AREA);
            // cv::resize puts a small pixel's centre s at area.tl + (s + 0.5) * f - 0.5,
            // f the exact factor of each axis.
            scale = {static_cast<float>(small.width) / area.width,
                     static_cast<float>(small.height) / area.height};
            origin = {(origin.x - area.x + 0.5f) * scale.x - 0.5f,
                      (origin.y - area.y + 0.5f) * scale.y - 0.5f};
        }
    }
    const cv::Matx23f map(across.x * scale.x, down.x * scale.x, origin.x, across.y * scale.y,
                          down.y * scale.y, origin.y);
    cv::Mat out;
    cv::warpAffine(source, out, map, cv::Size(size, size), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar::all(0));
    return out;
}

}  // namespace face
