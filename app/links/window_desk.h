#pragma once

#include "camera/window_projection.h"

// The window's place on its monitor and the monitor's size, as the X server
// reports them through GLUT and XRandR (the whole screen when XRandR lists
// no monitor). Without a GLUT window (an App that tests drive)
// the viewport stands for a window filling a screen of 96 dots per inch.
DeskPixels deskPixelsFromGlut();

// The desk as the window view uses it: a screen size given in millimetres
// wins over the server's, and a size the server does not know (0 mm) is
// taken at 96 dots per inch. widthMm and heightMm: 0 to keep the server's.
DeskPixels withScreenMm(DeskPixels desk, float widthMm, float heightMm);
