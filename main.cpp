// Program entry: the command line, the GLUT window, the callbacks and the
// context menu. Every callback only forwards to the one global App.
//
// Order of start-up: GLUT's own X options are set aside, the rest is checked
// (help, version and errors end here, exit 0 or 2), the model file is loaded
// (a bad one ends here, exit 1), and only then does glutInit get the X
// options and open the display. So `anaglyph --help` and a wrong option need
// no X server, and no window flashes up for a file that cannot be shown.
// The camera is opened before the window exists: the wait for a camera that
// is slow to answer then holds up no window that would neither draw nor
// take a key.
#include <GL/freeglut.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/home/remember.h"
#include "app/home/state_file.h"
#include "app/input_rules.h"
#include "app/links/window_start.h"
#include "app/links/xrandr_monitors.h"
#include "app/options/command_line.h"
#include "app/options/settings_file.h"
#include "model/model_loader.h"

namespace {

// Constructed during static initialisation; it makes no GL or GLUT call then.
App theApp;

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 576;

void onDisplay() { theApp.display(); }
void onKeyboard(unsigned char key, int x, int y) { theApp.keyboard(key, x, y); }
void onSpecial(int key, int x, int y) { theApp.special_key(key, x, y); }
void onReshape(int width, int height) { theApp.resize(width, height); }
void onIdle() { glutPostRedisplay(); }
void onMouse(int button, int state, int x, int y) { theApp.mouse(button, state, x, y); }
void onMotion(int x, int y) { theApp.motion(x, y); }
// Closing the window quits the way 'q' does, rather than through GLUT's own exit.
void onClose() { theApp.quit(); }

// Each menu choice is remembered at once (with --remember).
void onDrawModeMenu(int value) {
    theApp.set_draw_mode(value);
    theApp.save_state();
}
void onModelMenu(int value) {
    theApp.set_model(value);
    theApp.save_state();
}
void onEyeFilterMenu(int value) {
    theApp.set_eye_filter(value);
    theApp.save_state();
}
void onCameraOutputMenu(int value) {
    const input_rules::CameraOutput output = input_rules::cameraOutputFromMenu(value);
    theApp.set_camera_output(output.panel, output.scene);
    theApp.save_state();
}
void onCameraFilterMenu(int value) {
    theApp.set_camera_filter(value);
    theApp.save_state();
}
void onStereoOutputMenu(int value) {
    theApp.set_stereo_output(value);
    theApp.save_state();
}
void onMainMenu(int value) { theApp.menu(value); }

struct MenuEntry {
    const char* label;
    int value;
};

int createMenu(void (*callback)(int), std::initializer_list<MenuEntry> entries) {
    const int id = glutCreateMenu(callback);
    for (const MenuEntry& entry : entries) glutAddMenuEntry(entry.label, entry.value);
    return id;
}

// modelLabel: the loaded file's entry under "Model Type"; empty when none was loaded.
void buildMenus(const std::string& modelLabel) {
    const int drawMode = createMenu(onDrawModeMenu, {{"Wireframe", 0}, {"Solid", 1}});
    const int model = createMenu(onModelMenu, {{"Teapot", 0}, {"Box", 1}, {"Table", 2}});
    if (!modelLabel.empty()) glutAddMenuEntry(modelLabel.c_str(), kLoadedModel);
    const int eyeFilter =
        createMenu(onEyeFilterMenu, {{"Red/Green", 0}, {"Red/Cyan", 1}, {"Full Color/No 3D", 2}});
    for (const stereo::AnaglyphMethodName& method : stereo::anaglyphMethodNames()) {
        glutAddMenuEntry(method.label, kFirstMethodFilter + static_cast<int>(method.method));
    }
    const int stereoOutput = glutCreateMenu(onStereoOutputMenu);
    for (const stereo::StereoOutputName& output : stereo::stereoOutputNames()) {
        glutAddMenuEntry(output.label, static_cast<int>(output.output));
    }
    const int cameraOutput = createMenu(
        onCameraOutputMenu, {{"None", 0}, {"Panel", 1}, {"Scene", 2}, {"Panel+Scene", 3}});
    const int cameraFilter = createMenu(
        onCameraFilterMenu, {{"Base image", 0}, {"Tracked Cyan", 1}, {"Tracked Red", 2}});

    glutCreateMenu(onMainMenu);
    glutAddSubMenu("Model Type", model);
    glutAddSubMenu("Draw Mode", drawMode);
    glutAddSubMenu("Eye Separation Filter", eyeFilter);
    glutAddSubMenu("Stereo Output", stereoOutput);
    glutAddSubMenu("Camera Output To", cameraOutput);
    glutAddSubMenu("Camera Filter", cameraFilter);
    glutAddMenuEntry("Toggle Animation", 0);
    glutAddMenuEntry("Toggle Lighting", 1);
    glutAddMenuEntry("Toggle centered Projection", 2);
    glutAddMenuEntry("Kill Background", 3);
    glutAddMenuEntry("Calibrate Position", 4);
    glutAddMenuEntry("Toggle smooth head motion", 5);
    glutAddMenuEntry("Toggle glasses tracker", 6);
    glutAddMenuEntry("Toggle window view", 7);
    glutAddMenuEntry("Learn lens colours", 8);
    glutAddMenuEntry("Forget lens colours", 9);
    glutAddMenuEntry("Toggle face tracker", 10);
    glutAddMenuEntry("Swap Eyes", 11);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
}

// The window's visual: quad-buffered when quad stereo is asked for, or was
// remembered and no option says otherwise. False when it was asked for and
// the display has no such visual; a remembered one quietly goes (the App says
// so once it starts).
bool chooseDisplayMode(const ViewerOptions& options) {
    constexpr unsigned kMode = GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH;
    const bool asked = options.stereoOutput == stereo::StereoOutput::Quad;
    const bool remembered =
        !theApp.m_statePath.empty() &&
        theApp.m_remembered.stereoOutput == static_cast<int>(stereo::StereoOutput::Quad) &&
        !givenMenuOptions(theApp.m_explicitOptions).stereo;
    glutInitDisplayMode(kMode);
    if (!asked && !remembered) return true;
    glutInitDisplayMode(kMode | GLUT_STEREO);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) != 0) return true;
    glutInitDisplayMode(kMode);
    return !asked;
}

