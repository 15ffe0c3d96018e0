// Feeds the tracker arbitrary frames of arbitrary (bounded) sizes, switching
// background removal on and off between them, and checks that every lens it
// reports lies inside the image.
//
// Input: a sequence of records, each
//   2 bytes width, 2 bytes height (little endian, folded into the bounds),
//   1 byte of flags (bit 0 toggles background removal before the frame,
//   bit 1 runs the lens search after it, bits 2-3 pick the image to read back),
//   2 bytes pattern length n, then n bytes of BGR pixels, repeated to fill
//   the frame (so a short pattern can paint stripes over a large frame).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <ostream>
#include <streambuf>

#include "realcamera/real_camera.h"

namespace {

// Small enough that a run of thousands of inputs takes seconds.
constexpr int kMaxWidth = 400;
constexpr int kMaxHeight = 300;
constexpr int kMaxFrames = 6;
constexpr size_t kHeaderBytes = 7;
// A lens box is (column, width) over the image width in float; the two
// roundings may put its right edge a few ulps past 1.
constexpr float kEdgeSlack = 1e-5f;
// Outputs start here so an untouched one (a lens not found) is recognised.
constexpr float kUntouched = -1000.0f;

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

void fail(const char* what, float x, float y, float w, float h) {
    std::fprintf(stderr, "lens box out of the image (%s): x=%g y=%g w=%g h=%g\n", what, x, y, w, h);
    std::abort();
}

void checkLens(const char* what, float x, float y, float w, float h) {
    const bool touched = x != kUntouched || y != kUntouched || w != kUntouched || h != kUntouched;
    if (!touched) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        fail(what, x, y, w, h);
    if (x < 0 || y < 0 || w <= 0 || h <= 0) fail(what, x, y, w, h);
    if (x + w > 1 + kEdgeSlack || y + h > 1 + kEdgeSlack) fail(what, x, y, w, h);
}

void checkImage(const cv::Mat* image, int which) {
    if (image == nullptr) return;
    const int expected = which == 0 ? CV_8UC3 : CV_8UC1;
    if (image->empty() || image->type() != expected) {
        std::fprintf(stderr, "image(%d) has type %d, size %dx%d\n", which, image->type(),
                     image->cols, image->rows);
        std::abort();
    }
    // Touch every byte so an image smaller than it claims is caught.
    volatile unsigned sum = 0;
    for (int row = 0; row < image->rows; ++row) {
        const uint8_t* pixels = image->ptr<uint8_t>(row);
        for (size_t i = 0; i < image->cols * image->elemSize(); ++i) sum += pixels[i];
    }
    (void)sum;
}

cv::Mat frameFrom(const uint8_t* pattern, size_t length, int width, int height) {
    cv::Mat frame(height, width, CV_8UC3, cv::Scalar::all(0));
    if (length > 0) {
        uint8_t* pixels = frame.ptr<uint8_t>();
        const size_t bytes = frame.total() * frame.elemSize();
        for (size_t i = 0; i < bytes; ++i) pixels[i] = pattern[i % length];
    }
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NullBuffer nullBuffer;
    static std::ostream quiet(&nullBuffer);

    RealCamera tracker;
    tracker.m_out = &quiet;
    tracker.m_err = &quiet;

    size_t offset = 0;
    for (int frames = 0; frames < kMaxFrames && size - offset >= kHeaderBytes; ++frames) {
        const int width = 1 + (data[offset] | data[offset + 1] << 8) % kMaxWidth;
        const int height = 1 + (data[offset + 2] | data[offset + 3] << 8) % kMaxHeight;
        const uint8_t flags = data[offset + 4];
        const size_t wanted = data[offset + 5] | data[offset + 6] << 8;
        offset += kHeaderBytes;
        const size_t length = std::min(wanted, size - offset);
        const cv::Mat frame = frameFrom(data + offset, length, width, height);
        offset += length;

        if (flags & 1) tracker.killBackground();
        tracker.processFrame(frame);

        if (flags & 2) {
            float box[12];
            for (float& value : box) value = kUntouched;
            tracker.trackGlasses(box[0], box[1], box[2], box[3], box[4], box[5], box[6], box[7],
                                 box[8], box[9], box[10], box[11]);
            checkLens("cyan", box[4], box[5], box[6], box[7]);
            checkLens("red", box[8], box[9], box[10], box[11]);
        }
        const int which = (flags >> 2) & 3;
        checkImage(tracker.image(which), which);
    }
    return 0;
}
