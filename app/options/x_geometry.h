#pragma once
// X's -geometry value, [=][WIDTHxHEIGHT][{+-}X{+-}Y], read before GLUT sees it: GLUT takes a
// value it cannot read as a window of no size, which the X server refuses.
#include <optional>
#include <string>

struct XGeometry {
    bool hasSize = false;
    int width = 0;  // from 1
    int height = 0;
    bool hasPosition = false;
    int x = 0;  // the offset as written, from 0
    int y = 0;
    bool xFromRight = false;   // "-X": the window's right edge X pixels from the screen's
    bool yFromBottom = false;  // "-Y": its bottom edge Y pixels from the screen's
};

// Nothing for text that is not such a value, or that gives a size of 0.
std::optional<XGeometry> parseXGeometry(const std::string& text);

// The window's top-left corner on a screen of screenWidth x screenHeight for a window of
// width x height: offsets from the right or bottom counted as X counts them.
int geometryLeft(const XGeometry& g, int width, int screenWidth);
int geometryTop(const XGeometry& g, int height, int screenHeight);
