// The colour masks standing in for the mixed methods: each method's glasses'
// lenses, complementary channels (every channel to exactly one eye), and the
// swap hands each eye the other's.
#include "stereo/mask_channels.h"

#include <gtest/gtest.h>

namespace {

using namespace stereo;

struct FallbackCase {
    AnaglyphMethod method;
    bool left[3];  // worked out from the lens colours: red; amber = red + green; green
};
const FallbackCase kCases[] = {
    {AnaglyphMethod::RedCyanDubois, {true, false, false}},
    {AnaglyphMethod::RedCyanHalf, {true, false, false}},
    {AnaglyphMethod::RedCyanOptimized, {true, false, false}},
    {AnaglyphMethod::AmberBlueDubois, {true, true, false}},
    {AnaglyphMethod::GreenMagentaDubois, {false, true, false}},
};

TEST(MaskChannels, EachMethodFallsBackToItsLensesWithEveryChannelToOneEye) {
    for (const FallbackCase& c : kCases) {
        const MaskChannels m = fallbackChannels(c.method);
        for (int rgb = 0; rgb < 3; ++rgb) {
            EXPECT_EQ(m.left[rgb], c.left[rgb]) << methodValue(c.method) << " channel " << rgb;
            EXPECT_NE(m.left[rgb], m.right[rgb]) << methodValue(c.method) << " channel " << rgb;
        }
    }
}

TEST(MaskChannels, TheFiltersMasksAndTheSwap) {
    // Red/green leaves blue to nobody; red/cyan gives it to the right eye.
    EXPECT_FALSE(kRedGreenChannels.left[2] || kRedGreenChannels.right[2]);
    EXPECT_TRUE(kRedCyanChannels.right[2]);
    const MaskChannels s = swapped(kAmberBlueChannels);
    for (int rgb = 0; rgb < 3; ++rgb) {
        EXPECT_EQ(s.left[rgb], kAmberBlueChannels.right[rgb]);
        EXPECT_EQ(s.right[rgb], kAmberBlueChannels.left[rgb]);
    }
}

}  // namespace
