// The viewer's options as the environment gives them: a whole number of
// milliseconds, the default when unset, and a mark for anything else that the
// command line turns into a usage error; switches on only for "1".
#include "app/options/viewer_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kUnset = -2;

TEST(ViewerOptionsFromEnvironment, MillisecondVariables) {
    struct Case {
        const char* text;  // null: unset
        int expected;      // kUnset: the option's default
    };
    const Case cases[] = {
        {nullptr, -2},
        {"", -2},
        {"0", 0},
        {"250", 250},
        {"10000", 10000},
        {"10001", kBadMillis},
        {"99999999999", kBadMillis},
        {"-5", kBadMillis},
        {"fast", kBadMillis},
        {"2.5", kBadMillis},
        {" 5", kBadMillis},
    };
    struct Variable {
        const char* name;
        int ViewerOptions::*option;
        int fallback;
    };
    for (const auto& [name, option, fallback] :
         {Variable{"ANAGLYPH_POLL_MS", &ViewerOptions::pollMs, kDefaultPollMs},
          Variable{"ANAGLYPH_PREDICT_MS", &ViewerOptions::predictMs, kDefaultPredictMs}}) {
        for (const Case& c : cases) {
            if (c.text == nullptr) {
                unsetenv(name);
            } else {
                setenv(name, c.text, 1);
            }
            const ViewerOptions o = viewerOptionsFromEnvironment();
            EXPECT_EQ(o.*option, c.expected == kUnset ? fallback : c.expected)
                << name << "=" << (c.text ? c.text : "(unset)");
        }
        unsetenv(name);
    }
}

TEST(ViewerOptionsFromEnvironment, CameraLockAndLearnedColours) {
    // A switch's words, as in a settings file, in any case; a word that is
    // none leaves the value beneath (the options' parse reports it).
    struct Case {
        const char* text;
        bool on;
    };
    for (const Case c : {Case{nullptr, false}, Case{"1", true}, Case{"0", false}, Case{"yes", true},
                         Case{"OFF", false}, Case{"maybe", false}}) {
        for (const char* name : {"ANAGLYPH_CAMERA_LOCK", "ANAGLYPH_LEARN_COLOURS"}) {
            if (c.text) {
                setenv(name, c.text, 1);
            } else {
                unsetenv(name);
            }
        }
        const ViewerOptions o = viewerOptionsFromEnvironment();
        EXPECT_EQ(o.capture.cameraLock, c.on) << (c.text ? c.text : "unset");
        EXPECT_EQ(o.learnColours, c.on) << (c.text ? c.text : "unset");
    }
    unsetenv("ANAGLYPH_CAMERA_LOCK");
    unsetenv("ANAGLYPH_LEARN_COLOURS");
}

}  // namespace
