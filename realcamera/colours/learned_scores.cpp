// Learning the pair's colours and scoring a frame with them, 16 pixels at a
// time in OpenCV's universal intrinsics.
#include "realcamera/colours/learned_scores.h"

#include <algorithm>

#include "realcamera/colours/learned_row_scorer.h"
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

using detail::RowScorer;

void scoreOne(const cv::Mat& hls, const LensColour& colour, Lens lens, cv::Mat& out) {
    const RowScorer scorer(colour, lens);
    for (int y = 0; y < hls.rows; ++y) scorer.score(hls.ptr<uchar>(y), out.ptr<uchar>(y), hls.cols);
}

void scoreBoth(const cv::Mat& hls, const LearnedColours& colours, cv::Mat& cyan, cv::Mat& red) {
    const RowScorer cyanScorer(*colours.cyan, Lens::Cyan), redScorer(*colours.red, Lens::Red);
    for (int y = 0; y < hls.rows; ++y) {
        cyanScorer.score(hls.ptr<uchar>(y), cyan.ptr<uchar>(y), hls.cols, &redScorer,
                         red.ptr<uchar>(y));
    }
}

}  // namespace

void scoreWithColours(const cv::Mat& hls, const LearnedColours& colours, cv::Mat& cyan,
                      cv::Mat& red, lens::Kernels kernels) {
    if (hls.type() != CV_8UC3 || cyan.type() != CV_8UC1 || red.type() != CV_8UC1 ||
        cyan.size() != hls.size() || red.size() != hls.size()) {
        return;
    }
    if (colours.cyan && colours.red) {
        scoreBoth(hls, colours, cyan, red);
        return;
    }
    lens::scoreLenses(hls, cyan, red, kernels);
    if (colours.cyan) scoreOne(hls, *colours.cyan, Lens::Cyan, cyan);
    if (colours.red) scoreOne(hls, *colours.red, Lens::Red, red);
}

}  // namespace colours
