// A found face's box and points as fractions of its frame.
#include "realcamera/face/face_marks.h"

namespace face {

namespace {

// Pixel centres sit half a pixel in from the picture's edges.
cv::Point2f asFraction(cv::Point2f p, cv::Size frame) {
    return {(p.x + 0.5f) / frame.width, (p.y + 0.5f) / frame.height};
}

}  // namespace

FaceMarks faceMarksOf(const FaceDetection& face, cv::Size frame) {
    FaceMarks marks;
    const cv::Point2f corner = asFraction(face.box.tl(), frame);
    marks.box = {corner.x, corner.y, face.box.width / frame.width, face.box.height / frame.height};
    for (int i = 0; i < kKeypointCount; ++i) marks.points[i] = asFraction(face.points[i], frame);
    return marks;
}

}  // namespace face
