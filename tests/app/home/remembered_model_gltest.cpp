// The remembered "Model Type" against a model file named at start: a
// remembered loaded model is shown again when a file is loaded, a built-in
// one when none is, and neither refuses the rest of the state.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "app/home/remembered_state.h"
#include "app/options/command_line.h"
#include "tests/support/clean_environment.h"

namespace {

// The menu's numbers: teapot, box, table, the loaded file.
constexpr int kTeapot = 0;
constexpr int kBox = 1;
constexpr int kTheFile = 3;

TEST(RememberedModel, ShownWhereItCanBe) {
    CleanEnvironment clean;
    struct Case {
        const char* name;
        int remembered;
        std::vector<std::string> args;  // after the program name
        int shown;
    };
    const Case cases[] = {
        {"the file again", kTheFile, {"part.stl"}, kTheFile},
        {"no file to show this time", kTheFile, {}, kTeapot},
        {"a built-in model", kBox, {}, kBox},
        {"a file named at start is shown", kBox, {"part.stl"}, kTheFile},
        {"--model-type wins", kTheFile, {"--model-type", "box", "part.stl"}, kBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A state that has been on the disk: written and read back whole.
        RememberedState state;
        state.model = c.remembered;
        state.drawMode = 1;
        const StateRead read = parseStateText(stateText(state));
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.state.model, c.remembered);

        std::ostringstream out;
        App app;
        app.m_out = &out;
        app.m_err = &out;
        app.m_realCamera.m_out = &out;
        std::vector<std::string> argv{"anaglyph"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine command = parseCommandLine(argv, ViewerOptions{});
        ASSERT_FALSE(command.exitNow) << command.err;
        app.m_options = command.options;
        app.apply_start_options();
        app.m_explicitOptions = command.given;
        app.m_remembered = read.state;
        app.apply_remembered_state();
        EXPECT_EQ(app.m_model, c.shown);
        // The rest of the state is applied all the same.
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], GL_FILL);
        EXPECT_EQ(app.current_state().model, c.shown) << "written back as shown";
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
}

}  // namespace
