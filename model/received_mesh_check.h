#pragma once

#include "model/model_mesh.h"

// The viewer's check of a mesh that the reading process sent, before any of
// it reaches GL: that process may have been damaged by the very file it read.
// True when the arrays fit together (three floats per position and normal,
// two per texture coordinate, whole triangles), every index names a vertex,
// and every value is finite, positions within the size the preparation
// scales to.
bool meshCanBeDrawn(const ModelMesh& mesh);
