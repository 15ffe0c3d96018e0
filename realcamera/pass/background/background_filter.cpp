// Background removal: the plain per-pixel rule, blanking a frame in front of
// a snapshot with it, and the per-pixel bounds the vector kernels test against.
#include "realcamera/pass/background/background_filter.h"

#include <algorithm>
#include <cstdlib>
#include <opencv2/core/hal/intrin.hpp>

#include "realcamera/pass/background/background_rules.h"

namespace background {

using namespace rules;

// The snapshot pixel alone picks the rule, and the first that matches decides. With bs = 15 a
// current pixel passes up to s = 55 whatever its hue and lightness; with bs = 100 and bl = 10 only
// l <= 60 counts. boundsOf must change along with this, since the row kernels test its ranges
// instead.
bool isBackground(int bh, int bl, int bs, int h, int l, int s) {
    if (bs <= kGreyMaxS) return s <= bs + kGreyMarginS;
    if (bl <= kDarkMaxL) return l <= bl + kDarkMarginL;
    if (bl >= kBrightMinL) return l >= kBrightMinL;
    const int dh = std::abs(h - bh), ds = std::abs(s - bs);
    if (bl >= kColouredMinL && bl <= kColouredMaxL && bs >= kColouredMinS) {
        return dh < kColouredMaxDH && ds < kColouredMaxDS;
    }
    // Reached by snapshot pixels with lightness 21 to 30 or 220 to 229, or saturation 21 to 30.
    return dh < kUnclearMaxDelta && ds < kUnclearMaxDelta;
}

void blankBackground(const cv::Mat& backgroundHls, cv::Mat& frame, cv::Mat& hls) {
    // On a wrong type or size both images are left as they were.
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
                // Zeroed along with the frame, so that later scoring sees black: lightness 0 fails
                // both lens gates.
                current[x] = current[x + 1] = current[x + 2] = 0;
            }
        }
    }
}

}  // namespace background

