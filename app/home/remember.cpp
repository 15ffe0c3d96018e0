// --remember's rules: the options given at start win over the remembered menu settings, learned
// colours are written at most once a second, and the window's place comes from GLUT.
#include "app/home/remember.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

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
constexpr std::int64_t kLearnedColoursWriteGap = 1000;

bool variableSet(const char* name) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    return value != nullptr && *value != '\0';
}

}  // namespace

GivenMenuOptions givenMenuOptions(const std::vector<std::string>& explicitOptions) {
    const auto given = [&explicitOptions](const MenuOption& menu) {
        return std::find(explicitOptions.begin(), explicitOptions.end(), menu.option) !=
                   explicitOptions.end() ||
               variableSet(menu.variable);
    };
    GivenMenuOptions options;
    options.model = given(kModelOption);
    options.draw = given(kDrawOption);
    options.filter = given(kFilterOption);
    options.smooth = given(kSmoothOption);
    options.tracker = given(kTrackerOption);
    options.view = given(kViewOption);
    options.still = given(kStillOption);
    return options;
}

bool learnedColoursWriteDue(bool written, std::int64_t writtenAt, std::int64_t now) {
    return !written || now - writtenAt >= kLearnedColoursWriteGap;
}

void readWindowPlace(RememberedState& state) {
    // Full screen is no window size to come back to.
    if (glutGet(GLUT_INIT_STATE) != 0 && glutGetWindow() != 0 && glutGet(GLUT_FULL_SCREEN) == 0) {
        state.hasWindow = true;
        state.windowX = glutGet(GLUT_WINDOW_X);
        state.windowY = glutGet(GLUT_WINDOW_Y);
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
