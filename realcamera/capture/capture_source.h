#pragma once

#include <memory>
#include <string>

#include "realcamera/frame_source.h"

// Opens the frame source the viewer reads: the webcam with index `device`,
// unless ANAGLYPH_CAPTURE says otherwise (a device index, a video file, or an
// image sequence such as recording/frame%04d.png). Null when nothing opens.
std::unique_ptr<FrameSource> openCaptureSource(int device);

// The same for an explicit spec: all digits means a device index, anything
// else a file or sequence path that cv::VideoCapture opens.
std::unique_ptr<FrameSource> openCaptureSpec(const std::string& spec);
