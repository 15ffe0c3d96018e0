// A pipeline with no pace of its own (a test source into appsink sync=false)
// read as the viewer polls it, ten times a second for 2 s: its capture thread
// is there under the name "capture", still hands a new frame to every poll,
// and stays under a quarter of a core instead of grabbing flat out.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "realcamera/capture/capture_source.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kUnpacedPipeline =
    "videotestsrc ! video/x-raw,width=320,height=240 ! videoconvert ! video/x-raw,format=BGR ! "
    "appsink sync=false";
constexpr auto kReadFor = 2s;
constexpr auto kPollInterval = 100ms;  // the viewer's default
constexpr double kMostOfACore = 0.25;

// The ids of this process's threads named `name`.
std::vector<std::string> threadsNamed(const std::string& name) {
    std::vector<std::string> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) {
            found.push_back(task.path().filename().string());
        }
    }
    return found;
}

// User plus system time of one thread of this process, in seconds.
double threadCpuSeconds(const std::string& tid) {
    std::ifstream in("/proc/self/task/" + tid + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; the fields after it do not.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // After the name: state is field 3, utime field 14, stime field 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(UnpacedPipeline, IsGrabbedAboutOncePerPollOnAThreadNamedCapture) {
    ASSERT_TRUE(threadsNamed("capture").empty());
    auto source = openCaptureLocation(kUnpacedPipeline);
    ASSERT_NE(source, nullptr);
    const std::vector<std::string> capture = threadsNamed("capture");
    ASSERT_EQ(capture.size(), 1u) << "one capture thread, under its name";

    const double threadBefore = threadCpuSeconds(capture[0]);
    const double processBefore = processCpuSeconds();
    const auto begin = std::chrono::steady_clock::now();
    CapturedFrame frame;
    int polls = 0, newFrames = 0;
    for (auto due = begin; due < begin + kReadFor; due += kPollInterval) {
        std::this_thread::sleep_until(due);
        ++polls;
        if (source->take(frame) == FrameStatus::New) ++newFrames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double threadShare = (threadCpuSeconds(capture[0]) - threadBefore) / seconds;
    const double processShare = (processCpuSeconds() - processBefore) / seconds;
    std::cout << "capture thread: " << threadShare << " of a core; whole process (GStreamer's "
              << "threads too): " << processShare << "; " << newFrames << " of " << polls
              << " polls had a new frame; " << frame.sequence << " frames delivered\n";

    EXPECT_LT(threadShare, kMostOfACore);
    // The source's own threads produce only what is grabbed: nothing spins.
    EXPECT_LT(processShare, kMostOfACore);
    EXPECT_GE(newFrames, polls - 2) << "pacing must not starve the polls";
    EXPECT_LE(frame.sequence, static_cast<std::uint64_t>(3 * polls + 10))
        << "grabbed far more often than polled";
    source.reset();
    EXPECT_TRUE(threadsNamed("capture").empty()) << "the thread ended with its source";
}

}  // namespace
