#pragma once
// The anchors of a BlazeFace model: the fixed centres, one per output row,
// that its boxes and keypoints are predicted relative to (an SSD anchor
// grid with every anchor the size of the whole input).
#include <vector>

namespace face {

// An anchor's centre as a fraction of the model's square input (0..1).
struct Anchor {
    float x = 0.0f;
    float y = 0.0f;
};

// The anchors of a model whose output layers have these strides, in the
// model's output order: cell by cell (row by row), two anchors per cell per
// layer, and consecutive layers of the same stride sharing their cells.
std::vector<Anchor> ssdAnchors(int inputSize, const std::vector<int>& strides);

// The two models: the 256 model that searches the whole frame and the 128
// model that follows a face in a crop; both give 896 anchors.
struct ModelShape {
    int inputSize;
    std::vector<int> strides;
};
const ModelShape& detectModelShape();
const ModelShape& followModelShape();

}  // namespace face
