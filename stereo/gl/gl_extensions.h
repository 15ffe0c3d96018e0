#pragma once
// The GL entry points past 1.1 that the stereo outputs use (framebuffer
// objects, GLSL), declared by glext.h with GL_GLEXT_PROTOTYPES (CMake sets it
// for every user). libGL exports them all; whether the context really has
// them is asked at run time.
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace stereo {

// Empty when the current context has framebuffer objects and GLSL 1.20
// (GL 3.0, or GL 2.1 with ARB_framebuffer_object); else why not, in a few words.
std::string missingFramebufferOrShaders();

}  // namespace stereo
