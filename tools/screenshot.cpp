// Renders one frame of the viewer off the user's desktop and writes it as a PNG,
// for the README and for looking at a change without a webcam.
//
//   screenshot OUTPUT.png [options]
//
//   --model teapot|box|table        model drawn (default teapot)
//   --filter red-green|red-cyan|full
//                                   glasses filter, or full colour without stereo
//                                   (default red-green)
//   --draw wireframe|solid          polygon mode (default wireframe)
//   --panel on|off                  camera panel in the top-left quarter (default on);
//                                   it shows a made-up camera picture with a red and a
//                                   cyan lens, outlined as the tracker would
//   --lighting on|off               GL lighting (default on)
//   --angle DEGREES                 animation angle of the model (default 30)
//   --tilt DEGREES                  view rotation about x, as a vertical drag gives (default 15)
//   --frames N                      frames drawn, 16 ms apart, before the capture (default 3)
//   --file PATH                     a model file (OBJ, STL, PLY, glTF...) drawn in place of --model
//   --view classic|window           the head coupling (default classic)
//   --head X,Y,Z                    window view: the point between the eyes, mm from the
//                                   screen's centre (default 0,0,600); the lenses are put
//                                   where the webcam would see them
//
// It opens an ordinary GLUT window of the viewer's size; run it under xvfb-run
// to keep it off the screen. The view is read from the back buffer before any swap.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>

#include "app/app.h"
#include "model/model_loader.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 576;
constexpr int kFrameStepMillis = 16;
// The made-up camera picture: the viewer's size at the webcam's resolution.
constexpr int kCameraWidth = 320;
constexpr int kCameraHeight = 240;

struct Options {
    std::string output;
    int model = 0;
    int filter = 0;
    GLenum polygonMode = GL_LINE;
    bool panel = true;
    bool lighting = true;
    float angle = 30.0f;
    float tilt = 15.0f;
    int frames = 3;
    std::string file;
    bool windowView = false;
    Vec3 head{0.0f, 0.0f, 600.0f};
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "screenshot: %s\nusage: screenshot OUTPUT.png [--model teapot|box|table] "
                 "[--filter red-green|red-cyan|full] [--draw wireframe|solid] [--panel on|off] "
                 "[--lighting on|off] [--angle DEG] [--tilt DEG] [--frames N] [--file MODEL]\n"
                 "       [--view classic|window] [--head X,Y,Z]\n",
                 why);
    return 2;
}

bool choose(const std::map<std::string, int>& names, const std::string& value, int& out) {
    const auto it = names.find(value);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

bool parseNumber(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            if (!o.output.empty()) return error = "more than one output: " + arg, false;
            o.output = arg;
            continue;
        }
        if (i + 1 >= argc) return error = "missing value after " + arg, false;
        const std::string value = argv[++i];
        int choice = 0;
        float number = 0.0f;
        bool ok = true;
        if (arg == "--model") {
            ok = choose({{"teapot", 0}, {"box", 1}, {"table", 2}}, value, o.model);
        } else if (arg == "--filter") {
            ok = choose({{"red-green", 0}, {"red-cyan", 1}, {"full", 2}}, value, o.filter);
        } else if (arg == "--draw") {
            ok = choose({{"wireframe", GL_LINE}, {"solid", GL_FILL}}, value, choice);
            o.polygonMode = static_cast<GLenum>(choice);
        } else if (arg == "--panel") {
            ok = choose({{"on", 1}, {"off", 0}}, value, choice);
            o.panel = choice != 0;
        } else if (arg == "--lighting") {
            ok = choose({{"on", 1}, {"off", 0}}, value, choice);
            o.lighting = choice != 0;
        } else if (arg == "--angle") {
            ok = parseNumber(value, o.angle);
        } else if (arg == "--tilt") {
            ok = parseNumber(value, o.tilt);
        } else if (arg == "--view") {
            ok = choose({{"classic", 0}, {"window", 1}}, value, choice);
            o.windowView = choice != 0;
        } else if (arg == "--head") {
            ok = std::sscanf(value.c_str(), "%f,%f,%f", &o.head.x, &o.head.y, &o.head.z) == 3 &&
                 o.head.z > 0.0f;
        } else if (arg == "--file") {
            o.file = value;
        } else if (arg == "--frames") {
            ok = parseNumber(value, number) && number >= 1;
            o.frames = static_cast<int>(number);
        } else {
            return error = "unknown option " + arg, false;
        }
        if (!ok) return error = "bad value for " + arg + ": " + value, false;
    }
    if (o.output.empty()) return error = "no output file given", false;
    return true;
}

