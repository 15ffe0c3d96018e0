#pragma once

#include <algorithm>
#include <opencv2/core.hpp>
#include <random>

// What every scene set draws with: its random numbers, the lens and cloth
// colours a colour tracker must tell apart, and the jitter that keeps two
// scenes from sharing exact shades.
namespace scenes::palette {

using Rng = std::mt19937;

inline int uniform(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
inline double uniformReal(Rng& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

inline cv::Scalar jitter(Rng& rng, cv::Scalar bgr, int by) {
    for (int i = 0; i < 3; ++i) bgr[i] = std::clamp(bgr[i] + uniform(rng, -by, by), 0.0, 255.0);
    return bgr;
}

// BGR: the cardboard lenses' gels, and clothes and posters of nearly their colours.
inline const cv::Scalar kLensRed(40, 35, 205);
inline const cv::Scalar kLensCyan(215, 200, 40);
inline const cv::Scalar kClothRed(35, 25, 215);
inline const cv::Scalar kClothCyan(220, 205, 35);

}  // namespace scenes::palette
