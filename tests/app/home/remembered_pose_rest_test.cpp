// The head's rest that --send-pose measures from is remembered beside the
// calibration boxes: read back exactly, absent from older files (the default
// rest, 600 mm before the screen), and refused beyond the eyes' reach.
#include <gtest/gtest.h>

#include <string>

#include "app/home/remembered_state.h"

namespace {

std::string withRest(const std::string& rest) {
    std::string text = stateText(RememberedState{});
    const std::string line = "pose-rest = 0 0 600 0\n";
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << text;
    return text.replace(at, line.size(), rest);
}

TEST(RememberedPoseRest, ReadsBackExactly) {
    RememberedState state;
    state.poseRest.centre = {12.345678f, -250.0f, 733.3333f};
    state.poseRest.rollDeg = 1.0 / 3.0;
    const StateRead read = parseStateText(stateText(state));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.state.poseRest.centre == state.poseRest.centre);
    EXPECT_EQ(read.state.poseRest.rollDeg, 1.0 / 3.0);
}

TEST(RememberedPoseRest, AnOlderFileHasTheDefaultRest) {
    const StateRead read = parseStateText(withRest(""));
    ASSERT_TRUE(read.ok) << read.error;
    // HeadRest's default, by its own definition: level, 600 mm out, centred.
    EXPECT_TRUE(read.state.poseRest.centre == (Vec3{0.0f, 0.0f, 600.0f}));
    EXPECT_EQ(read.state.poseRest.rollDeg, 0.0);
}

TEST(RememberedPoseRest, ARestNoEyesCouldHaveIsDamage) {
    struct Case {
        const char* rest;
        bool ok;
    };
    const Case cases[] = {
        {"pose-rest = -40 25 450 -7.5\n", true},
        {"pose-rest = 0 0 100 180\n", true},     // the nearest depth, a half turn
        {"pose-rest = 0 0 10000 -180\n", true},  // the farthest
        {"pose-rest = 0 0 99 0\n", false},       // nearer than the window view's eyes come
        {"pose-rest = 0 0 10001 0\n", false},
        {"pose-rest = 10001 0 600 0\n", false},
        {"pose-rest = 0 0 600 181\n", false},
        {"pose-rest = 0 0 600 nan\n", false},
        {"pose-rest = 0 0 600 inf\n", false},
        {"pose-rest = 0 0 600\n", false},
        {"pose-rest = 0 0 600 0 0\n", false},
        {"pose-rest = 0 0 6OO 0\n", false},
    };
    for (const Case& c : cases) {
        const StateRead read = parseStateText(withRest(c.rest));
        EXPECT_EQ(read.ok, c.ok) << c.rest << read.error;
        if (!c.ok) {
            EXPECT_NE(read.error.find("bad pose-rest"), std::string::npos) << read.error;
        }
    }
}

}  // namespace
