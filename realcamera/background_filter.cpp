#include "realcamera/background_filter.h"

#include <cstdlib>
#include <opencv2/core/hal/intrin.hpp>

#include "realcamera/background_rules.h"

namespace background {

using namespace rules;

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

namespace background {

Planes toPlanes(const cv::Mat& hls) {
    Planes planes;
    if (hls.type() != CV_8UC3) return planes;
    cv::Mat channels[3];
    cv::split(hls, channels);
    planes.h = channels[0];
    planes.l = channels[1];
    planes.s = channels[2];
    return planes;
}

namespace {

#if CV_SIMD128
using cv::v_uint8x16;

inline v_uint8x16 bytes(int value) { return cv::v_setall_u8(static_cast<uchar>(value)); }
// All-ones where a <= b, from the saturating difference.
inline v_uint8x16 atMost(const v_uint8x16& a, const v_uint8x16& b) { return (a - b) == bytes(0); }
inline v_uint8x16 distance(const v_uint8x16& a, const v_uint8x16& b) { return (a - b) | (b - a); }

// isBackground for 16 pixels, its rules in the same order of precedence.
inline v_uint8x16 background16(const v_uint8x16& bh, const v_uint8x16& bl, const v_uint8x16& bs,
                               const v_uint8x16& h, const v_uint8x16& l, const v_uint8x16& s) {
    const v_uint8x16 grey = atMost(bs, bytes(kGreyMaxS));
    const v_uint8x16 greyMatch = atMost(s - bs, bytes(kGreyMarginS));
    const v_uint8x16 dark = atMost(bl, bytes(kDarkMaxL));
    const v_uint8x16 darkMatch = atMost(l - bl, bytes(kDarkMarginL));
    const v_uint8x16 bright = atMost(bytes(kBrightMinL), bl);
    const v_uint8x16 brightMatch = atMost(bytes(kBrightMinL), l);
    const v_uint8x16 dh = distance(h, bh), ds = distance(s, bs);
    const v_uint8x16 coloured = atMost(bytes(kColouredMinL), bl) &
                                atMost(bl, bytes(kColouredMaxL)) & atMost(bytes(kColouredMinS), bs);
    const v_uint8x16 colouredMatch =
        atMost(dh, bytes(kColouredMaxDH - 1)) & atMost(ds, bytes(kColouredMaxDS - 1));
    const v_uint8x16 unclearMatch =
        atMost(dh, bytes(kUnclearMaxDelta - 1)) & atMost(ds, bytes(kUnclearMaxDelta - 1));
    return cv::v_select(
        grey, greyMatch,
        cv::v_select(dark, darkMatch,
                     cv::v_select(bright, brightMatch,
                                  cv::v_select(coloured, colouredMatch, unclearMatch))));
}
#endif

}  // namespace

void blankRow(const uchar* bh, const uchar* bl, const uchar* bs, uchar* h, uchar* l, uchar* s,
              uchar* bgr, int width, lens::Kernels kernels) {
    static const bool avx2 = lens::detail::avx2Available();
    int x = 0;
    if (avx2 && kernels == lens::Kernels::Fastest) {
        x = detail::blankRowAvx2(bh, bl, bs, h, l, s, bgr, width);
    }
#if CV_SIMD128
    constexpr int kLanes = 16;
    for (; x + kLanes <= width; x += kLanes) {
        const v_uint8x16 keep =
            ~background16(cv::v_load(bh + x), cv::v_load(bl + x), cv::v_load(bs + x),
                          cv::v_load(h + x), cv::v_load(l + x), cv::v_load(s + x));
        if (cv::v_check_all(keep)) continue;
        cv::v_store(h + x, cv::v_load(h + x) & keep);
        cv::v_store(l + x, cv::v_load(l + x) & keep);
        cv::v_store(s + x, cv::v_load(s + x) & keep);
        v_uint8x16 b, g, r;
        cv::v_load_deinterleave(bgr + 3 * x, b, g, r);
        cv::v_store_interleave(bgr + 3 * x, b & keep, g & keep, r & keep);
    }
#endif
    for (; x < width; ++x) {
        if (isBackground(bh[x], bl[x], bs[x], h[x], l[x], s[x])) {
            h[x] = l[x] = s[x] = 0;
            bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = 0;
        }
    }
}

}  // namespace background
