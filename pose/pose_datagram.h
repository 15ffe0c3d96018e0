#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

// The head pose as desktop head trackers exchange it over UDP: one datagram
// of six little-endian IEEE doubles, x, y, z in centimetres, then yaw,
// pitch, roll in degrees.

struct HeadPose {
    double x = 0.0;  // cm, to the user's right
    double y = 0.0;  // cm, up
    double z = 0.0;  // cm, away from the screen
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;  // degrees, positive with the right eye higher than the left
};

constexpr std::size_t kPoseDatagramBytes = 6 * sizeof(double);
// The port such trackers send to unless told otherwise.
constexpr int kUsualPosePort = 4242;
// A head farther than 3 m from its rest, or an angle beyond a half turn, is
// not a head: the sender is broken or is not such a tracker.
constexpr double kLargestPoseCm = 300.0;
constexpr double kLargestPoseDeg = 180.0;

// Head trackers send 30 times a second or more: a second without a datagram
// is a sender that stopped.
constexpr std::chrono::milliseconds kPoseOutageAfter{1000};

using PoseDatagram = std::array<std::uint8_t, kPoseDatagramBytes>;

PoseDatagram encodePose(const HeadPose& pose);

enum class PoseCheck { Good, WrongSize, NotFinite, OutOfRange };

// Reads one datagram of `size` bytes into pose; anything but Good leaves pose
// as it was.
PoseCheck decodePose(const std::uint8_t* bytes, std::size_t size, HeadPose& pose);
