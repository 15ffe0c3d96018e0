// The App's constructor and destructor: the clock reads GLUT's elapsed time and the lines go to
// the standard streams; nothing here touches GL, GLUT or the webcam.
#include "app/app.h"

#include <GL/freeglut.h>

#include <iostream>

App::App()
    : m_elapsedMillis([] { return glutGet(GLUT_ELAPSED_TIME); }),
      m_out(&std::cout),
      m_err(&std::cerr) {}

// The process end reclaims the capture, the images and the texture.
App::~App() = default;
