#pragma once

#include <GL/gl.h>

#include "realcamera/search/track_box.h"

// The tracker's image in texture at half strength in the window's top-left
// quarter, the three boxes outlined over it; lighting is put back as given.
void drawCameraPanel(GLuint texture, const TrackBox& cyan, const TrackBox& red,
                     const TrackBox& glasses, bool lighting);
