#pragma once

#include <opencv2/core.hpp>

#include "realcamera/pass/background/background_filter.h"

// The frame pass's inner loop where a background snapshot is set, in one
// kernel: each pixel goes from BGR to H, L and S, is tested against the
// snapshot and scored while it is still in registers.
namespace lens {
namespace detail {

// Whole blocks of 32 of the first `count` pixels of row y: converts source
// as OpenCV's vector code does (count must not reach into the row's scalar
// end), writes the pixels to dest blanked where they match the snapshot
// (dest may be source), and both lens scores. Returns how many pixels it
// did; anyCyan and anyRed tell whether it wrote a score above 0. Needs
// hls::detail::avx2FmaAvailable().
int snapshotRowAvx2(const uchar* source, uchar* dest, const background::Bounds& bounds, int y,
                    uchar* cyan, uchar* red, int count, bool fusedMultiplyAdd, bool& anyCyan,
                    bool& anyRed);

}  // namespace detail
}  // namespace lens
