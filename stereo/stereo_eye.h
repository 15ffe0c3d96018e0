#pragma once
// The two eyes of a stereo pair.
enum class StereoEye { Left, Right };

constexpr StereoEye otherEye(StereoEye eye) {
    return eye == StereoEye::Left ? StereoEye::Right : StereoEye::Left;
}
