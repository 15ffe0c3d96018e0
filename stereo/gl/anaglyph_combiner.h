#pragma once
// The pass that makes the window's picture from the two eyes' framebuffers:
// one window-filling quad whose GLSL 1.20 fragment shader either mixes the
// eyes through a pair of colour matrices, out = clamp(ML * left + MR * right,
// 0, 1), or takes alternate window rows from each eye.
#include <GL/gl.h>

#include <string>

#include "stereo/anaglyph_matrices.h"

namespace stereo {

class AnaglyphCombiner {
  public:
    AnaglyphCombiner() = default;
    AnaglyphCombiner(const AnaglyphCombiner&) = delete;
    AnaglyphCombiner& operator=(const AnaglyphCombiner&) = delete;
    ~AnaglyphCombiner();

    // The shader's own source; tests hand in a broken one to see the fallback.
    static const char* fragmentSource();
    // Compiles and links its programs (once); empty on success, else the first
    // line of the log, and none is kept.
    std::string build(const std::string& fragment = fragmentSource());
    bool ready() const { return m_program[kRowsProgram] != 0; }
    void release();

    // Fills width x height of the current framebuffer with the mix (and its red gamma).
    void combine(GLuint leftTexture, GLuint rightTexture, const StereoMix& mix, int width,
                 int height) const;
    // Fills it with rows from each eye: GL row y (0 the bottom) is the left
    // eye's when y % 2 == leftParity.
    void interleaveRows(GLuint leftTexture, GLuint rightTexture, int leftParity, int width,
                        int height) const;

  private:
    enum { kMixProgram, kRedGammaProgram, kRowsProgram, kPrograms };
    static std::string link(const std::string& fragment, GLuint& program);
    void draw(GLuint leftTexture, GLuint rightTexture, int width, int height) const;
    GLuint m_program[kPrograms] = {0, 0, 0};
};

}  // namespace stereo
