// The pose datagram byte for byte against doubles whose IEEE bit patterns
// were worked out by hand, what is dropped and why, and "[HOST:]PORT".
#include "pose/pose_datagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "pose/pose_endpoint.h"

namespace {

// The little-endian bytes of an IEEE double given by its bit pattern.
std::vector<std::uint8_t> littleEndian(std::uint64_t bits) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
}

TEST(PoseDatagram, EncodesSixLittleEndianDoublesInOrder) {
    // 1.0, -2.5, 300.0, 180.0, 0.5, -0.0 and their bit patterns.
    const HeadPose pose{1.0, -2.5, 300.0, 180.0, 0.5, -0.0};
    const std::uint64_t bits[6] = {0x3FF0000000000000ull, 0xC004000000000000ull,
                                   0x4072C00000000000ull, 0x4066800000000000ull,
                                   0x3FE0000000000000ull, 0x8000000000000000ull};
    const PoseDatagram bytes = encodePose(pose);
    ASSERT_EQ(bytes.size(), 48u);
    for (int i = 0; i < 6; ++i) {
        const std::vector<std::uint8_t> expected = littleEndian(bits[i]);
        for (int b = 0; b < 8; ++b) {
            EXPECT_EQ(bytes[8 * i + b], expected[b]) << "value " << i << " byte " << b;
        }
    }
    // And the same bytes, written by hand, read back.
    std::vector<std::uint8_t> handMade;
    for (std::uint64_t b : bits) {
        const std::vector<std::uint8_t> one = littleEndian(b);
        handMade.insert(handMade.end(), one.begin(), one.end());
    }
    HeadPose read;
    ASSERT_EQ(decodePose(handMade.data(), handMade.size(), read), PoseCheck::Good);
    EXPECT_EQ(read.x, 1.0);
    EXPECT_EQ(read.y, -2.5);
    EXPECT_EQ(read.z, 300.0);
    EXPECT_EQ(read.yaw, 180.0);
    EXPECT_EQ(read.pitch, 0.5);
    EXPECT_TRUE(read.roll == 0.0 && std::signbit(read.roll));
}

TEST(PoseDatagram, BadDatagramsAreDroppedAndLeaveThePose) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        HeadPose pose;
        std::size_t size;
        PoseCheck expected;
    };
    const HeadPose fine{12.0, -3.0, 40.0, 10.0, -20.0, 5.0};
    const Case cases[] = {
        {"a good pose", fine, 48, PoseCheck::Good},
        {"every limit reached", {300, -300, 300, 180, -180, 180}, 48, PoseCheck::Good},
        {"an angle-sized move is fine", {250, 0, 0, 0, 0, 0}, 48, PoseCheck::Good},
        {"one byte short", fine, 47, PoseCheck::WrongSize},
        {"one byte long", fine, 49, PoseCheck::WrongSize},
        {"empty", fine, 0, PoseCheck::WrongSize},
        {"two poses in one", fine, 96, PoseCheck::WrongSize},
        {"NaN x", {nan, 0, 0, 0, 0, 0}, 48, PoseCheck::NotFinite},
        {"infinite z", {0, 0, inf, 0, 0, 0}, 48, PoseCheck::NotFinite},
        {"minus infinite roll", {0, 0, 0, 0, 0, -inf}, 48, PoseCheck::NotFinite},
        {"NaN pitch", {0, 0, 0, 0, nan, 0}, 48, PoseCheck::NotFinite},
        {"x beyond 300 cm", {300.001, 0, 0, 0, 0, 0}, 48, PoseCheck::OutOfRange},
        {"y beyond -300 cm", {0, -301, 0, 0, 0, 0}, 48, PoseCheck::OutOfRange},
        {"z far off", {0, 0, 1e9, 0, 0, 0}, 48, PoseCheck::OutOfRange},
        {"yaw beyond 180", {0, 0, 0, 180.5, 0, 0}, 48, PoseCheck::OutOfRange},
        {"roll beyond -180", {0, 0, 0, 0, 0, -200}, 48, PoseCheck::OutOfRange},
        {"a centimetre figure as an angle", {0, 0, 0, 0, 250, 0}, 48, PoseCheck::OutOfRange},
    };
    for (const Case& c : cases) {
        const PoseDatagram bytes = encodePose(c.pose);
        std::vector<std::uint8_t> datagram(bytes.begin(), bytes.end());
        datagram.resize(c.size, 0);
        const HeadPose before{7, 7, 7, 7, 7, 7};
        HeadPose read = before;
        EXPECT_EQ(decodePose(datagram.data(), datagram.size(), read), c.expected) << c.what;
        const HeadPose wanted = c.expected == PoseCheck::Good ? c.pose : before;
        EXPECT_EQ(std::memcmp(&read, &wanted, sizeof read), 0) << c.what;
    }
}

TEST(PoseEndpoint, HostAndPortTable) {
    struct Case {
        const char* text;
        bool good;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"4242", true, "", 4242},
        {"1", true, "", 1},
        {"65535", true, "", 65535},
        {"127.0.0.1:5000", true, "127.0.0.1", 5000},
        {"localhost:4242", true, "localhost", 4242},
        {"[::1]:4242", true, "::1", 4242},
        {"", false, "", 0},
        {"0", false, "", 0},
        {"65536", false, "", 0},
        {"99999999", false, "", 0},
        {"-1", false, "", 0},
        {"42x", false, "", 0},
        {"host", false, "", 0},
        {":4242", false, "", 0},
        {"host:", false, "", 0},
        {"::1:4242", false, "", 0},
        {"[]:4242", false, "", 0},
    };
    for (const Case& c : cases) {
        PoseEndpoint endpoint{"unchanged", 9};
        const std::string why = parsePoseEndpoint(c.text, endpoint);
        EXPECT_EQ(why.empty(), c.good) << c.text << ": " << why;
        if (c.good) {
            EXPECT_EQ(endpoint.host, c.host) << c.text;
            EXPECT_EQ(endpoint.port, c.port) << c.text;
        } else {
            EXPECT_NE(why.find(c.text), std::string::npos) << why;
            EXPECT_EQ(endpoint.host, "unchanged");
        }
    }
}

}  // namespace
