// Reporting GL's pending errors, one line each.
#include "app/draw/gl_error.h"

#include <GL/glu.h>

#include <ostream>

namespace {

GLenum readGlError() { return glGetError(); }

}  // namespace

GLenum check_gl_error(const char* label, std::ostream& out) {
    return check_gl_error(label, out, readGlError);
}

GLenum check_gl_error(const char* label, std::ostream& out, GLenum (*readError)()) {
    GLenum error = readError();
    while (error != GL_NO_ERROR) {
        out << "--OPENGL-ERROR-- ";
        const GLubyte* text = gluErrorString(error);
        if (text != nullptr) out << reinterpret_cast<const char*>(text);
        if (label != nullptr) out << " at " << label;
        out << std::endl;
        error = readError();
    }
    return error;
}
