// The camera texture holds exactly the image handed in, whatever its width and
// row step, and GL's unpack state is left as the caller had it.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "app/draw/texture_upload.h"
#include "tests/app/noise_image.h"
#include "tests/support/artifacts.h"
#include "tests/support/gl_window.h"

namespace {

GLint levelParameter(GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// The texture's level 0 read back tightly packed: RGB for the colour
// texture, one byte per texel for the grey ones.
cv::Mat readTexture(int channels) {
    const int width = levelParameter(GL_TEXTURE_WIDTH);
    const int height = levelParameter(GL_TEXTURE_HEIGHT);
    cv::Mat texels(height, width, CV_MAKETYPE(CV_8U, channels));
    GLint savedPackAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &savedPackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, channels == 3 ? GL_RGB : GL_LUMINANCE, GL_UNSIGNED_BYTE,
                  texels.data);
    glPixelStorei(GL_PACK_ALIGNMENT, savedPackAlignment);
    return texels;
}

class TextureUpload : public testing::Test {
  protected:
    void SetUp() override {
        drainGlErrors();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
    }
    void TearDown() override {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &m_texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    }

    // Uploads image under filter and checks format, size and every texel.
    void expectUploaded(const cv::Mat& image, int filter) {
        ASSERT_TRUE(uploadCameraImage(image, filter));
        EXPECT_EQ(drainGlErrors(), 0);
        EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT),
                  filter == 0 ? GL_RGBA8 : GL_LUMINANCE8);
        EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), image.cols);
        EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), image.rows);
        const cv::Mat texels = readTexture(image.channels());
        cv::Mat expected;
        if (image.channels() == 3) {
            cv::cvtColor(image, expected, cv::COLOR_BGR2RGB);
        } else {
            expected = image.clone();
        }
        ASSERT_EQ(texels.size(), expected.size());
        EXPECT_EQ(cv::norm(texels, expected, cv::NORM_INF), 0.0);
        dumpImageIfFailed(image, "_source");
    }

    GLuint m_texture = 0;
};

struct UploadCase {
    int filter;
    int width;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << "filter " << c.filter << ", width " << c.width;
}

class TextureUploadSizes : public TextureUpload, public testing::WithParamInterface<UploadCase> {};

TEST_P(TextureUploadSizes, TexelsEqualTheSource) {
    const UploadCase c = GetParam();
    const int channels = c.filter == 0 ? 3 : 1;
    expectUploaded(noiseImage(c.width, 37, channels, 1000u + c.width), c.filter);
}

std::vector<UploadCase> allCases() {
    std::vector<UploadCase> cases;
    for (int filter : {0, 1, 2}) {
        for (int width : {320, 321, 322, 1}) cases.push_back({filter, width});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FiltersAndWidths, TextureUploadSizes, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<UploadCase>& info) {
                             return "filter" + std::to_string(info.param.filter) + "_width" +
                                    std::to_string(info.param.width);
                         });

TEST_F(TextureUpload, RegionOfInterestWithAWiderStep) {
    for (int filter : {0, 1, 2}) {
        SCOPED_TRACE(filter);
        const cv::Mat parent = noiseImage(400, 60, filter == 0 ? 3 : 1, 7u);
        const cv::Mat roi = parent(cv::Rect(13, 5, 321, 41));
        ASSERT_GT(roi.step[0], roi.cols * roi.elemSize());
        expectUploaded(roi, filter);
    }
}

// Uploads in a row, as the poll makes them: the same size and format again
// (the storage is kept), another format of the same size, another size, and
// odd steps in between; each time the texture is exactly the latest image.
TEST_F(TextureUpload, EachOfASeriesOfUploadsLeavesTheLatestImage) {
    struct Step {
        int filter, width, height;
    };
    const Step series[] = {{0, 320, 240}, {0, 320, 240}, {1, 320, 240},
                           {1, 320, 240}, {0, 320, 240}, {0, 321, 240},
                           {0, 321, 240}, {2, 160, 120}, {0, 160, 120}};
    unsigned seed = 500u;
    for (const Step& step : series) {
        SCOPED_TRACE("filter " + std::to_string(step.filter) + ", " + std::to_string(step.width) +
                     " x " + std::to_string(step.height));
        expectUploaded(noiseImage(step.width, step.height, step.filter == 0 ? 3 : 1, ++seed),
                       step.filter);
    }
}

TEST_F(TextureUpload, StepThatIsNotWholePixels) {
    // Rows 1000 bytes apart hold 333 BGR pixels and one spare byte each.
    const cv::Mat dense = noiseImage(333, 20, 3, 11u);
    std::vector<uchar> buffer(1000 * 20, 0xAB);
    cv::Mat odd(20, 333, CV_8UC3, buffer.data(), 1000);
    dense.copyTo(odd);
    ASSERT_EQ(odd.step[0], 1000u);
    expectUploaded(odd, 0);
}

TEST_F(TextureUpload, UnusualUnpackStateIsOverriddenAndPutBack) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 17);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
    expectUploaded(noiseImage(321, 30, 3, 5u), 0);
    const std::pair<GLenum, GLint> expected[] = {{GL_UNPACK_ALIGNMENT, 8},
                                                 {GL_UNPACK_ROW_LENGTH, 17},
                                                 {GL_UNPACK_SKIP_ROWS, 2},
                                                 {GL_UNPACK_SKIP_PIXELS, 3}};
    for (const auto& [name, value] : expected) {
        GLint now = -1;
        glGetIntegerv(name, &now);
        EXPECT_EQ(now, value) << "pixel-store parameter 0x" << std::hex << name;
    }
}

TEST_F(TextureUpload, DefaultUnpackStateIsPutBack) {
    expectUploaded(noiseImage(322, 9, 1, 3u), 1);
    GLint alignment = -1, rowLength = -1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(alignment, 4);
    EXPECT_EQ(rowLength, 0);
}

TEST_F(TextureUpload, MismatchedOrEmptyImageUploadsNothing) {
    const cv::Mat grey = noiseImage(16, 8, 1, 2u);
    const cv::Mat colour = noiseImage(16, 8, 3, 2u);
    EXPECT_FALSE(uploadCameraImage(grey, 0));    // 1 channel read as 3 would overrun
    EXPECT_FALSE(uploadCameraImage(colour, 1));  // 3 channels as grey levels: wrong width
    EXPECT_FALSE(uploadCameraImage(cv::Mat(), 0));
    EXPECT_FALSE(uploadCameraImage(colour, 3));
    EXPECT_FALSE(uploadCameraImage(cv::Mat(8, 16, CV_16UC1, cv::Scalar(1)), 1));
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(drainGlErrors(), 0);
}

}  // namespace
