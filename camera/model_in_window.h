#pragma once

#include <vector>

#include "camera/vec3.h"

// How the window view sets a model into the desk: its bounding box's centre in
// the screen plane at the window's centre, its height a fixed share of the
// window's, both as the window was when the view began. From then on the model
// holds still in the desk while the window moves or changes size, as a scene
// behind a real window does.

struct Bounds {
    Vec3 lo;
    Vec3 hi;
    Vec3 centre() const { return 0.5f * (lo + hi); }
};

// The box around x, y, z triples; a zero box when there are none.
Bounds boundsOfPositions(const std::vector<float>& positions);

// Where the model sits in the desk (mm), and the window height it is sized by.
struct ModelAnchor {
    Vec3 centre;
    float windowHeightMm = 0.0f;
};
ModelAnchor anchorIn(float left, float right, float bottom, float top);

// Share of the window's height that the model's bounding box fills.
constexpr float kModelHeightShare = 0.6f;

// Millimetres per model unit. A flat model (a floor plan, a sheet) is sized
// by a quarter of its largest extent instead, so that it still fits.
float modelScaleMm(const Bounds& bounds, float windowHeightMm);
