// The remembered state's text: an exact round trip of a state unlike the
// defaults, and a table of damaged texts, each refused with the defaults.
#include "app/home/remembered_state.h"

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
    "pose-rest = -35.5 12.25 480 -4.5\n"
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
    "window = -8 30 640 400\n"
    "lens-colour-cyan = -3 12 140 60 200\n"
    "lens-colour-red = 2 8 150 40 150\n"
    "stereo-output = 5\n"
    "swap-eyes = 1\n";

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
    EXPECT_EQ(a.stereoOutput, b.stereoOutput);
    EXPECT_EQ(a.swapEyes, b.swapEyes);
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
    for (const auto& [x, y] : {std::pair{a.lensColours.cyan, b.lensColours.cyan},
                               std::pair{a.lensColours.red, b.lensColours.red}}) {
        ASSERT_EQ(x.has_value(), y.has_value());
        if (!x) continue;
        EXPECT_EQ(x->hueCentre, y->hueCentre);
        EXPECT_EQ(x->hueReach, y->hueReach);
        EXPECT_EQ(x->minSaturation, y->minSaturation);
        EXPECT_EQ(x->lightLow, y->lightLow);
        EXPECT_EQ(x->lightHigh, y->lightHigh);
    }
    EXPECT_TRUE(a.poseRest.centre == b.poseRest.centre);
    EXPECT_EQ(a.poseRest.rollDeg, b.poseRest.rollDeg);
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

// Only the cyan lens learned: the red one stays none learned.
RememberedState cyanOnly() {
    RememberedState s;
    s.lensColours.cyan = colours::LensColour{25, 20, 100, 15, 230};
    return s;
}

