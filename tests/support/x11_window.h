#pragma once

#include <chrono>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

// Looking at the viewer's window from the X server, as a user's desktop would.
struct X11Window {
    unsigned long id = 0;
    int width = 0;
    int height = 0;
    std::string title;
};

// Waits until a mapped top-level window with exactly this title exists.
std::optional<X11Window> waitForWindow(const std::string& title, std::chrono::milliseconds timeout);

// The window's current contents as an 8-bit BGR image, row 0 at the top.
cv::Mat grabWindow(const X11Window& window);

// Types a key (an X keysym name such as "q" or "Escape") into the window.
bool sendKey(const X11Window& window, const std::string& keysym);
// The press and the release on their own: a test that times what a key
// does counts from the press's return (the X server has it by then), not
// from the start of the tool that sends it, nor after the release.
bool pressKey(const X11Window& window, const std::string& keysym);
void releaseKey(const X11Window& window, const std::string& keysym);

// The default screen's size in pixels; empty when the display does not open.
cv::Size screenSize();

// Without a window manager GLUT leaves the window at (-1, -1), partly off the
// screen, where the X server will not hand out its contents: moves it to 0, 0.
bool moveOnScreen(const X11Window& window);

// The window's contents once the server gives them (the viewer redraws
// continuously); empty after about five seconds without.
cv::Mat grabWhenReady(const X11Window& window);

// Asks the window to close, as a window manager's close button does.
bool closeWindow(const X11Window& window);
