#pragma once
// A remembered state with every field away from its default, for the tests of
// its text and of applying it.

#include "app/home/remembered_state.h"

// Every field away from its default; the last cyan number needs eight digits.
inline RememberedState unusualState() {
    RememberedState s;
    s.calibCyan = {0.1234567f, 0.7f, 0.0333333f, 0.1f / 3.0f};
    s.calibRed = {0.9f, 0.05f, 0.125f, 1e-7f};
    s.calibGlasses = {0.1f, 0.2f, -0.02f, 0.3f};
    s.model = 2;
    s.drawMode = 1;
    s.eyeFilter = 1;
    s.cameraOutput = 2;
    s.cameraFilter = 2;
    s.animate = false;
    s.lighting = false;
    s.centered = false;
    s.smooth = true;
    s.glassesTracker = true;
    s.windowView = true;
    s.hasWindow = true;
    s.windowX = -8;
    s.windowY = 30;
    s.windowWidth = 640;
    s.windowHeight = 400;
    s.lensColours.cyan = colours::LensColour{-3, 12, 140, 60, 200};
    s.lensColours.red = colours::LensColour{2, 8, 150, 40, 150};
    s.poseRest.centre = {-35.5f, 12.25f, 480.0f};
    s.poseRest.rollDeg = -4.5;
    return s;
}
