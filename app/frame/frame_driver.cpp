// One drawn frame's GL steps: the view's pose from the mouse targets, then the passes the caller
// picks; and the swap, after which the frame's errors are reported.
#include "app/frame/frame_driver.h"

#include <GL/freeglut.h>

#include "app/draw/gl_error.h"
#include "app/frame/frame_timing.h"

void drawPosedPasses(const ViewControls& view, float angle, float dt, Camera& camera,
                     const std::function<void(Vec3 up, Vec3 side)>& passes) {
    // The passes change the colour mask; popping this puts every channel back.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glPushMatrix();

    Vec3& pos = view.pos;
    Vec3& rot = view.rot;
    pos.x = smooth_toward(pos.x, view.targetPos.x, view.posRate, dt);
    pos.y = smooth_toward(pos.y, view.targetPos.y, view.posRate, dt);
    pos.z = smooth_toward(pos.z, view.targetPos.z, view.posRate, dt);
    rot.x = smooth_toward(rot.x, view.targetRot.x, view.rotRate, dt);
    rot.y = smooth_toward(rot.y, view.targetRot.y, view.rotRate, dt);

    // The view controls only pose the camera; every pass sets its own look-at.
    glRotatef(rot.x, 1.0f, 0.0f, 0.0f);
    glRotatef(-rot.y, 0.0f, 1.0f, 0.0f);
    glRotatef(-angle, 0.0f, 1.0f, 0.0f);
    glTranslatef(pos.x, -pos.y, pos.z);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    camera.setFromModelview(modelview);
    glPopMatrix();

    passes(camera.up(), camera.side());
    glPopAttrib();
}

void presentFrame(const std::function<void()>& afterSwap, GLenum polygonMode, std::ostream& err) {
    glFlush();
    glutSwapBuffers();
    afterSwap();
    check_gl_error("App::display", err);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
}
