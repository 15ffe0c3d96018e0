// The camera texture's formats without a GL context: what each camera filter uploads as, and the
// unpack alignment and row length for a row step.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "app/draw/texture_upload.h"

TEST(TextureFormat, FrameIsBgrConvertedToRgbaAndScoresAreGreyLevels) {
    const struct {
        int filter;
        GLint internalFormat;
        GLenum pixelFormat;
        int channels;
        int conversion;
        int uploadedChannels;
    } cases[] = {{0, GL_RGBA8, GL_RGBA, 3, cv::COLOR_BGR2RGBA, 4},
                 {1, GL_LUMINANCE8, GL_LUMINANCE, 1, kNoConversion, 1},
                 {2, GL_LUMINANCE8, GL_LUMINANCE, 1, kNoConversion, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto format = textureFormatForFilter(c.filter);
        ASSERT_TRUE(format.has_value());
        EXPECT_EQ(format->internalFormat, c.internalFormat);
        EXPECT_EQ(format->pixelFormat, c.pixelFormat);
        EXPECT_EQ(format->pixelType, static_cast<GLenum>(GL_UNSIGNED_BYTE));
        EXPECT_EQ(format->channels, c.channels);
        EXPECT_EQ(format->conversion, c.conversion);
        EXPECT_EQ(format->uploadedChannels, c.uploadedChannels);
    }
}

TEST(TextureFormat, OtherSelectorsHaveNone) {
    for (int filter : {-1, 3, 100}) EXPECT_FALSE(textureFormatForFilter(filter).has_value());
}

TEST(UnpackLayout, AlignmentIsTheLargestPowerOfTwoDividingTheStep) {
    struct Case {
        std::size_t step;
        int bytesPerPixel;
        GLint alignment;
        GLint rowLength;
    };
    const Case cases[] = {
        {960, 3, 8, 320},  // 320 BGR pixels
        {963, 3, 1, 321},  // 321: odd byte count, the case GL's default 4 gets wrong
        {966, 3, 2, 322},  // 322: even but not a multiple of 4
        {3, 3, 1, 1},      // one pixel wide
        {320, 1, 8, 320}, {321, 1, 1, 321},   {322, 1, 2, 322},  {324, 1, 4, 324},
        {1, 1, 1, 1},     {1024, 1, 8, 1024}, {1200, 3, 8, 400},  // an ROI of a 400-wide frame: the
                                                                  // parent's step counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " bpp " << c.bytesPerPixel);
        const UnpackLayout layout = unpackLayoutFor(c.step, c.bytesPerPixel);
        EXPECT_FALSE(layout.needsCopy);
        EXPECT_EQ(layout.alignment, c.alignment);
        EXPECT_EQ(layout.rowLength, c.rowLength);
    }
}

TEST(UnpackLayout, StepThatIsNotWholePixelsNeedsACopy) {
    EXPECT_TRUE(unpackLayoutFor(10, 3).needsCopy);
    EXPECT_TRUE(unpackLayoutFor(964, 3).needsCopy);
    EXPECT_FALSE(unpackLayoutFor(963, 3).needsCopy);
}
