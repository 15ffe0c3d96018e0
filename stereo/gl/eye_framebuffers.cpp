// The eyes' offscreen framebuffers: made for the window's size, remade when it changes.
#include "stereo/gl/eye_framebuffers.h"

#include "stereo/gl/gl_extensions.h"

namespace stereo {

namespace {

std::string statusText(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            return "an attachment is incomplete";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
            return "it has no attachment";
        case GL_FRAMEBUFFER_UNSUPPORTED:
            return "the driver does not support its formats";
        default:
            return "status " + std::to_string(status);
    }
}

}  // namespace

EyeFramebuffers::~EyeFramebuffers() { release(); }

std::string EyeFramebuffers::resize(int width, int height) {
    if (ready() && width == m_width && height == m_height) return "";
    release();
    const std::string missing = missingFramebufferOrShaders();
    if (!missing.empty()) return missing;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest) {
        return "the window's " + std::to_string(width) + "x" + std::to_string(height) +
               " exceeds the largest framebuffer, " + std::to_string(largest) + " pixels a side";
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenFramebuffers(2, m_framebuffer);
    glGenTextures(2, m_texture);
    glGenRenderbuffers(2, m_depth);
    std::string error;
    for (int i = 0; i < 2 && error.empty(); ++i) {
        glBindTexture(GL_TEXTURE_2D, m_texture[i]);
        // One texel a window pixel: nearest keeps each eye's pixels as drawn.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture[i],
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth[i]);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) error = "the eye framebuffer: " + statusText(status);
        if (glGetError() != GL_NO_ERROR && error.empty()) error = "the eye framebuffer: GL error";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (!error.empty()) {
        release();
        return error;
    }
    m_width = width;
    m_height = height;
    return "";
}

void EyeFramebuffers::bind(StereoEye eye) const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer[index(eye)]);
}

void EyeFramebuffers::finish() const { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void EyeFramebuffers::release() {
    if (m_framebuffer[0] != 0) {
        glDeleteFramebuffers(2, m_framebuffer);
        glDeleteTextures(2, m_texture);
        glDeleteRenderbuffers(2, m_depth);
    }
    for (int i = 0; i < 2; ++i) m_framebuffer[i] = m_texture[i] = m_depth[i] = 0;
    m_width = m_height = 0;
}

}  // namespace stereo
