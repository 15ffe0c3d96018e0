// Drawing the distance scenes: a room, a viewer whose face, glasses and top
// are sized in millimetres and projected through the pinhole webcam, each
// setting's distractor, then the webcam's light. Drawn at a finer grid and
// averaged down, so a lens's edges and centre are sub-pixel true.
#include "tools/scenes/distance_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <random>

#include "tools/scenes/scene_palette.h"
#include "tools/scenes/webcam_effects.h"

namespace scenes {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The finer grid's width: a quarter pixel at 320 x 240, a half at 640 x 480.
constexpr int kFineWidth = 1280;
constexpr int kShiftBits = 4;  // the drawing calls' own sub-pixel precision on that grid
constexpr double kEllipseStepDeg = 6.0;
constexpr uint64_t kFrameNoiseStride =
    0x9E3779B97F4A7C15ull;  // frames' noise seeds far apart  // an ellipse's outline, as a polygon

// The viewer, mm: an adult face and where the eyes sit on it.
constexpr double kFaceWidthMm = 150.0;
constexpr double kFaceHeightMm = 215.0;
constexpr double kFaceCentreBelowEyesMm = 25.0;
constexpr double kNeckWidthMm = 115.0;
constexpr double kShouldersWidthMm = 440.0;
constexpr double kShouldersBelowEyesMm = 215.0;
// The card around the lenses: a cardboard pair's front, or a thin rim.
constexpr double kCardRimMm = 9.0;
constexpr double kThinRimMm = 1.0;
constexpr double kThinBridgeMm = 3.0;
// How the head sits from scene to scene: a little off centre, a little rolled.
constexpr double kMaxRollDeg = 5.0;
constexpr double kEyeLineRow = 0.42;  // of the frame's height: the eyes a bit above the middle
constexpr double kMaxShiftAcross = 0.12, kMaxShiftDown = 0.08;  // of the frame's width, height
// The room's far wall, and what hangs on it or stands on the desk.
constexpr double kNearestWallMm = 2500.0, kWallBehindViewerMm = 1000.0;
constexpr double kPosterWidthMm = 500.0, kPosterHeightMm = 380.0;
constexpr double kMugWidthMm = 80.0, kMugHeightMm = 95.0;
constexpr double kMugNearer = 0.8;  // of the viewer's distance: the mug is on the desk in front

using palette::jitter;
using palette::kClothRed;
using palette::kLensCyan;
using palette::kLensRed;
using palette::Rng;
using palette::uniformReal;
const cv::Scalar& kPosterCyan = palette::kClothCyan;

const cv::Scalar kSkinTones[] = {{125, 160, 210}, {100, 135, 185}, {65, 95, 145}};
const cv::Scalar kMutedTops[] = {{110, 90, 70}, {90, 95, 100}, {60, 70, 85}, {150, 150, 150}};

// Draws in final-frame pixel coordinates on the finer grid, a fine pixel
// painted when its centre lies inside the shape.
class Canvas {
  public:
    explicit Canvas(cv::Size frame)
        : m_scale(std::max(1, kFineWidth / frame.width)),
          m_frame(frame),
          m_fine(frame.height * m_scale, frame.width * m_scale, CV_8UC3) {}
    void fill(cv::Scalar colour) { m_fine.setTo(colour); }
    // A convex polygon, its corners in either turning order.
    void polygon(const std::vector<cv::Point2d>& corners, cv::Scalar colour) {
        // OpenCV paints every pixel whose centre is within half a pixel of the
        // shape, so the edges move in by half a fine pixel first.
        const size_t n = corners.size();
        std::vector<cv::Point2d> fine(n);
        double turning = 0.0;
        for (size_t i = 0; i < n; ++i) {
            fine[i] = corners[i] * m_scale;
            turning += fine[i].cross(corners[(i + 1) % n] * m_scale);
        }
        const double inward = turning > 0 ? 0.5 : -0.5;
        auto normal = [&](size_t from, size_t to) {
            const cv::Point2d d = fine[to] - fine[from];
            return cv::Point2d(-d.y, d.x) * (inward / std::max(1e-12, std::hypot(d.x, d.y)));
        };
        std::vector<cv::Point> fixed;
        for (size_t i = 0; i < n; ++i) {
            const cv::Point2d a = normal((i + n - 1) % n, i), b = normal(i, (i + 1) % n);
            // Where the two moved edges meet: for a right angle, half a pixel along each.
            const double cosine = (a.dot(b)) * 4.0;
            const cv::Point2d p = fine[i] + (a + b) * (1.0 / (1.0 + std::max(-0.9, cosine)));
            fixed.push_back(toFixed(p));
        }
        cv::fillConvexPoly(m_fine, fixed, colour, cv::LINE_8, kShiftBits);
    }
    void rect(cv::Rect2d r, cv::Scalar colour) {
        polygon({r.tl(), {r.x + r.width, r.y}, r.br(), {r.x, r.y + r.height}}, colour);
    }
    // An ellipse or the part of it from angle `from` to `to` (degrees, its
    // chord closing it), turned by angleDeg.
    void ellipse(cv::Point2d centre, cv::Size2d axes, double angleDeg, double from, double to,
                 cv::Scalar colour) {
        const double r = angleDeg * kPi / 180.0, c = std::cos(r), s = std::sin(r);
        std::vector<cv::Point2d> outline;
        const bool whole = to - from >= 360.0;  // no corner repeated where it closes
        for (double a = from; whole ? a < to - 1e-9 : a <= to + 1e-9; a += kEllipseStepDeg) {
            const double t = a * kPi / 180.0;
            const cv::Point2d p(axes.width * std::cos(t), axes.height * std::sin(t));
            outline.push_back(centre + cv::Point2d(c * p.x - s * p.y, s * p.x + c * p.y));
        }
        polygon(outline, colour);
    }
    cv::Mat frame() const {
        cv::Mat out;
        cv::resize(m_fine, out, m_frame, 0, 0, cv::INTER_AREA);
        return out;
    }

