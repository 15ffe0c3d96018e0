#pragma once
// The learned score of whole rows, 16 pixels a step in OpenCV's universal
// intrinsics, from interleaved H L S or from three planes: the scoring that
// scoreWithColours and the learned pass share.
#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include "realcamera/colours/lens_colour.h"
#include "realcamera/pass/gate/gate_screen.h"

namespace colours {
namespace detail {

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
        scoreRow(
            width, out, second, secondOut,
            [hls](int x, cv::v_uint8x16& h, cv::v_uint8x16& l, cv::v_uint8x16& s) {
                cv::v_load_deinterleave(hls + 3 * x, h, l, s);
            },
            [hls](int x, int channel) { return hls[3 * x + channel]; });
    }

    // The same from three planes, one byte a pixel each (a pass's row).
    void scorePlanes(const uchar* h, const uchar* l, const uchar* s, uchar* out, int width,
                     const RowScorer* second = nullptr, uchar* secondOut = nullptr) const {
        scoreRow(
            width, out, second, secondOut,
            [h, l, s](int x, cv::v_uint8x16& hv, cv::v_uint8x16& lv, cv::v_uint8x16& sv) {
                hv = cv::v_load(h + x);
                lv = cv::v_load(l + x);
                sv = cv::v_load(s + x);
            },
            [h, l, s](int x, int channel) {
                return channel == 0 ? h[x] : channel == 1 ? l[x] : s[x];
            });
    }

    // The gate as scored, for a screen before the conversion.
    lens::detail::LensGate gate() const { return {m_low, m_high, m_minS, m_minL, m_maxL}; }

    // The rule's terms in the form the vector steps compare them: a pixel
    // passes where low < d < high, s > minS, minL < l < maxL and h < 181.
    struct Terms {
        int base, wrap;  // d = h - base, or h - wrap where h > 90
        int low, high, minS, minL, maxL;
        int centre, lightLow, lightHigh, weight;
    };
    Terms terms() const {
        // Red hues past 90 count from 180; cyan ones all from 90.
        const bool cyan = m_lens == Lens::Cyan;
        return {cyan ? 90 : 0,     cyan ? 90 : 180,    m_low - 1,  m_high + 1,
                m_minS - 1,        m_minL - 1,         m_maxL + 1, m_colour.hueCentre,
                m_colour.lightLow, m_colour.lightHigh, m_weight};
    }

  private:
    // load(x, h, l, s) gives pixels x .. x + 15, pixel(x, c) channel c of pixel x.
    template <typename Load, typename Pixel>
    void scoreRow(int width, uchar* out, const RowScorer* second, uchar* secondOut, Load load,
                  Pixel pixel) const {
        int x = 0;
#if CV_SIMD128
        // The constants once a row, not once a step.
        const Constants k = constants();
        const Constants k2 = second ? second->constants() : k;
        constexpr int kLanes = 16;
        for (; x + kLanes <= width; x += kLanes) {
            cv::v_uint8x16 h, l, s;
            load(x, h, l, s);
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
            const int h = pixel(x, 0), l = pixel(x, 1), s = pixel(x, 2);
            out[x] = static_cast<uchar>(learnedScore(h, l, s, m_colour, m_lens));
            if (second) {
                secondOut[x] =
                    static_cast<uchar>(learnedScore(h, l, s, second->m_colour, second->m_lens));
            }
        }
    }

#if CV_SIMD128
    static cv::v_int16x8 all(int value) { return cv::v_setall_s16(static_cast<short>(value)); }

    struct Constants {
        cv::v_int16x8 base, wrap, maxHue, low, high, minS, minL, maxL, centre, lightLow, lightHigh,
            weight, full, zero;
    };
    Constants constants() const {
        const Terms t = terms();
        return {all(t.base),      all(t.wrap),   all(181),    all(t.low),    all(t.high),
                all(t.minS),      all(t.minL),   all(t.maxL), all(t.centre), all(t.lightLow),
                all(t.lightHigh), all(t.weight), all(255),    all(0)};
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

}  // namespace detail
}  // namespace colours
