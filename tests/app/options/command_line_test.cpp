// The command line as one table: what each argv gives, against what the
// environment gave, and when the viewer must end before opening a window.
#include "app/options/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

ViewerOptions windowViewEnvironment(const char* view, const char* screenMm, const char* fov,
                                    const char* ipd) {
    ViewerOptions o;
    o.window.viewText = view;
    o.window.screenMmText = screenMm;
    o.window.cameraFovText = fov;
    o.window.ipdText = ipd;
    return o;
}

ViewerOptions timesFromEnvironment(int pollMs, int predictMs) {
    ViewerOptions o;
    o.pollMs = pollMs;
    o.predictMs = predictMs;
    return o;
}

ViewerOptions trackerFromEnvironment(const std::string& name) {
    ViewerOptions o;
    o.tracker = name;
    return o;
}

struct Case {
    const char* name;
    std::vector<std::string> args;  // after the program name
    ViewerOptions environment;
    int exitCode;  // -1: the viewer starts
    std::function<void(const CommandLine&)> check;
};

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
        {"the window view's defaults",
         {},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_FALSE(c.options.window.windowView);
             EXPECT_EQ(c.options.window.screenWidthMm, 0.0f);  // the X server's
             EXPECT_EQ(c.options.window.screenHeightMm, 0.0f);
             EXPECT_EQ(c.options.window.cameraFovDeg, 60.0f);
             EXPECT_EQ(c.options.window.ipdMm, 63.0f);
             EXPECT_FALSE(c.options.still);
         }},
        {"the window view and its desk",
         {"--view", "window", "--screen-mm", "527.5x296", "--camera-fov", "70", "--ipd", "58.5",
          "--still"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_TRUE(c.options.window.windowView);
             EXPECT_EQ(c.options.window.screenWidthMm, 527.5f);
             EXPECT_EQ(c.options.window.screenHeightMm, 296.0f);
             EXPECT_EQ(c.options.window.cameraFovDeg, 70.0f);
             EXPECT_EQ(c.options.window.ipdMm, 58.5f);
             EXPECT_TRUE(c.options.still);
         }},
        {"the window view from the environment, an option winning",
         {"--ipd", "66"},
         windowViewEnvironment("window", "300x200", "55", "61"),
         -1,
         [](const CommandLine& c) {
             EXPECT_TRUE(c.options.window.windowView);
             EXPECT_EQ(c.options.window.screenWidthMm, 300.0f);
             EXPECT_EQ(c.options.window.screenHeightMm, 200.0f);
             EXPECT_EQ(c.options.window.cameraFovDeg, 55.0f);
             EXPECT_EQ(c.options.window.ipdMm, 66.0f);
         }},
        {"--view classic over ANAGLYPH_VIEW=window",
         {"--view", "classic"},
         windowViewEnvironment("window", "", "", ""),
         -1,
         [](const CommandLine& c) { EXPECT_FALSE(c.options.window.windowView); }},
        {"the camera lock and learned lens colours are off unless asked",
         {},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_FALSE(c.options.capture.cameraLock);
             EXPECT_FALSE(c.options.learnColours);
         }},
        {"--camera-lock and --learn-colours",
         {"--camera-lock", "--learn-colours"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) {
             EXPECT_TRUE(c.options.capture.cameraLock);
             EXPECT_TRUE(c.options.learnColours);
         }},
        {"bad view", {"--view", "mirror"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"bad ANAGLYPH_VIEW",
         {},
         windowViewEnvironment("Window", "", "", ""),
         kUsageErrorExit,
         [](const CommandLine& c) { EXPECT_NE(c.err.find("--view"), std::string::npos); }},
        {"screen size without a height",
         {"--screen-mm", "527"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"screen size of zero",
         {"--screen-mm", "0x296"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"screen size not a number",
         {"--screen-mm", "widexhigh"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"screen size with a tail",
         {"--screen-mm", "527x296mm"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"bad ANAGLYPH_SCREEN_MM",
         {},
         windowViewEnvironment("", "-5x3", "", ""),
         kUsageErrorExit,
         nullptr},
        {"field of view of zero", {"--camera-fov", "0"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"field of view past a half turn",
         {"--camera-fov", "200"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"field of view not a number",
         {"--camera-fov", "nan"},
         ViewerOptions{},
         kUsageErrorExit,
         nullptr},
        {"negative eye separation", {"--ipd", "-63"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"bad ANAGLYPH_IPD",
         {},
         windowViewEnvironment("", "", "", "63mm"),
         kUsageErrorExit,
         nullptr},
        {"the glasses tracker",
         {"--tracker", "glasses"},
         ViewerOptions{},
         -1,
         [](const CommandLine& c) { EXPECT_EQ(c.options.tracker, "glasses"); }},
        {"--tracker wins over ANAGLYPH_TRACKER, a bad one included",
         {"--tracker", "classic"},
         trackerFromEnvironment("nonsense"),
         -1,
         [](const CommandLine& c) { EXPECT_EQ(c.options.tracker, "classic"); }},
        {"ANAGLYPH_TRACKER=glasses",
         {},
         trackerFromEnvironment("glasses"),
         -1,
         [](const CommandLine& c) { EXPECT_EQ(c.options.tracker, "glasses"); }},
        {"bad tracker", {"--tracker", "pair"}, ViewerOptions{}, kUsageErrorExit, nullptr},
        {"bad ANAGLYPH_TRACKER",
         {},
         trackerFromEnvironment("Glasses"),
         kUsageErrorExit,
         [](const CommandLine& c) {
             EXPECT_NE(c.err.find("ANAGLYPH_TRACKER"), std::string::npos);
         }},
    };
    return table;
}

TEST(CommandLine, Table) {
    for (const Case& c : cases()) {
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

}  // namespace
