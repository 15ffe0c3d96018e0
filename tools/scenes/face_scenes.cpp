// Real faces placed in webcam frames with their hand-measured eyes, and
// rooms of skin-coloured shapes with no face.
#include "tools/scenes/face_scenes.h"

#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

#include "realcamera/search/glasses_geometry.h"
#include "tools/scenes/scene_conditions.h"
#include "tools/scenes/scene_palette.h"
#include "tools/scenes/webcam_effects.h"

namespace scenes::faces {

using palette::jitter;
using palette::kLensCyan;
using palette::kLensRed;
using palette::uniform;
using palette::uniformReal;

namespace {

const cv::Size kFrame(640, 480);
constexpr double kDegToRad = CV_PI / 180.0;
// A white cardboard frame: its rim around each lens and its bridge, in eye
// distances, and its colour.
constexpr double kCardRimPerPitch = 0.09;
constexpr double kBridgeHeightPerPitch = 0.12;
const cv::Scalar kCardWhite(228, 232, 235);

std::vector<cv::Point> corners(const cv::RotatedRect& rect) {
    cv::Point2f points[4];
    rect.points(points);
    std::vector<cv::Point> out;
    for (const cv::Point2f& p : points) out.emplace_back(cvRound(p.x), cvRound(p.y));
    return out;
}

cv::Point2d applyAffine(const cv::Matx23d& m, cv::Point2d p) {
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2), m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2)};
}

// The pixels inside `lens` seen through a filter of that transmission.
void filterLens(cv::Mat& image, const cv::Mat& original, const cv::RotatedRect& lens,
                const cv::Scalar& transmission) {
    cv::Mat mask = cv::Mat::zeros(image.size(), CV_8U);
    cv::fillConvexPoly(mask, corners(lens), cv::Scalar(255), cv::LINE_AA);
    cv::Mat filtered;
    cv::multiply(original, transmission, filtered);
    filtered.copyTo(image, mask);
}

}  // namespace

const std::vector<Glasses>& allGlasses() {
    static const std::vector<Glasses> all = {Glasses::None, Glasses::Lenses, Glasses::FramedLenses};
    return all;
}

const char* glassesName(Glasses glasses) {
    switch (glasses) {
        case Glasses::None:
            return "no glasses";
        case Glasses::Lenses:
            return "lenses";
        case Glasses::FramedLenses:
            return "lenses in a frame";
    }
    return "?";
}

double FaceFrame::eyeDistancePx() const { return cv::norm(eyeOnRight - eyeOnLeft); }

EyeErrors eyeErrors(cv::Point2d a, cv::Point2d b, const FaceFrame& truth) {
    if (a.x > b.x) std::swap(a, b);
    const double pitch = truth.eyeDistancePx();
    EyeErrors e;
    e.onLeft = cv::norm(a - truth.eyeOnLeft) / pitch;
    e.onRight = cv::norm(b - truth.eyeOnRight) / pitch;
    e.distance = std::abs(cv::norm(b - a) - pitch) / pitch;
    return e;
}

WebcamLook drawLook(uint64_t seed) {
    std::mt19937 rng(static_cast<unsigned>(seed * 2654435761u + 17));
    WebcamLook look;
    look.gain = uniformReal(rng, 0.6, 1.3);
    look.lift = uniformReal(rng, 0.0, 12.0);
    look.gamma = uniformReal(rng, 0.8, 1.25);
    look.noiseSigma = uniformReal(rng, 2.0, 8.0);
    look.jpegQuality = uniform(rng, 50, 90);
    return look;
}

Placement drawPlacement(uint64_t seed) {
    std::mt19937 rng(static_cast<unsigned>(seed * 40503u + 7));
    Placement p;
    p.eyeDistancePx = uniformReal(rng, 30.0, 90.0);
    p.rollDeg = uniformReal(rng, -15.0, 15.0);
    // The whole face (about 2.5 eye distances either side, 1.6 above and
    // 3 below the eyes) inside the frame, at 90 px too.
    const double d = p.eyeDistancePx;
    p.eyesMid = {uniformReal(rng, 2.5 * d, kFrame.width - 2.5 * d),
                 uniformReal(rng, 1.6 * d, kFrame.height - 3.0 * d)};
    return p;
}

