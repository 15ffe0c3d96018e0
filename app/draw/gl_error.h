#pragma once

#include <GL/gl.h>

#include <iosfwd>

// Drains GL's error queue, writing one flushed line per pending error:
// "--OPENGL-ERROR-- <text>[ at <label>]". Returns GL_NO_ERROR.
GLenum check_gl_error(const char* label, std::ostream& out);

// The same report over any error source. Mesa keeps a single pending error,
// so tests hand in a queue of their own to see every error get its line.
GLenum check_gl_error(const char* label, std::ostream& out, GLenum (*readError)());
