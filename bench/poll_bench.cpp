// Times one tracker poll by stage on synthetic frames and prints a table per
// frame size: microseconds per stage, and each stage against one cvtColor
// BGR to HLS and against one frame copy, all measured side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "realcamera/colours/learned_scores.h"
#include "realcamera/integral/integral_rows.h"
#include "realcamera/pass/background/background_filter.h"
#include "realcamera/pass/frame_pass.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/pass/score/score_kernels.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/lens_search.h"
#include "realcamera/simd/cpu_features.h"

namespace {

constexpr int kBatches = 31;  // the fastest batch is kept: other load only slows a batch down
constexpr double kBatchSeconds = 0.02;  // each batch runs about this long
constexpr unsigned kSeed = 20261222;    // same frames on every run

// A room-like background: smooth colour gradients plus grain, with a red and
// a cyan patch where the lenses would be (left out for the snapshot), and
// optionally a person in front: a grainy skin-coloured head and shoulders
// that the snapshot does not have, so that much of the frame is no longer
// background.
cv::Mat syntheticFrame(int width, int height, bool lenses, unsigned seed, bool person = false) {
    cv::Mat frame(height, width, CV_8UC3);
    std::mt19937 rng(seed);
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
    if (person) {
        cv::Mat shape(height, width, CV_8UC1, cv::Scalar(0));
        cv::ellipse(shape, cv::Point(width / 2, height / 2), cv::Size(width / 5, height / 3), 0, 0,
                    360, cv::Scalar(255), cv::FILLED);
        cv::rectangle(shape, cv::Rect(width / 5, height * 4 / 5, width * 3 / 5, height / 5),
                      cv::Scalar(255), cv::FILLED);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!shape.at<uchar>(y, x)) continue;
                frame.at<cv::Vec3b>(y, x) = {cv::saturate_cast<uchar>(130 + grain(rng)),
                                             cv::saturate_cast<uchar>(160 + grain(rng)),
                                             cv::saturate_cast<uchar>(205 + grain(rng))};
            }
        }
    }
    if (!lenses) return frame;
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
    std::vector<double> perCall = {};  // microseconds, one entry per batch
    int calls = 1;
    double fastest() const { return *std::min_element(perCall.begin(), perCall.end()); }
};

void measure(std::vector<Stage>& stages) {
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
}

float g_boxes[12];  // the poll's outputs; global so no call is optimised away

void track(RealCamera& camera) {
    float* b = g_boxes;
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
}

struct Summary {
    std::string line;
};