FaceFrame placeFace(const cv::Mat& photo, const FacePhoto& truth, const cv::Mat& room,
                    const Placement& placement, Glasses glasses) {
    const cv::Point2d onLeft = eyeOnLeftIn(truth), onRight = eyeOnRightIn(truth);
    const cv::Point2d eyes = onRight - onLeft;
    const double scale = placement.eyeDistancePx / cv::norm(eyes);
    const double turn = placement.rollDeg * kDegToRad - std::atan2(eyes.y, eyes.x);
    const double c = scale * std::cos(turn), s = scale * std::sin(turn);
    const cv::Point2d mid = (onLeft + onRight) * 0.5;
    const cv::Matx23d m(c, -s, placement.eyesMid.x - (c * mid.x - s * mid.y), s, c,
                        placement.eyesMid.y - (s * mid.x + c * mid.y));
    FaceFrame out;
    out.image = room.clone();
    cv::Mat warped, mask;
    cv::warpAffine(photo, warped, m, kFrame, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    cv::warpAffine(cv::Mat(photo.size(), CV_8U, cv::Scalar(255)), mask, m, kFrame,
                   cv::INTER_NEAREST, cv::BORDER_CONSTANT);
    warped.copyTo(out.image, mask);
    out.eyeOnLeft = applyAffine(m, onLeft);
    out.eyeOnRight = applyAffine(m, onRight);
    if (glasses == Glasses::None) return out;

    const double pitch = placement.eyeDistancePx;
    const cv::Size2f lensSize(static_cast<float>(glasses_geometry::kLensWidthPerPitch * pitch),
                              static_cast<float>(glasses_geometry::kLensHeightPerPitch * pitch));
    const float angle = static_cast<float>(placement.rollDeg);
    auto lensAt = [&](cv::Point2d eye, double grow) {
        return cv::RotatedRect(cv::Point2f(eye), lensSize + cv::Size2f(grow, grow), angle);
    };
    const cv::Mat face = out.image.clone();
    if (glasses == Glasses::FramedLenses) {
        const float rim = static_cast<float>(2 * kCardRimPerPitch * pitch);
        cv::fillConvexPoly(out.image, corners(lensAt(out.eyeOnLeft, rim)), kCardWhite, cv::LINE_AA);
        cv::fillConvexPoly(out.image, corners(lensAt(out.eyeOnRight, rim)), kCardWhite,
                           cv::LINE_AA);
        const cv::RotatedRect bridge(cv::Point2f((out.eyeOnLeft + out.eyeOnRight) * 0.5),
                                     cv::Size2f(static_cast<float>(0.5 * pitch),
                                                static_cast<float>(kBridgeHeightPerPitch * pitch)),
                                     angle);
        cv::fillConvexPoly(out.image, corners(bridge), kCardWhite, cv::LINE_AA);
    }
    // Red over the eye on the picture's right, as the glasses trackers expect.
    filterLens(out.image, face, lensAt(out.eyeOnRight, 0), conditions::kRedFilterTransmission);
    filterLens(out.image, face, lensAt(out.eyeOnLeft, 0), conditions::kCyanFilterTransmission);
    return out;
}

FaceFrame resized(const FaceFrame& frame, cv::Size size) {
    FaceFrame out;
    cv::resize(frame.image, out.image, size, 0, 0, cv::INTER_AREA);
    const double fx = static_cast<double>(size.width) / frame.image.cols;
    const double fy = static_cast<double>(size.height) / frame.image.rows;
    auto map = [&](cv::Point2d p) {
        return cv::Point2d((p.x + 0.5) * fx - 0.5, (p.y + 0.5) * fy - 0.5);
    };
    out.eyeOnLeft = map(frame.eyeOnLeft);
    out.eyeOnRight = map(frame.eyeOnRight);
    return out;
}

FaceFrame throughWebcam(const FaceFrame& frame, const WebcamLook& look, uint64_t seed) {
    FaceFrame out = frame;
    cv::Mat lit = webcam::exposure(frame.image, look.gain, look.lift);
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) {
        lut.at<uchar>(i) = cv::saturate_cast<uchar>(255.0 * std::pow(i / 255.0, 1.0 / look.gamma));
    }
    cv::Mat curved;
    cv::LUT(lit, lut, curved);
    out.image = webcam::mjpeg(webcam::sensorNoise(curved, look.noiseSigma, seed), look.jpegQuality);
    return out;
}

FaceFrame takeFrame(const cv::Mat& photo, const FacePhoto& truth, const cv::Mat& room,
                    const Placement& start, cv::Point2d stepPx, Glasses glasses, cv::Size size,
                    const WebcamLook& look, uint64_t seed, int k) {
    Placement moved = start;
    moved.eyesMid += stepPx * k;
    FaceFrame frame = placeFace(photo, truth, room, moved, glasses);
    if (size != kFrame) frame = resized(frame, size);
    return throughWebcam(frame, look, seed * 1000003u + static_cast<uint64_t>(k));
}