  private:
    // Continuous fine-grid coordinates to OpenCV's, whose integers are pixel centres.
    static cv::Point toFixed(cv::Point2d fine) {
        const double unit = 1 << kShiftBits;
        return {static_cast<int>(std::lround((fine.x - 0.5) * unit)),
                static_cast<int>(std::lround((fine.y - 0.5) * unit))};
    }
    int m_scale;
    cv::Size m_frame;
    cv::Mat m_fine;
};

// The head's plane, square to the webcam at the viewer's distance: mm on the
// head (x across the eye line, y down the face, origin between the eyes) to pixels.
struct HeadPlane {
    cv::Point2d eyes;  // pixels
    double pxPerMm = 1.0;
    double rollDeg = 0.0;
    cv::Point2d at(double xMm, double yMm) const {
        const double r = rollDeg * kPi / 180.0, c = std::cos(r), s = std::sin(r);
        return eyes + pxPerMm * cv::Point2d(c * xMm - s * yMm, s * xMm + c * yMm);
    }
    // A rectangle on the head, centred at (x, y) mm, as its four corners.
    std::vector<cv::Point2d> box(double xMm, double yMm, double wMm, double hMm) const {
        return {at(xMm - wMm / 2, yMm - hMm / 2), at(xMm + wMm / 2, yMm - hMm / 2),
                at(xMm + wMm / 2, yMm + hMm / 2), at(xMm - wMm / 2, yMm + hMm / 2)};
    }
    cv::RotatedRect lens(double xMm) const {
        return {at(xMm, 0),
                cv::Size2f(static_cast<float>(kLensWidthMm * pxPerMm),
                           static_cast<float>(kLensHeightMm * pxPerMm)),
                static_cast<float>(rollDeg)};
    }
};

HeadPlane placeHead(Rng& rng, const Webcam& webcam, double distanceMm) {
    HeadPlane head;
    head.pxPerMm = sizePx(webcam, 1.0, distanceMm);
    head.rollDeg = uniformReal(rng, -kMaxRollDeg, kMaxRollDeg);
    const cv::Size f = webcam.frame;
    const double halfPair = 0.5 * (kLensPitchMm + kLensWidthMm + 2 * kCardRimMm) * head.pxPerMm;
    const double halfHeight = (0.5 * kLensHeightMm + kCardRimMm) * head.pxPerMm;
    const double x = 0.5 * f.width + uniformReal(rng, -kMaxShiftAcross, kMaxShiftAcross) * f.width;
    const double y =
        kEyeLineRow * f.height + uniformReal(rng, -kMaxShiftDown, kMaxShiftDown) * f.height;
    // Both lenses and their card stay in the picture.
    head.eyes = {std::clamp(x, halfPair + 2, f.width - halfPair - 2),
                 std::clamp(y, halfHeight + 2, f.height - halfHeight - 2)};
    return head;
}

// Walls, a floor and muted furniture, in fractions of the frame: far away,
// their size barely changes with where the viewer sits.
void drawRoom(Canvas& canvas, Rng& rng, cv::Size f) {
    const double wall = uniformReal(rng, 110, 170),
                 horizon = uniformReal(rng, 0.62, 0.8) * f.height;
    canvas.fill(jitter(rng, cv::Scalar(wall - 10, wall, wall + 10), 12));
    canvas.rect({0, horizon, double(f.width), f.height - horizon},
                jitter(rng, cv::Scalar(80, 95, 110), 15));
    for (int i = static_cast<int>(uniformReal(rng, 2, 5)); i > 0; --i) {
        const double grey = uniformReal(rng, 50, 200);
        canvas.rect(
            {uniformReal(rng, 0, 0.88) * f.width, uniformReal(rng, 0, 0.83) * f.height,
             uniformReal(rng, 0.06, 0.28) * f.width, uniformReal(rng, 0.08, 0.37) * f.height},
            jitter(rng, cv::Scalar(grey, grey, grey), 25));
    }
}

void drawPoster(Canvas& canvas, Rng& rng, const Webcam& webcam, const HeadPlane& head,
                double distanceMm) {
    const double wall = std::max(kNearestWallMm, distanceMm + kWallBehindViewerMm);
    const cv::Size2d size(sizePx(webcam, kPosterWidthMm, wall),
                          sizePx(webcam, kPosterHeightMm, wall));
    const cv::Size f = webcam.frame;
    // In an upper corner, on the side away from the head.
    const bool left = head.eyes.x > 0.5 * f.width;
    const double x = left ? uniformReal(rng, 0.0, 0.12) * f.width
                          : f.width - size.width - uniformReal(rng, 0.0, 0.12) * f.width;
    canvas.rect({x, uniformReal(rng, 0.0, 0.12) * f.height, size.width, size.height},
                jitter(rng, kPosterCyan, 15));
}

void drawViewer(Canvas& canvas, Rng& rng, const HeadPlane& head, cv::Scalar top) {
    const cv::Scalar skin = jitter(rng, kSkinTones[rng() % 3], 8);
    const double s = head.pxPerMm;
    canvas.polygon(head.box(0, kShouldersBelowEyesMm + 1000, kShouldersWidthMm, 2000), top);
    canvas.ellipse(head.at(0, kShouldersBelowEyesMm), {0.5 * kShouldersWidthMm * s, 60 * s},
                   head.rollDeg, 180, 360, top);
    canvas.polygon(head.box(0, 150, kNeckWidthMm, 150), skin);
    canvas.ellipse(head.at(0, kFaceCentreBelowEyesMm),
                   {0.5 * kFaceWidthMm * s, 0.5 * kFaceHeightMm * s}, head.rollDeg, 0, 360, skin);
    canvas.ellipse(head.at(0, -50), {0.5 * kFaceWidthMm * s + 2, 65 * s}, head.rollDeg, 180, 360,
                   jitter(rng, cv::Scalar(40, 50, 60), 15));  // hair
}

void drawGlasses(Canvas& canvas, Rng& rng, const HeadPlane& head, bool thinRim,
                 DistanceScene& scene) {
    const double half = 0.5 * kLensPitchMm;
    const cv::Scalar card = jitter(rng, cv::Scalar(35, 35, 35), 10);
    if (thinRim) {
        for (const double x : {-half, half}) {
            canvas.polygon(
                head.box(x, 0, kLensWidthMm + 2 * kThinRimMm, kLensHeightMm + 2 * kThinRimMm),
                card);
        }
        canvas.polygon(head.box(0, 0, kLensInnerGapMm + 1, kThinBridgeMm), card);
    } else {
        canvas.polygon(head.box(0, 0, kLensPitchMm + kLensWidthMm + 2 * kCardRimMm,
                                kLensHeightMm + 2 * kCardRimMm),
                       card);
    }
    scene.cyanLens = head.lens(-half);
    scene.redLens = head.lens(half);
    canvas.polygon(head.box(-half, 0, kLensWidthMm, kLensHeightMm), jitter(rng, kLensCyan, 15));
    canvas.polygon(head.box(half, 0, kLensWidthMm, kLensHeightMm), jitter(rng, kLensRed, 15));
}

// On the desk in front and below the glasses, wherever across the picture.
void drawMug(Canvas& canvas, Rng& rng, const Webcam& webcam, const DistanceScene& scene,
             double distanceMm) {
    const double near = kMugNearer * distanceMm;
    const cv::Size2d size(sizePx(webcam, kMugWidthMm, near), sizePx(webcam, kMugHeightMm, near));
    const cv::Size f = webcam.frame;
    const double lensBottom = std::max(scene.cyan.br().y, scene.red.br().y);
    const double highest = lensBottom + 0.25 * size.height;
    const double lowest = std::max(highest, f.height - 0.6 * size.height);
    const cv::Rect2d mug(uniformReal(rng, 0, std::max(0.0, f.width - 1.3 * size.width)),
                         uniformReal(rng, highest, lowest), size.width, size.height);
    const cv::Scalar colour = jitter(rng, kClothRed, 15);
    canvas.rect(mug, colour);
    const cv::Size2d handle(0.18 * size.width, 0.25 * size.height);
    canvas.ellipse({mug.x + mug.width, mug.y + 0.5 * mug.height}, handle, 0, -90, 90, colour);
}

}  // namespace

