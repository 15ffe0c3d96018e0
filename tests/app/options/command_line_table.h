#pragma once

// The command-line tables' row and their one check: what each argv gives,
// against what the environment gave, and when the viewer must end before
// opening a window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/options/command_line.h"

struct Case {
    const char* name;
    std::vector<std::string> args;  // after the program name
    ViewerOptions environment;
    int exitCode;  // -1: the viewer starts
    std::function<void(const CommandLine&)> check;
};

inline void expectCommandLineCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv{"anaglyph"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine result = parseCommandLine(argv, c.environment);
        if (c.exitCode < 0) {
            EXPECT_FALSE(result.exitNow) << result.err;
            EXPECT_TRUE(result.out.empty());
            EXPECT_TRUE(result.err.empty());
        } else {
            EXPECT_TRUE(result.exitNow);
            EXPECT_EQ(result.exitCode, c.exitCode);
        }
        if (c.exitCode == kUsageErrorExit) {
            // One line saying what is wrong, then the usage; nothing on standard output.
            EXPECT_TRUE(result.out.empty());
            EXPECT_EQ(result.err.rfind("anaglyph: ", 0), 0u) << result.err;
            const std::size_t lineEnd = result.err.find('\n');
            ASSERT_NE(lineEnd, std::string::npos);
            EXPECT_EQ(result.err.find("Usage: anaglyph [OPTIONS] [MODEL]"), lineEnd + 1)
                << result.err;
        }
        if (c.check) c.check(result);
    }
}
