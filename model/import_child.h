#pragma once

#include <sys/resource.h>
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

// The system calls the process's start relies on, each returning 0 or -1
// with errno set; a test hands in ones that fail as an older kernel or a
// locked-down system makes them fail.
struct EntryCalls {
    int (*closeRange)(unsigned first, unsigned last);
    int (*getAddressLimit)(rlimit& limit);
    int (*setAddressLimit)(const rlimit& limit);
};
EntryCalls systemEntryCalls();

// Closes every descriptor from `first` on: with close_range, or one by one
// where the kernel has none.
void closeDescriptorsFrom(int first, const EntryCalls& calls);

// Limits the address space to what the process maps now plus moreBytes (or
// to a lower hard limit the user already set). Empty when done, else the
// reason the read must not go on.
std::string limitAddressSpace(std::uintmax_t moreBytes, const EntryCalls& calls);

// What any reading process does first: it dies with the viewer, closes
// descriptors it inherited by mistake and limits its address space. False
// when the viewer is already gone. A read without its memory limit would
// not be contained, so when the limit cannot be set, refusal says why and
// the process sends that instead of reading.
bool enterImportProcess(const ImportRequest& request, std::string& refusal,
                        const EntryCalls& calls = systemEntryCalls());

using ImportFunction = MeshResult (*)(const std::string& path);

// The whole of a reading process: returns its exit status (0 when the result
// was written, 1 when the pipe broke, 2 for a command line it does not take).
int serveImport(int argc, char** argv, ImportFunction import,
                const EntryCalls& calls = systemEntryCalls());
