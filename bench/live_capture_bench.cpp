// Reads one kind of live camera three ways side by side, polled ten times a
// second as the viewer polls: a plain read, the drain loop the viewer used to
// run inside its poll (grab again while a grab comes back in under 4 ms, at
// most 8, then retrieve), and the capture thread with its newest-frame slot.
// For each it prints how long a poll blocked the caller and how old the
// frame it got was. The test source scrolls one pixel per frame, so every
// frame carries its own number. The camera's own clock is not known, so the
// age is counted beyond each way's freshest delivery: the poll's time less
// the time the camera made the frame (frame number x period, from the
// freshest frame that way got), which is 0 for that way's freshest frame.
// Usage: live_capture_bench [POLLS [FRAMERATE]]   (defaults 100 and 30/1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "realcamera/capture/capture_source.h"

namespace {

using Clock = CaptureClock;

constexpr auto kPollInterval = std::chrono::milliseconds(100);  // the viewer's poll
constexpr auto kWarmUp = std::chrono::milliseconds(1000);       // pipelines settle first
constexpr double kScreenFrameMs = 1000.0 / 60;                  // a poll waits for a frame
constexpr unsigned kSeed = 8;
// The old drain rule.
constexpr auto kQueuedGrab = std::chrono::microseconds(4000);
constexpr int kMaxGrabs = 8;

constexpr int kWidth = 320;
constexpr int kBarRow = 10;  // a row through the colour bars

std::string pipeline(const std::string& framerate) {
    return "videotestsrc is-live=true horizontal-speed=1 ! video/x-raw,width=320,height=240,"
           "framerate=" +
           framerate + " ! videoconvert ! video/x-raw,format=BGR ! appsink max-buffers=1 drop=true";
}

// The scroll of a frame against the first one: its number, modulo the width.
int scrollOf(const cv::Mat& frame, const cv::Mat& first) {
    int best = 0;
    double bestDiff = 1e300;
    for (int shift = 0; shift < kWidth; ++shift) {
        double diff = 0;
        for (int x = 0; x < kWidth; ++x) {
            const cv::Vec3b a = frame.at<cv::Vec3b>(kBarRow, x);
            const cv::Vec3b b = first.at<cv::Vec3b>(kBarRow, (x + shift) % kWidth);
            for (int c = 0; c < 3; ++c) diff += std::abs(a[c] - b[c]);
        }
        if (diff < bestDiff) {
            bestDiff = diff;
            best = shift;
        }
    }
    return best;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double msSince(Clock::time_point base, Clock::time_point t) { return ms(t - base); }

// One poll: how long it blocked, and (when it got a frame) the frame's number
// and the time the poll had it, in ms on the bench's clock.
struct Sample {
    double blockedMs = 0;
    bool got = false;
    long frameNumber = 0;
    double atMs = 0;
};

// A way of reading the camera at a poll.
class Reader {
  public:
    virtual ~Reader() = default;
    virtual bool open(const std::string& pipeline) = 0;
    // One poll at the bench's time base `base`; the frame it got, if any, in frame.
    virtual Sample poll(Clock::time_point base, cv::Mat& frame) = 0;
};

class PlainRead : public Reader {
  public:
    bool open(const std::string& p) override { return m_capture.open(p, cv::CAP_GSTREAMER); }
    Sample poll(Clock::time_point base, cv::Mat& frame) override {
        Sample s;
        const Clock::time_point start = Clock::now();
        s.got = m_capture.read(frame) && !frame.empty();
        const Clock::time_point end = Clock::now();
        s.blockedMs = ms(end - start);
        s.atMs = msSince(base, end);
        return s;
    }

  protected:
    cv::VideoCapture m_capture;
};

// How the viewer read a webcam before its capture thread.
class DrainRead : public PlainRead {
  public:
    Sample poll(Clock::time_point base, cv::Mat& frame) override {
        Sample s;
        const Clock::time_point start = Clock::now();
        int grabs = 0;
        for (;;) {
            const Clock::time_point before = Clock::now();
            if (!m_capture.grab()) break;
            ++grabs;
            if (grabs >= kMaxGrabs || Clock::now() - before >= kQueuedGrab) break;
        }
        s.got = grabs > 0 && m_capture.retrieve(frame) && !frame.empty();
        const Clock::time_point end = Clock::now();
        s.blockedMs = ms(end - start);
        s.atMs = msSince(base, end);
        return s;
    }
};

// How the viewer reads one now: a live source, its capture thread and slot.
class ThreadedRead : public Reader {
  public:
    bool open(const std::string& p) override {
        m_source = openCaptureLocation(p);
        return m_source != nullptr;
    }
    Sample poll(Clock::time_point base, cv::Mat& frame) override {
        Sample s;
        const Clock::time_point start = Clock::now();
        s.got = m_source->take(m_frame) == FrameStatus::New;
        const Clock::time_point end = Clock::now();
        s.blockedMs = ms(end - start);
        s.atMs = msSince(base, end);
        if (s.got) m_frame.image.copyTo(frame);  // after the clock: not part of the poll
        return s;
    }

  private:
    std::unique_ptr<FrameSource> m_source;
    CapturedFrame m_frame;
};

struct Way {
    const char* name;
    std::unique_ptr<Reader> reader;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(p / 100.0 * (values.size() - 1) + 0.5);
    return values[rank];
}

// Polls one way `polls` times, numbering each frame by its scroll.
std::vector<Sample> pollWay(Reader& reader, int polls, Clock::time_point base, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> frameWait(0.0, kScreenFrameMs);
    std::vector<Sample> samples;
    cv::Mat first, frame;
    long number = 0;
    for (int i = 0; i < polls; ++i) {
        // Due 100 ms after the last poll began, at the first frame after that.
        const auto wait = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(frameWait(random)));
        const Clock::time_point start = Clock::now();
        Sample s = reader.poll(base, frame);
        if (s.got) {
            if (first.empty()) frame.copyTo(first);
            // Fewer than a width's worth of frames pass between two polls.
            const long scroll = scrollOf(frame, first);
            number += ((scroll - number) % kWidth + kWidth) % kWidth;
            s.frameNumber = number;
        }
        samples.push_back(s);
        std::this_thread::sleep_until(start + kPollInterval + wait);
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const std::string framerate = argc > 2 ? argv[2] : "30/1";
    int numerator = 30, denominator = 1;
    std::sscanf(framerate.c_str(), "%d/%d", &numerator, &denominator);
    const double periodMs = 1000.0 * denominator / std::max(1, numerator);

    std::vector<Way> ways;
    ways.push_back({"plain read", std::make_unique<PlainRead>()});
    ways.push_back({"drain loop (before)", std::make_unique<DrainRead>()});
    ways.push_back({"capture thread (after)", std::make_unique<ThreadedRead>()});
    for (Way& way : ways) {
        const std::string source = pipeline(framerate);
        if (!way.reader->open(source)) {
            std::fprintf(stderr, "could not open: %s\n", source.c_str());
            return 1;
        }
    }
    std::printf(
        "%s\n%d polls, each due 100 ms after the last began and run up to one 60 Hz frame\n"
        "later; each way on a pipeline and a polling thread of its own, all at once\n",
        pipeline(framerate).c_str(), polls);

    // Each way polls from a thread of its own, as the viewer's thread would:
    // a poll is due 100 ms after the last one began and comes with the next
    // frame of a 60 Hz screen, so the polls drift against the camera's frames.
    const Clock::time_point base = Clock::now();
    std::this_thread::sleep_for(kWarmUp);
    std::vector<std::vector<Sample>> samples(ways.size());
    std::vector<std::thread> pollers;
    for (std::size_t w = 0; w < ways.size(); ++w) {
        pollers.emplace_back([&, w] {
            samples[w] = pollWay(*ways[w].reader, polls, base, kSeed + static_cast<unsigned>(w));
        });
    }
    for (std::thread& poller : pollers) poller.join();

    std::printf("\n%-27s %21s %23s\n%-27s %10s %10s %11s %11s %8s\n", "", "blocked per poll",
                "age beyond the freshest", "way", "p50", "max", "p50", "max", "frames");
    std::vector<double> blockMedians;
    for (std::size_t w = 0; w < ways.size(); ++w) {
        // When the camera made frame 0: the freshest delivery seen this way.
        double madeFirst = 1e300;
        for (const Sample& s : samples[w]) {
            if (s.got) madeFirst = std::min(madeFirst, s.atMs - s.frameNumber * periodMs);
        }
        std::vector<double> blocked, ages;
        for (const Sample& s : samples[w]) {
            blocked.push_back(s.blockedMs);
            if (s.got) ages.push_back(s.atMs - madeFirst - s.frameNumber * periodMs);
        }
        blockMedians.push_back(percentile(blocked, 50));
        std::printf("%-27s %8.2fms %8.2fms %9.1fms %9.1fms %5zu/%d\n", ways[w].name,
                    percentile(blocked, 50), percentile(blocked, 100), percentile(ages, 50),
                    percentile(ages, 100), ages.size(), polls);
    }
    std::printf("\nmedian block per poll, drain loop / capture thread: %.0f x\n",
                blockMedians[1] / std::max(blockMedians[2], 1e-6));
    std::printf(
        "(a capture-thread poll with nothing newer gets no frame; the viewer then\n"
        " keeps its last result)\n");
    return 0;
}
