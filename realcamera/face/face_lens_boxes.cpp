// Lens boxes on a face's eyes, sized as real glasses.
#include "realcamera/face/face_lens_boxes.h"

#include "realcamera/search/glasses_box.h"
#include "realcamera/search/glasses_geometry.h"

namespace face {

namespace {

// A lens of w x h pixels centred on an eye (OpenCV pixel centres), as image
// fractions.
TrackBox lensAt(cv::Point2f eye, float w, float h, cv::Size frame) {
    return {(eye.x + 0.5f - 0.5f * w) / frame.width, (eye.y + 0.5f - 0.5f * h) / frame.height,
            w / frame.width, h / frame.height};
}

}  // namespace

FaceLensBoxes faceLensBoxes(const FaceDetection& face, cv::Size frame, bool mirrored) {
    cv::Point2f left = face.points[kRightEye], right = face.points[kLeftEye];
    if (left.x > right.x) std::swap(left, right);
    const float pitch = eyeDistance(face);
    const float w = static_cast<float>(glasses_geometry::kLensWidthPerPitch) * pitch;
    const float h = static_cast<float>(glasses_geometry::kLensHeightPerPitch) * pitch;
    const TrackBox onLeft = lensAt(left, w, h, frame), onRight = lensAt(right, w, h, frame);
    FaceLensBoxes boxes;
    boxes.red = mirrored ? onLeft : onRight;
    boxes.cyan = mirrored ? onRight : onLeft;
    boxes.glasses = lens::glassesBoxOf(boxes.cyan, boxes.red, mirrored);
    return boxes;
}

}  // namespace face
