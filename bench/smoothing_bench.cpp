// Smooth head motion measured: synthetic webcam frames of a viewer's glasses
// arriving at 30 fps with a little jitter, found by the real lens search,
// taken by the viewer's polling rule (every 100 ms, or every new frame) and
// drawn at 60 Hz, and the glasses offset the view applies compared for five
// pipelines: raw, an exponential moving average held between polls, the same
// average eased per frame, the One Euro filter eased toward its output, and
// the smoother as the viewer runs it (carried forward to the drawn frame).
//   smoothing_bench [CSV_FILE] [--params MIN_CUTOFF BETA D_CUTOFF EASE_SECONDS]
//                   [--lead MS] [--carry SHARE]
// CSV_FILE receives one moving-head track at every-frame polling:
// ms, true, raw, ema, filter, predicted (pixels).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/smoothing_measures.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/search/glasses_box.h"
#include "realcamera/search/lens_search.h"
#include "smoothing/easing.h"
#include "smoothing/head_smoother.h"

namespace {

using namespace smoothing_bench;

constexpr int kWidth = 320;  // the viewer's camera size
constexpr int kHeight = 240;
constexpr double kLensSide = 34.0;  // px: cardboard glasses at arm's length
constexpr double kLensGap = 80.0;   // px from the cyan lens's left edge to the red one's
constexpr double kLensTop = 100.0;
constexpr double kSensorNoise = 8.0;              // grey levels, one sigma: a webcam in room light
constexpr int kFrameMillis60Hz[] = {16, 17, 17};  // 60 Hz in whole milliseconds
constexpr double kCameraPeriodMillis = 1000.0 / 30.0;
constexpr double kArrivalJitterMillis = 3.0;  // +- this, uniformly: a USB webcam's delivery
constexpr long kPollSettings[] = {100, 0};    // the viewer's default, and every new frame
constexpr double kSpeed = 0.3 * kWidth;       // px/s, the moving head
constexpr double kSweepLo = 30.0, kSweepHi = 180.0;
constexpr int kStillHeads = 8;  // still positions, each at its own sub-pixel offset
constexpr double kMovingSeconds = 12.5;
constexpr unsigned kSeed = 20261223u;

cv::Mat makeBackground(std::mt19937& rng) {
    cv::Mat background(kHeight, kWidth, CV_8UC3);
    std::uniform_int_distribution<int> level(60, 190), tint(-10, 10);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int v = level(rng);
            background.at<cv::Vec3b>(y, x) = {cv::saturate_cast<uchar>(v + tint(rng)),
                                              cv::saturate_cast<uchar>(v),
                                              cv::saturate_cast<uchar>(v + tint(rng))};
        }
    cv::GaussianBlur(background, background, cv::Size(5, 5), 1.5);  // a lens blurs the room
    return background;
}

// A lens as the sensor sees it: each pixel mixes lens and room by the share
// of its area the lens covers, so sub-pixel positions show.
void drawLens(cv::Mat& frame, double left, double top, cv::Vec3d colour) {
    const auto cover = [](double lo, double hi, int pixel) {
        return std::max(0.0, std::min(hi, pixel + 1.0) - std::max(lo, double(pixel)));
    };
    for (int y = int(top); y <= int(top + kLensSide) && y < kHeight; ++y)
        for (int x = int(left); x <= int(left + kLensSide) && x < kWidth; ++x) {
            const double share = cover(left, left + kLensSide, x) * cover(top, top + kLensSide, y);
            cv::Vec3b& pixel = frame.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                pixel[c] = cv::saturate_cast<uchar>(pixel[c] * (1 - share) + colour[c] * share);
        }
}

Poll trackFrame(const cv::Mat& background, double left, double top, double noise, std::mt19937& rng,
                long ms) {
    cv::Mat frame = background.clone();
    drawLens(frame, left, top, {190, 170, 70});                  // cyan: the image's left
    drawLens(frame, left + kLensGap, top + 0.7, {60, 70, 190});  // red, a little lower
    if (noise > 0) {
        cv::Mat grain(frame.size(), CV_16SC3);
        cv::theRNG().state = rng();
        cv::randn(grain, 0, noise);
        frame.convertTo(frame, CV_16SC3);
        frame = frame + grain;
        frame.convertTo(frame, CV_8UC3);
    }
    cv::Mat hls, cyan(frame.size(), CV_8UC1), red(frame.size(), CV_8UC1), integral;
    cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
    lens::scoreLenses(hls, cyan, red);
    Poll poll{ms, double(ms), {}, false, false};
    lens::Square square;
    if ((poll.cyanFound = lens::findBestSquare(cyan, 0, integral, square)))
        poll.boxes.cyan = lens::toTrackBox(square, kWidth, kHeight);
    if ((poll.redFound = lens::findBestSquare(red, 0, integral, square)))
        poll.boxes.red = lens::toTrackBox(square, kWidth, kHeight);
    poll.boxes.glasses = lens::glassesBox(poll.boxes.cyan, poll.boxes.red);
    return poll;
}

