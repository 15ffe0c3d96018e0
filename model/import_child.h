#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "model/model_mesh.h"

// The reading process's side. The viewer starts it as
//   anaglyph-import FILE MEMORY_BYTES PARENT_PID
// with its end of the pipe on kImportResultFd and standard output and error
// on /dev/null; it reads FILE and writes one result.

struct ImportRequest {
    std::string file;
    std::uintmax_t memoryBytes = 0;  // address space it may add to its own start; 0: no limit
    pid_t parent = 0;
};

// Parses the command line above; false when it is not one the viewer gives.
bool parseImportRequest(int argc, char** argv, ImportRequest& request);

// What any reading process does first: it dies with the viewer, closes
// descriptors it inherited by mistake and limits its address space to what
// it maps now plus memoryBytes. False when the viewer is already gone.
bool enterImportProcess(const ImportRequest& request);

using ImportFunction = MeshResult (*)(const std::string& path);

// The whole of a reading process: returns its exit status (0 when the result
// was written, 1 when the pipe broke, 2 for a command line it does not take).
int serveImport(int argc, char** argv, ImportFunction import);
