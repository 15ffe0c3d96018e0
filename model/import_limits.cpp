// The time, memory and result size a model file's reading gets, scaled from the file's size.
#include "model/import_limits.h"

#include <algorithm>

namespace {

// Starting the reading process and reading a small file take well under a
// second even on a loaded machine; a damaged file of a megabyte is thus
// given up within four seconds.
constexpr double kBaseSeconds = 3.0;
// Assimp and the preparation get through an ASCII OBJ at about 40 MB/s and
// an ASCII STL at about 80 MB/s (200,000 triangles, on the shared machine the
// README names, under load); half a second per megabyte is twenty times that.
constexpr double kSecondsPerMegabyte = 0.5;
constexpr double kMegabyte = 1024.0 * 1024.0;

// A million triangles take a few hundred megabytes while Assimp holds them;
// these stop only a reader that has lost its way.
constexpr std::uintmax_t kMinMemoryBytes = std::uintmax_t{4} << 30;
constexpr std::uintmax_t kMemoryPerFileByte = 64;

// A prepared mesh takes 32 bytes per vertex and 12 per triangle; no file
// yields much more than ten times its size of it, and the reading process
// cannot build more than its memory allows.
constexpr std::uintmax_t kMinResultBytes = std::uintmax_t{64} << 20;
constexpr std::uintmax_t kResultPerFileByte = 64;

}  // namespace

ImportLimits importLimitsFor(std::uintmax_t fileBytes, bool limitAddressSpace) {
    // Beyond this a product would overflow; no file is that large.
    const std::uintmax_t bytes = std::min<std::uintmax_t>(fileBytes, std::uintmax_t{1} << 50);
    ImportLimits limits{};
    limits.seconds = kBaseSeconds + kSecondsPerMegabyte * static_cast<double>(bytes) / kMegabyte;
    limits.memoryBytes =
        limitAddressSpace ? std::max(kMinMemoryBytes, kMemoryPerFileByte * bytes) : 0;
    limits.resultBytes = kMinResultBytes + kResultPerFileByte * bytes;
    return limits;
}
