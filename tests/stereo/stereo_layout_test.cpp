// The stereo outputs' places: the halves tile the window exactly with the left
// eye's place left or on top, rows start with the left place at the top, the
// swap exchanges the eyes, and the names read back.
#include "stereo/stereo_layout.h"

#include <gtest/gtest.h>

#include <set>

using namespace stereo;

namespace {

struct SplitCase {
    StereoOutput output;
    int width;
    int height;
    EyeViewport left;   // the left place, in GL's rows from the bottom
    EyeViewport right;  // the right place
};

// Worked by hand: halves of even and odd sizes, the odd pixel to the right or bottom place.
const SplitCase kSplits[] = {
    {StereoOutput::SideBySide, 1280, 720, {0, 0, 640, 720}, {640, 0, 640, 720}},
    {StereoOutput::SideBySide, 1023, 575, {0, 0, 511, 575}, {511, 0, 512, 575}},
    {StereoOutput::TopBottom, 1280, 720, {0, 360, 1280, 360}, {0, 0, 1280, 360}},
    {StereoOutput::TopBottom, 1023, 575, {0, 288, 1023, 287}, {0, 0, 1023, 288}},
    {StereoOutput::Rows, 1023, 575, {0, 0, 1023, 575}, {0, 0, 1023, 575}},
    {StereoOutput::Anaglyph, 640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}},
    {StereoOutput::Quad, 640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}},
    {StereoOutput::Left, 640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}},
};

TEST(StereoLayout, EachPlaceIsItsWorkedOutPartOfTheWindow) {
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(stereoOutputName(c.output) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        EXPECT_EQ(eyeViewport(c.output, StereoEye::Left, c.width, c.height), c.left);
        EXPECT_EQ(eyeViewport(c.output, StereoEye::Right, c.width, c.height), c.right);
    }
}

TEST(StereoLayout, SplitHalvesCoverEveryPixelOnce) {
    for (StereoOutput output : {StereoOutput::SideBySide, StereoOutput::TopBottom}) {
        for (int size : {1, 2, 7, 576, 1081}) {
            std::multiset<long> covered;
            for (StereoEye place : {StereoEye::Left, StereoEye::Right}) {
                const EyeViewport v = eyeViewport(output, place, size + 3, size);
                for (int y = v.y; y < v.y + v.height; ++y) {
                    for (int x = v.x; x < v.x + v.width; ++x) covered.insert(long(y) * 100000 + x);
                }
            }
            EXPECT_EQ(covered.size(), std::size_t(size) * std::size_t(size + 3));
            EXPECT_EQ(std::set<long>(covered.begin(), covered.end()).size(), covered.size());
        }
    }
}

TEST(StereoLayout, TheTopWindowRowIsTheLeftPlacesForEveryHeight) {
    for (int height : {1, 2, 3, 575, 576, 1080}) {
        const int topGlRow = height - 1;  // GL's row 0 is the bottom
        EXPECT_EQ(topGlRow % 2, leftPlaceRowParity(height)) << height;
        // The next row down belongs to the other place.
        if (height > 1) {
            EXPECT_NE((topGlRow - 1) % 2, leftPlaceRowParity(height)) << height;
        }
    }
}

TEST(StereoLayout, SwappingShowsTheOtherEyeInEachPlace) {
    EXPECT_EQ(eyeShownAt(StereoEye::Left, false), StereoEye::Left);
    EXPECT_EQ(eyeShownAt(StereoEye::Right, false), StereoEye::Right);
    EXPECT_EQ(eyeShownAt(StereoEye::Left, true), StereoEye::Right);
    EXPECT_EQ(eyeShownAt(StereoEye::Right, true), StereoEye::Left);
}

TEST(StereoLayout, OneEyeAloneDrawsOnePlace) {
    EXPECT_EQ(placesDrawn(StereoOutput::Left), std::vector<StereoEye>{StereoEye::Left});
    EXPECT_EQ(placesDrawn(StereoOutput::Right), std::vector<StereoEye>{StereoEye::Right});
    const std::vector<StereoEye> both{StereoEye::Left, StereoEye::Right};
    for (StereoOutput output : {StereoOutput::Anaglyph, StereoOutput::SideBySide,
                                StereoOutput::TopBottom, StereoOutput::Rows, StereoOutput::Quad}) {
        EXPECT_EQ(placesDrawn(output), both) << stereoOutputName(output);
    }
}

TEST(StereoLayout, OnlyTheHalvesLeaveTheWindowsClearToTheFrame) {
    // The halves clear only depth, each in its own half; the others write every
    // pixel through the combining quad or clear each back buffer.
    EXPECT_FALSE(fillsTheWindow(StereoOutput::SideBySide));
    EXPECT_FALSE(fillsTheWindow(StereoOutput::TopBottom));
    for (StereoOutput output : {StereoOutput::Anaglyph, StereoOutput::Left, StereoOutput::Right,
                                StereoOutput::Rows, StereoOutput::Quad}) {
        EXPECT_TRUE(fillsTheWindow(output)) << stereoOutputName(output);
    }
}

TEST(StereoLayout, NamesReadBackAndUnknownOnesAreRefused) {
    const char* const values[] = {"anaglyph",   "left", "right", "side-by-side",
                                  "top-bottom", "rows", "quad"};
    ASSERT_EQ(stereoOutputNames().size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        StereoOutput output = StereoOutput::Anaglyph;
        ASSERT_TRUE(stereoOutputFromName(values[i], output)) << values[i];
        EXPECT_EQ(static_cast<std::size_t>(output), i);
        EXPECT_EQ(stereoOutputName(output), values[i]);
    }
    StereoOutput output = StereoOutput::Rows;
    EXPECT_FALSE(stereoOutputFromName("Side-By-Side", output));
    EXPECT_FALSE(stereoOutputFromName("", output));
    EXPECT_EQ(output, StereoOutput::Rows);
}

}  // namespace