void benchSize(int width, int height, std::vector<std::string>& summaries) {
    const cv::Mat source = syntheticFrame(width, height, true, kSeed);
    const cv::Mat person = syntheticFrame(width, height, true, kSeed, true);
    const cv::Mat room = syntheticFrame(width, height, false, kSeed + 1);
    cv::Mat frame = source.clone(), hls(height, width, CV_8UC3);
    cv::Mat cyan(height, width, CV_8UC1), red(height, width, CV_8UC1);
    cv::Mat integral;
    lens::SharedRowIntegral cyanIntegral, redIntegral;
    cv::Mat roomHls;
    cv::cvtColor(room, roomHls, cv::COLOR_BGR2HLS);
    const background::Bounds snapshot = background::toBounds(roomHls);
    lens::FramePass pass;
    lens::Square square;

    // Every poll row runs RealCamera's own frame step and poll, so the rows
    // take the paths the viewer takes; the baseline and two-step rows only
    // choose the kernels and the path as a processor without AVX2, or one
    // where the single pass does not pay, would.
    std::ostringstream quiet;
    RealCamera plainBackground, withBackground, glassesPlain, glassesBackground;
    RealCamera twoStep, baselinePlain, baselineBackground, baselineTwoStep;
    // The glasses tracker learning the lens colours as it holds the pair (it
    // has learned them before the first batch): one pass, with a snapshot,
    // and the steps one after the other.
    RealCamera learning, learningBackground, learningTwoStep, seeding;
    for (RealCamera* camera : {&plainBackground, &withBackground, &glassesPlain, &glassesBackground,
                               &twoStep, &baselinePlain, &baselineBackground, &baselineTwoStep,
                               &learning, &learningBackground, &learningTwoStep}) {
        camera->m_out = camera->m_err = &quiet;
    }
    for (RealCamera* camera : {&twoStep, &baselineTwoStep, &learningTwoStep}) {
        camera->m_pollPath.onePass = false;
    }
    for (RealCamera* camera : {&baselinePlain, &baselineBackground, &baselineTwoStep}) {
        camera->m_pollPath.kernels = lens::Kernels::Baseline;
    }
    for (RealCamera* camera :
         {&withBackground, &glassesBackground, &baselineBackground, &learningBackground}) {
        camera->processFrame(room);
        camera->killBackground();
    }
    for (RealCamera* camera :
         {&glassesPlain, &glassesBackground, &learning, &learningBackground, &learningTwoStep}) {
        camera->setTracker(TrackerKind::Glasses);
    }
    // The colours learned from the lenses of the frame polled; one camera
    // learns on from the seed colours, as continuous learning starts.
    cv::Mat sourceHls;
    cv::cvtColor(source, sourceHls, cv::COLOR_BGR2HLS);
    const int lensSide = width / 9;
    colours::LearnedColours learned;
    const std::string learnedLine =
        colours::learnColours(sourceHls, {width * 3 / 10, height * 2 / 5, lensSide, lensSide},
                              {width * 6 / 10, height * 2 / 5, lensSide, lensSide}, learned);
    for (RealCamera* camera : {&learning, &learningBackground, &learningTwoStep}) {
        camera->m_colours = learned;
    }
    seeding.setTracker(TrackerKind::Glasses);
    seeding.m_learnColours = true;
    auto poll = [](RealCamera& camera, const cv::Mat& frame) {
        camera.processFrame(frame);
        track(camera);
    };

    auto copy = [&] { source.copyTo(frame); };
    // As the poll runs it: with a snapshot the pass takes the copy along;
    // without one it scores the copied frame in place.
    auto onePass = [&](const background::Bounds* snap, lens::Kernels kernels) {
        if (!snap) copy();
        pass.run(snap ? source : frame, frame, snap, cyan, red, cyanIntegral, redIntegral, kernels);
    };
    onePass(nullptr, lens::Kernels::Fastest);
    auto search = [&](const cv::Mat& score, const lens::SharedRowIntegral& sums,
                      lens::Kernels kernels) {
        lens::findBestSquareWith(score, sums, 0, square, kernels);
    };
    cv::Mat cyanRef(height, width, CV_8UC1), redRef(height, width, CV_8UC1);
    const auto fast = lens::Kernels::Fastest, base = lens::Kernels::Baseline;
    std::vector<Stage> stages = {
        {"copy", copy},
        {"cvtColor BGR->HLS", [&] { cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS); }},
        {"one pass, no snapshot (in place)",
         [&] { pass.run(frame, frame, nullptr, cyan, red, cyanIntegral, redIntegral, fast); }},
        {"one pass, snapshot (copy included)",
         [&] { pass.run(source, frame, &snapshot, cyan, red, cyanIntegral, redIntegral, fast); }},
        // The searches run on what the stage before them left: the snapshot
        // pass's scores and integrals.
        {"cyan lens search, snapshot pass's scores", [&] { search(cyan, cyanIntegral, fast); }},
        {"red lens search, snapshot pass's scores", [&] { search(red, redIntegral, fast); }},
        {"whole poll, no snapshot", [&] { poll(plainBackground, source); }},
        {"whole poll, snapshot", [&] { poll(withBackground, source); }},
        {"two-step poll (cvtColor, scoreLenses, 2 searches)", [&] { poll(twoStep, source); }},
        {"plain poll (plain loops)",
         [&] {
             copy();
             cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
             lens::scoreLensesReference(hls, cyanRef, redRef);
             lens::findBestSquareReference(cyanRef, 0, square);
             lens::findBestSquareReference(redRef, 0, square);
         }},
        {"  cv::integral, for comparison", [&] { cv::integral(cyan, integral, CV_32S); }},
        {"  buildIntegral", [&] { lens::buildIntegral(cyan, integral); }},
        {"baseline: one pass, no snapshot",
         [&] { pass.run(frame, frame, nullptr, cyan, red, cyanIntegral, redIntegral, base); }},
        {"baseline: whole poll, no snapshot", [&] { poll(baselinePlain, source); }},
        {"baseline: whole poll, snapshot", [&] { poll(baselineBackground, source); }},
        {"baseline: two-step poll", [&] { poll(baselineTwoStep, source); }},
        {"whole poll, snapshot, person in front", [&] { poll(withBackground, person); }},
        // The glasses tracker searches the whole frame at every poll, held
        // pair or not; a person in front gives its cell grid skin to label.
        {"glasses tracker: whole poll, no snapshot", [&] { poll(glassesPlain, source); }},
        {"glasses tracker: whole poll, snapshot", [&] { poll(glassesBackground, source); }},
        {"glasses tracker: whole poll, snapshot, person in front",
         [&] { poll(glassesBackground, person); }},
        {"glasses tracker: whole poll, person in front", [&] { poll(glassesPlain, person); }},
        {"learned colours: whole poll, no snapshot", [&] { poll(learning, source); }},
        {"learned colours: whole poll, snapshot", [&] { poll(learningBackground, source); }},
        {"learned colours: whole poll, person in front", [&] { poll(learning, person); }},
        {"learned colours: two-step poll", [&] { poll(learningTwoStep, source); }},
        {"learning, nothing learned yet (seed colours)", [&] { poll(seeding, source); }},
    };
    measure(stages);

    std::printf("\n%d x %d (%s)\n", width, height, learnedLine.c_str());
    const double copyUs = stages[0].fastest(), cvt = stages[1].fastest();
    std::printf("  %-54s %10s %8s %8s\n", "stage", "us", "x cvt", "x copy");
    for (const Stage& stage : stages) {
        const double us = stage.fastest();
        std::printf("  %-54s %10.1f %8.2f %8.1f\n", stage.name.c_str(), us, us / cvt, us / copyUs);
    }
    auto fastest = [&](const char* name) {
        const auto found = std::find_if(stages.begin(), stages.end(),
                                        [&](const Stage& stage) { return stage.name == name; });
        if (found == stages.end()) {
            std::fprintf(stderr, "poll_bench: no stage named \"%s\"\n", name);
            std::exit(1);
        }
        return found->fastest();
    };
    auto ratio = [&](const char* name) { return fastest(name) / cvt; };
    char line[256];
    std::snprintf(
        line, sizeof line,
        "%4d x %-4d  whole poll / cvtColor: %.2f no snapshot, %.2f snapshot"
        " (%.2f person in front; x copy %.0f, %.0f); baseline kernels %.2f, %.2f"
        " (two-step %.2f)",
        width, height, ratio("whole poll, no snapshot"), ratio("whole poll, snapshot"),
        ratio("whole poll, snapshot, person in front"), fastest("whole poll, no snapshot") / copyUs,
        fastest("whole poll, snapshot") / copyUs, ratio("baseline: whole poll, no snapshot"),
        ratio("baseline: whole poll, snapshot"), ratio("baseline: two-step poll"));
    summaries.push_back(line);
    std::snprintf(
        line, sizeof line,
        "%4d x %-4d  glasses tracker poll / classic poll: %.2f no snapshot, %.2f"
        " snapshot (%.2f person in front); glasses poll / cvtColor: %.2f, %.2f",
        width, height,
        fastest("glasses tracker: whole poll, no snapshot") / fastest("whole poll, no snapshot"),
        fastest("glasses tracker: whole poll, snapshot") / fastest("whole poll, snapshot"),
        fastest("glasses tracker: whole poll, snapshot, person in front") /
            fastest("whole poll, snapshot, person in front"),
        ratio("glasses tracker: whole poll, no snapshot"),
        ratio("glasses tracker: whole poll, snapshot"));
    summaries.push_back(line);
    std::snprintf(line, sizeof line,
                  "%4d x %-4d  learned colours poll / glasses tracker poll: %.2f no snapshot,"
                  " %.2f snapshot (%.2f person in front); two-step %.2f; seed colours %.2f",
                  width, height,
                  fastest("learned colours: whole poll, no snapshot") /
                      fastest("glasses tracker: whole poll, no snapshot"),
                  fastest("learned colours: whole poll, snapshot") /
                      fastest("glasses tracker: whole poll, snapshot"),
                  fastest("learned colours: whole poll, person in front") /
                      fastest("glasses tracker: whole poll, person in front"),
                  fastest("learned colours: two-step poll") /
                      fastest("glasses tracker: whole poll, no snapshot"),
                  fastest("learning, nothing learned yet (seed colours)") /
                      fastest("glasses tracker: whole poll, no snapshot"));
    summaries.push_back(line);
    // The poll's boxes stay in use, so the compiler keeps every stage.
    if (g_boxes[0] == 12345.f) std::printf("%d\n", square.side);
}

}  // namespace

int main() {
    // The viewer polls on its one thread; OpenCV's own worker threads would
    // only speed up cvtColor, so they are off for a like-for-like comparison.
    cv::setNumThreads(0);
    std::printf("AVX2 kernels: %s; one pass: %s; OpenCV worker threads off\n",
                lens::detail::avx2Available() ? "yes" : "no",
                lens::FramePass::available() ? "yes" : "no (cvtColor is not reproduced here)");
    std::vector<std::string> summaries;
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(640, 480), cv::Size(1280, 720)}) {
        benchSize(size.width, size.height, summaries);
    }
    std::printf(
        "\nSummary (the poll in conversions of the same frame: below 1.00 it costs"
        " less than one cvtColor; the glasses tracker's poll against the classic one's):\n");
    for (const std::string& line : summaries) std::printf("  %s\n", line.c_str());
    return 0;
}