// Frames on the viewer's clock; camera frames arriving on their own. A poll
// on the first frame past the deadline (every frame for pollMs 0) takes the
// newest camera frame arrived by then, if it has not had it: the head is
// seen where it was at the frame's arrival.
Run record(const Track& track, double top, double seconds, double noise, std::mt19937& rng,
           const cv::Mat& background, long pollMs) {
    Run run;
    long next = 0;
    std::uniform_real_distribution<double> jitter(-kArrivalJitterMillis, kArrivalJitterMillis);
    std::vector<double> arrivals;
    for (double due = kCameraPeriodMillis; due <= seconds * 1000; due += kCameraPeriodMillis)
        arrivals.push_back(due + jitter(rng));
    std::size_t taken = 0;      // camera frames arrived and seen by the viewer so far
    smoothing::HeadBoxes kept;  // a lens not found keeps its box, as in the viewer
    for (long ms = 0, i = 0; ms <= long(seconds * 1000); ms += kFrameMillis60Hz[i++ % 3]) {
        const double t = ms / 1000.0;
        if (pollMs == 0 || ms > next) {
            std::size_t arrived = taken;
            while (arrived < arrivals.size() && arrivals[arrived] <= ms) ++arrived;
            if (arrived > taken) {
                taken = arrived;
                const double at = arrivals[arrived - 1];
                Poll poll = trackFrame(background, track(at / 1000.0), top, noise, rng, ms);
                poll.arrivalMs = at;
                if (!poll.cyanFound) poll.boxes.cyan = kept.cyan;
                if (!poll.redFound) poll.boxes.red = kept.red;
                poll.boxes.glasses = lens::glassesBox(poll.boxes.cyan, poll.boxes.red);
                kept = poll.boxes;
                run.polls.push_back(poll);
            }
            next = ms + pollMs;
        }
        run.frameMs.push_back(ms);
        run.truth.push_back(track(t));
        run.pollOfFrame.push_back(int(run.polls.size()) - 1);
    }
    return run;
}

Pipeline rawPipeline(Box box = kGlasses) {
    return [=](const Run& run) {
        std::vector<double> out;
        for (int p : run.pollOfFrame) out.push_back(p < 0 ? 0 : (run.polls[p].boxes.*box).x);
        for (double& v : out) v *= kWidth;
        return out;
    };
}

Pipeline emaPipeline(double alpha, float easeSeconds, Box box = kGlasses) {
    return [=](const Run& run) {
        std::vector<double> out;
        double ema = 0;
        float applied = 0;
        int seen = -1;
        for (std::size_t f = 0; f < run.frameMs.size(); ++f) {
            for (; seen < run.pollOfFrame[f]; ++seen) {
                const double x = (run.polls[seen + 1].boxes.*box).x;
                ema = seen < 0 ? x : ema + alpha * (x - ema);
                if (seen < 0) applied = float(x);
            }
            const float dt = f == 0 ? 0.0f : (run.frameMs[f] - run.frameMs[f - 1]) / 1000.0f;
            applied = easeSeconds > 0 ? smoothing::easeToward(applied, float(ema), dt, easeSeconds)
                                      : float(ema);
            out.push_back(applied * double(kWidth));
        }
        return out;
    };
}

