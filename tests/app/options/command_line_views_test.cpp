// The command line's window view, camera lock, learned colours and tracker
// options, as one table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/options/command_line_table.h"

namespace {

ViewerOptions windowViewEnvironment(const char* view, const char* screenMm, const char* fov,
                                    const char* ipd) {
    ViewerOptions o;
    o.window.viewText = view;
    o.window.screenMmText = screenMm;
    o.window.cameraFovText = fov;
    o.window.ipdText = ipd;
    return o;
}

ViewerOptions trackerFromEnvironment(const std::string& name) {
    ViewerOptions o;
    o.tracker = name;
    return o;
}

TEST(CommandLine, ViewsAndTrackers) {
    const std::vector<Case> cases = {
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
    expectCommandLineCases(cases);
}

}  // namespace
