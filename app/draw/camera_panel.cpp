// The camera panel: the tracker's image at half strength in the window's top-left quarter, with
// the cyan, red and glasses boxes outlined over it.
#include "app/draw/camera_panel.h"

#include <GL/glu.h>

namespace {

// The ortho view spans twice the unit square, so the square is the top-left quarter.
constexpr double kOrthoExtent = 2.0;
// The picture lets half of the stereo image show through.
constexpr GLfloat kPanelOpacity = 0.5f;

void outline(const TrackBox& box, GLfloat r, GLfloat g, GLfloat b) {
    glColor4f(r, g, b, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(box.x, box.y);
    glVertex2f(box.x, box.y + box.h);
    glVertex2f(box.x + box.w, box.y + box.h);
    glVertex2f(box.x + box.w, box.y);
    glEnd();
}

}  // namespace

void drawCameraPanel(GLuint texture, const TrackBox& cyan, const TrackBox& red,
                     const TrackBox& glasses, bool lighting, const face::FaceMarks* face) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, kOrthoExtent, kOrthoExtent, 0.0);  // y grows downwards, as in the image
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendColor(kPanelOpacity, kPanelOpacity, kPanelOpacity, kPanelOpacity);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    glDisable(GL_LIGHTING);

    // The image's first row at the top: texture coordinates equal positions.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();

    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    outline(cyan, 0.0f, 1.0f, 1.0f);
    outline(red, 1.0f, 0.0f, 0.0f);
    outline(glasses, 1.0f, 1.0f, 1.0f);
    if (face != nullptr) {
        outline(face->box, kFaceMarkColour[0], kFaceMarkColour[1], kFaceMarkColour[2]);
        glPointSize(kFacePointPx);
        glBegin(GL_POINTS);
        for (const cv::Point2f& point : face->points) glVertex2f(point.x, point.y);
        glEnd();
        glPointSize(1.0f);
    }

    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    if (lighting) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
