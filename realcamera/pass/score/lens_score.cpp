// The lens scores: the per-pixel rules, a plain whole-image scorer, and the
// row kernel chosen by the processor.
#include "realcamera/pass/score/lens_score.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "realcamera/pass/score/score_kernels.h"
#include "realcamera/simd/cpu_features.h"

namespace lens {

using namespace detail;

// Rates how well HLS pixels match each lens colour. Both rules first apply a gate that gives 0,
// then subtract penalties and clamp to a byte. The reference scorer and scorePlanesPlain apply
// these rules pixel by pixel, while scoreLenses checks the images and passes each row to a kernel
// that must give the same bytes.
int cyanScore(int h, int l, int s) {
    if (l < kCyanMinL || l > kCyanMaxL || s < kCyanMinS || h < kCyanMinH || h > kCyanMaxH) {
        return 0;
    }
    int light = 0;
    if (l < kCyanDarkL) light = l - kCyanDarkL;
    if (l > kCyanBrightL) light = kCyanBrightL - l;
    // light is zero or negative here. For h=95, l=40, s=155 the score is 255 - 50 - 20 - 10 = 175.
    const int score = 255 - (255 - s) / 2 - std::abs(4 * h - 360) + light;
    return std::clamp(score, 0, 255);
}

int redScore(int h, int l, int s) {
    if (l < kRedMinL || l > kRedMaxL || s < kRedMinS || (h > kRedMaxLowH && h < kRedMinHighH)) {
        return 0;
    }
    // Hue wraps at 180, so 175 is 5 away from red, just as 5 is.
    const int distance = h <= 90 ? h : 180 - h;
    int penalty = 0;
    if (l <= kRedDarkL) penalty = (128 - l) / 3;
    if (l >= kRedBrightL) penalty = (2 * l - 256) / 3;
    // With h=175, l=110, s=200 the penalty is 18 / 3 = 6 and the score 200 - 30 - 6 = 164.
    const int score = s - kRedHueWeight * distance - penalty;
    return std::clamp(score, 0, 255);
}

namespace {

// The scorers write through raw row pointers, so type and size must match beforehand; a mismatch
// leaves both outputs untouched.
bool shapesFit(const cv::Mat& hls, const cv::Mat& cyan, const cv::Mat& red) {
    return hls.type() == CV_8UC3 && cyan.type() == CV_8UC1 && red.type() == CV_8UC1 &&
           cyan.size() == hls.size() && red.size() == hls.size();
}

}  // namespace

void scoreLensesReference(const cv::Mat& hls, cv::Mat& cyan, cv::Mat& red) {
    if (!shapesFit(hls, cyan, red)) return;
    for (int y = 0; y < hls.rows; ++y) {
        const uchar* in = hls.ptr<uchar>(y);
        uchar* outCyan = cyan.ptr<uchar>(y);
        uchar* outRed = red.ptr<uchar>(y);
        for (int x = 0; x < hls.cols; ++x) {
            const int h = in[3 * x], l = in[3 * x + 1], s = in[3 * x + 2];
            outCyan[x] = static_cast<uchar>(cyanScore(h, l, s));
            outRed[x] = static_cast<uchar>(redScore(h, l, s));
        }
    }
}

namespace detail {

void scorePlanesPlain(const uchar* h, const uchar* l, const uchar* s, uchar* cyan, uchar* red,
                      int width) {
    for (int x = 0; x < width; ++x) {
        cyan[x] = static_cast<uchar>(cyanScore(h[x], l[x], s[x]));
        red[x] = static_cast<uchar>(redScore(h[x], l[x], s[x]));
    }
}

}  // namespace detail

void scoreLenses(const cv::Mat& hls, cv::Mat& cyan, cv::Mat& red, Kernels kernels) {
    if (!shapesFit(hls, cyan, red)) return;
    // The processor is queried once, on the first call that gets here; later calls reuse the
    // pointer.
    static const auto fastest = avx2Available() ? scoreRowAvx2 : scoreRowBaseline;
    const auto scoreRow = kernels == Kernels::Fastest ? fastest : scoreRowBaseline;
    for (int y = 0; y < hls.rows; ++y) {
        // Fetching row pointers each time allows for images with padding between rows.
        scoreRow(hls.ptr<uchar>(y), cyan.ptr<uchar>(y), red.ptr<uchar>(y), hls.cols);
    }
}

}  // namespace lens
