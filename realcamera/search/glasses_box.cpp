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

TrackBox glassesBoxOf(const TrackBox& cyan, const TrackBox& red, bool mirrored) {
    return mirrored ? glassesBox(red, cyan) : glassesBox(cyan, red);
}

}  // namespace lens