TEST(RememberedState, RoundTripIsExact) {
    for (const RememberedState& state : {RememberedState{}, unusualState(), cyanOnly()}) {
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
        {"a filter past the mixes", replaced("eye-filter = 1", "eye-filter = 8"), "bad eye-filter"},
        {"an output past the menu", replaced("stereo-output = 5", "stereo-output = 7"),
         "bad stereo-output"},
        {"a swap that is 2", replaced("swap-eyes = 1", "swap-eyes = 2"), "bad swap-eyes"},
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

TEST(RememberedState, NothingLearnedIsWrittenSo) {
    const std::string text = stateText(cyanOnly());
    EXPECT_NE(text.find("\nlens-colour-cyan = 25 20 100 15 230\nlens-colour-red = none learned\n"),
              std::string::npos)
        << text;
    const std::string none = stateText(RememberedState{});
    EXPECT_NE(none.find("\nlens-colour-cyan = none learned\nlens-colour-red = none learned\n"),
              std::string::npos)
        << none;
}

TEST(RememberedState, AFileFromBeforeTheStereoOutputsStillReadsWithTheAnaglyph) {
    std::string text = kUnusualText;
    text.erase(text.find("stereo-output"));
    const StateRead read = parseStateText(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.state.stereoOutput, 0);
    EXPECT_FALSE(read.state.swapEyes);
    EXPECT_TRUE(read.state.lensColours.any());
    // A mixed method's filter reads too.
    text.replace(text.find("eye-filter = 1"), 14, "eye-filter = 7");
    EXPECT_EQ(parseStateText(text).state.eyeFilter, 7);
}

TEST(RememberedState, AFileFromBeforeLensColoursStillReads) {
    std::string text = kUnusualText;
    text.erase(text.find("lens-colour-cyan"));
    const StateRead read = parseStateText(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_FALSE(read.state.lensColours.any());
    EXPECT_EQ(read.state.windowWidth, 640);
}

// The face tracker's flag is written only when on, after the glasses
// tracker's, so a file of a run without it reads and writes as before.
TEST(RememberedState, TheFaceTrackerIsWrittenOnlyWhenOn) {
    RememberedState face = unusualState();
    face.faceTracker = true;
    const std::string text = stateText(face);
    EXPECT_NE(text.find("\nglasses-tracker = 1\nface-tracker = 1\nwindow-view"), std::string::npos)
        << text;
    const StateRead read = parseStateText(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.state.faceTracker);
    EXPECT_TRUE(read.state.glassesTracker);
    EXPECT_EQ(stateText(unusualState()).find("face-tracker"), std::string::npos);
    std::string off = text;
    off.replace(off.find("face-tracker = 1"), 16, "face-tracker = 0");
    const StateRead readOff = parseStateText(off);
    ASSERT_TRUE(readOff.ok) << readOff.error;
    EXPECT_FALSE(readOff.state.faceTracker);
    off.replace(off.find("face-tracker = 0"), 16, "face-tracker = 2");
    EXPECT_FALSE(parseStateText(off).ok) << "a flag is 0 or 1";
}

// The bounds, as written here: cyan hue offsets -25..30, saturation from 100,
// lightness 15..230; red hue offsets -25..7, saturation from 110, lightness
// 10..175; a reach of 6..20 for both. At the edges a colour reads; one step
// beyond, the whole file is damaged.
TEST(RememberedState, LensColoursBeyondTheSafeBoundsAreRefused) {
    struct Case {
        const char* name;
        const char* cyan;
        const char* red;
        bool ok;
    };
    const Case cases[] = {
        {"both at their lowest edges", "-25 6 100 15 15", "-25 6 110 10 10", true},
        {"both at their highest edges", "30 20 255 230 230", "7 20 255 175 175", true},
        {"cyan hue into plants", "-26 10 140 60 200", "2 8 150 40 150", false},
        {"cyan hue into jeans", "31 10 140 60 200", "2 8 150 40 150", false},
        {"red hue into skin", "-3 12 140 60 200", "8 8 150 40 150", false},
        {"red hue into violet", "-3 12 140 60 200", "-26 8 150 40 150", false},
        {"a reach too narrow", "-3 5 140 60 200", "2 8 150 40 150", false},
        {"a reach wider than any learning", "-3 12 140 60 200", "2 21 150 40 150", false},
        {"cyan saturation down to grey", "-3 12 99 60 200", "2 8 150 40 150", false},
        {"red saturation down to skin", "-3 12 140 60 200", "2 8 109 40 150", false},
        {"a saturation past 255", "-3 12 256 60 200", "2 8 150 40 150", false},
        {"cyan lightness into black", "-3 12 140 14 200", "2 8 150 40 150", false},
        {"cyan lightness into white", "-3 12 140 60 231", "2 8 150 40 150", false},
        {"red lightness into pink skin", "-3 12 140 60 200", "2 8 150 40 176", false},
        {"a band upside down", "-3 12 140 200 60", "2 8 150 40 150", false},
        {"four numbers", "-3 12 140 60", "2 8 150 40 150", false},
        {"six numbers", "-3 12 140 60 200 1", "2 8 150 40 150", false},
        {"a fraction", "-3 12.5 140 60 200", "2 8 150 40 150", false},
        {"a huge number", "-3 12 99999999999 60 200", "2 8 150 40 150", false},
        {"none alone", "none", "2 8 150 40 150", false},
        {"NaN", "-3 nan 140 60 200", "2 8 150 40 150", false},
    };
    for (const Case& c : cases) {
        std::string text = kUnusualText;
        text.erase(text.find("lens-colour-cyan"));
        text += std::string("lens-colour-cyan = ") + c.cyan + "\nlens-colour-red = " + c.red + "\n";
        const StateRead read = parseStateText(text);
        EXPECT_EQ(read.ok, c.ok) << c.name << ": " << read.error;
        if (c.ok) {
            const std::string written = stateText(read.state);
            const std::size_t lens = written.find("lens-colour");
            EXPECT_EQ(written.substr(lens, written.find("stereo-output") - lens),
                      text.substr(text.find("lens-colour")))
                << c.name;
        } else {
            EXPECT_NE(read.error.find("bad lens-colour-"), std::string::npos)
                << c.name << ": " << read.error;
            expectSame(read.state, RememberedState{});
        }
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
