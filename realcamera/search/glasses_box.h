#pragma once
// From the search's squares in pixels to boxes in image fractions, and the
// glasses' box from the two lens boxes.
#include "realcamera/search/track_box.h"

namespace lens {

struct Square;

// The square as a TrackBox of an image of width x height pixels (quotients in
// double, stored as float).
TrackBox toTrackBox(const Square& square, int width, int height);

// The glasses box from the cyan (left) and red (right) lens boxes; nothing is
// ordered or clamped, so the width is negative when red lies left of cyan.
TrackBox glassesBox(const TrackBox& cyan, const TrackBox& red);
// The same for a picture that may come mirrored (the red lens then on the
// image's left): the mirror image of the box an unmirrored camera gives.
TrackBox glassesBoxOf(const TrackBox& cyan, const TrackBox& red, bool mirrored);

}  // namespace lens
