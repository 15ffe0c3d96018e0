#pragma once
// What smoothing_bench records and how it judges it: a run of drawn frames
// and the polls behind them, the offset a pipeline applies on each frame, and
// the measures of jitter, lag and settling over them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "smoothing/head_smoother.h"

namespace smoothing_bench {

constexpr double kStillSeconds = 40.0, kWarmUpSeconds = 10.0;  // steady state only
constexpr double kJumpFrom = 40.0, kJumpTo = 170.0, kJumpAt = 3.0, kJumpSeconds = 7.0;
constexpr double kSettleShare = 0.01;  // settled: within 1 % of the jump of the target
constexpr int kMinLagMillis = -300;    // the delays searched for the best fit: ahead too
constexpr int kMaxLagMillis = 2000;

using Track = std::function<double(double)>;  // seconds -> cyan lens left edge, px

// One poll: what the tracker wrote into the App's boxes, from the camera
// frame that arrived at arrivalMs.
struct Poll {
    long ms;
    double arrivalMs;
    smoothing::HeadBoxes boxes;
    bool cyanFound, redFound;
};

struct Run {
    std::vector<long> frameMs;
    std::vector<double> truth;  // px, at each drawn frame
    std::vector<Poll> polls;
    std::vector<int> pollOfFrame;  // the last poll at or before each frame, -1 before the first
};

// The x offset the view applies on each drawn frame, in pixels, of the
// glasses box (moves both eyes) or of the red lens (skews the left eye's view).
using Pipeline = std::function<std::vector<double>(const Run&)>;
using Box = TrackBox smoothing::HeadBoxes::*;
constexpr Box kGlasses = &smoothing::HeadBoxes::glasses;
constexpr Box kRedLens = &smoothing::HeadBoxes::red;

inline double stdDevFrom(const std::vector<double>& v, std::size_t first) {
    double sum = 0, sq = 0;
    const double n = double(v.size() - first);
    for (std::size_t i = first; i < v.size(); ++i) sum += v[i];
    const double mean = sum / n;
    for (std::size_t i = first; i < v.size(); ++i) sq += (v[i] - mean) * (v[i] - mean);
    return std::sqrt(sq / n);
}

// Still-head jitter: the RMS over the still heads of each one's deviation.
inline double stillJitter(const std::vector<Run>& still, const Pipeline& pipeline) {
    double sq = 0;
    for (const Run& run : still) {
        const auto first = std::size_t(
            std::lower_bound(run.frameMs.begin(), run.frameMs.end(), long(kWarmUpSeconds * 1000)) -
            run.frameMs.begin());
        const double s = stdDevFrom(pipeline(run), first);
        sq += s * s;
    }
    return std::sqrt(sq / still.size());
}

// The delay (ms) that best lays the true track onto the applied one, a
// constant bias (the square is not the patch) allowed; skips the first second.
inline double lagMillis(const Run& run, const std::vector<double>& applied, const Track& track) {
    double best = 1e300, bestLag = 0;
    for (int lag = kMinLagMillis; lag <= kMaxLagMillis; ++lag) {
        std::vector<double> diff;
        for (std::size_t f = 0; f < applied.size(); ++f)
            if (run.frameMs[f] >= 1000)
                diff.push_back(applied[f] - track((run.frameMs[f] - lag) / 1000.0));
        double mean = 0, sq = 0;
        for (double d : diff) mean += d / diff.size();
        for (double d : diff) sq += (d - mean) * (d - mean);
        if (sq < best) best = sq, bestLag = lag;
    }
    return bestLag;
}

inline double changedShare(const Run& run, const std::vector<double>& applied) {
    int changed = 0, counted = 0;
    for (std::size_t f = 1; f < applied.size(); ++f) {
        if (run.frameMs[f] < 1000) continue;
        ++counted;
        changed += applied[f] != applied[f - 1];
    }
    return double(changed) / counted;
}

struct Settle {
    int frames;
    double overshootPx;
};

// Frames from the jump until the applied offset stays within 1 % of the jump
// of the target (the mean raw offset over the last two seconds), and how far
// past the target it went.
inline Settle settle(const Run& run, const std::vector<double>& applied, double target) {
    const double jump = (kJumpTo - kJumpFrom), band = kSettleShare * jump;
    const auto jumpFrame =
        std::size_t(std::lower_bound(run.frameMs.begin(), run.frameMs.end(), long(kJumpAt * 1000)) -
                    run.frameMs.begin());
    std::size_t last = jumpFrame;
    double overshoot = 0;
    for (std::size_t f = jumpFrame; f < applied.size(); ++f) {
        if (std::fabs(applied[f] - target) > band) last = f + 1;
        overshoot = std::max(overshoot, (applied[f] - target) * (kJumpTo > kJumpFrom ? 1 : -1));
    }
    return {int(last - jumpFrame), overshoot};
}

}  // namespace smoothing_bench
