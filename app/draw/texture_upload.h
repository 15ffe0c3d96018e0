#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <opencv2/core.hpp>
#include <optional>

// Putting one of the tracker's images into the camera texture.

// How an image selected under "Camera Filter" is handed to glTexImage2D.
struct TextureFormat {
    GLint internalFormat;
    GLenum pixelFormat;
    GLenum pixelType;
    int channels;          // what the cv::Mat must hold for this format
    int conversion;        // the cv::cvtColor code applied first; kNoConversion for none
    int uploadedChannels;  // bytes per pixel of what reaches GL
};

constexpr int kNoConversion = -1;

// 0 the BGR frame as RGBA (llvmpipe copies RGBA into an RGBA texture as it is,
// where it converts BGR pixel by pixel: the conversion here costs a fifth of
// that), 1 and 2 the score images as grey levels; none for other values.
std::optional<TextureFormat> textureFormatForFilter(int cameraFilter);

// The unpack settings that make GL walk rows that lie rowStepBytes apart.
struct UnpackLayout {
    bool needsCopy;   // the step is not a whole number of pixels: copy to a continuous image
    GLint alignment;  // the largest of 8, 4, 2, 1 dividing the step
    GLint rowLength;  // the step in pixels
};

UnpackLayout unpackLayoutFor(std::size_t rowStepBytes, int bytesPerPixel);

// Specifies the bound GL_TEXTURE_2D anew (level 0) from image, in the format
// of cameraFilter, whatever the image's width and row step. GL's unpack state
// is left as it was found. Returns false, uploading nothing, for an empty
// image or one whose type does not match the filter's format. When the bound
// texture already has the image's size and format, only its pixels are
// replaced (glTexSubImage2D): GL keeps the storage instead of allocating it
// anew at every poll.
bool uploadCameraImage(const cv::Mat& image, int cameraFilter);
