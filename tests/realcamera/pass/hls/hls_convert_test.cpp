// The HLS kernels against cv::cvtColor itself, on every 24-bit colour.
#include "realcamera/pass/hls/hls_convert.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/support/every_colour.h"

namespace {

// Bytes that differ between cv::cvtColor and convertRow on each row of bgr,
// with the first few described.
std::string differences(const cv::Mat& bgr, const hls::Flavour& flavour, lens::Kernels kernels) {
    cv::Mat expected;
    cv::cvtColor(bgr, expected, cv::COLOR_BGR2HLS);
    // One buffer holds three planes of bgr.cols bytes each, laid end to end as H, L and S, and is
    // overwritten on each row. cvtColor interleaves its channels instead, so plane value c at x is
    // compared with want[3 * x + c].
    std::vector<uchar> planes(3 * bgr.cols);
    uchar* h = planes.data();
    uchar* l = h + bgr.cols;
    uchar* s = l + bgr.cols;
    long wrong = 0;
    std::string first;
    for (int y = 0; y < bgr.rows; ++y) {
        const uchar* in = bgr.ptr<uchar>(y);
        hls::convertRow(in, h, l, s, bgr.cols, flavour, kernels);
        const uchar* want = expected.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const uchar got[3] = {h[x], l[x], s[x]};
            for (int c = 0; c < 3; ++c) {
                if (got[c] == want[3 * x + c]) continue;
                // Every wrong byte is counted, but only the first five are described, which keeps
                // the message short even if millions differ.
                if (++wrong <= 5) {
                    first += " BGR(" + std::to_string(in[3 * x]) + "," +
                             std::to_string(in[3 * x + 1]) + "," + std::to_string(in[3 * x + 2]) +
                             ") at x " + std::to_string(x) + " channel " + std::to_string(c) +
                             ": " + std::to_string(got[c]) + " not " +
                             std::to_string(want[3 * x + c]) + ";";
                }
            }
        }
    }
    // An empty string means the row kernels matched everywhere, so callers compare with "" and a
    // failure prints the description itself.
    return wrong ? std::to_string(wrong) + " bytes differ:" + first : "";
}

std::vector<lens::Kernels> kernelSets() {
    std::vector<lens::Kernels> sets = {lens::Kernels::Baseline};
    if (hls::detail::avx2FmaAvailable()) sets.push_back(lens::Kernels::Fastest);
    return sets;
}

// Calling everything but Baseline "AVX2" holds because kernelSets adds Fastest only after
// avx2FmaAvailable has said yes.
const char* name(lens::Kernels kernels) {
    return kernels == lens::Kernels::Baseline ? "baseline" : "AVX2";
}

TEST(HlsConvert, TheLibrarysFlavourIsRecognised) {
#if defined(__x86_64__) || defined(__i386__)
    // The comparisons below skip when no flavour is found. On x86 a null flavour has to fail here,
    // or they could all be skipped unnoticed.
    ASSERT_NE(hls::libraryFlavour(), nullptr);
#else
    if (!hls::libraryFlavour()) GTEST_SKIP() << "cv::cvtColor is not reproduced here";
#endif
}

// In rows 4096 wide every pixel goes through OpenCV's vector code; in rows of
// one pixel every pixel goes through its scalar code.
TEST(HlsConvert, EveryColourMatchesCvtColorInVectorAndScalarPositions) {
    const hls::Flavour* flavour = hls::libraryFlavour();
    if (!flavour) GTEST_SKIP() << "cv::cvtColor is not reproduced here";
    for (const int width : {4096, 1}) {
        const cv::Mat colours = everyColour(width);
        for (const lens::Kernels kernels : kernelSets()) {
            EXPECT_EQ(differences(colours, *flavour, kernels), "")
                << name(kernels) << " kernels, rows " << width << " wide";
        }
    }
}

TEST(HlsConvert, EveryRowWidthMatchesCvtColor) {
    const hls::Flavour* flavour = hls::libraryFlavour();
    if (!flavour) GTEST_SKIP() << "cv::cvtColor is not reproduced here";
    std::mt19937 rng(11);
    std::vector<int> widths;
    for (int w = 1; w <= 100; ++w) widths.push_back(w);
    // Widths 1 to 100 leave every possible remainder for steps of 8, 16 or 32 pixels. The longer
    // ones sit at or beside 256, 320, 640 and 1280.
    for (const int w : {255, 256, 257, 321, 641, 1279, 1281}) widths.push_back(w);
    for (const int width : widths) {
        cv::Mat bgr(7, width, CV_8UC3);
        // The upper bound is exclusive, so 256 gives bytes 0 to 255. This must come before the two
        // fixed rows are written, or it would overwrite them.
        cv::randu(bgr, 0, 256);
        // The colours that tell vector and scalar code apart, in every column.
        bgr.row(0) = cv::Scalar(190, 116, 116);
        bgr.row(1) = cv::Scalar(24, 23, 12);
        for (const lens::Kernels kernels : kernelSets()) {
            ASSERT_EQ(differences(bgr, *flavour, kernels), "")
                << name(kernels) << " kernels, width " << width;
        }
    }
}

// Taken from cvtColor by hand: the colours on which OpenCV's two codes differ.
TEST(HlsConvert, VectorAndScalarFormulasDifferWhereOpenCvsDo) {
    uchar vector[3], scalar[3];
    // For this colour the saturation is 255 * (190 - 116) / (510 - 306) = 92.5, exactly between
    // two bytes, so 92 and 93 are the two ways to round it.
    hls::vectorPixel(true, 190, 116, 116, vector);
    hls::scalarPixel(true, 190, 116, 116, scalar);
    EXPECT_EQ(int(vector[2]), 92);
    EXPECT_EQ(int(scalar[2]), 93);
    // The hue is 240 - 60 * 11 / 12 = 185 degrees, stored halved as 92.5, again a tie. Both calls
    // use vectorPixel and differ only in the first argument; the second result merely lands in the
    // array called scalar.
    hls::vectorPixel(true, 24, 23, 12, vector);
    hls::vectorPixel(false, 24, 23, 12, scalar);
    EXPECT_NE(int(vector[0]), int(scalar[0]));
}

}  // namespace
