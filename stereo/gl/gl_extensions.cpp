// Whether the current context can take the framebuffer objects and shaders
// the stereo outputs draw with.
#include "stereo/gl/gl_extensions.h"

#include <cstdio>
#include <cstring>

namespace stereo {

namespace {

// GL's version as major * 10 + minor, from a string like "4.5 (Compatibility Profile) Mesa".
int versionOf(const char* text) {
    int major = 0;
    int minor = 0;
    if (text == nullptr || std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

bool hasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    if (glGetError() == GL_NO_ERROR && count > 0) {
        for (GLint i = 0; i < count; ++i) {
            const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
            if (ext != nullptr && std::strcmp(ext, name) == 0) return true;
        }
        return false;
    }
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return all != nullptr && std::strstr(all, name) != nullptr;
}

}  // namespace

std::string missingFramebufferOrShaders() {
    constexpr int kShadersVersion = 21;       // GLSL 1.20 came with GL 2.1
    constexpr int kFramebuffersVersion = 30;  // framebuffer objects are core from GL 3.0
    const int version = versionOf(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    if (version < kShadersVersion) return "the GL context has no GLSL 1.20";
    if (version < kFramebuffersVersion && !hasExtension("GL_ARB_framebuffer_object")) {
        return "the GL context has no framebuffer objects";
    }
    return "";
}

}  // namespace stereo
