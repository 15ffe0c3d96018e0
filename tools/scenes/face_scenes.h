#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

// Webcam frames of real faces for the face tracker: a photograph of a person
// (from the system's sample data) placed at a chosen eye distance, roll and
// place in a 640 x 480 frame, optionally wearing painted red/cyan lenses with
// or without a white card frame, through a cheap webcam's gain, gamma, noise
// and JPEG. The true eyes come from positions measured once by hand in each
// photograph, carried through the same placement. Also rooms with
// skin-coloured shapes and no face at all.
namespace scenes::faces {

// A photograph and its eyes as measured by hand in the file (OpenCV pixel
// centres: pixel (i, j) at (i, j)), the eye on the picture's left first.
// `region`, when not empty, is the part of the file that is the photograph:
// one panel of a tutorial's side-by-side figure.
struct FacePhoto {
    const char* name;
    const char* path;
    cv::Point2d eyeOnLeft, eyeOnRight;
    cv::Rect region{};
    // The picture's edge cuts through the head (forehead, chin or cheeks),
    // closer than the whole face the placements assume: on a room it is a
    // face with straight edges, which no webcam shows.
    bool cutClose = false;
};
const std::vector<FacePhoto>& facePhotos();
// The photograph's pixels (its region only), empty when its package is not
// installed.
cv::Mat loadFacePhoto(const FacePhoto& photo);
// The hand-measured eyes in the pixels loadFacePhoto gives.
cv::Point2d eyeOnLeftIn(const FacePhoto& photo);
cv::Point2d eyeOnRightIn(const FacePhoto& photo);

enum class Glasses { None, Lenses, FramedLenses };
const std::vector<Glasses>& allGlasses();
const char* glassesName(Glasses glasses);

// Where the face goes in the frame.
struct Placement {
    double eyeDistancePx = 60.0;
    double rollDeg = 0.0;           // clockwise on the picture
    cv::Point2d eyesMid{320, 200};  // frame pixels
};

// What the webcam does to the frame, drawn from a seed.
struct WebcamLook {
    double gain = 1.0, lift = 0.0;  // exposure scale and black level
    double gamma = 1.0;
    double noiseSigma = 3.0;
    int jpegQuality = 80;
};
// Gain 0.6..1.3, lift 0..12, gamma 0.8..1.25, noise sigma 2..8, JPEG 50..90.
WebcamLook drawLook(uint64_t seed);

struct FaceFrame {
    cv::Mat image;                      // 8-bit BGR
    cv::Point2d eyeOnLeft, eyeOnRight;  // the truth, frame pixels
    double eyeDistancePx() const;
};

// The 640 x 480 frame before the webcam: the room, the photograph placed on
// it, the glasses painted on.
FaceFrame placeFace(const cv::Mat& photo, const FacePhoto& truth, const cv::Mat& room,
                    const Placement& placement, Glasses glasses);
// Shrunk to another frame size (area averaging), the truth with it.
FaceFrame resized(const FaceFrame& frame, cv::Size size);
// Through the webcam: exposure, gamma, noise from `seed`, JPEG.
FaceFrame throughWebcam(const FaceFrame& frame, const WebcamLook& look, uint64_t seed);

// Frame k of a take of a moving head: the placement moved by k * stepPx
// (640 x 480 pixels), shrunk to `size`, through the webcam with its noise
// drawn afresh for each frame.
FaceFrame takeFrame(const cv::Mat& photo, const FacePhoto& truth, const cv::Mat& room,
                    const Placement& start, cv::Point2d stepPx, Glasses glasses, cv::Size size,
                    const WebcamLook& look, uint64_t seed, int k);

// How far found eyes are from the true ones, as fractions of the true eye
// distance: each eye (the found ones ordered by x like the truth) and the eye
// distance.
struct EyeErrors {
    double onLeft = 0, onRight = 0, distance = 0;
    bool bothWithin(double fraction) const { return onLeft <= fraction && onRight <= fraction; }
};
EyeErrors eyeErrors(cv::Point2d a, cv::Point2d b, const FaceFrame& truth);

// A placement drawn from the seed: eye distance 30..90 px, roll -15..15
// degrees, the face well inside a 640 x 480 frame.
Placement drawPlacement(uint64_t seed);

// A 640 x 480 room without a face: walls, furniture, and skin-coloured
// shapes (hands, arms, a bare shoulder, a wooden door, a peach wall, a
// round lamp), on a real photograph without people when `backdrop` is not
// empty. Seeded.
cv::Mat skinRoom(const cv::Mat& backdrop, uint64_t seed);
// Sample photographs with no person in them, for the rooms' backdrops.
std::vector<cv::Mat> loadBackdrops();

}  // namespace scenes::faces
