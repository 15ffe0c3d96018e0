// --remember's rules: the options given at start win over the remembered menu settings, and the
// window's place comes from GLUT.
#include "app/home/remember.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <ostream>

#include "app/home/state_file.h"
#include "app/options/option_variables.h"

GivenMenuOptions givenMenuOptions(const std::vector<std::string>& explicitOptions) {
    // An option given anywhere (command line, variable, settings file) wins
    // over the remembered value, which wins over the default.
    const auto given = [&explicitOptions](const char* option) {
        return std::find(explicitOptions.begin(), explicitOptions.end(), option) !=
                   explicitOptions.end() ||
               optionSetByVariable(option);
    };
    GivenMenuOptions options;
    options.model = given("model-type");
    options.draw = given("draw");
    options.filter = given("filter");
    options.smooth = given("smooth");
    options.tracker = given("tracker");
    options.view = given("view");
    options.still = given("still");
    options.stereo = given("stereo");
    options.swapEyes = given("swap-eyes");
    return options;
}

void readWindowPlace(RememberedState& state) {
    // Full screen is no window size to come back to.
    if (glutGet(GLUT_INIT_STATE) != 0 && glutGetWindow() != 0 && glutGet(GLUT_FULL_SCREEN) == 0) {
        state.hasWindow = true;
        // GLUT reports where the client area is, but a place asked for puts the window
        // manager's frame there: the frame's corner comes back to where it was, not lower and
        // further right by the frame at every run.
        state.windowX = glutGet(GLUT_WINDOW_X) - glutGet(GLUT_WINDOW_BORDER_WIDTH);
        state.windowY = glutGet(GLUT_WINDOW_Y) - glutGet(GLUT_WINDOW_HEADER_HEIGHT);
        state.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
        state.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }
}

void writeRememberedState(const std::string& path, const RememberedState& state,
                          RememberedState& remembered, bool& warned, std::ostream& err) {
    std::string error;
    if (writeStateFile(path, stateText(state), error)) {
        remembered = state;
    } else if (!warned) {
        warned = true;
        err << "anaglyph: cannot remember the state: " << error << std::endl;
    }
}
