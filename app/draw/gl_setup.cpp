// GL's state for the viewer: the fixed state and the camera texture at start, and the
// projection and viewport on every resize.
#include "app/draw/gl_setup.h"

#include <GL/glu.h>

#include "app/draw/gl_error.h"

namespace {

constexpr GLfloat kAmbientLight[4] = {0.6f, 0.6f, 0.6f, 1.0f};  // the model stays visible unlit
constexpr float kNearPlane = 0.1f;  // widened to double for GLU, as float 0.1
constexpr double kFarPlane = 500.0;

}  // namespace

void setupGlState(GLenum polygonMode) {
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_DITHER);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbientLight);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
}

GLuint makeCameraTexture() {
    GLuint texture = 0;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    return texture;
}

void applyWindowSize(int width, int height, Camera& camera, std::ostream& err) {
    // An empty window must not divide by zero nor give an empty viewport; a
    // negative size (which GL rejects) is treated the same way.
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
    camera.setViewport(width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    gluPerspective(static_cast<double>(camera.fovy()), static_cast<double>(aspect),
                   static_cast<double>(kNearPlane), kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width, height);
    glLoadIdentity();
    check_gl_error("App::resize", err);
}
