// Learning the pair's colours and scoring a frame with them, 16 pixels at a
// time in OpenCV's universal intrinsics.
#include "realcamera/colours/learned_scores.h"

#include <algorithm>
#include <opencv2/core/hal/intrin.hpp>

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

// learnedScore in OpenCV's universal intrinsics, 16 pixels a step in 16-bit
// lanes: the same gates and terms, the clamp to 0..255 by packing with
// unsigned saturation. The row's last pixels take the plain rule.
class RowScorer {
  public:
    RowScorer(const LensColour& colour, Lens lens) : m_colour(colour), m_lens(lens) {
        const LensBounds& bounds = boundsOf(lens);
        // The window as scored: learned, within the bounds.
        m_low = std::max(colour.hueCentre - colour.hueReach, bounds.hueLowest);
        m_high = std::min(colour.hueCentre + colour.hueReach, bounds.hueHighest);
        m_minS = std::max(colour.minSaturation, bounds.saturationFloor);
        m_minL = bounds.minLight;
        m_maxL = bounds.maxLight;
        m_weight = bounds.hueWeight;
    }

    // One row into out, and, with a second scorer, into its row as well in
    // the same sweep: the pixels are loaded and widened once for both.
    void score(const uchar* hls, uchar* out, int width, const RowScorer* second = nullptr,
               uchar* secondOut = nullptr) const {
        int x = 0;
#if CV_SIMD128
        // The constants once a row, not once a step.
        const Constants k = constants();
        const Constants k2 = second ? second->constants() : k;
        constexpr int kLanes = 16;
        for (; x + kLanes <= width; x += kLanes) {
            cv::v_uint8x16 h, l, s;
            cv::v_load_deinterleave(hls + 3 * x, h, l, s);
            cv::v_uint16x8 h0, h1, l0, l1, s0, s1;
            cv::v_expand(h, h0, h1);
            cv::v_expand(l, l0, l1);
            cv::v_expand(s, s0, s1);
            cv::v_store(out + x, cv::v_pack_u(eight(k, h0, l0, s0), eight(k, h1, l1, s1)));
            if (second) {
                cv::v_store(secondOut + x,
                            cv::v_pack_u(eight(k2, h0, l0, s0), eight(k2, h1, l1, s1)));
            }
        }
#endif
        for (; x < width; ++x) {
            const int h = hls[3 * x], l = hls[3 * x + 1], s = hls[3 * x + 2];
            out[x] = static_cast<uchar>(learnedScore(h, l, s, m_colour, m_lens));
            if (second) {
                secondOut[x] =
                    static_cast<uchar>(learnedScore(h, l, s, second->m_colour, second->m_lens));
            }
        }
    }

  private:
#if CV_SIMD128
    static cv::v_int16x8 all(int value) { return cv::v_setall_s16(static_cast<short>(value)); }

    struct Constants {
        cv::v_int16x8 base, wrap, maxHue, low, high, minS, minL, maxL, centre, lightLow, lightHigh,
            weight, full, zero;
    };
    Constants constants() const {
        // Red hues past 90 count from 180; cyan ones all from 90.
        const bool cyan = m_lens == Lens::Cyan;
        return {all(cyan ? 90 : 0),
                all(cyan ? 90 : 180),
                all(181),
                all(m_low - 1),
                all(m_high + 1),
                all(m_minS - 1),
                all(m_minL - 1),
                all(m_maxL + 1),
                all(m_colour.hueCentre),
                all(m_colour.lightLow),
                all(m_colour.lightHigh),
                all(m_weight),
                all(255),
                all(0)};
    }

    static cv::v_int16x8 eight(const Constants& k, const cv::v_uint16x8& hu,
                               const cv::v_uint16x8& lu, const cv::v_uint16x8& su) {
        using cv::v_int16x8;
        const v_int16x8 h = cv::v_reinterpret_as_s16(hu), l = cv::v_reinterpret_as_s16(lu),
                        s = cv::v_reinterpret_as_s16(su);
        // The hue offset: h - 90 for cyan; h, or h - 180 past 90, for red.
        const v_int16x8 d = cv::v_select(h > all(90), h - k.wrap, h - k.base);
        const v_int16x8 gate = (h < k.maxHue) & (d > k.low) & (d < k.high) & (s > k.minS) &
                               (l > k.minL) & (l < k.maxL);
        const v_int16x8 off = cv::v_reinterpret_as_s16(cv::v_abs(d - k.centre));
        const v_int16x8 light =
            cv::v_max(k.lightLow - l, k.zero) + cv::v_max(l - k.lightHigh, k.zero);
        // Wrapping products: the saturating operator* widens to 32 bits, and
        // no term here comes near 16 bits.
        static_assert(kLightWeight == 1, "the light cost is taken as it is");
        const v_int16x8 score =
            k.full - ((k.full - s) >> 1) - cv::v_mul_wrap(off, k.weight) - light;
        return score & gate;
    }
#endif

    LensColour m_colour;
    Lens m_lens;
    int m_low, m_high, m_minS, m_minL, m_maxL, m_weight;
};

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
