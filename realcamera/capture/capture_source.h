#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "realcamera/capture/capture_settings.h"
#include "realcamera/frames/frame_source.h"

// Opens the frame source the viewer reads: the webcam with index `device`,
// unless settings.location says otherwise (a device index, a GStreamer
// pipeline that ends in appsink, a video file, or an image sequence such as
// recording/frame%04d.png). A device is asked for settings.cameraSize. Null when nothing opens. A
// webcam or pipeline is live: opened and read on a thread of its own, newest frame only, opened
// again when it fails (see LiveSource); it is null when its open fails within
// two seconds, and one that has not answered by then is handed out all the
// same. A file or sequence replays one frame per read.
// settings.loop replays a file or sequence from the start at its end; the
// recording folder is not applied here (see recordFrames).
std::unique_ptr<FrameSource> openCaptureSource(int device, const CaptureSettings& settings);

// The same with the settings of the environment (ANAGLYPH_CAPTURE, ANAGLYPH_CAPTURE_LOOP).
std::unique_ptr<FrameSource> openCaptureSource(int device);

// The same for an explicit location: all digits means a device index, text
// with " ! " a GStreamer pipeline, anything else a file or sequence path that
// cv::VideoCapture opens.
std::unique_ptr<FrameSource> openCaptureLocation(const std::string& location);

struct CaptureOptions {
    bool loop = false;  // a replay starts again at its end
    cv::Size cameraSize{kDefaultCameraWidth, kDefaultCameraHeight};  // asked of a device only
    // Makes the capture a device is opened and read through; empty: a
    // cv::VideoCapture. The tests hand in a device of their own here.
    std::function<std::unique_ptr<cv::VideoCapture>()> deviceCapture;
    // A device's exposure and white balance are locked once settled (see camera_lock.h).
    bool cameraLock = false;
};

// True when openCaptureLocation reads `location` as a device index.
bool isDeviceIndex(const std::string& location);

// The location openCaptureSource opens: settings.location, or device `device` when it is empty.
std::string captureLocation(int device, const CaptureSettings& settings);

// openCaptureLocation with options; a file or sequence opens only when its first
// frame can be read (that frame is the first one handed out).
std::unique_ptr<FrameSource> openCaptureLocation(const std::string& location,
                                                 const CaptureOptions& options);

// Wraps `source` so that every frame it hands out is also written, as read,
// to <folder>/frame%06d.png (numbered from 0). Creates the folder if needed.
// When the folder cannot be made, or a frame cannot be written, says so once
// on `err` and goes on without recording. A null source stays null.
std::unique_ptr<FrameSource> recordFrames(std::unique_ptr<FrameSource> source,
                                          const std::string& folder, std::ostream& err);

// The file name pattern of a recording, usable as ANAGLYPH_CAPTURE for a replay.
std::string recordingPattern(const std::string& folder);
