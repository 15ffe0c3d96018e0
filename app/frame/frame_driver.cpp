// One drawn frame: its timing, the tracker poll, the view's pose from the mouse targets, then the
// passes the view and eye filter call for and the camera panel; display() swaps and reports.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include "app/app.h"
#include "app/draw/gl_error.h"
#include "app/frame/frame_timing.h"

void App::display() {
    draw_frame(now_millis());
    if (m_screenshotPending) take_screenshot();
    glFlush();
    glutSwapBuffers();
    if (m_options.stats) record_swap_stats();
    check_gl_error("App::display", *m_err);
    // The camera panel leaves line mode behind; the next frame draws as chosen.
    glPolygonMode(GL_FRONT_AND_BACK, m_polygonMode);
}

void App::draw_frame(Millis now) {
    const float dt = begin_frame(now, m_lastTime, m_frames, m_nextFpsTime, *m_out);
    if (m_options.stats) record_frame_stats(now);
    poll_tracker(now);
    ease_head_boxes(dt, now);
    m_angle = advance_angle(m_angle, dt, m_animate);

    // The passes change the colour mask; popping this puts every channel back.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glPushMatrix();

    m_pos.x = smooth_toward(m_pos.x, m_targetPos.x, m_posRate, dt);
    m_pos.y = smooth_toward(m_pos.y, m_targetPos.y, m_posRate, dt);
    m_pos.z = smooth_toward(m_pos.z, m_targetPos.z, m_posRate, dt);
    m_rot.x = smooth_toward(m_rot.x, m_targetRot.x, m_rotRate, dt);
    m_rot.y = smooth_toward(m_rot.y, m_targetRot.y, m_rotRate, dt);

    // The view controls only pose the camera; every pass sets its own look-at.
    glRotatef(m_rot.x, 1.0f, 0.0f, 0.0f);
    glRotatef(-m_rot.y, 0.0f, 1.0f, 0.0f);
    glRotatef(-m_angle, 0.0f, 1.0f, 0.0f);
    glTranslatef(m_pos.x, -m_pos.y, m_pos.z);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    m_camera.setFromModelview(modelview);
    glPopMatrix();

    const Vec3 up = m_camera.up();
    const Vec3 side = m_camera.side();
    constexpr int kFullColourFilter = 2;
    if (m_windowView) {
        draw_window_passes();
    } else if (m_eyeFilter == kFullColourFilter) {
        draw_full_color_pass(up);
    } else {
        draw_anaglyph_passes(up, side);
    }
    glPopAttrib();

    if (m_cameraPanel) draw_camera_panel();
}

void App::draw_full_color_pass(Vec3 up) {
    glPushMatrix();
    const Vec3 eye = m_camera.position();
    const Vec3 target = m_camera.target();
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    draw_model();
    glPopMatrix();
}
