#pragma once

#include <cstdint>
#include <functional>

#include "model/model_mesh.h"

// Runs an import in a child process and hands its result back through a
// pipe. Some of Assimp's readers abort on a crafted file (their assertions
// are compiled in), crash, or allocate and read for gigabytes; in a child
// that costs only the child. The viewer itself then neither crashes nor hangs.
struct ImportLimits {
    unsigned seconds;            // the child is stopped after this long
    std::uintmax_t memoryBytes;  // address space it may add to what it inherits; 0: no limit
};

MeshResult runIsolated(const std::function<MeshResult()>& import, const ImportLimits& limits);
