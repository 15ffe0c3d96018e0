// The settings file: which one is read, its place beneath the environment and
// the command line, the line an error names, and --write-config's round trip
// for every option there is.
#include "app/options/settings_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/options/xdg_paths.h"
#include "tests/support/clean_environment.h"
#include "tests/support/model_files.h"
#include "tests/support/start_options.h"

namespace {

using Args = std::vector<std::string>;

TEST(SettingsFile, ChoosesTheFile) {
    struct Case {
        const char* commandLine;
        const char* environment;
        const char* configHome;
        const char* path;
        bool required;
    };
    const Case cases[] = {
        {"", "", "/home/u/.config", "/home/u/.config/anaglyph/anaglyph.conf", false},
        {"", "/etc/a.conf", "/home/u/.config", "/etc/a.conf", true},
        {"mine.conf", "/etc/a.conf", "/home/u/.config", "mine.conf", true},
        {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        const SettingsFileChoice choice =
            chooseSettingsFile(c.commandLine, c.environment, c.configHome);
        EXPECT_EQ(choice.path, c.path) << c.commandLine << "|" << c.environment;
        EXPECT_EQ(choice.required, c.required) << c.commandLine << "|" << c.environment;
    }
    struct Folder {
        const char* value;
        const char* home;
        const char* expected;
    };
    for (const Folder& f :
         {Folder{"/x/conf", "/home/u", "/x/conf"}, Folder{"", "/home/u", "/home/u/.config"},
          Folder{"relative/conf", "/home/u", "/home/u/.config"}, Folder{"", "", ""}}) {
        EXPECT_EQ(xdgFolder(f.value, f.home, ".config"), f.expected) << f.value << "|" << f.home;
    }
}

// Four levels, lowest first: the default, the settings file, the environment,
// the command line; each row adds one and checks the value that wins.
TEST(SettingsFile, CommandLineOverEnvironmentOverFileOverDefaults) {
    const std::string folder = scratchFolder("settings_precedence");
    struct Case {
        const char* name;
        std::string file;  // empty: no file
        CleanEnvironment::Variables environment;
        Args args;
        std::function<void(const ViewerOptions&)> check;
    };
    const std::vector<Case> cases = {
        {"defaults",
         "",
         {},
         {},
         [](const ViewerOptions& o) {
             EXPECT_EQ(o.pollMs, 100);
             EXPECT_FALSE(o.smooth);
             EXPECT_EQ(o.tracker, "");
             EXPECT_EQ(o.eyeFilter, 0);
             EXPECT_EQ(o.window.ipdMm, 63.0f);
             EXPECT_FALSE(o.remember);
         }},
        {"the file over the defaults",
         "# a live webcam\ntracker = glasses\npoll-ms = 20\nsmooth = true\nfilter = red-cyan\n"
         "ipd = 58\nremember = true\n",
         {},
         {},
         [](const ViewerOptions& o) {
             EXPECT_EQ(o.pollMs, 20);
             EXPECT_TRUE(o.smooth);
             EXPECT_EQ(o.tracker, "glasses");
             EXPECT_EQ(o.eyeFilter, 1);
             EXPECT_EQ(o.window.ipdMm, 58.0f);
             EXPECT_TRUE(o.remember);
         }},
        {"the environment over the file",
         "tracker = glasses\npoll-ms = 20\nsmooth\nipd = 58\n",
         {{"ANAGLYPH_TRACKER", "classic"},
          {"ANAGLYPH_POLL_MS", "30"},
          {"ANAGLYPH_SMOOTH", "0"},
          {"ANAGLYPH_IPD", "61"}},
         {},
         [](const ViewerOptions& o) {
             EXPECT_EQ(o.pollMs, 30);
             EXPECT_FALSE(o.smooth);
             EXPECT_EQ(o.tracker, "classic");
             EXPECT_EQ(o.window.ipdMm, 61.0f);
         }},
        {"a variable set to the default still wins over the file",
         "poll-ms = 20\n",
         {{"ANAGLYPH_POLL_MS", "100"}},
         {},
         [](const ViewerOptions& o) { EXPECT_EQ(o.pollMs, 100); }},
        {"the command line over both",
         "tracker = classic\npoll-ms = 20\nfilter = red-cyan\nipd = 58\n",
         {{"ANAGLYPH_TRACKER", "classic"},
          {"ANAGLYPH_POLL_MS", "30"},
          {"ANAGLYPH_SMOOTH", "0"},
          {"ANAGLYPH_IPD", "61"}},
         {"--tracker", "glasses", "--poll-ms", "40", "--smooth", "--filter", "full", "--ipd", "66"},
         [](const ViewerOptions& o) {
             EXPECT_EQ(o.pollMs, 40);
             EXPECT_TRUE(o.smooth);
             EXPECT_EQ(o.tracker, "glasses");
             EXPECT_EQ(o.eyeFilter, 2);
             EXPECT_EQ(o.window.ipdMm, 66.0f);
         }},
        {"an unset or empty variable leaves the file's value",
         "poll-ms = 20\nsmooth = true\n",
         {{"ANAGLYPH_POLL_MS", ""}},
         {},
         [](const ViewerOptions& o) {
             EXPECT_EQ(o.pollMs, 20);
             EXPECT_TRUE(o.smooth);
         }},
        {"a model file on the command line shows over the file's model type",
         "model-type = box\n",
         {},
         {"part.stl"},
         [](const ViewerOptions& o) { EXPECT_EQ(o.model, kLoadedModel); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanEnvironment::Variables environment = c.environment;
        environment.emplace_back("XDG_CONFIG_HOME", folder);
        CleanEnvironment clean(environment);
        const std::string path = folder + "/anaglyph/anaglyph.conf";
        std::remove(path.c_str());
        if (!c.file.empty()) {
            makeFolders(folder + "/anaglyph", 0700);
            writeTextFile(path, c.file);
        }
        const CommandLine result = startWith(c.args);
        ASSERT_FALSE(result.exitNow) << result.err;
        c.check(result.options);
    }
}

TEST(SettingsFile, TheDefaultFileIsUnderHomeWhenNoXdgConfigHome) {
    const std::string home = scratchFolder("settings_home");
    makeFolders(home + "/.config/anaglyph", 0700);
    writeTextFile(home + "/.config/anaglyph/anaglyph.conf", "poll-ms = 7\n");
    for (const char* xdg : {"", "relative/ignored"}) {
        CleanEnvironment clean({{"HOME", home}, {"XDG_CONFIG_HOME", xdg}});
        const CommandLine result = startWith({});
        ASSERT_FALSE(result.exitNow) << result.err;
        EXPECT_EQ(result.options.pollMs, 7) << xdg;
    }
}

TEST(SettingsFile, AMissingFileIsAnErrorOnlyWhenNamed) {
    const std::string folder = scratchFolder("settings_missing");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    EXPECT_FALSE(startWith({}).exitNow) << "a missing default file says nothing";
    for (const Args& args : {Args{"--config", folder + "/none.conf"}, Args{}}) {
        CleanEnvironment named({{"XDG_CONFIG_HOME", folder},
                                {"ANAGLYPH_CONFIG", args.empty() ? folder + "/none.conf" : ""}});
        const CommandLine result = startWith(args);
        EXPECT_TRUE(result.exitNow);
        EXPECT_EQ(result.exitCode, kUsageErrorExit);
        EXPECT_EQ(result.err, "anaglyph: cannot read settings file " + folder +
                                  "/none.conf: No such file or directory\n");
    }
}

TEST(SettingsFile, AFileThatIsNoSettingsFileCannotBeRead) {
    const std::string folder = scratchFolder("settings_unreadable");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    const std::string big = writeTextFile(folder + "/big.conf", std::string(70000, '#') + "\n");
    struct Case {
        std::string path;
        const char* reason;
    };
    for (const Case& c : {Case{big, "larger than 64 KiB"}, Case{folder, "Is a directory"}}) {
        const CommandLine result = startWith({"--config", c.path});
        EXPECT_EQ(result.exitCode, kUsageErrorExit) << c.path;
        EXPECT_EQ(result.err,
                  "anaglyph: cannot read settings file " + c.path + ": " + c.reason + "\n");
    }
}

TEST(SettingsFile, ABadLineEndsWithItsFileAndLine) {
    const std::string folder = scratchFolder("settings_errors");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    struct Case {
        const char* text;
        int line;
        const char* says;  // a part of what follows "FILE:LINE: "
    };
    const Case cases[] = {
        {"tracker = glasses\n# fine\n\npoll-ms = 20000\n", 4, "poll-ms"},
        {"smooth\nfrobnicate = 1\n", 2, "unknown key frobnicate"},
        {"filter = blue\n", 1, "blue"},
        {"draw = 1\n", 1, "draw"},
        {"poll-ms = fast\n", 1, "poll-ms"},
        {"smooth = maybe\n", 1, "smooth"},
        {"view = Window\n", 1, "view: Window"},
        {"screen-mm = 527\n", 1, "screen-mm: 527"},
        {"poll-ms = 5\nsmooth\npoll-ms = 6\n", 3, "poll-ms given twice"},
        {"poll-ms = 5\npoll-ms = 6\n", 2, "poll-ms"},  // CLI11 joins the two lines
        {"poll-ms = 5\n[window]\nipd = 60\n", 2, "unknown section [window]"},
        {"window.ipd = 60\n", 1, "unknown key window.ipd"},
        {"config = other.conf\n", 1, "config"},
        {"write-config\n", 1, "write-config"},
        {"MODEL = part.stl\n", 1, "MODEL"},
        {"help\n", 1, "help"},
        {"poll-ms = 5\nipd = -63", 2, "ipd: -63"},  // no newline at the end
    };
    const std::string path = folder + "/bad.conf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeTextFile(path, c.text);
        const CommandLine result = startWith({"--config", path});
        EXPECT_TRUE(result.exitNow);
        EXPECT_EQ(result.exitCode, kUsageErrorExit);
        EXPECT_TRUE(result.out.empty());
        const std::string lead = path + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(result.err.rfind(lead, 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.says, lead.size()), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    }
}

// Every option a settings file holds, with a value that is not its default,
// as the command line gives it and as --write-config must write it.
struct KeyCase {
    const char* key;
    Args args;
    const char* line;
};
const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> table = {
        {"capture",
         {"--capture", "videotestsrc is-live=true ! video/x-raw,width=64 ! appsink"},
         "capture = \"videotestsrc is-live=true ! video/x-raw,width=64 ! appsink\""},
        {"loop", {"--loop"}, "loop = true"},
        {"record", {"--record", "/tmp/take one"}, "record = \"/tmp/take one\""},
        {"stats", {"--stats"}, "stats = true"},
        {"smooth", {"--smooth"}, "smooth = true"},
        {"poll-ms", {"--poll-ms", "0"}, "poll-ms = 0"},
        {"predict-ms", {"--predict-ms", "35"}, "predict-ms = 35"},
        {"fullscreen", {"--fullscreen"}, "fullscreen = true"},
        {"model-type", {"--model-type", "table"}, "model-type = \"table\""},
        {"filter", {"--filter", "red-cyan"}, "filter = \"red-cyan\""},
        {"draw", {"--draw", "solid"}, "draw = \"solid\""},
        {"view", {"--view", "window"}, "view = \"window\""},
        {"screen-mm", {"--screen-mm", "527.5x296"}, "screen-mm = \"527.5x296\""},
        {"camera-fov", {"--camera-fov", "70"}, "camera-fov = 70"},
        {"ipd", {"--ipd", "58.5"}, "ipd = 58.5"},
        {"still", {"--still"}, "still = true"},
        {"tracker", {"--tracker", "glasses"}, "tracker = \"glasses\""},
        {"remember", {"--remember"}, "remember = true"},
        {"send-pose", {"--send-pose", "127.0.0.1:4243"}, "send-pose = \"127.0.0.1:4243\""},
        {"receive-pose", {"--receive-pose", "127.0.0.1:4244"}, "receive-pose = \"127.0.0.1:4244\""},
        {"mirror", {"--mirror"}, "mirror = true"},
        {"camera-lock", {"--camera-lock"}, "camera-lock = true"},
        {"learn-colours", {"--learn-colours"}, "learn-colours = true"},
        {"camera-size", {"--camera-size", "640x480"}, "camera-size = \"640x480\""},
        {"camera-offset-mm", {"--camera-offset-mm", "120,15"}, "camera-offset-mm = \"120,15\""},
    };
    return table;
}

TEST(SettingsFile, EveryOptionHasARoundTripCase) {
    std::set<std::string> covered;
    for (const KeyCase& c : keyCases()) covered.insert(c.key);
    const CommandLine parsed = parseCommandLine({"anaglyph"}, ViewerOptions{});
    const std::set<std::string> keys(parsed.settingsKeys.begin(), parsed.settingsKeys.end());
    EXPECT_EQ(keys, covered) << "a new option needs its line in keyCases()";
}

TEST(SettingsFile, WriteConfigReadsBackAsTheSameSettings) {
    const std::string folder = scratchFolder("settings_round_trip");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    const CommandLine defaults = startWith({"--write-config"});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
    const std::string path = folder + "/written.conf";
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.key);
        Args args = c.args;
        args.push_back("--write-config");
        const CommandLine written = startWith(args);
        ASSERT_TRUE(written.exitNow);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        EXPECT_TRUE(written.err.empty());
        EXPECT_TRUE(hasLine(written.out, c.line)) << written.out;
        EXPECT_FALSE(hasLine(defaults.out, c.line)) << "not a default: " << c.line;

        // Read back, it gives the same settings, and so the same file.
        writeTextFile(path, written.out);
        const CommandLine back = startWith({"--config", path, "--write-config"});
        EXPECT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(back.out, written.out);
        // The line alone in a file gives what the option gave.
        writeTextFile(path, std::string(c.line) + "\n");
        EXPECT_EQ(startWith({"--config", path, "--write-config"}).out, written.out);
    }
    // And everything at once.
    Args all;
    for (const KeyCase& c : keyCases()) all.insert(all.end(), c.args.begin(), c.args.end());
    all.push_back("--write-config");
    const CommandLine written = startWith(all);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    for (const KeyCase& c : keyCases()) EXPECT_TRUE(hasLine(written.out, c.line)) << c.line;
    writeTextFile(path, written.out);
    EXPECT_EQ(startWith({"--config", path, "--write-config"}).out, written.out);
}

TEST(SettingsFile, WriteConfigShowsTheEnvironmentAndTheFile) {
    const std::string folder = scratchFolder("settings_layers_written");
    makeFolders(folder + "/anaglyph", 0700);
    writeTextFile(folder + "/anaglyph/anaglyph.conf", "tracker = glasses\nstill\n");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}, {"ANAGLYPH_SMOOTH", "1"}});
    const CommandLine written = startWith({"--poll-ms", "0", "--write-config"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    for (const char* line :
         {"tracker = \"glasses\"", "still = true", "smooth = true", "poll-ms = 0"}) {
        EXPECT_TRUE(hasLine(written.out, line)) << line << "\n" << written.out;
    }
}

TEST(SettingsFile, WriteConfigRefusesAValueItCannotWrite) {
    const std::string folder = scratchFolder("settings_unwritable");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    const CommandLine result = startWith({"--record", "/tmp/take#1", "--write-config"});
    EXPECT_EQ(result.exitCode, kUsageErrorExit);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("--write-config"), std::string::npos) << result.err;
}

}  // namespace
