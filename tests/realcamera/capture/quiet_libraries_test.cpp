// The capture libraries kept quiet: a GStreamer pipeline that cannot be built and an image
// sequence that is not there make GLib and FFmpeg write to the terminal, unless
// quietCaptureLibraries ran first; a level the user set for FFmpeg is kept. Each case runs in a
// child process of its own, as the silencing lasts for the process.
#include "realcamera/capture/quiet_libraries.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <opencv2/videoio.hpp>
#include <string>

namespace {

// Runs `open` in a child whose standard output and error go to a file, after quieting the
// libraries when asked, and gives back what the child wrote (FFmpeg's lines at a level the user
// set come through OpenCV on standard output).
template <typename Open>
std::string childOutput(bool quiet, const char* ffmpegLevel, Open open) {
    char path[] = "/tmp/quiet_libraries_testXXXXXX";
    const int file = mkstemp(path);
    EXPECT_GE(file, 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(file, STDOUT_FILENO);
        dup2(file, STDERR_FILENO);
        if (ffmpegLevel != nullptr) setenv(kFfmpegLogLevelVariable, ffmpegLevel, 1);
        if (quiet) quietCaptureLibraries();
        open();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string text;
    if (FILE* in = std::fopen(path, "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), in)) > 0) text.append(buffer, got);
        std::fclose(in);
    }
    close(file);
    unlink(path);
    return text;
}

void openBadPipeline() {
    cv::VideoCapture capture;
    capture.open("nosuchelement ! appsink", cv::CAP_GSTREAMER);
}

void openMissingSequence() {
    cv::VideoCapture capture;
    capture.open("/nonexistent-folder/frame%06d.png", cv::CAP_FFMPEG);
}

TEST(QuietCaptureLibraries, BadSourcesSayNothingOnceQuieted) {
    struct Case {
        const char* what;
        void (*open)();
        const char* noise;  // a part of what the library writes when not quieted
    };
    for (const Case& c : {Case{"bad pipeline", openBadPipeline, "GStreamer-CRITICAL"},
                          Case{"missing sequence", openMissingSequence, "Could find no file"}}) {
        SCOPED_TRACE(c.what);
        const std::string loud = childOutput(false, nullptr, c.open);
        EXPECT_NE(loud.find(c.noise), std::string::npos) << "the library no longer says: " << loud;
        EXPECT_EQ(childOutput(true, nullptr, c.open), "");
    }
}

TEST(QuietCaptureLibraries, FfmpegLevelTheUserSetIsKept) {
    constexpr const char* kAvLogError = "16";
    const std::string text = childOutput(true, kAvLogError, openMissingSequence);
    EXPECT_NE(text.find("Could find no file"), std::string::npos) << text;
}

}  // namespace
