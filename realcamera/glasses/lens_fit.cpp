// The score-weighted moments of a lens's pixels, and the box they give.
#include "realcamera/glasses/lens_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lens {

std::optional<LensFit> fitLens(const cv::Mat& score, const cv::Rect& around, int threshold) {
    const cv::Rect area = around & cv::Rect(0, 0, score.cols, score.rows);
    // Sums relative to the area's corner keep the squares small and exact.
    // Each pixel weighs its score above the threshold: the fringe that only
    // just passes (skin under a warm light beside a red lens) barely pulls.
    const int below = std::max(0, threshold - 1);
    int64_t weight = 0, sx = 0, sy = 0, sxx = 0, syy = 0, scored = 0;
    int counted = 0;
    for (int y = 0; y < area.height; ++y) {
        const uchar* row = score.ptr<uchar>(area.y + y) + area.x;
        int64_t rowWeight = 0, rowX = 0, rowXX = 0;
        for (int x = 0; x < area.width; ++x) {
            const int v = row[x];
            if (v < threshold || v == 0) continue;
            const int w = v - below;
            scored += v;
            rowWeight += w;
            rowX += static_cast<int64_t>(w) * x;
            rowXX += static_cast<int64_t>(w) * x * x;
            ++counted;
        }
        weight += rowWeight;
        sx += rowX;
        sxx += rowXX;
        sy += rowWeight * y;
        syy += rowWeight * y * y;
    }
    if (weight == 0) return std::nullopt;
    const double n = static_cast<double>(weight);
    const double mx = sx / n, my = sy / n;
    const double vx = std::max(0.0, sxx / n - mx * mx), vy = std::max(0.0, syy / n - my * my);
    LensFit fit;
    fit.box.cx = area.x + mx + 0.5;
    fit.box.cy = area.y + my + 0.5;
    fit.box.w = std::sqrt(12.0 * vx + 1.0);
    fit.box.h = std::sqrt(12.0 * vy + 1.0);
    const double boxArea = fit.box.w * fit.box.h;
    fit.density = static_cast<double>(scored) / boxArea;
    fit.fill = counted / boxArea;
    return fit;
}

TrackBox toTrackBox(const LensBox& box, int width, int height) {
    return {static_cast<float>((box.cx - 0.5 * box.w) / width),
            static_cast<float>((box.cy - 0.5 * box.h) / height), static_cast<float>(box.w / width),
            static_cast<float>(box.h / height)};
}

}  // namespace lens
