// What --write-config writes: the options given, set, and every other key as
// a comment with its default, so that a file it wrote leaves --remember's
// menu settings to the remembered state.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(WriteConfig, AWrittenFileGivesOnlyWhatWasGiven) {
    const std::string folder = scratchFolder("write_config_given");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}, {"ANAGLYPH_STATS", "1"}});
    const CommandLine written =
        startWith({"--tracker", "glasses", "--poll-ms", "0", "--write-config"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // Given, on the command line or by a variable: set.
    for (const char* line : {"tracker = \"glasses\"", "poll-ms = 0", "stats = true"}) {
        EXPECT_TRUE(hasLine(written.out, line)) << line << "\n" << written.out;
    }
    // The menu settings nobody gave: their defaults, as comments.
    for (const char* line :
         {"# draw = \"wire\"", "# filter = \"red-green\"", "# model-type = \"teapot\"",
          "# smooth = false", "# still = false", "# predict-ms = 20"}) {
        EXPECT_TRUE(hasLine(written.out, line)) << line << "\n" << written.out;
    }

    // Read back as the settings file, it gives the same settings and counts
    // only the set keys as given.
    makeFolders(folder + "/anaglyph", 0700);
    writeTextFile(folder + "/anaglyph/anaglyph.conf", written.out);
    CleanEnvironment without({{"XDG_CONFIG_HOME", folder}});
    const CommandLine read = startWith({});
    ASSERT_FALSE(read.exitNow) << read.err;
    EXPECT_EQ(read.options.tracker, "glasses");
    EXPECT_EQ(read.options.pollMs, 0);
    EXPECT_TRUE(read.options.stats);
    for (const char* name : {"tracker", "poll-ms", "stats"}) {
        EXPECT_TRUE(contains(read.given, name)) << name;
    }
    for (const char* name : {"draw", "filter", "model-type", "smooth", "still", "view"}) {
        EXPECT_FALSE(contains(read.given, name)) << name;
    }
    EXPECT_EQ(startWith({"--write-config"}).out, written.out) << "the file writes itself again";
}

// An option given with its default value is given all the same: it is set.
TEST(WriteConfig, ADefaultValueGivenIsSet) {
    const std::string folder = scratchFolder("write_config_default");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    const CommandLine written = startWith({"--draw", "wire", "--poll-ms", "100", "--write-config"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(hasLine(written.out, "draw = \"wire\"")) << written.out;
    EXPECT_TRUE(hasLine(written.out, "poll-ms = 100")) << written.out;
    EXPECT_TRUE(hasLine(written.out, "# filter = \"red-green\"")) << written.out;
}

}  // namespace
