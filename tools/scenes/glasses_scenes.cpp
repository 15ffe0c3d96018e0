// Drawing the synthetic webcam scenes: a room, a viewer in red/cyan glasses, each kind's
// distractor, the head's sway over a take and a webcam's grain.
#include "tools/scenes/glasses_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <random>

#include "tools/scenes/scene_palette.h"

namespace scenes {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kGrain = 10;          // pixel noise of a cheap webcam, per channel
constexpr double kSwayRate = 0.25;  // radians a frame of the head's sway

using palette::jitter;
using palette::kClothCyan;
using palette::kClothRed;
using palette::kLensCyan;
using palette::kLensRed;
using palette::Rng;
using palette::uniform;
using palette::uniformReal;

const cv::Scalar kSkin(120, 160, 205);
const cv::Scalar kLips(75, 55, 185);

// Walls, a floor and some muted furniture: low saturation, like most rooms.
void drawRoom(cv::Mat& image, Rng& rng) {
    const int wall = uniform(rng, 110, 170), horizon = uniform(rng, 150, 190);
    image.setTo(jitter(rng, cv::Scalar(wall - 10, wall, wall + 10), 12));
    cv::rectangle(image, cv::Rect(0, horizon, kWidth, kHeight - horizon),
                  jitter(rng, cv::Scalar(80, 95, 110), 15), cv::FILLED);
    for (int i = uniform(rng, 2, 4); i > 0; --i) {
        const cv::Rect item(uniform(rng, 0, kWidth - 40), uniform(rng, 0, kHeight - 40),
                            uniform(rng, 20, 90), uniform(rng, 20, 90));
        const int grey = uniform(rng, 50, 200);
        cv::rectangle(image, item, jitter(rng, cv::Scalar(grey, grey, grey), 25), cv::FILLED);
    }
}

void drawFace(cv::Mat& image, Rng& rng, cv::Point centre, int lensSide, bool lips) {
    const cv::Size axes(lensSide * 2 + 8, lensSide * 5 / 2 + 10);
    cv::ellipse(image, centre, axes, 0, 0, 360, jitter(rng, kSkin, 8), cv::FILLED);
    cv::ellipse(image, centre - cv::Point(0, axes.height * 4 / 5),
                cv::Size(axes.width, axes.height / 3), 0, 180, 360,
                jitter(rng, cv::Scalar(40, 50, 60), 15), cv::FILLED);  // hair
    if (lips) {
        cv::ellipse(image, centre + cv::Point(0, lensSide * 3 / 2),
                    cv::Size(lensSide / 2 + 4, lensSide / 5 + 2), 0, 0, 360, jitter(rng, kLips, 10),
                    cv::FILLED);
    }
}

// Lens sides, where the head is, how the lenses sit on it.
struct Head {
    cv::Point centre;
    int cyanSide = 0, redSide = 0;
    int gap = 0;        // lens centre to lens centre, pixels
    int tilt = 0;       // red centre below the cyan one, pixels
    cv::Point2d swing;  // pixels either way the head sways over a take
    double phase = 0;
};

Head makeHead(Rng& rng, Kind kind) {
    Head head;
    head.centre = {uniform(rng, 110, 210), uniform(rng, 85, 115)};
    head.cyanSide = head.redSide = uniform(rng, 30, 45);
    if (kind == Kind::TurnedHead) {
        // The far lens is seen edge-on, so smaller, and the two come closer.
        const int large = uniform(rng, 42, 46), small = uniform(rng, 30, 32);
        const bool cyanFar = uniform(rng, 0, 1) == 1;
        head.cyanSide = cyanFar ? small : large;
        head.redSide = cyanFar ? large : small;
    }
    const double mean = (head.cyanSide + head.redSide) / 2.0;
    head.gap = static_cast<int>(mean * uniformReal(rng, 1.4, 2.2));
    head.tilt = static_cast<int>(mean * uniformReal(rng, -0.3, 0.3));
    head.swing = {uniformReal(rng, 8, 20), uniformReal(rng, 4, 10)};
    head.phase = uniformReal(rng, 0, 6.28);
    return head;
}

// Frames the lenses in dark card and draws them; returns the lens rectangles.
void drawGlasses(cv::Mat& image, Rng& rng, const Head& head, Scene& scene) {
    const cv::Point cyanCentre(head.centre.x - head.gap / 2, head.centre.y - head.tilt / 2);
    const cv::Point redCentre(head.centre.x + (head.gap + 1) / 2, head.centre.y + head.tilt / 2);
    scene.cyan = cv::Rect(cyanCentre.x - head.cyanSide / 2, cyanCentre.y - head.cyanSide / 2,
                          head.cyanSide, head.cyanSide);
    scene.red = cv::Rect(redCentre.x - head.redSide / 2, redCentre.y - head.redSide / 2,
                         head.redSide, head.redSide);
    const cv::Scalar card = jitter(rng, cv::Scalar(30, 30, 30), 10);
    const int rim = 4;
    cv::rectangle(image, scene.cyan | scene.red, card, rim * 2);
    cv::rectangle(image,
                  cv::Rect(scene.cyan.x - rim, scene.cyan.y - rim, scene.cyan.width + 2 * rim,
                           scene.cyan.height + 2 * rim),
                  card, cv::FILLED);
    cv::rectangle(image,
                  cv::Rect(scene.red.x - rim, scene.red.y - rim, scene.red.width + 2 * rim,
                           scene.red.height + 2 * rim),
                  card, cv::FILLED);
    cv::rectangle(image, scene.cyan, jitter(rng, kLensCyan, 15), cv::FILLED);
    cv::rectangle(image, scene.red, jitter(rng, kLensRed, 15), cv::FILLED);
}

// What stands behind the viewer: drawn before the viewer.
void drawBehind(cv::Mat& image, Rng& rng, Kind kind, const Head& head) {
    switch (kind) {
        case Kind::CyanPoster:
        case Kind::BrightLight: {
            const int w = uniform(rng, 55, 95), h = uniform(rng, 45, 70);
            // Clear of the head, in the upper part of the picture.
            const bool left = head.centre.x > kWidth / 2;
            const int x = left ? uniform(rng, 0, 40) : uniform(rng, kWidth - 40 - w, kWidth - w);
            cv::rectangle(image, cv::Rect(x, uniform(rng, 0, 35), w, h),
                          jitter(rng, kClothCyan, 15), cv::FILLED);
            break;
        }
        case Kind::SecondPerson: {
            // Someone without glasses beside the viewer, in a red top.
            const bool left = head.centre.x > kWidth / 2;
            const cv::Point face(left ? uniform(rng, 25, 50) : uniform(rng, 270, 295),
                                 uniform(rng, 70, 120));
            const int side = uniform(rng, 30, 40);
            cv::rectangle(image, cv::Rect(face.x - 45, face.y + side * 2, 90, kHeight),
                          jitter(rng, kClothRed, 15), cv::FILLED);
            drawFace(image, rng, face, side, true);
            break;
        }
        default:
            break;
    }
}

// What the viewer wears or holds: drawn over the viewer.
void drawInFront(cv::Mat& image, Rng& rng, Kind kind, const Head& head) {
    const int top = uniform(rng, 170, 190);
    switch (kind) {
        case Kind::RedTop:
        case Kind::DimLight:
            cv::rectangle(image, cv::Rect(0, top, kWidth, kHeight - top),
                          jitter(rng, kClothRed, 15), cv::FILLED);
            break;
        case Kind::CyanTop:
            cv::rectangle(image, cv::Rect(0, top, kWidth, kHeight - top),
                          jitter(rng, kClothCyan, 15), cv::FILLED);
            break;
        case Kind::RedMug: {
            const int w = uniform(rng, 40, 60), h = uniform(rng, 50, 70);
            // Below the glasses wherever the head sways.
            const int highest = std::max(125, head.centre.y + 50);
            const cv::Rect mug(uniform(rng, 0, kWidth - w - 12),
                               uniform(rng, std::min(highest, kHeight - h), kHeight - h), w, h);
            const cv::Scalar colour = jitter(rng, kClothRed, 15);
            cv::rectangle(image, mug, colour, cv::FILLED);
            cv::ellipse(image, cv::Point(mug.x + w, mug.y + h / 2), cv::Size(10, h / 4), 0, 0, 360,
                        colour, 5);
            break;
        }
        case Kind::Skin: {
            // A bare arm and a hand raised beside the face.
            const int side = head.centre.x > kWidth / 2 ? -1 : 1;
            const cv::Point hand(head.centre.x + side * uniform(rng, 85, 110),
                                 head.centre.y + uniform(rng, -10, 30));
            const cv::Scalar skin = jitter(rng, cv::Scalar(105, 135, 210), 10);
            cv::ellipse(image, hand, cv::Size(24, 32), 0, 0, 360, skin, cv::FILLED);
            cv::line(image, hand, hand + cv::Point(side * 30, kHeight), skin, 34);
            cv::rectangle(image, cv::Rect(0, top, kWidth, kHeight - top), skin, cv::FILLED);
            break;
        }
        default:
            break;
    }
}

void addGrain(cv::Mat& image, uint64_t seed) {
    cv::Mat noise(image.size(), CV_16SC3);
    cv::RNG grain(seed);
    grain.fill(noise, cv::RNG::NORMAL, 0, kGrain / 2);
    cv::Mat wide;
    image.convertTo(wide, CV_16SC3);
    wide += noise;
    wide.convertTo(image, CV_8UC3);
}

}  // namespace

