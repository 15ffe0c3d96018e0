// Start-up in the App: the capture, GL state and the camera texture, the model file and the start
// options; and the projection and viewport on every resize.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <opencv2/core/utils/logger.hpp>
#include <ostream>

#include "app/app.h"
#include "app/draw/gl_error.h"
#include "realcamera/capture/init_capture.h"

namespace {

constexpr GLfloat kAmbientLight[4] = {0.6f, 0.6f, 0.6f, 1.0f};  // the model stays visible unlit
constexpr int kWebcamDevice = 0;
constexpr float kNearPlane = 0.1f;  // widened to double for GLU, as float 0.1
constexpr double kFarPlane = 500.0;

}  // namespace

void App::init() {
    setup_gl();
    set_smooth(m_options.smooth);
    TrackerKind tracker = TrackerKind::Classic;
    if (trackerFromName(m_options.tracker, tracker)) m_realCamera.setTracker(tracker);
    m_realCamera.m_learnColours = m_options.learnColours;
    if (!m_modelMesh.indices.empty() && !upload_model()) {
        *m_err << "Cannot load model " << m_options.modelFile
               << ": the graphics driver could not take its triangles\n";
    }
    apply_start_options();
    if (!m_statePath.empty()) apply_remembered_state();
}

void App::open_capture() {
    // OpenCV's back ends warn at length about every camera they fail to open;
    // the viewer says it in one line of its own.
    if (!m_options.debug) cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    m_realCamera.m_mirrored = m_options.head.mirror;
    open_pose_link();
    // Poses received stand in for the webcam, which then stays closed.
    if (!m_options.head.receivePose) initCapture(m_realCamera, kWebcamDevice, m_options.capture);
}

void App::apply_start_options() {
    set_model(m_options.model);
    set_eye_filter(m_options.eyeFilter);
    set_draw_mode(m_options.drawMode);
    if (m_options.fullscreen) glutFullScreen();
    m_windowView = m_options.window.windowView;
    m_anchorUntilFullScreen = m_options.fullscreen;
    m_trackedEyes.reset(m_options.window.ipdMm);
    if (m_options.still) m_animate = false;
}

bool App::upload_model() {
    const bool uploaded = m_modelBuffers.upload(m_modelMesh);
    m_loadedModelBounds = boundsOfPositions(m_modelMesh.positions);
    m_modelMesh = ModelMesh{};  // the GPU holds it now; a large model need not stay twice
    return uploaded;
}

void App::setup_gl() {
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
    glPolygonMode(GL_FRONT_AND_BACK, m_polygonMode);
    m_lastTime = now_millis();
    check_gl_error("App::setup_gl", *m_err);

    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void App::resize(int width, int height) {
    // An empty window must not divide by zero nor give an empty viewport; a
    // negative size (which GL rejects) is treated the same way.
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
    m_camera.setViewport(width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    gluPerspective(static_cast<double>(m_camera.fovy()), static_cast<double>(aspect),
                   static_cast<double>(kNearPlane), kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width, height);
    glLoadIdentity();
    check_gl_error("App::resize", *m_err);
}
