// --help's figures for the glasses tracker are the ones the man page and the
// README give.
#include <gtest/gtest.h>

#include <string>

#include "app/options/command_line.h"
#include "tests/support/clean_environment.h"

namespace {

TEST(CommandLineHelp, TheGlassesTrackersCentreGapIsTheDocumentedOne) {
    CleanEnvironment clean;
    const CommandLine help = parseCommandLine({"anaglyph", "--help"}, ViewerOptions{});
    ASSERT_EQ(help.exitCode, 0);
    // docs/anaglyph.1: "their centres 1.1 to 2.4 lens widths apart".
    EXPECT_NE(help.out.find("centres 1.1 to 2.4 lens widths apart"), std::string::npos) << help.out;
}

}  // namespace
