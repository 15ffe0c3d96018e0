#pragma once
// A frame's two eyes put where the stereo output wants them: mixed through
// colour matrices, interleaved by rows or one alone (each eye first into its
// own framebuffer), side by side or top and bottom (each into its half of the
// window), or into the left and right back buffers of a quad-buffered window. The caller draws an
// eye's picture; this decides where it lands. The colour-mask anaglyph is not here: it draws
// straight into the window.
#include <functional>
#include <string>

#include "stereo/gl/anaglyph_combiner.h"
#include "stereo/gl/eye_framebuffers.h"
#include "stereo/stereo_layout.h"

namespace stereo {

struct StereoFrame {
    StereoOutput output = StereoOutput::Anaglyph;
    bool swapEyes = false;
    StereoMix mix{};  // the anaglyph's
    int width = 0;    // the window's size in pixels
    int height = 0;
};

class StereoPasses {
  public:
    // Draws one eye's picture in full colour into the current framebuffer and
    // viewport, whose colour and depth are cleared.
    using DrawEye = std::function<void(StereoEye eye)>;

    // Draws the frame; on return the window's whole viewport and back buffer
    // are current again. Empty on success, else why the output cannot be
    // drawn (nothing was drawn then). A framebuffer or shader failure stays:
    // the outputs that need them are not tried again.
    std::string draw(const StereoFrame& frame, const DrawEye& drawEye);
    const std::string& framebufferFailure() const { return m_failure; }

    // Tests break the shader this way to see the failure said.
    void setFragmentSource(std::string source) { m_fragmentSource = std::move(source); }
    void release();

  private:
    std::string prepareBuffers(int width, int height);
    void drawIntoBuffers(const StereoFrame& frame, const DrawEye& drawEye);
    void drawSplit(const StereoFrame& frame, const DrawEye& drawEye) const;
    std::string drawQuadBuffered(const DrawEye& drawEye, bool swapEyes) const;

    EyeFramebuffers m_eyes;
    AnaglyphCombiner m_combiner;
    std::string m_fragmentSource = AnaglyphCombiner::fragmentSource();
    std::string m_failure;
};

}  // namespace stereo
