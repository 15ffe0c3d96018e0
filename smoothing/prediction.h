#pragma once

// Carrying a filtered head position forward in time, from the moment of the
// sample it rests on to the moment a frame is shown, with the filter's own
// speed estimate, so that the view does not trail a moving head.
namespace smoothing {

// The lead that bench/smoothing_bench found best: with a poll at every camera
// frame it takes the lag at 0.3 image widths/s from 28 to 21 ms, and more
// buys almost nothing while overshoot grows.
constexpr int kDefaultLeadMillis = 20;

struct PredictionParams {
    double leadSeconds;  // carried further than the drawn frame: the camera's own delay
    double stillSpeed;   // units/s: below this the speed is taken for noise and not used
    double movingSpeed;  // units/s: from this on the whole speed is used
    double carryShare;   // the carry is at most this share of how far the samples lead the filter
};

// The filtered value moved on by speed x horizon seconds, where
// - the speed counts fully from movingSpeed, not below stillSpeed, and in
//   proportion between, so a still head's noisy speed moves nothing;
// - the carry goes only the way the last raw sample lies from the filtered
//   value, and at most carryShare of that distance: once the head stops, the
//   filter closes on the samples, so the carry dies out with the distance
//   instead of with the slowly falling speed, and the view cannot overshoot
//   the stop by more than (carryShare - 1) of what is left.
double carryForward(double filtered, double raw, double speed, double horizon,
                    const PredictionParams& params);

}  // namespace smoothing
