#pragma once

#include <string>

#include "model/model_mesh.h"

// Assimp's reading of a model file and the preparation of what it found.
// Only the reading process runs this: Assimp is not linked into the viewer.
MeshResult importAndPrepare(const std::string& path);
