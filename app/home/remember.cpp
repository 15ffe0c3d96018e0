// --remember in the App: the remembered calibration and menu settings applied at start, beneath
// the options the user gave, and the state written back after every change.
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "app/app.h"
#include "app/home/state_file.h"

namespace {

// The options that set a remembered menu setting, with their variables; one
// given anywhere (command line, environment, settings file) wins over the
// remembered value, which wins over the default.
struct MenuOption {
    const char* option;
    const char* variable;  // null: none
};
constexpr MenuOption kModelOption{"model-type", nullptr};
constexpr MenuOption kDrawOption{"draw", nullptr};
constexpr MenuOption kFilterOption{"filter", nullptr};
constexpr MenuOption kSmoothOption{"smooth", "ANAGLYPH_SMOOTH"};
constexpr MenuOption kTrackerOption{"tracker", "ANAGLYPH_TRACKER"};
constexpr MenuOption kViewOption{"view", "ANAGLYPH_VIEW"};
constexpr MenuOption kStillOption{"still", "ANAGLYPH_STILL"};

// Continuous learning relearns every ten polls, and a lens under noise may
// move its model by a step each time: a changed model is written at most
// this often, the last change always within this time (or at exit).
constexpr Millis kLearnedColoursWriteGap = 1000;

bool variableSet(const char* name) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    return value != nullptr && *value != '\0';
}

}  // namespace

void App::apply_remembered_state() {
    const auto given = [this](const MenuOption& menu) {
        return std::find(m_explicitOptions.begin(), m_explicitOptions.end(), menu.option) !=
                   m_explicitOptions.end() ||
               variableSet(menu.variable);
    };
    const RememberedState& s = m_remembered;
    m_calibCyan = s.calibCyan;
    m_calibRed = s.calibRed;
    m_calibGlasses = s.calibGlasses;
    // A model file named at start is shown, whatever was shown last.
    if (!given(kModelOption) && m_options.modelFile.empty() && s.model != kLoadedModel) {
        set_model(s.model);
    }
    if (!given(kDrawOption)) set_draw_mode(s.drawMode);
    if (!given(kFilterOption)) set_eye_filter(s.eyeFilter);
    set_camera_output((s.cameraOutput & 1) != 0, (s.cameraOutput & 2) != 0);
    set_camera_filter(s.cameraFilter);
    if (!given(kStillOption)) m_animate = s.animate;
    if (m_lighting != s.lighting) toggle_lighting();
    m_centered = s.centered;
    if (!given(kSmoothOption)) set_smooth(s.smooth);
    if (!given(kTrackerOption)) {
        m_realCamera.setTracker(s.glassesTracker ? TrackerKind::Glasses : TrackerKind::Classic);
    }
    if (!given(kViewOption) && m_windowView != s.windowView) toggle_window_view();
    // Already within the learning's bounds: the reader refused any other.
    m_realCamera.m_colours = s.lensColours;
}

RememberedState App::current_state() const {
    RememberedState s = m_remembered;  // the window as read, until one is seen
    s.calibCyan = m_calibCyan;
    s.calibRed = m_calibRed;
    s.calibGlasses = m_calibGlasses;
    s.model = m_model;
    s.drawMode = m_polygonMode == GL_LINE ? 0 : 1;
    s.eyeFilter = m_eyeFilter;
    s.cameraOutput = (m_cameraPanel ? 1 : 0) | (m_cameraInScene ? 2 : 0);
    s.cameraFilter = m_cameraFilter;
    s.animate = m_animate;
    s.lighting = m_lighting;
    s.centered = m_centered;
    s.smooth = m_smooth;
    s.glassesTracker = m_realCamera.m_trackerKind == TrackerKind::Glasses;
    s.windowView = m_windowView;
    s.lensColours = m_realCamera.m_colours;
    // Full screen is no window size to come back to.
    if (glutGet(GLUT_INIT_STATE) != 0 && glutGetWindow() != 0 && glutGet(GLUT_FULL_SCREEN) == 0) {
        s.hasWindow = true;
        s.windowX = glutGet(GLUT_WINDOW_X);
        s.windowY = glutGet(GLUT_WINDOW_Y);
        s.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
        s.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }
    return s;
}

void App::save_state() {
    if (m_statePath.empty()) return;
    const RememberedState state = current_state();
    std::string error;
    if (writeStateFile(m_statePath, stateText(state), error)) {
        m_remembered = state;
    } else if (!m_stateWriteWarned) {
        m_stateWriteWarned = true;
        *m_err << "anaglyph: cannot remember the state: " << error << std::endl;
    }
}

void App::remember_learned_colours(Millis now) {
    if (m_statePath.empty() || m_realCamera.m_colours == m_remembered.lensColours) return;
    if (m_learnedColoursWritten && now - m_learnedColoursWrittenAt < kLearnedColoursWriteGap) {
        return;
    }
    m_learnedColoursWritten = true;
    m_learnedColoursWrittenAt = now;
    save_state();
}
