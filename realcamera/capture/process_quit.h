#pragma once

// Ending the process while a capture thread may still be inside the camera
// library. std::exit runs the static destructors of OpenCV and GStreamer; a
// thread left behind in a grab that returns meanwhile would go on on their
// torn-down state. So the quit counts the capture threads that still run
// (and the inference threads, which are inside OpenCV as much).

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

// How long going away waits for such a thread to let go: a camera stuck in a
// grab, or a network in the middle of a frame, must not hold up quitting, so
// after this the thread is left to the process end.
inline constexpr std::chrono::milliseconds kLibraryThreadStopWait{250};

// Kept by LiveSource and InferenceWorker: started before its thread is made, finished as that
// thread's last act, once it has let go of everything of the camera's.
void captureThreadStarted();
void captureThreadFinished();

// A thread that counts as running from before it is made until `body` has
// returned and everything body holds has been destroyed, on that thread.
template <class Body>
std::thread startCountedThread(Body body) {
    captureThreadStarted();
    try {
        return std::thread([held = std::optional<Body>(std::move(body))]() mutable {
            (*held)();
            held.reset();
            captureThreadFinished();
        });
    } catch (...) {
        captureThreadFinished();  // no thread was made
        throw;
    }
}

// Capture threads running now, one left behind in a hung grab included.
int runningCaptureThreads();

// Flushes every output stream (iostreams and stdio), then ends the process
// with `status`: through std::exit when no capture thread runs, otherwise
// through _exit, so that no library is torn down under that thread.
[[noreturn]] void quitProcess(int status);
