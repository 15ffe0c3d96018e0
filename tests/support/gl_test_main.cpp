// Entry of every GL test: a real GLUT window and context (Mesa under Xvfb in
// CI) exist before the first test runs, and stay current throughout.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/gl_window.h"
#include "tests/support/test_run.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "GL tests need an X display; run them through scripts/test (Xvfb)\n");
        return 1;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kTestWindowWidth, kTestWindowHeight);
    glutCreateWindow("anaglyph GL tests");
    return testRunStatus(RUN_ALL_TESTS());
}
