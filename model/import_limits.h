#pragma once

#include <cstdint>

// How long and how large the reading of a model file may get, from the
// file's size: a damaged small file is given up within seconds, a large
// honest one gets the time and memory it needs.
struct ImportLimits {
    double seconds;              // the reading process is killed after this long
    std::uintmax_t memoryBytes;  // address space it may add to its own start; 0: no limit
    std::uintmax_t resultBytes;  // the most that its result may take on the way back
};

// limitAddressSpace: false in sanitizer builds, which reserve terabytes up front.
ImportLimits importLimitsFor(std::uintmax_t fileBytes, bool limitAddressSpace);
