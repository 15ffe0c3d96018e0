// Times one tracker poll by stage on synthetic frames and prints a table per
// frame size: microseconds per stage and the whole poll against one cvtColor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "realcamera/cpu_features.h"
#include "realcamera/lens_score.h"
#include "realcamera/lens_search.h"

namespace {

constexpr int kBatches = 31;  // the fastest batch is kept: other load only slows a batch down
constexpr double kBatchSeconds = 0.02;  // each batch runs about this long
constexpr unsigned kSeed = 20261222;    // same frames on every run

// A room-like background: smooth colour gradients plus grain, with a red and a
// cyan patch where the lenses would be.
cv::Mat syntheticFrame(int width, int height) {
    cv::Mat frame(height, width, CV_8UC3);
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> grain(-20, 20);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int b = 60 + 80 * x / width, g = 70 + 60 * y / height,
                      r = 90 + 40 * (x + y) / (width + height);
            frame.at<cv::Vec3b>(y, x) = {cv::saturate_cast<uchar>(b + grain(rng)),
                                         cv::saturate_cast<uchar>(g + grain(rng)),
                                         cv::saturate_cast<uchar>(r + grain(rng))};
        }
    }
    const int lensSide = width / 9;
    cv::rectangle(frame, cv::Rect(width * 3 / 10, height * 2 / 5, lensSide, lensSide),
                  cv::Scalar(230, 220, 30), cv::FILLED);
    cv::rectangle(frame, cv::Rect(width * 6 / 10, height * 2 / 5, lensSide, lensSide),
                  cv::Scalar(30, 40, 220), cv::FILLED);
    return frame;
}

struct Stage {
    std::string name;
    std::function<void()> run;
    std::vector<double> perCall;  // microseconds, one entry per batch
    int calls = 1;
};

double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void benchSize(int width, int height) {
    const cv::Mat source = syntheticFrame(width, height);
    cv::Mat frame(height, width, CV_8UC3), hls(height, width, CV_8UC3);
    cv::Mat cyan(height, width, CV_8UC1), red(height, width, CV_8UC1), integral;
    cv::Mat cyanRef(height, width, CV_8UC1), redRef(height, width, CV_8UC1);
    lens::Square cyanSquare, redSquare, refSquare;
    source.copyTo(frame);
    cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
    lens::scoreLenses(hls, cyan, red);

    auto copy = [&] { source.copyTo(frame); };
    auto convert = [&] { cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS); };
    auto score = [&] { lens::scoreLenses(hls, cyan, red); };
    auto searchCyan = [&] { lens::findBestSquare(cyan, 0, integral, cyanSquare); };
    auto searchRed = [&] { lens::findBestSquare(red, 0, integral, redSquare); };
    std::vector<Stage> stages = {
        {"copy", copy, {}},
        {"cvtColor BGR->HLS", convert, {}},
        {"scoreLenses", score, {}},
        {"findBestSquare cyan", searchCyan, {}},
        {"findBestSquare red", searchRed, {}},
        {"whole poll",
         [&] {
             copy();
             convert();
             score();
             searchCyan();
             searchRed();
         },
         {}},
        {"scoreLensesReference", [&] { lens::scoreLensesReference(hls, cyanRef, redRef); }, {}},
        {"  of which cv::integral", [&] { cv::integral(cyan, integral, CV_32S); }, {}},
        {"findBestSquareReference x2",
         [&] {
             lens::findBestSquareReference(cyan, 0, refSquare);
             lens::findBestSquareReference(red, 0, refSquare);
         },
         {}},
        {"whole poll, plain versions",
         [&] {
             copy();
             convert();
             lens::scoreLensesReference(hls, cyanRef, redRef);
             lens::findBestSquareReference(cyanRef, 0, refSquare);
             lens::findBestSquareReference(redRef, 0, refSquare);
         },
         {}},
    };

    using Clock = std::chrono::steady_clock;
    for (Stage& stage : stages) {  // warm up, and size each batch
        const auto start = Clock::now();
        int n = 0;
        while (std::chrono::duration<double>(Clock::now() - start).count() < kBatchSeconds) {
            stage.run();
            ++n;
        }
        stage.calls = std::max(1, n);
    }
    // Batches of all stages alternate, so every stage sees the same machine state.
    for (int batch = 0; batch < kBatches; ++batch) {
        for (Stage& stage : stages) {
            const auto start = Clock::now();
            for (int i = 0; i < stage.calls; ++i) stage.run();
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            stage.perCall.push_back(us / stage.calls);
        }
    }

    std::printf("\n%d x %d  (cyan at %d,%d side %d; red at %d,%d side %d)\n", width, height,
                cyanSquare.x, cyanSquare.y, cyanSquare.side, redSquare.x, redSquare.y,
                redSquare.side);
    const double cvt = fastest(stages[1].perCall);
    std::printf("  %-28s %10s %8s\n", "stage", "us", "x cvt");
    for (const Stage& stage : stages) {
        const double us = fastest(stage.perCall);
        std::printf("  %-28s %10.1f %8.2f\n", stage.name.c_str(), us, us / cvt);
    }
    std::printf("  whole poll / cvtColor = %.2f (target <= 2.00)\n",
                fastest(stages[5].perCall) / cvt);
}

}  // namespace

int main() {
    // The viewer polls on its one thread; OpenCV's own worker threads would
    // only speed up cvtColor, so they are off for a like-for-like comparison.
    cv::setNumThreads(0);
    std::printf("AVX2 kernels: %s; OpenCV worker threads off\n",
                lens::detail::avx2Available() ? "yes" : "no");
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(640, 480), cv::Size(1280, 720)}) {
        benchSize(size.width, size.height);
    }
    return 0;
}
