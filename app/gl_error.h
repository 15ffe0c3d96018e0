#pragma once

#include <GL/gl.h>

#include <iosfwd>

// Drains GL's error queue, writing one flushed line per pending error:
// "--OPENGL-ERROR-- <text>[ at <label>]". Returns GL_NO_ERROR.
GLenum check_gl_error(const char* label, std::ostream& out);
