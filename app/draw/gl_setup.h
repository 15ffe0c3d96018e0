#pragma once

#include <GL/gl.h>

#include <iosfwd>

#include "camera/camera.h"

// GL's state for the viewer: set once at start, and the projection on every resize.

// Depth test, lighting with an ambient floor, no smoothing or dithering, and
// polygonMode for both faces.
void setupGlState(GLenum polygonMode);
// A new texture for the camera image, filtered linearly, left unbound.
GLuint makeCameraTexture();
// The viewport and perspective for a window of width x height (at least
// 1 x 1); camera takes the viewport. GL errors go to err.
void applyWindowSize(int width, int height, Camera& camera, std::ostream& err);
