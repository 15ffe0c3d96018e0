// The command line as a table: what each argv gives, against what the
// environment gave, and when the viewer must end before opening a window (the
// window view and tracker rows are in command_line_views_test.cpp).
#include "app/options/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/app/options/command_line_table.h"

namespace {

ViewerOptions environmentWithEverything() {
    ViewerOptions o;
    o.capture.location = "/from/env.avi";
    o.capture.loop = true;
    o.capture.recordFolder = "/env/rec";
    o.stats = true;
    o.smooth = true;
    return o;
}

ViewerOptions timesFromEnvironment(int pollMs, int predictMs) {
    ViewerOptions o;
    o.pollMs = pollMs;
    o.predictMs = predictMs;
    return o;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"nothing: the environment's and the menus' defaults",
         {},
         environmentWithEverything(),
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.capture.location, "/from/env.avi");
             EXPECT_TRUE(c.options.capture.loop);
             EXPECT_EQ(c.options.capture.recordFolder, "/env/rec");
             EXPECT_TRUE(c.options.stats);
             EXPECT_TRUE(c.options.smooth);
             EXPECT_EQ(c.options.model, 0);
             EXPECT_EQ(c.options.eyeFilter, 0);
             EXPECT_EQ(c.options.drawMode, 0);
             EXPECT_FALSE(c.options.fullscreen);
             EXPECT_TRUE(c.options.modelFile.empty());
             EXPECT_TRUE(c.glutArgs.empty());
         }},
        {"options win over their variables",
         {"--capture", "2", "--record", "/cli/rec"},
         environmentWithEverything(),
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.capture.location, "2");
             EXPECT_EQ(c.options.capture.recordFolder, "/cli/rec");
             EXPECT_TRUE(c.options.capture.loop);  // not given: the variable's
         }},
        {"flags over an empty environment",
         {"--loop", "--stats", "--smooth", "--fullscreen"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_TRUE(c.options.capture.loop);
             EXPECT_TRUE(c.options.stats);
             EXPECT_TRUE(c.options.smooth);
             EXPECT_TRUE(c.options.fullscreen);
         }},
        {"menu start values",
         {"--model-type", "table", "--filter", "red-cyan", "--draw", "solid"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.model, 2);
             EXPECT_EQ(c.options.eyeFilter, 1);
             EXPECT_EQ(c.options.drawMode, 1);
         }},
        {"the other names",
         {"--model-type=box", "--filter=full", "--draw=wire"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.model, 1);
             EXPECT_EQ(c.options.eyeFilter, 2);
             EXPECT_EQ(c.options.drawMode, 0);
         }},
        {"a model file starts on it",
         {"part.stl"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.modelFile, "part.stl");
             EXPECT_EQ(c.options.model, kLoadedModel);
         }},
        {"--model-type still chooses the first model",
         {"--model-type", "teapot", "part.stl"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.modelFile, "part.stl");
             EXPECT_EQ(c.options.model, 0);
         }},
        {"after -- a name may start with a dash",
         {"--", "-odd.obj"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) { EXPECT_EQ(c.options.modelFile, "-odd.obj"); }},
        {"GLUT's X options are set aside for glutInit, in order",
         {"-geometry", "640x480+10+20", "--filter", "full", "-display", ":7", "-iconic", "-sync",
          "m.obj", "-direct", "-indirect", "-gldebug"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.glutArgs, (std::vector<std::string>{"-geometry", "640x480+10+20",
                                                             "-display", ":7", "-iconic", "-sync",
                                                             "-direct", "-indirect", "-gldebug"}));
             EXPECT_EQ(c.options.eyeFilter, 2);
             EXPECT_EQ(c.options.modelFile, "m.obj");
         }},
        {"help",
         {"--help"},
         ViewerOptions{},
         0,
         [](const CommandLine& c) {
             EXPECT_NE(c.out.find("Usage: anaglyph [OPTIONS] [MODEL]"), std::string::npos);
             for (const char* option : {"--capture",        "--loop",
                                        "--record",         "--stats",
                                        "--smooth",         "--fullscreen",
                                        "--poll-ms",        "--predict-ms",
                                        "ANAGLYPH_POLL_MS", "ANAGLYPH_PREDICT_MS",
                                        "--model-type",     "--filter",
                                        "--draw",           "--version",
                                        "-geometry",        "-display",
                                        "--tracker",        "ANAGLYPH_TRACKER",
                                        "--config",         "ANAGLYPH_CONFIG",
                                        "--write-config",   "--remember",
                                        "ANAGLYPH_REMEMBER"}) {
                 EXPECT_NE(c.out.find(option), std::string::npos) << option;
             }
             EXPECT_TRUE(c.err.empty());
         }},
        {"-h",
         {"-h"},
         ViewerOptions{},
         0,
         [](const CommandLine& c) { EXPECT_NE(c.out.find("Usage:"), std::string::npos); }},
        {"version",
         {"--version"},
         ViewerOptions{},
         0,
         [](const CommandLine& c) {
             EXPECT_EQ(c.out.rfind("anaglyph ", 0), 0u);
             EXPECT_EQ(c.out.back(), '\n');
         }},
        {"poll and prediction times",
         {"--poll-ms", "0", "--predict-ms=35"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.pollMs, 0);
             EXPECT_EQ(c.options.predictMs, 35);
         }},
        {"poll and prediction times by default",
         {},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.pollMs, 100);
             EXPECT_EQ(c.options.predictMs, kDefaultPredictMs);
         }},
        {"the variables' poll and prediction times",
         {},
         timesFromEnvironment(250, 0),
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.pollMs, 250);
             EXPECT_EQ(c.options.predictMs, 0);
         }},
        {"an option wins over a bad variable",
         {"--poll-ms", "5", "--predict-ms", "7"},
         timesFromEnvironment(kBadMillis, kBadMillis),
         -1,
         [](const CommandLine& c) {
             EXPECT_EQ(c.options.pollMs, 5);
             EXPECT_EQ(c.options.predictMs, 7);
         }},
        {"a bad ANAGLYPH_POLL_MS",
         {},
         timesFromEnvironment(kBadMillis, 0),
         kUsageErrorExit,
         [](const CommandLine& c) {
             EXPECT_NE(c.err.find("ANAGLYPH_POLL_MS"), std::string::npos);
         }},
        {"a bad ANAGLYPH_PREDICT_MS",
         {},
         timesFromEnvironment(100, kBadMillis),
         kUsageErrorExit,
         [](const CommandLine& c) {
             EXPECT_NE(c.err.find("ANAGLYPH_PREDICT_MS"), std::string::npos);
         }},
        {"a negative poll time", {"--poll-ms", "-1"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"a poll time that is no number",
         {"--poll-ms", "fast"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"a fractional prediction",
         {"--predict-ms", "2.5"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"a poll time above ten seconds",
         {"--poll-ms", "10001"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"unknown option", {"--frobnicate"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"unknown short option", {"-x"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"bad filter",
         {"--filter", "blue"},
         ViewerOptions{},
         kUsageErrorExit,
         [](const CommandLine& c) { EXPECT_NE(c.err.find("blue"), std::string::npos); }},
        {"bad model type", {"--model-type", "cube"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"a number is not a name", {"--draw", "1"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"missing value", {"--capture"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"GLUT option without its value",
         {"-geometry"},
         ViewerOptions{},
         kUsageErrorExit,
         [](const CommandLine& c) { EXPECT_NE(c.err.find("-geometry"), std::string::npos); }},
        {"two model files", {"a.stl", "b.stl"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"a value for a flag", {"--fullscreen=maybe"}, ViewerOptions{}, kUsageErrorExit, nullptr},
    };
    return table;
}

TEST(CommandLine, Table) { expectCommandLineCases(cases()); }

}  // namespace