// The viewer's own code path: track at each poll with the frame's arrival,
// ease at each frame; carried forward to the drawn frame when `predict`.
Pipeline smootherPipeline(const smoothing::SmoothingParams& params, bool predict,
                          Box box = kGlasses) {
    return [=](const Run& run) {
        smoothing::HeadSmoother smoother(params);
        std::vector<double> out;
        int seen = -1;
        for (std::size_t f = 0; f < run.frameMs.size(); ++f) {
            for (; seen < run.pollOfFrame[f]; ++seen) {
                const Poll& poll = run.polls[seen + 1];
                if (seen < 0) smoother.restart(poll.boxes);
                smoother.track(poll.boxes, poll.cyanFound, poll.redFound, poll.arrivalMs / 1000.0);
            }
            const float dt = f == 0 ? 0.0f : (run.frameMs[f] - run.frameMs[f - 1]) / 1000.0f;
            if (predict) {
                smoother.ease(dt, run.frameMs[f] / 1000.0);
            } else {
                smoother.ease(dt);
            }
            out.push_back((smoother.applied().*box).x * double(kWidth));
        }
        return out;
    };
}

double meanRawTail(const Run& run) {
    const std::vector<double> raw = rawPipeline()(run);
    double sum = 0;
    int n = 0;
    for (std::size_t f = 0; f < raw.size(); ++f)
        if (run.frameMs[f] >= long((kJumpSeconds - 2.0) * 1000)) sum += raw[f], ++n;
    return sum / n;
}

// The average's factor whose still jitter matches `goal` (jitter grows with it).
double tuneEma(const std::vector<Run>& still, double goal, float easeSeconds) {
    double lo = 1e-4, hi = 1.0;
    for (int i = 0; i < 30; ++i) {
        const double mid = std::sqrt(lo * hi);
        (stillJitter(still, emaPipeline(mid, easeSeconds)) > goal ? hi : lo) = mid;
    }
    return std::sqrt(lo * hi);
}

double triangle(double t) {
    const double leg = (kSweepHi - kSweepLo) / kSpeed;
    const double phase = std::fmod(t, 2 * leg);
    return phase < leg ? kSweepLo + kSpeed * phase : kSweepHi - kSpeed * (phase - leg);
}

struct Runs {
    std::vector<Run> still;
    Run moving, jump, cleanJump;
};

Runs recordAll(long pollMs, const cv::Mat& background) {
    std::mt19937 rng(kSeed + unsigned(pollMs));
    Runs runs;
    std::uniform_real_distribution<double> subPixel(0.0, 1.0);
    for (int i = 0; i < kStillHeads; ++i) {
        const double at = 90.0 + 7 * i + subPixel(rng), top = kLensTop + subPixel(rng);
        runs.still.push_back(record([at](double) { return at; }, top, kStillSeconds, kSensorNoise,
                                    rng, background, pollMs));
    }
    runs.moving = record(triangle, kLensTop, kMovingSeconds, kSensorNoise, rng, background, pollMs);
    const Track jumpTrack = [](double t) { return t < kJumpAt ? kJumpFrom : kJumpTo; };
    runs.jump = record(jumpTrack, kLensTop, kJumpSeconds, kSensorNoise, rng, background, pollMs);
    runs.cleanJump = record(jumpTrack, kLensTop, kJumpSeconds, 0.0, rng, background, pollMs);
    return runs;
}

// "x raw" to three places; "-" when the raw track did not jitter at all.
std::string ratio(double value, double raw) {
    if (!(raw > 0.0)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value / raw);
    return text;
}

struct Row {
    std::string name;
    Pipeline pipeline;
    Pipeline redLens;  // the same on the red lens box, with the same factor
};

