// The quit that does not race a capture thread: a count of the threads still
// inside the camera library, and the exit that skips the static destructors
// while one of them runs.
#include "realcamera/capture/process_quit.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

std::atomic<int> g_running{0};

}  // namespace

void captureThreadStarted() { g_running.fetch_add(1); }

void captureThreadFinished() { g_running.fetch_sub(1); }

int runningCaptureThreads() { return g_running.load(); }

void quitProcess(int status) {
    std::cout.flush();
    std::clog.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (runningCaptureThreads() > 0) _exit(status);
    std::exit(status);
}
