// Each method's mix on single pixels, against sums worked out by hand from
// the published weights; the clamp to [0, 1] and the optimized red's gamma.
#include "stereo/anaglyph_matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using stereo::AnaglyphMethod;
using stereo::ColourMask;
using stereo::Rgb;

constexpr float kTolerance = 1e-5f;

struct PixelCase {
    const char* what;
    stereo::StereoMix mix;
    Rgb left, right;
    Rgb expected;
};

void expectRgb(Rgb got, Rgb expected, const char* what) {
    EXPECT_NEAR(got.r, expected.r, kTolerance) << what << " red";
    EXPECT_NEAR(got.g, expected.g, kTolerance) << what << " green";
    EXPECT_NEAR(got.b, expected.b, kTolerance) << what << " blue";
}

TEST(AnaglyphMix, EachMethodGivesTheHandWorkedPixel) {
    using stereo::maskMix;
    using stereo::mixFor;
    const PixelCase cases[] = {
        // Grey left alone: red is half of 0.4561 + 0.500484 + 0.176381; the
        // small negative green and blue rows clamp to 0.
        {"dubois left grey",
         mixFor(AnaglyphMethod::RedCyanDubois),
         {0.5f, 0.5f, 0.5f},
         {0.0f, 0.0f, 0.0f},
         {0.5f * 1.132965f, 0.0f, 0.0f}},
        // Right (0.2, 0.4, 0.6) alone: red -0.0087 - 0.0352 - 0.0009 clamps.
        {"dubois right colour",
         mixFor(AnaglyphMethod::RedCyanDubois),
         {0.0f, 0.0f, 0.0f},
         {0.2f, 0.4f, 0.6f},
         {0.0f, 0.0756952f + 0.293456f - 0.01107018f, -0.01443054f - 0.0451844f + 0.73584f}},
        // A saturated left red keeps 0.299 of it as grey.
        {"half colour",
         mixFor(AnaglyphMethod::RedCyanHalf),
         {1.0f, 0.0f, 0.0f},
         {0.3f, 0.6f, 0.9f},
         {0.299f, 0.6f, 0.9f}},
        // The left red is dropped; 0.7 * 0.125 + 0.3 * 0.125 = 0.125 = 2^-3,
        // and (2^-3)^(1/1.5) = 2^-2.
        {"optimized",
         mixFor(AnaglyphMethod::RedCyanOptimized),
         {0.9f, 0.125f, 0.125f},
         {0.0f, 0.5f, 0.25f},
         {0.25f, 0.5f, 0.25f}},
        // White left: red 1.062 - 0.205 + 0.299 = 1.156 clamps to 1, green
        // 0.95, blue -0.189 clamps to 0.
        {"amber/blue left white",
         mixFor(AnaglyphMethod::AmberBlueDubois),
         {1.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {1.0f, 0.95f, 0.0f}},
        // White right: red 1.258 -> 1, green -0.096 -> 0, blue 1.021 -> 1.
        {"green/magenta right white",
         mixFor(AnaglyphMethod::GreenMagentaDubois),
         {0.0f, 0.0f, 0.0f},
         {1.0f, 1.0f, 1.0f},
         {1.0f, 0.0f, 1.0f}},
        // Green left (0, 0.5, 0): green 0.334; red -0.079 and blue -0.0135 clamp.
        {"green/magenta left green",
         mixFor(AnaglyphMethod::GreenMagentaDubois),
         {0.0f, 0.5f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.334f, 0.0f}},
        {"red-green mask",
         maskMix(ColourMask::RedGreen),
         {0.3f, 0.6f, 0.9f},
         {0.1f, 0.2f, 0.8f},
         {0.3f, 0.2f, 0.0f}},
        {"red-cyan mask",
         maskMix(ColourMask::RedCyan),
         {0.3f, 0.6f, 0.9f},
         {0.1f, 0.2f, 0.8f},
         {0.3f, 0.2f, 0.8f}},
        {"full colour",
         maskMix(ColourMask::FullColour),
         {0.3f, 0.6f, 0.9f},
         {0.1f, 0.2f, 0.8f},
         {0.2f, 0.4f, 0.85f}},
    };
    for (const PixelCase& c : cases) {
        expectRgb(stereo::mixPixel(c.mix, c.left, c.right), c.expected, c.what);
    }
}

// The Dubois weights are negative in places and sum past 1 in others: without
// the clamp, random pairs land outside [0, 1].
TEST(AnaglyphMix, EveryOutputStaysWithinZeroAndOne) {
    std::mt19937 random(29);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (const stereo::AnaglyphMethodName& name : stereo::anaglyphMethodNames()) {
        const stereo::StereoMix& mix = stereo::mixFor(name.method);
        for (int i = 0; i < 2000; ++i) {
            const Rgb left{value(random), value(random), value(random)};
            const Rgb right{value(random), value(random), value(random)};
            const Rgb out = stereo::mixPixel(mix, left, right);
            for (float v : {out.r, out.g, out.b}) {
                ASSERT_GE(v, 0.0f) << name.value;
                ASSERT_LE(v, 1.0f) << name.value;
            }
        }
    }
}

TEST(AnaglyphMix, OnlyTheOptimizedRedIsBentByItsGamma) {
    const stereo::StereoMix& optimized = stereo::mixFor(AnaglyphMethod::RedCyanOptimized);
    for (float v : {0.0f, 0.008f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        const Rgb out = stereo::mixPixel(optimized, {0.0f, v, v}, {0.0f, v, v});
        EXPECT_NEAR(out.r, std::cbrt(v * v), kTolerance) << v;  // v^(1/1.5) = v^(2/3)
        EXPECT_NEAR(out.g, v, kTolerance) << v;                 // green and blue stay linear
        EXPECT_NEAR(out.b, v, kTolerance) << v;
    }
    // The half-colour red has the same kind of row and no gamma.
    const Rgb half = stereo::mixPixel(stereo::mixFor(AnaglyphMethod::RedCyanHalf),
                                      {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(half.r, 0.5f, kTolerance);
}

}  // namespace
