// Reading the test window's pixels back from GL, and draining GL's errors.
#include "tests/support/gl_window.h"

#include <opencv2/core.hpp>

// Reads the window's lower-left width x height pixels into a BGR image, top row first.
cv::Mat readFramebuffer(int width, int height) {
    cv::Mat bottomUp(height, width, CV_8UC3);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // The Mat's rows have no padding; at alignment 4, a 5-pixel row would take 16 bytes instead of
    // 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, bottomUp.data);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    cv::Mat topDown;
    cv::flip(bottomUp, topDown, 0);
    return topDown;
}

int drainGlErrors() {
    int count = 0;
    while (glGetError() != GL_NO_ERROR) ++count;
    return count;
}
