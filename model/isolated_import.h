#pragma once

#include <functional>
#include <string>

#include "model/import_limits.h"
#include "model/model_mesh.h"

// Runs the reading of a model file in a process of its own (a fresh program,
// not a copy of the viewer) and takes its result back through a pipe. Some of
// Assimp's readers abort on a crafted file (their assertions are compiled
// in), crash, spin or allocate for gigabytes; in that process it costs only
// that process. The viewer believes nothing it sends: every length is bounded,
// every index and value checked, and the time limit is the viewer's own.
struct ImportJob {
    std::string program;  // the reading process's executable (see import_child.h)
    std::string file;
    ImportLimits limits;
    std::function<void()> onSlow;  // called once if the read takes longer than a second
};

// Every path closes both ends of the pipe and reaps the process. Reasons:
// the one the process sent, "reading it took too long", "Assimp's reader
// broke down on it" (with the signal that ended it, if one did), "cannot
// start the model reader (...)" or "there is not enough memory to hold it".
MeshResult runIsolated(const ImportJob& job);
