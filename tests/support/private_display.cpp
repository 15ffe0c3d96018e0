// Starting an Xvfb server of a test's own on a free display number, with DISPLAY pointing to it.
#include "tests/support/private_display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr auto kStartTimeout = 20s;
constexpr auto kPollInterval = 20ms;
constexpr int kAttempts = 20;
// Numbers far from the few that xvfb-run and desktops use, picked at random:
// a number another test just gave up may still be answered by its dying
// server for a moment, so numbers are not reused right away.
constexpr int kFirstNumber = 200;
constexpr int kNumberRange = 800;
// Each server gets a screen width of its own, so a test can tell that it
// talks to its server and not to another one of the same number.
constexpr int kBaseWidth = 1280;
constexpr int kScreenHeight = 1024;

bool lockExists(int number) {
    return access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0;
}

bool answersWithWidth(const std::string& name, int width) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    const bool ours = DisplayWidth(display, DefaultScreen(display)) == width;
    XCloseDisplay(display);
    return ours;
}

}  // namespace

PrivateDisplay::PrivateDisplay() {
    std::mt19937 random(
        static_cast<unsigned>(getpid()) * 7919u +
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < kAttempts && m_name.empty(); ++attempt) {
        const int number = kFirstNumber + static_cast<int>(random() % kNumberRange);
        if (lockExists(number)) continue;
        const int width = kBaseWidth + number % 64;
        const std::string name = ":" + std::to_string(number);
        const std::string screen =
            std::to_string(width) + "x" + std::to_string(kScreenHeight) + "x24";
        m_server = std::make_unique<ChildProcess>(
            kXvfb,
            std::vector<std::string>{name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
        const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
        while (m_server->running() && std::chrono::steady_clock::now() < deadline) {
            if (answersWithWidth(name, width)) {
                m_name = name;
                break;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        if (m_name.empty()) m_server.reset();  // taken meanwhile or not ready: try another
    }
    if (m_name.empty()) return;
    if (const char* previous = std::getenv("DISPLAY")) {
        m_hadPrevious = true;
        m_previous = previous;
    }
    setenv("DISPLAY", m_name.c_str(), 1);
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
