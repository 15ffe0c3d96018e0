#include "tests/support/private_display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr auto kStartTimeout = 20s;

// Xvfb picks a free display number itself and writes it to this descriptor.
constexpr const char* kDisplayFd = "1";

}  // namespace

PrivateDisplay::PrivateDisplay() {
    m_server = std::make_unique<ChildProcess>(
        kXvfb, std::vector<std::string>{"-displayfd", kDisplayFd, "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"});
    if (!m_server->waitForStdout("\n", kStartTimeout)) return;
    std::string number = m_server->stdoutText();
    number = number.substr(0, number.find('\n'));
    if (number.empty()) return;
    const std::string name = ":" + number;
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return;
    XCloseDisplay(display);

    if (const char* previous = std::getenv("DISPLAY")) {
        m_hadPrevious = true;
        m_previous = previous;
    }
    setenv("DISPLAY", name.c_str(), 1);
    m_name = name;
}

PrivateDisplay::~PrivateDisplay() {
    if (ok()) {
        if (m_hadPrevious) {
            setenv("DISPLAY", m_previous.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    if (m_server) m_server->terminate();
}
