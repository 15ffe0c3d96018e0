// Finding the viewer's window on the X server, grabbing its contents, typing keys into it through
// xdotool and closing it as a window manager would.
#include "tests/support/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/support/process.h"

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

// Depth-first, so a window manager's reparenting frames do not hide the window.
std::optional<X11Window> findWindow(Display* display, Window parent, const std::string& title) {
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
        if (windowTitle(display, child) == title) {
            return X11Window{child, attributes.width, attributes.height, title};
        }
        if (auto found = findWindow(display, child, title)) return found;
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
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (DisplayPtr display = openDisplay()) {
            if (auto found = findWindow(display.get(), DefaultRootWindow(display.get()), title)) {
                return found;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Read from the root window: a window that pokes out of the screen (GLUT's
// default position is -1, -1) cannot be read directly. Parts off the screen
// stay black.
cv::Mat grabWindow(const X11Window& window) {
    DisplayPtr display = openDisplay();
    if (!display) return {};
    Display* d = display.get();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window.id, &attributes)) return {};
    const Window root = DefaultRootWindow(d);
    int left = 0;
    int top = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, window.id, root, 0, 0, &left, &top, &child)) return {};
    const cv::Rect onRoot(left, top, attributes.width, attributes.height);
    const cv::Rect screen(0, 0, DisplayWidth(d, DefaultScreen(d)),
                          DisplayHeight(d, DefaultScreen(d)));
    const cv::Rect visible = onRoot & screen;
    cv::Mat result(attributes.height, attributes.width, CV_8UC3, cv::Scalar::all(0));
    if (visible.empty()) return result;
    XImage* image =
        XGetImage(d, root, visible.x, visible.y, visible.width, visible.height, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    for (int y = 0; y < visible.height; ++y) {
        auto* row = result.ptr<cv::Vec3b>(visible.y - top + y);
        for (int x = 0; x < visible.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[visible.x - left + x] =
                cv::Vec3b(channel(pixel, image->blue_mask), channel(pixel, image->green_mask),
                          channel(pixel, image->red_mask));
        }
    }
    XDestroyImage(image);
    return result;
}

namespace {

bool runXdotool(const std::string& action, const X11Window& window, const std::string& keysym,
                bool quiet) {
    std::vector<std::string> args{"xdotool", action, "--window", std::to_string(window.id), keysym};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Press and release apart: a key that ends the viewer closes the window before
// the release arrives, and that must not count as a key that was not typed.
bool sendKey(const X11Window& window, const std::string& keysym) {
    if (!pressKey(window, keysym)) return false;
    releaseKey(window, keysym);
    return true;
}

bool pressKey(const X11Window& window, const std::string& keysym) {
    return runXdotool("keydown", window, keysym, false);
}

void releaseKey(const X11Window& window, const std::string& keysym) {
    runXdotool("keyup", window, keysym, true);  // its failure for a closed window is expected
}

cv::Size screenSize() {
    DisplayPtr display = openDisplay();
    if (!display) return {};
    Display* d = display.get();
    return {DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

// What a window manager sends when the user closes a window.
bool closeWindow(const X11Window& window) {
    DisplayPtr display = openDisplay();
    if (!display) return false;
    Display* d = display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window.id, False, NoEventMask, &event) != 0;
    XSync(d, False);
    return sent;
}

bool moveOnScreen(const X11Window& window) {
    using namespace std::chrono_literals;
    ChildProcess mover("/usr/bin/xdotool",
                       {"windowmove", "--sync", std::to_string(window.id), "0", "0"});
    return mover.waitExit(10s) && mover.exitStatus() == 0;
}

cv::Mat grabWhenReady(const X11Window& window) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 50; ++attempt) {
        cv::Mat image = grabWindow(window);
        if (!image.empty()) return image;
        std::this_thread::sleep_for(100ms);
    }
    return {};
}
