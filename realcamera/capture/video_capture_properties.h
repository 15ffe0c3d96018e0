#pragma once
// The camera-lock properties of a real webcam: OpenCV's for what it exposes,
// an ioctl on /dev/videoN for the exposure-priority control it does not.
#include <opencv2/videoio.hpp>

#include "realcamera/capture/camera_lock.h"

class VideoCaptureProperties : public camera_lock::CameraProperties {
  public:
    // capture: opened on V4L2 device `deviceIndex`; both must outlive this.
    VideoCaptureProperties(cv::VideoCapture& capture, int deviceIndex)
        : m_capture(capture), m_deviceIndex(deviceIndex) {}
    bool set(int id, double value) override;
    double get(int id) override;

  private:
    cv::VideoCapture& m_capture;
    int m_deviceIndex;
};