const std::vector<Kind>& allKinds() {
    static const std::vector<Kind> kinds{
        Kind::PlainRoom,  Kind::RedLips,  Kind::RedTop,      Kind::RedMug,
        Kind::CyanPoster, Kind::CyanTop,  Kind::Skin,        Kind::SecondPerson,
        Kind::TurnedHead, Kind::DimLight, Kind::BrightLight,
    };
    return kinds;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::PlainRoom:
            return "plain room";
        case Kind::RedLips:
            return "red lips under the glasses";
        case Kind::RedTop:
            return "a red top across the bottom";
        case Kind::RedMug:
            return "a red mug in the lower half";
        case Kind::CyanPoster:
            return "a cyan poster in the upper part";
        case Kind::CyanTop:
            return "a cyan top across the bottom";
        case Kind::Skin:
            return "bare arm, hand and shoulders";
        case Kind::SecondPerson:
            return "a second person, red top, no glasses";
        case Kind::TurnedHead:
            return "head turned, one lens small";
        case Kind::DimLight:
            return "dim light, red top";
        case Kind::BrightLight:
            return "bright light, cyan poster";
    }
    return "?";
}

Scene makeScene(Kind kind, unsigned seed, int frame) {
    Rng rng(seed * 7919u + static_cast<unsigned>(kind));
    Scene scene;
    scene.image.create(kHeight, kWidth, CV_8UC3);
    drawRoom(scene.image, rng);
    Head head = makeHead(rng, kind);
    Rng behindRng(rng()), frontRng(rng()), viewerRng(rng());
    const unsigned grainSeed = rng();
    drawBehind(scene.image, behindRng, kind, head);
    const Head rest = head;
    // Sways within a range that keeps both lenses in the picture and clear of
    // what lies below them, at up to about 5 pixels a frame.
    head.centre += cv::Point(
        static_cast<int>(std::lround(head.swing.x * std::sin(kSwayRate * frame + head.phase))),
        static_cast<int>(
            std::lround(head.swing.y * std::sin(0.7 * kSwayRate * frame + head.phase))));
    drawFace(scene.image, viewerRng, head.centre, std::max(head.cyanSide, head.redSide),
             kind == Kind::RedLips);
    drawGlasses(scene.image, viewerRng, head, scene);
    drawInFront(scene.image, frontRng, kind, rest);
    addGrain(scene.image, grainSeed * 1000003ull + static_cast<uint64_t>(frame));
    if (kind == Kind::DimLight) scene.image.convertTo(scene.image, CV_8UC3, 0.45, 0);
    if (kind == Kind::BrightLight) scene.image.convertTo(scene.image, CV_8UC3, 1.3, 25);
    return scene;
}

bool onLens(const cv::Rect& lens, int x, int y, int side) {
    const cv::Point found(x + side / 2, y + side / 2);
    const cv::Point truth(lens.x + lens.width / 2, lens.y + lens.height / 2);
    return lens.contains(found) && cv::Rect(x, y, side, side).contains(truth);
}

}  // namespace scenes
