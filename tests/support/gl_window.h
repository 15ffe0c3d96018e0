#pragma once

#include <GL/gl.h>

#include <opencv2/core.hpp>
#include <string>

// The window that gl_test_main creates, the viewer's own size.
constexpr int kTestWindowWidth = 1024;
constexpr int kTestWindowHeight = 576;

// Reads the current read buffer (GL_BACK unless changed) as an 8-bit BGR image
// with row 0 at the top, as the viewer's window shows it.
cv::Mat readFramebuffer(int width = kTestWindowWidth, int height = kTestWindowHeight);

// Drains GL's error queue; returns how many errors were pending.
int drainGlErrors();
