#pragma once

#include <cstdint>
#include <opencv2/core.hpp>

// A cheap look at BGR pixels, before their conversion, for those that cannot
// pass either lens gate whatever their exact H, L and S.
namespace lens {
namespace detail {

// Bit i set where pixel i of the 32 BGR pixels at bgr may pass the cyan or
// the red gate; a clear bit means both of its scores are 0. Worked out from
// max, min and the channel differences in integers, with a margin of one
// byte of L and S and two degrees of hue over the float conversion's
// rounding. Needs avx2Available().
uint32_t mayScoreMaskAvx2(const uchar* bgr);

}  // namespace detail
}  // namespace lens
