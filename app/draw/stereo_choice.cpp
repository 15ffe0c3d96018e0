// The filter and output menus' values turned into passes, masks and mixes.
#include "app/draw/stereo_choice.h"

#include <GL/gl.h>

#include "app/options/viewer_options.h"  // kFirstMethodFilter

namespace {

constexpr int kRedGreenFilter = 0;
constexpr int kFullColourFilter = 2;

}  // namespace

FramePath framePath(int eyeFilter, stereo::StereoOutput output) {
    if (output != stereo::StereoOutput::Anaglyph || methodOfFilter(eyeFilter)) {
        return FramePath::StereoPasses;
    }
    return eyeFilter == kFullColourFilter ? FramePath::FullColour : FramePath::ColourMasks;
}

std::optional<stereo::AnaglyphMethod> methodOfFilter(int eyeFilter) {
    const int index = eyeFilter - kFirstMethodFilter;
    if (index < 0 || index >= stereo::kAnaglyphMethodCount) return std::nullopt;
    return static_cast<stereo::AnaglyphMethod>(index);
}

stereo::StereoMix mixOfFilter(int eyeFilter) {
    const std::optional<stereo::AnaglyphMethod> method = methodOfFilter(eyeFilter);
    return method ? stereo::mixFor(*method) : stereo::StereoMix{};
}

stereo::MaskChannels maskChannelsOf(int eyeFilter) {
    const std::optional<stereo::AnaglyphMethod> method = methodOfFilter(eyeFilter);
    if (method) return stereo::fallbackChannels(*method);
    return eyeFilter == kRedGreenFilter ? stereo::kRedGreenChannels : stereo::kRedCyanChannels;
}

bool windowIsQuadBuffered() {
    GLboolean stereo = GL_FALSE;
    glGetBooleanv(GL_STEREO, &stereo);
    return stereo == GL_TRUE;
}
