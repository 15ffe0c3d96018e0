// Putting a tracker image into the camera texture: the format for each camera filter, unpack
// settings for any row step, and only the pixels replaced while the size stays.
#include "app/draw/texture_upload.h"

#include <opencv2/imgproc.hpp>

namespace {

constexpr GLint kMaxUnpackAlignment = 8;  // the largest alignment GL accepts

// Every unpack setting that changes how glTexImage2D reads client memory; the
// upload sets them all, so a caller's unusual settings cannot skew it.
struct UnpackState {
    GLint swapBytes, lsbFirst, rowLength, skipRows, skipPixels, alignment;
};

UnpackState readUnpackState() {
    UnpackState s{};
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &s.swapBytes);
    glGetIntegerv(GL_UNPACK_LSB_FIRST, &s.lsbFirst);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &s.rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &s.skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &s.skipPixels);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.alignment);
    return s;
}

void applyUnpackState(const UnpackState& s) {
    glPixelStorei(GL_UNPACK_SWAP_BYTES, s.swapBytes);
    glPixelStorei(GL_UNPACK_LSB_FIRST, s.lsbFirst);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s.rowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, s.skipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, s.skipPixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, s.alignment);
}

// Asked of GL rather than remembered: whoever specified the texture last, the
// answer is right.
bool boundLevelZeroIs(int width, int height, GLint internalFormat) {
    GLint w = 0, h = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return w == width && h == height && format == internalFormat;
}

}  // namespace

std::optional<TextureFormat> textureFormatForFilter(int cameraFilter) {
    switch (cameraFilter) {
        case 0:
            return TextureFormat{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 3, cv::COLOR_BGR2RGBA, 4};
        case 1:
        case 2:
            return TextureFormat{
                GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, kNoConversion, 1};
        default:
            return std::nullopt;
    }
}

UnpackLayout unpackLayoutFor(std::size_t rowStepBytes, int bytesPerPixel) {
    const std::size_t pixelBytes = static_cast<std::size_t>(bytesPerPixel);
    if (bytesPerPixel <= 0 || rowStepBytes % pixelBytes != 0) return {true, 1, 0};
    GLint alignment = kMaxUnpackAlignment;
    while (rowStepBytes % static_cast<std::size_t>(alignment) != 0) alignment /= 2;
    return {false, alignment, static_cast<GLint>(rowStepBytes / pixelBytes)};
}

bool uploadCameraImage(const cv::Mat& image, int cameraFilter) {
    const std::optional<TextureFormat> format = textureFormatForFilter(cameraFilter);
    if (!format || image.empty() || image.dims != 2 ||
        image.type() != CV_MAKETYPE(CV_8U, format->channels)) {
        return false;
    }
    cv::Mat pixels = image;
    if (format->conversion != kNoConversion) {
        // Kept from upload to upload (GL is driven from one thread), so that
        // a poll does not allocate the converted frame anew.
        static thread_local cv::Mat converted;
        cv::cvtColor(image, converted, format->conversion);
        pixels = converted;
    }
    UnpackLayout layout = unpackLayoutFor(pixels.step[0], format->uploadedChannels);
    if (layout.needsCopy) {
        pixels = pixels.clone();  // continuous: the step is width x channels
        layout = unpackLayoutFor(pixels.step[0], format->uploadedChannels);
    }

    const UnpackState saved = readUnpackState();
    applyUnpackState({GL_FALSE, GL_FALSE, layout.rowLength, 0, 0, layout.alignment});
    if (boundLevelZeroIs(pixels.cols, pixels.rows, format->internalFormat)) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.cols, pixels.rows, format->pixelFormat,
                        format->pixelType, pixels.data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, format->internalFormat, pixels.cols, pixels.rows, 0,
                     format->pixelFormat, format->pixelType, pixels.data);
    }
    applyUnpackState(saved);
    return true;
}
