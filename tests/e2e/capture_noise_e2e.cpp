// A capture source that does not open is said in the viewer's own line alone: a pipeline
// GStreamer cannot build made GLib and GStreamer print warnings and criticals, a missing image
// sequence FFmpeg its own line. With ANAGLYPH_DEBUG=1 the libraries speak again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
constexpr auto kExitTimeout = 20s;
const std::string kNoCapture = "Could not initialize capturing...\n";
const std::string kEachPoll = "no capture in nextframe";

// What is left of `err` once the viewer's own lines are taken off: the line about the capture
// first, then its poll-by-poll remark.
std::string besidesTheViewersLines(const std::string& err) {
    if (err.rfind(kNoCapture, 0) != 0) return err;
    std::string rest = err.substr(kNoCapture.size());
    while (rest.rfind(kEachPoll, 0) == 0) rest.erase(0, kEachPoll.size());
    return rest;
}

class CaptureNoiseE2E : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb did not start"; }
    PrivateDisplay m_display;
};

TEST_F(CaptureNoiseE2E, ABadCaptureIsTheViewersOneLineUnlessDebugging) {
    struct Case {
        const char* what;
        const char* capture;
        const char* libraryWords;  // a part of what the library says when let through
    };
    for (const Case& c :
         {Case{"a pipeline that cannot be built", "nosuchelement ! appsink", "GStreamer-CRITICAL"},
          Case{"a missing image sequence", "/nonexistent/frame%03d.png", "Could find no file"}}) {
        for (const bool debug : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (debug ? ", ANAGLYPH_DEBUG=1" : ""));
            ChildProcess viewer(ANAGLYPH_BINARY, {"--capture", c.capture},
                                {{"ANAGLYPH_DEBUG", debug ? "1" : "0"}});
            const auto window = waitForWindow(viewer_text::kTitle, kStartTimeout);
            ASSERT_TRUE(window) << viewer.stderrText();
            ASSERT_TRUE(viewer.waitForStdout("Usage\n", kStartTimeout));
            ASSERT_TRUE(sendKey(*window, "q"));
            ASSERT_TRUE(viewer.waitExit(kExitTimeout));
            EXPECT_EQ(viewer.exitStatus(), 0);
            const std::string err = viewer.stderrText();
            if (debug) {
                EXPECT_NE(err.find(c.libraryWords), std::string::npos) << err.substr(0, 600);
            } else {
                EXPECT_EQ(besidesTheViewersLines(err), "") << err.substr(0, 600);
            }
        }
    }
}

}  // namespace