const std::vector<Setting>& allSettings() {
    static const std::vector<Setting> settings{Setting::PlainRoom, Setting::Face, Setting::RedTop,
                                               Setting::RedMug, Setting::CyanPoster};
    return settings;
}

const char* settingName(Setting setting) {
    switch (setting) {
        case Setting::PlainRoom:
            return "plain room";
        case Setting::Face:
            return "face close round the lenses";
        case Setting::RedTop:
            return "red top";
        case Setting::RedMug:
            return "red mug";
        case Setting::CyanPoster:
            return "cyan poster";
    }
    return "?";
}

const char* lightName(Light light) {
    return light == Light::Daylight ? "daylight" : "evening webcam";
}

DistanceScene makeDistanceScene(Setting setting, Light light, double distanceMm,
                                const Webcam& webcam, unsigned seed, int frame) {
    Rng rng(seed * 7919u + static_cast<unsigned>(setting) * 104729u +
            static_cast<unsigned>(std::lround(distanceMm)));
    DistanceScene scene;
    scene.distanceMm = distanceMm;
    Canvas canvas(webcam.frame);
    drawRoom(canvas, rng, webcam.frame);
    const HeadPlane head = placeHead(rng, webcam, distanceMm);
    Rng distractorRng(rng()), viewerRng(rng());
    const uint64_t noiseSeed = rng() + static_cast<uint64_t>(frame) * kFrameNoiseStride;
    if (setting == Setting::CyanPoster) drawPoster(canvas, distractorRng, webcam, head, distanceMm);
    const cv::Scalar top = setting == Setting::RedTop
                               ? jitter(viewerRng, kClothRed, 15)
                               : jitter(viewerRng, kMutedTops[viewerRng() % 4], 12);
    drawViewer(canvas, viewerRng, head, top);
    drawGlasses(canvas, viewerRng, head, setting == Setting::Face, scene);
    scene.cyan = scene.cyanLens.boundingRect();
    scene.red = scene.redLens.boundingRect();
    if (setting == Setting::RedMug) drawMug(canvas, distractorRng, webcam, scene, distanceMm);
    const cv::Mat drawn = canvas.frame();
    scene.image = light == Light::Daylight ? webcam::daylightWebcam(drawn, noiseSeed)
                                           : webcam::eveningWebcam(drawn, noiseSeed);
    return scene;
}

bool insideLens(const cv::RotatedRect& lens, cv::Point2d point) {
    const double r = -lens.angle * kPi / 180.0, c = std::cos(r), s = std::sin(r);
    const cv::Point2d d = point - cv::Point2d(lens.center);
    const double along = c * d.x - s * d.y, across = s * d.x + c * d.y;
    return std::abs(along) <= 0.5 * lens.size.width && std::abs(across) <= 0.5 * lens.size.height;
}

}  // namespace scenes
