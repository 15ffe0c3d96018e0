#pragma once
// The size asked of a camera device: reading it from text, asking the device
// for it, and saying once when the camera gives another.
#include <iosfwd>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "realcamera/frames/frame_source.h"

namespace cv {
class VideoCapture;
}

// Asked when nothing else is: small enough for any webcam and a quick poll.
constexpr int kDefaultCameraWidth = 320;
constexpr int kDefaultCameraHeight = 240;
// Beyond this a side is a typing slip: no webcam comes near 8K.
constexpr int kLargestCameraSide = 8192;

// "WIDTHxHEIGHT" in pixels, each side from 1 to kLargestCameraSide, digits
// only; nothing for anything else.
std::optional<cv::Size> parseCameraSize(const std::string& text);

// The one line said when a camera gives `given` instead of `asked`; empty when
// they are the same.
std::string cameraSizeNote(cv::Size asked, cv::Size given);

// The back end device `index` is opened on: OpenCV reads the hundreds of an index opened on
// any back end as the back end's own number, so an index of 100 or more, and a camera to lock
// (its controls are set on /dev/videoN, N the same index), are opened on V4L2 by number.
int cameraDeviceApi(int index, bool locked);

// Opens device `index` on cameraDeviceApi(index, locked) and asks it for `asked` and for the
// shortest queue; false when the device does not open. A device may well give another size.
bool openCameraDevice(cv::VideoCapture& capture, int index, cv::Size asked, bool locked = false);

// Passes the frames of `source` on and writes cameraSizeNote to `err` when the
// frames come at a size that is neither the one asked nor the one said last
// (a camera opened again at the same size is not said twice). A null source
// stays null.
std::unique_ptr<FrameSource> noteCameraSize(std::unique_ptr<FrameSource> source, cv::Size asked,
                                            std::ostream& err);
