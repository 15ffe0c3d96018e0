#pragma once

#include <cstdint>
#include <opencv2/core.hpp>

#include "realcamera/simd/cpu_features.h"

// BGR to HLS, 8 bits a channel, with exactly the bytes cv::cvtColor gives.
// OpenCV goes through float: each channel times 1/255, float H L S, then H
// halved and L, S times 255, rounded to nearest even. Its vector code and its
// scalar code for the last pixels of a row order the float steps differently,
// and so round a few thousand colours differently; the library's build and
// the processor decide which vector code runs. This file reproduces both.
namespace hls {

// How this OpenCV converts: the vector code takes `lanes` pixels at a time
// and the scalar code the last (row width % lanes) pixels of each row; with
// fusedMultiplyAdd the hue's multiply-add is rounded once, not twice.
struct Flavour {
    int lanes = 8;
    bool fusedMultiplyAdd = true;
};

// The flavour that reproduces cv::cvtColor in this process, found once by
// converting probe colours that tell the candidates apart; null when none
// does, and the tracker then keeps to cv::cvtColor.
const Flavour* libraryFlavour();

// One pixel through each of the two codes of a flavour: out = H, L, S.
void vectorPixel(bool fusedMultiplyAdd, int b, int g, int r, uchar out[3]);
void scalarPixel(bool fusedMultiplyAdd, int b, int g, int r, uchar out[3]);

// One row of `width` BGR pixels into three planes, as cv::cvtColor converts a
// row of that width.
void convertRow(const uchar* bgr, uchar* h, uchar* l, uchar* s, int width, const Flavour& flavour,
                lens::Kernels kernels = lens::Kernels::Fastest);

namespace detail {
// The vector formula on `count` pixels, a multiple of kBlockPixels.
constexpr int kBlockPixels = 16;
void vectorBlocksBaseline(const uchar* bgr, uchar* h, uchar* l, uchar* s, int count,
                          bool fusedMultiplyAdd);
// The same with 32 pixels a step, and 16 for a last odd block; needs
// avx2FmaAvailable().
void vectorBlocksAvx2(const uchar* bgr, uchar* h, uchar* l, uchar* s, int count,
                      bool fusedMultiplyAdd);
// One block of 32 pixels, converting only the groups of 8 with a bit set
// in mask (bit i for pixel i; group k holds pixels 4k..4k+3 and
// 16+4k..16+4k+3); the other groups get H = L = S = 0.
void vectorBlockMaskedAvx2(const uchar* bgr, uchar* h, uchar* l, uchar* s, uint32_t mask,
                           bool fusedMultiplyAdd);
bool avx2FmaAvailable();
}  // namespace detail

}  // namespace hls
