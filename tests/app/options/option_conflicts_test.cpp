// Options that contradict each other: a line each on standard error, and the
// start goes on with what can work.
#include "app/options/option_conflicts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/options/settings_file.h"
#include "tests/support/clean_environment.h"
#include "tests/support/model_files.h"

namespace {

using Args = std::vector<std::string>;

int linesIn(const std::string& text) {
    int count = 0;
    for (const char c : text) count += c == '\n' ? 1 : 0;
    return count;
}

TEST(OptionConflicts, EachIsOneLineAndTheStartGoesOn) {
    const std::string folder = scratchFolder("option_conflicts");
    struct Case {
        const char* name;
        Args args;
        std::vector<std::string> says;  // a part of each line, in order
        std::function<void(const ViewerOptions&)> check;
    };
    const std::vector<Case> cases = {
        {"receiving the pose drops the camera's options",
         {"--receive-pose", "4242", "--capture", "0", "--camera-lock", "--record", "/tmp/take"},
         {"--capture 0 is not read", "--camera-lock has no camera", "--record /tmp/take"},
         [](const ViewerOptions& o) {
             EXPECT_TRUE(o.head.receivePose);
             EXPECT_EQ(o.capture.location, "");
             EXPECT_FALSE(o.capture.cameraLock);
             EXPECT_EQ(o.capture.recordFolder, "");
         }},
        {"sending to where the viewer listens",
         {"--receive-pose", "4242", "--send-pose", "127.0.0.1:4242"},
         {"--send-pose 127.0.0.1:4242 is where --receive-pose listens"},
         [](const ViewerOptions& o) {
             EXPECT_TRUE(o.head.receivePose);
             EXPECT_FALSE(o.head.sendPose);
         }},
        {"the same by name, to a socket bound to every address",
         {"--receive-pose", "0.0.0.0:5000", "--send-pose", "localhost:5000"},
         {"--send-pose 127.0.0.1:5000 is where"},
         [](const ViewerOptions& o) { EXPECT_FALSE(o.head.sendPose); }},
        {"learning colours with the classic tracker",
         {"--learn-colours"},
         {"--learn-colours: the classic tracker learns no colours"},
         [](const ViewerOptions& o) { EXPECT_TRUE(o.learnColours); }},
        {"the same, the classic tracker named",
         {"--learn-colours", "--tracker", "classic"},
         {"--learn-colours: the classic tracker"},
         nullptr},
        // None of these contradict each other.
        {"relaying to another port",
         {"--receive-pose", "4242", "--send-pose", "4243"},
         {},
         [](const ViewerOptions& o) {
             EXPECT_TRUE(o.head.receivePose);
             EXPECT_TRUE(o.head.sendPose);
         }},
        {"learning with the glasses tracker",
         {"--learn-colours", "--tracker", "glasses"},
         {},
         nullptr},
        {"a camera and its options",
         {"--capture", "0", "--camera-lock", "--record", "/tmp/take", "--send-pose", "4242"},
         {},
         [](const ViewerOptions& o) {
             EXPECT_EQ(o.capture.location, "0");
             EXPECT_TRUE(o.capture.cameraLock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
        Args argv{"anaglyph"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine result = parseStartOptions(argv);
        ASSERT_FALSE(result.exitNow) << result.err;
        EXPECT_EQ(linesIn(result.err), static_cast<int>(c.says.size())) << result.err;
        std::size_t from = 0;
        for (const std::string& part : c.says) {
            const std::size_t at = result.err.find(part, from);
            EXPECT_NE(at, std::string::npos) << part << "\n" << result.err;
            from = at == std::string::npos ? from : at;
        }
        if (c.check) c.check(result.options);
    }
}

// From the environment as from the command line.
TEST(OptionConflicts, VariablesContradictToo) {
    const std::string folder = scratchFolder("option_conflicts_env");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder},
                            {"ANAGLYPH_RECEIVE_POSE", "4242"},
                            {"ANAGLYPH_CAPTURE", "videotestsrc ! appsink"}});
    const CommandLine result = parseStartOptions({"anaglyph"});
    ASSERT_FALSE(result.exitNow) << result.err;
    EXPECT_EQ(linesIn(result.err), 1) << result.err;
    EXPECT_EQ(result.options.capture.location, "");
}

}  // namespace
