#pragma once

// Ending the process while a capture thread may still be inside the camera
// library. std::exit runs the static destructors of OpenCV and GStreamer; a
// thread left behind in a grab that returns meanwhile would go on on their
// torn-down state. So the quit counts the capture threads that still run.

// Kept by LiveSource: started before its thread is made, finished as that
// thread's last act, once it has let go of everything of the camera's.
void captureThreadStarted();
void captureThreadFinished();

// Capture threads running now, one left behind in a hung grab included.
int runningCaptureThreads();

// Flushes every output stream (iostreams and stdio), then ends the process
// with `status`: through std::exit when no capture thread runs, otherwise
// through _exit, so that no library is torn down under that thread.
[[noreturn]] void quitProcess(int status);
