// Learning the pair's colours and scoring a frame with them: a learned score
// is a sum of one term per channel, so it is three table look-ups a pixel.
#include "realcamera/colours/learned_scores.h"

#include <algorithm>
#include <array>

#include "realcamera/pass/score/lens_score.h"

namespace colours {

std::string learnColours(const cv::Mat& hls, const cv::Rect& cyanBox, const cv::Rect& redBox,
                         LearnedColours& colours) {
    const Learned cyan = learnLensColour(hls, cyanBox, Lens::Cyan);
    const Learned red = learnLensColour(hls, redBox, Lens::Red);
    if (!cyan.colour && !red.colour) {
        return "Lens colours not learned: " + cyan.why + "; " + red.why;
    }
    std::string line = "Lens colours learned:";
    if (cyan.colour) {
        colours.cyan = cyan.colour;
        line += " cyan " + describe(*cyan.colour, Lens::Cyan);
    } else {
        line += " cyan not (" + cyan.why + ")";
    }
    if (red.colour) {
        colours.red = red.colour;
        line += "; red " + describe(*red.colour, Lens::Red);
    } else {
        line += "; red not (" + red.why + ")";
    }
    return line;
}

LearnedColours seedColours() {
    // Offsets 0 are the fixed scores' best hues; the reach covers the bounds.
    constexpr int kSeedReach = 30;
    LearnedColours seed;
    seed.cyan = LensColour{0, kSeedReach, kCyanBounds.saturationFloor, 50, 205};
    seed.red = LensColour{0, kSeedReach, kRedBounds.saturationFloor, 110, 140};
    return seed;
}

namespace {

// A cost this large fails the gate whatever the other terms are.
constexpr int kGateFails = 4 * 256;

// learnedScore as clamp(gain[s] - hueCost[h] - lightCost[l]): the gate of
// each channel is a cost no gain can pay.
struct ScoreTables {
    std::array<int, 256> gain{}, hueCost{}, lightCost{};

    ScoreTables(const LensColour& colour, Lens lens) {
        const LensBounds& bounds = boundsOf(lens);
        for (int v = 0; v < 256; ++v) {
            const bool saturated = v >= bounds.saturationFloor && v >= colour.minSaturation;
            gain[v] = saturated ? 255 - (255 - v) / 2 : -kGateFails;
            const int d = hueOffset(v, lens), off = std::abs(d - colour.hueCentre);
            const bool hueIn = v <= 180 && d >= bounds.hueLowest && d <= bounds.hueHighest &&
                               off <= colour.hueReach;
            hueCost[v] = hueIn ? bounds.hueWeight * off : kGateFails;
            const bool lightIn = v >= bounds.minLight && v <= bounds.maxLight;
            const int outside = v < colour.lightLow    ? colour.lightLow - v
                                : v > colour.lightHigh ? v - colour.lightHigh
                                                       : 0;
            lightCost[v] = lightIn ? kLightWeight * outside : kGateFails;
        }
    }
};

void scoreOne(const cv::Mat& hls, const LensColour& colour, Lens lens, cv::Mat& out) {
    const ScoreTables tables(colour, lens);
    for (int y = 0; y < hls.rows; ++y) {
        const uchar* in = hls.ptr<uchar>(y);
        uchar* row = out.ptr<uchar>(y);
        for (int x = 0; x < hls.cols; ++x) {
            const int score = tables.gain[in[3 * x + 2]] - tables.hueCost[in[3 * x]] -
                              tables.lightCost[in[3 * x + 1]];
            row[x] = static_cast<uchar>(std::clamp(score, 0, 255));
        }
    }
}

}  // namespace

void scoreWithColours(const cv::Mat& hls, const LearnedColours& colours, cv::Mat& cyan,
                      cv::Mat& red, lens::Kernels kernels) {
    if (hls.type() != CV_8UC3 || cyan.type() != CV_8UC1 || red.type() != CV_8UC1 ||
        cyan.size() != hls.size() || red.size() != hls.size()) {
        return;
    }
    if (!colours.cyan || !colours.red) lens::scoreLenses(hls, cyan, red, kernels);
    if (colours.cyan) scoreOne(hls, *colours.cyan, Lens::Cyan, cyan);
    if (colours.red) scoreOne(hls, *colours.red, Lens::Red, red);
}

}  // namespace colours
