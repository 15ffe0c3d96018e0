// The remembered state's text: an exact round trip of a state unlike the
// defaults, and a table of damaged texts, each refused with the defaults.
#include "app/remembered_state.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/unusual_state.h"

namespace {

// The text that unusualState() is, written out by hand.
const char* const kUnusualText =
    "version = 1\n"
    "calibration-cyan = 0.1234567 0.7 0.0333333 0.033333335\n"
    "calibration-red = 0.9 0.05 0.125 1e-07\n"
    "calibration-glasses = 0.1 0.2 -0.02 0.3\n"
    "model = 2\n"
    "draw-mode = 1\n"
    "eye-filter = 1\n"
    "camera-output = 2\n"
    "camera-filter = 2\n"
    "animate = 0\n"
    "lighting = 0\n"
    "centered = 0\n"
    "smooth = 1\n"
    "glasses-tracker = 1\n"
    "window-view = 1\n"
    "window = -8 30 640 400\n";

void expectSame(const RememberedState& a, const RememberedState& b) {
    for (const auto& [x, y] :
         {std::pair{a.calibCyan, b.calibCyan}, std::pair{a.calibRed, b.calibRed},
          std::pair{a.calibGlasses, b.calibGlasses}}) {
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.w, y.w);
        EXPECT_EQ(x.h, y.h);
    }
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.drawMode, b.drawMode);
    EXPECT_EQ(a.eyeFilter, b.eyeFilter);
    EXPECT_EQ(a.cameraOutput, b.cameraOutput);
    EXPECT_EQ(a.cameraFilter, b.cameraFilter);
    EXPECT_EQ(a.animate, b.animate);
    EXPECT_EQ(a.lighting, b.lighting);
    EXPECT_EQ(a.centered, b.centered);
    EXPECT_EQ(a.smooth, b.smooth);
    EXPECT_EQ(a.glassesTracker, b.glassesTracker);
    EXPECT_EQ(a.windowView, b.windowView);
    EXPECT_EQ(a.hasWindow, b.hasWindow);
    EXPECT_EQ(a.windowX, b.windowX);
    EXPECT_EQ(a.windowY, b.windowY);
    EXPECT_EQ(a.windowWidth, b.windowWidth);
    EXPECT_EQ(a.windowHeight, b.windowHeight);
}

TEST(RememberedState, ReadsTheHandWrittenText) {
    const StateRead read = parseStateText(kUnusualText);
    ASSERT_TRUE(read.ok) << read.error;
    expectSame(read.state, unusualState());
}

TEST(RememberedState, WritesTheHandWrittenText) {
    const std::string text = stateText(unusualState());
    EXPECT_EQ(text.substr(text.find("version")), kUnusualText);
}

TEST(RememberedState, RoundTripIsExact) {
    for (const RememberedState& state : {RememberedState{}, unusualState()}) {
        const StateRead read = parseStateText(stateText(state));
        ASSERT_TRUE(read.ok) << read.error;
        expectSame(read.state, state);
    }
}

TEST(RememberedState, CommentsBlankLinesAndSpacesAreFine) {
    std::string text = std::string("# a note\n\n") + kUnusualText;
    text.replace(text.find("model = 2"), 9, "   model\t=2   ");
    text += "\n# the end\n";
    const StateRead read = parseStateText(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.state.model, 2);
}

TEST(RememberedState, DamagedTextsGiveTheDefaults) {
    const std::string good = kUnusualText;
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "no version"},
        {"garbage",
         "\x7f"
         "ELF\x01\x02",
         "not key = value"},
        {"truncated after a line", good.substr(0, good.find("camera-filter")), "no camera-filter"},
        {"truncated in a line", good.substr(0, good.find("0.125") + 3), "bad calibration-red"},
        {"no version", good.substr(good.find('\n') + 1), "no version"},
        {"another version", replaced("version = 1", "version = 2"), "version 2"},
        {"an unknown key", good + "colour = blue\n", "unknown key colour"},
        {"a key twice", good + "model = 1\n", "model twice"},
        {"NaN in a box", replaced("0.9 0.05", "nan 0.05"), "bad calibration-red"},
        {"infinity in a box", replaced("0.9 0.05", "inf 0.05"), "bad calibration-red"},
        {"a box far outside the frame", replaced("0.9 0.05", "3.5 0.05"), "bad calibration-red"},
        {"a box with five numbers", replaced("0.1 0.2 -0.02 0.3", "0.1 0.2 -0.02 0.3 0.4"),
         "bad calibration-glasses"},
        {"a model past the menu", replaced("model = 2", "model = 4"), "bad model"},
        {"a negative filter", replaced("eye-filter = 1", "eye-filter = -1"), "bad eye-filter"},
        {"a switch that is 2", replaced("smooth = 1", "smooth = 2"), "bad smooth"},
        {"a switch in words", replaced("smooth = 1", "smooth = true"), "bad smooth"},
        {"a number with a tail", replaced("draw-mode = 1", "draw-mode = 1x"), "bad draw-mode"},
        {"a window of no width", replaced("640 400", "0 400"), "bad window"},
        {"a window out of reach", replaced("-8 30", "-99999 30"), "bad window"},
        {"a huge number", replaced("model = 2", "model = 99999999999999999999"), "bad model"},
    };
    for (const Case& c : cases) {
        const StateRead read = parseStateText(c.text);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.name << ": " << read.error;
        expectSame(read.state, RememberedState{});
    }
}

TEST(RememberedState, AWindowNotYetSeenIsUnknown) {
    RememberedState s;
    ASSERT_FALSE(s.hasWindow);
    const std::string text = stateText(s);
    EXPECT_NE(text.find("\nwindow = unknown\n"), std::string::npos) << text;
    EXPECT_FALSE(parseStateText(text).state.hasWindow);
}

}  // namespace
