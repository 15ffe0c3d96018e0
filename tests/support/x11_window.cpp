#include "tests/support/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

// Windows may vanish between listing and asking about them; such errors are
// expected while polling and must not abort the test.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay() {
    XSetErrorHandler(ignoreXError);
    return DisplayPtr(XOpenDisplay(nullptr));
}

std::string windowTitle(Display* display, Window window) {
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr) {
        std::string title(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (type == utf8) return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        std::string title = name;
        XFree(name);
        return title;
    }
    return {};
}

constexpr long kAnyPid = -1;

long windowPid(Display* display, Window window) {
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long pid = kAnyPid;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 1) pid = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return pid;
}

// Depth-first, so a window manager's reparenting frames do not hide the window.
std::optional<X11Window> findWindow(Display* display, Window parent, const std::string& title,
                                    long pid) {
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return std::nullopt;
    std::vector<Window> list(children, children + count);
    if (children != nullptr) XFree(children);
    for (Window child : list) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, child, &attributes)) continue;
        if (attributes.map_state != IsViewable) continue;
        if (windowTitle(display, child) == title &&
            (pid == kAnyPid || windowPid(display, child) == pid)) {
            return X11Window{child, attributes.width, attributes.height, title};
        }
        if (auto found = findWindow(display, child, title, pid)) return found;
    }
    return std::nullopt;
}

// Position of a channel mask's lowest bit and its width, to scale it to 8 bits.
int maskShift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uchar channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = maskShift(mask);
    const unsigned long maximum = mask >> shift;
    return static_cast<uchar>(((pixel & mask) >> shift) * 255UL / maximum);
}

}  // namespace

std::optional<X11Window> waitForWindow(const std::string& title,
                                       std::chrono::milliseconds timeout) {
    return waitForWindow(title, kAnyPid, timeout);
}

std::optional<X11Window> waitForWindow(const std::string& title, long pid,
                                       std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (DisplayPtr display = openDisplay()) {
            if (auto found =
                    findWindow(display.get(), DefaultRootWindow(display.get()), title, pid)) {
                return found;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

cv::Mat grabWindow(const X11Window& window) {
    DisplayPtr display = openDisplay();
    if (!display) return {};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), window.id, &attributes)) return {};
    XImage* image = XGetImage(display.get(), window.id, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    cv::Mat result(attributes.height, attributes.width, CV_8UC3);
    for (int y = 0; y < attributes.height; ++y) {
        auto* row = result.ptr<cv::Vec3b>(y);
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x] = cv::Vec3b(channel(pixel, image->blue_mask), channel(pixel, image->green_mask),
                               channel(pixel, image->red_mask));
        }
    }
    XDestroyImage(image);
    return result;
}

bool sendKey(const X11Window& window, const std::string& keysym) {
    std::vector<std::string> args{"xdotool", "key", "--window", std::to_string(window.id), keysym};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
