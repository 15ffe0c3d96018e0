// The time and memory the reading of a model file gets, from the file's size.
#include "model/import_limits.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uintmax_t kMegabyte = 1 << 20;
constexpr std::uintmax_t kGigabyte = std::uintmax_t{1} << 30;
// The million-triangle binary STL of the model bench (80 + 4 + 50 bytes a
// triangle), which loads in about a second, and what it becomes: 3 vertices
// of 32 bytes and 12 bytes of indices a triangle.
constexpr std::uintmax_t kMillionTriangleStl = 84 + 50 * 1000000;
constexpr std::uintmax_t kMillionTriangleMesh = 1000000 * (3 * 32 + 12);

TEST(ImportLimits, ScaleWithTheFileSize) {
    const ImportLimits tiny = importLimitsFor(84, true);
    const ImportLimits megabyte = importLimitsFor(kMegabyte - 1, true);
    const ImportLimits million = importLimitsFor(kMillionTriangleStl, true);
    const ImportLimits huge = importLimitsFor(std::uintmax_t{200} * kGigabyte, true);

    // A damaged file under a megabyte is given up within five seconds, and
    // the time grows with the file, generously for an honest large one.
    EXPECT_GE(tiny.seconds, 2.0);
    EXPECT_LT(megabyte.seconds, 5.0);
    EXPECT_GT(million.seconds, 20.0);
    EXPECT_LT(tiny.seconds, million.seconds);

    EXPECT_EQ(tiny.memoryBytes, 4 * kGigabyte);
    EXPECT_GT(huge.memoryBytes, 200 * kGigabyte);
    EXPECT_EQ(importLimitsFor(kMegabyte, false).memoryBytes, 0u);

    // What comes back is bounded by the file, with room for an honest mesh.
    EXPECT_LT(tiny.resultBytes, 100 * kMegabyte);
    EXPECT_GT(million.resultBytes, 10 * kMillionTriangleMesh);
    EXPECT_LT(million.resultBytes, huge.resultBytes);
}

}  // namespace
