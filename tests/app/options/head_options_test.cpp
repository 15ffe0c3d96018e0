// The head pose, mirror and camera offset options: from the environment and
// the command line, what each text gives, and the usage error of a bad one.
#include "app/options/head_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/options/command_line.h"

namespace {

TEST(HeadOptions, TextsGiveTheirValues) {
    struct Case {
        const char* send;
        const char* receive;
        const char* offset;
        bool good;
        const char* sendHost;
        int sendPort;
        int receivePort;
        float offsetX, offsetY;
    };
    const Case cases[] = {
        {"", "", "", true, "", 0, 0, 0, 0},
        {"4242", "", "", true, "", 4242, 0, 0, 0},
        {"example.org:5000", "127.0.0.1:4242", "", true, "example.org", 5000, 4242, 0, 0},
        {"", "", "120,15", true, "", 0, 0, 120, 15},
        {"", "", "-80.5,-320", true, "", 0, 0, -80.5f, -320},
        {"", "", "2000,-2000", true, "", 0, 0, 2000, -2000},
        {"0", "", "", false, "", 0, 0, 0, 0},
        {"", "host:", "", false, "", 0, 0, 0, 0},
        {"", "", "120", false, "", 0, 0, 0, 0},
        {"", "", "120x15", false, "", 0, 0, 0, 0},
        {"", "", "2001,0", false, "", 0, 0, 0, 0},
        {"", "", "nan,0", false, "", 0, 0, 0, 0},
        {"", "", "1,2,3", false, "", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HeadOptions o;
        o.sendPoseText = c.send;
        o.receivePoseText = c.receive;
        o.cameraOffsetText = c.offset;
        const std::string why = parseHeadOptions(o);
        EXPECT_EQ(why.empty(), c.good) << c.send << " " << c.receive << " " << c.offset << why;
        if (!c.good) continue;
        EXPECT_EQ(o.sendPose, *c.send != '\0');
        EXPECT_EQ(o.receivePose, *c.receive != '\0');
        EXPECT_EQ(o.sendTo.host, c.sendHost);
        EXPECT_EQ(o.sendTo.port, c.sendPort);
        EXPECT_EQ(o.receiveAt.port, c.receivePort);
        EXPECT_FLOAT_EQ(o.cameraOffsetXMm, c.offsetX);
        EXPECT_FLOAT_EQ(o.cameraOffsetYMm, c.offsetY);
    }
}

TEST(HeadOptions, CommandLineOverEnvironment) {
    setenv("ANAGLYPH_MIRROR", "1", 1);
    setenv("ANAGLYPH_SEND_POSE", "7000", 1);
    setenv("ANAGLYPH_CAMERA_OFFSET_MM", "bad", 1);
    const ViewerOptions environment = viewerOptionsFromEnvironment();
    unsetenv("ANAGLYPH_MIRROR");
    unsetenv("ANAGLYPH_SEND_POSE");
    unsetenv("ANAGLYPH_CAMERA_OFFSET_MM");
    EXPECT_TRUE(environment.head.mirror);
    EXPECT_EQ(environment.head.sendPoseText, "7000");

    // The bad variable counts where no option overrides it.
    const CommandLine bad = parseCommandLine({"anaglyph"}, environment);
    EXPECT_TRUE(bad.exitNow);
    EXPECT_EQ(bad.exitCode, kUsageErrorExit);
    EXPECT_NE(bad.err.find("--camera-offset-mm: bad is not X,Y"), std::string::npos) << bad.err;

    const CommandLine good = parseCommandLine(
        {"anaglyph", "--camera-offset-mm", "0,40", "--receive-pose", "[::1]:4343"}, environment);
    ASSERT_FALSE(good.exitNow) << good.err;
    EXPECT_TRUE(good.options.head.mirror);
    EXPECT_TRUE(good.options.head.sendPose);
    EXPECT_EQ(good.options.head.sendTo.port, 7000);
    EXPECT_EQ(good.options.head.receiveAt.host, "::1");
    EXPECT_EQ(good.options.head.receiveAt.port, 4343);
    EXPECT_FLOAT_EQ(good.options.head.cameraOffsetYMm, 40.0f);

    const CommandLine flag = parseCommandLine({"anaglyph", "--mirror"}, ViewerOptions{});
    ASSERT_FALSE(flag.exitNow) << flag.err;
    EXPECT_TRUE(flag.options.head.mirror);
    EXPECT_FALSE(parseCommandLine({"anaglyph"}, ViewerOptions{}).options.head.mirror);
}

}  // namespace
