#include "realcamera/background_filter.h"

#include <cstdlib>

namespace background {
namespace {

constexpr int kGreyMaxS = 20;       // snapshot pixel with hardly any colour
constexpr int kGreyMarginS = 40;    // how much more colour still counts as that grey
constexpr int kDarkMaxL = 20;       // snapshot pixel close to black
constexpr int kDarkMarginL = 50;    // how much lighter still counts as that dark
constexpr int kBrightMinL = 230;    // snapshot and current pixel both close to white
constexpr int kColouredMinL = 31;   // clearly coloured snapshot pixel: lightness band ...
constexpr int kColouredMaxL = 219;  // ... and saturation floor
constexpr int kColouredMinS = 31;
constexpr int kColouredMaxDH = 30;  // hue and saturation tolerances against it
constexpr int kColouredMaxDS = 70;
constexpr int kUnclearMaxDelta = 50;  // tolerance for both against the in-between pixels

}  // namespace

bool isBackground(int bh, int bl, int bs, int h, int l, int s) {
    if (bs <= kGreyMaxS) return s <= bs + kGreyMarginS;
    if (bl <= kDarkMaxL) return l <= bl + kDarkMarginL;
    if (bl >= kBrightMinL) return l >= kBrightMinL;
    const int dh = std::abs(h - bh), ds = std::abs(s - bs);
    if (bl >= kColouredMinL && bl <= kColouredMaxL && bs >= kColouredMinS) {
        return dh < kColouredMaxDH && ds < kColouredMaxDS;
    }
    return dh < kUnclearMaxDelta && ds < kUnclearMaxDelta;
}

void blankBackground(const cv::Mat& backgroundHls, cv::Mat& frame, cv::Mat& hls) {
    if (backgroundHls.type() != CV_8UC3 || frame.type() != CV_8UC3 || hls.type() != CV_8UC3 ||
        frame.size() != backgroundHls.size() || hls.size() != backgroundHls.size()) {
        return;
    }
    for (int y = 0; y < backgroundHls.rows; ++y) {
        const uchar* snapshot = backgroundHls.ptr<uchar>(y);
        uchar* bgr = frame.ptr<uchar>(y);
        uchar* current = hls.ptr<uchar>(y);
        for (int x = 0; x < 3 * backgroundHls.cols; x += 3) {
            if (isBackground(snapshot[x], snapshot[x + 1], snapshot[x + 2], current[x],
                             current[x + 1], current[x + 2])) {
                bgr[x] = bgr[x + 1] = bgr[x + 2] = 0;
                current[x] = current[x + 1] = current[x + 2] = 0;
            }
        }
    }
}

}  // namespace background