std::vector<cv::Mat> loadBackdrops() {
    static const char* const kNames[] = {"home.jpg",  "building.jpg", "fruits.jpg",   "stuff.jpg",
                                         "aloeL.jpg", "board.jpg",    "smarties.png", "orange.jpg"};
    std::vector<cv::Mat> backdrops;
    for (const char* name : kNames) {
        cv::Mat photo =
            cv::imread(std::string(conditions::kPhotoFolder) + "/" + name, cv::IMREAD_COLOR);
        if (photo.empty()) continue;
        cv::resize(photo, photo, kFrame, 0, 0, cv::INTER_AREA);
        backdrops.push_back(photo);
    }
    return backdrops;
}

cv::Mat skinRoom(const cv::Mat& backdrop, uint64_t seed) {
    std::mt19937 rng(static_cast<unsigned>(seed * 69069u + 5));
    cv::Mat room;
    if (backdrop.empty()) {
        room = cv::Mat(kFrame, CV_8UC3, jitter(rng, cv::Scalar(170, 180, 185), 30));
        cv::rectangle(room, cv::Rect(0, kFrame.height * 2 / 3, kFrame.width, kFrame.height),
                      jitter(rng, cv::Scalar(90, 110, 130), 20), cv::FILLED);
    } else {
        room = backdrop.clone();
    }
    // Skin tones from pale to dark, a peach wall and pine wood (BGR).
    static const cv::Scalar kSkins[] = {{150, 180, 225}, {120, 160, 215}, {95, 135, 190},
                                        {60, 95, 145},   {170, 200, 240}, {70, 120, 180}};
    auto skin = [&] { return jitter(rng, kSkins[uniform(rng, 0, 5)], 12); };
    // A wooden door or a peach wall panel.
    const int doorX = uniform(rng, 0, kFrame.width - 160);
    cv::rectangle(room, cv::Rect(doorX, uniform(rng, 0, 80), uniform(rng, 90, 160), 400), skin(),
                  cv::FILLED);
    // Face-sized ovals (a bald head from behind, a round lamp, a ball).
    for (int i = uniform(rng, 1, 3); i > 0; --i) {
        const int r = uniform(rng, 25, 90);
        cv::ellipse(room, cv::Point(uniform(rng, r, kFrame.width - r), uniform(rng, r, 400)),
                    cv::Size(r, r * uniform(rng, 10, 14) / 10), uniform(rng, -20, 20), 0, 360,
                    skin(), cv::FILLED, cv::LINE_AA);
    }
    // Hands: a palm and four fingers; and arms.
    for (int i = uniform(rng, 1, 3); i > 0; --i) {
        const cv::Point palm(uniform(rng, 60, kFrame.width - 60), uniform(rng, 60, 420));
        const int size = uniform(rng, 20, 45);
        const cv::Scalar tone = skin();
        const double turn = uniformReal(rng, -0.6, 0.6);
        cv::ellipse(room, palm, cv::Size(size, size * 6 / 5), turn * 57.3, 0, 360, tone, cv::FILLED,
                    cv::LINE_AA);
        for (int f = 0; f < 4; ++f) {
            const double a = turn - 0.5 + f * 0.33 - CV_PI / 2;
            const cv::Point base = palm + cv::Point(cvRound(std::cos(a) * size * 0.8),
                                                    cvRound(std::sin(a) * size * 0.9));
            const cv::Point tip = base + cv::Point(cvRound(std::cos(a) * size * 1.1),
                                                   cvRound(std::sin(a) * size * 1.1));
            cv::line(room, base, tip, tone, std::max(4, size / 3), cv::LINE_AA);
        }
        const cv::Point elbow(palm.x + uniform(rng, -150, 150), kFrame.height + 40);
        cv::line(room, palm, elbow, tone, size, cv::LINE_AA);
    }
    // A bare shoulder at a bottom corner.
    cv::ellipse(room, cv::Point(uniform(rng, 0, 1) * kFrame.width, kFrame.height),
                cv::Size(uniform(rng, 80, 160), uniform(rng, 60, 110)), 0, 180, 360, skin(),
                cv::FILLED, cv::LINE_AA);
    // Lens colours about the room, as the glasses trackers' scenes have.
    cv::circle(room, cv::Point(uniform(rng, 20, 620), uniform(rng, 20, 460)), uniform(rng, 8, 30),
               jitter(rng, kLensRed, 20), cv::FILLED, cv::LINE_AA);
    cv::circle(room, cv::Point(uniform(rng, 20, 620), uniform(rng, 20, 460)), uniform(rng, 8, 30),
               jitter(rng, kLensCyan, 20), cv::FILLED, cv::LINE_AA);
    cv::GaussianBlur(room, room, cv::Size(3, 3), 0);
    return room;
}

}  // namespace scenes::faces
