// The pose link's sockets on the loopback address: what a sender sends a
// receiver reads, the newest of several, bad datagrams counted; names,
// IPv6 and the reasons an address cannot be bound.
#include "app/links/pose_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/udp_port.h"

namespace {

using namespace std::chrono_literals;

// Drains until something came or half a second passed (loopback delivers at
// once, but a loaded machine may take a moment).
bool drainSoon(PoseReceiver& receiver, HeadPose& pose, std::uint64_t& dropped) {
    const auto deadline = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < deadline) {
        if (receiver.drain(pose, dropped)) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(PoseSocket, TheNewestGoodPoseIsReadAndTheBadOnesCounted) {
    const int port = freeUdpPort();
    ASSERT_NE(port, 0);
    PoseReceiver receiver;
    ASSERT_EQ(receiver.open({"", port}), "");
    PoseSender sender;
    ASSERT_EQ(sender.open({"localhost", port}), "");
    sender.send({1, 2, 3, 0, 0, 4});
    sender.send({5, 6, 7, 0, 0, 8});
    UdpPort other;
    const std::uint8_t shortOne[10] = {};
    other.sendBytes(port, shortOne, sizeof shortOne);
    other.send(port, {{0, 0, 400, 0, 0, 0}});  // beyond 300 cm
    other.send(port, {{-9, 0, 0, 0, 0, 0}});   // good, and the newest
    std::this_thread::sleep_for(50ms);
    HeadPose pose;
    std::uint64_t dropped = 0;
    ASSERT_TRUE(drainSoon(receiver, pose, dropped));
    EXPECT_EQ(pose.x, -9.0);
    EXPECT_EQ(dropped, 2u);
    // Nothing left: a drain reads nothing and leaves the pose.
    EXPECT_FALSE(receiver.drain(pose, dropped));
    EXPECT_EQ(pose.x, -9.0);
    // Every good one counts towards the sender's rate, the two passed over for -9 too.
    EXPECT_EQ(receiver.goodReceived(), 3u);
    // The sender's own bytes: six doubles, as the test's socket reads them.
    UdpPort listener;
    PoseSender toListener;
    ASSERT_EQ(toListener.open({"127.0.0.1", listener.port()}), "");
    toListener.send({1.5, -2.5, 3.5, 0, 0, 45});
    const std::vector<SixDoubles> got = listener.receiveFor(500ms);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].v[0], 1.5);
    EXPECT_EQ(got[0].v[2], 3.5);
    EXPECT_EQ(got[0].v[5], 45.0);
}

TEST(PoseSocket, IPv6Loopback) {
    const int port = freeUdpPort();
    PoseReceiver receiver;
    const std::string why = receiver.open({"::1", port});
    if (!why.empty()) GTEST_SKIP() << "no IPv6 loopback here: " << why;
    PoseSender sender;
    ASSERT_EQ(sender.open({"::1", port}), "");
    sender.send({0, 0, 0, 0, 0, 12});
    HeadPose pose;
    std::uint64_t dropped = 0;
    ASSERT_TRUE(drainSoon(receiver, pose, dropped));
    EXPECT_EQ(pose.roll, 12.0);
}

TEST(PoseSocket, AddressesThatCannotBeUsedSaySo) {
    UdpPort taken;
    PoseReceiver inUse;
    const std::string busy = inUse.open({"127.0.0.1", taken.port()});
    EXPECT_EQ(busy, "127.0.0.1:" + std::to_string(taken.port()) + ": Address already in use");
    EXPECT_FALSE(inUse.isOpen());
    HeadPose pose;
    std::uint64_t dropped = 0;
    EXPECT_FALSE(inUse.drain(pose, dropped));

    // An address of no interface here (a documentation address, numeric, so
    // nothing is looked up): nothing to bind.
    PoseReceiver elsewhere;
    EXPECT_EQ(elsewhere.open({"192.0.2.1", 4242}),
              "192.0.2.1:4242: Cannot assign requested address");
    EXPECT_FALSE(elsewhere.isOpen());
    // A sender that never opened sends nothing, and no harm.
    PoseSender unopened;
    EXPECT_FALSE(unopened.isOpen());
    unopened.send({});
}

}  // namespace