namespace background {

namespace {

// Inclusive byte range [lo, hi], clamped to what a byte holds.
struct Range {
    // The default accepts every byte, which is how a rule ignores a channel.
    int lo = 0, hi = 255;
};

// The tolerance is exclusive, hence the - 1: around(90, 30) is 61..119. Clamping matters because
// the ends are later cast to uchar: around(10, 30) would start at -19, which wraps to 237.
Range around(int centre, int below) {
    return {std::max(centre - (below - 1), 0), std::min(centre + (below - 1), 255)};
}

// The rules of isBackground as ranges of H, L and S, in the same order.
void boundsOf(int bh, int bl, int bs, Range& h, Range& l, Range& s) {
    h = l = s = Range{};
    if (bs <= kGreyMaxS) {
        // Needs no clamp: the limit is at most 20 + 40 = 60, and the dark rule's at most 20 + 50 =
        // 70.
        s.hi = bs + kGreyMarginS;
    } else if (bl <= kDarkMaxL) {
        l.hi = bl + kDarkMarginL;
    } else if (bl >= kBrightMinL) {
        l.lo = kBrightMinL;
    } else if (bl >= kColouredMinL && bl <= kColouredMaxL && bs >= kColouredMinS) {
        h = around(bh, kColouredMaxDH);
        s = around(bs, kColouredMaxDS);
    } else {
        h = around(bh, kUnclearMaxDelta);
        s = around(bs, kUnclearMaxDelta);
    }
}

#if CV_SIMD128
using cv::v_uint8x16;

// All-ones where lo <= x <= hi: both saturating differences are 0 only inside.
inline v_uint8x16 within(const v_uint8x16& x, const uchar* lo, const uchar* hi) {
    // With bounds 61..119, x = 130 leaves 0 | 11, which is not 0, so its lane becomes 0.
    return ((cv::v_load(lo) - x) | (x - cv::v_load(hi))) == cv::v_setall_u8(0);
}
#endif

}  // namespace

Bounds toBounds(const cv::Mat& snapshotHls) {
    Bounds bounds;
    // A snapshot of another type gives empty planes, so callers must check them before using a
    // row.
    if (snapshotHls.type() != CV_8UC3) return bounds;
    for (int c = 0; c < 3; ++c) {
        bounds.low[c].create(snapshotHls.size(), CV_8UC1);
        bounds.high[c].create(snapshotHls.size(), CV_8UC1);
    }
    for (int y = 0; y < snapshotHls.rows; ++y) {
        const uchar* p = snapshotHls.ptr<uchar>(y);
        for (int x = 0; x < snapshotHls.cols; ++x, p += 3) {
            Range ranges[3];
            boundsOf(p[0], p[1], p[2], ranges[0], ranges[1], ranges[2]);
            for (int c = 0; c < 3; ++c) {
                bounds.low[c].at<uchar>(y, x) = static_cast<uchar>(ranges[c].lo);
                bounds.high[c].at<uchar>(y, x) = static_cast<uchar>(ranges[c].hi);
            }
        }
    }
    return bounds;
}

void blankRow(const Bounds& bounds, int y, uchar* h, uchar* l, uchar* s, uchar* bgr, int width,
              lens::Kernels kernels) {
    static const bool avx2 = lens::detail::avx2Available();
    int x = 0;
    if (avx2 && kernels == lens::Kernels::Fastest) {
        // Returns the number of pixels done, which is where blankSpan picks up; 0 leaves it the
        // whole row.
        x = detail::blankRowAvx2(bounds, y, h, l, s, bgr, width);
    }
    blankSpan(bounds, y, x, h, l, s, bgr, width);
}

void blankSpan(const Bounds& bounds, int y, int from, uchar* h, uchar* l, uchar* s, uchar* bgr,
               int width) {
    const uchar* lo[3] = {bounds.low[0].ptr<uchar>(y), bounds.low[1].ptr<uchar>(y),
                          bounds.low[2].ptr<uchar>(y)};
    const uchar* hi[3] = {bounds.high[0].ptr<uchar>(y), bounds.high[1].ptr<uchar>(y),
                          bounds.high[2].ptr<uchar>(y)};
    // Counts from the start of the row, as all the pointers do, so bounds and pixels share one
    // index.
    int x = std::max(from, 0);
#if CV_SIMD128
    constexpr int kLanes = 16;
    for (; x + kLanes <= width; x += kLanes) {
        const v_uint8x16 hv = cv::v_load(h + x), lv = cv::v_load(l + x), sv = cv::v_load(s + x);
        // Inverted: all-ones where at least one channel lies outside its range, so that an AND
        // keeps those pixels and zeroes the background.
        const v_uint8x16 keep =
            ~(within(hv, lo[0] + x, hi[0] + x) & within(lv, lo[1] + x, hi[1] + x) &
              within(sv, lo[2] + x, hi[2] + x));
        // Nothing to blank in this block, so the BGR bytes need not be split and rewritten.
        if (cv::v_check_all(keep)) continue;
        cv::v_store(h + x, hv & keep);
        cv::v_store(l + x, lv & keep);
        cv::v_store(s + x, sv & keep);
        v_uint8x16 b, g, r;
        cv::v_load_deinterleave(bgr + 3 * x, b, g, r);
        cv::v_store_interleave(bgr + 3 * x, b & keep, g & keep, r & keep);
    }
#endif
    // Takes what the blocks leave: of 90 pixels, the AVX2 kernel does 64, one block of 16 reaches
    // 80, and this loop does the last 10.
    for (; x < width; ++x) {
        if (h[x] >= lo[0][x] && h[x] <= hi[0][x] && l[x] >= lo[1][x] && l[x] <= hi[1][x] &&
            s[x] >= lo[2][x] && s[x] <= hi[2][x]) {
            h[x] = l[x] = s[x] = 0;
            bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = 0;
        }
    }
}

}  // namespace background
