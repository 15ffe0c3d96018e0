// The SSD anchor grid of the BlazeFace models (fixed anchor size, two
// anchors per cell per layer, offset half a cell).
#include "realcamera/face/face_anchors.h"

#include <cstddef>

namespace face {

namespace {
// Each layer has one anchor of aspect ratio 1 and one of the interpolated
// scale, also square: with fixed anchor sizes both are the same centre.
constexpr int kAnchorsPerLayer = 2;
}  // namespace

std::vector<Anchor> ssdAnchors(int inputSize, const std::vector<int>& strides) {
    std::vector<Anchor> anchors;
    std::size_t layer = 0;
    while (layer < strides.size()) {
        std::size_t last = layer;
        int perCell = 0;
        while (last < strides.size() && strides[last] == strides[layer]) {
            perCell += kAnchorsPerLayer;
            ++last;
        }
        const int stride = strides[layer];
        const int cells = (inputSize + stride - 1) / stride;
        for (int y = 0; y < cells; ++y) {
            for (int x = 0; x < cells; ++x) {
                const Anchor anchor{(x + 0.5f) / cells, (y + 0.5f) / cells};
                for (int k = 0; k < perCell; ++k) anchors.push_back(anchor);
            }
        }
        layer = last;
    }
    return anchors;
}

const ModelShape& detectModelShape() {
    static const ModelShape shape{256, {16, 32, 32, 32}};
    return shape;
}

const ModelShape& followModelShape() {
    static const ModelShape shape{128, {8, 16, 16, 16}};
    return shape;
}

}  // namespace face
