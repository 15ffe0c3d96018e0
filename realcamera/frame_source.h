#pragma once

#include <memory>
#include <opencv2/core.hpp>

// Where the tracker's frames come from: a webcam, a replayed recording, or a
// test. The tracker never opens a device itself; it only reads from this.
class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // Fills frame with the newest frame available; false when none came.
    // The frame may be borrowed from the source and is valid until the next read.
    virtual bool read(cv::Mat& frame) = 0;
};
