// The six doubles of a head pose datagram, byte by byte in little-endian
// order whatever the host's order is.
#include "pose/pose_datagram.h"

#include <cmath>
#include <cstring>

namespace {

void putDouble(double value, std::uint8_t* out) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double getDouble(const std::uint8_t* in) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

PoseDatagram encodePose(const HeadPose& pose) {
    PoseDatagram bytes{};
    const double values[6] = {pose.x, pose.y, pose.z, pose.yaw, pose.pitch, pose.roll};
    for (int i = 0; i < 6; ++i) putDouble(values[i], bytes.data() + 8 * i);
    return bytes;
}

PoseCheck decodePose(const std::uint8_t* bytes, std::size_t size, HeadPose& pose) {
    if (size != kPoseDatagramBytes) return PoseCheck::WrongSize;
    double values[6];
    for (int i = 0; i < 6; ++i) {
        values[i] = getDouble(bytes + 8 * i);
        if (!std::isfinite(values[i])) return PoseCheck::NotFinite;
    }
    for (int i = 0; i < 6; ++i) {
        const double largest = i < 3 ? kLargestPoseCm : kLargestPoseDeg;
        if (std::abs(values[i]) > largest) return PoseCheck::OutOfRange;
    }
    pose = {values[0], values[1], values[2], values[3], values[4], values[5]};
    return PoseCheck::Good;
}