// The table for one polling rule; returns the rows so the CSV can use them.
std::vector<Row> printTable(const Runs& runs, long pollMs,
                            const smoothing::SmoothingParams& params) {
    const double filterJitter = stillJitter(runs.still, smootherPipeline(params, true));
    const double emaAlpha = tuneEma(runs.still, filterJitter, 0.0f);
    const double easedAlpha = tuneEma(runs.still, filterJitter, params.easeSeconds);
    char emaName[64], easedName[64];
    std::snprintf(emaName, sizeof emaName, "moving average (a=%.3f)", emaAlpha);
    std::snprintf(easedName, sizeof easedName, "moving average + easing (a=%.3f)", easedAlpha);
    const std::vector<Row> rows = {
        {"raw", rawPipeline(), rawPipeline(kRedLens)},
        {emaName, emaPipeline(emaAlpha, 0.0f), emaPipeline(emaAlpha, 0.0f, kRedLens)},
        {easedName, emaPipeline(easedAlpha, params.easeSeconds),
         emaPipeline(easedAlpha, params.easeSeconds, kRedLens)},
        {"One Euro + easing", smootherPipeline(params, false),
         smootherPipeline(params, false, kRedLens)},
        {"One Euro + prediction + easing", smootherPipeline(params, true),
         smootherPipeline(params, true, kRedLens)}};

    std::printf("\n%s: %d polls in %.1f s of moving head\n\n",
                pollMs == 0 ? "--poll-ms 0 (every new camera frame)" : "--poll-ms 100 (default)",
                int(runs.moving.polls.size()), kMovingSeconds);
    std::printf(
        "| pipeline | still std px (x raw) | red lens: still std px (x raw) | "
        "lag ms at 0.3 widths/s | frames changed | jump: settle frames, overshoot %% | "
        "noise-free jump |\n|---|---|---|---|---|---|---|\n");
    const double rawJitter = stillJitter(runs.still, rawPipeline());
    const double rawLensJitter = stillJitter(runs.still, rawPipeline(kRedLens));
    const double target = meanRawTail(runs.jump), cleanTarget = meanRawTail(runs.cleanJump);
    const double jump = std::fabs(kJumpTo - kJumpFrom) / 100.0;  // px per percent
    for (const Row& row : rows) {
        const double jitter = stillJitter(runs.still, row.pipeline);
        const double lensJitter = stillJitter(runs.still, row.redLens);
        const std::vector<double> applied = row.pipeline(runs.moving);
        const Settle s = settle(runs.jump, row.pipeline(runs.jump), target);
        const Settle clean = settle(runs.cleanJump, row.pipeline(runs.cleanJump), cleanTarget);
        std::printf("| %s | %.3f (%s) | %.3f (%s) | %.0f | %.2f | %d, %.1f | %d, %.1f |\n",
                    row.name.c_str(), jitter, ratio(jitter, rawJitter).c_str(), lensJitter,
                    ratio(lensJitter, rawLensJitter).c_str(),
                    lagMillis(runs.moving, applied, triangle), changedShare(runs.moving, applied),
                    s.frames, s.overshootPx / jump, clean.frames, clean.overshootPx / jump);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    smoothing::SmoothingParams params;
    const char* csvPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--params") == 0 && i + 4 < argc) {
            params.filter.minCutoff = std::atof(argv[++i]);
            params.filter.beta = std::atof(argv[++i]);
            params.filter.derivativeCutoff = std::atof(argv[++i]);
            params.easeSeconds = float(std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--carry") == 0 && i + 1 < argc) {
            params.prediction.carryShare = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--lead") == 0 && i + 1 < argc) {
            params.prediction.leadSeconds = std::atof(argv[++i]) / 1000.0;
        } else {
            csvPath = argv[i];
        }
    }
    std::mt19937 rng(kSeed);
    const cv::Mat background = makeBackground(rng);
    std::printf(
        "x offsets in pixels of a %d-pixel-wide image (the glasses box unless said); camera "
        "frames at 30 fps +- %.0f ms, drawn at 60 Hz;\nreal lens search on frames with sensor "
        "noise sigma %.0f; filter %.3g Hz + %.3g x speed, speed %.3g Hz, easing %.0f ms, "
        "lead %.0f ms;\nmoving averages tuned to the predicting smoother's still jitter; "
        "overshoot in %% of the jump\n",
        kWidth, kArrivalJitterMillis, kSensorNoise, params.filter.minCutoff, params.filter.beta,
        params.filter.derivativeCutoff, params.easeSeconds * 1000.0,
        params.prediction.leadSeconds * 1000.0);
    for (const long pollMs : kPollSettings) {
        const Runs runs = recordAll(pollMs, background);
        const std::vector<Row> rows = printTable(runs, pollMs, params);
        if (pollMs != 0 || csvPath == nullptr) continue;
        std::FILE* csv = std::fopen(csvPath, "w");
        if (csv == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", csvPath);
            return 1;
        }
        const Run& moving = runs.moving;
        const std::vector<double> raw = rows[0].pipeline(moving), ema = rows[1].pipeline(moving),
                                  filtered = rows[3].pipeline(moving),
                                  predicted = rows[4].pipeline(moving);
        std::fprintf(csv, "ms,true,raw,ema,filter,predicted\n");
        for (std::size_t f = 0; f < raw.size(); ++f)
            std::fprintf(csv, "%ld,%.3f,%.3f,%.3f,%.3f,%.3f\n", moving.frameMs[f], moving.truth[f],
                         raw[f], ema[f], filtered[f], predicted[f]);
        std::fclose(csv);
    }
    return 0;
}
