// Feeds the head pose decoder arbitrary datagrams, as any program on the
// machine may send them to --receive-pose, and checks that a datagram taken
// as good holds six finite values within the limits, encodes back to the
// same bytes, and gives finite lens boxes of a positive size on every kind
// of webcam placement; anything else leaves the pose as it was.
//
// Input: the datagram itself; its first byte (when there is one) also picks
// a mirrored webcam (bit 0) and one moved off the top edge's middle (bit 1).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pose/pose_datagram.h"
#include "pose/pose_eyes.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool finiteBox(const TrackBox& b) {
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.w) && std::isfinite(b.h) &&
           b.w > 0.0f && b.h > 0.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HeadPose before{1, 2, 3, 4, 5, 6};
    HeadPose pose = before;
    const PoseCheck result = decodePose(data, size, pose);
    if (result != PoseCheck::Good) {
        check(std::memcmp(&pose, &before, sizeof pose) == 0);
        return 0;
    }
    check(size == kPoseDatagramBytes);
    const double values[6] = {pose.x, pose.y, pose.z, pose.yaw, pose.pitch, pose.roll};
    for (int i = 0; i < 6; ++i) {
        check(std::isfinite(values[i]));
        check(std::abs(values[i]) <= (i < 3 ? kLargestPoseCm : kLargestPoseDeg));
    }
    const PoseDatagram again = encodePose(pose);
    check(std::memcmp(again.data(), data, size) == 0);

    WebcamModel webcam;
    webcam.screenHeightMm = 300.0f;
    webcam.mirrored = (data[0] & 1) != 0;
    if ((data[0] & 2) != 0) {
        webcam.offsetXMm = -2000.0f;
        webcam.offsetYMm = 2000.0f;
    }
    const LensBoxes boxes = lensBoxesOf(webcam, eyesOf(pose, HeadRest{}, 63.0f));
    check(finiteBox(boxes.red) && finiteBox(boxes.cyan));
    return 0;
}
