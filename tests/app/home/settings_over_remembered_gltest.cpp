// The settings file against the remembered menu settings, through the App as
// main runs it: a key set in the file wins over the remembered choice, and a
// file that --write-config wrote leaves every choice it was not given to the
// remembered state.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/app.h"
#include "app/home/remembered_state.h"
#include "app/options/xdg_paths.h"
#include "tests/support/clean_environment.h"
#include "tests/support/model_files.h"
#include "tests/support/start_options.h"

namespace {

struct Shown {
    int model;
    int eyeFilter;
    GLint polygonMode;
};

// The start as main makes it with --remember, with file as the settings file.
Shown shownAfterStart(const std::string& folder, const std::string& file,
                      const RememberedState& remembered) {
    makeFolders(folder + "/anaglyph", 0700);
    writeTextFile(folder + "/anaglyph/anaglyph.conf", file);
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    const CommandLine command = startWith(std::vector<std::string>{});
    EXPECT_FALSE(command.exitNow) << command.err;
    std::ostringstream out;
    App app;
    app.m_out = &out;
    app.m_err = &out;
    app.m_realCamera.m_out = &out;
    app.m_options = command.options;
    app.apply_start_options();
    app.m_explicitOptions = command.given;
    app.m_remembered = remembered;
    app.apply_remembered_state();
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);  // the next App starts as GL does
    return {app.m_model, app.m_eyeFilter, mode[0]};
}

RememberedState boxSolidRedCyan() {
    RememberedState state;
    state.model = 1;      // Box
    state.drawMode = 1;   // Solid
    state.eyeFilter = 1;  // Red/Cyan
    return state;
}

TEST(SettingsOverRemembered, AKeyInTheFileWins) {
    const Shown shown = shownAfterStart(scratchFolder("file_over_remembered"),
                                        "draw = wire\nfilter = full\n", boxSolidRedCyan());
    EXPECT_EQ(shown.polygonMode, GL_LINE) << "the file's wire, not the remembered solid";
    EXPECT_EQ(shown.eyeFilter, 2) << "the file's full colour";
    EXPECT_EQ(shown.model, 1) << "no key: the remembered box";
}

TEST(SettingsOverRemembered, AWrittenFileLeavesTheMenusToTheRememberedState) {
    const std::string folder = scratchFolder("written_file_and_remembered");
    std::string written;
    {
        CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
        const CommandLine config = startWith({"--tracker", "glasses", "--write-config"});
        ASSERT_EQ(config.exitCode, 0) << config.err;
        written = config.out;
    }
    const Shown shown = shownAfterStart(folder, written, boxSolidRedCyan());
    EXPECT_EQ(shown.model, 1);
    EXPECT_EQ(shown.polygonMode, GL_FILL);
    EXPECT_EQ(shown.eyeFilter, 1);
}

}  // namespace
