#pragma once

#include <GL/gl.h>

#include "realcamera/face/face_marks.h"
#include "realcamera/search/track_box.h"

// The face tracker's marks: its box outlined, its six points as dots.
constexpr GLfloat kFaceMarkColour[3] = {1.0f, 1.0f, 0.0f};
// Dots this many pixels wide: seen at a glance over the picture.
constexpr GLfloat kFacePointPx = 5.0f;

// The tracker's image in texture at half strength in the window's top-left
// quarter, the three boxes outlined over it, and the face's box and points
// when face is not null; lighting is put back as given.
void drawCameraPanel(GLuint texture, const TrackBox& cyan, const TrackBox& red,
                     const TrackBox& glasses, bool lighting, const face::FaceMarks* face = nullptr);
