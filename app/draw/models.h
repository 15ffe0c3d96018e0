#pragma once

#include "camera/model_in_window.h"
#include "model/mesh_buffers.h"

// The built-in models (teapot, box, table), which one a "Model Type" value
// draws, and the box each fills.

void drawBox();    // the unit cube, each face showing the whole camera image
void drawTable();  // a top on four legs, 1.5 x 0.73 x 0.8 model units
void drawTeapot();
// The model `model` names: a loaded file's buffers for kLoadedModel when they
// hold one, the teapot for any other unknown value.
void drawModelOfType(int model, const MeshBuffers& loaded);
// The box the model `model` names fills, in model units; loadedBounds is the file's.
Bounds modelBoundsOf(int model, const MeshBuffers& loaded, const Bounds& loadedBounds);