// --remember: the last run's state, read before the window opens at its size.
void rememberFromLastRun(const CommandLine& command) {
    theApp.m_statePath = stateFilePath();
    if (theApp.m_statePath.empty()) {
        std::cerr << "anaglyph: --remember: no home folder (HOME is not set); nothing is kept\n";
        return;
    }
    bool remember = true;
    theApp.m_remembered = loadStateFile(theApp.m_statePath, std::cerr, &remember);
    if (!remember) theApp.m_statePath.clear();
    theApp.m_explicitOptions = command.given;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine command = parseStartOptions({argv, argv + argc});
    if (command.exitNow) {
        std::cout << command.out;
        std::cerr << command.err;
        return command.exitCode;
    }
    std::cerr << command.err;  // options that contradict each other, settled
    const ViewerOptions& options = command.options;
    if (!options.modelFile.empty()) {
        MeshResult loaded = loadModelFile(options.modelFile, [&options] {
            std::cout << modelReadingNotice(options.modelFile) << std::endl;
        });
        if (!loaded.ok()) {
            std::cerr << modelLoadMessage(options.modelFile, loaded.error) << "\n";
            return 1;
        }
        theApp.m_modelMesh = std::move(loaded.mesh);
    }

    // The face tracker's networks load before any window: a model file that
    // is missing or not the pinned one is a wrong start, named in one line.
    if (options.tracker == "face") {
        const std::string problem = theApp.start_face_tracker();
        if (!problem.empty()) {
            std::cerr << "anaglyph: --tracker face: " << problem << "\n";
            return 2;
        }
    }

    if (options.remember) rememberFromLastRun(command);

    std::vector<char*> glutArgv{argv[0]};
    for (const std::string& arg : command.glutArgs)
        glutArgv.push_back(const_cast<char*>(arg.c_str()));
    int glutArgc = static_cast<int>(glutArgv.size());
    glutArgv.push_back(nullptr);
    glutInit(&glutArgc, glutArgv.data());
    // The size and place after glutInit, over its reading of -geometry: fitted to the monitors,
    // so that a window larger than the screen or one remembered off every monitor still shows.
    const RememberedState& last = theApp.m_remembered;
    std::optional<WindowPlace> remembered;
    if (!theApp.m_statePath.empty() && last.hasWindow) {
        remembered = WindowPlace{last.windowX, last.windowY, last.windowWidth, last.windowHeight};
    }
    const WindowStart start = windowStart(command.geometry, remembered, kWindowWidth, kWindowHeight,
                                          glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT),
                                          xrandrMonitorsOn(command.display));
    std::cerr << start.note;
    glutInitWindowSize(start.place.width, start.place.height);
    if (start.positioned) glutInitWindowPosition(start.place.x, start.place.y);
    if (!chooseDisplayMode(options)) {
        std::cerr << "anaglyph: --stereo quad: the display has no quad-buffered stereo visual\n";
        return kUsageErrorExit;
    }
    theApp.m_options = options;
    theApp.open_capture();
    glutCreateWindow("OpenGL - Anaglyph");

    glutDisplayFunc(onDisplay);
    glutKeyboardFunc(onKeyboard);
    glutSpecialFunc(onSpecial);
    glutReshapeFunc(onReshape);
    glutIdleFunc(onIdle);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutCloseFunc(onClose);
    buildMenus(options.modelFile.empty() ? "" : modelMenuLabel(options.modelFile));

    theApp.init();
    std::cout << "Usage\n"
              << "Right mouse button opens context menu for some settings.\n"
              << "Key 'q' quits application\n";
    glutMainLoop();
    return 0;
}
