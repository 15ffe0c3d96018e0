// --camera-size and ANAGLYPH_CAMERA_SIZE: what each gives, which wins, and the values that end
// the viewer before a window opens.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/options/command_line.h"

namespace {

ViewerOptions sizeFromEnvironment(const char* text) {
    ViewerOptions o;
    o.capture.cameraSizeText = text;
    return o;
}

TEST(CameraSizeOption, Table) {
    const cv::Size kDefault(320, 240);
    const struct Case {
        const char* name;
        std::vector<std::string> args;  // after the program name
        const char* environment;        // ANAGLYPH_CAMERA_SIZE
        cv::Size size;                  // asked of a device; empty: the viewer ends, status 2
        const char* namedInError;
    } cases[] = {
        {"neither: the default", {}, "", kDefault, nullptr},
        {"the option", {"--camera-size", "640x480"}, "", {640, 480}, nullptr},
        {"the variable", {}, "1280x720", {1280, 720}, nullptr},
        {"the option wins", {"--camera-size", "640x480"}, "1280x720", {640, 480}, nullptr},
        {"the option wins over a bad variable",
         {"--camera-size", "640x480"},
         "big",
         {640, 480},
         nullptr},
        {"the largest side", {"--camera-size", "8192x8192"}, "", {8192, 8192}, nullptr},
        {"one pixel", {"--camera-size", "1x1"}, "", {1, 1}, nullptr},
        {"a width only", {"--camera-size", "640"}, "", {}, "--camera-size"},
        {"a zero side", {"--camera-size", "0x480"}, "", {}, "--camera-size"},
        {"a zero height", {"--camera-size", "640x0"}, "", {}, "--camera-size"},
        {"absurdly large", {"--camera-size", "100000x480"}, "", {}, "--camera-size"},
        {"just past the largest", {"--camera-size", "8193x480"}, "", {}, "--camera-size"},
        {"a sign", {"--camera-size", "-640x480"}, "", {}, "--camera-size"},
        {"a unit", {"--camera-size", "640x480px"}, "", {}, "--camera-size"},
        {"a capital X", {"--camera-size", "640X480"}, "", {}, "--camera-size"},
        {"spaces", {"--camera-size", "640 x 480"}, "", {}, "--camera-size"},
        {"two x", {"--camera-size", "640x480x3"}, "", {}, "--camera-size"},
        {"a fraction", {"--camera-size", "640.5x480"}, "", {}, "--camera-size"},
        {"a bad variable", {}, "640*480", {}, "ANAGLYPH_CAMERA_SIZE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv{"anaglyph"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine result = parseCommandLine(argv, sizeFromEnvironment(c.environment));
        if (!c.size.empty()) {
            EXPECT_FALSE(result.exitNow) << result.err;
            EXPECT_EQ(result.options.capture.cameraSize, c.size);
            continue;
        }
        EXPECT_TRUE(result.exitNow);
        EXPECT_EQ(result.exitCode, kUsageErrorExit);
        const std::string firstLine = result.err.substr(0, result.err.find('\n'));
        EXPECT_EQ(firstLine.rfind(std::string("anaglyph: ") + c.namedInError + ": ", 0), 0u)
            << firstLine;
        EXPECT_NE(firstLine.find("WIDTHxHEIGHT"), std::string::npos) << firstLine;
    }
}

TEST(CameraSizeOption, TheEnvironmentGivesTheVariable) {
    ::setenv("ANAGLYPH_CAMERA_SIZE", "800x600", 1);
    const ViewerOptions good = viewerOptionsFromEnvironment();
    ::setenv("ANAGLYPH_CAMERA_SIZE", "800by600", 1);
    const ViewerOptions bad = viewerOptionsFromEnvironment();
    ::unsetenv("ANAGLYPH_CAMERA_SIZE");
    const ViewerOptions unset = viewerOptionsFromEnvironment();
    EXPECT_EQ(good.capture.cameraSize, cv::Size(800, 600));
    EXPECT_EQ(bad.capture.cameraSizeText, "800by600");  // for the command line to report
    EXPECT_EQ(bad.capture.cameraSize, cv::Size(320, 240));
    EXPECT_EQ(unset.capture.cameraSize, cv::Size(320, 240));
    EXPECT_EQ(parseCommandLine({"anaglyph"}, bad).exitCode, kUsageErrorExit);
}

TEST(CameraSizeOption, HelpSaysWhatItAppliesTo) {
    const CommandLine help = parseCommandLine({"anaglyph", "--help"}, ViewerOptions{});
    const std::size_t at = help.out.find("--camera-size WxH");
    ASSERT_NE(at, std::string::npos) << help.out;
    const std::string entry = help.out.substr(at, help.out.find("\n  -", at + 1) - at);
    for (const char* words : {"320x240", "ANAGLYPH_CAMERA_SIZE", "pipeline", "640x480"}) {
        EXPECT_NE(entry.find(words), std::string::npos) << words << " in " << entry;
    }
}

}  // namespace
