// A PLY header's promise against the file's size, before Assimp believes it.
#include "model/ply_header_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kBinaryTriangle =
    "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
    "property float y\nproperty float z\nelement face 1\n"
    "property list uchar int vertex_indices\nend_header\n";
// 3 vertices of 12 bytes, one face of at least its 1-byte length.
constexpr std::size_t kBinaryLeast = 3 * 12 + 1;

// 84 bytes, cut off in the middle of "property float z".
const std::string kCutHeader =
    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty "
    "flo";
// A header of comments longer than the bytes the check sees.
const std::string kLongComments = "ply\nformat ascii 1.0\n" + [] {
    std::string comments;
    while (comments.size() < kPlyHeaderBytes) comments += "comment scanned on a Tuesday\n";
    return comments.substr(0, kPlyHeaderBytes - 22);
}();

TEST(PlyHeaderCheck, Table) {
    const char* const tooShort = "the file is shorter than its header says";
    struct Case {
        const char* name;
        std::string start;
        std::uintmax_t fileSize;
        std::string problem;
    };
    const Case cases[] = {
        {"binary, just enough", kBinaryTriangle, kBinaryTriangle.size() + kBinaryLeast, ""},
        {"binary, a byte short", kBinaryTriangle, kBinaryTriangle.size() + kBinaryLeast - 1,
         tooShort},
        {"binary, two billion vertices in a few bytes",
         "ply\nformat binary_little_endian 1.0\nelement vertex 2000000000\nproperty float x\n"
         "end_header\n",
         200, tooShort},
        {"ascii, four billion vertices",
         "ply\r\nformat ascii 1.0\r\nelement vertex 4000000000\r\nproperty float x\r\n"
         "end_header\r\n0\r\n",
         100, tooShort},
        {"ascii, an honest triangle",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n",
         200, ""},
        {"a count beyond any file",
         "ply\nformat binary_big_endian 1.0\nelement vertex 99999999999999999999999\n"
         "property double x\nend_header\n",
         1000, tooShort},
        {"counts that overflow when added up",
         "ply\nformat binary_little_endian 1.0\nelement a 999999999999999999\nproperty double x\n"
         "property double y\nelement b 999999999999999999\nproperty double x\nend_header\n",
         1000, tooShort},
        {"not a PLY file", "solid cube\nfacet normal 0 0 1\n", 10, ""},
        {"cut off in the middle of its header (Assimp's reader spins on it)", kCutHeader,
         kCutHeader.size(), tooShort},
        {"a whole file whose header never ends", "ply\nformat ascii 1.0\nelement vertex 9\n", 38,
         tooShort},
        {"no end of header in a long file's first bytes", kLongComments, 10 * kLongComments.size(),
         "its PLY header has no end_header line"},
        {"a header that ends the file, promising vertices",
         "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\nend_header", 60,
         tooShort},
        {"a type it does not know: Assimp judges",
         "ply\nformat binary_little_endian 1.0\nelement vertex 9\nproperty quad x\nend_header\n",
         10, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plyHeaderProblem(c.start, c.fileSize), c.problem) << c.name;
    }
}

}  // namespace
