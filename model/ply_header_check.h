#pragma once

#include <cstdint>
#include <string>

// Assimp believes a PLY header's element counts: a file of a few bytes that
// promises two billion vertices makes it allocate and read for tens of
// gigabytes, and a header that never ends keeps it spinning. This checks
// the promise against the file's size first.
//
// start: the file's first bytes (all of its header, if it is a PLY file);
// fileSize: its whole size. Returns a reason when the header promises more
// than the file can hold or has no end_header line, else an empty string
// (also for files that are not PLY at all, and for headers it does not
// understand: Assimp judges those).
std::string plyHeaderProblem(const std::string& start, std::uintmax_t fileSize);

// How much of a file plyHeaderProblem needs to see.
constexpr std::size_t kPlyHeaderBytes = 64 * 1024;
