#pragma once
// Keeping the libraries under the capture quiet: OpenCV's own log, FFmpeg's
// (which OpenCV reads files through) and GLib's warnings and criticals (which
// GStreamer gives for a pipeline it cannot build), so that a capture source
// that does not open is said in the viewer's own line alone.

// The environment variable OpenCV's FFmpeg back end takes its log level from,
// and the level that says nothing (AV_LOG_QUIET).
constexpr const char* kFfmpegLogLevelVariable = "OPENCV_FFMPEG_LOGLEVEL";
constexpr const char* kFfmpegQuiet = "-8";

// Silences the three from now on; FFmpeg only when it is called before the
// first capture opens (OpenCV reads its variable once), and only when the
// variable was not set by the user already. GLib's messages below an error
// are dropped when GLib is loaded (it is, with GStreamer, in OpenCV's
// videoio); errors, which end the process, still show.
void quietCaptureLibraries();
