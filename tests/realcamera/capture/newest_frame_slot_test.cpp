// The newest-frame slot: the newest frame handed over once with its arrival, buffers swapped
// round without copies, and whole frames between a grabbing thread and the viewer.
#include "realcamera/capture/newest_frame_slot.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/realcamera/capture/fake_camera.h"

namespace {

const CaptureClock::time_point kT0 = CaptureClock::time_point{} + std::chrono::hours(5);

TEST(NewestFrameSlot, EmptyUntilTheFirstFrame) {
    NewestFrameSlot slot;
    CapturedFrame frame;
    EXPECT_FALSE(slot.takeNewer(frame));
    EXPECT_TRUE(frame.image.empty());
    EXPECT_EQ(slot.published(), 0u);
}

TEST(NewestFrameSlot, KeepsTheNewestWithItsArrivalAndHandsItOverOnce) {
    NewestFrameSlot slot;
    EXPECT_FALSE(slot.holdsUntaken());
    for (int i = 1; i <= 3; ++i) {
        cv::Mat grabbed = numberedFrame(i);
        slot.publish(grabbed, kT0 + std::chrono::milliseconds(10 * i));
        EXPECT_TRUE(slot.holdsUntaken());
    }
    CapturedFrame frame;
    ASSERT_TRUE(slot.takeNewer(frame));
    EXPECT_FALSE(slot.holdsUntaken());
    EXPECT_EQ(frameNumber(frame.image), 3);
    EXPECT_EQ(frame.sequence, 3u);
    EXPECT_EQ(frame.arrival, kT0 + std::chrono::milliseconds(30));
    EXPECT_FALSE(slot.takeNewer(frame));
    EXPECT_EQ(frameNumber(frame.image), 3);
    cv::Mat grabbed = numberedFrame(4);
    slot.publish(grabbed, kT0 + std::chrono::milliseconds(40));
    EXPECT_TRUE(slot.holdsUntaken());
}

// Three buffers go round (the grabber's, the slot's, the viewer's): once
// each has been filled, no frame needs a new allocation or a copy.
TEST(NewestFrameSlot, BuffersGoRoundWithoutCopies) {
    NewestFrameSlot slot;
    CapturedFrame viewer;
    cv::Mat grabber;
    std::set<const uchar*> buffers;
    for (int i = 1; i <= 12; ++i) {
        numberedFrame(i).copyTo(grabber);  // fills the buffer it has, if one
        const uchar* filled = grabber.data;
        slot.publish(grabber, kT0);
        if (i % 2 == 0) {
            ASSERT_TRUE(slot.takeNewer(viewer));
            EXPECT_EQ(viewer.image.data, filled) << "handed over, not copied";
            EXPECT_EQ(frameNumber(viewer.image), i);
        }
        buffers.insert(filled);
    }
    EXPECT_LE(buffers.size(), 3u);
}

// A grabbing thread and a viewer at full speed: every frame taken is whole
// (all its bytes from one grab) and newer than the one before.
TEST(NewestFrameSlot, FramesStayWholeBetweenThreads) {
    constexpr int kFrames = 3000;
    NewestFrameSlot slot;
    std::thread grabbing([&slot] {
        cv::Mat buffer;
        for (int i = 1; i <= kFrames; ++i) {
            buffer.create(48, 64, CV_8UC3);
            buffer.setTo(cv::Scalar::all(i % 256));
            slot.publish(buffer, CaptureClock::now());
        }
    });
    CapturedFrame frame;
    std::uint64_t last = 0;
    int taken = 0;
    while (last < static_cast<std::uint64_t>(kFrames)) {
        if (!slot.takeNewer(frame)) continue;
        ++taken;
        ASSERT_GT(frame.sequence, last);
        last = frame.sequence;
        double low = 0, high = 0;
        cv::minMaxLoc(frame.image.reshape(1), &low, &high);
        ASSERT_EQ(low, high) << "a frame mixed from two grabs";
        ASSERT_EQ(static_cast<int>(low), static_cast<int>(frame.sequence % 256));
    }
    grabbing.join();
    EXPECT_GE(taken, 1);
}

}  // namespace
