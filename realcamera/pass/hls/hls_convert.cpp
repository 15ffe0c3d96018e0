// BGR to HLS byte for byte as cv::cvtColor: the vector and scalar pixel steps,
// and the probe that finds which of them the OpenCV library in use runs.
#include "realcamera/pass/hls/hls_convert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace hls {
namespace {

constexpr float kToUnit = 1.f / 255.f;

// a * b + c rounded once. The product of two floats is exact in double and
// the double sum rounds to the same float as the exact one for every colour
// (the all-colours test checks that), which software fmaf would give too,
// only far slower where the processor has no FMA.
inline float fusedMulAdd(float a, float b, float c) {
    return static_cast<float>(static_cast<double>(a) * b + c);
}

inline uchar toByte(float value) { return cv::saturate_cast<uchar>(value); }

}  // namespace

// Step by step as OpenCV's vector code: a branch-free select of the hue
// formula, the saturation divisor 2 - (max + min).
void vectorPixel(bool fusedMultiplyAdd, int blue, int green, int red, uchar out[3]) {
    const float b = blue * kToUnit, g = green * kToUnit, r = red * kToUnit;
    const float most = std::max(std::max(r, g), b), least = std::min(std::min(r, g), b);
    const float diff = most - least, sum = most + least;
    const float light = sum * 0.5f;
    float hue = 0.f, sat = 0.f;
    if (diff > FLT_EPSILON) {
        sat = diff / (light < 0.5f ? sum : 2.f - sum);
        const bool redMost = most == r, greenMost = most == g;
        const float offset = redMost ? g - b : greenMost ? b - r : r - g;
        const float base = redMost ? (g < b ? 360.f : 0.f) : greenMost ? 120.f : 240.f;
        const float scale = 60.f / diff;
        hue = (fusedMultiplyAdd ? fusedMulAdd(offset, scale, base) : offset * scale + base) * 0.5f;
    }
    out[0] = toByte(hue);
    out[1] = toByte(light * 255.f);
    out[2] = toByte(sat * 255.f);
}

// Step by step as OpenCV's scalar code: branches, the divisor (2 - max) - min,
// and 360 added after the red hue is formed. Built with FMA, the compiler
// contracts the green and blue hue formulas, not the red one.
void scalarPixel(bool fusedMultiplyAdd, int blue, int green, int red, uchar out[3]) {
    const float b = blue * kToUnit, g = green * kToUnit, r = red * kToUnit;
    float most = r, least = r;
    if (most < g) most = g;
    if (most < b) most = b;
    if (least > g) least = g;
    if (least > b) least = b;
    const float diff = most - least;
    const float light = (most + least) * 0.5f;
    float hue = 0.f, sat = 0.f;
    if (diff > FLT_EPSILON) {
        sat = light < 0.5f ? diff / (most + least) : diff / (2 - most - least);
        const float scale = 60.f / diff;
        auto mulAdd = [&](float a, float c) {
            return fusedMultiplyAdd ? fusedMulAdd(a, scale, c) : a * scale + c;
        };
        if (most == r) {
            hue = (g - b) * scale;
        } else if (most == g) {
            hue = mulAdd(b - r, 120.f);
        } else {
            hue = mulAdd(r - g, 240.f);
        }
        if (hue < 0.f) hue += 360.f;
    }
    out[0] = toByte(hue * 0.5f);
    out[1] = toByte(light * 255.f);
    out[2] = toByte(sat * 255.f);
}

void convertRow(const uchar* bgr, uchar* h, uchar* l, uchar* s, int width, const Flavour& flavour,
                lens::Kernels kernels) {
    using namespace detail;
    const bool fma = flavour.fusedMultiplyAdd;
    const int vectorEnd = width - width % flavour.lanes;
    static const bool avx2 = avx2FmaAvailable();
    const auto blocks =
        avx2 && kernels == lens::Kernels::Fastest ? vectorBlocksAvx2 : vectorBlocksBaseline;
    int x = 0;
    if (vectorEnd >= kBlockPixels) {
        const int whole = vectorEnd - vectorEnd % kBlockPixels;
        blocks(bgr, h, l, s, whole, fma);
        // The last pixels of the vector part once more in a block that ends
        // with them; the overlap is written twice with the same bytes.
        const int last = vectorEnd - kBlockPixels;
        if (whole < vectorEnd)
            blocks(bgr + 3 * last, h + last, l + last, s + last, kBlockPixels, fma);
        x = vectorEnd;
    }
    for (; x < width; ++x) {
        uchar out[3];
        if (x < vectorEnd) {
            vectorPixel(fma, bgr[3 * x], bgr[3 * x + 1], bgr[3 * x + 2], out);
        } else {
            scalarPixel(fma, bgr[3 * x], bgr[3 * x + 1], bgr[3 * x + 2], out);
        }
        h[x] = out[0];
        l[x] = out[1];
        s[x] = out[2];
    }
}

namespace {

// Colours on which the candidates differ: the first three round the hue
// differently with and without a fused multiply-add, the next two the
// saturation differently in vector and scalar code, the last three the hue
// differently in the two codes with a fused multiply-add.
const cv::Vec3b kProbeColours[] = {{24, 23, 12},    {12, 24, 19},    {4, 24, 21},
                                   {190, 116, 116}, {190, 116, 118}, {244, 211, 255},
                                   {241, 231, 255}, {242, 235, 255}};
// Row widths that put each probe colour in both codes for every lane count.
const int kProbeWidths[] = {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 20, 24, 31, 32, 33, 40};

bool reproduces(const Flavour& flavour) {
    constexpr int kColours = sizeof(kProbeColours) / sizeof(kProbeColours[0]);
    for (const int width : kProbeWidths) {
        cv::Mat probe(kColours, width, CV_8UC3), converted, ours(kColours, width, CV_8UC3);
        for (int i = 0; i < kColours; ++i) probe.row(i) = cv::Scalar(kProbeColours[i]);
        cv::cvtColor(probe, converted, cv::COLOR_BGR2HLS);
        std::vector<uchar> planes(3 * width);
        for (int y = 0; y < kColours; ++y) {
            convertRow(probe.ptr<uchar>(y), planes.data(), planes.data() + width,
                       planes.data() + 2 * width, width, flavour, lens::Kernels::Baseline);
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    if (converted.at<cv::Vec3b>(y, x)[c] != planes[c * width + x]) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

const Flavour* libraryFlavour() {
    static const Flavour* found = []() -> const Flavour* {
        static const Flavour candidates[] = {{8, true}, {4, false}, {8, false},
                                             {4, true}, {16, true}, {16, false}};
        for (const Flavour& candidate : candidates) {
            if (reproduces(candidate)) return &candidate;
        }
        return nullptr;
    }();
    return found;
}

}  // namespace hls
