// What the camera texture upload costs a poll. For the frame: the upload as
// it was before (the BGR bytes into an RGB texture) against the one the
// viewer makes now (converted to RGBA with cv::cvtColor, into an RGBA
// texture, the conversion counted), both with the texture's storage kept;
// and for every image, the texture specified anew at every upload
// (glTexImage2D) against its storage kept and only the pixels replaced
// (glTexSubImage2D, what uploadCameraImage does once the size and format are
// known).
//
//   texture_upload_bench [ROUNDS]        (default 31; run under xvfb-run)
//
// Batches alternate, side by side, so the machine's load falls on all; each
// batch ends in glFinish so that the driver's work is counted. Printed: the
// fastest batch of each, in µs per upload, and their ratios.
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <random>
#include <vector>

#include "app/draw/texture_upload.h"

namespace {

constexpr int kUploadsPerBatch = 30;  // a second of camera frames at 30 fps
constexpr unsigned kSeed = 20261223u;

cv::Mat noise(int width, int height, int channels) {
    cv::Mat image(height, width, CV_MAKETYPE(CV_8U, channels));
    cv::theRNG().state = kSeed;
    cv::randu(image, 0, 256);
    return image;
}

enum class Upload {
    Fresh,   // uploadCameraImage, the texture specified anew each time
    Kept,    // uploadCameraImage, the storage kept
    Before,  // the BGR bytes into an RGB texture, the storage kept
};

// The upload the viewer made before, for the BGR frame.
void uploadBgrAsBefore(const cv::Mat& bgr) {
    GLint width = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);  // the bench's widths give rows of whole 8 bytes
    if (width == bgr.cols && format == GL_RGB8) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bgr.cols, bgr.rows, GL_BGR, GL_UNSIGNED_BYTE,
                        bgr.data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, bgr.cols, bgr.rows, 0, GL_BGR, GL_UNSIGNED_BYTE,
                     bgr.data);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// µs per upload over one batch.
double batch(const cv::Mat& image, int filter, Upload upload) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kUploadsPerBatch; ++i) {
        if (upload == Upload::Fresh) {
            // A texture of another size in between: the next upload must specify it anew.
            const unsigned char texel[4] = {};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, 1, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         texel);
        }
        if (upload == Upload::Before) {
            uploadBgrAsBefore(image);
        } else {
            uploadCameraImage(image, filter);
        }
    }
    glFinish();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / kUploadsPerBatch;
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(64, 64);
    glutCreateWindow("texture upload bench");
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    std::printf("µs per upload, fastest of %d batches of %d; %s\n\n", rounds, kUploadsPerBatch,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf(
        "| image | before: BGR into RGB | now | now / before | now, specified anew | kept / "
        "anew |\n|---|---|---|---|---|---|\n");
    struct Case {
        const char* name;
        int width, height, filter;
    };
    for (const Case& c :
         {Case{"320 x 240 BGR", 320, 240, 0}, Case{"640 x 480 BGR", 640, 480, 0},
          Case{"640 x 480 score", 640, 480, 1}, Case{"1280 x 720 BGR", 1280, 720, 0}}) {
        const bool colour = c.filter == 0;
        const cv::Mat image = noise(c.width, c.height, colour ? 3 : 1);
        double fresh = 1e300, kept = 1e300, before = 1e300;
        for (int r = 0; r < rounds; ++r) {
            fresh = std::min(fresh, batch(image, c.filter, Upload::Fresh));
            kept = std::min(kept, batch(image, c.filter, Upload::Kept));
            if (colour) before = std::min(before, batch(image, c.filter, Upload::Before));
        }
        if (colour) {
            std::printf("| %s | %.0f | %.0f | %.2f | %.0f | %.2f |\n", c.name, before, kept,
                        kept / before, fresh, kept / fresh);
        } else {
            // The grey levels go up as they did before.
            std::printf("| %s | %.0f | %.0f | 1 | %.0f | %.2f |\n", c.name, kept, kept, fresh,
                        kept / fresh);
        }
    }
    glDeleteTextures(1, &texture);
    return 0;
}
