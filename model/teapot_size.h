#pragma once

// The bounding box of glutSolidTeapot(1.0), the viewer's first model, as
// measured from its tessellation: x from -1.5 to 1.7169 (spout), y from
// -0.7875 to 0.7875, z from -1 to 1. A loaded model is scaled so that its own
// bounding box has the same diagonal, so it fills the view as the teapot does
// whichever way it turns.
constexpr float kTeapotExtentX = 3.2169f;
constexpr float kTeapotExtentY = 1.575f;
constexpr float kTeapotExtentZ = 2.0f;
constexpr double kTeapotDiagonal = 4.102325;  // sqrt of the sum of the squared extents
