#pragma once

#include <ctime>
#include <iosfwd>
#include <opencv2/core.hpp>
#include <string>

// Saving what the window shows as a PNG file.

struct SavedScreenshot {
    std::string path;   // the file written; empty on failure
    std::string error;  // why nothing was written
};

// Writes bgr (row 0 at the top) as STEM-YYYYmmdd-HHMMSS.png in folder, made
// if need be; a file of that name is never replaced, the name gets -2, -3...
SavedScreenshot saveScreenshot(const cv::Mat& bgr, const std::string& folder,
                               const std::string& stem, const std::tm& localTime);

// The folder screenshots go to: anaglyph/ in the user's pictures folder.
std::string screenshotFolder();

// The current read buffer's width x height pixels, row 0 at the top, as BGR.
cv::Mat readWindowPixels(int width, int height);

// The window's width x height pixels saved `copies` times into screenshotFolder() as
// STEM-...png (one file for each F12 pressed since the last frame); "Saved FILE" to out for
// each, or why not to err once.
void takeScreenshot(int width, int height, const std::string& stem, int copies, std::ostream& out,
                    std::ostream& err);
