// The options and their variables: the table agrees with --help, a switch
// variable takes a settings file's words, an error names the variable that
// gave the value, and an option from a variable or the file counts as given.
#include "app/options/option_variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/options/settings_file.h"
#include "app/options/xdg_paths.h"
#include "tests/support/clean_environment.h"
#include "tests/support/model_files.h"
#include "tests/support/start_options.h"

namespace {

using Args = std::vector<std::string>;

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// --help names each option's variable in its own line: the table must say the same.
TEST(OptionVariables, TheTableIsWhatHelpSays) {
    CleanEnvironment clean;
    const CommandLine help = parseCommandLine({"anaglyph", "--help"}, ViewerOptions{});
    std::map<std::string, std::string> helped;  // option -> variable
    std::istringstream lines(help.out);
    const std::regex optionLine("^  --([a-z-]+)");
    const std::regex variable("ANAGLYPH_[A-Z_]+");
    for (std::string line; std::getline(lines, line);) {
        std::smatch option;
        std::smatch named;
        if (std::regex_search(line, option, optionLine) &&
            std::regex_search(line, named, variable)) {
            helped[option[1]] = named[0];
        }
    }
    std::map<std::string, std::string> table;
    for (const OptionVariable& row : optionVariables()) {
        if (row.option != nullptr) table[row.option] = row.variable;
        EXPECT_NE(help.out.find(row.variable), std::string::npos) << row.variable;
    }
    EXPECT_EQ(table, helped);
    ASSERT_GT(table.size(), 20u);
}

// A switch's option takes no value; any other option needs one.
TEST(OptionVariables, SwitchesAreTheFlags) {
    CleanEnvironment clean;
    for (const OptionVariable& row : optionVariables()) {
        if (row.option == nullptr) continue;
        const CommandLine alone =
            parseCommandLine({"anaglyph", std::string("--") + row.option}, ViewerOptions{});
        EXPECT_EQ(alone.exitNow, !row.isSwitch) << row.option << ": " << alone.err;
    }
}

TEST(OptionVariables, ASwitchVariableTakesTheSettingsFilesWords) {
    const std::string folder = scratchFolder("switch_words");
    struct Case {
        const char* text;
        bool on;
    };
    const Case cases[] = {
        {"1", true},    {"0", false},  {"true", true}, {"false", false},
        {"yes", true},  {"no", false}, {"on", true},   {"off", false},
        {"TRUE", true}, {"No", false}, {"oN", true},   {"FALSE", false},
    };
    for (const Case& c : cases) {
        CleanEnvironment clean({{"XDG_CONFIG_HOME", folder},
                                {"ANAGLYPH_SMOOTH", c.text},
                                {"ANAGLYPH_STATS", c.text},
                                {"ANAGLYPH_MIRROR", c.text},
                                {"ANAGLYPH_CAPTURE_LOOP", c.text}});
        const CommandLine result = startWith({});
        ASSERT_FALSE(result.exitNow) << c.text << ": " << result.err;
        EXPECT_EQ(result.options.smooth, c.on) << c.text;
        EXPECT_EQ(result.options.stats, c.on) << c.text;
        EXPECT_EQ(result.options.head.mirror, c.on) << c.text;
        EXPECT_EQ(result.options.capture.loop, c.on) << c.text;
    }
}

// The variable is named, not the option that the user never typed.
TEST(OptionVariables, AnErrorNamesTheVariableThatGaveTheValue) {
    const std::string folder = scratchFolder("variable_errors");
    struct Case {
        const char* variable;
        const char* text;
        Args args;
        const char* error;  // its start
    };
    const Case cases[] = {
        {"ANAGLYPH_SMOOTH",
         "maybe",
         {},
         "ANAGLYPH_SMOOTH: 'maybe' is not a switch: 1/0, true/false, yes/no or on/off"},
        {"ANAGLYPH_LEARN_COLOURS", "2", {}, "ANAGLYPH_LEARN_COLOURS: '2' is not a switch"},
        {"ANAGLYPH_DEBUG", "yes please", {}, "ANAGLYPH_DEBUG: 'yes please' is not a switch"},
        {"ANAGLYPH_POLL_MS",
         "abc",
         {},
         "ANAGLYPH_POLL_MS: 'abc' is not a whole number from 0 to 10000"},
        {"ANAGLYPH_PREDICT_MS",
         "-5",
         {},
         "ANAGLYPH_PREDICT_MS: '-5' is not a whole number from 0 to 10000"},
        {"ANAGLYPH_SEND_POSE", "nowhere:x", {}, "ANAGLYPH_SEND_POSE: "},
        {"ANAGLYPH_RECEIVE_POSE", "70000", {}, "ANAGLYPH_RECEIVE_POSE: "},
        {"ANAGLYPH_CAMERA_OFFSET_MM", "12", {}, "ANAGLYPH_CAMERA_OFFSET_MM: 12 is not X,Y"},
        {"ANAGLYPH_VIEW", "sideways", {}, "ANAGLYPH_VIEW: "},
        {"ANAGLYPH_IPD", "-1", {}, "ANAGLYPH_IPD: "},
        // Given on the command line, the option's value is the one that is wrong.
        {"ANAGLYPH_SEND_POSE", "4242", {"--send-pose", "nowhere:x"}, "--send-pose: "},
        {"ANAGLYPH_POLL_MS",
         "5",
         {"--poll-ms", "abc"},
         "--poll-ms: 'abc' is not a whole number from 0 to 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.text);
        CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}, {c.variable, c.text}});
        const CommandLine result = startWith(c.args);
        EXPECT_EQ(result.exitCode, kUsageErrorExit);
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
    }
    // The option wins over its variable, whose bad word then says nothing.
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}, {"ANAGLYPH_SMOOTH", "maybe"}});
    const CommandLine given = startWith({"--smooth"});
    EXPECT_FALSE(given.exitNow) << given.err;
    EXPECT_TRUE(given.options.smooth);
}

// What --remember leaves alone: every option given on the command line, by
// a variable or in the settings file, whatever its value.
TEST(OptionVariables, OptionsFromTheFileAndTheVariablesCountAsGiven) {
    const std::string folder = scratchFolder("given_anywhere");
    makeFolders(folder + "/anaglyph", 0700);
    writeTextFile(folder + "/anaglyph/anaglyph.conf",
                  "draw = wire\nsmooth = false\nfilter = red-green\n");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder},
                            {"ANAGLYPH_TRACKER", "classic"},
                            {"ANAGLYPH_STILL", "0"},
                            {"ANAGLYPH_VIEW", ""}});
    const CommandLine result = startWith({"--model-type", "teapot"});
    ASSERT_FALSE(result.exitNow) << result.err;
    for (const char* name : {"draw", "smooth", "filter", "tracker", "still", "model-type"}) {
        EXPECT_TRUE(contains(result.given, name)) << name;
    }
    // An empty variable is unset; an option nobody gave is not given.
    for (const char* name : {"view", "poll-ms", "remember"}) {
        EXPECT_FALSE(contains(result.given, name)) << name;
    }
}

}  // namespace