// A stand-in camera frame: a dim room with the two lenses of the glasses, and
// the boxes the tracker would report for them.
void fakeCameraImage(App& app) {
    cv::Mat bgr(kCameraHeight, kCameraWidth, CV_8UC3, cv::Scalar(70, 60, 55));
    cv::ellipse(bgr, {160, 130}, {70, 90}, 0, 0, 360, cv::Scalar(120, 140, 170), cv::FILLED);
    // The webcam faces the viewer: the left (red) lens is on the image's right.
    const cv::Rect cyan(100, 100, 40, 30);
    const cv::Rect red(180, 100, 40, 30);
    cv::rectangle(bgr, red, cv::Scalar(40, 40, 220), cv::FILLED);
    cv::rectangle(bgr, cyan, cv::Scalar(220, 220, 40), cv::FILLED);
    cv::line(bgr, {140, 112}, {180, 112}, cv::Scalar(30, 30, 30), 3);

    const auto box = [](const cv::Rect& r) {
        return TrackBox{float(r.x) / kCameraWidth, float(r.y) / kCameraHeight,
                        float(r.width) / kCameraWidth, float(r.height) / kCameraHeight};
    };
    app.m_red = box(red);
    app.m_cyan = box(cyan);
    app.m_glasses = box(red | cyan);
    // At rest: the head sits where it was calibrated, so the views are the plain ones.
    app.m_calibRed = app.m_red;
    app.m_calibCyan = app.m_cyan;
    app.m_calibGlasses = app.m_glasses;

    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, app.m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kCameraWidth, kCameraHeight, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 bgr.data);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// The lens boxes the tracker would find with the eyes either side of head.
void placeLenses(App& app, Vec3 head) {
    app.m_windowView = true;
    const DeskPixels desk = withScreenMm(deskPixelsFromGlut(), 0.0f, 0.0f);
    WebcamModel webcam;
    webcam.screenHeightMm = desk.screenHeightMm;
    webcam.imageAspect = static_cast<float>(kCameraWidth) / kCameraHeight;
    const float half = 0.5f * app.m_trackedEyes.ipd();
    constexpr float kLensSide = 0.05f;
    const auto lensAt = [&](Vec3 eye) {
        const ImagePoint seen = imagePointOf(webcam, eye);
        return TrackBox{seen.x - 0.5f * kLensSide, seen.y - 0.5f * kLensSide, kLensSide, kLensSide};
    };
    app.m_red = lensAt({head.x - half, head.y, head.z});
    app.m_cyan = lensAt({head.x + half, head.y, head.z});
    app.m_realCamera.m_redFound = app.m_realCamera.m_cyanFound = true;
}

cv::Mat readBackBuffer() {
    cv::Mat bottomUp(kHeight, kWidth, CV_8UC3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGR, GL_UNSIGNED_BYTE, bottomUp.data);
    cv::Mat topDown;
    cv::flip(bottomUp, topDown, 0);
    return topDown;
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) return usage(error.c_str());

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWidth, kHeight);
    glutCreateWindow("OpenGL - Anaglyph screenshot");

    App app;
    std::ostringstream discarded;  // the fps and head-offset lines
    app.m_out = &discarded;
    app.m_realCamera.m_out = &discarded;
    app.m_realCamera.m_err = &discarded;  // no webcam is opened: the picture is made up
    int clockMillis = 1000;
    app.m_elapsedMillis = [&clockMillis] { return clockMillis; };
    app.setup_gl();
    app.resize(kWidth, kHeight);

    app.m_model = options.model;
    if (!options.file.empty()) {
        MeshResult loaded = loadModelFile(options.file);
        if (!loaded.ok()) {
            std::fprintf(stderr, "%s\n", modelLoadMessage(options.file, loaded.error).c_str());
            return 1;
        }
        app.m_modelMesh = std::move(loaded.mesh);
        app.upload_model();
        app.m_model = kLoadedModel;
    }
    app.m_eyeFilter = options.filter;
    app.m_polygonMode = options.polygonMode;
    glPolygonMode(GL_FRONT_AND_BACK, options.polygonMode);
    app.m_cameraPanel = options.panel;
    app.m_lighting = options.lighting;
    options.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    app.m_animate = false;
    app.m_angle = options.angle;
    app.m_rot.x = app.m_targetRot.x = options.tilt;
    fakeCameraImage(app);
    if (options.windowView) placeLenses(app, options.head);

    for (int frame = 0; frame < options.frames; ++frame) {
        clockMillis += kFrameStepMillis;
        app.draw_frame(app.now_millis());
        if (frame + 1 < options.frames) {
            glutSwapBuffers();
            glPolygonMode(GL_FRONT_AND_BACK, app.m_polygonMode);
        }
    }
    glFinish();
    const cv::Mat image = readBackBuffer();
    if (!cv::imwrite(options.output, image)) {
        std::fprintf(stderr, "screenshot: could not write %s\n", options.output.c_str());
        return 1;
    }
    return 0;
}
