// Sizing a model for the window view.
#include "camera/model_in_window.h"

#include <algorithm>

namespace {

constexpr float kFlatModelHeightShare = 0.25f;  // of the largest extent, see modelScaleMm

}  // namespace

Bounds boundsOfPositions(const std::vector<float>& positions) {
    if (positions.size() < 3) return {};
    Bounds b{{positions[0], positions[1], positions[2]},
             {positions[0], positions[1], positions[2]}};
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
        b.lo = {std::min(b.lo.x, positions[i]), std::min(b.lo.y, positions[i + 1]),
                std::min(b.lo.z, positions[i + 2])};
        b.hi = {std::max(b.hi.x, positions[i]), std::max(b.hi.y, positions[i + 1]),
                std::max(b.hi.z, positions[i + 2])};
    }
    return b;
}

ModelAnchor anchorIn(float left, float right, float bottom, float top) {
    return {{0.5f * (left + right), 0.5f * (bottom + top), 0.0f}, top - bottom};
}

float modelScaleMm(const Bounds& bounds, float windowHeightMm) {
    const Vec3 extent = bounds.hi - bounds.lo;
    const float largest = std::max({extent.x, extent.y, extent.z});
    const float height = std::max(extent.y, kFlatModelHeightShare * largest);
    if (!(height > 0.0f)) return 1.0f;  // a point: any scale shows it as a point
    return kModelHeightShare * windowHeightMm / height;
}
