#pragma once
// One offscreen framebuffer per eye: a colour texture the combining pass reads
// and a depth renderbuffer, both the window's size.
#include <GL/gl.h>

#include <string>

#include "stereo/stereo_eye.h"

namespace stereo {

class EyeFramebuffers {
  public:
    EyeFramebuffers() = default;
    EyeFramebuffers(const EyeFramebuffers&) = delete;
    EyeFramebuffers& operator=(const EyeFramebuffers&) = delete;
    ~EyeFramebuffers();

    // Makes (or remakes, for a new size) both eyes' buffers; empty on success,
    // else why they cannot be drawn into, and nothing is kept.
    std::string resize(int width, int height);
    bool ready() const { return m_framebuffer[0] != 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Draws go into this eye's buffer from here on; finish() goes back to the window.
    void bind(StereoEye eye) const;
    void finish() const;
    GLuint texture(StereoEye eye) const { return m_texture[index(eye)]; }
    void release();

  private:
    static int index(StereoEye eye) { return eye == StereoEye::Left ? 0 : 1; }
    GLuint m_framebuffer[2] = {0, 0};
    GLuint m_texture[2] = {0, 0};
    GLuint m_depth[2] = {0, 0};
    int m_width = 0;
    int m_height = 0;
};

}  // namespace stereo
