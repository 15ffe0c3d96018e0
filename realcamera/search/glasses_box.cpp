// From squares in pixels to boxes in image fractions, and the glasses' box
// from the two lens boxes.
#include "realcamera/search/glasses_box.h"

#include "realcamera/search/lens_search.h"

namespace lens {

TrackBox toTrackBox(const Square& square, int width, int height) {
    return {static_cast<float>(static_cast<double>(square.x) / width),
            static_cast<float>(static_cast<double>(square.y) / height),
            static_cast<float>(static_cast<double>(square.side) / width),
            static_cast<float>(static_cast<double>(square.side) / height)};
}

TrackBox glassesBox(const TrackBox& cyan, const TrackBox& red) {
    TrackBox glasses;
    glasses.w = (red.x + red.w) - cyan.x;
    glasses.h = (red.y + red.h) - cyan.y;
    glasses.x = ((cyan.x + cyan.w) + red.x) * 0.5f + glasses.w * -0.5f;
    glasses.y = ((cyan.y + cyan.h) + red.y) * 0.5f + glasses.h * -0.5f;
    return glasses;
}

namespace {
// The box as the same camera sees it with its picture flipped left to right.
TrackBox flipped(const TrackBox& b) { return {1.0f - b.x - b.w, b.y, b.w, b.h}; }
}  // namespace

TrackBox glassesBoxOf(const TrackBox& cyan, const TrackBox& red, bool mirrored) {
    // Mirrored: the box of the lenses as an unmirrored picture has them, flipped back, so that
    // its top and height come from the same lens as an unmirrored camera's (glassesBox with the
    // lenses swapped took them from the other one).
    return mirrored ? flipped(glassesBox(flipped(cyan), flipped(red))) : glassesBox(cyan, red);
}

}  // namespace lens
