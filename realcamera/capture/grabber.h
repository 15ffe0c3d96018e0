#pragma once

#include <opencv2/core.hpp>

// What a live source's capture thread drives: a webcam or a GStreamer
// pipeline through cv::VideoCapture, or a fake in the tests. Only the capture
// thread calls it.
class Grabber {
  public:
    virtual ~Grabber() = default;
    // Opens (again); false while the camera is not there.
    virtual bool open() = 0;
    // Waits for the camera's next frame and retrieves it into frame, reusing
    // its buffer where it can; false when the camera failed or its stream ended.
    virtual bool grab(cv::Mat& frame) = 0;
    // Lets the camera go, so that open() can start afresh.
    virtual void close() = 0;
};
