#pragma once
// The two eyes of a stereo pair.

namespace stereo {

enum class StereoEye { Left, Right };

constexpr StereoEye otherEye(StereoEye eye) {
    return eye == StereoEye::Left ? StereoEye::Right : StereoEye::Left;
}

}  // namespace stereo
