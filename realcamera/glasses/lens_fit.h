#pragma once

#include <opencv2/core.hpp>
#include <optional>

#include "realcamera/search/track_box.h"

// A lens box fitted to the score pixels of one core: its own width and
// height and a sub-pixel centre, from the score-weighted moments.
namespace lens {

// A rectangle in pixels by its centre; pixel (x, y) covers [x, x + 1) x
// [y, y + 1), so a lens painted over columns 10..19 has centre x 15.
struct LensBox {
    double cx = 0.0, cy = 0.0;
    double w = 0.0, h = 0.0;
};

struct LensFit {
    LensBox box;
    double density = 0.0;  // mean score over the fitted box
    double fill = 0.0;     // share of the fitted box that scores: about 1 for a lens
};

// The fit over the pixels of score (CV_8UC1) inside around (clipped to the
// image) that score at least threshold, each weighed by how far its score
// lies above threshold - 1. A
// uniform rectangle W pixels wide has a variance of (W^2 - 1) / 12 across,
// which gives the width back; the height likewise. None when no pixel counts.
std::optional<LensFit> fitLens(const cv::Mat& score, const cv::Rect& around, int threshold);

// The box as a TrackBox of an image of width x height pixels: its own width
// and height, its corner half of each from the centre.
TrackBox toTrackBox(const LensBox& box, int width, int height);

}  // namespace lens
